/*
 * cjk.h: the bitmap font "cjk": 3957 glyphs at a line height of 33, atlas boxes "CJK_33_" + code.
 * Written by tools/fontgen from its font table and the faces it draws; do not
 * edit: change the generator and run it (data/README.md, "Fonts").
 */
#pragma once

#include "engine/draw/Font.h"

namespace vorn::font_def {

class Ccjk final : public CFontBase {
public:
	static constexpr const char* REGISTRY_NAME = "cjk";
	static constexpr const char* ENTRY_PREFIX = "CJK_33_";
	static constexpr UI32 GLYPH_COUNT = 3957;
	static constexpr I32 SIZE = 33;
	// One row per glyph, in glyph-index (and code) order.
	static const SFontGlyphRow s_aRows[GLYPH_COUNT];

	Ccjk(CGenboxCollection* pAtlas, DBRef extensionNode);

	TSmartPtr<CFontBase> Clone(CGenboxCollection* pAtlas, DBRef extensionNode) const override;
	I32 GetKerning(UI32 uiPairKey) const override;
	I32 GetGlyphIndex(UI16 uiCode) const override;

	static TSmartPtr<CFontBase> Create(CGenboxCollection* pAtlas, DBRef extensionNode);
	static void Register(CFontDefTable& table);
};

} // namespace vorn::font_def
