/*
 * tiny.h: the bitmap font "tiny": 188 glyphs at a line height of 17, atlas boxes "TINY_17_" + code.
 * Written by tools/fontgen from its font table and the faces it draws; do not
 * edit: change the generator and run it (data/README.md, "Fonts").
 */
#pragma once

#include "engine/draw/Font.h"

namespace vorn::font_def {

class Ctiny final : public CFontBase {
public:
	static constexpr const char* REGISTRY_NAME = "tiny";
	static constexpr const char* ENTRY_PREFIX = "TINY_17_";
	static constexpr UI32 GLYPH_COUNT = 188;
	static constexpr I32 SIZE = 17;
	// One row per glyph, in glyph-index (and code) order.
	static const SFontGlyphRow s_aRows[GLYPH_COUNT];

	Ctiny(CGenboxCollection* pAtlas, DBRef extensionNode);

	TSmartPtr<CFontBase> Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const override;
	I32 GetKerning(UI32 uiPairKey) const override;
	I32 GetGlyphIndex(UI16 uiCode) const override {
		const UI32 i = UI32(uiCode) - 32u;
		if (i < 222u && s_aMap[i] != 0xFF)
			return s_aMap[i];
		return CFontBase::GetGlyphIndex(uiCode);
	}

	static TSmartPtr<CFontBase> Create(CGenboxCollection* pAtlas, DBRef extensionNode);
	static void Register(CFontDefTable& table);

private:
	// Glyph index of code 32 + i, 0xFF for none.
	static constexpr UI8 s_aMap[222] = {
		0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
		16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31,
		32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47,
		48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
		64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79,
		80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 255,
		255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
		255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
		255, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
		110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125,
		126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140, 141,
		142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 152, 153, 154, 155, 156, 157,
		158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173,
		174, 175, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185, 186, 187,
	};
};

} // namespace vorn::font_def
