/*
 * Builds the view from eye, offset and unit direction. Apply and ApplyRotationOnly both place the
 * camera through Orient before handing over to the base class, and both give up on a nearly
 * vertical direction, which has no usable horizontal side.
 */
#include "game/world/camera/Camera.h"

#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CCamera, CSGCamera);

Real GetCameraScreenAspect() {
	const CPlatform* pPlatform = Platform();
	return pPlatform ? pPlatform->GetScreenAspect() : 1.0f;
}

CCamera::CCamera() : m_vDirection(Vec3f(5, -15, 5) * (1.0f / Vec3f(5, -15, 5).Length())) {}

void CCamera::SetViewDirection(const Vec3f& direction) {
	const Real l2 = direction.LengthSq();
	// A zero, infinite or NaN length keeps the previous direction.
	if (l2 > 0.0f && std::isfinite(l2))
		m_vDirection = direction * (1.0f / std::sqrt(l2));
}

bool CCamera::Orient(const Vec3f& from) {
	const Vec3f& d = m_vDirection;
	const Real l2 = d.x * d.x + d.z * d.z;
	if (!(l2 > 0.0001f))
		return false;
	// Up is square to the direction and the horizontal side, so the image
	// never rolls.
	const Vec3f side = Vec3f(d.z, 0, -d.x) * (1.0f / std::sqrt(l2));
	LookAt(from, from + d, d.Cross(side));
	return true;
}

void CCamera::Apply() {
	const Real l2 = m_vDirection.x * m_vDirection.x + m_vDirection.z * m_vDirection.z;
	if (!(l2 > 0.0001f))
		return;
	// At eye height 300 far is 550 and near 0.55; at 15 the minimum of 400 applies and near is
	// 0.4.
	const Real far = std::max(std::fabs(m_vEye.y) * 1.5f + 100.0f, 400.0f);
	SetDepthRange(std::max(far * 0.001f, 0.1f), far);
	if (IsOrthographic())
		ApplyOrthoSize();
	else
		SetAspect(GetCameraScreenAspect());
	Orient(m_vEye + m_vEyeOffset);
	CSGCamera::Apply();
}

void CCamera::ApplyRotationOnly() {
	SetAspect(GetCameraScreenAspect());
	if (!Orient(Vec3f(0, 0, 0)))
		return;
	// The base's own apply: this camera's would place the eye again.
	CSGCamera::Apply();
	// Puts the camera back at its real eye once the view from the origin has been applied.
	Orient(m_vEye + m_vEyeOffset);
}

} // namespace vorn
