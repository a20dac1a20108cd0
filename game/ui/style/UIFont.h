/*
 * UIFont.h: SUIFont, a control's font choice: an index in the application's
 * font collection (negative: none) and a draw scale, resolved once when
 * the style is read. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CDrawBase;

struct SUIFont {
	SUIFont() = default;
	explicit SUIFont(I32 iIndex) : m_iIndex(iIndex) {}

	void Set(I32 iIndex, float fScale) {
		m_iIndex = iIndex;
		m_fScale = fScale;
	}
	// The font named by the key's text (default name D; -1 when the
	// collection has none of that name) and the scale K + "_scale" (1).
	void ReadFromStyle(const DBRef& style, const char* key, const char* defaultName);
	// Selects the font and sets the draw scale; nothing without a font.
	void Apply(CDrawBase* pDraw) const;

	I32 m_iIndex = -1;
	float m_fScale = 1.0f;
};

} // namespace vorn
