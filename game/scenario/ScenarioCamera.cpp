/*
 * Turns a ground point, a zoom and an angle into an eye and a target for the scene view, with
 * shake laid over both. Keys bound in the constructors fill the fields, and a non-finite check
 * runs after a load and again at the start of an update. Update then eases the zoom and draws a
 * fresh shake from the rumble that AddRumble left. ApplyToView reads the result without changing
 * it, so it shows the state of the last Update plus whatever the setters wrote since.
 */
#include "game/scenario/ScenarioCamera.h"

#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioCameraDef, CScenarioEntityDef, FourCC("dCAM"), 0, 0, "scenario_camera_def");
VORN_DEFINE_SERIALIZABLE(CScenarioCamera, CScenarioEntity, FourCC("sCAM"), 0, 0, "scenario_camera");

namespace {

// The horizontal field of view for each unit of aspect, in degrees.
constexpr Real kScenarioCameraFovPerAspect = 35.0f;

bool ScenarioCameraFinite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

} // namespace

CScenarioCameraDef::CScenarioCameraDef() {
	SetReal("near", 1.0f, &m_fNear);
	SetReal("far", 50.0f, &m_fFar);
	SetReal("fov", 45.0f, &m_fFov);
}

CScenarioCameraDef::~CScenarioCameraDef() {}

CScenarioCamera::CScenarioCamera() {
	SetVector3("pan", Vec3f(0, 0, 0), &m_vPan);
	SetReal("zoom", 1.0f, &m_fZoom);
	SetReal("zoom_target", 0.0f, &m_fZoomTarget);
	SetReal("angle", 0.0f, &m_fAngle);
	SetReal("rumble", 0.0f, &m_fRumble);
}

CScenarioCamera::~CScenarioCamera() {}

void CScenarioCamera::ResetNonFinite() {
	if (!ScenarioCameraFinite(m_vPan))
		m_vPan = Vec3f(0, 0, 0);
	if (!std::isfinite(m_fZoom))
		m_fZoom = 1.0f;
	if (!std::isfinite(m_fZoomTarget))
		m_fZoomTarget = 0.0f;
	if (!std::isfinite(m_fAngle))
		m_fAngle = 0.0f;
	if (!std::isfinite(m_fRumble))
		m_fRumble = 0.0f;
	if (!ScenarioCameraFinite(m_vShake))
		m_vShake = Vec3f(0, 0, 0);
}

void CScenarioCamera::OnChanged() {
	CScenarioEntity::OnChanged();
	// A damaged save must not leave every later eye a NaN.
	ResetNonFinite();
}

void CScenarioCamera::SetZoomTarget(bool bSnap, Real value) {
	m_fZoomTarget = value;
	if (bSnap)
		m_fZoom = value;
}

void CScenarioCamera::Update(bool bSlowTick, Real dt) {
	// The setters store what they are given unchecked, so the check is repeated here before a NaN
	// can spread through the easing.
	ResetNonFinite();
	// The step is a share of the remaining gap, so the zoom slows as it nears: a gap of 0.5 at dt
	// 0.05 moves 0.1. The min and max below stop a long frame, where 4 * dt exceeds 1, from
	// overshooting.
	const Real step = std::fabs(m_fZoom - m_fZoomTarget) * 4.0f * dt;
	if (m_fZoom < m_fZoomTarget)
		m_fZoom = std::min(m_fZoom + step, m_fZoomTarget);
	else if (m_fZoom > m_fZoomTarget)
		m_fZoom = std::max(m_fZoom - step, m_fZoomTarget);
	if (m_fRumble > 0.0001f) {
		m_vShake.x = std::clamp(RandFloat(-m_fRumble, m_fRumble) * 0.5f, -MAX_SHAKE, MAX_SHAKE);
		m_vShake.y = 0.0f;
		m_vShake.z = std::clamp(RandFloat(-m_fRumble, m_fRumble) * 0.5f, -MAX_SHAKE, MAX_SHAKE);
		const Real m = std::clamp(m_fRumble, 0.0f, 1.0f);
		// The part above 1 halves with each update while the whole loses dt: 3 at dt 0.1 becomes 1
		// + 1 - 0.1 = 1.9. Below 1 the fall is linear in time.
		m_fRumble = m + (m_fRumble - m) * 0.5f - dt;
	}
	CScenarioEntity::Update(bSlowTick, dt);
}

void CScenarioCamera::AddRumble(const Vec3f& source, Real strength) {
	// Written as a negated test so that a NaN strength is refused too.
	if (!(strength > 0.0001f))
		return;
	Real d = (source - m_vPan).Length();
	if (d < 0.01f)
		d = 0.0f;
	const Real k = std::clamp(1.0f - d / RUMBLE_REACH, 0.0f, 1.0f);
	// Rumbles don't add up; the stronger one wins. Strength 2 from 6 units away gives 0.6 * 2 =
	// 1.2, which changes nothing if the rumble is already higher.
	m_fRumble = std::max(m_fRumble, k * strength);
}

Vec3f CScenarioCamera::GetEye() const {
	// Zoom 0 puts the eye 9 out and 18 up, zoom 1 puts it 3 out and 40 up, so zooming out also
	// steepens the view. GetTarget adds the same shake, which slides the view without turning it.
	const Real reach = 9.0f - 6.0f * m_fZoom;
	return Vec3f(m_vPan.x + std::cos(m_fAngle) * reach, m_vPan.y + 18.0f + 22.0f * m_fZoom,
		m_vPan.z + std::sin(m_fAngle) * reach) + m_vShake;
}

void CScenarioCamera::ApplyToView(CSGCamera* pView) const {
	CDBNode* pNode = GetDef().GetNode();
	if (!pView || !pNode || !IsKindOf(pNode, &CScenarioCameraDef::s_ClassDesc))
		return;
	const CScenarioCameraDef* pDef = static_cast<const CScenarioCameraDef*>(pNode);
	const CPlatform* pPlatform = CPlatform::Get();
	const I32 width = pPlatform ? pPlatform->GetScreenWidth() : 0;
	const I32 height = pPlatform ? pPlatform->GetScreenHeight() : 0;
	// A screen without size yet keeps a square view.
	const Real aspect = width > 0 && height > 0 ? Real(width) / Real(height) : 1.0f;
	// The horizontal angle grows with the screen's width: 1920 by 1080 gives 1.78 * 35, about 62
	// degrees.
	pView->SetPerspective(aspect, aspect * kScenarioCameraFovPerAspect, pDef->GetNear(), pDef->GetFar());
	pView->SetVerticalFieldOfView(0.0f);
	pView->LookAt(GetEye(), GetTarget(), Vec3f(0, 1, 0));
}

} // namespace vorn
