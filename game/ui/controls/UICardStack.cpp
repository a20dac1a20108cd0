// The card stack's life: construction and style, the cards' own update,
// the frame's motion (drag, glide, snap, deal), the touch rules and the
// send-to-back shuffle. Its drawing is in UICardStackDraw.cpp.
#include "game/ui/controls/UICardStack.h"

#include "engine/platform/input/GameTouch.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UIMath.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(IUICardStackItem, IUICtrl);
VORN_DEFINE_CLASS(UICardStackCtrl, IUICtrl);

namespace {

// A release slower than this (cards per second) picks its card; faster
// coasts on.
constexpr float kCoastSpeed = 3.0f;
// Faster than this (cards per second) a page turn plays the riffle.
constexpr float kRiffleSpeed = 6.0f;
// Past either end the stack follows 5 % of the finger.
constexpr float kOverDrag = 0.05f;
// Within this of its target a snap settles.
constexpr float kSettle = 0.05f;
// The friction of a snap falls from 1.0 to 0.6 per 1/60 s over this
// distance to the target.
constexpr float kSnapBrakeDistance = 0.15f;
// The most a snap moves in a second (cards).
constexpr float kSnapSpeedLimit = 250.0f;
// A confirming tap's pop: the scale spring's kick.
constexpr float kConfirmPop = 0.05f;
// The pressed card's scale.
constexpr float kPressedScale = 0.95f;
constexpr I32 kHapticSelection = 0;
constexpr I32 kHapticError = 5;

// Edges included; an empty rectangle holds no point.
bool Inside(const Rect& r, float x, float y) {
	return r.w > 0.0f && r.h > 0.0f && x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// 0 .. count - 1; 0 for an empty stack.
float ClampToStack(float index, UI32 count) {
	return count == 0 ? 0.0f : std::clamp(index, 0.0f, float(count - 1));
}

// The nearest whole index, kept where an integer can hold it (a position
// never lies near these bounds, but the cast must stay defined).
I32 NearestIndex(float position) {
	constexpr float kLimit = 1.0e9f;
	return I32(UIRound(std::clamp(position, -kLimit, kLimit)));
}

void PlayHaptic(I32 kind) {
	if (CPlatform* pPlatform = Platform())
		pPlatform->PlayHaptic(kind);
}

IUICardStackItem* AsCard(IUIItem* pItem) {
	return pItem && IsKindOf(pItem, &IUICardStackItem::s_ClassDesc) ? static_cast<IUICardStackItem*>(pItem) : nullptr;
}

} // namespace

// ---- the card ---------------------------------------------------------------------

IUICardStackItem::IUICardStackItem(const DBRef& style) : IUICtrl(nullptr, EmptyString()) {
	SetStyleNode(style);
	m_fJitterX = RandSigned();
	m_fJitterY = RandSigned();
	m_fJitterAngle = RandSigned();
}

IUICardStackItem::~IUICardStackItem() {}

void IUICardStackItem::OnActivate(I32 reason) {
	IUICtrl::OnActivate(reason);
	NotifyDelegate(this, 0);
}

void IUICardStackItem::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_ConfirmTextKey = style.GetString("str_confirm", EmptyString());
	m_ActivateSound.ReadFromStyle(style, "snd_activate", "");
}

void IUICardStackItem::UpdateCard(bool bCurrent, float dt) {
	// A long stack's cards mostly rest: a value at its target stays there
	// without the cost of the step.
	const float weight = bCurrent ? 1.0f : 0.0f;
	if (m_fCurrentWeight != weight)
		m_fCurrentWeight = UIStepToward(m_fCurrentWeight, weight, 0.9f, dt);
	if (m_fShuffleTimer > 0.0f) {
		// The card rises in an arc over the whole second while its offset
		// closes within the first two thirds of it.
		const float u = std::clamp(1.0f - 1.5f * (1.0f - m_fShuffleTimer), 0.0f, 1.0f);
		m_fSlotOffset = GetCurveEaseInOut1()->Evaluate(u) * m_fShuffleStartOffset;
		const float arc = GetCurveEaseOut2()->Evaluate(std::clamp(1.0f - m_fShuffleTimer, 0.0f, 1.0f));
		m_fLift = -550.0f * std::sin(UI_PI * arc);
		m_fShuffleTimer -= dt;
		if (m_fShuffleTimer <= 0.0f) {
			m_fShuffleTimer = 0.0f;
			m_fSlotOffset = 0.0f;
			m_fLift = 0.0f;
		}
		return;
	}
	if (m_fSlotOffset != 0.0f)
		m_fSlotOffset = UIStepToward(m_fSlotOffset, 0.0f, 0.9f, dt);
	m_fLift = 0.0f;
}

void IUICardStackItem::PlayActivateSound() { m_ActivateSound.Play(1.0f); }

void IUICardStackItem::StartShuffle() {
	if (m_fShuffleTimer != 0.0f)
		return;
	m_fShuffleTimer = 1.0f;
	m_fShuffleStartOffset = m_fSlotOffset;
}

// ---- the stack: construction and style ------------------------------------------

UICardStackCtrl::UICardStackCtrl(IUICtrlDelegate* pOwner, const DBRef& style) : IUICtrl(pOwner, EmptyString()) {
	SetStyleNode(style);
	SetFlags(GetFlags() | UI_ITEM_SELF_DRAWN_CHILDREN);
	m_ColConfirm = Color4(1.0f, 1.0f, 1.0f, 1.0f);
}

UICardStackCtrl::~UICardStackCtrl() {}

void UICardStackCtrl::ApplyStyle(const DBRef& style) {
	m_ColConfirm = GetStyleColor(style, "col_confirm", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_ConfirmFont.ReadFromStyle(style, "font_confirm", "medium_upper");
	m_ConfirmTextKey = style.GetString("str_confirm", EmptyString());
	m_bConfirmAbove = style.GetBool("confirm_above", false);
	m_bShowNavigation = style.GetBool("show_navigation", true);
	m_FlipSingle.ReadFromStyle(style, "snd_card_flip_single", "");
	m_FlipMulti.ReadFromStyle(style, "snd_card_flip_multi", "");
	m_Shuffle.ReadFromStyle(style, "snd_shuffle", "");
	m_InvalidSelection.ReadFromStyle(style, "snd_invalid_selection", "");
}

void UICardStackCtrl::Place(const Rect& frame, const String& placement) {
	(void)placement;
	OnResize(frame);
}

void UICardStackCtrl::OnResize(const Rect& frame) {
	// Without the card background there is no card area: the stack still
	// draws its dots and hint, and no tap lands on a card.
	const float bw = ACTIVE_CARD_BG ? float(ACTIVE_CARD_BG->GetWidth()) : 0.0f;
	const float bh = ACTIVE_CARD_BG ? float(ACTIVE_CARD_BG->GetHeight()) : 0.0f;
	const float fit = (bw < 0.0001f || bh < 0.0001f) ? 1.0f : std::min(frame.w / bw, frame.h / bh);
	// Never larger than the box itself.
	m_fCardScale = std::clamp(fit, 0.0f, 1.0f);
	const float w = bw * m_fCardScale, h = bh * m_fCardScale;
	m_CardRect = Rect(UIRound(frame.x + frame.w / 2 - w / 2), UIRound(frame.y + frame.h / 2 - h / 2), w, h);
}

// ---- cards and their order ---------------------------------------------------------

void UICardStackCtrl::AddCard(IUICardStackItem* pCard, const String& name) {
	if (!pCard)
		return;
	AddChild(pCard, name, Rect());
	pCard->SetDelegate(this);
	m_iCurrentIndex = I32(GetChildCount());
	m_fPosition = float(GetChildCount());
}

bool UICardStackCtrl::IsDragging() const { return m_CapturedTouch.Get() != nullptr; }

void UICardStackCtrl::DropCapturedTouch() { m_CapturedTouch.Reset(); }

IUICardStackItem* UICardStackCtrl::GetCurrentCard() const {
	if (m_iCurrentIndex < 0)
		return nullptr;
	return AsCard(GetChild(UI32(m_iCurrentIndex)));
}

void UICardStackCtrl::SnapToCard(I32 index) {
	DropCapturedTouch();
	m_bSnapping = true;
	m_fSnapTarget = ClampToStack(float(index), GetChildCount());
}

void UICardStackCtrl::SetCurrentCard(I32 index) {
	DropCapturedTouch();
	// Stored as given: an index off the stack is put right by the next
	// update, with its flip and tick.
	m_iCurrentIndex = index;
	m_bSnapping = false;
	m_fPosition = ClampToStack(float(index), GetChildCount());
	m_fVelocity = 0.0f;
	m_bDealing = false;
}

void UICardStackCtrl::SendCardToBack(I32 index) {
	const UI32 n = GetChildCount();
	if (index < 0 || UI32(index) >= n)
		return;
	IUICardStackItem* pMoving = AsCard(GetChild(UI32(index)));
	if (!pMoving)
		return;
	// The offsets make up for the swaps, so nothing jumps: the moving card
	// starts where it was and each card it passes glides back one place.
	for (UI32 i = UI32(index); i + 1 < n; ++i) {
		if (IUICardStackItem* pNext = AsCard(GetChild(i + 1)))
			pNext->SetSlotOffset(pNext->GetSlotOffset() + 1.0f);
		pMoving->SetSlotOffset(pMoving->GetSlotOffset() - 1.0f);
		SwapChildren(i, i + 1);
	}
	pMoving->StartShuffle();
	m_Shuffle.Play(1.0f);
}

I32 UICardStackCtrl::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	NotifyDelegate(pSender, code);
	return 0;
}

void UICardStackCtrl::OnActivate(I32 reason) {
	IUICardStackItem* pCard = GetCurrentCard();
	if (m_pDelegate && pCard && pCard->IsEnabled())
		pCard->OnActivate(reason);
}

// ---- the frame ---------------------------------------------------------------------

void UICardStackCtrl::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	const UI32 n = GetChildCount();
	// While dealing the stack may rest one place past its last card.
	const float maxPos = m_bDealing ? float(n) : float(n > 0 ? n - 1 : 0);
	// A frame of no time moves nothing: a drag's speed would divide by it,
	// and the glide's steps are all zero anyway.
	if (dt > 0.0f)
		UpdateMotion(dt, maxPos);
	UpdateCurrentIndex();

	if (m_fActivationDelay > 0.0f) {
		m_fActivationDelay -= dt;
		if (m_fActivationDelay <= 0.0f) {
			m_fActivationDelay = 0.0f;
			OnActivate(UI_ACTIVATED_BY_TAP);
		}
	}
	m_fSideFade = UIStepToward(m_fSideFade, m_bConfirmPending ? 0.0f : 1.0f, 0.9f, dt);
	UpdateCurrentScale(dt);
	if (m_fShakeTimer > 0.0f)
		m_fShakeTimer = std::max(m_fShakeTimer - 2.2f * dt, 0.0f);

	// The count is read again each step: a card's update may change the list.
	for (UI32 i = 0; i < GetChildCount(); ++i) {
		TSmartPtr<IUIItem> spChild = GetChild(i);
		IUICardStackItem* pCard = AsCard(spChild.Get());
		if (!pCard)
			continue;
		pCard->OnUpdate(ctx);
		pCard->UpdateCard(I32(i) == m_iCurrentIndex, dt);
	}
	if (m_bFlashStarted)
		m_fFlashProgress = std::min(m_fFlashProgress + 1.5f * dt, 1.0f);
}

void UICardStackCtrl::UpdateMotion(float dt, float maxPos) {
	const float k = 60.0f * dt;
	if (CGameTouchInput* pTouch = m_CapturedTouch.Get()) {
		const float prev = m_fPosition;
		float p = m_fDragStartPosition + (pTouch->m_Current.m_fX - pTouch->m_Start.m_fX) / DRAG_PER_CARD;
		if (p < 0.0f)
			p *= kOverDrag;
		else if (p > maxPos)
			p = maxPos + (p - maxPos) * kOverDrag;
		m_fPosition = p;
		m_fVelocity = (p - prev) / dt;
		m_bSnapping = false;
		return;
	}

	m_fVelocity = UIStepToward(m_fVelocity, 0.0f, 0.93f, dt);
	m_fPosition += dt * m_fVelocity;
	if (m_bSnapping) {
		const float d = m_fSnapTarget - m_fPosition;
		const float step =
			std::clamp((1.0f - std::pow(0.2f, k)) * d, -kSnapSpeedLimit * dt, kSnapSpeedLimit * dt);
		// The friction falls from 1.0 to 0.6 per 1/60 s near the target.
		const float brake = 0.6f + 0.4f * std::min(std::fabs(d) / kSnapBrakeDistance, 1.0f);
		m_fVelocity = (m_fVelocity + step) * std::pow(brake, k);
	} else if (std::fabs(m_fVelocity) < kCoastSpeed) {
		// Leaning at most half a card the way the stack moves.
		const float lean = std::clamp(0.2f * m_fVelocity, -0.5f, 0.5f);
		m_fSnapTarget = std::clamp(UIRound(m_fPosition + lean), 0.0f, maxPos);
		m_bSnapping = true;
	}

	if (m_fPosition < 0.0f) {
		m_fPosition = UIStepToward(m_fPosition, 0.0f, 0.8f, dt);
		m_fVelocity *= std::pow(2.0f, -k);
		if (m_fPosition > -0.0001f)
			m_fPosition = 0.0f;
	} else if (m_fPosition > maxPos) {
		m_fPosition = UIStepToward(m_fPosition, maxPos, 0.8f, dt);
		m_fVelocity *= std::pow(2.0f, -k);
		if (m_fPosition < maxPos + 0.0001f)
			m_fPosition = maxPos;
	} else if (m_bSnapping && std::fabs(m_fSnapTarget - m_fPosition) < kSettle) {
		const float d = m_fSnapTarget - m_fPosition;
		m_fPosition += std::clamp((1.0f - std::pow(0.8f, k)) * d, -kSnapSpeedLimit * dt, kSnapSpeedLimit * dt);
		m_fVelocity *= std::pow(2.0f, -k);
		if (m_fSnapTarget < float(GetChildCount()))
			m_bDealing = false;
	}
}

void UICardStackCtrl::UpdateCurrentIndex() {
	const I32 i = NearestIndex(m_fPosition);
	if (i == m_iCurrentIndex)
		return;
	m_iCurrentIndex = i;
	(std::fabs(m_fVelocity) > kRiffleSpeed ? m_FlipMulti : m_FlipSingle).Play(1.0f);
	PlayHaptic(kHapticSelection);
}

void UICardStackCtrl::UpdateCurrentScale(float dt) {
	float v = 0.0f;
	if (m_bPressed) {
		m_fCurrentScale = UIStepToward(m_fCurrentScale, kPressedScale, 0.8f, dt);
		m_fScaleVelocity = 0.0f;
	} else if (m_bConfirmPending) {
		// The pop keeps swinging.
		v = m_fScaleVelocity;
	} else {
		m_fCurrentScale = UIStepToward(m_fCurrentScale, 1.0f, 0.95f, dt);
		m_fScaleVelocity = 0.0f;
	}
	const float k = 60.0f * dt;
	m_fScaleVelocity = std::pow(m_fScaleDamping, k) *
		(v + (m_fScaleTarget - m_fCurrentScale) * (1.0f - std::pow(1.0f - m_fScaleStiffness, k)));
	m_fCurrentScale += m_fScaleVelocity;
}

// ---- touches -----------------------------------------------------------------------

void UICardStackCtrl::RefuseSelection() {
	m_fShakeTimer = 1.0f;
	PlayHaptic(kHapticError);
	m_InvalidSelection.Play(1.0f);
}

bool UICardStackCtrl::OnTouch(SUIInputContext& ctx) {
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (m_bDealing || !pTouch)
		return false;
	const Rect frame(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const Rect visible = UIIntersectRects(frame, GetViewportRect());
	const float sx = pTouch->m_Start.m_fX, sy = pTouch->m_Start.m_fY;
	if (!Inside(visible, sx, sy))
		return false;
	m_bPressed = false;
	if (m_CapturedTouch.Get() == pTouch)
		return true;
	if (m_bConfirmPending) {
		DropCapturedTouch();
		return true;
	}
	// Sideways only: a vertical move never drags the stack.
	if (std::fabs(sx - pTouch->m_Current.m_fX) > TAP_DISTANCE) {
		m_CapturedTouch = pTouch;
		m_fDragStartPosition = m_fPosition;
		return true;
	}

	const Rect card = LocalToScreen(m_CardRect, false);
	const bool bDown = pTouch->m_bDown;
	if (Inside(card, sx, sy)) {
		IUICardStackItem* pCard = GetCurrentCard();
		const bool bCanConfirm = pCard && pCard->IsEnabled();
		if (bCanConfirm)
			m_bPressed = true;
		if (bDown)
			return true;
		m_bPressed = false;
		if (bCanConfirm) {
			m_bConfirmPending = true;
			m_fActivationDelay = CONFIRM_DELAY;
			m_fScaleVelocity = kConfirmPop;
			pCard->PlayActivateSound();
			DropCapturedTouch();
		} else {
			RefuseSelection();
		}
		return true;
	}
	const bool bLeft = sx < card.x, bRight = sx > card.x + card.w;
	if (!bLeft && !bRight) {
		// Above or below the card area.
		DropCapturedTouch();
		return true;
	}
	if (bDown)
		return true;
	// Left of the card lie the later cards.
	m_fSnapTarget = ClampToStack(float(I64(m_iCurrentIndex) + (bLeft ? 1 : -1)), GetChildCount());
	m_bSnapping = true;
	DropCapturedTouch();
	return true;
}

} // namespace vorn
