#include "engine/platform/input/GameTouch.h"

#include "engine/core/io/Log.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/Platform.h"

#include <cmath>

namespace vorn {

namespace {

Real DistSq(const Vec3f& a, const Vec3f& b) {
	const Vec3f d(a.x - b.x, a.y - b.y, a.z - b.z);
	return d.x * d.x + d.y * d.y + d.z * d.z;
}

} // namespace

CGameTouchManager::CGameTouchManager(ITouchCamera* pCamera) : m_pCamera(pCamera) {}

CGameTouchManager::~CGameTouchManager() {
	for (UI32 i = 0; i < m_aInputs.GetCount(); ++i)
		m_aInputs[i]->m_pManager = nullptr;
}

void CGameTouchManager::ComputeRay(STouchSnapshot& s) const {
	if (!m_pCamera)
		return;
	Vec3f point(0, 0, 0);
	m_pCamera->UnprojectFromScreen(point, s.m_fX, s.m_fY, 1.0f);
	s.m_vOrigin = m_pCamera->GetWorldPosition();
	s.m_vDirection = Vec3f(point.x - s.m_vOrigin.x, point.y - s.m_vOrigin.y, point.z - s.m_vOrigin.z);
}

bool CGameTouchManager::FindTouch(I32 id, UI32* pIndex) const {
	if (pIndex)
		*pIndex = 0;
	if (id == TOUCH_ID_NONE)
		return false;
	for (UI32 i = 0; i < m_aInputs.GetCount(); ++i)
		if (m_aInputs[i]->m_iId == id) {
			if (pIndex)
				*pIndex = i;
			return true;
		}
	return false;
}

I32 CGameTouchManager::AddInput(I32 id) {
	TSmartPtr<CGameTouchInput> spInput(new CGameTouchInput(id, this));
	if (!m_aInputs.Add(spInput))
		return -1;
	return I32(m_aInputs.GetCount()) - 1;
}

void CGameTouchManager::ReleaseAll() {
	// As an ended event would: a drag or pinch is reported only when it
	// changed, and its end must reach the owner.
	for (UI32 i = 0; i < m_aInputs.GetCount(); ++i) {
		CGameTouchInput& input = *m_aInputs[i];
		if (input.m_bDown && input.m_iState != GESTURE_FINISHED &&
			m_aReleasedIds.Find(input.m_iId) == TArray<I32>::NOT_FOUND)
			m_aReleasedIds.Add(input.m_iId);
		input.m_bDown = false;
		input.m_bChanged = true;
	}
}

void CGameTouchManager::OnTouch(const Event_Touch& event) {
	const UI32 released = m_aReleasedIds.Find(event.m_iId);
	if (released != TArray<I32>::NOT_FOUND) {
		// The released press is over only when its finger lifts or a new
		// one begins under the same id.
		if (event.m_iPhase != TOUCH_BEGAN && event.m_iPhase != TOUCH_ENDED)
			return;
		m_aReleasedIds.RemoveAt(released);
		if (event.m_iPhase == TOUCH_ENDED)
			return;
	}
	UI32 index = 0;
	if (!FindTouch(event.m_iId, &index)) {
		if (event.m_iPhase == TOUCH_ENDED)
			return;
		const I32 added = AddInput(event.m_iId);
		if (added < 0) {
			// The finger's event is lost, not the inputs already held.
			if (!m_bGrowthLogged)
				CAppleOS::Log("<CGameTouchManager> no room for another touch input; its events are dropped");
			m_bGrowthLogged = true;
			return;
		}
		index = UI32(added);
	}
	CGameTouchInput& input = *m_aInputs[index];
	if (!input.m_bDown || input.m_iState == GESTURE_FINISHED)
		return;
	input.m_bChanged = true;
	input.m_Current.m_fX = Real(event.m_iX);
	input.m_Current.m_fY = Real(event.m_iY);
	ComputeRay(input.m_Current);
	if (event.m_iPhase == TOUCH_BEGAN && event.m_dTime > 0)
		input.m_dDownTime = event.m_dTime;
	if (event.m_iPhase == TOUCH_ENDED) {
		input.m_bDown = false;
		// The press lasted from its down to its up, however the frames fell.
		const double held = event.m_dTime - input.m_dDownTime;
		if (event.m_dTime > 0 && input.m_dDownTime > 0 && std::isfinite(held))
			input.m_fAge = Real(held > 0 ? held : 0);
	}
	if (event.m_iFlags & TOUCH_FLAG_DRAG)
		input.m_bDragging = true;
	if (event.m_iPhase == TOUCH_BEGAN) {
		input.m_Start = input.m_Current;
		input.m_Previous = input.m_Current;
		TSmartPtr<CGameTouchInput> spKeep(&input); // the hook may release the input
		OnInputBegin(input);
		if (event.m_iKind == 3)
			input.m_iState = GESTURE_PINCH_FIRST;
	}
}

void CGameTouchManager::Update(Real dt) {
	OnPreUpdate(dt);
	// Pinch pairing; at most ten fingers, so the quadratic scan is cheap.
	for (UI32 i = 0; i < m_aInputs.GetCount(); ++i) {
		CGameTouchInput& a = *m_aInputs[i];
		if (a.m_iPartner != TOUCH_ID_NONE)
			continue;
		for (UI32 j = i + 1; j < m_aInputs.GetCount(); ++j) {
			CGameTouchInput& b = *m_aInputs[j];
			if (b.m_iPartner != TOUCH_ID_NONE)
				continue;
			if (!(a.m_bNew || b.m_bNew) || !(a.m_bMayPinch || b.m_bMayPinch))
				continue;
			const bool waiting = (a.m_iState == GESTURE_PINCH_FIRST && a.m_iPartner == TOUCH_ID_NONE) ||
								 b.m_iState == GESTURE_PINCH_FIRST || std::fabs(a.m_fAge - b.m_fAge) < 0.15f;
			if (!waiting)
				continue;
			const Real dx = a.m_Start.m_fX - b.m_Start.m_fX, dy = a.m_Start.m_fY - b.m_Start.m_fY;
			if (dx * dx + dy * dy > m_fPinchRangeSq)
				continue;
			a.m_iPartner = b.m_iId;
			b.m_iPartner = a.m_iId;
			a.m_iState = GESTURE_PINCH_FIRST;
			b.m_iState = GESTURE_PINCH_SECOND;
		}
	}
	for (UI32 i = 0; i < m_aInputs.GetCount(); ++i) {
		TSmartPtr<CGameTouchInput> spInput(m_aInputs[i]); // a report hook may change the list
		UpdateInput(*spInput, dt);
	}
	for (UI32 i = 0; i < m_aInputs.GetCount();) {
		CGameTouchInput& dropped = *m_aInputs[i];
		if (dropped.m_iState != GESTURE_FINISHED) {
			++i;
			continue;
		}
		if (dropped.m_iPartner != TOUCH_ID_NONE) {
			UI32 p = 0;
			// A partner that has since paired with another finger keeps that
			// pair: only a link back to the dropped input is cleared.
			if (FindTouch(dropped.m_iPartner, &p) && m_aInputs[p]->m_iPartner == dropped.m_iId) {
				CGameTouchInput& partner = *m_aInputs[p];
				partner.m_iPartner = TOUCH_ID_NONE;
				if (partner.m_iState == GESTURE_PINCH_SECOND)
					partner.m_iState = GESTURE_PINCH_FIRST;
			}
		}
		dropped.m_pManager = nullptr;
		m_aInputs.RemoveAt(i);
	}
	OnPostUpdate(dt);
}

void CGameTouchManager::UpdateInput(CGameTouchInput& input, Real dt) {
	if (input.m_iState == GESTURE_FINISHED)
		return;
	if (input.m_bDown) {
		// A broken frame time never makes an age NaN or shrink it. With the
		// finger's own time the age is the time since it came down: a frame's
		// whole step would count the time before the press, and a slow frame
		// would make any press a hold.
		const double held = m_dFrameTime - input.m_dDownTime;
		if (m_dFrameTime > 0 && input.m_dDownTime > 0 && std::isfinite(held)) {
			if (Real(held) > input.m_fAge)
				input.m_fAge = Real(held);
		} else if (dt > 0 && std::isfinite(dt)) {
			input.m_fAge += dt;
		}
		if (m_pCamera) {
			ComputeRay(input.m_Current);
			if (input.m_bTrackCamera &&
				(DistSq(input.m_Current.m_vOrigin, input.m_Previous.m_vOrigin) > 0.0001f ||
					DistSq(input.m_Current.m_vDirection, input.m_Previous.m_vDirection) > 0.0001f))
				input.m_bChanged = true;
		}
	}
	const bool undecided = input.m_iState == GESTURE_UNDECIDED;
	if (undecided) {
		auto becomeDrag = [&input]() {
			const Real dx = std::fabs(input.m_Current.m_fX - input.m_Start.m_fX);
			const Real dy = std::fabs(input.m_Current.m_fY - input.m_Start.m_fY);
			input.m_iState = dx > dy ? GESTURE_DRAG_X : GESTURE_DRAG_Y;
			input.m_bChanged = true;
		};
		if (input.m_bDragAtOnce && input.m_bDragging) {
			becomeDrag();
		} else if (input.m_fAge >= 0.2f) {
			if (input.m_bDragging)
				becomeDrag();
			else
				input.m_iState = GESTURE_HOLD;
		} else if (!input.m_bDown) {
			if (input.m_bDragging) {
				input.m_iState = GESTURE_SWIPE;
				input.m_bChanged = true;
			} else {
				input.m_iState = GESTURE_TAP;
			}
		} else {
			input.m_aHistory.Add(input.m_Current);
		}
	}
	const I32 state = input.m_iState;
	if (m_pLog && undecided && state != GESTURE_UNDECIDED)
		LogDecision(input);
	if (state <= GESTURE_HOLD || (state <= GESTURE_PINCH_SECOND && input.m_bChanged))
		OnInputReport(input);
	if (input.m_iState == GESTURE_FINISHED)
		input.m_bDown = false;
	if (!input.m_bDown)
		input.m_iState = GESTURE_FINISHED;
	input.m_aHistory.RemoveAll();
	input.m_bNew = false;
	input.m_Previous = input.m_Current;
	input.m_bChanged = false;
}

void CGameTouchManager::LogDecision(const CGameTouchInput& input) const {
	static const char* const s_apNames[] = {"undecided", "tap", "hold", "drag x", "drag y", "swipe", "pinch first",
		"pinch second", "taken", "finished"};
	const UI32 state = UI32(input.m_iState);
	m_pLog->Printf("<GT%d> %s - %d,%d - age %.2f", int(input.m_iId),
		state < sizeof(s_apNames) / sizeof(s_apNames[0]) ? s_apNames[state] : "?", int(input.m_Current.m_fX),
		int(input.m_Current.m_fY), double(input.m_fAge));
}

} // namespace vorn
