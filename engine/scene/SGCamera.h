/*
 * SGCamera.h: CSGCamera, the scene graph's camera: a spatial node whose world
 * transform places the eye (looking along its +Z axis, Y up, X to the left
 * of the image) and which adds a perspective or orthographic projection, the
 * six world-space frustum planes (SFrustum) and the view matrix. Apply hands
 * view and projection to the render device; the cull pass tests spheres
 * against the frustum; labels and touch picking map points between the world
 * and the screen.
 * Setters only mark what changed in the flag word; the next update
 * recomputes exactly what is marked. Angles are degrees with pi taken as
 * 3.1415. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// Six planes (normal, distance); a point c is inside a plane when
// n.c + d >= 0. Normals point into the view volume.
struct SFrustum {
	struct SPlane {
		Vec3f m_vNormal;
		float m_fDistance = 0.0f;
		float Distance(const Vec3f& p) const { return m_vNormal.Dot(p) + m_fDistance; }
	};
	SPlane m_aPlanes[6];
	UI32 m_uiCount = 6;

	bool IsSphereOutside(const Vec3f& centre, float radius) const;
	bool IsBoxOutside(const Vec3f& min, const Vec3f& max) const;
	// 1 outside, -1 intersecting, 0 inside.
	int ClassifyBox(const Vec3f& min, const Vec3f& max) const;
};

class CSGCamera : public CSGSpatial, public ITouchCamera {
	VORN_DECLARE_SERIALIZABLE(CSGCamera)
public:
	// The flag word: the low byte drives the projection, bits 16 to 19 the
	// frustum.
	enum : UI32 {
		CAM_DIRTY_SCALES = 0x1,
		// Aspect or angle changed; derive the horizontal fov from a vertical one.
		CAM_DIRTY_ANGLES = 0x2,
		CAM_DIRTY_DEPTH = 0x4,
		CAM_DIRTY_SHIFT = 0x8,
		// Set with the others; nothing tests it.
		CAM_DIRTY_ANY = 0x10,
		// The shift comes from the second offset minus the offset.
		CAM_DIRTY_SECOND_SHIFT = 0x20,
		// Derive the horizontal fov from the vertical one unconditionally.
		CAM_FRUSTUM_DERIVE_FOV = 0x40,
		CAM_PROJECTION_DERIVE_FOV = 0x80,
		CAM_ORTHOGRAPHIC = 0x1000,
		CAM_FRUSTUM_ANGLES = 0x10000,
		CAM_FRUSTUM_ASPECT = 0x20000,
		CAM_FRUSTUM_DEPTH = 0x40000,
		CAM_FRUSTUM_OFFSET = 0x80000,
		CAM_PROJECTION_MASK = 0xBF,
		CAM_FRUSTUM_MASK = 0xF0040,
		// A new camera and one read from a stream: perspective, all dirty.
		CAM_DEFAULT_FLAGS = 0xF003F,
		// What the setters clear and set.
		CAM_PERSPECTIVE_CLEAR = 0xF10D7,
		CAM_PERSPECTIVE_SET = 0xF0017,
		CAM_ORTHOGRAPHIC_SET = 0xF1017,
		CAM_ASPECT_SET = 0x20002,
		CAM_FOV_CLEAR = 0xC0,
		CAM_FOV_SET = 0x10001,
		CAM_DEPTH_SET = 0x40004,
	};

	CSGCamera() {}

	// Aspect, fov, near and far after the spatial record; a camera read is
	// always in perspective mode with everything dirty.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	// Never reports a changed transform to its parent.
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) override;

	virtual void LookAtPoint(const Vec3f& eye, const Vec3f& target) { LookAt(eye, target, Vec3f(0, 1, 0)); }
	// LookAt, then rolled and lifted by the bank vector.
	virtual void LookAtBanked(const Vec3f& eye, const Vec3f& target, const Vec3f& bank, const Vec3f& up);
	// Brings the projection up to date and sets the render device's view and
	// projection; nothing reaches a device that is not installed.
	virtual void Apply();
	// Apply with the eye at the origin: only the rotation is seen.
	virtual void ApplyAtOrigin();

	// ---- projection -----------------------------------------------------------
	// Horizontal field of view in degrees; leaves orthographic mode.
	void SetPerspective(float fAspect, float fFov, float fNear, float fFar);
	// The view volume's width and height in world units.
	void SetOrthographic(float fWidth, float fHeight, float fNear, float fFar);
	void SetAspect(float fAspect);
	void SetFieldOfView(float fFov);
	void SetDepthRange(float fNear, float fFar);
	void SetVerticalFieldOfView(float fFov) {
		m_fVerticalFov = fFov;
		m_uiCameraFlags |= CAM_ASPECT_SET;
	}
	void SetOffset(float x, float y) {
		m_afOffset[0] = x;
		m_afOffset[1] = y;
		m_uiCameraFlags |= CAM_DIRTY_SHIFT | CAM_FRUSTUM_OFFSET;
	}
	void SetTopWidening(float fDegrees) {
		m_fTopWidening = fDegrees;
		m_uiCameraFlags |= CAM_FRUSTUM_ANGLES;
	}
	void SetActivePlanes(UI32 count) { m_uiActivePlanes = count < 6 ? count : 6; }
	bool IsOrthographic() const { return (m_uiCameraFlags & CAM_ORTHOGRAPHIC) != 0; }
	float GetAspect() const { return m_fAspect; }
	float GetFieldOfView() const { return m_fFov; }
	float GetVerticalFieldOfView() const { return m_fVerticalFov; }
	float GetNear() const { return m_fNear; }
	float GetFar() const { return m_fFar; }
	// The camera's own flag word (dirty bits and mode).
	UI32 GetFlags() const { return m_uiCameraFlags; }
	UI32 GetActivePlanes() const { return m_uiActivePlanes; }
	// Recomputes what the flags mark; the depth mapping asks the installed
	// render device for its clip-space depth range.
	void UpdateProjection();
	// Rebuilds the six planes from the world transform.
	void UpdateFrustum();
	const SProjectionParams& GetProjectionParams() const { return m_Projection; }
	const SFrustum& GetFrustum() const { return m_Frustum; }
	float GetTanHalfX() const { return m_afTan[0]; }
	float GetTanHalfY() const { return m_afTan[1]; }

	// ---- placement --------------------------------------------------------------
	// Places the camera at the eye looking at the target; a degenerate
	// direction or up vector gives the identity rotation.
	void LookAt(const Vec3f& eye, const Vec3f& target, const Vec3f& up);
	// World to view: x to the right of the image, y up, looking down -z.
	const Matrix43& BuildViewMatrix();
	// Near corners then far ones (right-top, right-bottom, left-bottom,
	// left-top of the image); the camera's far when farDistance <= 0.
	void GetFrustumCorners(TArray<Vec3f>& out, float farDistance);

	// ---- tests and mappings -----------------------------------------------------------
	// Normalised screen coordinates (-1..1, y down); false at or behind the
	// camera plane, with the sides' signs in out.
	bool ProjectToNormalized(float out[2], const Vec3f& point);
	// In pixels of the platform's view.
	bool ProjectToScreen(float out[2], const Vec3f& point);
	// Inline: the cull pass asks it once for every spatial node.
	bool IsSphereVisible(const SSphere& sphere) const {
		const UI32 count = m_uiActivePlanes < 6 ? m_uiActivePlanes : 6;
		for (UI32 i = 0; i < count; ++i)
			if (m_Frustum.m_aPlanes[i].Distance(sphere.m_vCentre) < -sphere.m_fRadius)
				return false;
		return true;
	}
	// 0 16:9, 1 16:10, 2 4:3, 3 3:2, 4 any other.
	int GetAspectClass() const;
	// Set whenever the frustum is rebuilt (the camera moved, or its
	// projection changed); whoever follows the view clears it once it has
	// caught up.
	bool IsViewChanged() const { return m_bViewChanged != 0; }
	void ClearViewChanged() { m_bViewChanged = 0; }

	// ---- ITouchCamera ------------------------------------------------------------------
	// The point at the depth along the ray through the pixel (offsets not
	// applied).
	void UnprojectFromScreen(Vec3f& out, Real x, Real y, Real depth) const override;
	Vec3f GetWorldPosition() const override { return GetWorldTransform().Row(3); }

protected:
	// Brings the world transform up to date when it or the frustum is stale.
	void RefreshWorld();
	// The horizontal fov from the vertical one and the aspect.
	void DeriveFov();

	UI32 m_uiCameraFlags = CAM_DEFAULT_FLAGS;
	float m_fAspect = 1.0f;
	float m_fFov = 90.0f;
	float m_fVerticalFov = 0.0f;
	float m_fNear = 1.0f;
	float m_fFar = 400.0f;
	float m_afOffset[2] = {0.0f, 0.0f};
	float m_afSecondOffset[2] = {0.0f, 0.0f};
	float m_fTopWidening = 0.0f;
	Matrix43 m_mView = Matrix43::Identity();
	// sin a, sin b, cos a, cos b of the horizontal (a) and vertical (b) half-angles.
	float m_afSinCos[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	float m_afTan[2] = {0.0f, 0.0f};
	SFrustum m_Frustum;
	SProjectionParams m_Projection;
	UI32 m_uiActivePlanes = 6;
	UI8 m_bViewChanged = 1;

	friend void ReadCameraWorld(const CSGCamera* pCamera, Matrix43& out);
};

} // namespace vorn
