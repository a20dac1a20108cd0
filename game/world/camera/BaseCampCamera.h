/*
 * BaseCampCamera.h: CBaseCampCamera, the camera controller of the base camp.
 * The base-camp world makes one when it initialises, steps it first in every
 * update and lets it place the view camera before every frame; the
 * base-camp screens choose its camera position, hand it the touches they do
 * not take and ask it to turn towards a tapped station. Until the flight
 * along the camp's camera paths arrives it keeps the chosen index, the focus
 * and the captured touch, blends the focus in and out, and leaves the view
 * camera where it was given. Holds its world and its touch weakly. Main
 * thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class CGameTouchInput;
class CGameWorld;
class CSGCamera;

class CBaseCampCamera : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	// The camp's own path is followed until a screen picks a viewpoint;
	// any index above the last fixed camera (8) keeps the camera where it is.
	static constexpr UI32 PATH_FOLLOW_CAMP = 9;
	// A captured touch counts as a drag once it has been held this long.
	static constexpr Real DRAG_SECONDS = 0.25f;

	explicit CBaseCampCamera(CGameWorld* pWorld);
	~CBaseCampCamera() override;

	virtual void Update(Real dt);
	// Places the camera for the frame; for now the camera stays as given.
	virtual void ApplyToCamera(CSGCamera* pCamera);
	virtual void SetCameraIndex(UI32 index) { m_uiCameraIndex = index; }
	UI32 GetCameraIndex() const { return m_uiCameraIndex; }
	// While on, the camera turns to the point; off keeps the last point.
	void SetFocus(bool bOn, const Vec3f& point);
	bool IsFocused() const { return m_bFocus; }
	const Vec3f& GetFocusPoint() const { return m_vFocus; }
	// 0..1: rises by 1.5 a second while focused, falls by 2 a second after.
	Real GetFocusBlend() const { return m_fFocusBlend; }
	// A tap releases the captured touch and is not taken; any other touch
	// is captured (or is the captured one) and taken.
	virtual bool HandleTouch(CGameTouchInput& touch);
	// The captured touch still lives and has been held DRAG_SECONDS.
	bool IsDragging() const;
	CGameWorld* GetWorld() const { return m_pWorld.Get(); }

private:
	TWeakRef<CGameWorld> m_pWorld;
	UI32 m_uiCameraIndex = PATH_FOLLOW_CAMP;
	TWeakRef<CGameTouchInput> m_pTouch;
	Real m_fPathT = 0.0f;
	Real m_fCaptureT = 0.0f;
	bool m_bFocus = false;
	Real m_fFocusBlend = 0.0f;
	Vec3f m_vFocus = Vec3f(0, 0, 0);
};

} // namespace vorn
