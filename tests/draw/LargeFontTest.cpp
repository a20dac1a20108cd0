// The large and mail-body fonts' glyph tables against the numbers layouts
// are written for: summary rows, bounds, the frame of letters and digits,
// accents, telling rows, and text measured and placed in them.
#include "engine/draw/fonts/large.h"
#include "engine/draw/fonts/mail_body.h"
#include "tests/draw/GlyphTableChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using font_def::Clarge;
using font_def::Cmail_body;
using test::SGlyphTable;

const SGlyphTable s_Large = {Clarge::s_aRows, Clarge::GLYPH_COUNT};
const SGlyphTable s_Mail = {Cmail_body::s_aRows, Cmail_body::GLYPH_COUNT};

// The letter an accented letter is built on, 192 to 253 ('.' for none), and its mark.
const char* const BASES = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..aaaaaa.ceeeeiiii.nooooo.ouuuuy";
// One letter per code from 192 to 253, read in step with BASES, so both strings must keep 62
// places. In the large font 'H' raises the top by 7 pixels (8 for code 229), 'L' raises it by 6,
// 'C' lowers the bottom by 6, and 'S' changes neither.
const char* const MARKS = "HHHLLH.CHHHLHHHL.LHHHLL.SHHHLH..HHHLLH.CHHHLHHHL.LHHHLL.SHHHLH";

TEST(LargeFont, SummaryTellingRowsAndMetrics) {
	// The figures agree with the rows below: size 48, 188 glyphs, advances 9, 13 and 23 for space,
	// '1' and '0', top 8 and bottom 37 for '0', top 15 and bottom 47 for 'g', then greatest height
	// 41 and greatest advance 37.
	EXPECT_EQ(test::SummaryRow(s_Large, Clarge::SIZE), (std::vector<int>{48, 188, 9, 13, 23, 8, 37, 15, 47, 41, 37}));
	// Each row reads table index, character code, width, height, x offset, y offset and advance,
	// with 0 last. Index and code drift apart where codes are skipped: 'x' (120) is row 88, 32
	// apart, but 190 is row 124, 66 apart.
	EXPECT_EQ(test::TellingMismatches(s_Large, {{0, 32, 3, 3, -1, -1, 9, 0},
												{16, 48, 21, 29, 1, 8, 23, 0},
												{17, 49, 12, 29, 0, 8, 13, 0},
												{33, 65, 25, 29, 0, 8, 24, 0},
												{37, 69, 19, 30, 1, 8, 20, 0},
												{40, 72, 21, 29, 1, 8, 23, 0},
												{55, 87, 35, 29, 0, 8, 35, 0},
												{71, 103, 21, 32, 0, 15, 20, 0},
												{80, 112, 19, 32, 1, 15, 20, 0},
												{88, 120, 20, 22, -1, 15, 19, 0},
												{124, 190, 36, 29, 0, 8, 37, 0},
												{135, 201, 19, 37, 1, 1, 20, 0},
												{141, 207, 16, 35, -4, 2, 8, 0}}),
			  "");
	TSmartPtr<CFontBase> font = test::MakeMeasuredFont("large");
	ASSERT_TRUE(font);
	EXPECT_EQ(font->GetLineHeight(), 48.0f);
	// The baseline 38 is where 'E' ends (8 + 30), one pixel below 'H' at 37. The widest digit
	// matches the width of '4', 23, although '4' advances only 22.
	EXPECT_EQ(std::vector<Real>({font->GetBaseline(), font->GetCapLine(), font->GetWidestDigit()}),
			  std::vector<Real>({38, 8, 23}));
	EXPECT_EQ(s_Large.Row('4').iWidth, 23);
}

TEST(LargeFont, BoundsFrameAndAccents) {
	const SGlyphTable& t = s_Large;
	EXPECT_EQ(test::ColumnRange(t, 4), std::pair(7, 37));
	EXPECT_EQ(test::ColumnRange(t, 0), std::pair(3, 36));
	EXPECT_EQ(test::ColumnRange(t, 1), std::pair(3, 41));
	EXPECT_EQ(test::ColumnRange(t, 2), std::pair(-4, 2));
	EXPECT_EQ(test::ColumnRange(t, 3), std::pair(-1, 36));
	EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY < 0; }), " ");
	EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iHeight == 41; }), "()[]{}");
	for (char c : std::string("()[]{}"))
		EXPECT_EQ(std::pair(int(t.Row(UI8(c)).iOffsetY), t.Bottom(UI8(c))), std::pair(4, 45));
	const int digits[10] = {23, 13, 22, 21, 22, 22, 23, 20, 23, 23};
	for (UI16 c = '0'; c <= '9'; ++c) {
		EXPECT_EQ(t.Row(c).iAdvance, digits[c - '0']);
		EXPECT_LE(t.Row(c).iWidth, 23);
		EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)), std::pair(8, test::IsIn("35", c) ? 38 : 37));
	}
	for (UI16 c = 'A'; c <= 'Z'; ++c)
		EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)),
				  std::pair(8, c == 'Q' ? 43 : test::IsIn("CEGJOSU", c) ? 38 : 37))
			<< char(c);
	for (UI16 c = 'a'; c <= 'z'; ++c) {
		// Letters without an ascender, dot or 't' get 15, and that includes 'g', 'p', 'q' and 'y'.
		// The descender check therefore has to come before the one for a top of 15.
		const int top = test::IsIn("bdfhkl", c) ? 6 : test::IsIn("ij", c) ? 9 : c == 't' ? 10 : 15;
		EXPECT_EQ(t.Row(c).iOffsetY, top) << char(c);
		if (test::IsIn("gjpqy", c)) {
			EXPECT_EQ(t.Bottom(c), 47);
		} else if (top == 15) {
			EXPECT_TRUE(t.Bottom(c) == 37 || t.Bottom(c) == 38) << char(c);
		}
	}
	for (int c = 192; c <= 253; ++c) {
		const char base = BASES[c - 192], mark = MARKS[c - 192];
		if (base == '.')
			continue;
		const SFontGlyphRow& r = t.Row(UI16(c));
		const SFontGlyphRow& b = t.Row(UI8(base));
		SCOPED_TRACE(c);
		EXPECT_EQ(r.iAdvance, b.iAdvance);
		// A mark above the letter leaves its foot in place. Code 201 is 'E' raised by 7: top 8 - 7
		// = 1, height 37, bottom 38 as for 'E'. Code 199 ends 6 below 'C', at 44.
		EXPECT_EQ(t.Bottom(UI16(c)), t.Bottom(UI8(base)) + (mark == 'C' ? 6 : 0));
		// The eight accented forms of 'I' and 'i' have widths and x offsets of their own, listed
		// after this loop.
		if (base == 'I' || base == 'i')
			continue;
		EXPECT_EQ(std::pair(r.iWidth, r.iOffsetX), std::pair(b.iWidth, b.iOffsetX));
		const int grow = b.iOffsetY - r.iOffsetY;
		EXPECT_EQ(grow, mark == 'H' ? (c == 229 ? 8 : 7) : mark == 'L' ? 6 : 0);
	}
	const int is[8][4] = {{204, 10, -3, 8}, {205, 11, 1, 8}, {206, 13, -2, 8}, {207, 16, -4, 8},
						  {236, 10, -4, 7}, {237, 10, 1, 7}, {238, 13, -3, 7}, {239, 15, -4, 7}};
	for (const auto& i : is) {
		const SFontGlyphRow& r = t.Row(UI16(i[0]));
		EXPECT_EQ((std::vector<int>{r.iWidth, r.iOffsetX, r.iAdvance}), (std::vector<int>{i[1], i[2], i[3]})) << i[0];
		// The mark takes the place of the dot on 'i', whose top is 9, so these tops are given
		// outright and not as growth over the base letter.
		if (i[0] >= 236) {
			EXPECT_EQ(r.iOffsetY, i[0] == 239 ? 9 : 8);
		}
	}
}

// With an advance of 15 for each glyph, the accented forms of 'I' and 'i' need no exception here:
// their width and x offset match the bare letter too.
TEST(MailBodyFont, SummaryBoundsFrameAndAccents) {
	const SGlyphTable& t = s_Mail;
	EXPECT_EQ(test::SummaryRow(t, Cmail_body::SIZE), (std::vector<int>{28, 179, 15, 15, 15, 5, 23, 10, 28, 25, 15}));
	// The indexes show the gaps: 'A' is row 32 and not 33 because '@' is absent. Code 160 has a
	// row here, 94, and nine codes left out after it put 201 at 94 + 41 - 9 = 126.
	EXPECT_EQ(test::TellingMismatches(t, {{0, 32, 3, 3, -1, -1, 15, 0},
										  {1, 33, 6, 18, 4, 5, 15, 0},
										  {16, 48, 14, 18, 0, 5, 15, 0},
										  {17, 49, 9, 18, 3, 5, 15, 0},
										  {32, 65, 16, 18, -1, 5, 15, 0},
										  {36, 69, 15, 18, 0, 5, 15, 0},
										  {39, 72, 17, 18, -1, 5, 15, 0},
										  {54, 87, 17, 18, -1, 5, 15, 0},
										  {70, 103, 15, 18, 0, 10, 15, 0},
										  {79, 112, 14, 18, 0, 10, 15, 0},
										  {87, 120, 17, 14, -1, 10, 15, 0},
										  {94, 160, 3, 3, -1, -1, 15, 0},
										  {126, 201, 15, 25, 0, -1, 15, 0}}),
			  "");
	EXPECT_EQ(test::ColumnRange(t, 4), std::pair(15, 15));
	EXPECT_EQ(test::ColumnRange(t, 0), std::pair(3, 19));
	EXPECT_EQ(test::ColumnRange(t, 1), std::pair(3, 25));
	EXPECT_EQ(test::ColumnRange(t, 2), std::pair(-2, 5));
	EXPECT_EQ(test::ColumnRange(t, 3), std::pair(-1, 25));
	EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY + r.iHeight == 29; }), "_\xB1\xB8\xC7\xE7");
	EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY == -1; }),
			  " \xA0\xC0\xC1\xC2\xC3\xC8\xC9\xCA\xCC\xCD\xCE\xD1\xD2\xD3\xD4\xD5\xD9\xDA\xDB\xDD");
	// The capitals run from -1 to 24; code 253 has the same height but runs from 3 to 28.
	EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iHeight == 25; }),
			  "\xC0\xC1\xC2\xC3\xC8\xC9\xCA\xCC\xCD\xCE\xD1\xD2\xD3\xD4\xD5\xD9\xDA\xDB\xDD\xFD");
	EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iWidth >= 17 && r.iOffsetX > -1; }), "");
	for (UI16 c : {64, 169, 174, 175, 178, 179, 185, 188, 189, 190})
		EXPECT_NE(t.Row(c).uiCode, c);
	const int digitRows[10][2] = {{5, 23}, {5, 23}, {5, 23}, {6, 26}, {5, 26}, {5, 25}, {3, 24}, {5, 25}, {5, 23}, {5, 25}};
	for (UI16 c = '0'; c <= '9'; ++c)
		EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)), std::pair(digitRows[c - '0'][0], digitRows[c - '0'][1]));
	for (UI16 c = 'A'; c <= 'Z'; ++c)
		EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)), std::pair(5, c == 'Q' ? 26 : test::IsIn("CGNS", c) ? 24 : 23));
	for (UI16 c = 'a'; c <= 'z'; ++c) {
		if (test::IsIn("gjpqy", c))
			EXPECT_EQ(t.Bottom(c), 28) << char(c);
		else if (test::IsIn("bdfhkl", c))
			EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)), std::pair(5, 23)) << char(c);
		else if (test::IsIn("it", c))
			EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)), std::pair(6, 24)) << char(c);
		else
			EXPECT_EQ(std::pair(int(t.Row(c).iOffsetY), t.Bottom(c)), std::pair(10, 24)) << char(c);
	}
	for (int c = 192; c <= 253; ++c) {
		const char base = BASES[c - 192], mark = MARKS[c - 192];
		if (base == '.')
			continue;
		const SFontGlyphRow& r = t.Row(UI16(c));
		const SFontGlyphRow& b = t.Row(UI8(base));
		SCOPED_TRACE(c);
		EXPECT_EQ(std::pair(r.iWidth, r.iOffsetX), std::pair(b.iWidth, b.iOffsetX));
		const int top = r.iOffsetY, bottom = t.Bottom(UI16(c));
		// Cedilla and stroke forms are settled first, so the later branches see only marks above
		// the letter. Capitals start at -1, or at 1 for code 197 and those with a diaeresis, and
		// end at 24 even where the bare letter, such as 'E', ends at 23. Small letters marked 'H'
		// run from 3 to 23, or to 28 for code 253; for the remaining ones only the bottom is
		// fixed.
		if (mark == 'C')
			EXPECT_EQ(std::pair(top, bottom), std::pair(int(b.iOffsetY), t.Bottom(UI8(base)) + 5));
		else if (mark == 'S')
			EXPECT_EQ(std::pair(top, bottom), c == 216 ? std::pair(3, 26) : std::pair(9, 25));
		else if (c < 224)
			EXPECT_EQ(std::pair(top, bottom), std::pair(mark == 'H' && c != 197 ? -1 : test::IsIn("\xC3\xD1\xD5", c) ? -1 : 1, 24));
		else if (mark == 'H' && c != 229)
			EXPECT_EQ(std::pair(top, bottom), std::pair(3, c == 253 ? 28 : 23));
		else
			EXPECT_EQ(bottom, 24);
	}
	TSmartPtr<CFontBase> font = test::MakeMeasuredFont("mail_body");
	EXPECT_EQ(std::vector<Real>({font->GetBaseline(), font->GetCapLine(), font->GetWidestDigit()}),
			  std::vector<Real>({23, 5, 15}));
	EXPECT_EQ(t.Row('8').iWidth, 15);
}

TEST(LargeAndMailBody, TextMeasuresAndPlacement) {
	TSmartPtr<CFontBase> large = test::MakeMeasuredFont("large");
	TSmartPtr<CFontBase> mail = test::MakeMeasuredFont("mail_body");
	// A width is the advances of all glyphs but the last plus the width of the last, with offsets
	// left out. Large "11" gives 13 + 12 = 25, and mail "A " gives 15 + 3 = 18.
	struct SMeasure {
		CFontBase* font;
		const char16_t* text;
		Real width;
	} measures[] = {
		{large.Get(), u"11", 25}, {large.Get(), u"00", 44}, {large.Get(), u"A ", 27}, {mail.Get(), u"00", 29},
		{mail.Get(), u"11", 24},  {mail.Get(), u" ", 3},	{mail.Get(), u"A ", 18},  {mail.Get(), u"Mail body", 15 * 8 + 14},
	};
	for (const SMeasure& m : measures)
		EXPECT_EQ(m.font->GetTextWidth(m.text, false), m.width) << std::string(m.text, m.text + 2).size();
	// 'Ï' starts a line at the text's x, and four pixels left of the pen inside one.
	Real pen = 0;
	const std::u16string text = test::Latin1("\xCFH\xCF");
	const std::vector<std::pair<Real, Real>> quads = test::PlaceLine(*large, text, 100, pen);
	EXPECT_EQ(quads[0].first, 100.0f);
	// The pen starts at 104 to cancel the offset of -4, moves 8 to 112 and 23 more to 135, so the
	// last glyph starts at 131.
	EXPECT_EQ(quads[2].first, 100.0f + 4 + 8 + 23 - 4);
	// Placed by its baseline at y 300, the line's top is 38 above and 'H' ends one above y.
	const Real top = 300 - large->GetBaseline();
	EXPECT_EQ(top, 262.0f);
	EXPECT_EQ(top + s_Large.Bottom('H'), 299.0f);
}

} // namespace
} // namespace vorn
