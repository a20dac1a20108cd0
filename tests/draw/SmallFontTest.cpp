// The small fonts' glyph tables against the numbers layouts are written for:
// summary rows, bounds, the frame of letters and digits, accents, telling
// rows, how the bold cut differs, and text measured and placed in them.
#include "engine/draw/fonts/small.h"
#include "engine/draw/fonts/small_bold.h"
#include "tests/draw/GlyphTableChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using font_def::Csmall;
using font_def::Csmall_bold;
using test::SGlyphTable;

// Each cut is a row pointer with its count. Tests tell the cuts apart by the address of these two
// objects, so a copy of a table would be taken for the wrong cut.
const SGlyphTable s_SmallRegular = {Csmall::s_aRows, Csmall::GLYPH_COUNT};
const SGlyphTable s_SmallBold = {Csmall_bold::s_aRows, Csmall_bold::GLYPH_COUNT};

// Same field order as the columns that ColumnRange numbers 0 to 4: width, height, x offset, y
// offset, advance.
std::vector<int> Values(const SFontGlyphRow& r) { return {r.iWidth, r.iHeight, r.iOffsetX, r.iOffsetY, r.iAdvance}; }

TEST(SmallFonts, SummaryRowsTellingRowsAndMetrics) {
	// One vector serves both cuts: regular and bold must agree in all these values, so changing
	// one cut alone fails here.
	const std::vector<int> summary = {22, 188, 4, 6, 11, 3, 18, 7, 23, 21, 17};
	EXPECT_EQ(test::SummaryRow(s_SmallRegular, Csmall::SIZE), summary);
	EXPECT_EQ(test::SummaryRow(s_SmallBold, Csmall_bold::SIZE), summary);
	// A listed row starts with its index and code, then width, height, offsets and advance. In
	// these lists the index is the code less 32 up to 'x' (120 at 88) and less 66 from 190 on (190
	// at 124), because the table skips a run of codes between. An empty result means that no row
	// differs.
	EXPECT_EQ(test::TellingMismatches(s_SmallRegular, {{0, 32, 3, 3, -1, -1, 4, 0},
												  {16, 48, 11, 15, 0, 3, 11, 0},
												  {33, 65, 13, 15, -1, 3, 11, 0},
												  {40, 72, 11, 15, 0, 3, 11, 0},
												  {55, 87, 18, 15, -1, 3, 16, 0},
												  {71, 103, 12, 17, -1, 6, 9, 0},
												  {73, 105, 5, 14, -1, 4, 3, 0},
												  {80, 112, 11, 17, -1, 6, 9, 0},
												  {88, 120, 11, 11, -1, 7, 9, 0},
												  {124, 190, 19, 15, -1, 3, 17, 0},
												  {130, 196, 13, 18, -1, 0, 11, 0},
												  {173, 239, 9, 14, -3, 4, 3, 0}}),
			  "");
	EXPECT_EQ(test::TellingMismatches(s_SmallBold, {{0, 32, 3, 3, -1, -1, 4, 0},
											   {16, 48, 12, 15, -1, 3, 11, 0},
											   {33, 65, 14, 15, -1, 3, 11, 0},
											   {40, 72, 11, 15, 0, 3, 11, 0},
											   {55, 87, 19, 15, -1, 3, 16, 0},
											   {71, 103, 12, 17, -1, 6, 9, 0},
											   {73, 105, 5, 15, -1, 3, 4, 0},
											   {80, 112, 11, 17, -1, 6, 9, 0},
											   {88, 120, 12, 11, -1, 7, 9, 0},
											   {124, 190, 19, 15, -1, 3, 17, 0},
											   {130, 196, 14, 18, -1, 0, 11, 0},
											   {173, 239, 9, 14, -3, 4, 4, 0}}),
			  "");
	// These are quad widths, not advances: they equal digitHi in the bounds test, while the
	// largest digit advance is 11.
	const float widestDigit[] = {12.0f, 13.0f};
	const char* names[] = {"small", "small_bold"};
	for (int i = 0; i < 2; ++i) {
		TSmartPtr<CFontBase> font = test::MakeMeasuredFont(names[i]);
		ASSERT_TRUE(font);
		EXPECT_EQ(font->GetLineHeight(), 22.0f);
		EXPECT_EQ(font->GetBaseline(), 18.0f);
		EXPECT_EQ(font->GetCapLine(), 3.0f);
		EXPECT_EQ(font->GetWidestDigit(), widestDigit[i]);
		for (UI32 g = 0; g < font->GetGlyphCount(); ++g)
			EXPECT_EQ(font->GetGlyph(g).m_uiFlags, 0u);
	}
}

TEST(SmallFonts, BoundsAndExtremes) {
	struct SCase {
		// The strings list, in code order, the characters whose row meets a condition. leftOfPen
		// counts the rows at x offset -1. In the regular cut 135 rows have -1, four have -2 and
		// two have -3, which leaves 47 of the 188 at 0.
		const SGlyphTable* table;
		const char *smallestAdvance, *widestQuads, *minusTwo, *minusThree;
		int leftOfPen, digitLo, digitHi;
	} cases[] = {
		{&s_SmallRegular, "'i\xEC\xED\xEE\xEF", "\xBE", "\xCC\xCE\xCF\xEE", "\xEC\xEF", 135, 7, 12},
		{&s_SmallBold, "'", "W\xBD\xBE", "\xCC\xCE\xCF\xEC\xEE", "\xEF", 147, 8, 13},
	};
	for (const SCase& k : cases) {
		const SGlyphTable& t = *k.table;
		SCOPED_TRACE(k.leftOfPen);
		// A loose limit for all five columns at once; the upper 21 is reached by the height of the
		// brackets. The exact ranges of the two offset columns follow.
		for (int column = 0; column < 5; ++column) {
			EXPECT_GE(test::ColumnRange(t, column).first, -3);
			EXPECT_LE(test::ColumnRange(t, column).second, 21);
		}
		EXPECT_EQ(test::ColumnRange(t, 2), std::pair(-3, 0));
		EXPECT_EQ(test::ColumnRange(t, 3), std::pair(-1, 16));
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iAdvance == 3; }), k.smallestAdvance);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iWidth == 19; }), k.widestQuads);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iAdvance == 17; }), "\xBE");
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iHeight == 21; }), "()[]{}");
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetX == -2; }), k.minusTwo);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetX == -3; }), k.minusThree);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY == -1; }), " ");
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY == 16; }), "\xB8");
		// Offset plus height is the row just under the quad. With a line height of 22, these
		// descenders reach one row into the next line.
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY + r.iHeight == 23; }),
				  "gjpqy\xA1\xB5\xB6\xBF\xFD");
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetX == -1; }).size(), size_t(k.leftOfPen));
		for (UI32 i = 0; i < t.nRows; ++i) {
			const SFontGlyphRow& r = t.pRows[i];
			// The space is a 3 by 3 quad, 9 in area, and needs the lower limit. Any other glyph
			// must have more than 9, so at least 3 by 4.
			EXPECT_GT(r.iWidth * r.iHeight, r.uiCode == ' ' ? 8 : 9) << r.uiCode;
			EXPECT_GE(std::min(r.iWidth, r.iHeight), 3);
			EXPECT_GT(r.iAdvance, 0);
			// Codes must rise strictly, which also rules out duplicates. The first row has no
			// predecessor to compare with.
			if (i > 0) {
				EXPECT_GT(r.uiCode, t.pRows[i - 1].uiCode);
			}
		}
		// Advances of '0' to '9'. They are not uniform, so a number's width depends on its digits.
		const int digits[10] = {11, 6, 10, 10, 10, 10, 10, 9, 10, 10};
		int lo = 100, hi = 0;
		for (UI16 c = '0'; c <= '9'; ++c) {
			EXPECT_EQ(t.Row(c).iAdvance, digits[c - '0']);
			lo = std::min(lo, int(t.Row(c).iWidth)), hi = std::max(hi, int(t.Row(c).iWidth));
			// The baseline is at 18, where '0' ends (top 3, height 15). '3' and '5' dip one row
			// below it.
			EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)), std::pair(3, test::IsIn("35", c) ? 19 : 18));
		}
		EXPECT_EQ(std::pair(lo, hi), std::pair(k.digitLo, k.digitHi));
		// Capitals start at the cap line, 3, and end on the baseline, except for the round ones,
		// one row lower, and the tail of 'Q', three rows lower.
		for (UI16 c = 'A'; c <= 'Z'; ++c)
			EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)),
					  std::pair(3, c == 'Q' ? 21 : test::IsIn("CGJOSU", c) ? 19 : 18))
				<< char(c);
		for (UI16 c = 'a'; c <= 'z'; ++c) {
			const int top = t.Row(c).iOffsetY, bottom = t.Bottom(c);
			if (test::IsIn("bdfhkl", c)) {
				EXPECT_EQ(top, 2) << char(c);
			} else if (test::IsIn("ij", c)) {
				// The bold dot starts one row higher while the foot stays: 'i' is 4 + 14 in
				// regular and 3 + 15 in bold, both 18.
				EXPECT_EQ(top, k.table == &s_SmallRegular ? 4 : 3) << char(c);
			} else if (c == 't') {
				// The last branch leaves out g, p, q and y, whose bottoms are held by the check
				// for 23 above.
				EXPECT_EQ(top, 4);
			} else if (c != 'g' && c != 'p' && c != 'q' && c != 'y') {
				EXPECT_TRUE(top == 6 || top == 7) << char(c);
				EXPECT_TRUE(bottom == 18 || bottom == 19) << char(c);
			}
		}
	}
}

TEST(SmallFonts, AccentedLetters) {
	for (const SGlyphTable* t : {&s_SmallRegular, &s_SmallBold}) {
		const bool bold = t == &s_SmallBold;
		for (int c = 192; c <= 253; ++c) {
			// Base letters indexed by code less 192 or 224, with '.' where a code has no base to
			// compare with. For example 233 gives smalls[9], which is 'e'.
			const char* capitals = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..";
			const char* smalls = "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
			const char base = c < 224 ? capitals[c - 192] : smalls[c - 224];
			if (base == '.')
				continue;
			const SFontGlyphRow& r = t->Row(UI16(c));
			const SFontGlyphRow& b = t->Row(UI8(base));
			SCOPED_TRACE(c);
			// The accent is wider than the stem, so the width is held to a range instead of the
			// base's width. The advance stays that of the plain letter, and the accent hangs over
			// the neighbours.
			if (base == 'I' || base == 'i') {
				EXPECT_EQ(r.iAdvance, b.iAdvance);
				EXPECT_GE(r.iWidth, 6);
				EXPECT_LE(r.iWidth, 9);
				if (base == 'I') {
					EXPECT_EQ(std::pair(int(r.iOffsetY), t->Bottom(UI16(c))), std::pair(0, t->Bottom('I')));
					EXPECT_GE(r.iWidth - b.iWidth, 1);
					EXPECT_LE(r.iWidth - b.iWidth, 4);
				}
				continue;
			}
			if (c == 216 || c == 248) { // Ø and ø: the quad of O and o
				// Only ø has an advance of its own, 9 or 10 by cut; Ø keeps that of O.
				EXPECT_EQ(Values(r), (std::vector<int>{b.iWidth, b.iHeight, b.iOffsetX, b.iOffsetY,
													  c == 248 ? (bold ? 10 : 9) : b.iAdvance}));
				continue;
			}
			EXPECT_EQ(std::vector<int>({r.iWidth, r.iOffsetX}), std::vector<int>({b.iWidth, b.iOffsetX}));
			EXPECT_EQ(r.iAdvance, b.iAdvance);
			if (c == 199 || c == 231) { // Ç, ç: two rows longer downwards
				EXPECT_EQ(r.iOffsetY, b.iOffsetY);
				EXPECT_EQ(t->Bottom(UI16(c)), t->Bottom(UI8(base)) + 2);
				continue;
			}
			EXPECT_EQ(t->Bottom(UI16(c)), t->Bottom(UI8(base)));
			// Rows added on top, since the bottoms are equal. Capitals all start at row 0, so they
			// grow by 3. Among the last group ã, ä, ñ and õ change their top between the cuts
			// while their bases do not, which is why two values are allowed.
			const int grow = b.iOffsetY - r.iOffsetY;
			if (c < 224)
				EXPECT_EQ(r.iOffsetY, 0);
			else if (test::IsIn("\xE5\xF9\xFA\xFB\xFD", c))
				EXPECT_EQ(grow, 4);
			else if (test::IsIn("\xE0\xE1\xE2\xE8\xE9\xEA\xF2\xF3\xF4", c))
				EXPECT_EQ(grow, 3);
			else
				EXPECT_TRUE(grow == 2 || grow == 3) << grow;
		}
	}
}

TEST(SmallFonts, BoldAgainstRegular) {
	// The counts check each other. Widths: 127 + 57 + 1 + 3 = 188 rows, and 57 + 2 - 3 = 56 = 2007
	// - 1951. Advances: 16 up and 13 down give 3 = 1631 - 1628.
	const test::SBoldCounts c = test::CompareBold(s_SmallRegular, s_SmallBold);
	EXPECT_EQ(c.equalRows, 99);
	EXPECT_EQ(c.widthEqual, 127);
	EXPECT_EQ(c.widthUp1, 57);
	EXPECT_EQ(c.widthUp2, "@");
	EXPECT_EQ(c.widthDown1, "\xAC\xE6\xEC");
	EXPECT_EQ(c.boldWidthSum, 2007);
	EXPECT_EQ(c.regularWidthSum, 1951);
	EXPECT_EQ(c.equalAdvance, 159);
	EXPECT_EQ(c.advanceUp, "\"#MYikw\xA1\xB2\xC6\xDD\xEC\xED\xEE\xEF\xF8");
	EXPECT_EQ(c.advanceDown, "$+.:;C\xA4\xA8\xAC\xB1\xB7\xC7\xF7");
	EXPECT_EQ(c.boldAdvanceSum, 1631);
	EXPECT_EQ(c.regularAdvanceSum, 1628);
	std::string differ;
	// Rows are paired by index, so both tables must list the same codes in the same order.
	for (UI32 i = 0; i < s_SmallRegular.nRows; ++i) {
		const SFontGlyphRow& r = s_SmallRegular.pRows[i];
		const SFontGlyphRow& b = s_SmallBold.pRows[i];
		// Compares two truths: a glyph may change its height only together with its top, and
		// neither without the other.
		EXPECT_EQ(r.iHeight != b.iHeight, r.iOffsetY != b.iOffsetY) << r.uiCode;
		EXPECT_LE(std::abs(r.iHeight - b.iHeight), 2);
		EXPECT_LE(std::abs(r.iOffsetY - b.iOffsetY), 2);
		if (r.iHeight != b.iHeight)
			differ += char(r.uiCode);
	}
	EXPECT_EQ(differ, ",.;@ij~\xB2\xD7\xE3\xE4\xF1\xF5");
}

TEST(SmallFonts, TextMeasuresAndPlacement) {
	TSmartPtr<CFontBase> regular = test::MakeMeasuredFont("small");
	TSmartPtr<CFontBase> bold = test::MakeMeasuredFont("small_bold");
	// The last quad counts in full: three advances of 6 and a quad of 7 make 25. For '0' both are
	// 11, so four make 44.
	EXPECT_EQ(regular->GetTextWidth(u"1111", false), 25.0f);
	EXPECT_EQ(regular->GetTextWidth(u"0000", false), 44.0f);
	Real pen = 0;
	EXPECT_EQ(test::PlaceLine(*regular, u"HH", 50, pen), (std::vector<std::pair<Real, Real>>{{50, 61}, {61, 72}}));
	EXPECT_EQ(pen, 72.0f);
	// pen still holds 72 from the line before, yet the quads start at 50: the start comes from the
	// argument, and pen only takes the end position.
	EXPECT_EQ(test::PlaceLine(*regular, u"10", 50, pen), (std::vector<std::pair<Real, Real>>{{50, 57}, {57, 68}}));
	Real boldPen = 0;
	test::PlaceLine(*regular, u"MW", 0, pen);
	test::PlaceLine(*bold, u"MW", 0, boldPen);
	// 'M' advances one more in bold and 'W' the same. Below, 'C' and '.' each lose one, which
	// gives -2.
	EXPECT_EQ(boldPen - pen, 1.0f);
	test::PlaceLine(*regular, u"C.", 0, pen);
	test::PlaceLine(*bold, u"C.", 0, boldPen);
	EXPECT_EQ(boldPen - pen, -2.0f);
}

} // namespace
} // namespace vorn
