/*
 * Shows a pile of event cards that the player leafs through by swiping or that TurnTo moves to a
 * given card. OnTouch only takes hold of the finger; OnUpdate reads it each frame, moves the
 * swipe, changes the current card and reduces it all to a signed progress, from which OnDraw
 * places every card. A new list waits as a second pile until the shown one has folded away, and
 * then OnUpdate swaps them. Turning and swapping both end in the idle state, the one state in
 * which swipes are followed.
 */
#include "game/ui/worldmap/UIMapDestinationStack.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIMapEventCard_Destination, UIMapEventCard);
VORN_DEFINE_CLASS(UIMapDestinationStack, IUICtrl);

namespace {

constexpr float kFlipLimit = 1.57075f;
constexpr int kCounterFont = 7;

// Keeps the flip just short of half of pi. OnDraw relies on it: -2.1 * t - 0.3 passes the limit at
// a progress of about 0.61.
float ClampFlip(float f) { return std::clamp(f, -kFlipLimit, kFlipLimit); }

// Lets the card's constructor pass a position to its base even for a null event.
Vec2f EventLocation(CSimEvent* pEvent) { return pEvent ? pEvent->GetLocation() : Vec2f(0.0f, 0.0f); }

} // namespace

// ---- the destination card -----------------------------------------------------------------

UIMapEventCard_Destination::UIMapEventCard_Destination(const DBRef& style, CSimEvent* pEvent)
	: UIMapEventCard(style, pEvent, EventLocation(pEvent)) {}

UIMapEventCard_Destination::~UIMapEventCard_Destination() {}

void UIMapEventCard_Destination::ApplyStyle(const DBRef& style) {
	UIMapEventCard::ApplyStyle(style);
	m_sndMagnify.ReadFromStyle(style, "snd_magnify", nullptr);
	m_sndMinimize.ReadFromStyle(style, "snd_minimize", nullptr);
}

// The centre is the frame plus the origin. The stack passes a zero origin with frames already in
// screen coordinates, so nothing is added twice.
void UIMapEventCard_Destination::OnDraw(SUIRenderContext& ctx) {
	m_vCentre = Vec2f(m_Frame.x + ctx.m_vOrigin.x + m_Frame.w * 0.5f, m_Frame.y + ctx.m_vOrigin.y + m_Frame.h * 0.5f);
	UIMapEventCard::OnDraw(ctx);
}

// ---- the stack -------------------------------------------------------------------------------

UIMapDestinationStack::UIMapDestinationStack(IUICtrlDelegate* pOwner, const DBRef& style)
	: IUICtrl(pOwner), m_CardStyle(style) {
	SetStyleNode(style);
}

UIMapDestinationStack::~UIMapDestinationStack() {
	m_pSwipeTouch = nullptr;
	m_aPending.RemoveAll();
	m_aCards.RemoveAll();
}

void UIMapDestinationStack::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_sndMagnify.ReadFromStyle(style, "snd_magnify", nullptr);
	m_sndMinimize.ReadFromStyle(style, "snd_minimize", nullptr);
}

// Reaches 16 beyond the frame on the left and top and 200 beyond it on the right and bottom,
// because the extra 216 includes the 16 of the shifted corner.
Rect UIMapDestinationStack::GetTouchRect() const {
	return Rect(m_Frame.x - 16.0f, m_Frame.y - 16.0f, m_Frame.w + 216.0f, m_Frame.h + 216.0f);
}

bool UIMapDestinationStack::HasSwipeTouch() const { return m_pSwipeTouch.Get() != nullptr; }

void UIMapDestinationStack::DropSwipe() { m_pSwipeTouch = nullptr; }

// Offsets and velocities go together; a velocity left behind would set the next card moving by
// itself.
void UIMapDestinationStack::ClearSwipe() {
	m_fSwipeFwd = m_fSwipeFwdVel = m_fSwipeBack = m_fSwipeBackVel = 0.0f;
}

void UIMapDestinationStack::Place(const Rect& frame, const String& placement) {
	IUICtrl::Place(frame, placement);
	SetRect(frame);
	SetAlpha(0.1f);
	m_bExpanded = false;
	m_fExpand = 0.0f;
	m_eState = STATE_IDLE;
	m_nCurrent = m_nTarget = 0;
	ClearSwipe();
}

// The distance a card travels for one full change. OnUpdate divides by it, so MIN_SWIPE_WIDTH has
// to stay above zero.
float UIMapDestinationStack::SwipeWidth(float screenRight, float x0) {
	return std::max(screenRight - x0 - 64.0f, MIN_SWIPE_WIDTH);
}

// Compares with the pile that will show next: the waiting one if there is one, else the shown one.
// The same events in the same order return false, and pShow is then ignored; use TurnTo to change
// the card.
bool UIMapDestinationStack::SetDestinations(const TArray<CSimEvent*>& list, CSimEvent* pShow) {
	const TArray<TSmartPtr<UIMapEventCard_Destination>>& compared = m_eState == STATE_PENDING ? m_aPending : m_aCards;
	if (compared.GetCount() == list.GetCount()) {
		bool bSame = true;
		for (UI32 i = 0; i < list.GetCount() && bSame; ++i)
			bSame = compared[i]->GetEvent() == list[i];
		if (bSame)
			return false;
	}
	// Only the list given last is to show: one waiting before it goes.
	m_aPending.RemoveAll();
	m_nPendingSelect = 0;
	for (UI32 i = 0; i < list.GetCount(); ++i) {
		TSmartPtr<UIMapEventCard_Destination> spCard = MakeRef<UIMapEventCard_Destination>(m_CardStyle, list[i]);
		spCard->Place(m_Frame, EmptyString());
		spCard->ApplyStyle(spCard->GetStyleNode());
		m_aPending.Add(spCard);
		// If pShow is null or not in the list, the first card is selected. If it is listed twice,
		// the later place wins.
		if (list[i] && list[i] == pShow)
			m_nPendingSelect = i;
	}
	m_eState = STATE_PENDING;
	return true;
}

// Searches the waiting pile while there is one, as TurnTo does with its index, so the result can
// be handed to TurnTo in the same state.
I32 UIMapDestinationStack::FindCard(const CSimEvent* pEvent) const {
	if (!pEvent)
		return -1;
	const TArray<TSmartPtr<UIMapEventCard_Destination>>& cards = m_eState == STATE_PENDING ? m_aPending : m_aCards;
	for (UI32 i = 0; i < cards.GetCount(); ++i)
		if (cards[i]->GetEvent() == pEvent)
			return I32(i);
	return -1;
}

// The index isn't checked here. OnUpdate copes with one out of range: a turn ends at once, and a
// waiting pile opens on its first card.
void UIMapDestinationStack::TurnTo(UI32 index) {
	if (m_eState == STATE_PENDING) {
		m_nPendingSelect = index;
		return;
	}
	m_eState = STATE_TURNING;
	m_nTarget = index;
}

UIMapEventCard_Destination* UIMapDestinationStack::GetCard(UI32 index) const {
	return index < m_aCards.GetCount() ? m_aCards[index].Get() : nullptr;
}

CSimEvent* UIMapDestinationStack::GetCurrentEvent() const {
	const UIMapEventCard_Destination* pCard = GetCard(m_nCurrent);
	return pCard ? pCard->GetEvent() : nullptr;
}

// Counts from one: index 0 of three cards reads "1 / 3".
StringW UIMapDestinationStack::GetCounterText() const {
	String text;
	text.AppendInt(I32(m_nCurrent + 1));
	text.Append(String(" / "));
	text.AppendInt(I32(m_aCards.GetCount()));
	return StringW(text.GetText());
}

// ---- the frame -----------------------------------------------------------------------------------

void UIMapDestinationStack::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	// The share of the remaining way covered this frame, independent of the frame rate. A sixtieth
	// of a second gives 0.2, a thirtieth 0.36, the same as two sixtieths in a row.
	const float k = 1.0f - std::pow(0.8f, 60.0f * dt);
	// A waiting list folds the pile even while it is expanded; otherwise the swap below would not
	// come.
	if (m_bExpanded && m_eState != STATE_PENDING) {
		m_fExpand += k * (1.0f - m_fExpand);
		SetAlpha(GetAlpha() + k * (1.0f - GetAlpha()));
	} else {
		m_fExpand += k * (0.0f - m_fExpand);
	}

	float screenRight = m_Frame.x + m_Frame.w;
	IUIAppHost* pHost = GetUIAppHost();
	if (CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr) {
		const Rect& screen = pDraw->GetScreenRect();
		screenRight = screen.x + screen.w;
	}
	const float A = SwipeWidth(screenRight, m_Frame.x + ctx.m_vOrigin.x);
	const UI32 count = m_aCards.GetCount();

	if (m_eState == STATE_IDLE) {
		if (CGameTouchInput* pTouch = m_pSwipeTouch.Get()) {
			const float d = pTouch->m_Current.m_fX - pTouch->m_Start.m_fX;
			// The offset from the touch's start is split by sign, so at least one of the two parts
			// is zero.
			const float fwd = std::max(d, 0.0f), back = std::min(d, 0.0f);
			// A frame of no time keeps the velocities it had.
			if (dt > 0.0f) {
				m_fSwipeFwdVel = (fwd - m_fSwipeFwd) / dt;
				m_fSwipeBackVel = (back - m_fSwipeBack) / dt;
			}
			m_fSwipeFwd = fwd;
			m_fSwipeBack = back;
		} else {
			float& p = m_fSwipeFwd;
			float& v = m_fSwipeFwdVel;
			// After release the card either falls back or flies on, with 0.3 of the width as the
			// divide. With a width of 1000, a card at 200 is slowed and then pulled back, while
			// one at 400 speeds up unless it is already returning. The backward swipe below
			// mirrors this, with its divide at 0.4.
			if (p > 0.0f && p < 0.3f * A)
				v += (v > 0.0f ? -1000.0f : -5000.0f) * dt;
			else if (p >= 0.3f * A)
				v += (v >= 0.0f ? 5000.0f : 1000.0f) * dt;
			float& n = m_fSwipeBack;
			float& m = m_fSwipeBackVel;
			if (n > -0.4f * A && n < 0.0f)
				m += (m >= 0.0f ? 5000.0f : 1000.0f) * dt;
			else if (n <= -0.4f * A)
				m += (m > 0.0f ? -1000.0f : -5000.0f) * dt;
			p += v * dt;
			n += m * dt;
		}
		if (m_fSwipeFwd > 0.0f && m_fSwipeFwd >= A) {
			// Letting go of the finger here ends its swipe for good: OnTouch takes up new touches
			// only, so one long drag can't leaf through several cards.
			DropSwipe();
			m_nCurrent = count > 0 && m_nCurrent + 1 < count ? m_nCurrent + 1 : 0;
			ClearSwipe();
			// Tells the owner that a swipe changed the card. The turning branch sends no such
			// notice.
			NotifyDelegate(this, 1);
		} else if (m_fSwipeFwd <= 0.0f) {
			// A card that falls back past its rest position stops there and doesn't swing to the
			// other side.
			m_fSwipeFwd = m_fSwipeFwdVel = 0.0f;
		}
		if (m_fSwipeBack <= -A) {
			DropSwipe();
			m_nCurrent = m_nCurrent == 0 ? (count > 0 ? count - 1 : 0) : m_nCurrent - 1;
			ClearSwipe();
			NotifyDelegate(this, 1);
		} else if (m_fSwipeBack >= 0.0f) {
			m_fSwipeBack = m_fSwipeBackVel = 0.0f;
		}
	} else if (m_eState == STATE_TURNING) {
		// A turn overrides the player: the finger is dropped and the velocities are cleared, so no
		// swipe goes on afterwards.
		DropSwipe();
		m_fSwipeFwdVel = m_fSwipeBackVel = 0.0f;
		if (count == 0 || m_nTarget >= count) {
			m_eState = STATE_IDLE;
		} else if (m_nCurrent != m_nTarget) {
			const I32 diff = I32(m_nTarget) - I32(m_nCurrent);
			const I32 alt = m_nTarget > m_nCurrent ? diff - I32(count) : diff + I32(count);
			// Takes the shorter way round the ring. From card 0 to card 4 of five, diff is 4 and
			// alt is -1, so it goes one step back. On a tie the direct way is kept.
			const I32 way = std::abs(alt) < std::abs(diff) ? alt : diff;
			// Speed grows with the cards still to pass and is worked out anew each frame, so a
			// long turn slows as it nears its target.
			const float s = float(std::abs(way));
			if (way > 0) {
				m_fSwipeFwd += TURN_SPEED * s * dt;
				m_fSwipeBack = 0.0f;
				if (m_fSwipeFwd >= A) {
					m_fSwipeFwd = 0.0f;
					m_nCurrent = m_nCurrent + 1 < count ? m_nCurrent + 1 : 0;
				}
			} else {
				m_fSwipeFwd = 0.0f;
				m_fSwipeBack -= TURN_SPEED * s * dt;
				if (m_fSwipeBack <= -A) {
					m_fSwipeBack = 0.0f;
					m_nCurrent = m_nCurrent == 0 ? count - 1 : m_nCurrent - 1;
				}
			}
		}
		if (m_nCurrent == m_nTarget)
			m_eState = STATE_IDLE;
	} else if (m_eState == STATE_PENDING && m_fExpand < 0.01f) {
		// Swapped when the pile has all but left past the right edge of the screen, so the change
		// is hardly seen.
		m_aCards = m_aPending;
		m_aPending.RemoveAll();
		m_nCurrent = m_nTarget = m_nPendingSelect < m_aCards.GetCount() ? m_nPendingSelect : 0;
		m_eState = STATE_IDLE;
	}

	// Positive means towards the next card, negative towards the previous one, and 1 or -1 a full
	// change. OnDraw depends on these signs.
	if (m_fSwipeFwd > 0.0f)
		m_fProgress = std::clamp(m_fSwipeFwd / A, 0.0f, 1.0f);
	else if (m_fSwipeBack < 0.0f)
		m_fProgress = -std::clamp(-m_fSwipeBack / A, 0.0f, 1.0f);
	else
		m_fProgress = 0.0f;

	for (UI32 i = 0; i < m_aCards.GetCount(); ++i) {
		// Holds its own reference, so the card outlives its update even if the list changes
		// meanwhile.
		TSmartPtr<UIMapEventCard_Destination> spCard = m_aCards[i];
		spCard->OnUpdate(ctx);
	}
}

void UIMapDestinationStack::RefreshText() {
	IUICtrl::RefreshText();
	for (UI32 i = 0; i < m_aCards.GetCount(); ++i)
		m_aCards[i]->RefreshText();
}

// ---- touches -----------------------------------------------------------------------------------

bool UIMapDestinationStack::OnTouch(SUIInputContext& ctx) {
	// A folded pile lets touches through, while an expanded one that is turning or waiting
	// swallows them.
	if (!m_bExpanded)
		return false;
	if (m_eState != STATE_IDLE)
		return true;
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch)
		return false;
	Rect area = GetTouchRect();
	area.x += ctx.m_vOrigin.x;
	area.y += ctx.m_vOrigin.y;
	// Tests where the finger came down, so a swipe stays with the stack after leaving the area.
	const float sx = pTouch->m_Start.m_fX, sy = pTouch->m_Start.m_fY;
	if (sx < area.x || sy < area.y || sx > area.x + area.w || sy > area.y + area.h)
		return false;
	if (pTouch->m_iState == GESTURE_TAP) {
		DropSwipe();
		NotifyDelegate(this, 0);
		return true;
	}
	if (!m_pSwipeTouch.Get() && pTouch->m_bNew && m_aCards.GetCount() >= 2)
		m_pSwipeTouch = pTouch;
	// On release the last velocity stays, and OnUpdate carries the card on from there.
	if (!pTouch->m_bDown)
		DropSwipe();
	return true;
}

// ---- drawing -----------------------------------------------------------------------------------

void UIMapDestinationStack::DrawShadow(CDrawBase* pDraw, const Rect& rect, float f) {
	if (f <= 0.005f)
		return;
	pDraw->m_uiAlign = 0;
	SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, std::min(0.75f * f, 1.0f));
	// The strip is 80 wide and centred on the card's left edge.
	SUIImage(String("BAR_PROGRESS_SHADOW_L")).DrawStretched(pDraw, Rect(rect.x - 40.0f, rect.y + 1.0f, 80.0f, rect.h - 2.0f), 0, 0);
}

void UIMapDestinationStack::DrawOne(
	SUIRenderContext& ctx, UIMapEventCard_Destination* pCard, const Rect& rect, float flip, float scale) {
	// One card can be drawn twice in a frame: with two cards, a backward swipe shows the current
	// one in the pile and again coming in from the right. The pose is therefore set right before
	// each draw.
	pCard->m_fFlip = flip;
	pCard->m_fScale = scale;
	pCard->SetRect(rect);
	SUIRenderContext cardCtx = ctx;
	cardCtx.m_vOrigin = Vec2f(0.0f, 0.0f);
	pCard->OnDraw(cardCtx);
}

void UIMapDestinationStack::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	const UI32 c = m_aCards.GetCount();
	if (!pDraw || c == 0)
		return;
	const float t = m_fProgress;
	const Rect& screen = pDraw->GetScreenRect();
	const float SR = screen.x + screen.w;
	const float x0 = m_Frame.x + ctx.m_vOrigin.x, y0 = m_Frame.y + ctx.m_vOrigin.y;
	const float w = m_Frame.w, h = m_Frame.h;
	// Folded, the pile stands 16 beyond the right edge of the screen; expanded, at its frame. With
	// an edge of 1000 and a frame at 600, half expanded gives 808.
	const float BX = SR + 16.0f + m_fExpand * (x0 - (SR + 16.0f));
	const Vec2f size = m_aCards[0]->GetCardSize();
	const Rect centred(UIRound(BX + w / 2.0f - size.x / 2.0f), UIRound(y0 + h / 2.0f - size.y / 2.0f), size.x, size.y);

	// The pile, deepest first.
	const UI32 n = std::min<UI32>(c, PILE_DEPTH);
	for (UI32 d = n; d-- > 0;) {
		UIMapEventCard_Destination* pCard = m_aCards[(m_nCurrent + d) % c];
		Rect rect = centred;
		const float dd = float(d) - t;
		float shift;
		if (c == 1) {
			shift = 6.0f * dd;
		} else {
			// Deeper cards peek out to the left by shrinking steps: three cards at rest are
			// shifted by 0, 9 and 12. As the progress grows, each moves towards the place of the
			// one above it.
			const float e = 1.0f - dd / float(n - 1);
			shift = 6.0f * float(n - 1) * (1.0f - e * e);
		}
		rect.x -= std::max(shift, 0.0f);
		float flip = 0.0f;
		const float l = float(n - 1 - d);
		// Scales the same way: three cards at rest get 0.95, 0.975 and 1.0, and at full progress
		// the second reaches 1.0.
		const float q = c == 1 ? 1.0f : std::min((t + l) / float(n - 1), 1.0f);
		float scale = 0.95f + 0.05f * q;
		if (d == 0) {
			rect.x += m_fSwipeFwd;
			if (t > 0.0f) {
				const float u = std::min(t, 1.0f);
				flip = ClampFlip(-0.3f * u);
				scale = 1.0f + 0.1f * u;
				DrawShadow(pDraw, rect, u);
			}
		}
		DrawOne(ctx, pCard, rect, flip, scale);
	}

	if (c >= 2) {
		const float A2 = std::max(SR - BX - 64.0f, MIN_SWIPE_WIDTH);
		const UI32 before = m_nCurrent == 0 ? c - 1 : m_nCurrent - 1;
		Rect rect = centred;
		// The previous card rests one swipe width to the right, flipped by -0.3 at scale 1.1. That
		// is the pose in which the top card ends a forward swipe on an expanded pile, so the
		// change of index causes no jump.
		rect.x = A2 + m_fSwipeBack + rect.x;
		float flip, scale, f;
		if (t > 0.0f) {
			// During a forward swipe this card makes room by sliding to the screen's right edge.
			rect.x += t * (SR - rect.x);
			flip = ClampFlip(-2.1f * t - 0.3f);
			scale = 1.1f;
			f = 1.0f - std::min(16.0f * t, 1.0f);
		} else {
			// During a backward swipe the flip goes to 0 and the scale to 1.0, so the card lands
			// as the new top of the pile.
			const float u = std::clamp(t + 1.0f, 0.0f, 1.0f);
			flip = ClampFlip(-0.3f * u);
			scale = 1.0f + 0.1f * u;
			f = t < 0.0f ? u : 1.0f;
		}
		// Clips the shadow to the pile's card area, so it falls on the cards and not beside them.
		pDraw->PushClipRect(centred, true);
		DrawShadow(pDraw, rect, f);
		pDraw->PopClipRect();
		DrawOne(ctx, m_aCards[before], rect, flip, scale);

		if (t < 0.0f) {
			const UI32 earlier = before == 0 ? c - 1 : before - 1;
			const float X1 = A2 + centred.x;
			Rect incoming = centred;
			// The card before that one enters from the screen's right edge and reaches the vacated
			// resting place at a progress of -1, ready for the next swipe.
			incoming.x = X1 + (SR - X1) * (t + 1.0f);
			const float fIn = 1.0f - std::min(16.0f * (t + 1.0f), 1.0f);
			pDraw->PushClipRect(centred, true);
			DrawShadow(pDraw, incoming, fIn);
			pDraw->PopClipRect();
			DrawOne(ctx, m_aCards[earlier], incoming, ClampFlip(-2.1f * (t + 1.0f) - 0.3f), 1.1f);
		}
	}

	const Rect plate(UIRound(BX + w - 90.0f), UIRound(y0 - 26.0f) - 4.0f, 90.0f, 26.0f);
	// The record carries the stack's own alpha already.
	const float a2 = std::clamp(2.0f * ctx.m_fAlpha, 0.0f, 1.0f);
	pDraw->m_uiAlign = 0;
	// Doubling the alpha makes the plate fade in ahead of the cards: 0.3 gives 0.6, and from 0.5
	// on it is solid.
	SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, a2);
	pDraw->DrawRect(plate, 0, 0);
	pDraw->m_uiAlign = 20;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, a2);
	pDraw->SelectFont(kCounterFont);
	DrawUILabel(pDraw, plate.x + plate.w / 2.0f, plate.y + plate.h / 2.0f, 0, GetCounterText());
}

} // namespace vorn
