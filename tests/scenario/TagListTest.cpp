// Tag lists: reading one item, splitting, the queries and the three rewrites,
// with the worked examples and edge cases of the tag grammar.
#include "game/scenario/TagList.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace vorn;

namespace {

// Checks the tag and comma-list functions against literal texts, mostly through tables of input
// and expected output. The two Joined helpers flatten an array into one string, so a single
// comparison covers the items, their number and their order. The tests go from reading one item to
// parsing lists, the queries and AddTags, which changes its String in place, and end with the list
// edits that compare items as whole text.
std::string Joined(const TArray<String>& items) {
	std::string s;
	for (const String& item : items) {
		if (!s.empty())
			s += '|';
		s += item.GetText();
	}
	return s;
}

// Writes name:count, so an implied count of 1 becomes visible. The count comes from Count(), which
// clamps, not from the raw field.
std::string Joined(const TArray<STag>& tags) {
	std::string s;
	for (const STag& tag : tags) {
		if (!s.empty())
			s += '|';
		s += std::string(tag.Name().GetText()) + ":" + std::to_string(tag.Count());
	}
	return s;
}

} // namespace

TEST(TagListTest, OneItemReadsNameAndCount) {
	struct SCase {
		const char* text;
		const char* name;
		I32 count;
	};
	// Trailing digits with an optional sign are the count, but only behind a name: a-5 is a with
	// -5, while -5 alone is a name with count 1. A count of 0 blanks the name too, and 150 is cut
	// to 99.
	const SCase cases[] = {
		{"veteran", "veteran", 1},
		{" veteran2 ", "veteran", 2},
		{"wounded-1", "wounded", -1},
		{"wounded+3", "wounded", 3},
		{"tourists_enabled2", "tourists_enabled", 2},
		{"rank:2", "rank:", 2},
		{"a5", "a", 5},
		{"a-5", "a", -5},
		{"-5", "-5", 1},
		{"2024", "2024", 1},
		{"veteran0", "", 0},
		{"ab-0", "", 0},
		{"veteran150", "veteran", 99},
		{"ab-250", "ab", -99},
		{"vet\t2", "vet\t", 2}, // only ' ' is trimmed; a tab is a name character
		{"", "", 1},
		{"   ", "", 1},
		// A count longer than any integer is read saturated, then clamped.
		{"big1234567890123456789012345678901234567890", "big", 99},
		{"neg-1234567890123456789012345678901234567890", "neg", -99},
	};
	for (const SCase& c : cases) {
		const STag tag(c.text);
		EXPECT_STREQ(tag.Name().GetText(), c.name) << c.text;
		EXPECT_EQ(tag.Count(), c.count) << c.text;
	}
	EXPECT_STREQ(STag("veteran").ToString().GetText(), "veteran1");
	EXPECT_STREQ(STag("wounded-4").ToString().GetText(), "wounded-4");
	EXPECT_STREQ(STag("wounded+4").ToString().GetText(), "wounded4");
	EXPECT_STREQ(STag("veteran0").ToString().GetText(), "");
	STag stored;
	// Written straight into the field, 500 does not pass the parser, so Count() has to clamp on
	// reading too.
	stored.name = "x";
	stored.count = 500;
	EXPECT_EQ(stored.Count(), 99);
	EXPECT_TRUE(STag("Veteran2").IsNamed(String("VETERAN")));
	EXPECT_FALSE(STag("veteran0").IsNamed(String("")));
	EXPECT_FALSE(STag("veteran").IsNamed(String("")));
}

TEST(TagListTest, SplitAndParseDropEmptyItemsAndZeroCounts) {
	EXPECT_EQ(Joined(SplitCommaList(String(",, a ,,b ,"))), "a|b");
	EXPECT_EQ(SplitCommaList(String("   ")).GetCount(), 0u);
	EXPECT_EQ(Joined(SplitCommaList(String("a b, c"))), "a b|c");
	EXPECT_EQ(Joined(ParseTagList(String("ab, cd2, ef0, gh-3"))), "ab:1|cd:2|gh:-3");
	EXPECT_EQ(Joined(ParseTagList(String("x,x2"))), "x:1|x:2");
	EXPECT_EQ(Joined(ParseTagList(String("vet,vet3"))), "vet:1|vet:3");
}

TEST(TagListTest, QueriesCompareNamesFoldedAndCountsPerItem) {
	struct SCase {
		const char* list;
		const char* tag;
		bool held;
	};
	// An item holds the tag when the names match and its signed count is at least the asked one:
	// -2 meets -3 but not -1. An empty or zero-count tag is not held.
	const SCase cases[] = {
		{"veteran3", "Veteran2", true},
		{"veteran1", "veteran2", false},
		{"veteran", "veteran", true},
		{"veteran1,veteran1", "veteran2", false}, // counts are not added up
		{"", "veteran", false},
		{"veteran", "", false},
		{"veteran", "veteran0", false},
		{"wounded-2", "wounded-3", true},
		{"wounded-2", "wounded-1", false},
		{"wounded-2", "wounded", false},
		{"a, tourists_enabled2 ,b", "tourists_enabled2", true},
		{"tourists_enabled1", "tourists_enabled2", false},
		{"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false}, // bytes above 0x7F never fold
		{"ETE", "ete", true},
	};
	for (const SCase& c : cases)
		EXPECT_EQ(HasTag(String(c.list), String(c.tag)), c.held) << c.list << " / " << c.tag;

	const String list("veteran2, wounded");
	// With nothing asked for, the all query is true and the any query false.
	EXPECT_TRUE(HasAllTags(list, String("")));
	EXPECT_FALSE(HasAnyTag(list, String("")));
	EXPECT_TRUE(HasAllTags(list, String("veteran2,wounded")));
	EXPECT_FALSE(HasAllTags(list, String("veteran2,wounded,scarred")));
	EXPECT_TRUE(HasAnyTag(list, String("scarred, WOUNDED")));
	EXPECT_FALSE(HasAnyTag(list, String("scarred,veteran3")));
}

TEST(TagListTest, AddTagsRewritesTheList) {
	struct SCase {
		const char* list;
		const char* deltas;
		const char* result;
	};
	// Deltas apply one by one, left to right. In the first row wounded goes 1 - 1 = 0 and drops
	// out, scarred is appended, and veteran becomes 1 + 2 = 3 in its old place. A rewrite spells
	// out a count of 1, except after a name like 7 or ab-, where it would read back differently.
	const SCase cases[] = {
		{"veteran, wounded", "wounded-1,scarred,veteran+2", "veteran3,scarred1"},
		{"", "ab,ab", "ab2"},
		{"ab5", "ab-5", ""},
		{"ab90", "ab+20", "ab99"},
		{"ab-90", "ab-20", "ab-99"},
		{"ab, cd", "ef", "ab1,cd1,ef1"},
		{"a", "a", "a2"},
		{"a2", "a", "a3"},
		{"a11", "b", "a11,b1"},
		{"7", "x", "7,x1"},
		{"ab-", "x", "ab-,x1"},
		{"ab1", "ab-1,ab", "ab1"}, // the emptied entry is not found again
		{"AB2", "ab", "AB3"},
		{"xy99", "xy1234567890123456789012345678901234567890", "xy99"},
		{"keep, this", "", "keep, this"}, // empty deltas leave the text alone
		{"ab0, cd", "ef0", "cd1"},
	};
	for (const SCase& c : cases) {
		String list(c.list);
		AddTags(list, String(c.deltas));
		EXPECT_STREQ(list.GetText(), c.result) << c.list << " + " << c.deltas;
	}
}

// A long list finds its entries through a name index: a removed entry's
// later namesake must take over, and appended tags must be found again.
TEST(TagListTest, AddTagsOnALongListMatchesTheFirstLiveNamesake) {
	std::string list, expected;
	// Letters only, since a trailing digit would be read as a count: 5 gives naf and 39 gives nbn,
	// the two names the deltas below touch.
	auto name = [](int i) { return std::string("n") + char('a' + i / 26) + char('a' + i % 26); };
	for (int i = 0; i < 40; ++i) {
		list += (i ? "," : "") + name(i);
		if (i != 5)
			expected += (expected.empty() ? "" : ",") + name(i) + (i == 39 ? "4" : "1");
	}
	list += ",NAF2"; // a later namesake of the sixth tag
	expected += ",NAF3,fresh2";
	String text(list.c_str());
	// naf-1 empties the sixth tag, so the next naf lands on NAF2 and makes it NAF3. FRESH finds
	// the fresh appended just before it and raises it to 2 under the first spelling.
	AddTags(text, String("naf-1,naf,nbn+3,fresh,FRESH"));
	EXPECT_STREQ(text.GetText(), expected.c_str());
}

TEST(TagListTest, WrittenTagsReadBackAsTheSameTag) {
	const char* const names[] = {"a", "b", "veteran", "rank:", "2024", "ab-", "x+"};
	const I32 counts[] = {1, 2, -1, 99};
	for (const char* name : names) {
		for (I32 count : counts) {
			STag tag;
			tag.name = name;
			tag.count = count;
			const char last = name[strlen(name) - 1];
			// A name ending in a digit or sign can only be written plain.
			if (count != 1 && (last == '-' || last == '+' || (last >= '0' && last <= '9')))
				continue;
			const STag back(tag.ToString());
			EXPECT_STREQ(back.Name().GetText(), name) << name << " " << count;
			EXPECT_EQ(back.Count(), count) << name;
		}
	}
	// Every rewrite of a list keeps it as it is: nothing accumulates.
	String list("a1,b1,2024");
	// 2024 must come back plain: written as 20241 it would read as a new all-digit name and grow
	// with every pass.
	for (int i = 0; i < 10; ++i)
		AddTags(list, String("zzz0")); // rewrites, adds nothing
	EXPECT_STREQ(list.GetText(), "a1,b1,2024");
}

TEST(TagListTest, MergeRemoveAndAppendCompareWholeItems) {
	String list("ab, cd");
	MergeCommaList(list, String("CD,ef,ef"));
	EXPECT_STREQ(list.GetText(), "ab, cd,ef");
	// As tags these two are equal, as texts they differ, so both are added.
	MergeCommaList(list, String("veteran1, veteran"));
	EXPECT_STREQ(list.GetText(), "ab, cd,ef,veteran1,veteran");
	String empty;
	MergeCommaList(empty, String(" x , y"));
	EXPECT_STREQ(empty.GetText(), "x,y");
	MergeCommaList(empty, String(""));
	EXPECT_STREQ(empty.GetText(), "x,y");

	String removed(" ab ,cd,AB,ef");
	RemoveCommaItems(removed, String("ab"));
	EXPECT_STREQ(removed.GetText(), "cd,ef");
	String untouched(" ab , cd");
	RemoveCommaItems(untouched, String(""));
	EXPECT_STREQ(untouched.GetText(), " ab , cd");
	String counted("vet1,vet");
	RemoveCommaItems(counted, String("vet"));
	EXPECT_STREQ(counted.GetText(), "vet1");

	String appended;
	AppendCommaItem(appended, String(" a "));
	// The inner call runs first and adds nothing for an empty item, not even a comma. The outer
	// one then adds a as a second item, because appending neither trims nor looks for duplicates.
	AppendCommaItem(AppendCommaItem(appended, String("")), String("a"));
	EXPECT_STREQ(appended.GetText(), " a ,a");
}
