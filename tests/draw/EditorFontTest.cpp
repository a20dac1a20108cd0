// The editor font's glyph rows against the rules its debug views rely on.
#include "engine/draw/fonts/editorfont_16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace vorn {
namespace {

using font_def::Ceditorfont_16;

// Searches the rows in order for the code. A code the font lacks gives row 0, the space, so a
// wrong code does not fail here: it shows up as the space's numbers, such as an advance of 3.
const SFontGlyphRow& Row(UI16 code) {
	for (const SFontGlyphRow& r : Ceditorfont_16::s_aRows)
		if (r.uiCode == code)
			return r;
	return Ceditorfont_16::s_aRows[0];
}

// The line just below the glyph's image, counted from the same top as iOffsetY: 'H' starts at 1
// and is 11 high, so 12.
int Bottom(const SFontGlyphRow& r) { return r.iOffsetY + r.iHeight; }

TEST(EditorFont, SummaryRowAndTellingRows) {
	EXPECT_EQ(Ceditorfont_16::SIZE, 13);
	EXPECT_EQ(Ceditorfont_16::GLYPH_COUNT, 191u);
	EXPECT_EQ(Row(32).iAdvance, 3);
	EXPECT_EQ(Row('H').iOffsetY, 1);
	EXPECT_EQ(Bottom(Row('H')), 12);
	EXPECT_EQ(Bottom(Row('E')), 12);
	EXPECT_EQ(Row('x').iOffsetY, 4);
	// The maxima start at 0, which is low enough because the values sought are positive.
	int descender = 0, tallest = 0, widest = 0;
	// 'j' reaches 14 as 1 + 13, the other four as 4 + 10.
	for (UI16 c : {'g', 'j', 'p', 'q', 'y'})
		descender = std::max(descender, Bottom(Row(c)));
	for (const SFontGlyphRow& r : Ceditorfont_16::s_aRows) {
		tallest = std::max(tallest, int(r.iHeight));
		widest = std::max(widest, int(r.iAdvance));
		EXPECT_GE(r.iOffsetY, -1) << r.uiCode;
		EXPECT_LE(Bottom(r), 14) << r.uiCode;
	}
	EXPECT_EQ(descender, 14);
	EXPECT_EQ(tallest, 13);
	EXPECT_EQ(widest, 11);

	// Columns are row index, code, width, height, x offset, y offset and advance; the eighth is
	// not compared. Rows 94 and 95 hold codes 126 and 160, so from there on the index is the code
	// less 65 instead of less 32.
	const int telling[][8] = {
		{0, 32, 11, 3, -4, 11, 3, 0},	{16, 48, 7, 11, 0, 1, 6, 0},   {17, 49, 5, 11, 0, 1, 6, 0},
		{32, 64, 12, 12, 0, 1, 11, 0},	{33, 65, 9, 11, -1, 1, 7, 0},  {40, 72, 8, 11, 0, 1, 8, 0},
		{55, 87, 13, 11, -1, 1, 11, 0}, {71, 103, 7, 10, 0, 4, 6, 0},  {74, 106, 3, 13, 0, 1, 2, 0},
		{88, 120, 6, 8, 0, 4, 5, 0},	{95, 160, 11, 3, -4, 11, 3, 0}, {127, 192, 9, 13, -1, -1, 7, 0},
		{172, 237, 4, 11, 1, 1, 4, 0},	{190, 255, 7, 13, -1, 1, 5, 0},
	};
	for (const auto& t : telling) {
		const SFontGlyphRow& r = Ceditorfont_16::s_aRows[t[0]];
		EXPECT_EQ((std::vector<int>{r.uiCode, r.iWidth, r.iHeight, r.iOffsetX, r.iOffsetY, r.iAdvance}),
				  (std::vector<int>{t[1], t[2], t[3], t[4], t[5], t[6]}))
			<< t[0];
	}
}

TEST(EditorFont, AdvancesAndEdges) {
	std::map<int, int> advances, offsets, edges;
	for (const SFontGlyphRow& r : Ceditorfont_16::s_aRows) {
		++advances[r.iAdvance];
		++offsets[r.iOffsetX];
		// How far the image reaches past the advance: 'A' gives -1 + 9 - 7 = 1, the space -4 + 11
		// - 3 = 4.
		++edges[r.iOffsetX + r.iWidth - r.iAdvance];
	}
	EXPECT_EQ(advances.begin()->first, 2);
	EXPECT_EQ(advances.rbegin()->first, 11);
	EXPECT_EQ(advances[6], 75);
	// Whole maps are compared, so a value not listed fails too. The counts add up to the 191 rows
	// here and for the edges below.
	EXPECT_EQ(offsets, (std::map<int, int>{{-4, 2}, {-1, 28}, {0, 160}, {1, 1}}));
	EXPECT_EQ(Row(237).iOffsetX, 1);
	EXPECT_EQ(edges, (std::map<int, int>{{-1, 1}, {0, 40}, {1, 148}, {4, 2}}));
	// The one row whose edge is -1: 0 + 5 against an advance of 6.
	EXPECT_EQ(Row('1').iOffsetX + Row('1').iWidth, Row('1').iAdvance - 1);
	for (UI16 c = '0'; c <= '9'; ++c) {
		EXPECT_EQ(Row(c).iAdvance, 6);
		EXPECT_EQ(Row(c).iWidth, c == '1' ? 5 : 7);
	}
	// Space and no-break space are one row.
	EXPECT_EQ((std::vector<int>{Row(32).iWidth, Row(32).iHeight, Row(32).iOffsetX, Row(32).iOffsetY, Row(32).iAdvance}),
			  (std::vector<int>{Row(160).iWidth, Row(160).iHeight, Row(160).iOffsetX, Row(160).iOffsetY,
								Row(160).iAdvance}));
}

TEST(EditorFont, LettersAndAccents) {
	for (UI16 c = 'A'; c <= 'Z'; ++c) {
		EXPECT_EQ(Row(c).iOffsetY, 1) << char(c);
		EXPECT_EQ(Row(c).iHeight, c == 'Q' ? 12 : 11) << char(c);
	}
	// Each group is its letters, then the y offset and height they share.
	const std::pair<std::string, std::pair<int, int>> groups[] = {
		{"acemnorsuvwxz", {4, 8}}, {"bdfhikl", {1, 11}}, {"gpqy", {4, 10}}, {"j", {1, 13}}, {"t", {2, 10}}};
	for (const auto& g : groups)
		for (char c : g.first) {
			EXPECT_EQ(Row(UI8(c)).iOffsetY, g.second.first) << c;
			EXPECT_EQ(Row(UI8(c)).iHeight, g.second.second) << c;
		}
	// The codes left out are Æ, Ç, Ð, × and Ø, which carry no mark above. The others start at -1
	// and are 13 high, so they still end at 12 like 'H'.
	for (int c = 192; c <= 221; ++c)
		if (c != 198 && c != 199 && c != 208 && c != 215 && c != 216) {
			EXPECT_EQ(Row(UI16(c)).iOffsetY, -1) << c;
			EXPECT_EQ(Row(UI16(c)).iHeight, 13) << c;
		}
	// Accented letters advance as their base, but for three of the i's.
	const char bases[] = "AAAAAA.CEEEEIIII.NOOOOO..UUUUY..aaaaaa.ceeeeiiii.nooooo..uuuuy.y";
	// The string has one character per code from 192, with a dot where no base is compared: 201
	// (É) takes index 9, an 'E'.
	for (int c = 192; c <= 255; ++c) {
		if (bases[c - 192] == '.')
			continue;
		// Codes 237 to 239 advance by 4, while 236 keeps the 2 of 'i'.
		const int expected = (c >= 237 && c <= 239) ? 4 : Row(UI8(bases[c - 192])).iAdvance;
		EXPECT_EQ(Row(UI16(c)).iAdvance, expected) << c;
	}
	EXPECT_EQ(Row('i').iAdvance, 2);
}

} // namespace
} // namespace vorn
