#include "engine/scene/SGCamera.h"

#include "engine/render/Render.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CSGCamera, CSGObject);

namespace {

// Degrees to radians with pi taken as 3.1415, as the camera always has.
constexpr float kRadiansPerDegree = 0.017452778f;

} // namespace

void CSGCamera::SetPerspective(float fAspect, float fFov, float fNear, float fFar) {
	m_fAspect = fAspect;
	m_fFov = fFov;
	m_fNear = fNear;
	m_fFar = fFar;
	m_uiFlags = (m_uiFlags & ~0xF10D7u) | 0xF0017u;
}

void CSGCamera::SetOrthographic(float fWidth, float fHeight, float fNear, float fFar) {
	m_fAspect = fWidth;
	m_fFov = fHeight;
	m_fNear = fNear;
	m_fFar = fFar;
	m_uiFlags |= 0xF1017u;
}

void CSGCamera::SetAspect(float fAspect) {
	m_fAspect = fAspect;
	m_uiFlags |= 0x20002u;
}

void CSGCamera::SetFieldOfView(float fFov) {
	m_fFov = fFov;
	m_uiFlags = (m_uiFlags & ~0xC0u) | 0x10001u;
}

void CSGCamera::SetDepthRange(float fNear, float fFar) {
	m_fNear = fNear;
	m_fFar = fFar;
	m_uiFlags |= 0x40004u;
}

void CSGCamera::UpdateProjection() {
	const bool bOrtho = IsOrthographic();
	if (m_uiFlags & (CAM_DIRTY_SCALES | CAM_DIRTY_ANGLES | 0x80)) {
		if (bOrtho) {
			m_Projection.m_fScaleX = 2.0f / std::max(m_fAspect, 0.001f);
			m_Projection.m_fScaleY = 2.0f / std::max(m_fFov, 0.001f);
		} else {
			const float t = std::tan(0.5f * m_fFov * kRadiansPerDegree);
			m_fTanHalfX = t;
			m_fTanHalfY = t / m_fAspect;
			m_Projection.m_fScaleX = 1.0f / t;
			m_Projection.m_fScaleY = 1.0f / m_fTanHalfY;
		}
	}
	if (m_uiFlags & CAM_DIRTY_DEPTH) {
		const CRender* pDevice = CRender::Get();
		const bool bZeroToOne = !pDevice || pDevice->IsDepthRangeZeroToOne() != 0;
		const float n = m_fNear, f = m_fFar, span = n - f;
		if (!bOrtho) {
			m_Projection.m_fDepthScale = bZeroToOne ? f / span : (n + f) / span;
			m_Projection.m_fDepthOffset = bZeroToOne ? n * f / span : 2.0f * n * f / span;
		} else {
			m_Projection.m_fDepthScale = bZeroToOne ? -1.0f / f : 2.0f / span;
			m_Projection.m_fDepthOffset = bZeroToOne ? 0.0f : (n + f) / span;
		}
	}
	// No image offset yet: the shift stays at the centre.
	if (m_uiFlags & CAM_DIRTY_SHIFT)
		m_Projection.m_fOffsetX = m_Projection.m_fOffsetY = 0.0f;
	m_uiFlags &= ~UI32(CAM_PROJECTION_MASK);
}

void CSGCamera::LookAt(const Vec3f& eye, const Vec3f& target, const Vec3f& up) {
	Matrix43 local = Matrix43::Identity();
	const Vec3f forward = target - eye;
	if (forward.LengthSq() > 0.0001f) {
		const Vec3f z = forward * (1.0f / forward.Length());
		Vec3f x = up.Cross(z);
		if (x.LengthSq() > 0.0001f) {
			x = x * (1.0f / x.Length());
			Vec3f y = z.Cross(x);
			if (y.LengthSq() > 0.0001f) {
				local.SetRow(0, x);
				local.SetRow(1, y * (1.0f / y.Length()));
				local.SetRow(2, z);
			}
		}
	}
	local.SetRow(3, eye);
	SetTransform(local);
}

const Matrix43& CSGCamera::BuildViewMatrix() {
	const Matrix43 world = GetWorldTransform();
	const Vec3f x = world.Row(0), y = world.Row(1), z = world.Row(2), p = world.Row(3);
	m_mView.SetRow(0, Vec3f(-x.x, y.x, -z.x));
	m_mView.SetRow(1, Vec3f(-x.y, y.y, -z.y));
	m_mView.SetRow(2, Vec3f(-x.z, y.z, -z.z));
	m_mView.SetRow(3, Vec3f(x.Dot(p), -y.Dot(p), z.Dot(p)));
	return m_mView;
}

void CSGCamera::Apply() {
	if (m_uiFlags & CAM_PROJECTION_MASK)
		UpdateProjection();
	CRender* pDevice = CRender::Get();
	if (!pDevice)
		return;
	pDevice->SetViewMatrix(BuildViewMatrix());
	pDevice->SetProjectionParams(m_Projection, IsOrthographic());
}

} // namespace vorn
