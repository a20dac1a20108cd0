// The tiny fonts' glyph tables against the numbers layouts are written for:
// summary rows, bounds, the boxes that reach past the advance, digits,
// accents, telling rows, how the bold cut differs, and text measured in them.
#include "engine/draw/fonts/tiny.h"
#include "engine/draw/fonts/tiny_bold.h"
#include "tests/draw/GlyphTableChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

using font_def::Ctiny;
using font_def::Ctiny_bold;
using test::SGlyphTable;

const SGlyphTable s_TinyRegular = {Ctiny::s_aRows, Ctiny::GLYPH_COUNT};
const SGlyphTable s_TinyBold = {Ctiny_bold::s_aRows, Ctiny_bold::GLYPH_COUNT};

// Sum of the advances of the rows with codes from lo to hi, both ends included. It scans the whole
// table, so a code without a row adds nothing. For '0' to '9' it is 5 + 7 + 8 * 8 = 76.
int Sum(const SGlyphTable& t, int lo, int hi) {
	int sum = 0;
	for (UI32 i = 0; i < t.nRows; ++i)
		if (t.pRows[i].uiCode >= lo && t.pRows[i].uiCode <= hi)
			sum += t.pRows[i].iAdvance;
	return sum;
}

TEST(TinyFonts, SummaryRowsTellingRowsAndMetrics) {
	const std::vector<int> summary = {17, 188, 3, 5, 8, 2, 14, 5, 18, 17, 13};
	EXPECT_EQ(test::SummaryRow(s_TinyRegular, Ctiny::SIZE), summary);
	EXPECT_EQ(test::SummaryRow(s_TinyBold, Ctiny_bold::SIZE), summary);
	// Rows that are identical in both cuts. Each cut then gets a copy with its own five rows
	// added, so a change to a common row is made once but must hold for both fonts.
	const test::TellingRows common = {
		{0, 32, 3, 3, -1, -1, 3, 0},	 {16, 48, 10, 12, -1, 2, 8, 0},	 {17, 49, 6, 12, -1, 2, 5, 0},
		{33, 65, 11, 12, -1, 2, 9, 0},	 {37, 69, 9, 12, -1, 2, 7, 0},	 {40, 72, 10, 12, -1, 2, 8, 0},
		{71, 103, 9, 13, -1, 5, 7, 0},	 {80, 112, 9, 13, -1, 5, 7, 0},	 {88, 120, 9, 9, -1, 5, 7, 0},
		{107, 173, 7, 4, -1, 7, 5, 0},	 {124, 190, 15, 12, -1, 2, 13, 0}, {126, 192, 11, 15, -1, -1, 9, 0},
		{167, 233, 9, 13, -1, 2, 7, 0},
	};
	test::TellingRows regular = common, bold = common;
	// These five characters are listed per cut because they differ: '(' for example advances 4
	// here and 5 in bold, with the same quad.
	regular.insert(regular.end(), {{8, 40, 7, 17, -1, 0, 4, 0},
								   {14, 46, 4, 4, 0, 10, 3, 0},
								   {55, 87, 15, 12, -1, 2, 12, 0},
								   {73, 105, 4, 11, -1, 3, 3, 0},
								   {170, 236, 5, 12, -2, 2, 2, 0}});
	bold.insert(bold.end(), {{8, 40, 7, 17, -1, 0, 5, 0},
							 {14, 46, 5, 4, -1, 10, 3, 0},
							 {55, 87, 15, 12, -1, 2, 13, 0},
							 {73, 105, 5, 12, -1, 2, 3, 0},
							 {170, 236, 6, 12, -2, 2, 3, 0}});
	EXPECT_EQ(test::TellingMismatches(s_TinyRegular, regular), "");
	EXPECT_EQ(test::TellingMismatches(s_TinyBold, bold), "");
	for (const char* name : {"tiny", "tiny_bold"}) {
		TSmartPtr<CFontBase> font = test::MakeMeasuredFont(name);
		ASSERT_TRUE(font);
		EXPECT_EQ(font->GetLineHeight(), 17.0f);
		EXPECT_EQ(font->GetBaseline(), 14.0f);
		EXPECT_EQ(font->GetCapLine(), 2.0f);
		// The widest digit's quad, not its advance: digits advance 8 at most but are up to 10
		// wide.
		EXPECT_EQ(font->GetWidestDigit(), 10.0f);
		for (UI32 g = 0; g < font->GetGlyphCount(); ++g)
			EXPECT_EQ(font->GetGlyph(g).m_uiFlags, 0u);
	}
}

TEST(TinyFonts, BoundsAndBoxes) {
	// As in the strings above the loop, an empty one means that no row may meet the condition:
	// bold has no advance of 2 and no glyph at x offset 0. typical counts the rows whose quad
	// reaches one pixel past the advance on both sides.
	struct SCase {
		const SGlyphTable* table;
		const char *lowest, *shortest, *narrowestAdvance, *widestAdvance, *onPen, *raisedCapitals;
		int minAdvance, maxPast, typical;
	} cases[] = {
		{&s_TinyRegular, " ", " _", "'\xEC\xED\xEE\xEF", "\xBE", "\",.:;[|\xA1\xA6\xB5\xB7",
		 "\xC0\xC1\xC5\xCC\xCD\xD2\xD3\xD9\xDA\xDD", 2, 5, 143},
		{&s_TinyBold, " ", " ", "", "W\xBD\xBE", "", "\xC0\xC1\xC2\xC5\xC8\xC9\xCA\xCC\xCD\xCE\xD2\xD3\xD4\xD9\xDA\xDB\xDD", 3,
		 4, 152},
	};
	for (const SCase& k : cases) {
		const SGlyphTable& t = *k.table;
		SCOPED_TRACE(k.typical);
		EXPECT_EQ(test::ColumnRange(t, 0), std::pair(3, 15));
		EXPECT_EQ(test::ColumnRange(t, 1), std::pair(3, 17));
		EXPECT_EQ(test::ColumnRange(t, 4), std::pair(k.minAdvance, 13));
		EXPECT_EQ(test::ColumnRange(t, 3), std::pair(-1, 12));
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iWidth == 15; }), "W\xBD\xBE");
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iHeight == 3; }), k.shortest);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iHeight == 17; }), "()");
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iAdvance == 2; }), k.narrowestAdvance);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iAdvance == 13; }), k.widestAdvance);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetX == 0; }), k.onPen);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetX == -2; }), "\xCC\xCE\xCF\xEC\xEE\xEF");
		// Together with the line above and onPen, this leaves -1 as the offset of all remaining
		// rows.
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetX < -2 || r.iOffsetX > 0; }), "");
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY == -1; }), std::string(" ") + k.raisedCapitals);
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY == 12; }), "\xB8");
		// The line height is 17, so these reach one row into the next line; the check after it
		// makes that the deepest any glyph goes.
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY + r.iHeight == 18; }),
				  "gjpqy\xA1\xB5\xB6\xBF\xFD");
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetY + r.iHeight > 18; }), "");
		// Only the space ends before its advance: its quad runs from -1 to 2 and it advances 3.
		// Every other glyph touches or overlaps the place where the next pen starts.
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetX + r.iWidth < r.iAdvance; }), " ");
		// With offset -1 and width advance + 2, the right edge lies at advance + 1. 'A' is one: 11
		// wide, advance 9.
		EXPECT_EQ(test::RowsWhere(t, [](const SFontGlyphRow& r) { return r.iOffsetX == -1 && r.iWidth == r.iAdvance + 2; }).size(),
				  size_t(k.typical));
		int past = 0;
		for (UI32 i = 0; i < t.nRows; ++i) {
			const SFontGlyphRow& r = t.pRows[i];
			EXPECT_GE(r.iWidth, r.iAdvance) << r.uiCode;
			// The largest excess of quad width over advance, the room a layout must allow beyond
			// the summed advances.
			past = std::max(past, r.iWidth - r.iAdvance);
			if (i > 0) {
				EXPECT_GT(r.uiCode, t.pRows[i - 1].uiCode);
			}
		}
		EXPECT_EQ(past, k.maxPast);
		for (UI16 c = '0'; c <= '9'; ++c) {
			EXPECT_EQ(t.Row(c).iAdvance, c == '1' ? 5 : c == '7' ? 7 : 8);
			EXPECT_EQ(t.Row(c).iWidth, c == '1' ? 6 : (c == '3' || c == '7') ? 9 : 10);
		}
		// The soft hyphen (173) must look and measure exactly like the hyphen, in each cut.
		const SFontGlyphRow& hyphen = t.Row('-');
		const SFontGlyphRow& soft = t.Row(173);
		EXPECT_EQ((std::vector<int>{soft.iWidth, soft.iHeight, soft.iOffsetX, soft.iOffsetY, soft.iAdvance}),
				  (std::vector<int>{hyphen.iWidth, hyphen.iHeight, hyphen.iOffsetX, hyphen.iOffsetY, hyphen.iAdvance}));
	}
}

TEST(TinyFonts, AccentedLetters) {
	const char* capitals = "AAAAAACEEEEIIII.NOOOOO..UUUUY";
	const char* smalls = "aaaaaa.ceeeeiiii.nooooo..uuuuy.y";
	for (const SGlyphTable* t : {&s_TinyRegular, &s_TinyBold}) {
		for (int c = 192; c <= 221; ++c) {
			// capitals has no place for 198, so codes above it step back by one: 200 gives index
			// 7, the first 'E', and 221 gives 28, the 'Y'.
			const char base = c == 199 ? 'C' : capitals[c - 192 - (c > 198)];
			// 198 has to be named here, since its index would fall on 'C'. The other codes listed
			// land on a '.' anyway.
			if (c == 198 || c == 208 || c == 215 || c == 216 || base == '.')
				continue;
			const SFontGlyphRow& r = t->Row(UI16(c));
			const SFontGlyphRow& b = t->Row(UI8(base));
			SCOPED_TRACE(c);
			EXPECT_EQ(r.iAdvance, b.iAdvance);
			// An accent is wider than the stem of 'I', so the quad grows by 1 to 3 pixels while
			// the advance stays.
			if (base == 'I') {
				EXPECT_GE(r.iWidth - b.iWidth, 1);
				EXPECT_LE(r.iWidth - b.iWidth, 3);
			} else {
				EXPECT_EQ(r.iWidth, b.iWidth);
			}
			// The cedilla hangs below, so Ç is not raised like the others but two rows longer than
			// the 13 of 'C'.
			if (c == 199) {
				EXPECT_EQ(std::pair(int(r.iOffsetY), int(r.iHeight)), std::pair(2, 15));
				EXPECT_EQ(b.iHeight, 13);
			} else {
				EXPECT_TRUE(r.iOffsetY == -1 || r.iOffsetY == 0);
				EXPECT_GE(r.iHeight, 14);
				EXPECT_LE(r.iHeight, 16);
			}
		}
		for (int c = 224; c <= 253; ++c) {
			// smalls does keep a '.' for 230, so the plain difference works here, unlike for the
			// capitals.
			const char base = smalls[c - 224];
			if (base == '.')
				continue;
			const SFontGlyphRow& r = t->Row(UI16(c));
			const SFontGlyphRow& b = t->Row(UI8(base));
			SCOPED_TRACE(c);
			if (base == 'i') {
				EXPECT_GT(r.iWidth, b.iWidth);
				// In regular the accented forms advance 2, one less than the plain 'i', which the
				// lines after the loop hold at 3. In bold both are 3.
				EXPECT_EQ(r.iAdvance, t == &s_TinyRegular ? 2 : 3);
			} else {
				EXPECT_EQ(std::pair(r.iWidth, r.iAdvance), std::pair(b.iWidth, b.iAdvance));
			}
		}
	}
	EXPECT_EQ(s_TinyRegular.Row('i').iAdvance, 3);
	EXPECT_EQ(s_TinyBold.Row('i').iAdvance, 3);
}

TEST(TinyFonts, BoldAgainstRegular) {
	const test::SBoldCounts c = test::CompareBold(s_TinyRegular, s_TinyBold);
	EXPECT_EQ(c.equalRows, 132);
	// 16 characters gain and 5 lose one pixel of advance, which makes the 11 between the sums 1276
	// and 1265. M, P, S, T and W account for the 5 among capitals, and 'k' for the 1 among small
	// letters.
	EXPECT_EQ(c.advanceUp, "'()/MPSTW\\k\xBD\xEC\xED\xEE\xEF");
	EXPECT_EQ(c.advanceDown, "+;~\xAC\xF7");
	EXPECT_EQ(c.boldAdvanceSum, 1276);
	EXPECT_EQ(c.regularAdvanceSum, 1265);
	EXPECT_EQ(std::pair(Sum(s_TinyBold, 'A', 'Z'), Sum(s_TinyRegular, 'A', 'Z')), std::pair(209, 204));
	EXPECT_EQ(std::pair(Sum(s_TinyBold, 'a', 'z'), Sum(s_TinyRegular, 'a', 'z')), std::pair(169, 168));
	EXPECT_EQ(std::pair(Sum(s_TinyBold, '0', '9'), Sum(s_TinyRegular, '0', '9')), std::pair(76, 76));
	// The widths add up likewise: 28 + 2 * 2 - 3 = 29 = 1667 - 1638.
	EXPECT_EQ(c.widthUp1, 28);
	EXPECT_EQ(c.widthUp2, "\"[");
	EXPECT_EQ(c.widthDown1, "+\xB1\xF7");
	EXPECT_EQ(c.boldWidthSum, 1667);
	EXPECT_EQ(c.regularWidthSum, 1638);
	std::string higher, movedLeft;
	int taller = 0;
	for (UI32 i = 0; i < s_TinyRegular.nRows; ++i) {
		const SFontGlyphRow& r = s_TinyRegular.pRows[i];
		const SFontGlyphRow& b = s_TinyBold.pRows[i];
		// These two go from x offset 0 to -1 and grow by 2, so they gain one pixel on each side.
		// No other glyph may change its width by more than 1.
		const int big = r.uiCode == '"' || r.uiCode == '[' ? 2 : 1;
		EXPECT_LE(std::abs(b.iWidth - r.iWidth), big) << r.uiCode;
		for (int d : {b.iHeight - r.iHeight, b.iOffsetX - r.iOffsetX, b.iOffsetY - r.iOffsetY, b.iAdvance - r.iAdvance})
			EXPECT_LE(std::abs(d), 1) << r.uiCode;
		if (b.iOffsetY < r.iOffsetY)
			higher += char(r.uiCode);
		// One letter for each regular row at offset 0, 'y' if bold moved it to -1. The expected
		// eleven therefore check the number of such rows as well as the move.
		if (r.iOffsetX == 0)
			movedLeft += b.iOffsetX == -1 ? "y" : "n";
		taller += b.iHeight > r.iHeight;
	}
	// Apart from '_', 'i' and 'j', these are the accented capitals that raisedCapitals lists for
	// bold but not for regular.
	EXPECT_EQ(higher, "_ij\xC2\xC8\xC9\xCA\xCE\xD4\xDB");
	EXPECT_EQ(movedLeft, "yyyyyyyyyyy");
	EXPECT_EQ(taller, 16);
}

TEST(TinyFonts, TextMeasures) {
	for (const char* name : {"tiny", "tiny_bold"}) {
		TSmartPtr<CFontBase> font = test::MakeMeasuredFont(name);
		// 'W' advances 12 in regular and 13 in bold, but the measure covers its whole quad, 15
		// wide in both.
		EXPECT_EQ(font->GetTextWidth(u"W", false), 15.0f) << name;
	}
	TSmartPtr<CFontBase> tiny = test::MakeMeasuredFont("tiny");
	Real pen = 0;
	// The literal is split because a hex escape takes in every hex digit after it, and 'a' is one.
	const std::vector<std::pair<Real, Real>> quads = test::PlaceLine(*tiny, test::Latin1("\xEC" "a"), 40, pen);
	EXPECT_EQ(quads[0].first, 40.0f);
	// Taking off the offset of 'a' gives the pen. The first quad starts at 40 despite its offset
	// of -2, so the pen is moved right by 2, and the advance of 2 brings it to 44.
	EXPECT_EQ(quads[1].first - tiny->ResolveGlyph('a').m_fOffsetX, 44.0f);
}

} // namespace
} // namespace vorn
