/*
 * Convex.h: IConvex, the support-function view of a convex shape through
 * which the overlap and penetration solvers (GJK.h, EPA.h) see every body,
 * triangle and segment of the collision; CPolyPlaneConvex, the planar convex
 * polygon the static collision stores. Directions given to Support are unit
 * vectors.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"

namespace vorn {

class IConvex {
public:
	virtual ~IConvex() {}
	// The farthest point of the shape along a unit direction.
	virtual Vec3f Support(const Vec3f& vDir) const = 0;
	// A point inside the shape.
	virtual Vec3f GetCenter() const = 0;
	virtual float Distance(const Vec3f& vPoint) const = 0;
};

class CPolyPlaneConvex : public IConvex {
public:
	// Contacts with the polygon are left out of the constraint solver.
	static constexpr UI32 FLAG_NO_SOLVE = 4;
	// Set while a cell walk has collected the polygon.
	static constexpr UI32 FLAG_VISITED = 0x80000000u;

	// The first corner farthest along the direction (a tie keeps the earlier
	// one). A polygon without corners answers the origin.
	Vec3f Support(const Vec3f& vDir) const override;
	// The mean of the corners.
	Vec3f GetCenter() const override;
	float Distance(const Vec3f&) const override { return 0.0f; }

	TArray<Vec3f> m_aVertices;
	// One outward normal per edge, in the polygon's plane.
	TArray<Vec3f> m_aEdgeNormals;
	I32 m_iMaterial = -1;
	Vec3f m_vPlaneNormal = Vec3f(0.0f, 1.0f, 0.0f);
	// normal . x + d = 0 on the plane.
	float m_fPlaneD = 0.0f;
	UI32 m_uiFlags = 0;
};

} // namespace vorn
