/*
 * Runs an event card through a small state machine and eases its pose toward whatever the current
 * state asks for. Place sets the start pose, and OnUpdate then moves centre, tilt, flip, scale and
 * the deck values each frame. OnTouch passes a tap to OnActivate, which alone advances m_eState
 * after construction; the next OnUpdate picks up the new targets. OnDraw reads the deck values
 * that OnUpdate left and paints the deck before the base class paints the card.
 */
#include "game/ui/worldmap/UIMapEventCardAnimated.h"

#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "engine/draw/locale/LocString.h"
#include "game/ui/view/UIContext.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIMapEventCard_Animated, UIMapEventCard);

namespace {

constexpr float kAnimatedTwoPi = 6.2831853f;
constexpr int kAnimatedPromptFont = 7;
// Shared by OnUpdate and OnDraw: the dealt card comes to rest relative to the same point the deck
// is built from, so a change moves both together.
const Vec2f kAnimatedDeckOffset(50.0f, -80.0f);

} // namespace

UIMapEventCard_Animated::UIMapEventCard_Animated(
	const DBRef& style, CSimEvent* pEvent, const Vec2f& mapPosition, bool bPlaced)
	: UIMapEventCard(style, pEvent, mapPosition), m_eState(bPlaced ? STATE_PLACED : STATE_DEALT) {}

UIMapEventCard_Animated::~UIMapEventCard_Animated() {}

Vec2f UIMapEventCard_Animated::ScreenCentre() {
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	if (!pDraw)
		return Vec2f(0.0f, 0.0f);
	const RectI& vp = pDraw->GetViewport();
	return Vec2f(float(vp.x) + float(vp.w) / 2.0f, float(vp.y) + float(vp.h) / 2.0f);
}

void UIMapEventCard_Animated::ApplyStyle(const DBRef& style) {
	UIMapEventCard::ApplyStyle(style);
	// The name held before the read serves as the default, so a style without "snd_appear" keeps
	// the sound already set. It is copied because the read writes to the object it came from.
	const String sample = m_sndAppear.GetName();
	m_sndAppear.ReadFromStyle(style, "snd_appear", sample.IsEmpty() ? nullptr : sample.GetText());
}

void UIMapEventCard_Animated::Place(const Rect& frame, const String& placement) {
	UIMapEventCard::Place(frame, placement);
	m_vCentre = ScreenCentre() + Vec2f(-40.0f, -70.0f);
	m_fDepth = 0.0f;
	m_fFlip = 3.1415f;
	m_fTilt = 0.4f;
	m_fScale = 0.3f;
	m_vPivot = Vec2f(0.5f, 0.5f);
	m_fDeckAlpha = 0.0f;
	m_fDeckSpread = 0.0f;
	m_fDeckScale = 0.3f;
	if (m_eState != STATE_DRAWN && m_eState != STATE_PLACED)
		m_sndAppear.Play(1.0f);
}

void UIMapEventCard_Animated::OnUpdate(SUIUpdateContext& ctx) {
	UIMapEventCard::OnUpdate(ctx);
	const float dt = float(ctx.m_fDt);
	// Share of the remaining way covered this frame, independent of frame rate: 1/60 s gives 0.12,
	// and 1/30 s gives 1 - 0.88^2 = 0.2256, the same as two short frames.
	const float f = 1.0f - std::pow(0.88f, 60.0f * dt);
	const Vec2f centre = ScreenCentre();
	// While dealt, m_fFlip is left alone, so the card stays face down until OnActivate changes the
	// state.
	if (m_eState != STATE_DRAWN && m_eState != STATE_PLACED) {
		m_vCentre = m_vCentre + (centre + kAnimatedDeckOffset - m_vCentre) * f;
		m_fDepth += (0.0f - m_fDepth) * f;
		m_fTilt += (0.0f - m_fTilt) * f;
		m_fDeckAlpha += (1.0f - m_fDeckAlpha) * f;
		m_fScale += (0.4f - m_fScale) * f;
		m_fDeckSpread += (1.0f - m_fDeckSpread) * f;
		m_fDeckScale += (0.4f - m_fDeckScale) * f;
		return;
	}
	const Rect& r = GetFrame();
	const Vec2f target = m_eState == STATE_DRAWN ? centre : Vec2f(r.x + r.w / 2.0f, r.y + r.h / 2.0f);
	const float tilt = m_eState == STATE_DRAWN ? 0.02f : 0.13f;
	m_vCentre = m_vCentre + (target - m_vCentre) * f;
	m_fDepth += (0.0f - m_fDepth) * f;
	// Face up, at most one full turn a second.
	float step = (1.0f - std::pow(0.75f, 60.0f * dt)) * (0.0f - m_fFlip);
	// At 1/60 s the limit is about 0.105 rad. From 3.1415 the easing asks for a quarter of the
	// way, 0.785, and is cut to 0.105; below roughly 0.42 rad left the easing itself takes over
	// and slows the turn.
	const float limit = std::clamp(kAnimatedTwoPi * dt, 0.0f, kAnimatedTwoPi);
	step = std::clamp(step, -limit, limit);
	m_fFlip += step;
	m_fTilt += (tilt - m_fTilt) * f;
	// Linear, unlike the easings: a full deck is gone in 1/8 s and reaches exactly zero.
	m_fDeckAlpha = std::clamp(m_fDeckAlpha - 8.0f * dt, 0.0f, 1.0f);
	m_fScale += (1.15f - m_fScale) * f;
	m_fDeckSpread += (0.0f - m_fDeckSpread) * f;
	m_fDeckScale += (0.3f - m_fDeckScale) * f;
}

void UIMapEventCard_Animated::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (pDraw && m_fDeckAlpha > 0.005f) {
		const float da = std::min(std::clamp(ctx.m_fAlpha * m_fAlpha, 0.0f, 1.0f), m_fDeckAlpha);
		const Vec2f centre = ScreenCentre();
		const Vec2f p1 = centre + kAnimatedDeckOffset + Vec2f(80.0f, 110.0f) * m_fDeckScale;
		const Vec2f p0 = p1 + Vec2f(-50.0f, 20.0f);
		const Vec2f d(50.0f, -20.0f);
		const float savedScale = pDraw->m_fDrawScale;
		const float savedAngle = pDraw->m_fDrawAngle;
		const UI32 savedAlign = pDraw->m_uiAlign;
		const SGenbox* pCover = SUIImage(String("BG_CARD_COVER")).GetBox();
		for (int i = 0; i < 5 && pCover; ++i) {
			const float s = float(i) / 4.0f;
			const float grey = 0.7f + 0.2f * s;
			// With m_fDeckSpread at 0 the five backs lie on p0; at 1 they fan out until the last
			// one reaches p1, turning from -0.4 to -0.1 rad.
			const Vec2f at = p0 + d * (s * m_fDeckSpread);
			pDraw->m_fDrawAngle = 0.3f * s * m_fDeckSpread - 0.4f;
			SetDrawColor(Color4(1.0f, grey, grey, grey), pDraw, da);
			pDraw->m_uiAlign = 34;
			pDraw->m_fDrawScale = 0.75f * m_fDeckScale;
			pDraw->DrawGenboxAt(pCover, DRAW_SCALE | DRAW_ROTATE, 0, at.x, at.y);
		}
		pDraw->m_fDrawAngle = savedAngle;
		pDraw->m_fDrawScale = savedScale;
		pDraw->m_uiAlign = 20;
		SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, da);
		pDraw->SelectFont(kAnimatedPromptFont);
		// The prompt is a text from the language tables: a label, never a
		// format.
		DrawUILabel(pDraw, centre.x + 50.0f, centre.y + 34.0f, 0, SLocString(String("tap_to_draw")).GetString());
		pDraw->m_uiAlign = savedAlign;
	}
	UIMapEventCard::OnDraw(ctx);
}

bool UIMapEventCard_Animated::OnTouch(SUIInputContext& ctx) {
	if (m_eState == STATE_PLACED)
		return false;
	if (ctx.m_pTouch && ctx.m_pTouch->m_iState == GESTURE_TAP)
		OnActivate(2);
	return true;
}

// The first call reveals the card with its sound, the second places it silently, and further calls
// do nothing.
void UIMapEventCard_Animated::OnActivate(I32 reason) {
	(void)reason;
	if (m_eState == STATE_PLACED)
		return;
	if (m_eState == STATE_DRAWN) {
		m_eState = STATE_PLACED;
		return;
	}
	m_eState = STATE_DRAWN;
	m_sndReveal.Play(1.0f);
}

} // namespace vorn
