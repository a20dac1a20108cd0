// The loading screen between stages: band, logo, handbook page, prompt and
// fade.

#include "game/draw/StageLoadingScreen.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "game/draw/UIAtlasHandles.h"

#include <cmath>

namespace vorn {

namespace {

constexpr UI32 kCentred = ALIGN_HCENTER | ALIGN_VCENTER;
constexpr UI32 kWhite = 0xFFFFFFFFu;

} // namespace

// The sixth power makes the swelling die away fast: pulse 0 gives 1.1, 0.5 gives about 1.0016 and
// 1 gives 1.
Real GetLoadingPromptScale(Real fPulse) { return 1.0f + Clamp01(0.1f * Real(std::pow(1.0f - fPulse, 6.0f))); }

bool DrawStageLoadingScreen(CDrawBase& draw, const SStageLoadingScreen& screen) {
	if (!draw.CanDraw())
		return false;
	draw.DrawBegin("AppStateLoad", "OnEvent", __LINE__);
	const RectI& view = draw.GetViewport();
	const Real vx = Real(view.x), vy = Real(view.y), vw = Real(view.w), vh = Real(view.h);
	const Real cx = vx + vw * 0.5f, cy = vy + vh * 0.5f;
	if (screen.m_eKind != SStageLoadingScreen::BLANK) {
		draw.m_auiColors[0] = PackColor(35, 44, 49, 255);
		draw.m_uiAlign = kCentred;
		// With centred alignment x and y are the middle of the rectangle, so the band reaches half
		// a viewport past either side.
		draw.DrawGenboxRect(Rect(cx, cy, 2.0f * vw, 0.8f * vh), LIGHTBLOB, 0, 0);
		// The logo's top left corner sits at (32, 6) whatever the viewport.
		if (const SGenbox* pLogo = LOGO_QUARRELHOUNDS) {
			draw.m_auiColors[0] = kWhite;
			draw.m_fDrawScale = 0.75f;
			// The position is the logo's centre: half its scaled size plus the margin. A 400 by
			// 200 logo goes to (182, 81).
			const Vec2f at(Real(pLogo->GetWidth()) * 0.5f * 0.75f + 32.0f, Real(pLogo->GetHeight()) * 0.5f * 0.75f + 6.0f);
			draw.DrawGenboxAt(pLogo, DRAW_SCALE, 0, at.x, at.y);
		}
		if (screen.m_eKind == SStageLoadingScreen::HANDBOOK) {
			draw.m_auiColors[0] = PackColor(63, 75, 81, 127);
			draw.DrawRect(Rect(cx, cy - 70.0f, 1.2f * vw, 100.0f), 0, 0);
			draw.m_auiColors[0] = kWhite;
			draw.DrawGenboxAt(screen.m_pPicture, 0, 0, cx, cy - 100.0f);
			// Undoes the logo's 0.75 before the page's texts.
			draw.m_fDrawScale = 1.0f;
			draw.m_uiAlign = ALIGN_HCENTER;
			draw.SelectFont(SStageLoadingScreen::FONT_LARGE);
			draw.DrawTextPos(Vec2f(vx + vw * 0.5f, vy + 53.0f), u"%s", screen.m_Heading.GetText());
			draw.m_auiColors[0] = PackColor(255, 255, 255, 204);
			draw.SelectFont(SStageLoadingScreen::FONT_LINES);
			// The two lines stay 20 apart at any height; on a 720 high viewport they are 62 and 82
			// below the centre.
			draw.DrawTextPos(Vec2f(cx, cy + 0.1f * vh - 10.0f), u"%s", screen.m_Line1.GetText());
			draw.DrawTextPos(Vec2f(cx, cy + 0.1f * vh + 10.0f), u"%s", screen.m_Line2.GetText());
		}
		// The handbook page has changed both alignment and font, so they are set again for the
		// line at the bottom.
		draw.m_uiAlign = kCentred;
		draw.SelectFont(SStageLoadingScreen::FONT_LARGE);
		const Real y = vy + vh - 130.0f;
		if (screen.m_bLoaded) {
			const Real m = GetLoadingPromptScale(screen.m_fPulse);
			// Over a pulse from 0 to 1 the prompt dims from alpha 255 to 216.
			const Real factor = screen.m_bController ? 1.0f : Clamp01(1.0f - 0.15f * screen.m_fPulse);
			// Turned off for the two scaled texts and back on after them, since the batcher is
			// shared.
			draw.SetPixelSnap(false);
			draw.m_auiColors[0] = PackColor(0, 0, 0, 127);
			// The shadow grows by the square, so it spreads from under the text at the peak (1.21
			// against 1.1) and lies exactly beneath it at scale 1. The text also rises: at 1.1 it
			// is 143 above the bottom edge, while the shadow stays at 130.
			draw.m_fDrawScale = m * m;
			draw.DrawTextPosFlags(Vec2f(cx, y), DRAW_SCALE, u"%s", screen.m_Prompt.GetText());
			draw.m_auiColors[0] = PackColor(255, 255, 255, UI32(I32(255.0f * factor)));
			draw.m_fDrawScale = m;
			draw.DrawTextPosFlags(Vec2f(cx, vy + vh - 130.0f * m), DRAW_SCALE, u"%s", screen.m_Prompt.GetText());
			draw.SetPixelSnap(true);
		} else {
			draw.m_auiColors[0] = kWhite;
			draw.DrawTextPos(Vec2f(cx, y), u"%s", screen.m_Loading.GetText());
		}
	}
	// A blank screen is its opaque black clear: the fade's black over it
	// would fill the whole screen every frame of the fade for no pixel.
	if (screen.m_bLoaded && screen.m_bProceed && screen.m_eKind != SStageLoadingScreen::BLANK) {
		// The rectangle is given by its corner, so the centred alignment has to go.
		draw.m_uiAlign = 0;
		draw.m_auiColors[0] = PackColor(0, 0, 0, UI32(I32(255.0f * Clamp01(screen.m_fFade))));
		draw.DrawRect(Rect(vx, vy, vw, vh), 0, 0);
	}
	// The batcher is every screen's: the next one starts from scale 1.
	draw.m_fDrawScale = 1.0f;
	draw.DrawEnd("AppStateLoad", "OnEvent", __LINE__, 0);
	return true;
}

} // namespace vorn
