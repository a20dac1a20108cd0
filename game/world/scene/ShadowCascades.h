/*
 * ShadowCascades.h: directional shadows in up to four cascades. The view up
 * to the shadow distance is split into slices, each bounded by a sphere; a
 * light camera looking along the light renders the casters of each slice
 * orthographically into one quarter of a square depth target. The render
 * environment keeps, per cascade, the sphere (centre and radius squared)
 * and the matrix from world positions into its quarter, for the programs to
 * sample. Main thread only.
 */
#pragma once

#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"

namespace vorn {

class CASWorldEnv;
class CSGCamera;
class CWorld;

struct SShadowCascade {
	Real m_fNear = 0.0f;
	Real m_fFar = 0.0f;
	Vec3f m_vMin;
	Vec3f m_vMax;
	Vec3f m_vCentre;
	Real m_fRadius = 0.0f;
};

// The sphere through a, b and c centred in their plane; false when the
// points are (nearly) in a line.
bool CircumSphere(Vec3f& centre, Real& radius, const Vec3f& a, const Vec3f& b, const Vec3f& c);

// Fills count slices (at most 4) of the camera's view up to farDistance,
// their splits blended between even (0) and logarithmic (1).
void ComputeShadowCascades(CSGCamera* pCamera, SShadowCascade* pSlices, UI32 count, Real farDistance, Real blend);

// The view depth the cascades cover and the split blend for a camera's
// near and far distances and the shadow distance.
struct SShadowSplit {
	Real m_fDepth = 0.0f;
	Real m_fBlend = 0.5f;
};
SShadowSplit ShadowCascadeSplit(Real cameraNear, Real cameraFar, Real shadowDistance);

// The light camera's up vector for a light direction.
Vec3f ShadowLightUp(const Vec3f& light);

// Renders the cascades of the camera into the environment's shadow target
// and fills its slots; nothing without a camera. The count is the
// environment's quality class, the map size its size value and the light
// its light direction (a zero light is replaced, and stored back).
void RenderShadowCascades(CWorld& world, CASWorldEnv& env, CSGCamera* pCamera, Real shadowDistance);

} // namespace vorn
