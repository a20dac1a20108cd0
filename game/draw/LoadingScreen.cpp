// The start-up loading screen: logo and progress bar.

#include "game/draw/LoadingScreen.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"

namespace vorn {

SProgressBarLayout LayoutProgressBar(const Rect& rect, Real p, Real a) {
	// The fraction is cut off, not rounded: a = 0.5 gives 127.5 and so alpha 127.
	const UI32 alpha = UI32(I32(255.0f * Clamp01(a)));
	SProgressBarLayout bar;
	bar.m_Frame = rect;
	bar.m_uiFrameColor = PackColor(49, 33, 48, alpha);
	// The fill leaves a border of 1 on each side, so 600 by 15 becomes 598 by 13. A frame smaller
	// than 2 gives an empty fill rather than a negative size.
	const Real innerW = rect.w - 2.0f > 0.0f ? rect.w - 2.0f : 0.0f;
	const Real innerH = rect.h - 2.0f > 0.0f ? rect.h - 2.0f : 0.0f;
	// Unlike a, p is not clamped here; DrawLoadingScreen clamps it before the call.
	bar.m_Fill = Rect(rect.x + 1.0f, rect.y + 1.0f, innerW * p, innerH);
	bar.m_uiFillColor = PackColor(142, 240, 105, alpha);
	// A glow centred on the fill: three times its width plus 40, and 40 taller.
	const Rect& f = bar.m_Fill;
	bar.m_Glow = Rect(f.x - f.w - 20.0f, f.y - 20.0f, 3.0f * f.w + 40.0f, f.h + 40.0f);
	return bar;
}

Rect InitProgressBarRect(const Rect& viewport) {
	const Real cx = viewport.x + viewport.w * 0.5f;
	const Real cy = viewport.y + viewport.h * 0.5f;
	// On a 1280 by 720 viewport at the origin the bar's top left corner is (340, 550).
	return Rect(cx - 300.0f, cy + 190.0f, 600.0f, 15.0f);
}

void DrawLoadingBar(CDrawBase& draw, const Rect& rect, float p, float a) {
	const SProgressBarLayout bar = LayoutProgressBar(rect, p, a);
	// The layout's rectangles start at their top left corner, so the caller's centred alignment
	// must go first.
	draw.m_uiAlign = 0;
	draw.m_auiColors[0] = bar.m_uiFrameColor;
	draw.DrawRect(bar.m_Frame, 0, 0);
	draw.m_auiColors[0] = bar.m_uiFillColor;
	draw.DrawRect(bar.m_Fill, 0, 0);
	draw.SetBlendMode(BLEND_ADD);
	// Both blobs take the fill's colour, which is still current.
	draw.DrawGenboxRect(bar.m_Fill, draw.FindGenbox("LIGHTBLOB_ADD"), 0, 0);
	draw.DrawGenboxRect(bar.m_Glow, draw.FindGenbox("LIGHTBLOB2_ADD"), 0, 0);
	draw.SetBlendMode(BLEND_NORMAL);
}

bool DrawLoadingScreen(CDrawBase& draw, float fProgress) {
	// Leaves before DrawBegin, so no pass is left open.
	if (!draw.CanDraw())
		return false;
	draw.DrawBegin("AppStateInit", "OnEvent", __LINE__);
	const RectI& view = draw.GetViewport();
	const float cx = float(view.x) + float(view.w) * 0.5f, cy = float(view.y) + float(view.h) * 0.5f;
	draw.m_auiColors[0] = 0xFFFFFFFF;
	draw.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	draw.DrawGenbox(Vec2f(cx, cy - 40.0f), draw.FindGenbox("LOGO_QUARRELHOUNDS"), 0, 0);
	const Rect viewport(float(view.x), float(view.y), float(view.w), float(view.h));
	DrawLoadingBar(draw, InitProgressBarRect(viewport), Clamp01(fProgress), 1.0f);
	// The line 20 above the bar, in the colour the bar's fill left current.
	draw.SetFont(LOADING_FONT);
	// Set again because DrawLoadingBar ended with alignment 0.
	draw.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SLocString text(LOADING_TEXT);
	// The text goes in as an argument, so a percent sign in a translation is not read as a format.
	draw.DrawTextXYFlags(cx, cy + 170.0f, TEXT_SHADOW, u"%s", text.GetText());
	draw.DrawEnd("AppStateInit", "OnEvent", __LINE__, 0);
	return true;
}

} // namespace vorn
