// The start-up loading screen: logo and progress bar.

#include "game/draw/LoadingScreen.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"

namespace vorn {

namespace {

float Clamp01(float f) { return f > 0.0f ? (f < 1.0f ? f : 1.0f) : 0.0f; }

UI32 Rgba(const unsigned* rgb, UI32 a) { return UI32(rgb[0]) | (UI32(rgb[1]) << 8) | (UI32(rgb[2]) << 16) | (a << 24); }

} // namespace

void DrawLoadingBar(CDrawBase& draw, const Rect& rect, float p, float a) {
	const UI32 alpha = UI32(255.0f * Clamp01(a));
	draw.m_uiAlign = 0;
	draw.m_auiColors[0] = Rgba(LOADING_FRAME_RGB, alpha);
	draw.DrawRect(rect, 0, 0);
	draw.m_auiColors[0] = Rgba(LOADING_FILL_RGB, alpha);
	const float fw = (rect.w - 2.0f > 0.0f ? rect.w - 2.0f : 0.0f) * p;
	const Rect fill(rect.x + 1.0f, rect.y + 1.0f, fw, rect.h - 2.0f > 0.0f ? rect.h - 2.0f : 0.0f);
	draw.DrawRect(fill, 0, 0);
	draw.SetBlendMode(BLEND_ADD);
	draw.DrawGenboxRect(fill, draw.FindGenbox("LIGHTBLOB_ADD"), 0, 0);
	// A glow centred on the fill: three times its width plus 40, and 40 taller.
	draw.DrawGenboxRect(Rect(fill.x - fill.w - 20.0f, fill.y - 20.0f, 3.0f * fill.w + 40.0f, fill.h + 40.0f),
						draw.FindGenbox("LIGHTBLOB2_ADD"), 0, 0);
	draw.SetBlendMode(BLEND_NORMAL);
}

bool DrawLoadingScreen(CDrawBase& draw, float fProgress) {
	if (!draw.CanDraw())
		return false;
	draw.DrawBegin("AppStateInit", "OnEvent", __LINE__);
	const RectI& view = draw.GetViewport();
	const float cx = float(view.x) + float(view.w) * 0.5f, cy = float(view.y) + float(view.h) * 0.5f;
	draw.m_auiColors[0] = 0xFFFFFFFF;
	draw.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	draw.DrawGenbox(Vec2f(cx, cy - 40.0f), draw.FindGenbox("LOGO_QUARRELHOUNDS"), 0, 0);
	DrawLoadingBar(draw, Rect(cx - 300.0f, cy + 190.0f, 600.0f, 15.0f), Clamp01(fProgress), 1.0f);
	draw.DrawEnd("AppStateInit", "OnEvent", __LINE__, 0);
	return true;
}

} // namespace vorn
