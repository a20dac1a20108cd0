/*
 * Plays the looping hand gesture as a small state machine whose states set target values that the
 * drawn values chase. An update first resolves the end points from the linked items or keeps the
 * fixed ones, then lets the current state set its targets and advance its phase, then eases
 * position, alpha and scale towards them. A separate overall fade hides the hand during a real
 * drag or when an end point is lacking, and drawing multiplies it into both alphas. Restarting
 * drops fixed points but keeps the mode and the item links.
 */
#include "game/ui/tutorial/UIDragTutorial.h"

#include "engine/draw/DrawBase.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/controls/UIListView.h"
#include "game/ui/basecamp/UISlotCtrl.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIDragTutorial, IUIView);

namespace {

// The values index kRate and kNext, so a new or moved state needs both tables changed with it.
enum : I32 {
	STATE_START = 0,
	STATE_FADE_IN = 1,
	STATE_PRESS = 2,
	STATE_DRAG = 3,
	STATE_RELEASE = 4,
	STATE_FADE_OUT = 5,
	STATE_MOVE_IN = 6,
	STATE_REST = 7,
};

// Phase per second of each state (state 0 lasts one update).
const float kRate[8] = {1.0f, 4.0f, 1.3f, 0.7f, 1.0f, 4.0f, 1.0f, 0.25f};
// The next state in mode 0 and in mode 1; a state of the other mode runs
// to its end and returns to the start.
const I32 kNext[2][8] = {{1, 2, 3, 4, 5, 0, 0, 0}, {6, 0, 0, 0, 5, 0, 4, 0}};

Vec2f ScreenCentre(const IUIItem& item) {
	const Rect r = item.LocalToScreen(item.GetContentRect(), false);
	return Vec2f(r.x + r.w * 0.5f, r.y + r.h * 0.5f);
}

// A list view stands for its first child, so the hand starts on an entry and not in the middle of
// the list.
IUIItem* ResolveSource(IUIItem* pItem) {
	if (pItem && IsKindOf(pItem, &UIListView::s_ClassDesc))
		return pItem->GetChild(0);
	return pItem;
}

// A slot group stands for its first open, empty slot.
IUIItem* ResolveTarget(IUIItem* pItem) {
	if (!pItem || !IsKindOf(pItem, &UISlotGroup::s_ClassDesc))
		return pItem;
	const UISlotGroup* pGroup = static_cast<UISlotGroup*>(pItem);
	for (UI32 i = 0; i < pGroup->GetChildCount(); ++i)
		if (IUISlotCtrl* pSlot = pGroup->GetSlot(i))
			if (pSlot->IsEmpty() && !pSlot->IsLocked())
				return pSlot;
	// With every slot taken or locked there is no target, and OnUpdate then hides the hand.
	return nullptr;
}

float Chase(float value, float target, float share) { return value + (target - value) * share; }

} // namespace

void UIDragTutorial::SetItems(I32 mode, IUIItem* pSource, IUIItem* pTarget) {
	m_iMode = mode;
	m_Source = pSource;
	m_Target = pTarget;
	m_bFixedPoints = false;
}

void UIDragTutorial::SetPoints(I32 mode, const Vec2f& from, const Vec2f& to) {
	m_iMode = mode;
	m_Source.Reset();
	m_Target.Reset();
	m_vFrom = from;
	m_vTo = to;
	m_bFixedPoints = true;
}

void UIDragTutorial::Place(const Rect& frame, const String& placement) {
	(void)frame;
	(void)placement;
	m_iState = STATE_START;
	m_fPhase = 0.0f;
	m_fFade = 0.0f;
	m_vHand = m_vHandTarget = Vec2f(0.0f, 0.0f);
	m_fHandAlpha = m_fHandAlphaTarget = 0.0f;
	m_fHandScale = m_fHandScaleTarget = 1.0f;
	m_fRingScale = m_fRingScaleTarget = 1.0f;
	m_fRingAlpha = m_fRingAlphaTarget = 0.0f;
	m_bFixedPoints = false;
}

void UIDragTutorial::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	// Resolved anew on each update, so the path follows items that move and a slot group whose
	// first free slot changes.
	IUIItem* pSource = ResolveSource(m_Source.Get());
	IUIItem* pTarget = ResolveTarget(m_Target.Get());
	bool bHidden = IUIDragContainer::IsDragging();
	if (pSource && pTarget) {
		m_vFrom = ScreenCentre(*pSource);
		m_vTo = ScreenCentre(*pTarget);
	} else if (!m_bFixedPoints) {
		bHidden = true;
	}
	RunState(dt, bHidden);

	const float n = 60.0f * dt;
	// Makes the easing independent of the frame rate: at 60 frames a second n is 1 and the share
	// 0.2; at 30 it is 2 and the share 0.36, just what two steps of 0.2 add up to.
	const float share = 1.0f - std::pow(0.8f, n);
	m_vHand = Vec2f(Chase(m_vHand.x, m_vHandTarget.x, share), Chase(m_vHand.y, m_vHandTarget.y, share));
	m_fHandAlpha = Chase(m_fHandAlpha, m_fHandAlphaTarget, share);
	m_fRingScale = Chase(m_fRingScale, m_fRingScaleTarget, share);
	m_fRingAlpha = Chase(m_fRingAlpha, m_fRingAlphaTarget, share);
	m_fHandScale = Chase(m_fHandScale, m_fHandScaleTarget, 1.0f - std::pow(0.7f, n));

	if (bHidden) {
		// Fades out in a twelfth of a second but back in over a quarter. Once invisible, the state
		// is held at rest, so the gesture later begins again at state 0 and not halfway along.
		m_fFade = Clamp01(m_fFade - 12.0f * dt);
		if (m_fFade <= 0.0f)
			m_iState = STATE_REST;
	} else {
		m_fFade = Clamp01(m_fFade + 4.0f * dt);
	}
}

void UIDragTutorial::RunState(float dt, bool bHidden) {
	const float t = m_fPhase;
	const float inOut = GetCurveEaseInOut1()->Evaluate(t);
	const Vec2f path(m_vFrom.x + (m_vTo.x - m_vFrom.x) * inOut, m_vFrom.y + (m_vTo.y - m_vFrom.y) * inOut);
	switch (m_iState) {
	case STATE_START:
		// Value and target are set together so that nothing glides in from the previous round. The
		// phase does not advance here; the state simply waits until the hand may show and the mode
		// is 0 or 1.
		m_vHand = m_vHandTarget = m_vFrom;
		m_fHandAlpha = m_fHandAlphaTarget = 0.0f;
		m_fHandScale = m_fHandScaleTarget = 1.0f;
		m_fRingScale = m_fRingScaleTarget = 5.0f;
		m_fRingAlpha = m_fRingAlphaTarget = 0.0f;
		if (!bHidden && (m_iMode == 0 || m_iMode == 1)) {
			m_iState = kNext[m_iMode][STATE_START];
			m_fPhase = 0.0f;
		}
		return;
	case STATE_FADE_IN:
		m_vHandTarget = m_vFrom;
		m_fHandAlphaTarget = 0.8f * inOut;
		m_fHandScaleTarget = 1.0f;
		// Aiming at its own current value freezes the ring at the 5.0 set by state 0, ready for
		// the press to contract it.
		m_fRingScaleTarget = m_fRingScale;
		m_fRingAlphaTarget = 0.0f;
		break;
	case STATE_PRESS: {
		const float e = GetCurveEaseOut2()->Evaluate(t);
		m_vHandTarget = m_vFrom;
		m_fHandAlphaTarget = 1.0f;
		m_fHandScaleTarget = 1.0f - 0.1f * e;
		// As e goes from 0 to 1 the ring shrinks from 5.0 to 1.4 and the hand from 1.0 to 0.9. The
		// drag holds these end values and the release starts from them, so the three states must
		// be changed together.
		m_fRingScaleTarget = 5.0f - 3.6f * e;
		m_fRingAlphaTarget = 0.85f * e;
		break;
	}
	case STATE_DRAG:
		m_vHandTarget = path;
		m_fHandAlphaTarget = 1.0f;
		m_fHandScaleTarget = 0.9f;
		m_fRingScaleTarget = 1.4f;
		m_fRingAlphaTarget = 0.85f;
		break;
	case STATE_RELEASE: {
		const float e1 = GetCurveEaseOut1()->Evaluate(t);
		m_vHandTarget = m_vTo;
		m_fHandAlphaTarget = 1.0f;
		m_fHandScaleTarget = 0.9f + 0.1f * GetCurveEaseOut4()->Evaluate(t);
		m_fRingScaleTarget = 1.4f + 3.6f * e1;
		m_fRingAlphaTarget = 0.85f - 0.85f * e1;
		break;
	}
	case STATE_FADE_OUT:
		m_vHandTarget = m_vTo;
		m_fHandAlphaTarget = 0.8f - 0.8f * inOut;
		m_fHandScaleTarget = m_fHandScale;
		m_fRingScaleTarget = m_fRingScale;
		m_fRingAlphaTarget = 0.0f;
		break;
	case STATE_MOVE_IN:
		m_vHandTarget = path;
		m_fHandAlphaTarget = 0.8f * inOut;
		m_fHandScaleTarget = 1.0f;
		m_fRingScaleTarget = 1.4f;
		m_fRingAlphaTarget = 0.0f;
		break;
	default: // the rest
		// Also catches an unknown state, which keeps the kRate index below in range.
		m_iState = STATE_REST;
		m_vHandTarget = m_vHand;
		m_fHandAlphaTarget = 0.0f;
		m_fHandScaleTarget = m_fHandScale;
		m_fRingScaleTarget = m_fRingScale;
		m_fRingAlphaTarget = 0.0f;
		break;
	}
	m_fPhase += kRate[m_iState] * dt;
	if (m_fPhase < 1.0f)
		return;
	m_fPhase = 0.0f;
	// The hand is invisible by now, so it jumps back to the source instead of sliding there from
	// the target.
	if (m_iState == STATE_FADE_OUT) {
		m_vHand = m_vHandTarget = m_vFrom;
		m_fHandAlpha = m_fHandAlphaTarget = 0.0f;
	}
	// kNext has two rows only, hence the check on the mode. Mode 0 runs 1, 2, 3, 4, 5 and mode 1
	// runs 6, 4, 5 before either returns to 0.
	m_iState = (m_iMode == 0 || m_iMode == 1) ? kNext[m_iMode][m_iState] : STATE_START;
}

void UIDragTutorial::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha * m_fFade);
	const float scale = pDraw->m_fDrawScale;
	pDraw->m_uiAlign = 0x14;
	SetDrawColor(Color4(), pDraw, Clamp01(m_fRingAlpha * a));
	pDraw->m_fDrawScale = m_fRingScale;
	pDraw->DrawGenboxAt(EVENTICON_CIRCLE, DRAW_SCALE, 0, m_vHand.x, m_vHand.y);
	if (const TSmartPtr<SGenbox> spHand = pDraw->FindGenbox("HAND_TAP")) {
		pDraw->m_uiAlign = 0;
		SetDrawColor(Color4(), pDraw, Clamp01(m_fHandAlpha * a));
		pDraw->m_fDrawScale = m_fHandScale;
		// The offset shrinks with the hand, 14 units at scale 1.0 and 12.6 at 0.9, so that the
		// same spot of the picture stays on m_vHand, where the ring is drawn.
		pDraw->DrawGenboxAt(spHand, DRAW_SCALE, 0, m_vHand.x - 14.0f * m_fHandScale, m_vHand.y - 14.0f * m_fHandScale);
	}
	// The draw scale belongs to the shared draw object, so the caller's value is put back.
	pDraw->m_fDrawScale = scale;
	pDraw->m_uiAlign = 0;
}

UIDragTutorial* ShowDragTutorial(IUIItem* pParent, const String& name, bool bShow, const String& placement) {
	return ShowChildView<UIDragTutorial>(pParent, name, bShow, placement);
}

} // namespace vorn
