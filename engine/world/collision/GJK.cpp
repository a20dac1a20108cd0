/*
 * Tests whether two convexes overlap by growing a simplex of support points of A - B around the
 * origin. Each round of Intersect pushes the support point of the current direction, and Evaluate
 * then drops points that do not help and gives the next direction. m_apSimplex holds the four
 * slots of m_aSimplex in changing order, newest first, so reordering moves pointers and no points.
 * The simplex stays as the last round left it, for GetSimplex.
 */
#include "engine/world/collision/GJK.h"

#include <cmath>

namespace vorn {

CGJK::CGJK() : m_nSimplex(0), m_nMaxIterations(20), m_nIterations(0), m_pA(nullptr), m_pB(nullptr) {
	for (int i = 0; i < 4; ++i)
		m_apSimplex[i] = &m_aSimplex[i];
}

void CGJK::Push(const SSimplexPoint& p) {
	SSimplexPoint* pFree = m_apSimplex[3];
	for (int i = 3; i > 0; --i)
		m_apSimplex[i] = m_apSimplex[i - 1];
	m_apSimplex[0] = pFree;
	*pFree = p;
	if (m_nSimplex < 4)
		++m_nSimplex;
}

void CGJK::Keep(I32 i0, I32 i1, I32 i2) {
	// Copied first, as the loop overwrites the order it reads from.
	SSimplexPoint* apOld[4] = {m_apSimplex[0], m_apSimplex[1], m_apSimplex[2], m_apSimplex[3]};
	bool abUsed[4] = {false, false, false, false};
	const I32 aKeep[3] = {i0, i1, i2};
	I32 n = 0;
	for (I32 k : aKeep)
		if (k >= 0) {
			m_apSimplex[n++] = apOld[k];
			abUsed[k] = true;
		}
	m_nSimplex = n;
	// The dropped points stay behind as free slots.
	for (int i = 0; i < 4; ++i)
		if (!abUsed[i])
			m_apSimplex[n++] = apOld[i];
}

void CGJK::EvaluateTriangle(Vec3f& vDir) {
	const Vec3f a = m_apSimplex[0]->m_vW;
	const Vec3f ao = -a;
	const Vec3f ab = m_apSimplex[1]->m_vW - a;
	const Vec3f ac = m_apSimplex[2]->m_vW - a;
	const Vec3f n = ab.Cross(ac);
	if (ab.Cross(n).Dot(ao) > 0.0f) {
		Keep(0, 1);
		vDir = ab.Cross(ao).Cross(ab);
	} else if (n.Cross(ac).Dot(ao) > 0.0f) {
		Keep(0, 2);
		vDir = ac.Cross(ao).Cross(ac);
	} else if (n.Dot(ao) > 0.0f) {
		vDir = n;
	} else {
		// Swapping the last two turns the winding so that its normal faces the origin; the face
		// tests of the next tetrahedron rely on that.
		Keep(0, 2, 1);
		vDir = -n;
	}
}

bool CGJK::Evaluate(Vec3f& vDir) {
	const Vec3f a = m_apSimplex[0]->m_vW;
	const Vec3f ao = -a;
	switch (m_nSimplex) {
	case 2: {
		const Vec3f ab = m_apSimplex[1]->m_vW - a;
		// The part of ao perpendicular to ab. It is zero when the origin lies on the line, which
		// Intersect answers with 1.
		vDir = ab.Cross(ao).Cross(ab);
		return false;
	}
	case 3:
		EvaluateTriangle(vDir);
		return false;
	case 4: {
		const Vec3f ab = m_apSimplex[1]->m_vW - a;
		const Vec3f ac = m_apSimplex[2]->m_vW - a;
		const Vec3f ad = m_apSimplex[3]->m_vW - a;
		// The face opposite the newest point needs no test: the search left it towards the origin.
		if (ab.Cross(ac).Dot(ao) > 0.0f)
			Keep(0, 1, 2);
		else if (ac.Cross(ad).Dot(ao) > 0.0f)
			Keep(0, 2, 3);
		else if (ad.Cross(ab).Dot(ao) > 0.0f)
			Keep(0, 3, 1);
		else
			return true;
		EvaluateTriangle(vDir);
		return false;
	}
	default:
		vDir = ao;
		return false;
	}
}

I32 CGJK::Intersect(const IConvex& a, const IConvex& b) {
	m_pA = &a;
	m_pB = &b;
	Vec3f d = b.GetCenter() - a.GetCenter();
	const float lenSq = d.LengthSq();
	if (lenSq <= 0.0001f)
		d = Vec3f(0.0f, 1.0f, 0.0f);
	else
		d = d * (1.0f / std::sqrt(lenSq));
	m_nSimplex = 0;
	SSimplexPoint p = SupportOfDifference(a, b, d);
	if (d.Dot(p.m_vW) < 0.0f)
		return 0;
	Push(p);
	d = -p.m_vW;
	m_nMaxIterations = MAX_ITERATIONS;
	m_nIterations = 0;
	for (;;) {
		const float dSq = d.LengthSq();
		if (dSq == 0.0f)
			return 1;
		d = d * (1.0f / std::sqrt(dSq));
		p = SupportOfDifference(a, b, d);
		if (d.Dot(p.m_vW) < 0.0f)
			return 0;
		Push(p);
		if (Evaluate(d))
			return 1;
		if (++m_nIterations >= m_nMaxIterations)
			return -1;
	}
}

} // namespace vorn
