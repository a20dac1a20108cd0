// The collision system's line queries: the walk of the grid cells a segment
// crosses, the crossing tests against triangles and polygons, and the
// segment tests and ray cast built on them.
#include "engine/world/collision/Collision.h"

#include "engine/world/collision/CollisionBody.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace vorn {

namespace {

float Axis(const Vec3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

// One tolerance for several uses: a distance from planes and edges, a shortest segment length, and
// in the walk the smallest share of the direction an axis may have.
constexpr float EPSILON = 0.0001f;

// The shared part of the two crossing tests: the plane crossed from front
// to back, and the crossing point inside every edge.
template <class EdgeSource>
bool CrossPlane(const CCollisionSegment& seg, const Vec3f& n, float d, const EdgeSource& edges, UI32 nEdges, Vec3f& vPoint,
				float& t) {
	const float ds = n.Dot(seg.m_vStart) + d;
	const float de = n.Dot(seg.m_vEnd) + d;
	// The start must lie in front of the plane and the end behind it, each by more than the
	// tolerance. A segment coming from the back or lying in the plane misses, and so does one with
	// a NaN distance.
	if (!(ds > EPSILON) || !(de < -EPSILON))
		return false;
	// The two distances have opposite signs, so the divisor cannot be zero: 3 in front and 1
	// behind give 3 / 4 = 0.75.
	t = ds / (ds - de);
	vPoint = seg.m_vStart + (seg.m_vEnd - seg.m_vStart) * t;
	for (UI32 i = 0; i < nEdges; ++i)
		if ((vPoint - edges.Vertex(i)).Dot(edges.Normal(i)) > EPSILON)
			return false;
	return true;
}

// Gives CrossPlane one way to read corners and edge normals; it holds a reference, so it must not
// outlive the triangle.
struct STriangleEdges {
	const CTriangle& t;
	const Vec3f& Vertex(UI32 i) const { return t.m_avVertex[i]; }
	const Vec3f& Normal(UI32 i) const { return t.m_avEdgeNormal[i]; }
};

struct SPolygonEdges {
	const CPolyPlaneConvex& p;
	const Vec3f& Vertex(UI32 i) const { return p.m_aVertices[i]; }
	const Vec3f& Normal(UI32 i) const { return p.m_aEdgeNormals[i]; }
};

// The depth of a crossing is the fraction along the segment, 0 to 1, not a distance. The triangle
// and polygon pointers are left for the caller to set.
void WriteCrossing(SColHit& hit, const Vec3f& p, const Vec3f& n, float t) {
	hit.m_vPointA = p;
	hit.m_vPointB = p;
	hit.m_vNormal = n;
	hit.m_fDepth = t;
	hit.m_pBody = nullptr;
}

} // namespace

CCollisionSegment::CCollisionSegment(const Vec3f& vStart, const Vec3f& vEnd) : m_vStart(vStart), m_vEnd(vEnd) {
	m_vDir = vEnd - vStart;
	m_fLength = m_vDir.Length();
	if (m_fLength > EPSILON) {
		m_fInvLength = 1.0f / m_fLength;
		m_vDir = m_vDir * m_fInvLength;
	} else {
		m_fInvLength = FLT_MAX;
	}
}

float CCollisionSegment::Distance(const Vec3f& p) const {
	float t = (p - m_vStart).Dot(m_vDir);
	t = t < 0.0f ? 0.0f : (t > m_fLength ? m_fLength : t);
	return (m_vDir * t).Length();
}

bool IntersectSegmentTriangle(const CCollisionSegment& seg, CTriangle& tri, SColHit& hit) {
	Vec3f p;
	float t;
	if (!CrossPlane(seg, tri.m_vNormal, tri.m_fD, STriangleEdges{tri}, 3, p, t))
		return false;
	WriteCrossing(hit, p, tri.m_vNormal, t);
	hit.m_pTriangle = &tri;
	hit.m_pPolygon = nullptr;
	return true;
}

bool IntersectSegmentPolygon(const CCollisionSegment& seg, CPolyPlaneConvex& poly, SColHit& hit) {
	Vec3f p;
	float t;
	// The smaller of the two counts keeps the edge index within both arrays.
	const UI32 n = poly.m_aVertices.GetCount() < poly.m_aEdgeNormals.GetCount() ? poly.m_aVertices.GetCount()
																				 : poly.m_aEdgeNormals.GetCount();
	if (!CrossPlane(seg, poly.m_vPlaneNormal, poly.m_fPlaneD, SPolygonEdges{poly}, n, p, t))
		return false;
	WriteCrossing(hit, p, poly.m_vPlaneNormal, t);
	hit.m_pTriangle = nullptr;
	hit.m_pPolygon = &poly;
	return true;
}

// ---- the walk ----------------------------------------------------------------------------

void CCollision::WalkSegment(const Vec3f& vFrom, const Vec3f& vTo, ICellVisitor& visitor, UI32 uiKinds) {
	CStaticCollision* pStatic = m_spStatic.Get();
	if (!pStatic)
		return;
	// Only these copies are clipped to the grid. The visitors keep the whole segment, so their
	// fractions still refer to its full length.
	Vec3f a = vFrom, b = vTo;
	if (!pStatic->ClipSegment(a, b))
		return;
	// The cells entered, for clearing their marks at the end.
	CStaticCollision::ICandidates::Ptr spWalked = pStatic->AcquireCandidates();
	if (!spWalked)
		return;
	UI32 ia[3] = {0, 0, 0}, ib[3] = {0, 0, 0};
	float fa[3] = {0, 0, 0}, fb[3] = {0, 0, 0};
	pStatic->PointToCell(a, ia, fa);
	const Vec3f d = b - a;
	const float L = d.Length();
	auto enter = [&](UI32 x, UI32 y, UI32 z) {
		CStaticCollision::SCell* pCell = pStatic->FindCell(pStatic->MakeKey(x, y, z));
		if (!pCell)
			return true;
		// Noted before the visit, so the cell's marks are cleared even when the visitor stops the
		// walk here.
		spWalked->AddCell(pCell, Vec3f());
		return visitor.Visit(*pCell);
	};
	bool bOneCell = L < EPSILON;
	if (!bOneCell) {
		pStatic->PointToCell(b, ib, fb);
		// Most segments asked end in the cell they start in: no crossings to order.
		bOneCell = ia[0] == ib[0] && ia[1] == ib[1] && ia[2] == ib[2];
	}
	if (bOneCell) {
		enter(ia[0], ia[1], ia[2]);
	} else {
		float tDelta[3], tMax[3];
		int step[3];
		UI32 left[3], total = 0;
		for (int i = 0; i < 3; ++i) {
			const float di = Axis(d, i);
			// In length along the segment; a cell's size scales its share so
			// that unequal cells are crossed in the order the line meets them.
			const float size = Axis(pStatic->GetCellSize(), i);
			// The length between two crossings on this axis. With d = (8, 0, 6), L = 10 and cells
			// of size 4, x is crossed every 4 * 10 / 8 = 5 units; starting a quarter into its
			// cell, the first crossing comes at 5 * 0.75 = 3.75. An axis the line hardly moves
			// along gets FLT_MAX instead of a division by nearly zero.
			tDelta[i] = std::fabs(di) / L > EPSILON ? size * L / std::fabs(di) : FLT_MAX;
			// The crossings due on each axis are counted beforehand, so the walk makes exactly
			// that many steps and ends in the end cell whatever the rounding of tMax. The indices
			// are unsigned, hence the smaller is taken from the larger.
			left[i] = ia[i] > ib[i] ? ia[i] - ib[i] : ib[i] - ia[i];
			total += left[i];
			if (ia[i] < ib[i]) {
				step[i] = 1;
				tMax[i] = tDelta[i] * (1.0f - fa[i]);
			} else if (ia[i] > ib[i]) {
				step[i] = -1;
				// Going down, the face ahead is the lower one, so the fraction itself is the way
				// left to it.
				tMax[i] = tDelta[i] * fa[i];
			} else {
				step[i] = 0;
				tMax[i] = FLT_MAX;
			}
		}
		UI32 at[3] = {ia[0], ia[1], ia[2]};
		bool bGoOn = enter(at[0], at[1], at[2]);
		for (UI32 n = 0; bGoOn && n < total; ++n) {
			// Ties go to z, then y.
			int k = (tMax[0] < tMax[1] && tMax[0] < tMax[2]) ? 0 : (tMax[1] < tMax[2] ? 1 : 2);
			// Finished axes stand at FLT_MAX, and an axis with a tiny share of the direction can
			// stand there too while it still has a crossing to make. The tie then picks z even if
			// z is done.
			if (left[k] == 0) {
				// An axis whose crossings are all made takes no more steps.
				k = left[2] ? 2 : (left[1] ? 1 : 0);
			}
			at[k] = UI32(I64(at[k]) + step[k]);
			if (--left[k] == 0)
				tMax[k] = FLT_MAX;
			else
				tMax[k] += tDelta[k];
			bGoOn = enter(at[0], at[1], at[2]);
		}
	}
	// Runs after an early stop as well; marks left set would carry over into the next walk.
	for (UI32 i = 0; i < spWalked->GetCellCount(); ++i)
		pStatic->ClearCellMarks(*spWalked->GetCell(i), uiKinds);
}

// ---- segment tests -----------------------------------------------------------------------

bool CCollision::SegmentTest(const Vec3f& vFrom, const Vec3f& vTo, UI32 uiRoad, bool bWalls) {
	// Any crossing will do here: the first one found ends the walk and stays in m_Hit, though a
	// nearer one may exist. Clearing the triangle first keeps an earlier query's result from
	// showing after a miss.
	m_Hit.m_pTriangle = nullptr;
	struct SVisitor : ICellVisitor {
		CCollision& self;
		CCollisionSegment seg;
		UI32 flags;
		bool found = false;
		SVisitor(CCollision& s, const Vec3f& a, const Vec3f& b, UI32 f) : self(s), seg(a, b), flags(f) {}
		bool Visit(CStaticCollision::SCell& cell) override {
			CStaticCollision::ICandidates::Ptr sp = self.m_spStatic->GatherCell(&cell, flags);
			for (UI32 i = 0; sp && i < sp->GetTriangleCount(); ++i)
				if (IntersectSegmentTriangle(seg, *sp->GetTriangle(i), self.m_Hit)) {
					found = true;
					return false;
				}
			return true;
		}
	} visitor(*this, vFrom, vTo, uiRoad | (bWalls ? GATHER_SECONDARY : 0));
	WalkSegment(vFrom, vTo, visitor, visitor.flags);
	return visitor.found;
}

bool CCollision::SegmentHit(const Vec3f& vFrom, const Vec3f& vTo, UI32 uiRoad, bool bWalls) {
	m_Hit.m_pTriangle = nullptr;
	struct SVisitor : ICellVisitor {
		CCollision& self;
		CCollisionSegment seg;
		UI32 flags;
		bool found = false;
		SVisitor(CCollision& s, const Vec3f& a, const Vec3f& b, UI32 f) : self(s), seg(a, b), flags(f) {}
		bool Visit(CStaticCollision::SCell& cell) override {
			CStaticCollision::ICandidates::Ptr sp = self.m_spStatic->GatherCell(&cell, flags);
			SColHit best;
			bool bAny = false;
			for (UI32 i = 0; sp && i < sp->GetTriangleCount(); ++i)
				// A later crossing at the same fraction keeps the earlier.
				if (IntersectSegmentTriangle(seg, *sp->GetTriangle(i), self.m_Hit) && (!bAny || self.m_Hit.m_fDepth < best.m_fDepth)) {
					best = self.m_Hit;
					bAny = true;
				}
			if (!bAny)
				return true;
			// Each crossing overwrites m_Hit, so the nearest is put back: with fractions 0.6, 0.3
			// and 0.5 it would otherwise end on 0.5. The choice is made among the candidates of
			// this one cell, the first with a crossing.
			self.m_Hit = best;
			found = true;
			return false;
		}
	} visitor(*this, vFrom, vTo, uiRoad | (bWalls ? GATHER_SECONDARY : 0));
	WalkSegment(vFrom, vTo, visitor, visitor.flags);
	return visitor.found;
}

// ---- ray cast ----------------------------------------------------------------------------

bool CCollision::RayCast(SColRay& ray) {
	const CCollisionSegment seg(ray.m_vStart, ray.m_vEnd);
	if (seg.m_fLength < EPSILON)
		return false;
	struct SVisitor : ICellVisitor {
		CCollision& self;
		SColRay& ray;
		const CCollisionSegment& seg;
		UI32 flags;
		float fraction = FLT_MAX;
		CTriangle* pTriangle = nullptr;
		CPolyPlaneConvex* pPolygon = nullptr;
		CCollisionBody* pBody = nullptr;
		SVisitor(CCollision& s, SColRay& r, const CCollisionSegment& g) : self(s), ray(r), seg(g) {
			flags = r.m_bTestRoad | (r.m_bTestWalls ? GATHER_SECONDARY : 0) | (r.m_bTestObjects ? GATHER_BODIES : 0);
		}
		bool Visit(CStaticCollision::SCell& cell) override {
			CStaticCollision::ICandidates::Ptr spSet = self.m_spStatic->GatherCell(&cell, flags);
			if (!spSet)
				return true;
			// Every set of a static collision is a CCandidates.
			CCandidates* sp = static_cast<CCandidates*>(spSet.Get());
			// The comparisons accept equality, so a hit at the very end of the ray still counts.
			// Each new best clears the other kinds, leaving one pointer set at most; on a tie a
			// polygon replaces a triangle and a body replaces either.
			float best = 1.0f;
			CTriangle* pBestTriangle = nullptr;
			CPolyPlaneConvex* pBestPolygon = nullptr;
			CCollisionBody* pBestBody = nullptr;
			// Ties go to the later candidate.
			for (UI32 i = 0; i < sp->GetTriangleCount(); ++i)
				if (IntersectSegmentTriangle(seg, *sp->GetTriangle(i), self.m_Hit) && self.m_Hit.m_fDepth <= best) {
					best = self.m_Hit.m_fDepth;
					pBestTriangle = sp->GetTriangle(i);
				}
			for (UI32 i = 0; i < sp->GetConvexCount(); ++i)
				if (IntersectSegmentPolygon(seg, *sp->GetConvex(i), self.m_Hit) && self.m_Hit.m_fDepth <= best) {
					best = self.m_Hit.m_fDepth;
					pBestPolygon = sp->GetConvex(i);
					pBestTriangle = nullptr;
				}
			for (UI32 i = 0; i < sp->GetBodyCount(); ++i) {
				CCollisionBody* pCandidate = sp->GetBody(i);
				if (pCandidate->HasFlag(CCollisionBody::FLAG_INTERSECTION_ONLY | CCollisionBody::FLAG_DISABLED) ||
					!(pCandidate->m_uiGroup & ray.m_uiGroup) || (ray.m_pIgnore && pCandidate->m_pUserData == ray.m_pIgnore))
					continue;
				// A start inside a body ends the cast at fraction 0, ahead of any triangle or
				// polygon already found in this cell.
				if (pCandidate->IsInside(seg.m_vStart)) {
					if (ray.m_bFrontOnly && (pCandidate->GetPosition() - seg.m_vStart).Dot(seg.m_vDir) < 0.0f)
						continue;
					fraction = 0.0f;
					pTriangle = nullptr;
					pPolygon = nullptr;
					pBody = pCandidate;
					return false;
				}
				// How far along the ray the body reaches. Nothing of it lies beyond, so the solver
				// gets the ray only up to there: a sphere of radius 1 centred 5 units ahead cuts a
				// ray of 10 to 6.
				float t = (pCandidate->Support(seg.m_vDir) - seg.m_vStart).Dot(seg.m_vDir);
				// Wholly behind the start: a backward segment would meet it.
				if (!(t > 0.0f))
					continue;
				if (t > seg.m_fLength)
					t = seg.m_fLength;
				const CCollisionSegment part(seg.m_vStart, seg.m_vStart + seg.m_vDir * t);
				if (!self.m_pEPA || !self.m_pEPA->Solve(part, *pCandidate))
					continue;
				// Measured from the ray's start and divided by the full length, not the cut one,
				// to compare with the triangles' fractions: 4 units along a ray of 10 give 0.4.
				const float f = (self.m_pEPA->GetPointA() - seg.m_vStart).Length() * seg.m_fInvLength;
				if (f <= best) {
					best = f;
					pBestBody = pCandidate;
					pBestTriangle = nullptr;
					pBestPolygon = nullptr;
				}
			}
			if (!pBestTriangle && !pBestPolygon && !pBestBody)
				return true;
			pTriangle = pBestTriangle;
			pPolygon = pBestPolygon;
			pBody = pBestBody;
			fraction = best;
			return false;
		}
	} visitor(*this, ray, seg);
	WalkSegment(ray.m_vStart, ray.m_vEnd, visitor, visitor.flags);
	// Written on a miss too: the pointers are then null and the fraction is FLT_MAX. Only a ray
	// refused as too short is left untouched.
	ray.m_pTriangle = visitor.pTriangle;
	ray.m_pPolygon = visitor.pPolygon;
	ray.m_pBody = visitor.pBody;
	ray.m_fFraction = visitor.fraction;
	return visitor.pTriangle || visitor.pPolygon || visitor.pBody;
}

} // namespace vorn
