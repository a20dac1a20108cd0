/*
 * Turns a style's font name into an index and a scale once, so that drawing only has to set both
 * on the batcher.
 */
#include "game/ui/style/UIFont.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/FontCollection.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"

namespace vorn {

void SUIFont::ReadFromStyle(const DBRef& style, const char* key, const char* defaultName) {
	if (!key)
		key = "";
	const String fallback(defaultName ? defaultName : "");
	const String& name = style.GetString(key, fallback);
	IUIAppHost* pHost = GetUIAppHost();
	CFontCollection* pFonts = pHost ? pHost->GetUIFonts() : nullptr;
	m_iIndex = pFonts ? pFonts->GetIndex(name) : -1;
	String scaleKey(key);
	// The key "font" takes its scale from "font_scale".
	scaleKey.Append("_scale");
	m_fScale = GetStyleReal(style, scaleKey.GetText(), 1.0f);
}

void SUIFont::Apply(CDrawBase* pDraw) const {
	// Without a font the batcher keeps the font and scale it had.
	if (!pDraw || m_iIndex < 0)
		return;
	pDraw->SelectFont(m_iIndex);
	pDraw->m_fDrawScale = m_fScale;
}

} // namespace vorn
