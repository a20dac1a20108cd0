/*
 * Runs one drag from pick-up to drop or flight back. BeginDrag attaches the container to the
 * source's view controller, then fills in touch, home and grab offset. After that the work is
 * split: OnTouch moves the picture and handles the release, while OnUpdate looks for the target
 * and eases alpha, lift and tilt. A release therefore goes to the target the last update found,
 * with no new search. The static dragging flag, paired with the container's own m_bHoldsDrag,
 * keeps a second drag from starting meanwhile.
 */
#include "game/ui/controls/UIDragContainer.h"

#include "engine/platform/input/GameTouch.h"
#include "engine/platform/Platform.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/view/UIViewController.h"

#include <cmath>

namespace vorn {

namespace {

// The gesture taken over by a scroll view or a list.
constexpr I32 kGestureTakenOver = 8;

void DragHaptic(I32 kind) {
	if (CPlatform* pPlatform = Platform())
		pPlatform->PlayHaptic(kind);
}

// The share of the way to its goal a value eases in a frame of dt seconds.
float DragEase(float base, float dt) { return 1.0f - std::pow(base, 60.0f * dt); }

bool InsideEdges(const Rect& r, const Vec2f& p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h; }

} // namespace

IUIDragContainer::IUIDragContainer() {}

IUIDragContainer::~IUIDragContainer() {
	// A container that dies mid-drag (its screen left) must not leave every
	// later drag refused.
	ReleaseDrag();
}

void IUIDragContainer::ReleaseDrag() {
	// The static flag may belong to another container's drag, so one that never began a drag, or
	// has already ended it, must leave it alone.
	if (!m_bHoldsDrag)
		return;
	m_bHoldsDrag = false;
	SetDragging(false);
}

IUICtrl* IUIDragContainer::GetSource() const { return m_pSource.Get(); }
IUICtrl* IUIDragContainer::GetTarget() const { return m_pTarget.Get(); }

bool IUIDragContainer::BeginDrag(IUICtrl* pSource, const Vec2f& home, CGameTouchInput* pTouch, const Vec2f& grab,
	IUIDragContainer* pContainer) {
	if (s_bDragging || !pSource || !pContainer)
		return false;
	UIViewController* pController = pSource->GetViewController();
	if (!pController)
		return false;
	if (!pController->AddChild(pContainer, String("drag"), pController->GetFrame(), String()))
		return false;
	// Filled in only after AddChild, since Place zeroes home, grab offset and position and would
	// wipe values set before it.
	pContainer->m_pSource = pSource;
	pContainer->m_pTouch = pTouch;
	pContainer->m_vHome = home;
	pContainer->m_vGrabOffset = grab;
	pContainer->m_vPos = pTouch ? Vec2f(pTouch->m_Current.m_fX, pTouch->m_Current.m_fY) - grab : -grab;
	pContainer->m_vPrevPos = Vec2f(0.0f, 0.0f);
	pContainer->m_vVelocity = Vec2f(0.0f, 0.0f);
	pContainer->m_fLift = 0.0f;
	pContainer->m_fTilt = 0.0f;
	pContainer->m_bHoldsDrag = true;
	SetDragging(true);
	return true;
}

void IUIDragContainer::Place(const Rect& frame, const String& placement) {
	IUIItem::Place(frame, placement);
	m_eState = DRAG_DRAGGING;
	m_vHome = m_vGrabOffset = m_vPos = m_vPrevPos = m_vVelocity = Vec2f(0.0f, 0.0f);
	m_fDragAlpha = m_fLift = m_fTilt = 0.0f;
	DragHaptic(2);
}

namespace {

// The search below, with the screen point of the item's parent's content
// carried down: asking each item for its screen place walks its parents
// again, which made the search grow with the tree's depth.
IUIItem* FindDropTargetFrom(IUIItem* pItem, const Vec2f& origin, const Vec2f& point, const Rect& clip,
	IUIDragContainer* pContainer) {
	const Rect& frame = pItem->GetFrame();
	const Rect screen(origin.x + frame.x, origin.y + frame.y, frame.w, frame.h);
	// Children are searched even when the point misses this item, because an unclipped child can
	// stick out of its parent.
	if (const UI32 count = pItem->GetChildCount()) {
		const Rect& content = pItem->GetContentRect();
		const Vec2f inner = origin + Vec2f(content.x, content.y) + pItem->GetRoundedScrollOffset();
		for (UI32 i = count; i-- > 0;)
			if (IUIItem* pChild = pItem->GetChild(i))
				if (IUIItem* pFound = FindDropTargetFrom(pChild, inner, point, screen, pContainer))
					return pFound;
	}
	if (!InsideEdges(screen, point))
		return nullptr;
	if (!(pItem->GetFlags() & UI_ITEM_UNCLIPPED) && !InsideEdges(clip, point))
		return nullptr;
	if (pItem == pContainer || !IsKindOf(pItem, &IUICtrl::s_ClassDesc))
		return nullptr;
	// Only a question, not yet a drop. A refusal gives null, so the search goes on to the siblings
	// below and then to the parent, which may still accept.
	return static_cast<IUICtrl*>(pItem)->OnDrop(pContainer, false) ? pItem : nullptr;
}

} // namespace

IUIItem* IUIDragContainer::FindDropTarget(IUIItem* pItem, const Vec2f& point, const Rect& clip, IUIDragContainer* pContainer) {
	if (!pItem)
		return nullptr;
	return FindDropTargetFrom(pItem, pItem->LocalToScreenPoint(Vec2f(0, 0), false), point, clip, pContainer);
}

void IUIDragContainer::StartReturn() {
	if (IUICtrl* pSource = m_pSource.Get())
		pSource->OnDragMove(this);
	m_eState = DRAG_RETURNING;
}

bool IUIDragContainer::OnTouch(SUIInputContext& ctx) {
	if (m_eState != DRAG_DRAGGING)
		return false;
	CGameTouchInput* pTouch = ctx.m_pTouch;
	// Other touches are swallowed without moving the picture, so a second finger can't steer or
	// end the drag.
	if (!pTouch || pTouch != m_pTouch.Get())
		return true;
	m_vPos = Vec2f(pTouch->m_Current.m_fX, pTouch->m_Current.m_fY) - m_vGrabOffset;
	// A touch taken over by a scroll view or a list counts as released, even with the finger still
	// down.
	if (pTouch->m_bDown && pTouch->m_iState != kGestureTakenOver)
		return true;
	IUICtrl* pTarget = m_pTarget.Get();
	if (!pTarget) {
		StartReturn();
		return true;
	}
	pTarget->SetHighlight(false);
	// The earlier yes to the question isn't binding: the target can still refuse here, and the
	// picture then flies back.
	if (!pTarget->OnDrop(this, true)) {
		StartReturn();
		return true;
	}
	if (IUICtrl* pSource = m_pSource.Get())
		pSource->OnDragEnd(this, pTarget, true);
	RemoveFromParent();
	m_eState = DRAG_DROPPED;
	ReleaseDrag();
	return true;
}

void IUIDragContainer::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = ctx.m_fDt;
	switch (m_eState) {
	case DRAG_DRAGGING:
		UpdateDragging(dt);
		break;
	case DRAG_RETURNING:
		UpdateReturning(dt);
		break;
	default:
		m_vPrevPos = m_vPos;
		break;
	}
}

void IUIDragContainer::UpdateDragging(float dt) {
	UIViewController* pController = GetViewController();
	if (!pController)
		return;
	if (!m_pTouch.Get()) {
		StartReturn();
		return;
	}
	const Vec2f finger = m_vPos + m_vGrabOffset;
	IUIItem* pFound = FindDropTarget(pController, finger, pController->GetFrame(), this);
	IUICtrl* pCandidate = pFound && IsKindOf(pFound, &IUICtrl::s_ClassDesc) ? static_cast<IUICtrl*>(pFound) : nullptr;
	// Highlight and haptic change only with the target, not every frame; moving off onto nothing
	// clears the light without a tick.
	if (pCandidate != m_pTarget.Get()) {
		if (IUICtrl* pOld = m_pTarget.Get())
			pOld->SetHighlight(false);
		m_pTarget = nullptr;
		if (pCandidate) {
			pCandidate->SetHighlight(true);
			m_pTarget = pCandidate;
			DragHaptic(0);
		}
	}
	// The ease doesn't depend on the frame rate: at 60 frames a second k8 is 1 - 0.8 = 0.2, at 30
	// it is 1 - 0.64 = 0.36, the same as two steps of 0.2.
	const float k8 = DragEase(0.8f, dt);
	const float k95 = DragEase(0.95f, dt);
	m_fLift += (1.0f - m_fLift) * k8;
	m_fDragAlpha += ((m_pTarget.Get() ? 1.0f : 0.6f) - m_fDragAlpha) * k8;
	// A frame without time has no velocity: the last one and the tilt stay.
	if (dt > 0.0f) {
		const Vec2f moved = m_vPos - m_vPrevPos;
		const Vec2f velocity(moved.x / dt, moved.y / dt);
		if (std::isfinite(velocity.x) && std::isfinite(velocity.y)) {
			m_vVelocity = velocity;
			// Only sideways speed tilts the picture: 2000 pixels a second aims at atan2(2000,
			// 20000), about 0.1 radians.
			m_fTilt += (std::atan2(m_vVelocity.x, 20000.0f) - m_fTilt) * k95;
		}
	}
	m_vPrevPos = m_vPos;
}

void IUIDragContainer::UpdateReturning(float dt) {
	Vec2f goal = m_vHome;
	if (const IUICtrl* pSource = m_pSource.Get())
		goal = pSource->LocalToScreenPoint(m_vHome, true);
	const float k8 = DragEase(0.8f, dt);
	const float k95 = DragEase(0.95f, dt);
	m_vPos += (goal - m_vPos) * k8;
	m_fDragAlpha += (0.2f - m_fDragAlpha) * k8;
	m_fLift += (0.0f - m_fLift) * k8;
	m_vVelocity = Vec2f(0.0f, 0.0f);
	m_fTilt += (0.0f - m_fTilt) * k95;
	const Vec2f left = goal - m_vPos;
	// Each step covers only a share of the distance left, so the flight ends within 6 pixels. From
	// 100 pixels away at 60 frames a second that takes 13 frames.
	if (left.x * left.x + left.y * left.y <= RETURN_DONE_SQ) {
		if (IUICtrl* pSource = m_pSource.Get())
			pSource->OnDragEnd(this, nullptr, false);
		RemoveFromParent();
		ReleaseDrag();
	}
	m_vPrevPos = m_vPos;
}

} // namespace vorn
