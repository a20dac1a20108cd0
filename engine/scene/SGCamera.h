/*
 * SGCamera.h: CSGCamera, the scene graph's camera: a scene object whose
 * world transform places the eye (looking along its +Z axis, Y up, X to the
 * left of the image) and which adds a perspective or orthographic
 * projection. Apply hands the view and the projection to the render device;
 * whatever then draws in world space (the 3D batchers, the scene) is seen
 * through it. The touch gestures turn screen points into world rays with it.
 * Setters only mark what changed; the projection is recomputed when it is
 * next needed. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/SGObject.h"

namespace vorn {

class CSGCamera : public CSGObject, public ITouchCamera {
	VORN_DECLARE_CLASS()
public:
	// Flag bits: what must be recomputed, and the mode.
	enum : UI32 {
		CAM_DIRTY_SCALES = 0x1,
		CAM_DIRTY_ANGLES = 0x2,
		CAM_DIRTY_DEPTH = 0x4,
		CAM_DIRTY_SHIFT = 0x8,
		CAM_DIRTY_ANY = 0x10,
		CAM_ORTHOGRAPHIC = 0x1000,
		CAM_PROJECTION_MASK = 0xBF,
	};

	CSGCamera() = default;

	// ---- projection ---------------------------------------------------------
	// Horizontal field of view in degrees; leaves orthographic mode.
	void SetPerspective(float fAspect, float fFov, float fNear, float fFar);
	// The view volume's width and height in world units.
	void SetOrthographic(float fWidth, float fHeight, float fNear, float fFar);
	void SetAspect(float fAspect);
	void SetFieldOfView(float fFov);
	void SetDepthRange(float fNear, float fFar);
	bool IsOrthographic() const { return (m_uiFlags & CAM_ORTHOGRAPHIC) != 0; }
	float GetAspect() const { return m_fAspect; }
	float GetFieldOfView() const { return m_fFov; }
	float GetNear() const { return m_fNear; }
	float GetFar() const { return m_fFar; }
	UI32 GetFlags() const { return m_uiFlags; }
	// Recomputes what the flags mark; the depth mapping asks the installed
	// render device for its clip-space depth range.
	void UpdateProjection();
	const SProjectionParams& GetProjectionParams() const { return m_Projection; }

	// ---- placement ------------------------------------------------------------
	// Places the camera at the eye looking at the target; a degenerate
	// direction or up vector keeps the axes of the world.
	void LookAt(const Vec3f& eye, const Vec3f& target, const Vec3f& up);
	void LookAtPoint(const Vec3f& eye, const Vec3f& target) { LookAt(eye, target, Vec3f(0, 1, 0)); }
	// World to view: x to the right of the image, y up, looking down -z.
	const Matrix43& BuildViewMatrix();

	// Brings the projection up to date and sets the render device's view and
	// projection from the camera; nothing without a device.
	virtual void Apply();

	// ---- ITouchCamera ------------------------------------------------------------
	// The screen point on the plane at the depth, until the scene graph's
	// unprojection arrives.
	void UnprojectFromScreen(Vec3f& out, Real x, Real y, Real depth) const override { out = Vec3f(x, y, depth); }
	Vec3f GetWorldPosition() const override { return GetWorldTransform().Row(3); }

protected:
	UI32 m_uiFlags = 0xF003F;
	float m_fAspect = 1.0f;
	float m_fFov = 90.0f;
	float m_fNear = 1.0f;
	float m_fFar = 400.0f;
	Matrix43 m_mView = Matrix43::Identity();
	float m_fTanHalfX = 0.0f;
	float m_fTanHalfY = 0.0f;
	SProjectionParams m_Projection;
};

} // namespace vorn
