/*
 * medium.h: the bitmap font "medium": 188 glyphs at a line height of 33, atlas boxes "MEDIUM_33_" + code.
 * Written by tools/fontgen from its font table and the faces it draws; do not
 * edit: change the generator and run it (data/README.md, "Fonts").
 */
#pragma once

#include "engine/draw/Font.h"
#include "engine/draw/fonts/LatinMaps.h"

namespace vorn::font_def {

class Cmedium final : public CFontBase {
public:
	static constexpr const char* REGISTRY_NAME = "medium";
	static constexpr const char* ENTRY_PREFIX = "MEDIUM_33_";
	static constexpr UI32 GLYPH_COUNT = 188;
	static constexpr I32 SIZE = 33;
	// One row per glyph, in glyph-index (and code) order.
	static const SFontGlyphRow s_aRows[GLYPH_COUNT];

	Cmedium(CGenboxCollection* pAtlas, DBRef extensionNode);

	TSmartPtr<CFontBase> Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const override;
	I32 GetKerning(UI32 uiPairKey) const override;
	I32 GetGlyphIndex(UI16 uiCode) const override {
		const UI32 i = UI32(uiCode) - 32u;
		if (i < 222u && g_aMapLarge[i] != 0xFF)
			return g_aMapLarge[i];
		return CFontBase::GetGlyphIndex(uiCode);
	}

	static TSmartPtr<CFontBase> Create(CGenboxCollection* pAtlas, DBRef extensionNode);
	static void Register(CFontDefTable& table);
};

} // namespace vorn::font_def
