// The kerned fonts' pair tables: what GetKerning answers for every key,
// against the class pairs they are authored from and every count, class,
// nesting and relation the tables keep; and kerning as text measures it.
#include "engine/draw/Font.h"
#include "game/draw/FontSetup.h"
#include "tests/TestPaths.h"
#include "tests/draw/FontFixtures.h"
#include "tests/draw/GlyphTableChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace vorn {
namespace {

// The order is a contract: the sizes, expected counts and telling columns below are parallel
// arrays read with the same index.
const char* const KERNED[] = {"large", "medium", "medium_bold", "small", "small_bold", "tiny", "tiny_bold"};

// The shared kerning classes: first character, left members, right members.
const char* const CLASSES[][3] = {
	{"A", "A\xC0\xC1\xC2\xC3\xC4\xC5", "A\xC0\xC1\xC2\xC3\xC4\xC5\xC6"},
	{"C", "C\xC7", "C\xC7"},
	{"D", "D\xD0", "D"},
	{"E", "E", "E\xC8\xC9\xCA\xCB"},
	{"O", "O\xD2\xD3\xD4\xD5\xD6\xD8", "O\xD2\xD3\xD4\xD5\xD6\xD8"},
	{"U", "U\xD9\xDA\xDB\xDC", "U\xD9\xDA\xDB\xDC"},
	{"Y", "Y\xDD", "Y"},
	{"a", "a\xE0\xE1\xE2\xE3\xE4\xE5", "a\xE0\xE1\xE2\xE3\xE4\xE5\xE6"},
	{"c", "c\xE7", "c\xE7"},
	{"e", "e\xE8\xE9\xEA\xEB\xE6", "e\xE8\xE9\xEA\xEB"},
	{"n", "n\xF1", "n\xF1"},
	{"o", "o\xF2\xF3\xF4\xF5\xF6\xF8", "o\xF2\xF3\xF4\xF5\xF6\xF8"},
	{"u", "u", "u\xF9\xFA\xFB\xFC"},
	{"y", "y\xFD", "y\xFD"},
};

// The class a character belongs to on one side (its own code when none).
int ClassOf(int code, bool left) {
	// The two sides differ. 0xC6 is a right member of A only, so it gives 'A' on the right but its
	// own code on the left.
	for (const auto& c : CLASSES)
		for (const char* p = c[left ? 1 : 2]; *p; ++p)
			if (UI8(*p) == code)
				return UI8(c[0][0]);
	return code;
}

// The reverse of ClassOf. A class without an entry has itself as its only member, so 'V' gives
// {'V'}.
std::vector<int> Members(int cls, bool left) {
	for (const auto& c : CLASSES)
		if (UI8(c[0][0]) == cls) {
			std::vector<int> out;
			for (const char* p = c[left ? 1 : 2]; *p; ++p)
				out.push_back(UI8(*p));
			return out;
		}
	return {cls};
}

// Keys hold the first code in the high 16 bits and the second in the low. Zero offsets are never
// stored, so two equal maps mean the same kerned pairs with the same offsets.
typedef std::map<UI32, int> TPairs;

// What a font's GetKerning answers over every pair of codes 0 to 255.
const TPairs& Table(const char* pszName) {
	// Filling a table takes 65536 lookups, so each font is asked once per run. References handed
	// out stay valid while other fonts are added, because a std::map doesn't move its elements.
	static std::map<std::string, TPairs> s_Tables;
	auto it = s_Tables.find(pszName);
	if (it != s_Tables.end())
		return it->second;
	// The entry exists before the font does, so a font that can't be made leaves an empty table.
	TPairs& table = s_Tables[pszName];
	TSmartPtr<CFontBase> font = test::MakeMeasuredFont(pszName);
	for (UI32 a = 0; font && a < 256; ++a)
		for (UI32 b = 0; b < 256; ++b)
			if (const int k = font->GetKerning(a << 16 | b))
				table[a << 16 | b] = k;
	return table;
}

int Offset(const char* pszName, int first, int second) {
	const TPairs& t = Table(pszName);
	auto it = t.find(UI32(first) << 16 | UI32(second));
	return it == t.end() ? 0 : it->second;
}

// The committed class pairs expanded into one font's table, by the rule.
TPairs ExpandCommitted(const char* pszName, int size, bool bold) {
	TPairs table;
	// If the file can't be opened, the loop never runs and the empty table fails the comparison
	// with a kerned font.
	std::ifstream in(std::string(VORN_SOURCE_DIR) + "/data/fonts/kerning_classes.csv");
	std::string line;
	bool header = false;
	while (std::getline(in, line)) {
		if (line.empty() || line[0] == '#')
			continue;
		// The first line that is neither blank nor a '#' comment is the column header.
		if (!header) {
			header = true;
			continue;
		}
		std::istringstream s(line);
		std::string f[5];
		// Columns missing at the end of a line stay empty, which the checks on f[3] and f[4] read
		// as "not given".
		for (std::string& field : f)
			std::getline(s, field, ',');
		// f[2] is the factor per unit of font size. f[3] replaces it for bold fonts, but only
		// where it is filled in.
		const double k = bold && !f[3].empty() ? std::stod(f[3]) : std::stod(f[2]);
		// A factor of -0.12 gives -5.76 at size 48, rounded to -6; at 33 it gives -4, at 22 -3 and
		// at 17 -2.
		const int offset = int(std::lround(k * size));
		// Dropped to match Table, which keeps no zeros. So a later line that rounds to 0 doesn't
		// remove a pair set by an earlier one.
		if (offset == 0)
			continue;
		// Expands the class pair into every left member before every right member. A filled f[4]
		// narrows the right side to that single code.
		for (int a : Members(std::stoi(f[0]), true))
			for (int b : Members(std::stoi(f[1]), false))
				if (f[4].empty() || b == std::stoi(f[4]))
					table[UI32(a) << 16 | UI32(b)] = offset;
	}
	(void)pszName;
	return table;
}

TEST(Kerning, EveryKeyAnswersTheExpansionOfTheClassPairs) {
	const int sizes[] = {48, 33, 33, 22, 22, 17, 17};
	for (int i = 0; i < 7; ++i) {
		const TPairs expected = ExpandCommitted(KERNED[i], sizes[i], std::string(KERNED[i]).find("_bold") != std::string::npos);
		EXPECT_EQ(Table(KERNED[i]), expected) << KERNED[i];
		TSmartPtr<CFontBase> font = test::MakeMeasuredFont(KERNED[i]);
		// Keys outside the kerned pairs, some beyond the 0 to 255 range Table covers. 0x80410056
		// would answer as 'A' before 'V' if the first code were cut to its low byte.
		for (UI32 key : {0u, 0xFFFFFFFFu, 0x80410056u, 0x04100412u, 0x00410410u, 0x00FF0041u, 0x004100FFu, 0x00FE0041u})
			EXPECT_EQ(font->GetKerning(key), 0) << KERNED[i] << " " << std::hex << key;
		// A copy answers as its original.
		TSmartPtr<CFontBase> copy = font->Clone(nullptr, nullptr);
		EXPECT_EQ(copy->GetKerning(0x00410056), font->GetKerning(0x00410056));
	}
	// Fonts without kerning must answer 0 for Latin and CJK pairs alike.
	for (const char* name : {"editorfont_16", "mail_body", "cjk"}) {
		EXPECT_TRUE(Table(name).empty()) << name;
		TSmartPtr<CFontBase> font = test::MakeMeasuredFont(name);
		for (UI32 key : {0x00410056u, 0x4E2D4E2Du, 0xFFFFFFFFu})
			EXPECT_EQ(font->GetKerning(key), 0) << name;
	}
}

TEST(Kerning, CountsClassesAndHistograms) {
	struct SExpect {
		size_t pairs, firsts, seconds, classPairs;
		std::map<int, int> histogram;
		std::string leftClasses, rightClasses;
	};
	const std::string left38 = "ABCDFKLMOPQRSTUVWXYabcefghklmnoprsvwxy";
	const std::string right44 = "',-.:;=ACEFGJMOQSTUVWXYacdefglmnopqrstuvwxyz";
	// Each character in out must occur in s: for a missing one find gives npos and erase throws.
	auto without = [](std::string s, const std::string& out) {
		for (char c : out)
			s.erase(s.find(c), 1);
		return s;
	};
	// Smaller sizes lose whole classes as their offsets round to 0: 38 left classes less three
	// make 35, less five more 30. On the right 44 become 42, then 41.
	const std::string left35 = without(left38, "Mac"), left30 = without(left35, "BRSek");
	const std::string right42 = without(right44, "Ml"), right41 = without(right42, "S");
	// One row per font in KERNED order. Each histogram adds up to its pair count, for large 18 +
	// 22 + 127 + 140 + 336 + 1576 + 19 = 2238, so both have to change together.
	const SExpect expect[] = {
		{2238, 77, 90, 546, {{-6, 18}, {-5, 22}, {-4, 127}, {-3, 140}, {-2, 336}, {-1, 1576}, {1, 19}}, left38, right44},
		{2197, 77, 90, 525, {{-4, 36}, {-3, 131}, {-2, 189}, {-1, 1822}, {1, 19}}, left38, right44},
		{2208, 77, 90, 529, {{-4, 36}, {-3, 131}, {-2, 189}, {-1, 1833}, {1, 19}}, left38, right44},
		{1321, 67, 88, 351, {{-3, 20}, {-2, 209}, {-1, 1092}}, left35, right42},
		{1321, 67, 88, 351, {{-3, 20}, {-2, 209}, {-1, 1092}}, left35, right42},
		{951, 57, 87, 231, {{-2, 120}, {-1, 831}}, left30, right41},
		{940, 57, 87, 227, {{-2, 129}, {-1, 811}}, left30, right41},
	};
	for (int i = 0; i < 7; ++i) {
		const TPairs& t = Table(KERNED[i]);
		SCOPED_TRACE(KERNED[i]);
		std::set<int> firsts, seconds, lefts, rights;
		std::set<std::pair<int, int>> classPairs;
		std::map<int, int> histogram;
		for (const auto& p : t) {
			const int a = int(p.first >> 16), b = int(p.first & 0xFFFF);
			firsts.insert(a), seconds.insert(b);
			lefts.insert(ClassOf(a, true)), rights.insert(ClassOf(b, false));
			classPairs.insert({ClassOf(a, true), ClassOf(b, false)});
			++histogram[p.second];
			EXPECT_GE(a, 39);
			EXPECT_LE(b, 253);
			EXPECT_NE(b, 221); // Ý is never a second member
		}
		EXPECT_EQ(t.size(), expect[i].pairs);
		EXPECT_EQ(firsts.size(), expect[i].firsts);
		EXPECT_EQ(seconds.size(), expect[i].seconds);
		EXPECT_EQ(classPairs.size(), expect[i].classPairs);
		EXPECT_EQ(histogram, expect[i].histogram);
		EXPECT_EQ(lefts, std::set<int>(expect[i].leftClasses.begin(), expect[i].leftClasses.end()));
		EXPECT_EQ(rights, std::set<int>(expect[i].rightClasses.begin(), expect[i].rightClasses.end()));
		// Every pair of a class pair is there, with one offset.
		for (const auto& cp : classPairs) {
			// Offset gives 0 for an absent pair, so a single value that isn't 0 proves both that
			// no member pair is missing and that they all agree.
			std::set<int> offsets;
			for (int a : Members(cp.first, true))
				for (int b : Members(cp.second, false)) {
					// Large kerns 'a' before 'y' but not before 0xFD, the one gap in a class pair.
					// It is skipped here and checked after the loop.
					if (KERNED[i] == std::string("large") && cp == std::pair<int, int>('a', 'y') && b == 0xFD)
						continue;
					offsets.insert(Offset(KERNED[i], a, b));
				}
			EXPECT_EQ(offsets.size(), 1u) << cp.first << " " << cp.second;
			EXPECT_EQ(offsets.count(0), 0u) << cp.first << " " << cp.second;
		}
	}
	for (int a : Members('a', true))
		EXPECT_EQ(Offset("large", a, 0xFD), 0);
}

TEST(Kerning, NestingOneFactorPerPairAndTheBoldDifferences) {
	const char* regular[] = {"large", "medium", "small", "tiny"};
	const char* bold[] = {"medium_bold", "small_bold", "tiny_bold"};
	const int regularSizes[] = {48, 33, 22, 17}, boldSizes[] = {33, 22, 17};
	struct SFamily {
		const char** names;
		const int* sizes;
		int n;
	} families[] = {{regular, regularSizes, 4}, {bold, boldSizes, 3}};
	for (const SFamily& f : families) {
		// The union over all sizes, so a pair that exists at only one size is still held against
		// the others.
		std::set<UI32> keys;
		for (int i = 0; i < f.n; ++i)
			for (const auto& p : Table(f.names[i]))
				keys.insert(p.first);
		for (UI32 key : keys) {
			// Nesting: a smaller size has a subset, the same sign, no larger magnitude.
			for (int i = 1; i < f.n; ++i) {
				const int big = Offset(f.names[i - 1], int(key >> 16), int(key & 0xFFFF));
				const int small = Offset(f.names[i], int(key >> 16), int(key & 0xFFFF));
				if (small != 0) {
					EXPECT_NE(big, 0) << f.names[i] << std::hex << " " << key;
					EXPECT_GE(big * small, 0);
					EXPECT_LE(std::abs(small), std::abs(big));
				}
			}
			// One k for the family: the intervals each rounded offset allows meet.
			double lo = -1, hi = 1;
			for (int i = 0; i < f.n; ++i) {
				const int o = Offset(f.names[i], int(key >> 16), int(key & 0xFFFF));
				// Each offset narrows the range of factors that could have produced it. For 'T'
				// before 'o', -6 at 48 allows about -0.135 to -0.115, which lies inside what -4 at
				// 33, -3 at 22 and -2 at 17 allow, so one factor fits all four sizes.
				lo = std::max(lo, (o - 0.5) / f.sizes[i]);
				hi = std::min(hi, (o + 0.5) / f.sizes[i]);
			}
			EXPECT_LT(lo, hi) << std::hex << key;
		}
	}
	EXPECT_EQ(Table("small_bold"), Table("small"));
	// medium_bold: medium plus M before C, G, O, Q at -1.
	TPairs mediumPlus = Table("medium");
	// Adds 11 pairs (two for C, seven for O, one each for G and Q), which accounts for 2197 pairs
	// in medium and 2208 in medium_bold.
	for (int r : {'C', 'G', 'O', 'Q'})
		for (int b : Members(r, false))
			mediumPlus[UI32('M') << 16 | UI32(b)] = -1;
	EXPECT_EQ(Table("medium_bold"), mediumPlus);
	// tiny_bold: tiny less X before C, G, O, Q, with L V and T A at -2.
	TPairs tinyChanged = Table("tiny");
	// Expecting erase to return 1 also proves that tiny had each pair. Eleven go, so 951 becomes
	// 940.
	for (int r : {'C', 'G', 'O', 'Q'})
		for (int b : Members(r, false))
			EXPECT_EQ(tinyChanged.erase(UI32('X') << 16 | UI32(b)), 1u);
	// Together with the eight right members of A after 'T', nine pairs go from -1 to -2, which
	// raises the -2 count from 120 to 129.
	tinyChanged[UI32('L') << 16 | 'V'] = -2;
	for (int b : Members('A', false))
		tinyChanged[UI32('T') << 16 | UI32(b)] = -2;
	EXPECT_EQ(Table("tiny_bold"), tinyChanged);
}

TEST(Kerning, PositiveAndStrongestPairs) {
	// +1 only in large and the medium fonts, in seven class pairs.
	std::set<std::pair<int, int>> positive;
	for (const char* name : KERNED)
		for (const auto& p : Table(name))
			if (p.second > 0) {
				EXPECT_EQ(p.second, 1) << name;
				EXPECT_TRUE(std::string(name).find("medium") == 0 || std::string(name) == "large") << name;
				positive.insert({ClassOf(int(p.first >> 16), true), ClassOf(int(p.first & 0xFFFF), false)});
			}
	// Class pairs, not single characters: the accented forms of 'o' fold into {'o', '-'} and {'o',
	// '='}.
	EXPECT_EQ(positive, (std::set<std::pair<int, int>>{
							{'S', 'V'}, {'b', '-'}, {'b', '='}, {'o', '-'}, {'o', '='}, {'p', '-'}, {'p', '='}}));
	// The seven classes open out to 19 pairs: one for S V, two for b, two for p and 14 for the
	// seven left members of o before '-' and '='.
	int positivePairs = 0;
	for (const auto& p : Table("large"))
		positivePairs += p.second > 0;
	EXPECT_EQ(positivePairs, 19);
	// Gathers the class pairs that have exactly this offset; the caller passes the font's most
	// negative one.
	auto strongest = [](const char* name, int offset) {
		std::set<std::pair<int, int>> out;
		for (const auto& p : Table(name))
			if (p.second == offset)
				out.insert({ClassOf(int(p.first >> 16), true), ClassOf(int(p.first & 0xFFFF), false)});
		return out;
	};
	// In large these seven classes make up the 18 pairs at -6 in the histogram. Rounding at
	// smaller sizes lets F, and in the medium fonts Y before A, reach the same strongest value.
	const std::set<std::pair<int, int>> seven = {{'P', ','}, {'P', '.'}, {'T', 'c'}, {'T', 'd'},
												 {'T', 'e'}, {'T', 'o'}, {'T', 'q'}};
	std::set<std::pair<int, int>> nine = seven, ten;
	nine.insert({{'F', ','}, {'F', '.'}});
	ten = nine;
	ten.insert({'Y', 'A'});
	EXPECT_EQ(strongest("large", -6), seven);
	EXPECT_EQ(strongest("medium", -4), ten);
	EXPECT_EQ(strongest("medium_bold", -4), ten);
	EXPECT_EQ(strongest("small", -3), nine);
	EXPECT_EQ(strongest("small_bold", -3), nine);
}

TEST(Kerning, TellingRows) {
	// first, second, then large, medium, medium_bold, small, small_bold, tiny, tiny_bold
	const int rows[][9] = {
		{'A', 'V', -4, -3, -3, -2, -2, -2, -2},	  {'V', 'A', -4, -3, -3, -2, -2, -2, -2},
		{'A', 'T', -3, -2, -2, -2, -2, -1, -1},	  {'T', 'A', -4, -3, -3, -2, -2, -1, -2},
		{'T', 'o', -6, -4, -4, -3, -3, -2, -2},	  {'L', 'T', -4, -3, -3, -2, -2, -2, -2},
		{'L', 'V', -4, -3, -3, -2, -2, -1, -2},	  {'L', '\'', -3, -2, -2, -2, -2, -1, -1},
		{'Y', '.', -5, -3, -3, -2, -2, -2, -2},	  {'Y', 'A', -5, -4, -4, -2, -2, -2, -2},
		{'P', '.', -6, -4, -4, -3, -3, -2, -2},	  {'F', '.', -5, -4, -4, -3, -3, -2, -2},
		{'W', '.', -4, -3, -3, -2, -2, -1, -1},	  {'A', 'v', -3, -2, -2, -1, -1, -1, -1},
		{'r', '.', -4, -3, -3, -2, -2, -1, -1},	  {'f', 'f', -1, -1, -1, -1, -1, 0, 0},
		{'T', ':', -1, -1, -1, -1, -1, 0, 0},	  {'O', 'T', -1, -1, -1, 0, 0, 0, 0},
		{'S', 'V', 1, 1, 1, 0, 0, 0, 0},		  {'o', '-', 1, 1, 1, 0, 0, 0, 0},
		{'M', 'O', 0, 0, -1, 0, 0, 0, 0},		  {'X', 'O', -1, -1, -1, -1, -1, -1, 0},
		{'a', 'y', -1, 0, 0, 0, 0, 0, 0},		  {'a', 0xFD, 0, 0, 0, 0, 0, 0, 0},
		{'A', 0xDD, 0, 0, 0, 0, 0, 0, 0},		  {0xC0, 'V', -4, -3, -3, -2, -2, -2, -2},
		{0xD6, 'T', -1, -1, -1, 0, 0, 0, 0},	  {0xE0, 'y', -1, 0, 0, 0, 0, 0, 0},
		{'.', 'T', 0, 0, 0, 0, 0, 0, 0},
	};
	// r[2 + i] works because the columns follow the order of KERNED after the two characters. A 0
	// stands for a pair that must be absent.
	for (const auto& r : rows)
		for (int i = 0; i < 7; ++i)
			EXPECT_EQ(Offset(KERNED[i], r[0], r[1]), r[2 + i]) << KERNED[i] << " " << r[0] << " " << r[1];
}

TEST(Kerning, TextMeasuresPairByPair) {
	TSmartPtr<CFontBase> large = test::MakeMeasuredFont("large");
	const SFontGlyph& a = large->ResolveGlyph('A');
	const SFontGlyph& v = large->ResolveGlyph('V');
	// 'A' counts its advance, the last glyph its width, and the pair's -4 comes between them.
	EXPECT_EQ(large->GetTextWidth(u"AV", false), a.m_fAdvance + v.m_fWidth - 4.0f);
	// Single-byte text asks with the byte's value: À before V.
	EXPECT_EQ(large->GetTextWidth("\xC0V", false), large->ResolveGlyph(0xC0).m_fAdvance + v.m_fWidth - 4.0f);
	// A font with the Uppercase flag kerns "av" as "AV".
	TSmartPtr<CFontBase> upper = test::MakeMeasuredFont("large");
	// MakeUppercase changes the font in place, so a second instance is used and the first stays as
	// the yardstick.
	upper->MakeUppercase();
	EXPECT_EQ(upper->GetTextWidth(u"av", false), large->GetTextWidth(u"AV", false));
	// Scaling scales the kerning with the glyphs.
	upper->Scale(2.0f);
	// Exactly twice the width holds only if the -4 is doubled too; unscaled kerning would leave
	// the text 4 too wide.
	EXPECT_EQ(upper->GetTextWidth(u"AV", false), 2.0f * large->GetTextWidth(u"AV", false));
	TSmartPtr<CFontBase> smallFont = test::MakeMeasuredFont("small");
	TSmartPtr<CFontBase> smallBold = test::MakeMeasuredFont("small_bold");
	// Pair offsets are compared instead of text widths, because only the kerning of the two fonts
	// is expected to agree, not their glyphs.
	for (const char16_t* text : {u"AV", u"To", u"P.", u"Wo", u"LT"})
		EXPECT_EQ(smallFont->GetPairKerning(text, 0, 2), smallBold->GetPairKerning(text, 0, 2));
}

} // namespace
} // namespace vorn
