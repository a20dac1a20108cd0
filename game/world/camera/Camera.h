/*
 * Camera.h: the game's camera (CCamera), a scene-graph camera placed from an
 * eye point, a unit view direction and an eye offset, which picks its depth
 * range from its height and fits its aspect to the screen when applied; and
 * the bookmark a free camera keeps its pose in (ICameraBookmark). The
 * interface's cameras (UICameras.h) derive from it. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/scene/SGCamera.h"

namespace vorn {

// A named pose a free camera loads when attached and writes whenever it
// moves; the camera holds it weakly.
class ICameraBookmark : public CRefObject {
public:
	virtual String GetName() const = 0;

	Vec3f m_vEye = Vec3f(0, 0, 0);
	Vec3f m_vDirection = Vec3f(0, 0, 1);
	Real m_fDistance = 0.0f;
	bool m_bOrthographic = false;
	Real m_fYaw = 0.0f;
	Real m_fPitch = 0.0f;
};

class CCamera : public CSGCamera {
	VORN_DECLARE_CLASS()
public:
	CCamera();

	// Far max(|eye y| x 1.5 + 100, 400), near far / 1000 (at least 0.1), the
	// screen's aspect (or the orthographic size), then placed at eye plus
	// offset looking along the direction and handed to the renderer. A
	// direction straight up or down does nothing at all.
	void Apply() override;
	// The screen's aspect and the orientation alone: the view from the
	// origin, depth range untouched.
	virtual void ApplyRotationOnly();
	virtual Vec3f GetRightVector() const { return Vec3f(1, 0, 0); }
	// Takes the pose of another camera (or none).
	virtual void ResetFrom(CSGCamera* pSource) { (void)pSource; }
	// Fits a sphere of the radius about the point into the view; keep:
	// the eye may come lower than it is.
	virtual void FocusOn(const Vec3f& point, bool bKeep, Real fRadius) {
		(void)point;
		(void)bKeep;
		(void)fRadius;
	}
	virtual void AttachBookmark(ICameraBookmark* pBookmark) { (void)pBookmark; }
	virtual String GetBookmarkName() const { return String(); }
	virtual String GetDisplayName() const { return String("Camera"); }
	virtual void ApplyOrthoSize() {}

	const Vec3f& GetEye() const { return m_vEye; }
	const Vec3f& GetViewDirection() const { return m_vDirection; }
	const Vec3f& GetEyeOffset() const { return m_vEyeOffset; }
	void SetEye(const Vec3f& eye) { m_vEye = eye; }
	// Kept at unit length.
	void SetViewDirection(const Vec3f& direction);
	void SetEyeOffset(const Vec3f& offset) { m_vEyeOffset = offset; }

protected:
	// Looks from the point along the direction, the up vector square to the
	// direction and the horizontal side; false (nothing done) when the
	// direction is vertical.
	bool Orient(const Vec3f& from);

	Vec3f m_vEye = Vec3f(0, 15, 0);
	Vec3f m_vDirection;
	Vec3f m_vEyeOffset = Vec3f(0, 0, 0);
};

// The platform's screen aspect, 1 without a platform or a screen.
Real GetCameraScreenAspect();

} // namespace vorn
