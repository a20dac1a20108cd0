/*
 * Turns a camera's settings and world transform into a projection, a view matrix and six frustum
 * planes, and maps points between world and screen. Setters store values and raise flags;
 * UpdateProjection and UpdateFrustum recompute from them and clear their own bits. The projection
 * has to come first, since the planes of a shifted view read the tangents it stores.
 * UpdateTransform and Apply keep that order, and RefreshWorld starts an update when the frustum or
 * the transform is stale. GetFrustumCorners and ProjectToNormalized use the world transform as it
 * stands, so the caller must have it up to date.
 */
#include "engine/scene/SGCamera.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/math/Angles.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGCamera, CSGSpatial, FourCC("SGCA"), 0, 0, "CSGCamera");

// ---- the frustum --------------------------------------------------------------------

bool SFrustum::IsSphereOutside(const Vec3f& centre, float radius) const {
	// The test relies on unit normals: below -radius the whole sphere lies behind one plane. Near
	// a frustum edge a sphere that is outside may still pass.
	for (UI32 i = 0; i < m_uiCount && i < 6; ++i)
		if (m_aPlanes[i].Distance(centre) < -radius)
			return true;
	return false;
}

namespace {

// The corner farthest along the normal (bFar) or the one nearest.
Vec3f Corner(const Vec3f& n, const Vec3f& min, const Vec3f& max, bool bFar) {
	return Vec3f((n.x >= 0.0f) == bFar ? max.x : min.x, (n.y >= 0.0f) == bFar ? max.y : min.y,
		(n.z >= 0.0f) == bFar ? max.z : min.z);
}

} // namespace

bool SFrustum::IsBoxOutside(const Vec3f& min, const Vec3f& max) const {
	for (UI32 i = 0; i < m_uiCount && i < 6; ++i)
		if (m_aPlanes[i].Distance(Corner(m_aPlanes[i].m_vNormal, min, max, true)) < 0.0f)
			return true;
	return false;
}

int SFrustum::ClassifyBox(const Vec3f& min, const Vec3f& max) const {
	int result = 0;
	for (UI32 i = 0; i < m_uiCount && i < 6; ++i) {
		const SPlane& plane = m_aPlanes[i];
		if (plane.Distance(Corner(plane.m_vNormal, min, max, true)) < 0.0f)
			return 1;
		// Straddling one plane is not final: a later plane may still put the whole box outside, so
		// the loop goes on.
		if (plane.Distance(Corner(plane.m_vNormal, min, max, false)) < 0.0f)
			result = -1;
	}
	return result;
}

// ---- the record ---------------------------------------------------------------------

bool CSGCamera::Read(CStreamReader& reader) {
	if (!CSGSpatial::Read(reader))
		return false;
	// A value missing at the end of the stream keeps its previous value.
	reader.ReadReal(m_fAspect);
	reader.ReadReal(m_fFov);
	reader.ReadReal(m_fNear);
	reader.ReadReal(m_fFar);
	m_uiCameraFlags = CAM_DEFAULT_FLAGS;
	return true;
}

bool CSGCamera::Write(CStreamWriter& writer) const {
	if (!CSGSpatial::Write(writer))
		return false;
	writer.WriteReal(m_fAspect);
	writer.WriteReal(m_fFov);
	writer.WriteReal(m_fNear);
	writer.WriteReal(m_fFar);
	return true;
}

TSmartPtr<CSGObject> CSGCamera::CreateNew() const { return MakeRef<CSGCamera>(); }

void CSGCamera::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGSpatial::CopyFrom(other, bDeep);
	if (&other == this || !IsKindOf(&other, &CSGCamera::s_ClassDesc))
		return;
	const CSGCamera& o = static_cast<const CSGCamera&>(other);
	m_fAspect = o.m_fAspect;
	m_fNear = o.m_fNear;
	m_fFar = o.m_fFar;
	m_fFov = o.m_fFov;
	m_fVerticalFov = o.m_fVerticalFov;
	std::copy(o.m_afOffset, o.m_afOffset + 2, m_afOffset);
	std::copy(o.m_afSecondOffset, o.m_afSecondOffset + 2, m_afSecondOffset);
	// The flags travel with the cached results, so whatever was stale in the source stays marked
	// as stale here.
	m_uiCameraFlags = o.m_uiCameraFlags;
	m_mView = o.m_mView;
	std::copy(o.m_afSinCos, o.m_afSinCos + 4, m_afSinCos);
	std::copy(o.m_afTan, o.m_afTan + 2, m_afTan);
	m_Projection = o.m_Projection;
	m_Frustum = o.m_Frustum;
	m_uiActivePlanes = std::min(o.m_uiActivePlanes, 6u);
	m_Frustum.m_uiCount = m_uiActivePlanes;
	m_bViewChanged = 1;
	if (std::fabs(m_fTopWidening - o.m_fTopWidening) > 0.0001f)
		m_uiCameraFlags |= CAM_FRUSTUM_MASK;
	m_fTopWidening = o.m_fTopWidening;
}

// ---- setters ------------------------------------------------------------------------

void CSGCamera::SetPerspective(float fAspect, float fFov, float fNear, float fFar) {
	m_fAspect = fAspect;
	m_fFov = fFov;
	// Zero turns derivation off; otherwise the next update would replace the fov just given by one
	// derived from the vertical angle.
	m_fVerticalFov = 0.0f;
	m_fNear = fNear;
	m_fFar = fFar;
	m_uiCameraFlags = (m_uiCameraFlags & ~UI32(CAM_PERSPECTIVE_CLEAR)) | CAM_PERSPECTIVE_SET;
}

void CSGCamera::SetOrthographic(float fWidth, float fHeight, float fNear, float fFar) {
	// These two fields change meaning with the mode: here they hold a width and a height, so the
	// way back to perspective is SetPerspective, which replaces both.
	m_fAspect = fWidth;
	m_fFov = fHeight;
	m_fNear = fNear;
	m_fFar = fFar;
	m_uiCameraFlags |= CAM_ORTHOGRAPHIC_SET;
}

void CSGCamera::SetAspect(float fAspect) {
	m_fAspect = fAspect;
	m_uiCameraFlags |= CAM_ASPECT_SET;
}

void CSGCamera::SetFieldOfView(float fFov) {
	m_fFov = fFov;
	// CAM_FOV_SET does not raise CAM_DIRTY_ANGLES, so this by itself does not derive the fov from
	// a stored vertical one. The vertical angle stays, and a later SetAspect brings it back into
	// force.
	m_uiCameraFlags = (m_uiCameraFlags & ~UI32(CAM_FOV_CLEAR)) | CAM_FOV_SET;
}

void CSGCamera::SetDepthRange(float fNear, float fFar) {
	m_fNear = fNear;
	m_fFar = fFar;
	m_uiCameraFlags |= CAM_DEPTH_SET;
}

// ---- projection and frustum ------------------------------------------------------------

void CSGCamera::DeriveFov() {
	// A vertical 60 degrees at aspect 16:9 gives tan 30 = 0.577, times 1.778 = 1.026, whose
	// arctangent doubled is about 91.5 degrees.
	m_fFov = 2.0f * kDegreesPerRadian *
		std::atan(std::tan(0.5f * m_fVerticalFov * kRadiansPerDegree) * m_fAspect);
}

void CSGCamera::UpdateProjection() {
	const bool bOrtho = IsOrthographic();
	if (m_uiCameraFlags & (CAM_DIRTY_SCALES | CAM_DIRTY_ANGLES | CAM_PROJECTION_DERIVE_FOV)) {
		if (bOrtho) {
			m_Projection.m_fScaleX = 2.0f / std::max(m_fAspect, 0.001f);
			m_Projection.m_fScaleY = 2.0f / std::max(m_fFov, 0.001f);
		} else {
			if ((m_uiCameraFlags & CAM_PROJECTION_DERIVE_FOV) ||
				((m_uiCameraFlags & CAM_DIRTY_ANGLES) && m_fVerticalFov > 0.0f))
				DeriveFov();
			// At 90 degrees and aspect 1.778, t is about 1, so the tangents are 1 and 0.5625 and
			// the scales 1 and 1.778.
			const float t = std::tan(0.5f * m_fFov * kRadiansPerDegree);
			m_afTan[0] = t;
			m_afTan[1] = t / m_fAspect;
			m_Projection.m_fScaleX = 1.0f / t;
			m_Projection.m_fScaleY = 1.0f / m_afTan[1];
		}
	}
	if (m_uiCameraFlags & CAM_DIRTY_DEPTH) {
		const CRender* pDevice = CRender::Get();
		// Without a device the 0 to 1 range is assumed. In perspective, scale * z + offset is then
		// 0 at view z = -n and f at z = -f, which the usual divide by -z turns into 1.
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
	if (m_uiCameraFlags & CAM_DIRTY_SHIFT) {
		m_Projection.m_fOffsetX = -m_afOffset[0];
		m_Projection.m_fOffsetY = -m_afOffset[1];
	}
	// Runs after the plain shift so that it wins when both bits are set; with a zero second offset
	// the two agree.
	if (m_uiCameraFlags & CAM_DIRTY_SECOND_SHIFT) {
		m_Projection.m_fOffsetX = m_afSecondOffset[0] - m_afOffset[0];
		m_Projection.m_fOffsetY = m_afSecondOffset[1] - m_afOffset[1];
	}
	m_uiCameraFlags &= ~UI32(CAM_PROJECTION_MASK);
}

void CSGCamera::UpdateFrustum() {
	const bool bOrtho = IsOrthographic();
	if (m_uiCameraFlags & (CAM_FRUSTUM_DERIVE_FOV | CAM_FRUSTUM_ANGLES | CAM_FRUSTUM_ASPECT)) {
		if (bOrtho) {
			m_afSinCos[0] = m_afSinCos[1] = 0.0f;
			m_afSinCos[2] = m_afSinCos[3] = 1.0f;
		} else {
			if ((m_uiCameraFlags & CAM_FRUSTUM_DERIVE_FOV) ||
				((m_uiCameraFlags & CAM_FRUSTUM_ASPECT) && m_fVerticalFov > 0.0f))
				DeriveFov();
			// Kept below 180 degrees, where the half-angle's tangent would blow up.
			const float fov = std::min(std::max(m_fFov, 0.0f), 179.0f);
			const float a = fov * kHalfRadiansPerDegree;
			const float b = std::atan(std::tan(a) / m_fAspect);
			m_afSinCos[0] = std::sin(a);
			m_afSinCos[1] = std::sin(b);
			m_afSinCos[2] = std::cos(a);
			m_afSinCos[3] = std::cos(b);
		}
	}
	const Matrix43& w = m_World.m_mMatrix;
	const Vec3f X = w.Row(0), Y = w.Row(1), Z = w.Row(2), P = w.Row(3);
	SFrustum::SPlane* planes = m_Frustum.m_aPlanes;
	planes[0].m_vNormal = Z;
	planes[0].m_fDistance = -m_fNear - Z.Dot(P);
	planes[1].m_vNormal = -Z;
	planes[1].m_fDistance = m_fFar + Z.Dot(P);
	if (bOrtho) {
		const float hw = m_fAspect * 0.5f, hh = m_fFov * 0.5f;
		// Planes 2 and 3 trade sides between the modes: plane 2 bounds -X here and +X in
		// perspective.
		planes[2].m_vNormal = X;
		planes[2].m_fDistance = hw - X.Dot(P);
		planes[3].m_vNormal = -X;
		planes[3].m_fDistance = hw + X.Dot(P);
		planes[4].m_vNormal = Y;
		planes[4].m_fDistance = hh - Y.Dot(P);
		planes[5].m_vNormal = -Y;
		planes[5].m_fDistance = hh + Y.Dot(P);
	} else {
		const float sa = m_afSinCos[0], sb = m_afSinCos[1], ca = m_afSinCos[2], cb = m_afSinCos[3];
		const float ox = m_afOffset[0], oy = m_afOffset[1];
		// With no shift the sine and cosine already make a unit normal. A shift makes the two
		// sides lean unequally, so the normals are built from 1 + ox and 1 - ox and then scaled to
		// unit length.
		if (std::fabs(ox) <= 0.0001f) {
			planes[2].m_vNormal = Z * sa - X * ca;
			planes[3].m_vNormal = Z * sa + X * ca;
		} else {
			const float s = 1.0f / m_afTan[0];
			planes[2].m_vNormal = (Z * (1.0f + ox) - X * s) * (1.0f / std::sqrt((1.0f + ox) * (1.0f + ox) + s * s));
			planes[3].m_vNormal = (Z * (1.0f - ox) + X * s) * (1.0f / std::sqrt((1.0f - ox) * (1.0f - ox) + s * s));
		}
		if (std::fabs(oy) <= 0.0001f) {
			planes[4].m_vNormal = Z * sb + Y * cb;
			float sc = sb, cc = cb;
			// Only the top plane opens wider, by half the given degrees, so the volume reaches
			// above the image. A vertical offset bypasses this.
			if (m_fTopWidening > 0.0001f) {
				const float c = std::atan(std::tan(m_fFov * kHalfRadiansPerDegree) / m_fAspect) +
					m_fTopWidening * kHalfRadiansPerDegree;
				sc = std::sin(c);
				cc = std::cos(c);
			}
			planes[5].m_vNormal = Z * sc - Y * cc;
		} else {
			const float t = 1.0f / m_afTan[1];
			planes[4].m_vNormal = (Z * (1.0f + oy) + Y * t) * (1.0f / std::sqrt((1.0f + oy) * (1.0f + oy) + t * t));
			planes[5].m_vNormal = (Z * (1.0f - oy) - Y * t) * (1.0f / std::sqrt((1.0f - oy) * (1.0f - oy) + t * t));
		}
		// Perspective side planes pass through the eye, so n.P + d must be 0.
		for (int i = 2; i < 6; ++i)
			planes[i].m_fDistance = -planes[i].m_vNormal.Dot(P);
	}
	m_uiCameraFlags &= ~UI32(CAM_FRUSTUM_MASK);
	m_bViewChanged = 1;
}

UI32 CSGCamera::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	UI32 result;
	if ((uiFlags & SG_UPDATE_FORCE) || (m_uiCameraFlags & CAM_FRUSTUM_MASK)) {
		result = CSGSpatial::UpdateTransform(pCamera, parentWorld, uiFlags);
		if (m_uiCameraFlags & CAM_PROJECTION_MASK)
			UpdateProjection();
		UpdateFrustum();
	} else {
		// Taken on entry, before the base update can change it; a camera that was clean keeps its
		// planes.
		const bool bWasDirty = m_bDirty;
		result = CSGSpatial::UpdateTransform(pCamera, parentWorld, uiFlags);
		if (bWasDirty) {
			if (m_uiCameraFlags & CAM_PROJECTION_MASK)
				UpdateProjection();
			UpdateFrustum();
		}
	}
	return result & ~1u;
}

// ---- placement -----------------------------------------------------------------------

namespace {

// X, Y, Z of a camera at the eye looking at the target; false (identity
// rows) when the direction or the up vector gives none.
bool LookAxes(const Vec3f& eye, const Vec3f& target, const Vec3f& up, Vec3f axes[3]) {
	axes[0] = Vec3f(1, 0, 0);
	axes[1] = Vec3f(0, 1, 0);
	axes[2] = Vec3f(0, 0, 1);
	const Vec3f forward = target - eye;
	// The limit is on the squared length, so a target within 0.01 units of the eye counts as no
	// direction. The caller then gets the identity rows set above.
	if (forward.LengthSq() <= 0.0001f)
		return false;
	const Vec3f z = forward * (1.0f / forward.Length());
	Vec3f x = up.Cross(z);
	if (x.LengthSq() <= 0.0001f)
		return false;
	x = x * (1.0f / x.Length());
	Vec3f y = z.Cross(x);
	if (y.LengthSq() <= 0.0001f)
		return false;
	axes[0] = x;
	axes[1] = y * (1.0f / y.Length());
	axes[2] = z;
	return true;
}

} // namespace

void CSGCamera::LookAt(const Vec3f& eye, const Vec3f& target, const Vec3f& up) {
	Vec3f axes[3];
	LookAxes(eye, target, up, axes);
	Matrix43 local;
	for (int i = 0; i < 3; ++i)
		local.SetRow(i, axes[i]);
	local.SetRow(3, eye);
	SetTransform(local);
}

void CSGCamera::LookAtBanked(const Vec3f& eye, const Vec3f& target, const Vec3f& bank, const Vec3f& up) {
	Vec3f axes[3];
	if (LookAxes(eye, target, up, axes)) {
		// bank.z weakens the roll: the factor is 0.85 at 0 and reaches 0 at 0.85. With bank (0.5,
		// -1, 0) the roll is 0.425 and the lift 1, a tilt of about 23 degrees towards +X.
		const float damping = std::min(std::max(0.85f - std::fabs(bank.z), 0.0f), 1.0f);
		const float roll = std::min(std::max(bank.x * damping, -1.0f), 1.0f);
		// A lift of at least 0.7 keeps the square root below off zero and limits the tilt to about
		// 55 degrees.
		const float lift = std::min(std::max(-bank.y, 0.7f), 1.0f);
		const Vec3f n = (axes[0] * roll + axes[1] * lift) * (1.0f / std::sqrt(roll * roll + lift * lift));
		Vec3f x = n.Cross(axes[2]);
		x = x * (1.0f / x.Length());
		Vec3f y = axes[2].Cross(x);
		axes[0] = x;
		axes[1] = y * (1.0f / y.Length());
	}
	Matrix43 local;
	for (int i = 0; i < 3; ++i)
		local.SetRow(i, axes[i]);
	local.SetRow(3, eye);
	SetTransform(local);
}

void CSGCamera::RefreshWorld() {
	if ((m_uiCameraFlags & CAM_FRUSTUM_MASK) || m_bDirty)
		UpdateTransformRoot(nullptr, 0);
}

const Matrix43& CSGCamera::BuildViewMatrix() {
	RefreshWorld();
	const Matrix43& world = m_World.m_mMatrix;
	const Vec3f x = world.Row(0), y = world.Row(1), z = world.Row(2), p = world.Row(3);
	// The columns are -X, Y and -Z: negating two axes turns left into right and forward into -z
	// without mirroring. A camera at (0, 0, -5) with identity axes puts the world origin at view z
	// = -5, in front of it.
	m_mView.SetRow(0, Vec3f(-x.x, y.x, -z.x));
	m_mView.SetRow(1, Vec3f(-x.y, y.y, -z.y));
	m_mView.SetRow(2, Vec3f(-x.z, y.z, -z.z));
	m_mView.SetRow(3, Vec3f(x.Dot(p), -y.Dot(p), z.Dot(p)));
	return m_mView;
}

void CSGCamera::Apply() {
	RefreshWorld();
	// RefreshWorld looks at the frustum bits and the transform, not at the projection bits, so
	// those are checked here.
	if (m_uiCameraFlags & CAM_PROJECTION_MASK) {
		UpdateProjection();
		if (m_uiCameraFlags & CAM_FRUSTUM_MASK)
			UpdateFrustum();
	}
	CRender* pDevice = CRender::Get();
	if (!pDevice)
		return;
	pDevice->SetViewMatrix(BuildViewMatrix());
	pDevice->SetProjectionParams(m_Projection, IsOrthographic());
}

void CSGCamera::ApplyAtOrigin() {
	const Vec3f position = m_Local.m_mMatrix.Row(3);
	Matrix43 local = m_Local.m_mMatrix;
	local.SetRow(3, Vec3f(0, 0, 0));
	SetTransform(local);
	Apply();
	local.SetRow(3, position);
	SetTransform(local);
}

void CSGCamera::GetFrustumCorners(TArray<Vec3f>& out, float farDistance) {
	out.RemoveAll();
	out.Reserve(8);
	const float f = farDistance > 0.0f ? farDistance : m_fFar;
	const float n2 = std::max(m_fNear, 0.0001f);
	const float f2 = std::max(f, m_fNear + 0.0001f);
	// Comes before the reads below because it may derive m_fFov and refresh both scales.
	UpdateProjection();
	float nearW, farW, nearH, farH;
	// Height over width in both modes: 1 / aspect in perspective, the volume's height / width in
	// orthographic.
	const float ratio = m_Projection.m_fScaleX / m_Projection.m_fScaleY;
	if (!IsOrthographic()) {
		const float t = std::tan(m_fFov * kHalfRadiansPerDegree);
		nearW = n2 * t;
		farW = f2 * t;
	} else {
		nearW = farW = m_fAspect * 0.5f;
	}
	nearH = nearW * ratio;
	farH = farW * ratio;
	const Matrix43& w = m_World.m_mMatrix;
	const Vec3f X = w.Row(0), Y = w.Row(1), Z = w.Row(2), P = w.Row(3);
	const Vec3f centres[2] = {P + Z * n2, P + Z * f2};
	const float widths[2] = {nearW, farW}, heights[2] = {nearH, farH};
	for (int i = 0; i < 2; ++i) {
		const Vec3f c = centres[i];
		const float hw = widths[i], hh = heights[i];
		out.Add(c - X * hw + Y * hh);
		out.Add(c - X * hw - Y * hh);
		out.Add(c + X * hw - Y * hh);
		out.Add(c + X * hw + Y * hh);
	}
}

// ---- tests and mappings ------------------------------------------------------------------

bool CSGCamera::ProjectToNormalized(float out[2], const Vec3f& point) {
	if (m_uiCameraFlags & CAM_PROJECTION_MASK)
		UpdateProjection();
	const Matrix43& w = m_World.m_mMatrix;
	const Vec3f v = point - w.Row(3);
	const float e = v.Dot(w.Row(0)), u = v.Dot(w.Row(1)), d = v.Dot(w.Row(2));
	const float ox = m_afOffset[0], oy = m_afOffset[1];
	if (d > 0.0f) {
		const float inv = IsOrthographic() ? 1.0f : 1.0f / d;
		// X points left, hence the minus. With scale 1 and no offset, a point 2 to the right at
		// depth 4 has e = -2 and lands at 0.5.
		out[0] = ox - m_Projection.m_fScaleX * e * inv;
		out[1] = -m_Projection.m_fScaleY * u * inv - oy;
		return true;
	}
	// At or behind the camera plane only the side is told: 1 for right or below, -1 for left or
	// above, 0 for centred.
	out[0] = e < 0.0f ? 1.0f : (e > 0.0f ? -1.0f : 0.0f);
	out[1] = u < 0.0f ? 1.0f : (u > 0.0f ? -1.0f : 0.0f);
	return false;
}

namespace {

void ViewSize(float& w, float& h) {
	const CPlatform* pPlatform = Platform();
	w = pPlatform ? float(pPlatform->GetViewWidth()) : 0.0f;
	h = pPlatform ? float(pPlatform->GetViewHeight()) : 0.0f;
}

} // namespace

bool CSGCamera::ProjectToScreen(float out[2], const Vec3f& point) {
	if (!ProjectToNormalized(out, point))
		return false;
	float w, h;
	ViewSize(w, h);
	out[0] = (out[0] + 1.0f) * w * 0.5f;
	out[1] = (out[1] + 1.0f) * h * 0.5f;
	return true;
}

void CSGCamera::UnprojectFromScreen(Vec3f& out, Real x, Real y, Real depth) const {
	// The touch gestures hold the camera as a const interface; the caches it
	// brings up to date are not part of what the camera is.
	CSGCamera& self = const_cast<CSGCamera&>(*this);
	self.RefreshWorld();
	float w, h;
	ViewSize(w, h);
	// Undoes the pixel mapping of ProjectToScreen: pixel 600 of 800 gives 0.5. Without a view size
	// the centre is used.
	const float nx = w > 0.0f ? (x - w * 0.5f) / (w * 0.5f) : 0.0f;
	const float ny = h > 0.0f ? (y - h * 0.5f) / (h * 0.5f) : 0.0f;
	const Matrix43& m = m_World.m_mMatrix;
	const Vec3f X = m.Row(0), Y = m.Row(1), Z = m.Row(2), P = m.Row(3);
	if (IsOrthographic()) {
		out = P + Z * depth - X * (nx * m_fAspect * 0.5f) - Y * (ny * m_fFov * 0.5f);
		return;
	}
	if (m_uiCameraFlags & CAM_PROJECTION_MASK)
		self.UpdateProjection();
	// The depth runs along the camera's forward axis, not along the slanted ray, so equal depths
	// lie in one plane facing the camera.
	out = P + (Z - X * (nx * m_afTan[0]) - Y * (ny * m_afTan[1])) * depth;
}

int CSGCamera::GetAspectClass() const {
	// The bands, 0.01 each way, do not overlap, so the order of the tests is free. A 1366 by 768
	// view has 1.7786 and falls in the first.
	if (std::fabs(m_fAspect - 1.7777778f) <= 0.01f)
		return 0;
	if (std::fabs(m_fAspect - 1.6f) <= 0.01f)
		return 1;
	if (std::fabs(m_fAspect - 1.3333334f) <= 0.01f)
		return 2;
	if (std::fabs(m_fAspect - 1.5f) <= 0.01f)
		return 3;
	return 4;
}

} // namespace vorn
