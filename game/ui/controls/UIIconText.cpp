/*
 * Measures the icon and the text first, turns the group's alignment into a left edge, then draws
 * both parts from that edge.
 */
#include "game/ui/controls/UIIconText.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

float DrawIconText(CDrawBase* pDraw, const Vec2f& point, UI32 uiAlign, const SUIImage& image, const SUIFont& font,
	const StringW& text, const Color4& imageColor, const Color4& textColor, float fGap, float fAlpha, float fImageScale) {
	if (!pDraw)
		return 0.0f;
	// Selected before measuring, since the text's width depends on the font.
	font.Apply(pDraw);
	const bool bImage = image.IsValid();
	const Vec2f size = image.GetSize();
	const float sw = size.x * fImageScale;
	const float sh = size.y * fImageScale;
	const float tw = MeasureUILabel(pDraw, text);
	const float total = bImage ? sw + fGap + tw : tw;

	float x = point.x;
	const UI32 h = uiAlign & 7;
	// Example: a 32 wide image at scale 0.5, a gap of 4 and a 40 wide text total 60; centred at
	// 100, the image starts at 70 and the text at 90.
	if (h == ALIGN_RIGHT)
		x -= total;
	else if (h == ALIGN_HCENTER)
		x -= total / 2.0f;
	x = UIRound(x);
	const float y = UIRound(point.y);

	const UI32 vertical = uiAlign & (ALIGN_VCENTER | ALIGN_BOTTOM | ALIGN_BASELINE | ALIGN_CAPLINE);
	const bool bMiddle = (uiAlign & ALIGN_VCENTER) != 0;
	const bool bBottom = !bMiddle && ((uiAlign & ALIGN_BOTTOM) || (uiAlign & ALIGN_BASELINE));
	if (bImage) {
		const float top = bMiddle ? y - sh / 2.0f : bBottom ? y - sh : y;
		// The rectangle already holds the aligned corner, so the image is drawn with no alignment
		// flags; the text below keeps only its vertical ones.
		pDraw->m_uiAlign = 0;
		SetDrawColor(imageColor, pDraw, fAlpha);
		image.DrawStretched(pDraw, Rect(x, top, sw, sh), 0, 0);
	}
	pDraw->m_uiAlign = ALIGN_LEFT | vertical;
	SetDrawColor(textColor, pDraw, fAlpha);
	// Without an image the text alone is the group: it starts where the
	// group does, so a centred text stays centred.
	DrawUILabel(pDraw, bImage ? x + sw + fGap : x, y, 0, text);
	return total;
}

} // namespace vorn
