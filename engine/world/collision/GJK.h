/*
 * GJK.h: the boolean GJK test of two convexes (IGJK, CGJK): whether the
 * Minkowski difference A - B holds the origin. The penetration solver
 * (EPA.h) owns one and starts its expansion from the last simplex. A test
 * stops after 10 refinements and then answers -1, which callers count as an
 * overlap. Reusable; allocates nothing.
 */
#pragma once

#include "engine/world/collision/Convex.h"

namespace vorn {

// One point of the difference with the two support points that made it.
struct SSimplexPoint {
	Vec3f m_vW;
	Vec3f m_vA;
	Vec3f m_vB;
};

// A point of A - B farthest along a unit direction.
inline SSimplexPoint SupportOfDifference(const IConvex& a, const IConvex& b, const Vec3f& vDir) {
	SSimplexPoint p;
	p.m_vA = a.Support(vDir);
	p.m_vB = b.Support(-vDir);
	p.m_vW = p.m_vA - p.m_vB;
	return p;
}

class IGJK {
public:
	// 1 overlap, 0 a separating direction was found, -1 undecided.
	virtual I32 Intersect(const IConvex& a, const IConvex& b) = 0;
	// The simplex of the last test: points newest first, and their count.
	virtual const SSimplexPoint* const* GetSimplex(I32& nPoints) const = 0;
	virtual ~IGJK() {}
};

class CGJK : public IGJK {
public:
	static constexpr I32 MAX_ITERATIONS = 10;

	CGJK();
	I32 Intersect(const IConvex& a, const IConvex& b) override;
	const SSimplexPoint* const* GetSimplex(I32& nPoints) const override {
		nPoints = m_nSimplex;
		return m_apSimplex;
	}
	I32 GetIterations() const { return m_nIterations; }

private:
	// Puts p in front; the others move one place up (the oldest of four drops).
	void Push(const SSimplexPoint& p);
	// Keeps the listed points (indices into the current order), newest first.
	void Keep(I32 i0, I32 i1, I32 i2 = -1);
	// Reduces the simplex towards the origin: true when it encloses the
	// origin, else the next direction in vDir.
	bool Evaluate(Vec3f& vDir);
	void EvaluateTriangle(Vec3f& vDir);

	SSimplexPoint m_aSimplex[4];
	I32 m_nSimplex;
	SSimplexPoint* m_apSimplex[4];
	I32 m_nMaxIterations;
	I32 m_nIterations;
	const IConvex* m_pA;
	const IConvex* m_pB;
};

} // namespace vorn
