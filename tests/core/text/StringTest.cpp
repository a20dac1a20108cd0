/*
 * Pins down the storage rules of String and StringW along with their editing, number and
 * comparison results. Short texts live inside the object and longer ones in a counted block that
 * copies share until one of them changes. The tests watch this through the text pointer, the
 * capacity, which includes the terminator, and the share count. Editing calls report a refusal by
 * returning false, and the tests then check that the text stayed as it was or was cut at the
 * limit.
 */
#include "engine/core/text/String.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace vorn;

namespace {

std::string Repeat(char c, int n) { return std::string(size_t(n), c); }

// Goes through Assign with an explicit length, so a text above the length limit arrives cut, which
// the limit test relies on.
String Make(const std::string& text) {
	String s;
	s.Assign(text.c_str(), I32(text.size()));
	return s;
}

} // namespace

// The terminator takes one place of the capacity: 15 characters fill the 16 inline places, and one
// more needs a block of 17. Inline text has no sharers to count, hence 0.
TEST(String, FifteenCharactersStayInlineSixteenGoToABlock) {
	String s15 = Make(Repeat('a', 15));
	EXPECT_TRUE(s15.IsInline());
	EXPECT_EQ(s15.GetCapacity(), 16);
	EXPECT_EQ(s15.GetShareCount(), 0);

	String s16 = Make(Repeat('a', 16));
	EXPECT_FALSE(s16.IsInline());
	EXPECT_EQ(s16.GetCapacity(), 17);
	EXPECT_EQ(s16.GetShareCount(), 1);
}

TEST(String, CopiesShareUntilOneIsChanged) {
	const std::string text = Repeat('x', 40);
	String first = Make(text);
	String copy(first);
	EXPECT_EQ(first.GetText(), copy.GetText());
	EXPECT_EQ(first.GetShareCount(), 2);

	// The first write through a sharing copy must give it a block of its own, or the change would
	// show in the other string too.
	ASSERT_TRUE(copy.WriteAt("Y", 0, 1));
	EXPECT_NE(first.GetText(), copy.GetText());
	EXPECT_EQ(first.GetShareCount(), 1);
	EXPECT_EQ(copy.GetShareCount(), 1);
	EXPECT_EQ(std::string(first.GetText()), text);
	EXPECT_EQ(copy[0], 'Y');

	String assigned;
	assigned = first;
	EXPECT_EQ(first.GetShareCount(), 2);
	assigned.Clear();
	EXPECT_EQ(first.GetShareCount(), 1) << "clearing takes a block of its own";
	EXPECT_EQ(assigned.GetCapacity(), 41);
	EXPECT_EQ(assigned.GetLength(), 0);
	EXPECT_EQ(first.GetLength(), 40);
}

// Append and Insert take the whole text or nothing, while Assign cuts. 32760 + 5 reaches the 8-bit
// limit of 32765 exactly, so one more is refused; the 16-bit limit is one lower, 32764.
TEST(String, LengthLimitRefusesOrCuts) {
	String s = Make(Repeat('a', 32760));
	EXPECT_TRUE(s.Append("bcdef", 5));
	EXPECT_EQ(s.GetLength(), 32765);
	EXPECT_FALSE(s.Append("g", 1));
	EXPECT_EQ(s.GetLength(), 32765);
	EXPECT_EQ(s[32764], 'f');

	String big = Make(Repeat('z', 40000));
	EXPECT_EQ(big.GetLength(), 32765);
	EXPECT_EQ(big[32765], 0);

	const std::u16string units(32760, u'w');
	StringW w;
	w.Assign(units.c_str(), 32760);
	EXPECT_TRUE(w.Insert(u"1234", 0, 4));
	EXPECT_FALSE(w.Insert(u"5", 0, 1));
	EXPECT_EQ(w.GetLength(), 32764);
	EXPECT_EQ(w[0], u'1');
}

TEST(String, EditingBoundsAndResults) {
	// A write may start at the end of the text, here 3, but not beyond it. It may also run past
	// the end: three characters at 4 in a text of 5 replace the e and grow it to 7.
	String s("abc");
	EXPECT_FALSE(s.WriteAt("x", 4, 1));
	EXPECT_TRUE(s.WriteAt("de", 3, 2));
	EXPECT_STREQ(s.GetText(), "abcde");
	EXPECT_TRUE(s.WriteAt("XYZ", 4, 3));
	EXPECT_STREQ(s.GetText(), "abcdXYZ");
	EXPECT_TRUE(s.Insert("--", 1, 2));
	EXPECT_STREQ(s.GetText(), "a--bcdXYZ");
	EXPECT_FALSE(s.Insert("x", -1, 1));

	String e("abcdef");
	EXPECT_FALSE(e.Erase(6, 1));
	// The count is clamped to what follows the position, but the position itself must lie inside
	// the text, so 6 in a text of 6 is refused.
	EXPECT_TRUE(e.Erase(3, 100));
	EXPECT_STREQ(e.GetText(), "abc");

	String n;
	n.Assign(nullptr, 5);
	EXPECT_EQ(n.GetLength(), 0);
	EXPECT_EQ(n[0], 0);

	String a = String("x") + "yz";
	EXPECT_STREQ((a + String("!")).GetText(), "xyz!");
	EXPECT_STREQ((a + static_cast<const char*>(nullptr)).GetText(), "xyz");
}

TEST(String, AppendInt) {
	struct Row {
		I32 value;
		bool sign;
		const char* text;
	};
	// The flag adds a plus sign to positive values only. INT32_MIN has no positive counterpart in
	// 32 bits, so its digits cannot come from a plain negation.
	const Row rows[] = {{0, false, "n0"}, {5, true, "n+5"}, {-17, false, "n-17"}, {INT32_MIN, false, "n-2147483648"},
		{INT32_MAX, true, "n+2147483647"}};
	for (const Row& r : rows) {
		String s("n");
		s.AppendInt(r.value, r.sign);
		EXPECT_STREQ(s.GetText(), r.text);
	}
}

// Fixed decimals with the carry of a fraction that rounds up to a whole;
// magnitudes from 1e9, infinities and NaN give no number at all.
TEST(String, AppendFloat) {
	struct Row {
		I32 decimals;
		float value;
		const char* text;
	};
	const float inf = std::numeric_limits<float>::infinity();
	// Decimals are clamped to 0 through 7, so 9 prints seven and -4 prints none. Halves round away
	// from zero, 2.5 to 3 and -2.5 to -3, and a negative value that rounds to zero keeps its sign.
	// 999999936 is the largest float below 1e9.
	const Row rows[] = {{7, 12.0f, "n12.0000000"}, {7, -3.5f, "n-3.5000000"}, {7, 120.0f, "n120.0000000"},
		{7, -35.0f, "n-35.0000000"}, {2, 2.996f, "n3.00"}, {2, -0.004f, "n-0.00"}, {9, 0.25f, "n0.2500000"},
		{3, 0.0625f, "n0.063"}, {0, 2.5f, "n3"}, {-4, 7.49f, "n7"}, {0, -2.5f, "n-3"}, {7, 999999936.0f, "n999999936.0000000"},
		{7, 1e9f, "n---"}, {2, -1e9f, "n---"}, {0, -3e38f, "n---"}, {7, inf, "n---"}, {7, -inf, "n---"},
		{7, std::numeric_limits<float>::quiet_NaN(), "n---"}, {-1, -std::numeric_limits<float>::quiet_NaN(), "n---"}};
	for (const Row& r : rows) {
		String s("n");
		s.AppendFloat(r.decimals, r.value);
		EXPECT_STREQ(s.GetText(), r.text) << r.decimals << " " << r.value;
	}
	String line("sim move_plan ");
	line.AppendFloat(7, 120.0f);
	line.Append(" ");
	line.AppendFloat(7, -35.0f);
	EXPECT_STREQ(line.GetText(), "sim move_plan 120.0000000 -35.0000000");
}

TEST(String, SetCapacityShrinksOnlyWhenSlimFit) {
	String s = Make(Repeat('q', 30));
	// Without slim fit a smaller request succeeds but changes nothing; with it, 20 places keep 19
	// characters and the terminator.
	EXPECT_TRUE(s.SetCapacity(10, true));
	EXPECT_EQ(s.GetCapacity(), 31);
	EXPECT_EQ(s.GetLength(), 30);

	s.SetSlimFit(true);
	EXPECT_TRUE(s.SetCapacity(20, true));
	EXPECT_EQ(s.GetCapacity(), 20);
	EXPECT_EQ(s.GetLength(), 19);
	EXPECT_EQ(std::string(s.GetText()), Repeat('q', 19));

	EXPECT_TRUE(s.SetCapacity(8, true));
	EXPECT_TRUE(s.IsInline());
	EXPECT_EQ(s.GetCapacity(), 8);
	EXPECT_STREQ(s.GetText(), "qqqqqqq");

	// A shared block is only read when a slim-fit copy moves inline.
	String shared = Make(Repeat('r', 20));
	String other(shared);
	other.SetSlimFit(true);
	// The five characters left fit inline, so the copy gives up its share of the block and must
	// not write to it.
	EXPECT_TRUE(other.Erase(5, 100));
	EXPECT_TRUE(other.IsInline());
	EXPECT_STREQ(other.GetText(), "rrrrr");
	EXPECT_EQ(shared.GetShareCount(), 1);
	EXPECT_EQ(shared.GetLength(), 20);
}

// A scanner assigns every token into one string: the storage is reused
// while it is the string's own, and a copy sharing it keeps its text.
TEST(String, AssignReusesOwnStorageOnly) {
	const std::string long30 = Repeat('x', 30);
	String token = Make(long30);
	const char* storage = token.GetText();
	token.Assign("abc", 3);
	EXPECT_STREQ(token.GetText(), "abc");
	EXPECT_EQ(token.GetText(), storage);
	EXPECT_EQ(token.GetCapacity(), 31);

	const String kept = token;
	// The text would fit the current block, but kept still reads it, so the new token has to go
	// elsewhere.
	token.Assign("defgh", 5);
	EXPECT_STREQ(kept.GetText(), "abc");
	EXPECT_STREQ(token.GetText(), "defgh");
	EXPECT_NE(token.GetText(), kept.GetText());
}

// A source inside the string's own storage must survive the growth, shrink or
// shift that the edit makes.
TEST(String, EditFromOwnText) {
	String in("0123456789");
	// Source and target overlap here, characters 2 to 6 moving to 0 to 4, so the copy must not
	// overwrite what it has yet to read.
	in.Assign(in.GetText() + 2, 5);
	EXPECT_STREQ(in.GetText(), "23456");

	const std::string long40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
	String slim = Make(long40);
	slim.SetSlimFit(true);
	slim.Assign(slim.GetText() + 2, 20);
	EXPECT_EQ(std::string(slim.GetText()), long40.substr(2, 20));
	EXPECT_EQ(slim.GetCapacity(), 21);

	String toInline = Make(long40);
	toInline.SetSlimFit(true);
	// The source lies in the block that the move inline gives up, so it must be read before the
	// block is released.
	toInline.Assign(toInline.GetText() + 30, 10);
	EXPECT_TRUE(toInline.IsInline());
	EXPECT_STREQ(toInline.GetText(), "456789ABCD");

	String grow("abcdefghij");
	// Opening the gap at 5 moves fghij, the second half of the source, and 20 characters no longer
	// fit inline, so the source is both split and relocated.
	EXPECT_TRUE(grow.Insert(grow.GetText(), 5, 10));
	EXPECT_STREQ(grow.GetText(), "abcdeabcdefghijfghij");

	String growHeap = Make(Repeat('a', 17) + "XYZ");
	EXPECT_TRUE(growHeap.Insert(growHeap.GetText() + 17, 0, 3));
	EXPECT_EQ(std::string(growHeap.GetText()), "XYZ" + Repeat('a', 17) + "XYZ");

	String append("abcdefghijkl");
	EXPECT_TRUE(append.Append(append.GetText(), 12));
	EXPECT_STREQ(append.GetText(), "abcdefghijklabcdefghijkl");
}

TEST(String, CompareAndPrefix) {
	EXPECT_FALSE(String("ABC").Equals(String("abc")));
	EXPECT_TRUE(String("ABC").Equals(String("abc"), true));
	EXPECT_FALSE(String("ab").Equals(String("abc"), true));
	EXPECT_FALSE(String("\xC9").Equals(String("\xE9"), true)) << "only ASCII folds";

	const String path("data/db");
	// A null prefix counts as an empty one, and both match.
	EXPECT_TRUE(path.StartsWith(nullptr));
	EXPECT_TRUE(path.StartsWith(""));
	EXPECT_FALSE(path.StartsWith("DATA"));
	EXPECT_TRUE(path.StartsWith("DATA", true));
	EXPECT_FALSE(path.StartsWith("data/db/x"));
	EXPECT_TRUE(StringW(u"Data").StartsWith("dA", true));
}

TEST(String, WidthConversionsKeepTheirBytes) {
	const StringW w("\xE9", 1);
	ASSERT_EQ(w.GetLength(), 1);
	EXPECT_EQ(UI16(w[0]), 0xFFE9) << "bytes widen as signed values";

	const char16_t euro[] = {0x20AC, 0};
	// Narrowing keeps the low byte of a unit, so 0x20AC becomes 0xAC.
	const String s(euro);
	ASSERT_EQ(s.GetLength(), 1);
	EXPECT_EQ(UI8(s[0]), 0xAC);

	EXPECT_EQ(String(static_cast<const char16_t*>(nullptr)).GetLength(), 0);
	EXPECT_EQ(StringW("hello").GetLength(), 5);
}

TEST(String, SharedEmptyStrings) {
	EXPECT_EQ(EmptyString().GetLength(), 0);
	EXPECT_STREQ(EmptyString().GetText(), "");
	EXPECT_EQ(EmptyStringW().GetText()[0], 0);
	// The empty string is one shared object, so a change to a copy must never reach it.
	String copy = EmptyString();
	copy.Append("x");
	EXPECT_EQ(EmptyString().GetLength(), 0);
}
