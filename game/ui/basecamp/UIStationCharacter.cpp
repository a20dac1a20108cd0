/*
 * Drives a character picture and the speech bubble that grows from its mouth, from a hint text in
 * a config node. Each update passes the node's text to SetHint, which fixes the bubble's size and
 * place, then advances the fade, dismiss and bubble progresses that the draw calls turn into
 * positions and alphas. Touches just flip m_bBubbleShown; the update does the shrinking and clears
 * a closed plain hint from the node. A separate view on the root controller draws the bubble: it
 * refers weakly to the character and calls back its DrawBubble.
 */
#include "game/ui/basecamp/UIStationCharacter.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UITextureSets.h"
#include "game/ui/tutorial/UIDragTutorial.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/view/UIViewController.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIStationCharacter, IUIItem);
VORN_DEFINE_CLASS(UIStationCharacterBubble, IUIView);

namespace {

constexpr int kHintFont = 11;
constexpr float kBubbleRate = 6.0f;	 // progress per second
constexpr float kDismissRate = 2.0f; // per second
constexpr float kTailMargin = 74.0f;
constexpr float kSmallestBubbleW = 90.0f;
constexpr float kSmallestBubbleH = 70.0f;
const Color4 kBubbleColour(1.0f, 0.95f, 0.95f, 0.95f);

bool InsideRect(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

SGenbox* NamedBox(const char* name) { return SUIImage(String(name)).GetBox(); }

// Saves the batcher state that the draw calls here change and puts it back when the scope ends, so
// an early return restores it too. Of the colours, just slot 0 is kept.
struct SBubbleDrawState {
	explicit SBubbleDrawState(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), scale(p->m_fDrawScale), angle(p->m_fDrawAngle),
		  font(p->GetCurrentFontIndex()) {}
	~SBubbleDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
		pDraw->m_fDrawScale = scale;
		pDraw->m_fDrawAngle = angle;
		pDraw->SelectFont(font);
	}
	CDrawBase* pDraw;
	UI32 align;
	UI32 color;
	float scale;
	float angle;
	int font;
};

// The hint's wrapped height in the hint font of the application's batcher;
// 0 without one.
float MeasureHint(const String& hint) {
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	if (!pDraw)
		return 0.0f;
	// Measuring happens during an update, outside the scoped draw state, so the font is put back
	// by hand.
	const int font = pDraw->GetCurrentFontIndex();
	pDraw->SelectFont(kHintFont);
	const float h = pDraw->GetTextHeight(SLocString(hint).GetString().GetText(), UIStationCharacter::BUBBLE_WIDTH);
	pDraw->SelectFont(font);
	return h;
}

} // namespace

UIStationCharacter::UIStationCharacter(const DBRef& style, const DBRef& hintNode) : m_HintNode(hintNode) {
	SetStyleNode(style);
}

UIStationCharacter::~UIStationCharacter() {
	// A sticky hint already taken by SetHint stays in the node, so a later character built on the
	// same node can read it again.
	if (!m_bSticky && m_HintNode.IsValid())
		m_HintNode.SetString("tutorial_hint", "");
}

void UIStationCharacter::ApplyStyle(const DBRef& style) {
	// An atlas box or a splash picture, else a picture of the side
	// characters' set.
	m_imgChar.ReadFromStyle(style, "box_char", SUIImage());
	if (!m_imgChar.IsValid()) {
		const String name = style.GetString("box_char", EmptyString());
		if (!name.IsEmpty())
			m_imgChar.m_spTexture = GetUISideChars().GetTexture(name.GetText());
	}
	m_vMouth = GetStyleVec2(style, "pos_mouth", Vec2f(0.0f, 0.0f));
	m_fScale = GetStyleReal(style, "scale", 1.0f);
	m_bBubbleBelow = style.GetBool("bubble_below", false);
	m_bDismissOnNoDialogue = style.GetBool("dismiss_on_no_dialogue", false);
}

void UIStationCharacter::Place(const Rect& frame, const String& placement) {
	(void)placement;
	if (m_imgChar.IsValid()) {
		const Vec2f size = m_imgChar.GetSize();
		SetRect(Rect(frame.x, frame.y, size.x * m_fScale, size.y * m_fScale));
	}
	// Such a character starts fully off the left side; OnUpdate brings it in over half a second
	// once there is a hint.
	if (m_bDismissOnNoDialogue)
		m_fDismiss = 1.0f;
}

void UIStationCharacter::SetHint(const String& hint, bool bSticky, float dt) {
	// Everything below runs on a change of text alone, so a new sticky flag on an unchanged text
	// is not taken over.
	if (hint.Equals(m_sHint))
		return;
	// While the hold runs, m_sHint keeps the old text, so the next frame comes back here and
	// counts on. The timer starts at STICKY_HOLD, so the very first sticky hint waits as well.
	// With dt 0.25 it goes 0.75, 0.5, 0.25, 0, and the hint is taken on the fourth frame. A plain
	// hint skips the wait.
	if (bSticky && m_fHoldTimer > 0.0f) {
		m_fHoldTimer = std::max(m_fHoldTimer - dt, 0.0f);
		if (m_fHoldTimer > 0.0f)
			return;
	}
	m_sHint = hint;
	m_bSticky = bSticky;
	m_bBubbleShown = !hint.IsEmpty();
	// The old rectangle and tail are kept, since the bubble still needs them while it shrinks
	// away.
	if (hint.IsEmpty())
		return;
	m_fHoldTimer = bSticky ? STICKY_HOLD : 0.0f;
	// The height follows the text within the limits: a text 60 high gives 160, raised to 200; 300
	// gives 400; 450 gives 550, cut to 500.
	const SBubblePlacement place =
		PlaceBubble(std::clamp(MeasureHint(hint) + 100.0f, BUBBLE_MIN_HEIGHT, BUBBLE_MAX_HEIGHT));
	m_BubbleRect = place.m_Rect;
	m_vTail = place.m_vTail;
	m_fTailAngle = place.m_fTailAngle;
}

UIStationCharacter::SBubblePlacement UIStationCharacter::PlaceBubble(float h) const {
	SBubblePlacement place;
	const float mx = m_vMouth.x * m_fScale, my = m_vMouth.y * m_fScale;
	if (m_bBubbleBelow) {
		const float x0 = UIRound(mx - 100.0f);
		const float offset = std::clamp(mx - x0, kTailMargin, BUBBLE_WIDTH - kTailMargin);
		place.m_Rect = Rect(mx - offset, UIRound(my + 100.0f), BUBBLE_WIDTH, h);
		// The tail is stored as a fraction of the bubble, so it keeps its place on the edge while
		// the bubble grows. A mouth at 300 gives a left edge of 200, an offset of 100 and a tail
		// at 0.125.
		place.m_vTail = Vec2f(offset / BUBBLE_WIDTH, 0.03f);
		place.m_fTailAngle = UI_HALF_PI;
	} else {
		// The mouth is a point of the picture, so the bubble is placed in
		// the picture's space too: its tail then meets the mouth wherever
		// the screen stands the character.
		const float y0 = UIRound(0.15f * h);
		// The offset is the mouth's distance below the bubble's top, kept off the corners. With h
		// 400 and the mouth at 200, y0 is 60, the offset 140 and the tail at 0.35; with the mouth
		// at 100 the offset rises from 40 to 74 and the top moves to 26.
		const float offset = std::min(std::max(my - y0, kTailMargin), h - kTailMargin);
		place.m_Rect = Rect(UIRound(m_Frame.w), my - offset, BUBBLE_WIDTH, h);
		place.m_vTail = Vec2f(0.01f, offset / h);
		place.m_fTailAngle = 0.0f;
	}
	return place;
}

void UIStationCharacter::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	const String hint = m_HintNode.GetString("tutorial_hint", EmptyString());
	const bool bSticky = m_HintNode.GetBool("tutorial_hint_sticky", false);
	SetHint(hint, bSticky, dt);
	if (const IUIView* pView = FindEnclosingView()) {
		const float target = GetCurveEaseOut3()->Evaluate(Clamp01(pView->GetWipeProgress()));
		// Raising the factor to dt * 60 makes the easing independent of the frame rate. At 60
		// frames a second the fade closes a tenth of the gap per frame on the way in and half of
		// it on the way out.
		const float k = target > m_fFade ? std::pow(0.9f, dt * 60.0f) : std::pow(2.0f, -(dt * 60.0f));
		m_fFade += (target - m_fFade) * (1.0f - k);
	}
	UIViewController* pRoot = GetViewController();
	// This comes after SetHint, so a hint that arrives while a popup is up does not open its
	// bubble.
	if (pRoot && pRoot->CountChildViews(UI_VIEW_POPUP) > 0)
		m_bBubbleShown = false;
	// Both texts are checked because they differ during a sticky hold: m_sHint may still be empty
	// while the node already has a hint, and the character should come back in that time.
	if (m_bDismissOnNoDialogue && m_sHint.IsEmpty() && hint.IsEmpty())
		m_fDismiss = Clamp01(m_fDismiss + kDismissRate * dt);
	else
		m_fDismiss = Clamp01(m_fDismiss - kDismissRate * dt);
	m_fBubbleProgress = Clamp01(m_fBubbleProgress + (m_bBubbleShown ? kBubbleRate : -kBubbleRate) * dt);
	// Once the node is cleared, the next update empties m_sHint through SetHint. The timer test
	// protects a waiting sticky hint: m_bSticky can still be false and the bubble closed then, so
	// without it the hint would be erased before it showed.
	if (!m_bBubbleShown && !m_bSticky && m_fHoldTimer <= 0.0f && m_HintNode.IsValid() &&
		!m_HintNode.GetString("tutorial_hint", EmptyString()).IsEmpty())
		m_HintNode.SetString("tutorial_hint", "");
	// A closed bubble whose hint remains still needs the view, which also draws the small mark.
	// After the hint is gone, the view stays until the bubble has shrunk.
	const bool bShow = !m_sHint.IsEmpty() || m_fBubbleProgress > 0.005f;
	if (UIStationCharacterBubble* pBubble = ShowCharacterBubble(pRoot, String("char_bubble"), bShow, String()))
		pBubble->SetCharacter(this);
}

bool UIStationCharacter::OnTouch(SUIInputContext& ctx) {
	const CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch)
		return false;
	const float x = pTouch->m_Current.m_fX, y = pTouch->m_Current.m_fY;
	const bool bTap = pTouch->m_iState == GESTURE_TAP;
	const Rect frame(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	// Tested before the bubble, so a tap on the character keeps a sticky hint open even where the
	// bubble overlaps the picture.
	if (InsideRect(frame, x, y) && m_bSticky) {
		if (!bTap)
			return false;
		if (!m_sHint.IsEmpty())
			m_bBubbleShown = true;
		return true;
	}
	if (!m_bBubbleShown)
		return false;
	// The bubble's rectangle is relative to the character, hence the frame's offset. Touches are
	// tested against its full size, even while it is still growing.
	const Rect bubble(m_BubbleRect.x + frame.x, m_BubbleRect.y + frame.y, m_BubbleRect.w, m_BubbleRect.h);
	if (InsideRect(bubble, x, y)) {
		if (bTap)
			m_bBubbleShown = false;
		return true;
	}
	m_bBubbleShown = false;
	return false;
}

void UIStationCharacter::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw || !m_imgChar.IsValid() || !m_bPictureShown)
		return;
	const SBubbleDrawState saved(pDraw);
	const float x = m_Frame.x + ctx.m_vOrigin.x, y = m_Frame.y + ctx.m_vOrigin.y;
	const float x1 = x - 20.0f + 20.0f * m_fFade;
	const float d = GetCurveEaseOut2()->Evaluate(m_fDismiss);
	// Slides from the normal place to one picture width left of zero. With x1 40, a width of 300
	// and d 0.5, the picture stands at -130.
	const float drawnX = x1 + (-m_Frame.w - x1) * d;
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, Clamp01(ctx.m_fAlpha * m_fAlpha));
	m_imgChar.DrawStretched(pDraw, Rect(drawnX, y, m_Frame.w, m_Frame.h), 0, 0);
}

bool UIStationCharacter::GetDrawnBubble(Rect& rect) const {
	const float t = GetCurveEaseInOut1()->Evaluate(m_fBubbleProgress);
	if (!(t > 0.005f))
		return false;
	// It grows out of a small box just below the mouth.
	const Vec2f m = LocalToScreenPoint(Vec2f(m_vMouth.x * m_fScale, m_vMouth.y * m_fScale), true);
	const Rect r = LocalToScreen(m_BubbleRect, true);
	const Vec2f s(m.x, m.y + 40.0f);
	// At t 0 the box is 90 x 70 with its corner 40 below the mouth, at t 1 it is exactly r; a
	// bubble 800 wide is 445 wide at t 0.5.
	rect = Rect(s.x + (r.x - s.x) * t, s.y + (r.y - s.y) * t, (r.w - kSmallestBubbleW) * t + kSmallestBubbleW,
		(r.h - kSmallestBubbleH) * t + kSmallestBubbleH);
	return true;
}

void UIStationCharacter::DrawBubble(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SBubbleDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Vec2f m = LocalToScreenPoint(Vec2f(m_vMouth.x * m_fScale, m_vMouth.y * m_fScale), true);
	const Rect r = LocalToScreen(m_BubbleRect, true);
	const float t = GetCurveEaseInOut1()->Evaluate(m_fBubbleProgress);
	Rect b;
	if (GetDrawnBubble(b)) {
		pDraw->m_fDrawScale = 0.1f + 0.5f * t;
		pDraw->m_uiAlign = 0;
		SetDrawColor(kBubbleColour, pDraw, a * t);
		SGenbox* pTL = NamedBox("BOX_BUBBLE_TL");
		SGenbox* pT = NamedBox("BOX_BUBBLE_T");
		SGenbox* pL = NamedBox("BOX_BUBBLE_L");
		if (pTL && pT && pL)
			pDraw->DrawBox(b, pTL, pT, pL, 1, 15, 8);
		if (SGenbox* pTail = NamedBox("BOX_BUBBLE_ARRROW")) {
			pDraw->m_uiAlign = 0x12;
			pDraw->m_fDrawAngle = m_fTailAngle;
			pDraw->DrawGenboxAt(pTail, 0x28, 0, b.x + m_vTail.x * b.w, b.y + m_vTail.y * b.h);
			pDraw->m_fDrawAngle = 0.0f;
		}
		// The text fades in over the last fifth of the growth, when the box is nearly full size:
		// at t 0.9 its alpha is 0.45 of a.
		const float textAlpha = a * t * Clamp01((t - 0.8f) / 0.2f);
		if (textAlpha > 0.0f) {
			const float tw = std::max(b.w - 48.0f, 0.0f);
			pDraw->SelectFont(kHintFont);
			pDraw->m_fDrawScale = 0.2f + 0.8f * t;
			pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, textAlpha);
			// The hint goes in as an argument, not as the format, so a percent sign in it is drawn
			// as text.
			pDraw->DrawTextWrappedFlagsXY(b.x + 24.0f + tw / 2.0f, b.y + 24.0f + (b.h - 48.0f) / 2.0f, tw, 8, u"%s",
				SLocString(m_sHint).GetString().GetText());
		}
	}
	// The mark stands for a hint whose bubble is closed, and fades out as the bubble opens: alpha
	// 1 at t 0, 0.5 at t 0.25, gone at t 0.5. Its scale heads from 0.6 towards the bubble's
	// height.
	if (t < 0.5f && !m_sHint.IsEmpty()) {
		if (SGenbox* pMark = NamedBox("SPEECHBUBBLE")) {
			const float mh = float(pMark->GetHeight());
			pDraw->m_uiAlign = 0;
			pDraw->m_fDrawScale = 0.6f + t * ((mh > 0.0f ? r.h / mh : 1.0f) - 0.6f);
			SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, Clamp01(1.0f - 2.0f * t));
			pDraw->DrawGenboxAt(pMark, 8, 0, m.x + (r.x - m.x) * t, m.y + (r.y - m.y) * t);
		}
	}
}

// ---- the bubble view -----------------------------------------------------------------------------

UIStationCharacterBubble::~UIStationCharacterBubble() {}

bool UIStationCharacterBubble::GetCoverRect(Rect& rect) const {
	// The reference is weak, so the character may be destroyed before this view; there is then
	// nothing to cover.
	const UIStationCharacter* pCharacter = m_Character.Get();
	return pCharacter && pCharacter->GetDrawnBubble(rect);
}

void UIStationCharacterBubble::OnDraw(SUIRenderContext& ctx) {
	if (UIStationCharacter* pCharacter = m_Character.Get())
		pCharacter->DrawBubble(ctx);
	UIViewController* pRoot = GetViewController();
	IUIItem* pHand = pRoot ? pRoot->FindChild(String("drag_tutorial")) : nullptr;
	if (pHand && IsKindOf(pHand, &UIDragTutorial::s_ClassDesc)) {
		// The drag tutorial is drawn once more, faintly, so that it shows through the bubble. The
		// context is copied to leave the caller's alpha alone.
		SUIRenderContext faint = ctx;
		faint.m_fAlpha = 0.1f;
		pHand->OnDraw(faint);
	}
}

UIStationCharacterBubble* ShowCharacterBubble(UIViewController* pRoot, const String& name, bool bShow,
	const String& placement) {
	if (!pRoot)
		return nullptr;
	IUIItem* pFound = pRoot->FindChild(name);
	UIStationCharacterBubble* pBubble = pFound && IsKindOf(pFound, &UIStationCharacterBubble::s_ClassDesc)
		? static_cast<UIStationCharacterBubble*>(pFound)
		: nullptr;
	if (bShow) {
		if (!pBubble) {
			TSmartPtr<UIStationCharacterBubble> spMade(new UIStationCharacterBubble);
			const Rect& f = pRoot->GetFrame();
			pRoot->AddChild(spMade, name, Rect(0.0f, 0.0f, f.w, f.h), placement);
			// The raw pointer outlives spMade, so this counts on the controller holding its own
			// reference to the child.
			pBubble = spMade;
		}
		pBubble->Open();
	} else if (pBubble) {
		pBubble->BeginClose(false);
	}
	return pBubble;
}

} // namespace vorn
