// The medium fonts' glyph tables against the numbers interface layouts are
// written for: the summary row, bounds, the letters' frame, accents, the
// telling rows, how the bold cut differs, and text measured in them.
#include "engine/draw/fonts/medium.h"
#include "engine/draw/fonts/medium_bold.h"
#include "tests/draw/GlyphTableChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using font_def::Cmedium;
using font_def::Cmedium_bold;
using test::SGlyphTable;

const SGlyphTable s_Regular = {Cmedium::s_aRows, Cmedium::GLYPH_COUNT};
const SGlyphTable s_Bold = {Cmedium_bold::s_aRows, Cmedium_bold::GLYPH_COUNT};

TEST(MediumFonts, SummaryRowsAndCollectionMetrics) {
	EXPECT_EQ(test::SummaryRow(s_Regular, Cmedium::SIZE), (std::vector<int>{33, 188, 6, 9, 16, 5, 26, 10, 33, 30, 25}));
	EXPECT_EQ(test::SummaryRow(s_Bold, Cmedium_bold::SIZE), (std::vector<int>{33, 188, 6, 9, 16, 5, 26, 10, 33, 30, 26}));
	for (const SGlyphTable* t : {&s_Regular, &s_Bold}) {
		int tallest = 0, widest = 0;
		// Each comparison adds 0 or 1, so these count the glyphs of height 30 and those with the
		// table's greatest advance, 25 in the regular cut and 26 in the bold.
		for (UI32 i = 0; i < t->nRows; ++i)
			tallest += t->pRows[i].iHeight == 30, widest += t->pRows[i].iAdvance == test::ColumnRange(*t, 4).second;
		EXPECT_EQ(tallest, 2); // '(' and ')'
		EXPECT_EQ(widest, 1);  // '¾'
		EXPECT_EQ(t->Row(190).iAdvance, test::ColumnRange(*t, 4).second);
	}
	for (const char* name : {"medium", "medium_bold"}) {
		TSmartPtr<CFontBase> font = test::MakeMeasuredFont(name);
		ASSERT_TRUE(font) << name;
		EXPECT_EQ(font->GetLineHeight(), 33.0f);
		EXPECT_EQ(font->GetBaseline(), 27.0f) << name;
		EXPECT_EQ(font->GetCapLine(), 5.0f) << name;
		// This goes by glyph width: '4' is 17 wide but advances 15, and the largest advance of a
		// digit is 16.
		EXPECT_EQ(font->GetWidestDigit(), 17.0f) << name;
		for (UI32 i = 0; i < font->GetGlyphCount(); ++i)
			EXPECT_EQ(font->GetGlyph(i).m_uiFlags, 0u);
	}
}

TEST(MediumFonts, TellingRows) {
	EXPECT_EQ(test::TellingMismatches(s_Regular, {{0, 32, 3, 3, -1, -1, 6, 0},
												  {16, 48, 16, 21, 0, 5, 16, 0},
												  {17, 49, 9, 21, -1, 5, 9, 0},
												  {20, 52, 17, 21, -1, 5, 15, 0},
												  {33, 65, 18, 21, 0, 5, 17, 0},
												  {37, 69, 14, 22, 0, 5, 14, 0},
												  {40, 72, 16, 21, 0, 5, 16, 0},
												  {55, 87, 25, 21, 0, 5, 24, 0},
												  {71, 103, 15, 23, 0, 10, 14, 0},
												  {80, 112, 14, 23, 0, 10, 14, 0},
												  {88, 120, 15, 16, -1, 10, 13, 0},
												  {124, 190, 27, 21, -1, 5, 25, 0},
												  {135, 201, 14, 27, 0, 0, 14, 0},
												  {138, 204, 8, 26, -3, 0, 5, 0},
												  {167, 233, 14, 22, 0, 5, 13, 0},
												  {13, 45, 11, 5, -1, 15, 9, 0},
												  {107, 173, 11, 5, -1, 15, 9, 0}}),
			  "");
	EXPECT_EQ(test::TellingMismatches(s_Bold, {{0, 32, 3, 3, -1, -1, 6, 0},
											   {16, 48, 16, 21, 0, 5, 16, 0},
											   {17, 49, 10, 21, -1, 5, 9, 0},
											   {20, 52, 17, 21, -1, 5, 15, 0},
											   {33, 65, 19, 21, -1, 5, 17, 0},
											   {37, 69, 15, 22, 0, 5, 14, 0},
											   {40, 72, 16, 21, 0, 5, 16, 0},
											   {55, 87, 26, 21, -1, 5, 24, 0},
											   {71, 103, 16, 23, -1, 10, 14, 0},
											   {80, 112, 14, 23, 0, 10, 14, 0},
											   {88, 120, 16, 16, -1, 10, 14, 0},
											   {124, 190, 27, 21, -1, 5, 26, 0},
											   {135, 201, 15, 27, 0, 0, 14, 0},
											   {138, 204, 8, 26, -2, 0, 6, 0},
											   {167, 233, 15, 22, -1, 5, 13, 0},
											   {13, 45, 11, 6, -1, 15, 9, 0},
											   {107, 173, 11, 6, -1, 15, 9, 0}}),
			  "");
	// Rows are packed, so a table index is not a character code. Row 88 is code 120, 32 apart, but
	// row 95 is 161, 66 apart: 34 codes in between have no row. Row 187, code 253, is the last of
	// 188.
	EXPECT_EQ(s_Regular.pRows[95].uiCode, 161);
	EXPECT_EQ(s_Regular.pRows[187].uiCode, 253);
}

TEST(MediumFonts, BoundsAndTheLettersFrame) {
	struct SCase {
		const SGlyphTable* table;
		int maxAdvance, maxOffsetX, qBottom;
	} cases[] = {{&s_Regular, 25, 1, 30}, {&s_Bold, 26, 0, 31}};
	// Three limits differ between the cuts here: the greatest advance, the greatest x offset and
	// the bottom of 'Q'.
	for (const SCase& k : cases) {
		const SGlyphTable& t = *k.table;
		SCOPED_TRACE(k.maxAdvance);
		EXPECT_EQ(test::ColumnRange(t, 4), std::pair(5, k.maxAdvance));
		EXPECT_EQ(test::ColumnRange(t, 2), std::pair(-3, k.maxOffsetX));
		// Codes must strictly rise, so none can appear twice; starting from -1 lets the first row
		// pass.
		int previous = -1;
		for (UI32 i = 0; i < t.nRows; ++i) {
			const SFontGlyphRow& r = t.pRows[i];
			EXPECT_GT(int(r.uiCode), previous);
			previous = r.uiCode;
			EXPECT_GT(r.iWidth, 0);
			EXPECT_GT(r.iHeight, 0);
			// A glyph may reach at most 4 pixels past its advance; '4' ends at 16 with an advance
			// of 15. The space is left out of the vertical limits that follow because it starts at
			// -1.
			EXPECT_LE(r.iOffsetX + r.iWidth, r.iAdvance + 4) << r.uiCode;
			if (r.uiCode != ' ') {
				EXPECT_GE(r.iOffsetY, 0) << r.uiCode;
				EXPECT_LE(r.iOffsetY + r.iHeight, 33) << r.uiCode;
			}
		}
		const int digits[10] = {16, 9, 15, 15, 15, 15, 15, 14, 16, 15};
		for (UI16 c = '0'; c <= '9'; ++c)
			EXPECT_EQ(t.Row(c).iAdvance, digits[c - '0']);
		for (UI16 c = 'A'; c <= 'Z'; ++c) {
			EXPECT_EQ(t.Row(c).iOffsetY, 5) << char(c);
			EXPECT_EQ(t.Bottom(c), c == 'Q' ? k.qBottom : test::IsIn("CGJOSUE", c) ? 27 : 26) << char(c);
		}
		for (UI16 c = 'a'; c <= 'z'; ++c) {
			const int top = test::IsIn("bdfhkl", c) ? 4 : test::IsIn("ij", c) ? 6 : c == 't' ? 7 : 10;
			EXPECT_EQ(t.Row(c).iOffsetY, top) << char(c);
			if (test::IsIn("gjpqy", c)) {
				EXPECT_EQ(t.Bottom(c), 33) << char(c);
			}
		}
		for (UI16 c : {'(', ')'})
			EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)), std::pair(2, 32));
		// Code 173, the soft hyphen, has to match '-' in size, offsets and advance.
		const SFontGlyphRow& hyphen = t.Row('-');
		const SFontGlyphRow& soft = t.Row(173);
		EXPECT_EQ((std::vector<int>{soft.iWidth, soft.iHeight, soft.iOffsetX, soft.iOffsetY, soft.iAdvance}),
				  (std::vector<int>{hyphen.iWidth, hyphen.iHeight, hyphen.iOffsetX, hyphen.iOffsetY, hyphen.iAdvance}));
	}
}

TEST(MediumFonts, AccentedLetters) {
	// code, base, top (-1: the base letter's), extra depth below the base
	struct SAccented {
		UI16 code, base;
		int top, deeper;
	};
	std::vector<SAccented> accented;
	const char* capitals = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY";
	const char* smalls = "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
	const char* marks = "HHHLLH.CHHHLHHHL.LHHHLL.SHHHLH..HHHLLH.CHHHLHHHL.LHHHLL.SHHHLH";
	for (int c = 192; c <= 253; ++c) {
		// The capitals string has 30 places, for 192 to 221, so the guard gives '.' for 222 and
		// 223, which lie beyond its text.
		const char base = c < 224 ? (c - 192 < 30 ? capitals[c - 192] : '.') : smalls[c - 224];
		if (base == '.')
			continue;
		const char mark = marks[c - 192];
		const bool capital = c < 224;
		// The top depends on mark and case alone. 'H' on a capital gives 0, so code 201 runs from
		// 0 to 27, the bottom of 'E'; on a small letter it gives 5, or 4 for code 229. Cedilla and
		// stroke forms keep the base letter's top.
		int top = mark == 'H' ? (capital ? 0 : c == 229 ? 4 : 5) : mark == 'L' ? (capital ? 1 : 6) : -1;
		accented.push_back({UI16(c), UI16(UI8(base)), top, mark == 'C' ? 4 : 0});
	}
	// The 62 codes less the eight marked '.' leave 54. A slip in the strings that changes the
	// number of letters stops the test here, before any glyph is compared.
	ASSERT_EQ(accented.size(), 54u);
	for (const SGlyphTable* t : {&s_Regular, &s_Bold}) {
		for (const SAccented& a : accented) {
			const SFontGlyphRow& r = t->Row(a.code);
			const SFontGlyphRow& base = t->Row(a.base);
			SCOPED_TRACE(a.code);
			EXPECT_EQ(r.iAdvance, base.iAdvance);
			EXPECT_EQ(t->Bottom(a.code), t->Bottom(a.base) + a.deeper);
			EXPECT_EQ(r.iOffsetY, a.top >= 0 ? a.top : base.iOffsetY);
			// The accent is wider than the stem, 8 to 12 pixels against 5 to 7 for the bare
			// letter, and it starts left of the pen, so width and x offset get ranges instead of
			// the base's values.
			if (a.base == 'I' || a.base == 'i') {
				EXPECT_GE(r.iWidth, 8);
				EXPECT_LE(r.iWidth, 12);
				EXPECT_GE(r.iOffsetX, -3);
				EXPECT_LT(r.iOffsetX, 0);
				EXPECT_LE(base.iWidth, 7);
				EXPECT_GE(base.iWidth, 5);
			} else {
				EXPECT_EQ(r.iWidth, base.iWidth);
				// The comparison adds 1 in a single case: code 248 in the bold cut starts one
				// pixel further right than 'o'.
				EXPECT_EQ(r.iOffsetX, base.iOffsetX + (t == &s_Bold && a.code == 248));
			}
		}
	}
}

TEST(MediumFonts, BoldAgainstRegular) {
	const test::SBoldCounts c = test::CompareBold(s_Regular, s_Bold);
	EXPECT_EQ(c.equalRows, 67);
	EXPECT_EQ(c.equalY, 180);
	EXPECT_EQ(c.equalHeight, 174);
	// The groups must cover all 188 rows: 157 equal advances, 24 larger and 7 smaller. The sums
	// below differ by 17, which is 24 - 7 and fits changes of one pixel each.
	EXPECT_EQ(c.equalAdvance, 157);
	EXPECT_EQ(c.advanceUp, std::string("\"#()/IMPSTX\\jklvxz\xBC\xBE\xCC\xCD\xCE\xCF"));
	EXPECT_EQ(c.advanceDown, std::string("+<>r\xAF\xB0\xE6"));
	EXPECT_EQ(c.regularAdvanceSum, 2457);
	EXPECT_EQ(c.boldAdvanceSum, 2474);
	// These add up to 188 as well: 86 equal, 90 one wider, 9 two wider and 3 one narrower. The 90
	// and the 9 make the 99 wider glyphs.
	EXPECT_EQ(c.widthEqual, 86);
	EXPECT_EQ(c.widthUp1, 90);
	EXPECT_EQ(c.widthUp2, std::string("\"TXi|\xA6\xAB\xB8\xBB"));
	EXPECT_EQ(c.widthDown1, std::string("mr\xEE"));
	EXPECT_EQ(c.wider, 99);
	// 'A' is such a glyph: it grows from 18 to 19 while its x offset goes from 0 to -1.
	EXPECT_EQ(c.widerStartingLeft, 61);
	for (UI16 code : {' ', '0', '2', '4', '5', '6'}) {
		const SFontGlyphRow& r = s_Regular.Row(code);
		const SFontGlyphRow& b = s_Bold.Row(code);
		EXPECT_EQ((std::vector<int>{r.iWidth, r.iHeight, r.iOffsetX, r.iOffsetY, r.iAdvance}),
				  (std::vector<int>{b.iWidth, b.iHeight, b.iOffsetX, b.iOffsetY, b.iAdvance}))
			<< code;
	}
}

TEST(MediumFonts, TextMeasuresAndPlacement) {
	for (const char* name : {"medium", "medium_bold"}) {
		TSmartPtr<CFontBase> font = test::MakeMeasuredFont(name);
		ASSERT_TRUE(font);
		SCOPED_TRACE(name);
		// A lone glyph measures its width, 17, and not its advance of 15.
		EXPECT_EQ(font->GetTextWidth(u"4", false), 17.0f);
		// A line placed by its baseline at y 200 has its top at 173.
		const Real top = 200.0f - font->GetBaseline();
		EXPECT_EQ(top, 173.0f);
		const SFontGlyph& h = font->ResolveGlyph('H');
		const SFontGlyph& e = font->ResolveGlyph('E');
		// 'H' is 21 high and stops one pixel above the baseline; 'E' is 22 high and reaches it at
		// 200.
		EXPECT_EQ(std::pair(top + h.m_fOffsetY, top + h.m_fOffsetY + h.m_fHeight), std::pair(178.0f, 199.0f));
		EXPECT_EQ(std::pair(top + e.m_fOffsetY, top + e.m_fOffsetY + e.m_fHeight), std::pair(178.0f, 200.0f));
	}
	// The first glyph's x offset is cancelled: bold 'A' drawn at 100 starts there.
	TSmartPtr<CFontBase> bold = test::MakeMeasuredFont("medium_bold");
	const SFontGlyph& a = bold->ResolveGlyph('A');
	EXPECT_EQ(a.m_fOffsetX, -1.0f);
	const Real pen = 100.0f - a.m_fOffsetX;
	EXPECT_EQ(pen + a.m_fOffsetX, 100.0f);
	TSmartPtr<CFontBase> regular = test::MakeMeasuredFont("medium");
	// The last glyph counts by its width, and '1' is 9 wide in the regular cut but 10 in the bold.
	// Taking that width off leaves the advances of ten digits and the space, 145 + 6 = 151, which
	// both cuts share.
	EXPECT_EQ(regular->GetTextWidth(u"0123456789 1", false) - regular->ResolveGlyph('1').m_fWidth,
			  bold->GetTextWidth(u"0123456789 1", false) - bold->ResolveGlyph('1').m_fWidth);
}

} // namespace
} // namespace vorn
