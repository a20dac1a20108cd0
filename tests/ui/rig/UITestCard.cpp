/*
 * Fills a card's rectangle with a colour made from its index, writes the number centred on top,
 * and turns such a colour back into the index.
 */
#include "tests/ui/rig/UITestCard.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "game/ui/style/UILabel.h"

#include <string>

namespace vorn::test {

void UITestCard::DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) {
	if (!pDraw)
		return;
	const UI32 a = UI32(Clamp01(alpha) * 255.0f);
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = PackColor(UI32(m_iIndex) & 0xFF, GREEN, BLUE, a);
	pDraw->DrawRect(rect, 0, 0);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	pDraw->m_auiColors[0] = PackColor(0, 0, 0, a);
	const std::string digits = std::to_string(m_iIndex);
	StringW text;
	text.AssignUTF8(digits.c_str());
	DrawUILabel(pDraw, rect.x + rect.w / 2, rect.y + rect.h / 2, 0, text);
}

I32 UITestCard::IndexOfColor(UI32 color) {
	// Red is the low byte, so only indices 0 to 255 come back unchanged: 300 is filled, and read,
	// as 44.
	const UI32 g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
	return g == GREEN && b == BLUE ? I32(color & 0xFF) : -1;
}

} // namespace vorn::test
