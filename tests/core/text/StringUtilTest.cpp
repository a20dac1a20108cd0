/*
 * Exercises the text helpers around the string classes: formatting, splitting, wildcard matching,
 * number parsing, Base64, UTF-8 conversion, versions and the bounded C-style copies. Small
 * adapters turn engine results and variable arguments into standard strings, and most tests then
 * run tables of inputs against them. Many expected values fix edge behavior that callers can
 * depend on, such as where output is cut, whether a size counts bytes or units, and what malformed
 * input gives.
 */
#include "engine/core/text/Runtime.h"
#include "engine/core/text/StringUtil.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

using namespace vorn;

namespace {

std::u16string W(const StringW& s) { return std::u16string(s.GetText(), size_t(s.GetLength())); }

// The capacity counts 16-bit units with the terminator and must not exceed the 256 of the local
// buffer. The returned length has to point at the terminator.
std::u16string WFormat(I32 capacity, const char16_t* format, ...) {
	char16_t buf[256];
	va_list args;
	va_start(args, format);
	const I32 n = WVSPrintf(buf, capacity, format, args);
	va_end(args);
	EXPECT_EQ(buf[n], 0);
	return std::u16string(buf, size_t(n));
}

// Brackets make empty pieces visible: one empty piece gives [], no pieces give an empty text.
std::string Pieces(const TArray<String>& pieces) {
	std::string out;
	for (UI32 i = 0; i < pieces.GetCount(); ++i)
		out += "[" + std::string(pieces[i].GetText()) + "]";
	return out;
}

// The variable arguments start after kinds, which describes them one letter each, so both must
// agree in order and type.
std::string DataPrintf(const char* format, const char* kinds, ...) {
	char buf[64];
	va_list args;
	va_start(args, kinds);
	const I32 n = VSPrintfData(buf, sizeof(buf), format, kinds, args);
	va_end(args);
	return std::string(buf, size_t(n));
}

} // namespace

// The wide formatter supports only some conversions: %x writes nothing, and a conversion cut off
// by the end of the format is dropped. %C narrows its argument, so 0x10041 gives A. A capacity of
// 4 leaves three units and the terminator, a capacity of 1 only the terminator.
TEST(StringUtil, WVSPrintfConversions) {
	EXPECT_EQ(WFormat(256, u"%d|%5.1f|%s|%S|%%|%x", 7, 2.5, u"ab", "cd", 9), u"7|  2.5|ab|cd|%|");
	EXPECT_EQ(WFormat(256, u"%u", 0xFFFFFFFFu), u"4294967295");
	EXPECT_EQ(WFormat(256, u"%-5d", 3), u"5d") << "flags emit nothing and take nothing";
	EXPECT_EQ(WFormat(256, u"%c%C", 0x20AC, 0x10041), u"\u20ACA");
	EXPECT_EQ(WFormat(256, u"%S", "\xE9"), u"\u00E9") << "8-bit texts widen unsigned";
	EXPECT_EQ(WFormat(256, u"[%s]", static_cast<const char16_t*>(nullptr)), u"[]");
	EXPECT_EQ(WFormat(256, u"%03d|%.2f|%4x|", 5, 1.0 / 3, 1), u"005|0.33||");
	EXPECT_EQ(WFormat(256, u"ab%5"), u"ab");
	EXPECT_EQ(WFormat(4, u"abcdef"), u"abc");
	EXPECT_EQ(WFormat(1, u"abc"), u"");
}

TEST(StringUtil, FormatCutsAtBufferSize) {
	const std::string arg(2000, 'k');
	String s;
	s.Format("%s", arg.c_str());
	EXPECT_EQ(s.GetLength(), 1023);
	EXPECT_EQ(s[1022], 'k');

	StringW w;
	w.Format(u"%d-%S", -4, "x");
	EXPECT_EQ(W(w), u"-4-x");
}

// Translated texts are formats from data: they are used as formats only when
// their conversions fit the arguments the code passes.
TEST(StringUtil, DataFormatsAreCheckedAgainstTheirArguments) {
	// Each conversion must match the kind at its place; arguments left over are fine, missing ones
	// are not. %n, %p, a star width, numbered arguments, length modifiers and a lone trailing
	// percent sign are refused whatever the kinds say.
	struct Row {
		const char* format;
		const char* kinds;
		bool safe;
	} rows[] = {
		{"%s%s%n", "s", false},
		{"%n", "d", false},
		{"%d of %s", "ds", true},
		{"%s", "d", false},
		{"%d", "s", false},
		{"%d", "", false},
		{"%-08.3f%%", "f", true},
		{"%x %c %u", "ddu", true},
		{"%*d", "dd", false},
		{"%1$d", "d", false},
		{"%ld", "d", false},
		{"%p", "s", false},
		{"100%", "", false},
		{"no args", "ds", true},
	};
	for (const Row& r : rows)
		EXPECT_EQ(IsFormatSafe(r.format, r.kinds), r.safe) << r.format << " / " << r.kinds;

	// A refused format comes back as plain text with nothing filled in, so no argument is read
	// through a wrong conversion.
	EXPECT_EQ(std::string(FormatData("%s%s%n", {"one"}).GetText()), "%s%s%n");
	EXPECT_EQ(std::string(FormatData("%d units of %s (%5.1f%%)", {3, "ore", 12.25}).GetText()), "3 units of ore ( 12.2%)");
	EXPECT_EQ(DataPrintf("%s%s%n", "s", "one"), "%s%s%n");
	EXPECT_EQ(DataPrintf("<%s:%u>", "su", "a", 7u), "<a:7>");

	EXPECT_FALSE(IsFormatSafeW(u"%s", "s")) << "%s reads a 16-bit text";
	// In wide formats the kind S is a 16-bit text, read by %s, and s an 8-bit one, read by %S.
	// Three kinds cover four conversions because %-5d takes no argument.
	EXPECT_TRUE(IsFormatSafeW(u"%s %S %x %-5d", "Ssd"));
	EXPECT_FALSE(IsFormatSafeW(u"%d %d", "d"));
	EXPECT_EQ(W(FormatDataW(u"%s has %d", {u"Ann", 2})), u"Ann has 2");
	EXPECT_EQ(W(FormatDataW(u"%s has %d", {2, u"Ann"})), u"%s has %d");
}

TEST(StringUtil, Split) {
	// Split drops empty pieces, though an empty text still gives one, while SplitAtChar keeps them
	// all, including the one after a trailing separator.
	EXPECT_EQ(Pieces(String("a,,b,").Split(",")), "[a][b]");
	EXPECT_EQ(Pieces(String(",a").Split(",")), "[a]");
	EXPECT_EQ(Pieces(String("").Split(",")), "[]");
	EXPECT_EQ(Pieces(String("aXXbxxc").Split("xx", true)), "[a][b][c]");
	EXPECT_EQ(Pieces(String("abc").Split("abcd")), "[abc]");
	EXPECT_EQ(Pieces(String("a,,b,").SplitAtChar(',')), "[a][][b][]");
	EXPECT_EQ(Pieces(String("abc").SplitAtChar(',')), "[abc]");
	EXPECT_EQ(Pieces(String("aXbx").SplitAtChar('x', true)), "[a][b][]");
}

TEST(StringUtil, WildcardMatch) {
	// A star matches any run, including none, so a pattern without one must equal the whole text.
	// The row aba matches ab*ba with its single b serving both ends.
	struct Row {
		const char* text;
		const char* pattern;
		bool ignoreCase;
		bool match;
	} rows[] = {
		{"data/db/x.hxx", "*.hxx", false, true},
		{"data/db/x.hxx", "data*x*hxx", false, true},
		{"data/db/x.hxx", "*.HXX", false, false},
		{"data/db/x.hxx", "*.HXX", true, true},
		{"abc", "a*b*c*d", false, false},
		{"", "*", false, true},
		{"anything", "*", false, true},
		{"aba", "ab*ba", false, true},
		{"abc", "abc", false, true},
		{"abc", "ABC", true, true},
		{"abxc", "a**c", false, true},
		{"abc", "a*bc*c", false, false},
		{"ab", "a*b*", false, true},
		{"ab", "ab*x*", false, false},
	};
	for (const Row& r : rows)
		EXPECT_EQ(WildcardMatch(String(r.text), String(r.pattern), r.ignoreCase), r.match) << r.text << " ~ " << r.pattern;
	// Paths match without regard to case, and either slash matches the other.
	EXPECT_TRUE(PathWildcardMatch(String("data\\Db\\a.txt"), String("DATA/db/*.TXT")));
	EXPECT_FALSE(PathWildcardMatch(String("data\\Db\\a.txt"), String("DATA/x/*.TXT")));
}

TEST(StringUtil, NumberParsing) {
	// An x switches to hexadecimal and discards the digits before it, so 1x10 is 16, and blanks
	// after the prefix are skipped. 4294967297 is 2^32 + 1 and wraps to 1; text without digits
	// gives 0.
	struct Row {
		const char* text;
		I32 value;
	} ints[] = {{"  -42abc", -42}, {"0x1F", 31}, {"0X ff", 255}, {"+7", 7}, {"", 0}, {"1x10", 16}, {"\t12", 12},
		{"4294967297", 1}, {"x", 0}};
	for (const Row& r : ints)
		EXPECT_EQ(String(r.text).ToInt(), r.value) << r.text;
	EXPECT_EQ(StringW(u" 0x10").ToInt(), 16);

	// Saturating reads clamp into the target's range where the plain read wraps.
	EXPECT_EQ(ParseIntegerTextSaturated<I32>("4294967297", true), 0x7FFFFFFF);
	EXPECT_EQ(ParseIntegerTextSaturated<I32>(" -4294967297", true), I32(-0x7FFFFFFF - 1));
	EXPECT_EQ(ParseIntegerTextSaturated<I32>("0x 1FFFFFFFF", true), 0x7FFFFFFF);
	EXPECT_EQ(ParseIntegerTextSaturated<UI32>("-5", true), 0u);
	EXPECT_EQ(ParseIntegerTextSaturated<I64>("-9223372036854775808", true), INT64_MIN);
	// 2^64 does not fit even the widest magnitude, so the overflow has to be caught while the
	// digits are read. The plain read of 2^64 + 1 below wraps to 1.
	EXPECT_EQ(ParseIntegerTextSaturated<UI64>("18446744073709551616", false), UINT64_MAX);
	EXPECT_EQ(ParseIntegerText<UI64>("18446744073709551617", false), 1u);
	EXPECT_EQ(ParseIntegerTextSaturated<I32>(u"+12", true), 12);
	// With hexadecimal turned off the scan stops at the x, leaving just the leading 0.
	const SIntegerText decimalOnly = ScanIntegerText("0x10", true, false);
	EXPECT_FALSE(decimalOnly.m_bHex);
	EXPECT_EQ(decimalOnly.m_uiMagnitude, 0u);

	const char* end = nullptr;
	const char* text = " 12.5%";
	// A percent sign divides by 100 and is consumed, so the end pointer lands behind it, at offset
	// 6.
	EXPECT_FLOAT_EQ(ParseFloat(text, &end), 0.125f);
	EXPECT_EQ(end, text + 6);
	EXPECT_FLOAT_EQ(ParseFloat("12", &end), 12.0f);
	EXPECT_EQ(end, nullptr);
	const char* list = "1,-0.25";
	// The end pointer skips the comma and is null once the text ends on a number, so a list can be
	// read by passing it back in until it is null.
	EXPECT_FLOAT_EQ(ParseFloat(list, &end), 1.0f);
	EXPECT_EQ(end, list + 2);
	EXPECT_FLOAT_EQ(ParseFloat(end, &end), -0.25f);
	EXPECT_EQ(end, nullptr);
	EXPECT_FLOAT_EQ(ParseFloat(nullptr, &end), 0.0f);
	EXPECT_EQ(end, nullptr);
	EXPECT_FLOAT_EQ(ParseFloat("abc", nullptr), 0.0f);
}

TEST(StringUtil, Base64) {
	EXPECT_STREQ(Base64Encode("abc", 3).GetText(), "YWJj");
	EXPECT_STREQ(Base64Encode("ab", 2).GetText(), "YWI=");
	EXPECT_STREQ(Base64Encode("a", 1).GetText(), "YQ==");
	EXPECT_STREQ(Base64Encode("", 0).GetText(), "");
	// The zero byte in the middle shows that the length decides, not a terminator. Four bytes make
	// one full group and one with a single byte, padded by two equals signs.
	const UI8 bytes[] = {0xFB, 0xFF, 0x00, 0x10};
	EXPECT_STREQ(Base64Encode(bytes, 4).GetText(), "+/8AEA==");
}

TEST(StringUtil, UTF8Conversions) {
	const char16_t euro[] = {0x20AC, 0};
	char bytes[8];
	EXPECT_EQ(UTF8Encode(bytes, sizeof(bytes), euro, 1), 3);
	EXPECT_STREQ(bytes, "\xE2\x82\xAC");
	// One, two and three bytes for the three characters, without a terminator.
	EXPECT_EQ(UTF8Size(u"a\u00E9\u20AC"), 6);

	char16_t units[8];
	// A length of -1 reads up to the terminator.
	EXPECT_EQ(UTF8ToWide(units, 8, bytes, -1), 1);
	EXPECT_EQ(units[0], 0x20AC);
	EXPECT_EQ(units[1], 0);

	EXPECT_EQ(UTF8ToWide(units, 8, "\xF0\x9F\x98\x80", -1), 1);
	EXPECT_EQ(units[0], 0xF600) << "4-byte sequences keep their low 16 bits";
	// The literal is split because the A would otherwise be read as another digit of the hex
	// escape.
	EXPECT_EQ(UTF8ToWide(units, 8, "\xC3" "A", -1), 2) << "a lead byte before ASCII gives both";
	EXPECT_EQ(units[1], u'A');
	EXPECT_EQ(UTF8ToWide(units, 8, "ab\xE2\x82", -1), 2) << "a cut sequence stops decoding";
	// The size of 3 includes the terminator, so two units are decoded although five bytes are
	// offered.
	EXPECT_EQ(UTF8ToWide(units, 3, "abcdef", 5), 2);
	EXPECT_EQ(UTF8ToWide(units, 1, "abc", -1), 0);

	// Cut output is still terminated; an empty text terminates too.
	char small[3] = {'x', 'x', 'x'};
	// The euro sign needs three bytes and only two fit before the terminator, so the cut counts
	// bytes and can fall inside a character.
	EXPECT_EQ(UTF8Encode(small, 3, euro, 1), 2);
	EXPECT_EQ(small[2], 0);
	char empty[2] = {'x', 'x'};
	EXPECT_EQ(UTF8Encode(empty, 2, u"", 0), 0);
	EXPECT_EQ(empty[0], 0);
	EXPECT_EQ(WideToUTF8(bytes, sizeof(bytes), u"h\u00E9", -1), 3);
	EXPECT_STREQ(bytes, "h\xC3\xA9");

	// Counts h, the two-byte letter and the four-byte character; the stray 0xFF adds nothing.
	EXPECT_EQ(UTF8CharCount("h\xC3\xA9\xF0\x9F\x98\x80\xFF"), 3);
	EXPECT_EQ(UTF8CharCount(nullptr), 0);

	char narrow[2];
	// Both places hold text, so no terminator is written here and callers must go by the returned
	// count.
	EXPECT_EQ(WideToChar(narrow, 2, u"\u20ACb"), 2);
	EXPECT_EQ(UI8(narrow[0]), 0xAC);
	char16_t wide[2];
	EXPECT_EQ(CharToWide(wide, 2, "\xE9z"), 2);
	EXPECT_EQ(wide[0], 0xFFE9);
}

TEST(StringUtil, AssignUTF8LengthIsWhatWasDecoded) {
	StringW w;
	w.AssignUTF8("h\xC3\xA9llo");
	EXPECT_EQ(W(w), u"h\u00E9llo");
	// The same string is reused, so the shorter result must also replace the old length and
	// terminator.
	w.AssignUTF8("ab\xE2\x82");
	EXPECT_EQ(w.GetLength(), 2) << "the cut sequence is counted but never decoded";
	EXPECT_EQ(W(w), u"ab");
	EXPECT_EQ(w[2], 0);
	w.AssignUTF8("");
	EXPECT_EQ(w.GetLength(), 0);
	EXPECT_EQ(w[0], 0);
}

TEST(StringUtil, KeysAndVersions) {
	EXPECT_STREQ(MakeLowerCaseKey(String("Hello_WORLD\xC9")).GetText(), "hello_world\xC9");

	const SVersion short_(String("1.2"));
	// Missing parts count as 0, and parts beyond the fourth are ignored.
	EXPECT_EQ(short_.GetKey(), SVersion(1, 2, 0, 0).GetKey());
	const SVersion long_(String("1.2.3.4.5"));
	EXPECT_STREQ(long_.ToString().GetText(), "1.2.3.4");
	// The key packs four 16-bit parts with the first one highest, so comparing keys orders
	// versions. A part is cut to 16 bits: 65537 becomes 1.
	EXPECT_EQ(long_.GetKey(), 0x0001000200030004ull);
	EXPECT_STREQ(SVersion(String("0x10.65537.1x10")).ToString().GetText(), "16.1.16.0");
	EXPECT_LT(SVersion(1, 9, 0, 0).GetKey(), SVersion(2, 0, 0, 0).GetKey());
}

TEST(Runtime, BoundedCopies) {
	char buf[4];
	EXPECT_EQ(StrCopyN(buf, sizeof(buf), "0123456789"), 3);
	EXPECT_STREQ(buf, "012");
	StrCopy(buf, sizeof(buf), "abcdef");
	EXPECT_STREQ(buf, "abc");
	StrNCopy(buf, sizeof(buf), "xyz", 1);
	EXPECT_STREQ(buf, "x");
	// The size is that of the whole buffer, not the room left: x takes one place and the
	// terminator another, so two characters are added.
	StrCat(buf, sizeof(buf), "12345");
	EXPECT_STREQ(buf, "x12");
	char wide[6];
	StrCopy(wide, sizeof(wide), "ab");
	StrCat(wide, sizeof(wide), "cd");
	EXPECT_STREQ(wide, "abcd");

	char16_t units[3];
	// The wide functions take their size in bytes: 6 bytes are three units, two for text and one
	// for the terminator.
	WStrCopy(units, sizeof(units), u"hello");
	EXPECT_EQ(std::u16string(units), u"he");
	EXPECT_EQ(WStrLen(nullptr), 0);
	EXPECT_EQ(TextLengthW(u"abc"), 3);

	char16_t out[4];
	// Returns the units written after the cut, unlike SPrintf, which returns the length the full
	// text would have had, 9 for 42-abcdef in a buffer of 8.
	EXPECT_EQ(SWPrintf(out, sizeof(out), u"%d", 12345), 3);
	EXPECT_EQ(std::u16string(out), u"123");
}

TEST(Runtime, LibraryPassThrough) {
	EXPECT_EQ(StrICmp("ABC", "abc"), 0);
	EXPECT_LT(StrCmp("abc", "abd"), 0);
	EXPECT_EQ(StrToInt(" -12x"), -12);
	EXPECT_EQ(StrLen("abc"), 3u);
	EXPECT_STREQ(StrStr("hello", "ll"), "llo");
	EXPECT_STREQ(StrChr("hello", 'e'), "ello");
	char buf[8];
	EXPECT_EQ(SPrintf(buf, sizeof(buf), "%d-%s", 42, "abcdef"), 9);
	EXPECT_STREQ(buf, "42-abcd");
	int items[] = {3, 1, 2};
	QSort(items, 3, sizeof(int), [](const void* a, const void* b) { return *static_cast<const int*>(a) - *static_cast<const int*>(b); });
	EXPECT_EQ(items[0], 1);
	EXPECT_EQ(items[2], 3);
}

TEST(StringUtilWide, UpperCasingRaisesOnlyAsciiLettersAndLeavesSharedCopiesAlone) {
	StringW text(u"operation \u00e9clair-7 zulu \u00e4 and a long tail");
	const StringW copy = text;
	// The text is long enough to live in a shared block; without sharing, the check on the copy
	// below would prove nothing.
	ASSERT_GT(text.GetShareCount(), 1);
	ToUpperAsciiW(text);
	EXPECT_EQ(W(text), u"OPERATION \u00e9CLAIR-7 ZULU \u00e4 AND A LONG TAIL");
	EXPECT_EQ(W(copy), u"operation \u00e9clair-7 zulu \u00e4 and a long tail");
	StringW empty;
	ToUpperAsciiW(empty);
	EXPECT_TRUE(empty.IsEmpty());
}

// The search goes left to right and resumes behind each replacement, so aaa with aa turned into b
// gives ba. A replacement that contains the token would otherwise never finish, and an empty token
// replaces nothing.
TEST(StringUtilWide, ReplacingAllCountsEachTokenAndNeverRescansAReplacement) {
	const struct {
		const char16_t* text;
		const char16_t* token;
		const char16_t* replacement;
		const char16_t* expected;
		I32 count;
	} cases[] = {
		{u"A <op> and <op>.", u"<op>", u"RED", u"A RED and RED.", 2},
		{u"<op><op>", u"<op>", u"", u"", 2},
		{u"nothing here", u"<op>", u"RED", u"nothing here", 0},
		{u"keep", u"", u"RED", u"keep", 0},
		{u"<op>", u"<op>", u"<op>", u"<op>", 1},
		{u"x <op> y", u"<op>", u"<op><op>", u"x <op><op> y", 1},
		{u"aaa", u"aa", u"b", u"ba", 1},
		{u"", u"<op>", u"RED", u"", 0},
	};
	for (const auto& c : cases) {
		StringW text(c.text);
		EXPECT_EQ(ReplaceAllW(text, StringW(c.token), StringW(c.replacement)), c.count) << W(StringW(c.text)).size();
		EXPECT_EQ(W(text), std::u16string(c.expected));
	}
}

TEST(StringUtilWide, ReplacingStopsBeforePassingTheLengthLimit) {
	// The text starts 6 units below the limit. Each replacement adds 5, so the first ends at
	// MAX_LENGTH - 1 and the second would pass the limit, leaving its token in place.
	std::u16string big(size_t(StringW::MAX_LENGTH - 12), u'x');
	big += u"<a><a>";
	StringW text(big.c_str());
	std::u16string eight(8, u'y');
	EXPECT_EQ(ReplaceAllW(text, StringW(u"<a>"), StringW(eight.c_str())), 1);
	EXPECT_EQ(text.GetLength(), StringW::MAX_LENGTH - 12 + 8 + 3);
	EXPECT_EQ(text[StringW::MAX_LENGTH - 5], u'y');
	EXPECT_EQ(text[StringW::MAX_LENGTH - 4], u'<');
}
