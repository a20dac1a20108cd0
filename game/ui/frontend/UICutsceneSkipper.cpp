/*
 * Turns taps into a two-step sequence: OnTouch arms and later confirms, OnUpdate counts the blinks
 * and ends either step, and OnDraw shows the word while m_bTextShown is set. Both steps share the
 * blink timer and counter and differ in the period and in what follows the last blink. Place has
 * to supply the command line beforehand, as with an empty one a confirmed skip ends without
 * effect.
 */
#include "game/ui/frontend/UICutsceneSkipper.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UICutsceneSkipper, IUIView);

UICutsceneSkipper::~UICutsceneSkipper() {}

void UICutsceneSkipper::Place(const Rect& frame, const String& placement) {
	m_Command = placement;
	SetRect(frame);
}

void UICutsceneSkipper::OnParentResize(const Rect& parentFrame) { SetRect(parentFrame); }

bool UICutsceneSkipper::OnTouch(SUIInputContext& ctx) {
	const CGameTouchInput* pTouch = ctx.m_pTouch;
	// m_bConfirmed is not cleared again, so after a confirmed skip this line swallows every later
	// touch.
	if (!pTouch || pTouch->m_iState != GESTURE_TAP || m_bConfirmed)
		return true;
	if (!m_bArmed) {
		m_fBlinkTime = 0.0f;
		m_iBlinkCount = 0;
		m_bTextShown = true;
		m_bArmed = true;
		return true;
	}
	const Rect viewport = GetViewportRect();
	// In a viewport 1920 wide at 0, 0 the corner spans x 1680 to 1920 and y 0 to 100, edges
	// included.
	const float x0 = UIRound(viewport.x + viewport.w - CORNER_WIDTH);
	const float y0 = UIRound(viewport.y);
	const float x = pTouch->m_Current.m_fX;
	const float y = pTouch->m_Current.m_fY;
	if (x < x0 || x > x0 + CORNER_WIDTH || y < y0 || y > y0 + CORNER_HEIGHT)
		return true;
	// The count restarts, so a tap during the fifth slow blink still gets six fast ones: 6 x 0.125
	// = 0.75 seconds before the command.
	m_fBlinkPeriod = FAST_PERIOD;
	m_fBlinkTime = 0.0f;
	m_iBlinkCount = 0;
	m_bTextShown = true;
	m_bArmed = true;
	m_bConfirmed = true;
	return true;
}

void UICutsceneSkipper::OnUpdate(SUIUpdateContext& ctx) {
	IUIView::OnUpdate(ctx);
	if (!m_bArmed)
		return;
	m_fBlinkTime += ctx.m_fDt;
	// However long the frame, one blink at most: a stalled frame never
	// skips the blinks that tell the player what happens.
	if (m_fBlinkTime >= m_fBlinkPeriod) {
		m_fBlinkTime -= m_fBlinkPeriod;
		++m_iBlinkCount;
	}
	m_bTextShown = m_fBlinkTime < m_fBlinkPeriod * m_fBlinkDuty;
	if (m_iBlinkCount < BLINKS)
		return;
	m_bTextShown = false;
	// Disarming makes OnUpdate return early from now on, so the command cannot run again. Without
	// a confirmation the next tap arms the view anew.
	m_bArmed = false;
	if (m_bConfirmed && !m_Command.IsEmpty())
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand(m_Command.GetText());
}

Vec2f UICutsceneSkipper::GetTextPoint(const Rect& screen, const Rect& viewport) {
	const Rect inner(screen.x + 32.0f, screen.y + 20.0f, std::max(screen.w - 64.0f, 0.0f), std::max(screen.h - 40.0f, 0.0f));
	const Rect r = UIIntersectRects(inner, viewport);
	if (r.w <= 0.0f || r.h <= 0.0f)
		return Vec2f(0.0f, 0.0f);
	return Vec2f(r.x + r.w, r.y);
}

void UICutsceneSkipper::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!m_bTextShown || !pDraw)
		return;
	const Rect& f = GetFrame();
	const Rect screen(f.x + ctx.m_vOrigin.x, f.y + ctx.m_vOrigin.y, f.w, f.h);
	const StringW text = SLocString("ui_skip").GetString();
	pDraw->SelectFont(FONT);
	pDraw->m_uiAlign = 10;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, 1.0f);
	// The language's text is data: it goes in as the argument, never as
	// the format.
	pDraw->DrawTextPos(GetTextPoint(screen, GetViewportRect()), u"%s", text.GetText() ? text.GetText() : u"");
	pDraw->m_uiAlign = 0;
}

} // namespace vorn
