/*
 * SceneFakes.h: a static-collision query over a flat floor of two
 * triangles, for the tests of what projectors lay onto the world.
 */
#pragma once

#include "engine/scene/objects/SGPassObjects.h"

namespace vorn::test {

// The square [-half, half] in x and z at the given height, as two triangles
// with identities first and first + 1; counts the queries.
class CFlatFloor : public ISGStaticCollision {
public:
	explicit CFlatFloor(float fHeight = 0.0f, float fHalf = 10.0f) : m_fHeight(fHeight), m_fHalf(fHalf) {}
	TSmartPtr<CSGCandidateList> QueryCandidates(const Vec3f& centre, UI32 uiMask, float fRadius) override {
		++m_iQueries;
		m_uiLastMask = uiMask;
		m_fLastRadius = fRadius;
		m_vLastCentre = centre;
		TSmartPtr<CSGCandidateList> sp = MakeRef<CSGCandidateList>();
		const float h = m_fHalf, y = m_fHeight;
		SSGCandidateTriangle a, b;
		a.m_avCorners[0] = Vec3f(-h, y, -h);
		a.m_avCorners[1] = Vec3f(-h, y, h);
		a.m_avCorners[2] = Vec3f(h, y, h);
		a.m_uiId = m_uiFirstId;
		b.m_avCorners[0] = Vec3f(-h, y, -h);
		b.m_avCorners[1] = Vec3f(h, y, h);
		b.m_avCorners[2] = Vec3f(h, y, -h);
		b.m_uiId = m_uiFirstId + 1;
		sp->m_aTriangles.Add(a);
		sp->m_aTriangles.Add(b);
		return sp;
	}
	float m_fHeight;
	float m_fHalf;
	UI64 m_uiFirstId = 1;
	int m_iQueries = 0;
	UI32 m_uiLastMask = 0;
	float m_fLastRadius = 0.0f;
	Vec3f m_vLastCentre;
};

} // namespace vorn::test
