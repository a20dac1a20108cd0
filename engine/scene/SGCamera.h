/*
 * SGCamera.h: CSGCamera, the scene graph's camera, so far only what the touch
 * gestures ask of it: a screen point turned into a world point, and its
 * world position as the ray origin. The scene fills in its projection.
 */
#pragma once

#include "engine/platform/input/GameTouch.h"

namespace vorn {

class CSGCamera : public ITouchCamera {
public:
	// The base has no projection: the world point is the screen point on the
	// plane at the depth.
	void UnprojectFromScreen(Vec3f& out, Real x, Real y, Real depth) const override { out = Vec3f(x, y, depth); }
	Vec3f GetWorldPosition() const override { return m_vWorldPosition; }
	void SetWorldPosition(const Vec3f& position) { m_vWorldPosition = position; }

protected:
	Vec3f m_vWorldPosition = Vec3f(0, 0, 0);
};

} // namespace vorn
