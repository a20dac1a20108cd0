/*
 * UICameras.h: the two extra cameras every game world makes. CUICameraSG
 * follows a camera node of a scene (an animated level or cutscene camera,
 * or a camera node of a placed object): the gameplay interface's
 * "camera_set" points it at the node and then draws through it.
 * CUICameraFree is the free camera that the interface feeds raw touches
 * and keys while it is the world's current camera: a drag turns it about
 * its eye; it can focus on a point, take another camera's pose and keep
 * its pose in a bookmark.
 * The world owns both; the source of CUICameraSG is a weak link, so the
 * camera stands still where it was once its node dies. Both are the game's
 * camera (Camera.h). Main thread only.
 */
#pragma once

#include "game/world/camera/Camera.h"
#include "engine/scene/objects/SGUtil.h"

namespace vorn {

struct Event_KeyInput;
struct Event_Touch;

class CUICameraSG : public CCamera {
	VORN_DECLARE_CLASS()
public:
	CUICameraSG() = default;

	// Follows the node from now on (null: follows nothing) and is applied at
	// once. Widen: a camera node of 16:9 gets a tenth more field of view (on
	// the node itself, so each call widens it again); other shapes never.
	void SetSource(CSGObject* pNode, bool bWiden);
	CSGObject* GetSource() const { return m_Source.Get(); }

	// Both take over the source's current world transform and, from a
	// camera node, its projection at the screen's aspect ratio, so an
	// animated node is followed frame by frame even while the host skips
	// the camera's update. Without a live source Apply does nothing: the
	// device keeps the view it had.
	void Update(Real dt) override;
	void Apply() override;

private:
	void Follow();

	TWeakRef<CSGObject> m_Source;
};

class CUICameraFree : public CCamera {
	VORN_DECLARE_CLASS()
public:
	// Perspective at the screen's aspect ratio, 75 degrees, depth 1 to 200;
	// ten units from its focus.
	CUICameraFree();
	~CUICameraFree() override;

	// A drag turns the camera about its eye: a screen's width of movement
	// is 4.5 radians of yaw, a screen's height 4.5 of pitch (kept within
	// 0.49 of a half turn of level). Nothing while the screen has no size.
	void OnTouch(const Event_Touch& event);
	// Keys do not steer it.
	void OnKeyInput(const Event_KeyInput& event) { (void)event; }

	// The direction and right vector from yaw and pitch, the focus ahead of
	// the eye, and the pose into a live bookmark.
	void Update(Real dt) override;

	Vec3f GetRightVector() const override { return m_vRight; }
	// Depth 0.1 to 1000 and 75 degrees; from a camera, depth 0.1 to 200 and
	// its world position and forward axis as the pose.
	void ResetFrom(CSGCamera* pSource) override;
	// The distance that fits the radius into the view (no lower than the
	// eye is unless kept), the eye that far back from the point.
	void FocusOn(const Vec3f& point, bool bKeep, Real fRadius) override;
	// Loads a live bookmark's pose (null drops the link) and writes the pose
	// into it whenever it changes.
	void AttachBookmark(ICameraBookmark* pBookmark) override;
	String GetBookmarkName() const override;
	// The bookmark's name or "Default", then " [Ortho]" or " [Perspective]".
	String GetDisplayName() const override;
	// Height half the distance, width by the screen's aspect.
	void ApplyOrthoSize() override;

	// Eye and direction (normalised); the focus stays at the distance.
	void SetPose(const Vec3f& eye, const Vec3f& direction);
	const Vec3f& GetFocus() const { return m_vFocus; }
	Real GetYaw() const { return m_fYaw; }
	Real GetPitch() const { return m_fPitch; }
	Real GetDistance() const { return m_fDistance; }
	bool IsOrthographicPose() const { return m_bOrthographic; }
	void SetOrthographicPose(bool bOrthographic) { m_bOrthographic = bOrthographic; }

private:
	void AnglesFromDirection();
	void WriteBookmark() const;

	Vec3f m_vRight = Vec3f(1, 0, 0);
	Vec3f m_vFocus = Vec3f(0, 0, 0);
	Real m_fYaw = 0.0f;
	Real m_fPitch = 0.0f;
	Real m_fDistance = 10.0f;
	Real m_fFieldOfView = 75.0f;
	bool m_bOrthographic = false;
	TWeakRef<ICameraBookmark> m_Bookmark;
	// The previous touch, which a move is measured from.
	I32 m_aiLastTouch[2] = {0, 0};
};

} // namespace vorn
