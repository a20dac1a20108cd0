#include "game/world/worldmap/WorldMapCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/db/DBKinds.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"

namespace vorn {

namespace {

constexpr SDBKind kWorldMapCameraKind = {FourCC("mCAM"), "world_map_camera"};
constexpr I32 KEY_ZOOM_OUT = 88; // X
constexpr I32 KEY_ZOOM_IN = 90;	 // Z
constexpr float EDGE_MARGIN = 160.0f;

} // namespace

VORN_DEFINE_DBNODE(CWorldMapCamera, db::CDBGameLocator, kWorldMapCameraKind);

CWorldMapCamera::CWorldMapCamera() {}

CWorldMapCamera::~CWorldMapCamera() {}

void CWorldMapCamera::Update(CSGCamera* pCamera, Real dt) {
	(void)pCamera;
	if (!(dt > 0.0f))
		return;
	if (m_eMode == MODE_MOVE) {
		const Vec3f d = m_vMoveTarget - m_vFocus;
		if (d.LengthSq() < 0.01f)
			m_eMode = MODE_IDLE;
		const float k = 1.0f - std::pow(0.95f, 60.0f * dt);
		m_vFocus = m_vFocus + d * k;
	}
	const float k = 1.0f - std::pow(0.93f, 60.0f * dt);
	m_fZoomSpeed -= m_fZoomSpeed * k;
	m_fZoom = std::clamp(m_fZoom + m_fZoomSpeed * dt, 0.0f, 1.0f);
}

bool CWorldMapCamera::OnDrag(CGameTouchInput& touch) {
	(void)touch;
	return m_bLocked;
}

bool CWorldMapCamera::OnKey(const Event_KeyInput& e) {
	if (e.m_iKind > 1)
		return false;
	if (e.m_iKeyCode == KEY_ZOOM_OUT) {
		m_fZoomSpeed = -KEY_ZOOM_SPEED;
		return true;
	}
	if (e.m_iKeyCode == KEY_ZOOM_IN) {
		m_fZoomSpeed = KEY_ZOOM_SPEED;
		return true;
	}
	return false;
}

bool CWorldMapCamera::OnWheel(const Event_MouseWheel& e) {
	if (e.m_iDelta == 0)
		return false;
	m_fZoomSpeed = e.m_iDelta > 0 ? WHEEL_ZOOM_SPEED : -WHEEL_ZOOM_SPEED;
	return true;
}

void CWorldMapCamera::SetLocked(bool bLocked) {
	m_bLocked = bLocked;
	if (bLocked && m_eMode == MODE_DRAG)
		m_eMode = MODE_IDLE;
}

void CWorldMapCamera::SetFocus(const Vec3f& point) {
	m_vFocus = point;
	m_eMode = MODE_IDLE;
}

void CWorldMapCamera::MoveTo(const Vec3f& point) {
	m_vMoveTarget = point;
	m_eMode = MODE_MOVE;
}

void CWorldMapCamera::PushFromEdges(const Rect& screen, const Vec2f& point) {
	if (m_bLocked || m_eMode == MODE_DRAG || m_eMode == MODE_MOVE)
		return;
	const bool bEdgeX = point.x < screen.x + EDGE_MARGIN || point.x > screen.x + screen.w - EDGE_MARGIN;
	const bool bEdgeY = point.y < screen.y + EDGE_MARGIN || point.y > screen.y + screen.h - EDGE_MARGIN;
	m_eMode = bEdgeX || bEdgeY ? MODE_PUSH : MODE_IDLE;
}

void CWorldMapCamera::StopPush() {
	if (m_eMode == MODE_PUSH)
		m_eMode = MODE_IDLE;
}

bool CWorldMapCamera::PickGround(CSGCamera* pCamera, const Vec2f& screen, float height, Vec3f& out) {
	if (!pCamera)
		return false;
	Vec3f far;
	pCamera->UnprojectFromScreen(far, screen.x, screen.y, 1.0f);
	const Vec3f eye = pCamera->GetWorldPosition();
	const Vec3f d = far - eye;
	const float above = eye.y - height;
	if (!((d.y < 0.0f && above > 0.0f) || (d.y > 0.0f && above < 0.0f)))
		return false;
	out = std::fabs(d.y) > 0.0001f ? eye + d * (-above / d.y) : eye;
	return true;
}

bool CWorldMapCamera::ProjectToScreen(CSGCamera* pCamera, const Vec3f& world, Vec2f& out) {
	float screen[2];
	if (!pCamera || !pCamera->ProjectToScreen(screen, world))
		return false;
	out = Vec2f(screen[0], screen[1]);
	return true;
}

} // namespace vorn
