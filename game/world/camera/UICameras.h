/*
 * UICameras.h: the two extra cameras every game world makes. CUICameraSG
 * follows a camera node of a scene (an animated level or cutscene camera,
 * or a camera node of a placed object): the gameplay interface's
 * "camera_set" points it at the node and then draws through it.
 * CUICameraFree is the free-flying debug camera that the interface feeds
 * raw touches and keys while it is the world's current camera; for now it
 * only keeps its projection and ignores its input.
 * The world owns both; the source of CUICameraSG is a weak link, so the
 * camera stands still where it was once its node dies. Main thread only.
 */
#pragma once

#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGUtil.h"

namespace vorn {

struct Event_KeyInput;
struct Event_Touch;

class CUICameraSG : public CSGCamera {
	VORN_DECLARE_CLASS()
public:
	CUICameraSG() = default;

	// Follows the node from now on (null: follows nothing); taken over at
	// once. Adjust: the node's projection is fitted to the screen's aspect
	// ratio instead of keeping its own.
	void SetSource(CSGObject* pNode, bool bAdjust);
	CSGObject* GetSource() const { return m_Source.Get(); }
	bool IsAdjusting() const { return m_bAdjust; }

	// Both take over the source's current world transform (and, from a
	// camera node, its projection), so an animated node is followed frame
	// by frame even while the host skips the camera's update.
	void Update(Real dt) override;
	void Apply() override;

private:
	void Follow();

	TWeakRef<CSGObject> m_Source;
	bool m_bAdjust = false;
};

class CUICameraFree : public CSGCamera {
	VORN_DECLARE_CLASS()
public:
	// Perspective at the screen's aspect ratio, 75 degrees, depth 1 to 200.
	CUICameraFree();

	void OnTouch(const Event_Touch& event) { (void)event; }
	void OnKeyInput(const Event_KeyInput& event) { (void)event; }
};

} // namespace vorn
