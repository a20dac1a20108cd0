/*
 * Drives two viewport cameras from state held elsewhere. The following camera copies a scene
 * node's world transform, and a camera node's projection, through one helper that both its update
 * and its apply call. The free camera keeps eye, yaw, pitch and distance as its working state:
 * touches change the angles alone, and the next update derives direction, right vector and focus
 * from them. Code that sets a direction directly must therefore convert it back to angles, or that
 * update would undo it. An attached bookmark is read once and then written after updates and
 * focusing.
 */
#include "game/world/camera/UICameras.h"

#include "engine/core/math/FastMath.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CUICameraSG, CCamera);
VORN_DEFINE_CLASS(CUICameraFree, CCamera);

void CUICameraSG::SetSource(CSGObject* pNode, bool bWiden) {
	m_Source = pNode;
	// The node is widened before Apply, so the first projection copied from it already has the
	// wider angle: 60 becomes 66.
	if (bWiden && pNode && IsKindOf(pNode, &CSGCamera::s_ClassDesc)) {
		CSGCamera* pCamera = static_cast<CSGCamera*>(pNode);
		if (pCamera->GetAspectClass() == 0) {
			pCamera->SetFieldOfView(pCamera->GetFieldOfView() * 1.1f);
			pCamera->SetVerticalFieldOfView(0.0f);
		}
	}
	Apply();
}

void CUICameraSG::Update(Real dt) {
	// The base runs first so that the pose copied by Follow is the one that stands.
	CSGCamera::Update(dt);
	Follow();
}

void CUICameraSG::Apply() {
	if (!m_Source.Get())
		return;
	Follow();
	// The base's own apply: the game camera's would place it again.
	CSGCamera::Apply();
}

void CUICameraSG::Follow() {
	CSGObject* pSource = m_Source.Get();
	if (!pSource)
		return;
	// Its own parents are not the source's: the world transform is taken
	// as this camera's local one.
	const Matrix43 world = SG::ComposeWorldMatrix(pSource);
	SetTransform(world);
	m_vEye = world.Row(3);
	m_vDirection = world.Row(2);
	m_vEyeOffset = Vec3f(0, 0, 0);
	// A plain node gives only a pose; the projection set earlier stays in force.
	if (!IsKindOf(pSource, &CSGCamera::s_ClassDesc))
		return;
	const CSGCamera* pCamera = static_cast<const CSGCamera*>(pSource);
	// Drawn at the screen's aspect ratio whatever the node's.
	const Real aspect = GetCameraScreenAspect();
	if (pCamera->IsOrthographic()) {
		// The aspect slot of an orthographic camera is its width.
		SetOrthographic(pCamera->GetFieldOfView() * aspect, pCamera->GetFieldOfView(), pCamera->GetNear(), pCamera->GetFar());
	} else {
		SetPerspective(aspect, pCamera->GetFieldOfView(), pCamera->GetNear(), pCamera->GetFar());
	}
}

CUICameraFree::CUICameraFree() { SetPerspective(GetCameraScreenAspect(), 75.0f, 1.0f, 200.0f); }

CUICameraFree::~CUICameraFree() { m_Bookmark.Reset(); }

namespace {

constexpr Real FREE_CAMERA_HALF_TURN = 3.1415f;
constexpr Real FREE_CAMERA_TOUCH_TURN = 4.5f;
// About 1.539 radians, or 88 degrees. Short of vertical, the direction keeps a horizontal part
// from which yaw can be recovered.
constexpr Real FREE_CAMERA_PITCH_LIMIT = 0.49f * FREE_CAMERA_HALF_TURN;

// False before the view exists: nothing can be scaled by its size.
bool GetFreeCameraScreenSize(Real& width, Real& height) {
	const CPlatform* pPlatform = Platform();
	if (!pPlatform || pPlatform->GetScreenWidth() < 1 || pPlatform->GetScreenHeight() < 1)
		return false;
	width = Real(pPlatform->GetScreenWidth());
	height = Real(pPlatform->GetScreenHeight());
	return true;
}

} // namespace

void CUICameraFree::OnTouch(const Event_Touch& event) {
	// The position is stored in every phase, so a new press moves the reference point and the
	// first move does not jump. On a screen 1200 wide, a move of 240 adds 0.2 * 4.5 = 0.9 radians
	// of yaw.
	const I32 dx = event.m_iX - m_aiLastTouch[0], dy = event.m_iY - m_aiLastTouch[1];
	m_aiLastTouch[0] = event.m_iX;
	m_aiLastTouch[1] = event.m_iY;
	Real width = 0.0f, height = 0.0f;
	if (event.m_iPhase != 1 || !GetFreeCameraScreenSize(width, height))
		return;
	m_fYaw += Real(dx) / width * FREE_CAMERA_TOUCH_TURN;
	m_fPitch = std::clamp(m_fPitch - Real(dy) / height * FREE_CAMERA_TOUCH_TURN, -FREE_CAMERA_PITCH_LIMIT, FREE_CAMERA_PITCH_LIMIT);
}

void CUICameraFree::Update(Real dt) {
	CCamera::Update(dt);
	const Real cp = std::cos(m_fPitch), sp = std::sin(m_fPitch), cy = std::cos(m_fYaw), sy = std::sin(m_fYaw);
	// Yaw 0 and pitch 0 look along +z with +x as the right vector; positive yaw swings the view
	// towards -x.
	m_vDirection = Vec3f(-cp * sy, sp, cp * cy);
	m_vRight = Vec3f(cy, 0, sy);
	m_vFocus = m_vEye + m_vDirection * m_fDistance;
	WriteBookmark();
}

void CUICameraFree::ResetFrom(CSGCamera* pSource) {
	// Field of view and depth range come before SetPose, which builds the projection from them.
	// Without a source the eye and direction stay as they were.
	m_fFieldOfView = 75.0f;
	SetDepthRange(0.1f, pSource ? 200.0f : 1000.0f);
	if (!pSource)
		return;
	const Matrix43& world = pSource->GetWorldTransform();
	SetPose(world.Row(3), world.Row(2));
}

// The inverse of the direction formula in Update: (-1, 0, 0) gives atan2 of half a turn, less a
// quarter turn, so a yaw of a quarter turn. The clamp keeps asin defined when rounding takes y
// past 1.
void CUICameraFree::AnglesFromDirection() {
	m_fPitch = std::asin(std::clamp(m_vDirection.y, -1.0f, 1.0f));
	m_fYaw = std::atan2(m_vDirection.z, m_vDirection.x) - FREE_CAMERA_HALF_TURN * 0.5f;
}

void CUICameraFree::SetPose(const Vec3f& eye, const Vec3f& direction) {
	m_vEye = eye;
	SetViewDirection(direction);
	m_vFocus = m_vEye + m_vDirection * m_fDistance;
	AnglesFromDirection();
	m_fDistance = (m_vFocus - m_vEye).Length();
	SetPerspective(GetCameraScreenAspect(), m_fFieldOfView, GetNear(), GetFar());
}

void CUICameraFree::FocusOn(const Vec3f& point, bool bKeep, Real fRadius) {
	const SProjectionParams& projection = GetProjectionParams();
	// The smaller scale belongs to the axis with less room. Radius 5 at scale 0.5 gives 5 / 0.5 +
	// 1 = 11; a scale near zero keeps the old distance.
	const Real s = std::min(projection.m_fScaleX, projection.m_fScaleY);
	if (s > 0.0001f)
		m_fDistance = fRadius / s + 1.0f;
	// The distance at which the eye keeps its present height. With the eye at height 10, the point
	// at 0 and a direction y of -0.5 it is 20, which wins over 11.
	if (std::fabs(m_vDirection.y) > 0.0001f && !bKeep)
		m_fDistance = std::max(m_fDistance, (point.y - m_vEye.y) / m_vDirection.y);
	m_vFocus = point;
	m_vEye = m_vFocus - m_vDirection * m_fDistance;
	AnglesFromDirection();
	const Real d2 = (m_vFocus - m_vEye).LengthSq();
	// d2 times its inverse root is the length; the small case avoids the inverse root of zero.
	m_fDistance = d2 < 0.0001f ? 0.0f : d2 * FastInvSqrt(d2);
	WriteBookmark();
}

void CUICameraFree::AttachBookmark(ICameraBookmark* pBookmark) {
	m_Bookmark = pBookmark;
	if (!pBookmark)
		return;
	// Focus and right vector are not stored in a bookmark; the next Update rebuilds them from
	// these values.
	m_bOrthographic = pBookmark->m_bOrthographic;
	m_fDistance = pBookmark->m_fDistance;
	m_vEye = pBookmark->m_vEye;
	m_vDirection = pBookmark->m_vDirection;
	m_fYaw = pBookmark->m_fYaw;
	m_fPitch = pBookmark->m_fPitch;
}

void CUICameraFree::WriteBookmark() const {
	ICameraBookmark* pBookmark = m_Bookmark.Get();
	if (!pBookmark)
		return;
	pBookmark->m_bOrthographic = m_bOrthographic;
	pBookmark->m_fDistance = m_fDistance;
	pBookmark->m_vEye = m_vEye;
	pBookmark->m_vDirection = m_vDirection;
	pBookmark->m_fYaw = m_fYaw;
	pBookmark->m_fPitch = m_fPitch;
}

String CUICameraFree::GetBookmarkName() const {
	const ICameraBookmark* pBookmark = m_Bookmark.Get();
	return pBookmark ? pBookmark->GetName() : String();
}

String CUICameraFree::GetDisplayName() const {
	const ICameraBookmark* pBookmark = m_Bookmark.Get();
	const String name = pBookmark ? pBookmark->GetName() : String("Default");
	return name + (m_bOrthographic ? " [Ortho]" : " [Perspective]");
}

void CUICameraFree::ApplyOrthoSize() {
	const Real height = m_fDistance * 0.5f;
	SetOrthographic(height * GetCameraScreenAspect(), height, GetNear(), GetFar());
}

} // namespace vorn
