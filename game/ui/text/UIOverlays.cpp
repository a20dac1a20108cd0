/*
 * Both overlays blend in the same way: SetTarget takes the current value as the start, Update
 * moves the progress from 0 to 1 and Draw paints the result. A new target given in the middle of a
 * blend therefore continues from the colour on screen without a jump. Drawing changes the draw
 * object's colour, alignment and, for the vignette, scale without putting them back, so later
 * drawing must set its own.
 */
#include "game/ui/text/UIOverlays.h"

#include <algorithm>

#include "engine/draw/DrawBase.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/style/UIColor.h"

namespace vorn {

namespace {

constexpr float kInstant = 0.0001f;

Color4 LerpOverlayColour(const Color4& a, const Color4& b, float t) {
	return Color4(a.a + (b.a - a.a) * t, a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t);
}

Rect ViewportRect(const CDrawBase* pDraw) {
	const RectI& v = pDraw->GetViewport();
	return Rect(float(v.x), float(v.y), float(v.w), float(v.h));
}

} // namespace

void SUIColorFade::SetTarget(const Color4& color, float fDuration) {
	m_Start = m_Current;
	m_Target = color;
	// Written as a negation so that a duration that is not a number also jumps; a duration of zero
	// never reaches the division. A duration of 0.5 gives a rate of 2, and an update of 0.1 then
	// moves the progress by 0.2.
	if (!(fDuration > kInstant)) {
		m_fProgress = 1;
		m_Current = m_Target;
		// A zero rate makes Update return at once and leave the colour alone.
		m_fRate = 0;
	} else {
		m_fProgress = 0;
		m_fRate = 1.0f / fDuration;
	}
}

void SUIColorFade::Update(float fDt) {
	if (!(m_fRate > kInstant))
		return;
	// The rate stays set after the end, and the clamp holds the colour at the target from then on.
	m_fProgress = std::clamp(m_fProgress + m_fRate * fDt, 0.0f, 1.0f);
	m_Current = LerpOverlayColour(m_Start, m_Target, m_fProgress);
}

void SUIColorFade::Draw(CDrawBase* pDraw) const {
	if (!pDraw || !(m_Current.a > kInstant))
		return;
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = PackUIColorOnce(m_Current);
	pDraw->DrawRect(ViewportRect(pDraw), 0, 0);
}

void SUIVignette::SetTarget(const Color4& color, float fSize, float fDuration) {
	m_Start = m_Current;
	m_Target = color;
	// The size starts from its current value for the same reason as the colour.
	m_fStartSize = m_fCurrentSize;
	m_fTargetSize = fSize;
	if (!(fDuration > kInstant)) {
		m_fProgress = 1;
		m_Current = m_Target;
		m_fCurrentSize = m_fTargetSize;
		m_fRate = 0;
	} else {
		m_fProgress = 0;
		m_fRate = 1.0f / fDuration;
	}
}

void SUIVignette::Update(float fDt) {
	if (!(m_fRate > kInstant))
		return;
	m_fProgress = std::clamp(m_fProgress + m_fRate * fDt, 0.0f, 1.0f);
	m_Current = LerpOverlayColour(m_Start, m_Target, m_fProgress);
	m_fCurrentSize = m_fStartSize + (m_fTargetSize - m_fStartSize) * m_fProgress;
}

void SUIVignette::Draw(CDrawBase* pDraw) const {
	if (!pDraw || !(m_Current.a > kInstant))
		return;
	pDraw->m_auiColors[0] = PackUIColorOnce(m_Current);
	pDraw->m_fDrawScale = m_fCurrentSize;
	const Rect v = ViewportRect(pDraw);
	struct SCorner {
		float x, y;
		UI32 uiAlign, uiSet;
	};
	// The atlas image fits the bottom right corner, the one drawn without a flip. Each alignment
	// pins the image to its own viewport corner, so it grows inward with the scale.
	const SCorner aCorners[] = {
		{v.x, v.y, ALIGN_LEFT | ALIGN_TOP, DRAW_SCALE | DRAW_FLIP_X | DRAW_FLIP_Y},
		{v.x + v.w, v.y, ALIGN_RIGHT | ALIGN_TOP, DRAW_SCALE | DRAW_FLIP_Y},
		{v.x + v.w, v.y + v.h, ALIGN_RIGHT | ALIGN_BOTTOM, DRAW_SCALE},
		{v.x, v.y + v.h, ALIGN_LEFT | ALIGN_BOTTOM, DRAW_SCALE | DRAW_FLIP_X},
	};
	for (const SCorner& c : aCorners) {
		pDraw->m_uiAlign = c.uiAlign;
		pDraw->DrawGenboxAt(VIGNETTE, c.uiSet, 0, c.x, c.y);
	}
}

} // namespace vorn
