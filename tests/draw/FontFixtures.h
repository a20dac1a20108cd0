/*
 * FontFixtures.h: what the font tests share: the ten fonts' registry names,
 * prefixes, sizes and code sets written out independently of the generator,
 * the committed CJK code list, and a synthetic atlas holding one box for
 * every entry name of the ten fonts.
 */
#pragma once

#include "engine/draw/Genbox.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::test {

struct SFontSpec {
	const char* pszName;
	const char* pszPrefix;
	UI32 uiGlyphs;
	float fLineHeight;
	std::vector<uint16_t> codes; // ascending; glyph i shows codes[i]
};

// The committed list (data/fonts/cjk_codes.txt); empty when it cannot be read.
const std::vector<uint16_t>& CjkCodes();

// The ten fonts, in the factory's order.
const std::vector<SFontSpec>& FontSpecs();
const SFontSpec& FontSpec(const char* pszName);

// One box per entry name of the ten fonts, each sized 1 + index % 7 by
// 1 + index % 5 so that boxes can be told apart; names lower-cased on request.
TSmartPtr<CGenboxCollection> MakeFontAtlas(bool lowerCaseNames = false);

} // namespace vorn::test
