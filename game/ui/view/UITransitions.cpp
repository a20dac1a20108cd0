/*
 * Paints the two full-screen covers as flat rectangles through the draw batch. One shared instance
 * of each is handed out by the getters at the end, so a Set replaces the colour and parameters for
 * every holder and must come before the Draw that needs them. Draw keeps no progress of its own:
 * the caller passes the cover each time.
 */
#include "game/ui/view/UITransitions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/draw/DrawBase.h"
#include "game/ui/style/UIColor.h"

namespace vorn {

namespace {

// The cells' distances were tuned with the fast inverse square root, one
// Newton step: kept so the fill front stays where it was.
float FastLength(float fSquared) {
	if (fSquared < 0.0001f)
		return 0.0f;
	UI32 uiBits;
	std::memcpy(&uiBits, &fSquared, sizeof uiBits);
	// Shifting the bits right halves the exponent and the subtraction negates it, giving a first
	// guess at 1 / sqrt; the Newton step refines it, and multiplying by the square yields the
	// length.
	uiBits = 0x5F3759DFu - (uiBits >> 1);
	float fInv;
	std::memcpy(&fInv, &uiBits, sizeof fInv);
	fInv = fInv * (1.5f - 0.5f * fSquared * fInv * fInv);
	return fInv * fSquared;
}

UITransitionFade s_Fade;
UITransitionBlockyVignette s_BlockyVignette;

} // namespace

UITransitionFade& UITransitionFade::Set(const Color4& color, float fSpeed) {
	m_Color = color;
	m_fSpeed = fSpeed;
	return *this;
}

void UITransitionFade::Draw(CDrawBase* pDraw, float fCover) const {
	if (!pDraw)
		return;
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = PackUIColorOnce(m_Color, fCover);
	pDraw->DrawRect(pDraw->GetScreenRect(), 0, 0);
}

UITransitionBlockyVignette& UITransitionBlockyVignette::Set(const Color4& color, float fFocusX, float fFocusY) {
	m_Color = color;
	m_fFocusX = fFocusX;
	m_fFocusY = fFocusY;
	return *this;
}

void UITransitionBlockyVignette::Draw(CDrawBase* pDraw, float fCover) const {
	if (!pDraw)
		return;
	const Rect& screen = pDraw->GetScreenRect();
	const int iCols = static_cast<int>(std::ceil(screen.w / CELL));
	const int iRows = static_cast<int>(std::ceil(screen.h / CELL));
	if (iCols <= 0 || iRows <= 0)
		return;
	pDraw->m_uiAlign = 0;
	// The cover is left out here because it sets the squares' size, not their opacity.
	pDraw->m_auiColors[0] = PackUIColorOnce(m_Color);
	const float fHalfW = 0.5f * screen.w, fHalfH = 0.5f * screen.h;
	const float fDiagonal = FastLength(fHalfW * fHalfW + fHalfH * fHalfH);
	// Rounding up makes the grid overhang evenly: a width of 1000 takes 16 columns, 1024 pixels,
	// so it starts 12 pixels left of the screen.
	const float x0 = screen.x + 0.5f * (screen.w - CELL * static_cast<float>(iCols));
	const float y0 = screen.y + 0.5f * (screen.h - CELL * static_cast<float>(iRows));
	for (int iRow = 0; iRow < iRows; ++iRow) {
		for (int iCol = 0; iCol < iCols; ++iCol) {
			const float cx = x0 + CELL * (static_cast<float>(iCol) + 0.5f);
			const float cy = y0 + CELL * (static_cast<float>(iRow) + 0.5f);
			const float dx = cx - m_fFocusX, dy = cy - m_fFocusY;
			const float d = FastLength(dx * dx + dy * dy);
			const float fRatio = fDiagonal > 0.0f ? 2.0f * d / fDiagonal : 0.0f;
			// A cell at the focus (ratio 0) starts growing past cover 2/3 and is full at 1; one
			// half a screen diagonal away (ratio 2) grows from 0 and is full at 1/3.
			const float v = std::clamp(fRatio + 3.0f * fCover - 2.0f, 0.0f, 1.0f);
			if (v <= 0.0f)
				continue; // an empty square writes no quad
			const float fSide = CELL * v;
			pDraw->DrawRect(Rect(cx - 0.5f * fSide, cy - 0.5f * fSide, fSide, fSide), 0, 0);
		}
	}
}

UITransitionFade* GetTransitionFade() { return &s_Fade; }
UITransitionBlockyVignette* GetTransitionBlockyVignette() { return &s_BlockyVignette; }

} // namespace vorn
