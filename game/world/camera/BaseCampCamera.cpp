#include "game/world/camera/BaseCampCamera.h"

#include "engine/platform/input/GameTouch.h"
#include "game/world/GameWorld.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CBaseCampCamera, CRefObject);

CBaseCampCamera::CBaseCampCamera(CGameWorld* pWorld) : m_pWorld(pWorld) {}

CBaseCampCamera::~CBaseCampCamera() {}

void CBaseCampCamera::Update(Real dt) {
	if (!std::isfinite(dt) || dt <= 0.0f)
		return;
	m_fFocusBlend = std::clamp(m_fFocusBlend + (m_bFocus ? 1.5f * dt : -2.0f * dt), 0.0f, 1.0f);
}

void CBaseCampCamera::ApplyToCamera(CSGCamera* pCamera) { (void)pCamera; }

void CBaseCampCamera::SetFocus(bool bOn, const Vec3f& point) {
	m_bFocus = bOn;
	if (bOn)
		m_vFocus = point;
}

bool CBaseCampCamera::HandleTouch(CGameTouchInput& touch) {
	if (touch.m_iState == GESTURE_TAP) {
		m_pTouch = nullptr;
		return false;
	}
	if (m_pTouch.Get() == &touch)
		return true;
	m_pTouch = &touch;
	m_fCaptureT = m_fPathT;
	return true;
}

bool CBaseCampCamera::IsDragging() const {
	const CGameTouchInput* pTouch = m_pTouch.Get();
	return pTouch && pTouch->m_fAge >= DRAG_SECONDS;
}

} // namespace vorn
