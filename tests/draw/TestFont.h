/*
 * TestFont.h: a small font made the way generated fonts are, over boxes
 * "TESTFONT_33_<code>" of a plate the atlas tool writes, for the cases no
 * font of the game shows (a font without 'E', a Latin font with a CJK
 * fallback). Capitals are 12 high from y 3, lower case 8 high from y 7;
 * widths vary by code.
 */
#pragma once

#include "engine/draw/Font.h"

#include <map>
#include <vector>

namespace vorn::test {

class CTestFont : public CFontBase {
public:
	CTestFont(CGenboxCollection* pAtlas, DBRef ext, std::vector<UI16> codes, std::map<UI32, I32> kerning = {})
		: CFontBase(UI32(codes.size()), 33, pAtlas, ext), m_Codes(codes), m_Kerning(kerning) {
		std::vector<SFontGlyphRow> rows;
		for (UI16 c : codes) {
			const bool lower = c >= 'a' && c <= 'z';
			const I8 w = I8(4 + c % 5);
			rows.push_back({c, w, I8(lower ? 8 : 12), 1, I8(lower ? 7 : 3), I8(w + 2)});
		}
		SetGlyphRows(rows.data(), UI32(rows.size()), "TESTFONT_33_", pAtlas);
	}
	TSmartPtr<CFontBase> Clone(CGenboxCollection* pAtlas, DBRef ext) const override {
		return TSmartPtr<CFontBase>(new CTestFont(pAtlas, ext, m_Codes, m_Kerning));
	}
	I32 GetKerning(UI32 key) const override {
		auto it = m_Kerning.find(key);
		return it == m_Kerning.end() ? 0 : it->second;
	}
	I32 GetGlyphIndex(UI16 code) const override {
		for (size_t i = 0; i < m_Codes.size(); ++i)
			if (m_Codes[i] == code)
				return I32(i);
		return CFontBase::GetGlyphIndex(code);
	}

	std::vector<UI16> m_Codes;
	std::map<UI32, I32> m_Kerning;
};

} // namespace vorn::test
