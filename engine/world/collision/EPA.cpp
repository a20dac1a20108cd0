#include "engine/world/collision/EPA.h"

#include "engine/core/math/Angles.h"

#include <cmath>

namespace vorn {

CEPA::CEPA()
	: m_fDepth(0.0f), m_nMaxIterations(20), m_nIterations(0), m_bValid(false), m_pA(nullptr), m_pB(nullptr),
	  m_pGJK(new CGJK()) {
	// Up, then up turned a third of the engine's turn about x, and that turned
	// a third and two thirds about y: a tetrahedron around the origin.
	const float angle = 120.0f * kRadiansPerDegree;
	const float c = std::cos(angle);
	const float s = std::sin(angle);
	m_avStartDirections[0] = Vec3f(0.0f, 1.0f, 0.0f);
	const Vec3f first(0.0f, c, -s);
	m_avStartDirections[1] = first;
	m_avStartDirections[2] = Vec3f(first.x * c + first.z * s, first.y, first.z * c - first.x * s);
	m_avStartDirections[3] = Vec3f(first.x * c - first.z * s, first.y, first.z * c + first.x * s);
}

CEPA::~CEPA() { delete m_pGJK; }

bool CEPA::BuildFromSimplex() {
	I32 n = 0;
	const SSimplexPoint* const* apSimplex = m_pGJK->GetSimplex(n);
	for (I32 i = 0; i < 4; ++i)
		if (!m_aVertices.Add(*apSimplex[i]))
			return false;
	return true;
}

bool CEPA::BuildFromDirections() {
	for (const Vec3f& d : m_avStartDirections) {
		const SSimplexPoint p = SupportOfDifference(*m_pA, *m_pB, d);
		if (d.Dot(p.m_vW) < 0.0f || !m_aVertices.Add(p))
			return false;
	}
	return true;
}

namespace {

// A face's plane, as AddFace makes it; false for a face of no area.
[[gnu::always_inline]] inline bool MakeFace(const SSimplexPoint* pVertices, UI32 i0, UI32 i1, UI32 i2, CEPA::SFace& f) {
	const Vec3f& q0 = pVertices[i0].m_vW;
	Vec3f n = (pVertices[i1].m_vW - q0).Cross(pVertices[i2].m_vW - q0);
	const float len = n.Length();
	if (len == 0.0f)
		return false;
	const float inv = 1.0f / len;
	n = n * inv;
	f.m_auiVertex[0] = i0;
	f.m_auiVertex[1] = i1;
	f.m_auiVertex[2] = i2;
	f.m_vNormal = n;
	f.m_fD = -n.Dot(q0);
	f.m_fInvLength = inv;
	return true;
}

// Puts a made face at its place among the sorted faces: after every face
// of a smaller or equal d, so that ties keep their order. The list is short
// and most new faces land near its end, so the faces past the place are
// moved up one by one, and the new one is written where it lands. False
// when the list could not grow.
[[gnu::always_inline]] inline bool PlaceFace(TArray<CEPA::SFace, 64>& faces, const CEPA::SFace& f) {
	const UI32 count = faces.GetCount();
	if (!faces.Emplace())
		return false;
	CEPA::SFace* pFaces = faces.GetData();
	UI32 at = count;
	while (at > 0 && pFaces[at - 1].m_fD > f.m_fD) {
		pFaces[at] = pFaces[at - 1];
		--at;
	}
	pFaces[at] = f;
	return true;
}

} // namespace

bool CEPA::AddFace(UI32 i0, UI32 i1, UI32 i2) {
	SFace f;
	return MakeFace(m_aVertices.GetData(), i0, i1, i2, f) && PlaceFace(m_aFaces, f);
}

bool CEPA::AddFan(UI32 iNew) {
	// The planes of a few faces are made before any is placed: each costs a
	// square root and a division, and made apart from the placing they
	// overlap, where each placing waits for its own plane.
	constexpr UI32 BATCH = 8;
	const SSimplexPoint* pVertices = m_aVertices.GetData();
	const SEdge* pEdges = m_aEdges.GetData();
	const UI32 nEdges = m_aEdges.GetCount();
	for (UI32 first = 0; first < nEdges; first += BATCH) {
		const UI32 n = nEdges - first < BATCH ? nEdges - first : BATCH;
		SFace aMade[BATCH];
		UI32 made = 0;
		while (made < n &&
		       MakeFace(pVertices, iNew, pEdges[first + made].m_uiA, pEdges[first + made].m_uiB, aMade[made]))
			++made;
		for (UI32 k = 0; k < made; ++k)
			if (!PlaceFace(m_aFaces, aMade[k]))
				return false;
		if (made < n)
			return false;
	}
	return true;
}

// Inline in the expansion, which toggles three edges for every face it
// removes: a call would cost about as much as the search.
[[gnu::always_inline]] inline void CEPA::ToggleEdge(UI32 a, UI32 b) {
	SEdge* pEdges = m_aEdges.GetData();
	const UI32 count = m_aEdges.GetCount();
	for (UI32 i = 0; i < count; ++i)
		if (pEdges[i].m_uiA == b && pEdges[i].m_uiB == a) {
			for (UI32 k = i + 1; k < count; ++k)
				pEdges[k - 1] = pEdges[k];
			m_aEdges.RemoveAt(count - 1);
			return;
		}
	// Made in place: the edge need not pass through memory first.
	m_aEdges.Emplace(a, b);
}

bool CEPA::Finish() {
	if (m_aFaces.IsEmpty())
		return false;
	const SFace& f = m_aFaces[m_aFaces.GetCount() - 1];
	if (f.m_fD >= 0.0f)
		return false;
	const Vec3f& n = f.m_vNormal;
	m_fDepth = -f.m_fD;
	m_vNormal = -n;
	const Vec3f p = n * m_fDepth;
	m_vProjection = p;
	const SSimplexPoint& v0 = m_aVertices[f.m_auiVertex[0]];
	const SSimplexPoint& v1 = m_aVertices[f.m_auiVertex[1]];
	const SSimplexPoint& v2 = m_aVertices[f.m_auiVertex[2]];
	const float l0 = n.Dot((v1.m_vW - p).Cross(v2.m_vW - p)) * f.m_fInvLength;
	const float l1 = n.Dot((v2.m_vW - p).Cross(v0.m_vW - p)) * f.m_fInvLength;
	const float l2 = 1.0f - l0 - l1;
	m_vPointA = v0.m_vA * l0 + v1.m_vA * l1 + v2.m_vA * l2;
	m_vPointB = v0.m_vB * l0 + v1.m_vB * l1 + v2.m_vB * l2;
	m_bValid = true;
	return true;
}

bool CEPA::Solve(const IConvex& a, const IConvex& b) {
	m_pA = &a;
	m_pB = &b;
	m_bValid = false;
	if (m_pGJK->Intersect(a, b) == 0)
		return false;
	m_aVertices.RemoveAll();
	m_aFaces.RemoveAll();
	I32 nSimplex = 0;
	m_pGJK->GetSimplex(nSimplex);
	if (!(nSimplex == 4 ? BuildFromSimplex() : BuildFromDirections()))
		return false;
	AddFace(1, 3, 2);
	AddFace(0, 2, 3);
	AddFace(0, 3, 1);
	AddFace(0, 1, 2);
	if (m_aFaces.IsEmpty())
		return false;
	m_nMaxIterations = MAX_ITERATIONS;
	m_nIterations = 0;
	for (;;) {
		const SFace f = m_aFaces[m_aFaces.GetCount() - 1];
		const UI32 iNew = m_aVertices.GetCount();
		// Made in place, as are the faces and edges below.
		SSimplexPoint* pNew = m_aVertices.Emplace();
		if (!pNew)
			return Finish();
		*pNew = SupportOfDifference(a, b, f.m_vNormal);
		const Vec3f w = pNew->m_vW;
		if (f.m_vNormal.Dot(w) < 0.0f)
			return false;
		if ((w - m_aVertices[f.m_auiVertex[0]].m_vW).Dot(f.m_vNormal) < TOLERANCE)
			return Finish();
		m_aEdges.RemoveAll();
		// The faces the new point sees go, last first as their edges are
		// toggled, each marked gone; the others then close up in their
		// order. The faces it sees lie mostly at the end, next to the nearest
		// one, so few faces move.
		constexpr UI32 GONE = 0xFFFFFFFFu;
		SFace* pFaces = m_aFaces.GetData();
		const UI32 count = m_aFaces.GetCount();
		UI32 first = count;
		for (UI32 i = count; i-- > 0;) {
			SFace& g = pFaces[i];
			if ((w - m_aVertices[g.m_auiVertex[0]].m_vW).Dot(g.m_vNormal) >= 0.0f) {
				ToggleEdge(g.m_auiVertex[0], g.m_auiVertex[1]);
				ToggleEdge(g.m_auiVertex[1], g.m_auiVertex[2]);
				ToggleEdge(g.m_auiVertex[2], g.m_auiVertex[0]);
				g.m_auiVertex[0] = GONE;
				first = i;
			}
		}
		UI32 kept = first;
		for (UI32 i = first; i < count; ++i)
			if (pFaces[i].m_auiVertex[0] != GONE)
				pFaces[kept++] = pFaces[i];
		m_aFaces.RemoveAt(kept, count - kept);
		if (!AddFan(iNew))
			return Finish();
		if (++m_nIterations >= m_nMaxIterations)
			return Finish();
		if (m_aFaces.IsEmpty())
			return false;
	}
}

} // namespace vorn
