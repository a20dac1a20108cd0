/*
 * SGTypes.h: the records every scene-graph pass shares: bounding spheres
 * (SSphere, with the merge that keeps a sphere around two others), boxes
 * (SBox: centre and half size) and transforms (STransform: a matrix with the
 * bounding sphere that belongs to it and a flag that knows it is the
 * identity, so composing can copy instead of multiply), and the identity
 * constants. Row-vector convention: a point maps to p.x X + p.y Y + p.z Z + T.
 */
#pragma once

#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"

namespace vorn {

class CSGCamera;

// A radius of 0 or less means the sphere is empty.
struct SSphere {
	Vec3f m_vCentre;
	float m_fRadius = 0.0f;

	SSphere() {}
	SSphere(const Vec3f& centre, float radius) : m_vCentre(centre), m_fRadius(radius) {}
	bool IsEmpty() const { return !(m_fRadius > 0.0f); }
	// Grows this sphere to enclose the other; a sphere inside the other
	// within 1e-4 is taken as it is.
	void Merge(const SSphere& other);
	static SSphere Union(const SSphere& a, const SSphere& b) {
		SSphere s = a;
		s.Merge(b);
		return s;
	}
};

// Spans centre - extent to centre + extent.
struct SBox {
	Vec3f m_vCentre;
	Vec3f m_vExtent;
};

struct STransform {
	// Object space in a local transform, world space in a world transform.
	SSphere m_Sphere;
	Matrix43 m_mMatrix = Matrix43::Identity();
	// The matrix is known to be the identity: whoever writes the matrix from
	// outside clears it.
	bool m_bIdentity = true;

	// World = local x parent. Billboard mode 1 with a camera turns the world
	// transform to face the camera and rewrites the local rotation to match.
	static void Compose(const STransform& parent, STransform& local, STransform& world, UI32 uiBillboard,
		const CSGCamera* pCamera);
	// The world sphere from the local one: the same radius, the centre mapped.
	static void UpdateSphere(const STransform& local, STransform& world);
};

// The parent of every root in a transform pass.
extern const STransform g_IdentityTransform;
extern const SSphere g_EmptySphere;
extern const SBox g_EmptyBox;

} // namespace vorn
