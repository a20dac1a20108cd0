/*
 * editorfont_16.h: the bitmap font "editorfont_16": 191 glyphs at a line height of 13, atlas boxes "EDITORFONT_16_15_" + code.
 * Written by tools/fontgen from its font table and the faces it draws; do not
 * edit: change the generator and run it (data/README.md, "Fonts").
 */
#pragma once

#include "engine/draw/Font.h"
#include "engine/draw/fonts/LatinMaps.h"

namespace vorn::font_def {

class Ceditorfont_16 final : public CFontBase {
public:
	static constexpr const char* REGISTRY_NAME = "editorfont_16";
	static constexpr const char* ENTRY_PREFIX = "EDITORFONT_16_15_";
	static constexpr UI32 GLYPH_COUNT = 191;
	static constexpr I32 SIZE = 13;
	// One row per glyph, in glyph-index (and code) order.
	static const SFontGlyphRow s_aRows[GLYPH_COUNT];

	Ceditorfont_16(CGenboxCollection* pAtlas, DBRef extensionNode);

	TSmartPtr<CFontBase> Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const override;
	I32 GetKerning(UI32 uiPairKey) const override;
	I32 GetGlyphIndex(UI16 uiCode) const override {
		const UI32 i = UI32(uiCode) - 32u;
		if (i < 224u && g_aMapEditorfont_16[i] != 0xFF)
			return g_aMapEditorfont_16[i];
		return CFontBase::GetGlyphIndex(uiCode);
	}

	static TSmartPtr<CFontBase> Create(CGenboxCollection* pAtlas, DBRef extensionNode);
	static void Register(CFontDefTable& table);
};

} // namespace vorn::font_def
