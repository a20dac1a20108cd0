/*
 * WorldMapCamera.h: CWorldMapCamera, the world map's camera controller. It
 * draws nothing: it holds a focus point on the ground and a zoom, and the
 * world map places its render camera from them every frame
 * (CGameWorldMap::Render). The screens glide it to places (MoveTo), put it
 * somewhere at once (SetFocus), zoom it with keys and the wheel, lock it,
 * and ask it for ground points under the finger and screen points of world
 * points.
 *
 * Modes: 0 idle (a glide that loses 7 % of its speed per 1/60 s), 1 dragged
 * by a finger (the ground point under it stays under it), 2 gliding to the
 * move target, 3 pushed from the screen's edges while a pin is dragged. A
 * locked camera swallows drags and stops. The focus is held inside the
 * polygon of the level's "camera_limit" locators, and a drag that hits it
 * slides along it. Rates per 1/60 s apply as 1 - c^(60 dt), so they do not
 * depend on the frame rate; a frame of no time keeps the velocity (a
 * division by it would leave the focus NaN for good). Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "game/world/level/GameLocator.h"

namespace vorn {

class CGameTouchInput;
class CGameWorld;
class CSGCamera;
struct Event_KeyInput;
struct Event_MouseWheel;

class CWorldMapCamera : public db::CDBGameLocator {
	VORN_DECLARE_DBNODE(CWorldMapCamera)
public:
	enum EMode : I32 { MODE_IDLE = 0, MODE_DRAG = 1, MODE_MOVE = 2, MODE_PUSH = 3 };
	// Zoom speed a key step or a wheel step gives.
	static constexpr float KEY_ZOOM_SPEED = 0.5f;
	static constexpr float WHEEL_ZOOM_SPEED = 10.5f;

	CWorldMapCamera();
	~CWorldMapCamera() override;

	// A touch must move this far (pixels) before it drags the map.
	static constexpr float DRAG_DISTANCE = 20.0f;

	// One frame of the mode's motion, the limits, then the zoom step.
	void Update(CSGCamera* pCamera, Real dt);
	// Whether the gesture belongs to the camera: always while locked (it is
	// swallowed), else while it drags the map.
	bool OnDrag(CGameTouchInput& touch);
	// The limit polygon from the world's "camera_limit" locators; fewer
	// than two leave it as it was.
	void LoadLimits(CGameWorld& world);
	// The polygon from those points, ordered round their centroid so that
	// each edge's normal points outwards; points at an angle already taken
	// and points off the finite numbers are dropped. Fewer than two leave it
	// as it was.
	void LoadLimitPoints(const TArray<Vec3f>& points);
	// Holds the focus (and the drag's start) inside the polygon; nothing
	// with fewer than three points.
	void ApplyLimits();
	const TArray<Vec3f>& GetLimits() const { return m_aLimits; }
	const Vec3f& GetVelocity() const { return m_vVelocity; }
	const Vec2f& GetPush() const { return m_vPush; }
	const Vec3f& GetDragStartFocus() const { return m_vDragStartFocus; }
	// Key-down X zooms out, Z in; true when taken.
	bool OnKey(const Event_KeyInput& e);
	// A positive step zooms in, a negative one out; a zero step is not taken.
	bool OnWheel(const Event_MouseWheel& e);
	void SetLocked(bool bLocked);
	bool IsLocked() const { return m_bLocked; }
	const Vec3f& GetFocus() const { return m_vFocus; }
	// The focus at once; the motion stops (mode 0).
	void SetFocus(const Vec3f& point);
	// Glide the focus to the point (mode 2).
	void MoveTo(const Vec3f& point);
	bool IsDragging() const { return m_eMode == MODE_DRAG && m_Touch.Get(); }
	// Mode 3 while the point lies within 160 pixels of the rectangle's edges
	// (not while locked, dragging or gliding), pushing harder the deeper it
	// lies; StopPush ends it.
	void PushFromEdges(const Rect& screen, const Vec2f& point);
	void StopPush();
	// Where the view ray through the screen point meets the plane y = height;
	// false when the ray does not reach it.
	static bool PickGround(CSGCamera* pCamera, const Vec2f& screen, float height, Vec3f& out);
	// The screen point of a world point; false when it cannot be projected.
	static bool ProjectToScreen(CSGCamera* pCamera, const Vec3f& world, Vec2f& out);

	I32 GetMode() const { return m_eMode; }
	float GetZoom() const { return m_fZoom; }
	float GetZoomSpeed() const { return m_fZoomSpeed; }
	const Vec3f& GetMoveTarget() const { return m_vMoveTarget; }

private:
	// Where the map under the screen point lies (height 0), or false.
	static bool PickMapGround(CSGCamera* pCamera, const Vec2f& screen, Vec3f& out) {
		return PickGround(pCamera, screen, 0.0f, out);
	}

	Vec3f m_vMoveTarget {0.0f, 0.0f, 0.0f};
	Vec3f m_vFocus {0.0f, 0.0f, 0.0f};
	Vec3f m_vVelocity {0.0f, 0.0f, 0.0f}; // world units per second
	TWeakRef<CGameTouchInput> m_Touch;
	Vec2f m_vDragAnchor {0.0f, 0.0f}; // pixels
	Vec3f m_vDragStartFocus {0.0f, 0.0f, 0.0f};
	TArray<Vec3f> m_aLimits;
	Vec2f m_vHalfScreen {0.0f, 0.0f}; // pixels
	Vec2f m_vPush {0.0f, 0.0f};
	float m_fZoom = 0.5f;
	float m_fZoomSpeed = 0.0f;
	I32 m_eMode = MODE_IDLE;
	bool m_bLocked = false;
};

} // namespace vorn
