// The CJK font's glyph table against the bounds and rows its layouts rely on.
#include "engine/draw/fonts/cjk.h"
#include "game/draw/FontSetup.h"
#include "tests/draw/FontFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vorn {
namespace {

using font_def::Ccjk;

TEST(CjkGlyphTable, RowsFollowTheCodeListWithinTheFontsBounds) {
	const std::vector<uint16_t>& codes = test::CjkCodes();
	// Stops the test on a size mismatch, because the loop below reads codes with the table's row
	// numbers.
	ASSERT_EQ(codes.size(), size_t(Ccjk::GLYPH_COUNT));
	struct SRange {
		// The start values lie outside the expected bounds on the wrong sides, so the first Add
		// sets both ends.
		int lo = 1000, hi = -1000;
		void Add(int v) { lo = std::min(lo, v), hi = std::max(hi, v); }
	} width, height, x, y, advance;
	for (UI32 i = 0; i < Ccjk::GLYPH_COUNT; ++i) {
		const SFontGlyphRow& r = Ccjk::s_aRows[i];
		ASSERT_EQ(r.uiCode, codes[i]) << i;
		width.Add(r.iWidth), height.Add(r.iHeight), x.Add(r.iOffsetX), y.Add(r.iOffsetY), advance.Add(r.iAdvance);
		const UI16 c = r.uiCode;
		// Only these blocks are held to the advance of 25. Other rows may share it, as 0x2014 and
		// 0x3001 do.
		const bool wide = (c >= 0x3040 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
						  (c >= 0xFF00 && c <= 0xFFEF);
		if (wide) {
			EXPECT_EQ(r.iAdvance, 25) << std::hex << c;
		}
		// Capitals and digits share one top offset, 7; a small letter such as 0x61 starts lower,
		// at 11.
		const bool capital = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || (c >= 0x410 && c <= 0x42F);
		if (capital) {
			EXPECT_EQ(r.iOffsetY, 7) << std::hex << c;
		}
	}
	// The bounds are exact, so some row has to reach each end: the blank is 3 wide and 0x2014 is
	// 28.
	EXPECT_EQ(std::pair(width.lo, width.hi), std::pair(3, 28));
	EXPECT_EQ(std::pair(height.lo, height.hi), std::pair(3, 26));
	EXPECT_EQ(std::pair(x.lo, x.hi), std::pair(-2, 12));
	EXPECT_EQ(std::pair(y.lo, y.hi), std::pair(-1, 26));
	EXPECT_EQ(std::pair(advance.lo, advance.hi), std::pair(2, 25));
}

TEST(CjkGlyphTable, TellingRowsAndEntryNames) {
	// Columns are the row index, code, width, height, x offset, y offset and advance.
	const int telling[][7] = {
		{0, 0x0020, 3, 3, -1, -1, 7},	   {1, 0x0021, 6, 20, 1, 7, 7},		{14, 0x0030, 15, 21, -1, 7, 14},
		{29, 0x0041, 20, 20, -1, 7, 16},   {58, 0x0061, 15, 16, -1, 11, 14}, {136, 0x0410, 20, 20, -1, 7, 16},
		{201, 0x2014, 28, 5, -1, 17, 25},  {207, 0x3001, 9, 9, 1, 20, 25},	{214, 0x3042, 22, 24, 1, 5, 25},
		{365, 0x4E00, 22, 5, 1, 14, 25},   {391, 0x4E2D, 21, 25, 2, 4, 25},	{3097, 0xAC00, 24, 25, 1, 4, 25},
		{3947, 0xFF01, 6, 20, 9, 7, 25},   {3956, 0xFF5E, 15, 7, 4, 14, 25},
	};
	for (const auto& t : telling) {
		const SFontGlyphRow& r = Ccjk::s_aRows[t[0]];
		EXPECT_EQ((std::vector<int>{r.uiCode, r.iWidth, r.iHeight, r.iOffsetX, r.iOffsetY, r.iAdvance}),
				  (std::vector<int>{t[1], t[2], t[3], t[4], t[5], t[6]}))
			<< t[0];
	}
	TSmartPtr<CGenboxCollection> atlas = test::MakeFontAtlas();
	TSmartPtr<CFontBase> cjk = CreateFontDef("cjk", atlas, nullptr);
	ASSERT_TRUE(cjk);
	// The box name carries the code in decimal: 0x4E2D is 20013.
	EXPECT_EQ(cjk->GetGlyph(391).m_pBox, atlas->Find("CJK_33_20013").Get());
	EXPECT_EQ(cjk->GetGlyphIndex(0x4E2D), 391);
}

} // namespace
} // namespace vorn
