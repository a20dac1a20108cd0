/*
 * Moves the focus point of the world map by dragging, gliding, travelling to a target or pushing
 * from the screen's edges, and keeps a zoom between 0 and 1. Input calls choose the mode or set a
 * speed; Update then does the moving, using the scene camera to find ground points. One velocity
 * is shared by the modes, so a released drag or ended push glides on. The limits, loaded as loose
 * points and put in order round their middle, correct the focus after each step.
 */
#include "game/world/worldmap/WorldMapCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/db/DBKinds.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/world/GameWorld.h"

namespace vorn {

namespace {

constexpr SDBKind kWorldMapCameraKind = {FourCC("mCAM"), "world_map_camera"};
constexpr I32 KEY_ZOOM_OUT = 88; // X
constexpr I32 KEY_ZOOM_IN = 90;	 // Z
constexpr float EDGE_MARGIN = 160.0f;
// 1/160: the push reaches 1 at the screen's edge.
constexpr float EDGE_PUSH_SCALE = 0.00625f;
constexpr float EDGE_PUSH_SPEED = 400.0f;

// The unit vector, or zero for a vector of (nearly) no length.
Vec3f CameraLimitDirection(const Vec3f& v) {
	const float l2 = v.LengthSq();
	return l2 > 0.0001f ? v * (1.0f / std::sqrt(l2)) : Vec3f(0.0f, 0.0f, 0.0f);
}

// Squared, so the push starts gently: 80 deep into the margin gives 0.25, and 160 or more gives 1.
float CameraEdgePush(float depth) {
	const float t = std::clamp(depth * EDGE_PUSH_SCALE, 0.0f, 1.0f);
	return t * t;
}

// Velocity of a step; a step of no time keeps the old one.
Vec3f CameraStepVelocity(const Vec3f& before, const Vec3f& after, const Vec3f& old, float dt) {
	if (!(dt > 0.0f))
		return old;
	return (after - before) * (1.0f / dt);
}

} // namespace

VORN_DEFINE_DBNODE(CWorldMapCamera, db::CDBGameLocator, kWorldMapCameraKind);

CWorldMapCamera::CWorldMapCamera() {}

CWorldMapCamera::~CWorldMapCamera() {}

// Moves the focus first, then applies the limits, then zooms. A negative or NaN step counts as 0,
// which leaves glide and zoom unchanged. A drag whose touch is gone turns idle here and glides in
// the same update.
void CWorldMapCamera::Update(CSGCamera* pCamera, Real dt) {
	CGameTouchInput* pTouch = m_Touch.Get();
	if (m_eMode == MODE_DRAG && !pTouch)
		m_eMode = MODE_IDLE;
	const float step = dt > 0.0f ? float(dt) : 0.0f;
	const Vec3f before = m_vFocus;
	bool bGlide = m_eMode == MODE_IDLE;
	if (m_eMode == MODE_DRAG) {
		Vec3f now, anchor;
		const Vec2f finger(pTouch->m_Current.m_fX, pTouch->m_Current.m_fY);
		// Both points are picked with the same camera, so the camera's own movement cancels out.
		// If the finger goes from ground x 10 to 13, the focus moves by -3 and the ground stays
		// under the finger.
		if (PickMapGround(pCamera, finger, now) && PickMapGround(pCamera, m_vDragAnchor, anchor)) {
			m_vFocus = m_vDragStartFocus + (anchor - now);
			// A finger at rest clears the velocity, so letting go then causes no glide.
			m_vVelocity = m_vFocus == before ? Vec3f(0.0f, 0.0f, 0.0f) : CameraStepVelocity(before, m_vFocus, m_vVelocity, step);
		}
	} else if (m_eMode == MODE_MOVE) {
		const Vec3f d = m_vMoveTarget - m_vFocus;
		if (d.LengthSq() < 0.01f)
			m_eMode = MODE_IDLE;
		// Covers 5% of the way per 1/60 second whatever the frame rate: a step of 1/30 gives 1 -
		// 0.95 * 0.95 = 0.0975. The glide, push and zoom factors work alike.
		const float k = 1.0f - std::pow(0.95f, 60.0f * step);
		m_vFocus = m_vFocus + d * k;
		m_vVelocity = CameraStepVelocity(before, m_vFocus, m_vVelocity, step);
	} else if (m_eMode == MODE_PUSH) {
		if (m_vPush.x == 0.0f && m_vPush.y == 0.0f) {
			bGlide = true;
		} else {
			if (CPlatform* pPlatform = Platform())
				m_vHalfScreen = Vec2f(float(pPlatform->GetScreenWidth()) * 0.5f, float(pPlatform->GetScreenHeight()) * 0.5f);
			Vec3f centre, pushed;
			if (PickMapGround(pCamera, m_vHalfScreen, centre) && PickMapGround(pCamera, m_vHalfScreen + m_vPush, pushed)) {
				// The push is at most one screen unit per axis, so the speed follows the ground
				// that unit covers and grows as the view widens. If a pick fails, the old velocity
				// carries on.
				const Vec3f target = (pushed - centre) * EDGE_PUSH_SPEED;
				const float k = 1.0f - std::pow(0.8f, 60.0f * step);
				m_vVelocity = m_vVelocity + (target - m_vVelocity) * k;
			}
			m_vFocus = m_vFocus + m_vVelocity * step;
		}
	}
	if (bGlide) {
		const float k = 1.0f - std::pow(0.93f, 60.0f * step);
		m_vVelocity = m_vVelocity - m_vVelocity * k;
		m_vFocus = m_vFocus + m_vVelocity * step;
	}
	ApplyLimits();

	const float k = 1.0f - std::pow(0.93f, 60.0f * step);
	m_fZoomSpeed -= m_fZoomSpeed * k;
	m_fZoom = std::clamp(m_fZoom + m_fZoomSpeed * step, 0.0f, 1.0f);
}

// True means the touch is taken, which a locked camera also answers without acting on it. A touch
// not yet held replaces the old one and ends a move or push, even before it has travelled far
// enough to drag.
bool CWorldMapCamera::OnDrag(CGameTouchInput& touch) {
	if (m_bLocked)
		return true;
	if (touch.m_iState < GESTURE_HOLD || touch.m_iState > GESTURE_SWIPE)
		return false;
	if (m_Touch.Get() == &touch) {
		if (m_eMode != MODE_IDLE)
			return m_eMode == MODE_DRAG;
	} else {
		m_Touch = &touch;
		m_eMode = MODE_IDLE;
	}
	const float dx = touch.m_Current.m_fX - touch.m_Start.m_fX, dy = touch.m_Current.m_fY - touch.m_Start.m_fY;
	if (dx * dx + dy * dy >= DRAG_DISTANCE * DRAG_DISTANCE) {
		m_vDragStartFocus = m_vFocus;
		// The anchor is the present position, not the touch's start, so the focus does not jump by
		// DRAG_DISTANCE when the drag begins.
		m_vDragAnchor = Vec2f(touch.m_Current.m_fX, touch.m_Current.m_fY);
		m_eMode = MODE_DRAG;
	}
	return m_eMode == MODE_DRAG;
}

// Pushes the focus back inside the limit outline, corner by corner and edge by edge, each fix
// building on the one before. Fewer than three points enclose nothing and leave the focus free.
// The points must run in the order LoadLimitPoints gives, or the normals would point inwards.
void CWorldMapCamera::ApplyLimits() {
	const UI32 n = m_aLimits.GetCount();
	if (n < 3)
		return;
	Vec3f a = m_aLimits[n - 1];
	Vec3f u = CameraLimitDirection(m_aLimits[n - 1] - m_aLimits[n - 2]);
	for (UI32 i = 0; i < n; ++i) {
		const Vec3f b = m_aLimits[i];
		const Vec3f w = CameraLimitDirection(b - a);
		// At an outward corner this difference points away from the outline along its bisector. It
		// is zero when the two edges run straight on, hence the test before the division.
		const Vec3f c = u - w;
		const float cd = c.Dot(m_vFocus - a);
		const float c2 = c.LengthSq();
		if (cd > 0.0f && c2 > 0.0f) {
			const Vec3f fix = c * (cd / c2);
			m_vFocus = m_vFocus - fix;
			// The drag's start shifts along; otherwise a finger turning back would first have to
			// make up the distance lost at the border.
			m_vDragStartFocus = m_vDragStartFocus - fix;
		}
		const Vec3f normal(-w.z, 0.0f, w.x);
		const float nd = normal.Dot(m_vFocus - a);
		if (nd > 0.0f) {
			const Vec3f fix = normal * nd;
			m_vFocus = m_vFocus - fix;
			m_vDragStartFocus = m_vDragStartFocus - fix;
		}
		a = b;
		u = w;
	}
}

void CWorldMapCamera::LoadLimits(CGameWorld& world) {
	TArray<DBRef> found;
	world.GetLocators().GetItemsNode().CollectByString("nulltype", "camera_limit", found);
	TArray<Vec3f> points;
	for (const DBRef& ref : found) {
		CDBNode* pNode = ref.GetNode();
		if (pNode && IsKindOf(pNode, &db::CDBGameLocator::s_ClassDesc))
			points.Add(static_cast<db::CDBGameLocator*>(pNode)->GetPosition());
	}
	LoadLimitPoints(points);
}

// Orders the points by their angle round their mean, starting at the first one. Fewer than two
// usable points leave the earlier limits in place.
void CWorldMapCamera::LoadLimitPoints(const TArray<Vec3f>& given) {
	// A point off the finite numbers would make every key and then the
	// focus NaN: such points take no part.
	TArray<Vec3f> points;
	for (const Vec3f& p : given)
		if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
			points.Add(p);
	const UI32 n = points.GetCount();
	if (n < 2)
		return;
	Vec3f g(0.0f, 0.0f, 0.0f);
	for (const Vec3f& p : points)
		g = g + p;
	g = g * (1.0f / float(n));
	const Vec3f r = CameraLimitDirection(points[0] - g);
	TArray<float> keys;
	for (const Vec3f& p : points) {
		const Vec3f v = CameraLimitDirection(p - g);
		const float c = r.Dot(v);
		// A key falling from 1 to -3 over a full turn, without trigonometry. With the first point
		// towards +x, one towards -z gets 0, -x gets -1 and +z gets -2.
		keys.Add(r.z * v.x - r.x * v.z >= 0.0f ? c : -2.0f - c);
	}
	m_aLimits.RemoveAll();
	m_aLimits.Add(points[0]);
	float last = keys[0];
	for (;;) {
		I32 best = -1;
		// Takes the largest key below the last. As the test is strict, points with equal keys
		// enter once, by the first of them.
		for (UI32 i = 0; i < n; ++i)
			if (keys[i] < last && (best < 0 || keys[i] > keys[UI32(best)]))
				best = I32(i);
		if (best < 0)
			break;
		m_aLimits.Add(points[UI32(best)]);
		last = keys[UI32(best)];
	}
}

bool CWorldMapCamera::OnKey(const Event_KeyInput& e) {
	if (e.m_iKind > 1)
		return false;
	if (e.m_iKeyCode == KEY_ZOOM_OUT) {
		// Sets the speed instead of adding to it, so repeated events do not build up; Update lets
		// it die away.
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

// Locking drops the touch and its drag, but a move under way goes on.
void CWorldMapCamera::SetLocked(bool bLocked) {
	m_bLocked = bLocked;
	if (!bLocked)
		return;
	m_vVelocity = Vec3f(0.0f, 0.0f, 0.0f);
	m_Touch = nullptr;
	if (m_eMode == MODE_DRAG)
		m_eMode = MODE_IDLE;
}

// Jumps at once; the limits take effect in the next Update.
void CWorldMapCamera::SetFocus(const Vec3f& point) {
	m_vFocus = point;
	m_vVelocity = Vec3f(0.0f, 0.0f, 0.0f);
	m_Touch = nullptr;
	m_eMode = MODE_IDLE;
}

void CWorldMapCamera::MoveTo(const Vec3f& point) {
	m_vMoveTarget = point;
	m_Touch = nullptr;
	m_eMode = MODE_MOVE;
}

void CWorldMapCamera::PushFromEdges(const Rect& screen, const Vec2f& point) {
	// A drag or a move outranks the edges.
	if (m_bLocked || m_eMode == MODE_DRAG || m_eMode == MODE_MOVE)
		return;
	m_vPush = Vec2f(0.0f, 0.0f);
	// Starting from idle ends the push once the point leaves the margins.
	m_eMode = MODE_IDLE;
	if (point.x < screen.x + EDGE_MARGIN) {
		m_vPush.x = -CameraEdgePush(screen.x + EDGE_MARGIN - point.x);
		m_eMode = MODE_PUSH;
	} else if (point.x > screen.x + screen.w - EDGE_MARGIN) {
		m_vPush.x = CameraEdgePush(point.x - (screen.x + screen.w - EDGE_MARGIN));
		m_eMode = MODE_PUSH;
	}
	if (point.y < screen.y + EDGE_MARGIN) {
		m_vPush.y = -CameraEdgePush(screen.y + EDGE_MARGIN - point.y);
		m_eMode = MODE_PUSH;
	} else if (point.y > screen.y + screen.h - EDGE_MARGIN) {
		m_vPush.y = CameraEdgePush(point.y - (screen.y + screen.h - EDGE_MARGIN));
		m_eMode = MODE_PUSH;
	}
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
	// The view ray must head towards the plane: down from above it or up from below.
	if (!((d.y < 0.0f && above > 0.0f) || (d.y > 0.0f && above < 0.0f)))
		return false;
	// From a height of 50 above the plane with d.y at -100, the factor is 0.5. A nearly level ray
	// gives the eye itself, not a point extremely far away.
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
