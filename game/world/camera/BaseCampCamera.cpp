/*
 * Turns locators, touches and time into a smoothed view. The constructor collects the fixed
 * locators, starts the smoothing at the first one if present, and restores the path parameter.
 * Each Update chooses a target, a fixed locator or a sample of the path, and Follow eases four
 * chained stages towards it; ApplyToCamera then reads only stage 0 and adds the turn to the focus
 * point. HandleTouch merely records the touch and the parameter it began at, and UpdatePath turns
 * these into movement.
 */
#include "game/world/camera/BaseCampCamera.h"

#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/scene/SGCamera.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/camera/Camera.h"
#include "game/world/level/GameLocator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CCameraPath, CRefObject);
VORN_DEFINE_CLASS(CBaseCampCamera, CRefObject);

namespace {

constexpr SDBKind kBaseCampCameraDefKind = {FourCC("prBC"), "db_base_cameradef"};

IDBGameLocator* CamLocatorOf(CDBNode* pNode) {
	return IsKindOf(pNode, &IDBGameLocator::s_ClassDesc) ? static_cast<IDBGameLocator*>(pNode) : nullptr;
}

SCameraPathKey CamKeyOf(IDBGameLocator* pLocator) {
	SCameraPathKey key;
	key.m_Locator = pLocator;
	key.m_vPosition = pLocator->GetPosition();
	key.m_vLookAt = pLocator->GetLookAtPoint();
	key.m_fFov = pLocator->GetReal("fov", 60.0f);
	key.m_fNear = pLocator->GetReal("near", 1.0f);
	key.m_fFar = pLocator->GetReal("far", 200.0f);
	return key;
}

// a + (a - b) for every number; the locator is a's.
SCameraPathKey CamExtrapolate(const SCameraPathKey& a, const SCameraPathKey& b) {
	SCameraPathKey key = a;
	key.m_vPosition = a.m_vPosition + (a.m_vPosition - b.m_vPosition);
	key.m_vLookAt = a.m_vLookAt + (a.m_vLookAt - b.m_vLookAt);
	key.m_fFov = a.m_fFov + (a.m_fFov - b.m_fFov);
	key.m_fNear = a.m_fNear + (a.m_fNear - b.m_fNear);
	key.m_fFar = a.m_fFar + (a.m_fFar - b.m_fFar);
	return key;
}

// Blends from k1 at f = 0 to k2 at f = 1; each tangent is half the difference between the
// neighbours on both sides, which keeps the speed continuous from one segment to the next. Values
// 0, 1, 2, 3 at f = 0.5 give 1.5.
template <class T> T CamHermite(const T& k0, const T& k1, const T& k2, const T& k3, Real f) {
	const T m1 = (k1 - k0) * 0.5f + (k2 - k1) * 0.5f;
	const T m2 = (k2 - k1) * 0.5f + (k3 - k2) * 0.5f;
	const Real f2 = f * f, f3 = f2 * f;
	return k1 * (2 * f3 - 3 * f2 + 1) + m1 * (f3 - 2 * f2 + f) + k2 * (-2 * f3 + 3 * f2) + m2 * (f3 - f2);
}

// Runs from the last stage to the output, each stage reading the one just updated, so a change
// reaches stage 0 within the same call. With all stages at 0, v = 1 and k = 0.5 they become 0.5,
// 0.25, 0.125 and 0.0625.
template <class T> void CamCascade(T (&stages)[4], const T& v, Real k) {
	stages[3] = stages[3] + (v - stages[3]) * k;
	stages[2] = stages[2] + (stages[3] - stages[2]) * k;
	stages[1] = stages[1] + (stages[2] - stages[1]) * k;
	stages[0] = stages[0] + (stages[1] - stages[0]) * k;
}

DBRef CamCampaignUI() {
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	return pHost ? pHost->GetCampaignUI() : DBRef();
}

Vec3f CamNormalised(const Vec3f& v) {
	const Real len = v.Length();
	return len > 1e-6f ? v * (1.0f / len) : Vec3f(0, 0, 0);
}

} // namespace

// ---- the path ----------------------------------------------------------------------------

CCameraPath::CCameraPath(CGameWorld* pWorld, const DBRef& path) {
	if (!pWorld || !path.IsValid())
		return;
	CDBGameLocatorContainer& locators = pWorld->GetLocators();
	const String noName;
	for (I32 i = 0; i < path.GetChildCount(); ++i) {
		const String& name = path.GetChild(i).GetString("name", noName);
		// Children without a name, or whose name finds no locator, add no key, so the path can
		// have fewer keys than the node has children.
		if (name.IsEmpty())
			continue;
		if (IDBGameLocator* pLocator = CamLocatorOf(locators.FindItem(name)))
			m_aKeys.Add(CamKeyOf(pLocator));
	}
	const UI32 n = m_aKeys.GetCount();
	if (n < 2)
		return;
	// Both end keys are computed before the insert, which shifts the indices. First keys at x = 2
	// and x = 5 give an extra key at x = -1.
	const SCameraPathKey before = CamExtrapolate(m_aKeys[0], m_aKeys[1]);
	const SCameraPathKey after = CamExtrapolate(m_aKeys[n - 1], m_aKeys[n - 2]);
	m_aKeys.Insert(0, before);
	m_aKeys.Add(after);
}

Real CCameraPath::GetLastParameter() const {
	return m_aKeys.GetCount() >= 3 ? Real(m_aKeys.GetCount() - 3) : 0.0f;
}

// Parameter 0 is the first real key, because k1 is taken one past i to skip the extrapolated key.
// Beyond the ends the clamped indices repeat the outermost key.
bool CCameraPath::Sample(Real x, SCameraPathKey& out) const {
	const I32 n = I32(m_aKeys.GetCount());
	if (n == 0 || !std::isfinite(x))
		return false;
	const Real fi = std::floor(x);
	// Clamped before the conversion, since a real outside the integer's range has no defined
	// result. The margin of 4 still lets all four indices reach an end key.
	const I32 i = I32(std::clamp(fi, -4.0f, Real(n + 4)));
	const Real f = x - fi;
	const SCameraPathKey& k0 = m_aKeys[UI32(std::clamp(i, 0, n - 1))];
	const SCameraPathKey& k1 = m_aKeys[UI32(std::clamp(i + 1, 0, n - 1))];
	const SCameraPathKey& k2 = m_aKeys[UI32(std::clamp(i + 2, 0, n - 1))];
	const SCameraPathKey& k3 = m_aKeys[UI32(std::clamp(i + 3, 0, n - 1))];
	out.m_Locator = k1.m_Locator.Get();
	out.m_vPosition = CamHermite(k0.m_vPosition, k1.m_vPosition, k2.m_vPosition, k3.m_vPosition, f);
	out.m_vLookAt = CamHermite(k0.m_vLookAt, k1.m_vLookAt, k2.m_vLookAt, k3.m_vLookAt, f);
	out.m_fFov = CamHermite(k0.m_fFov, k1.m_fFov, k2.m_fFov, k3.m_fFov, f);
	out.m_fNear = CamHermite(k0.m_fNear, k1.m_fNear, k2.m_fNear, k3.m_fNear, f);
	out.m_fFar = CamHermite(k0.m_fFar, k1.m_fFar, k2.m_fFar, k3.m_fFar, f);
	return true;
}

// ---- the camera --------------------------------------------------------------------------

I32 CBaseCampCamera::FixedCameraSlot(const char* name) {
	// The prefix has seven characters, so a name must be longer to hold a number; "Camera_3" gives
	// slot 2.
	if (!name || std::strlen(name) <= 7)
		return -1;
	const char prefix[] = "camera_";
	for (int i = 0; i < 7; ++i) {
		const char c = name[i];
		const char lower = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
		if (lower != prefix[i])
			return -1;
	}
	// Read as "set_base_cam" reads its argument.
	const I32 value = String(name + 7).ToInt();
	return value >= 1 && value <= I32(FIXED_CAMERAS) ? value - 1 : -1;
}

// Searches the whole tree below the node, parents before their children; when two locators give
// the same slot, the later one replaces the earlier.
void CBaseCampCamera::FindFixedCameras(const DBRef& node) {
	for (I32 i = 0; i < node.GetChildCount(); ++i) {
		const DBRef child = node.GetChild(i);
		if (child.GetBool("is_camera", false))
			if (IDBGameLocator* pLocator = CamLocatorOf(child.GetNode())) {
				const I32 slot = FixedCameraSlot(pLocator->GetName().GetText());
				if (slot >= 0)
					m_aFixed[slot] = pLocator;
			}
		FindFixedCameras(child);
	}
}

CBaseCampCamera::CBaseCampCamera(CGameWorld* pWorld) : m_pWorld(pWorld) {
	if (pWorld)
		FindFixedCameras(pWorld->GetLocators().GetItemsNode());
	if (IDBGameLocator* pFirst = m_aFixed[0].Get())
		Reset(CamKeyOf(pFirst));
	const DBRef path = CEngineGameApp::GetDBRef(PATH_NODE);
	if (path.IsValid()) {
		m_spPath = MakeRef<CCameraPath>(pWorld, path);
		// Half the last parameter: five real keys are stored as seven, and (7 - 3) * 0.5 = 2 is
		// the third real key.
		const Real middle = m_spPath->GetKeyCount() >= 3 ? Real(m_spPath->GetKeyCount() - 3) * 0.5f : 0.0f;
		m_fPathT = CamCampaignUI().GetReal(SAVED_PARAMETER, middle);
		// A saved parameter that is not a number would stay one for ever.
		if (!std::isfinite(m_fPathT))
			m_fPathT = middle;
		m_uiCameraIndex = PATH_FOLLOW_CAMP;
	}
}

CBaseCampCamera::~CBaseCampCamera() {
	m_spPath.Release();
	for (TWeakRef<IDBGameLocator>& link : m_aFixed)
		link.Reset();
	m_pTouch.Reset();
}

IDBGameLocator* CBaseCampCamera::GetFixedCamera(UI32 slot) const {
	return slot < FIXED_CAMERAS ? m_aFixed[slot].Get() : nullptr;
}

// Fills every stage, so the next Follow starts at this view and does not glide in from stale
// values.
void CBaseCampCamera::Reset(const SCameraPathKey& view) {
	for (int i = 0; i < 4; ++i) {
		m_aPosition[i] = view.m_vPosition;
		m_aLookAt[i] = view.m_vLookAt;
		m_afFov[i] = view.m_fFov;
		m_afNear[i] = view.m_fNear;
		m_afFar[i] = view.m_fFar;
	}
	m_bHasView = true;
}

void CBaseCampCamera::Follow(const SCameraPathKey& view, Real b, Real dt) {
	if (!m_bHasView) {
		Reset(view);
		return;
	}
	// b is the share of the gap a stage keeps per sixtieth of a second, which makes the smoothing
	// follow time rather than frame count: b = 0.9 gives k = 0.1 at 1/60 s and 0.19 at 1/30 s.
	const Real k = 1.0f - std::pow(b, 60.0f * dt);
	CamCascade(m_aPosition, view.m_vPosition, k);
	CamCascade(m_aLookAt, view.m_vLookAt, k);
	CamCascade(m_afFov, view.m_fFov, k);
	CamCascade(m_afNear, view.m_fNear, k);
	CamCascade(m_afFar, view.m_fFar, k);
}

void CBaseCampCamera::Update(Real dt) {
	if (!std::isfinite(dt))
		return;
	const Real before = m_fPathT;
	if (m_uiCameraIndex < FIXED_CAMERAS) {
		// A slot without a live locator falls back to the path. PATH_FOLLOW_CAMP is itself a slot
		// index, so it follows the path only while the tenth slot is empty.
		if (IDBGameLocator* pFixed = m_aFixed[m_uiCameraIndex].Get())
			Follow(CamKeyOf(pFixed), 0.9f, dt);
		else
			UpdatePath(dt);
	}
	m_fFocusBlend = std::clamp(m_fFocusBlend + (m_bFocus ? 1.5f * dt : -2.0f * dt), 0.0f, 1.0f);
	// The campaign node is written only when the parameter moved.
	if (m_fPathT != before)
		if (DBRef ui = CamCampaignUI(); ui.IsValid())
			ui.SetReal(SAVED_PARAMETER, m_fPathT);
}

void CBaseCampCamera::UpdatePath(Real dt) {
	if (!m_spPath || m_spPath->GetKeyCount() == 0)
		return;
	const Real last = m_spPath->GetLastParameter();
	if (const CGameTouchInput* pTouch = m_pTouch.Get()) {
		const Real old = m_fPathT;
		// Measured from the parameter at capture, not from the last frame: 100 points to the right
		// add 0.7 keys. Past an end the excess is halved and held to 1.3, so with last = 4 a raw 6
		// becomes 5.
		Real t = m_fCaptureT + (pTouch->m_Current.m_fX - pTouch->m_Start.m_fX) * DRAG_KEYS_PER_POINT;
		if (t < 0.0f)
			t = std::max(t * 0.5f, -1.3f);
		else if (t > last)
			t = last + std::min((t - last) * 0.5f, 1.3f);
		m_fPathT = t;
		// A frame without time keeps the glide it had.
		if (dt > 0.0f)
			m_fVelocity = (t - old) / dt;
	} else if (dt > 0.0f) {
		// After release the parameter coasts on the drag's velocity and is also pulled to the
		// middle by 5% of the distance per sixtieth of a second: from 4 with last = 4 and no
		// velocity it goes to 3.9. The stored velocity is damped once more, so the coasting dies
		// within a few frames.
		const Real coast = m_fVelocity * std::pow(0.93f, 60.0f * dt);
		m_fPathT += coast * dt;
		m_fPathT += (1.0f - std::pow(0.95f, 60.0f * dt)) * (last * 0.5f - m_fPathT);
		m_fVelocity = coast * std::pow(0.03f, 60.0f * dt);
	}
	SCameraPathKey view;
	if (m_spPath->Sample(m_fPathT, view))
		Follow(view, 0.2f, dt);
}

void CBaseCampCamera::ApplyToCamera(CSGCamera* pCamera) {
	if (!pCamera || !m_bHasView)
		return;
	const Vec3f& p = m_aPosition[0];
	const Vec3f& t = m_aLookAt[0];
	Vec3f eye = p, target = t;
	if (m_fFocusBlend > 0.001f) {
		IGameWorldAppHost* pHost = GetGameWorldAppHost();
		// Both ends of the fallback curve are flat: a blend of 0 gives 0, 0.5 gives 0.5 and 1
		// gives 1.
		const Real u = pHost ? pHost->EaseInOut1(m_fFocusBlend)
							 : 0.5f + 0.5f * std::sin(3.1415927f * m_fFocusBlend - 1.5707964f);
		const Vec3f d = CamNormalised(t - p);
		const Vec3f g = CamNormalised(m_vFocus - p);
		// At full blend the eye has moved 40% of the way to the focus point, and the view
		// direction is an even mix of the old one and the one to that point. Mixing unit vectors
		// keeps the distances of the two targets out of the turn.
		eye = p + (m_vFocus - p) * (0.4f * u);
		target = eye + d + (g - d) * (0.5f * u);
	}
	pCamera->LookAtPoint(eye, target);
	pCamera->SetPerspective(GetCameraScreenAspect(), m_afFov[0], m_afNear[0], m_afFar[0]);
}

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
	// The starting parameter is stored only when a touch is first captured; storing it on each
	// call would add the whole drag offset again every time.
	m_pTouch = &touch;
	m_fCaptureT = m_fPathT;
	return true;
}

bool CBaseCampCamera::IsDragging() const {
	const CGameTouchInput* pTouch = m_pTouch.Get();
	return pTouch && pTouch->m_fAge >= DRAG_SECONDS;
}

// ---- the definition ----------------------------------------------------------------------

namespace db {

VORN_DEFINE_DBNODE(CDBBasecampCameraDef, CDBGameObjectDef, kBaseCampCameraDefKind);

} // namespace db

void RegisterBaseCampCameraDef(CDatabase& database) {
	// The lookup keeps a repeated call from registering the creator twice.
	if (!database.GetObjectFactory().FindCreator(db::CDBBasecampCameraDef::s_Creator.GetClassId()))
		database.RegisterCreator(&db::CDBBasecampCameraDef::s_Creator);
	RegisterDBNodeTypeName(kBaseCampCameraDefKind.pszTypeName);
}

CGameWorld* CBaseCampCamera::GetWorld() const { return m_pWorld.Get(); }

} // namespace vorn
