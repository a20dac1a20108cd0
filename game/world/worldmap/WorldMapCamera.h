/*
 * WorldMapCamera.h: CWorldMapCamera, the world map's camera controller. It
 * draws nothing: it holds a focus point on the ground and a zoom, and the
 * world map places its render camera from them every frame
 * (CGameWorldMap::Render). The screens glide it to places (MoveTo), put it
 * somewhere at once (SetFocus), zoom it with keys and the wheel, lock it,
 * and ask it for ground points under the finger and screen points of world
 * points.
 *
 * Modes: 0 idle (the zoom settles), 2 gliding to the move target, 3 pushed
 * from the screen's edges. A locked camera swallows drags. Dragging with a
 * finger, the edge push's motion and the level's limits are not made here
 * yet; mode 3 is only set and cleared. Rates per 1/60 s apply as
 * 1 - c^(60 dt), so they do not depend on the frame rate. Main thread only.
 */
#pragma once

#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "game/world/level/GameLocator.h"

namespace vorn {

class CGameTouchInput;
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

	// One frame: the glide to the move target in mode 2 (ending within 0.1
	// of it), then the zoom step. A step of 0 or less moves nothing.
	void Update(CSGCamera* pCamera, Real dt);
	// True while locked (the drag is swallowed), else false.
	bool OnDrag(CGameTouchInput& touch);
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
	bool IsDragging() const { return m_eMode == MODE_DRAG; }
	// Mode 3 while the point lies within 160 pixels of the rectangle's edges
	// (not while locked, dragging or gliding); StopPush ends it.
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
	Vec3f m_vMoveTarget {0.0f, 0.0f, 0.0f};
	Vec3f m_vFocus {0.0f, 0.0f, 0.0f};
	float m_fZoom = 0.5f;
	float m_fZoomSpeed = 0.0f;
	I32 m_eMode = MODE_IDLE;
	bool m_bLocked = false;
};

} // namespace vorn
