/*
 * Keeps up to four contact points between a rigid body and the world, or between two bodies, and
 * turns them into corrections of the solver's candidate states. AddContact merges a reported hit
 * into a matching point or inserts it, keeping slot 0 for depth and the other three slots for a
 * wide footprint. Prepare carries the points to the bodies' current poses and drops stale ones;
 * Solve then applies friction first and the normal corrections after it. Depth is (B - A) dot
 * normal throughout, so a positive value means penetration.
 */
#include "engine/world/physics/ContactCluster.h"

#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/ConstraintSolver.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsMath.h"
#include "engine/world/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace physics;

VORN_DEFINE_CLASS(CContactCluster, CConstraint);

namespace {

// A point matches another when they agree to 5 % of the body's half size.
bool Near(const Vec3f& a, const Vec3f& b, const Vec3f& invHalf) {
	// The tolerance is per axis in body space: a half extent of 0.5 gives a reciprocal of 2, so
	// two points match while they differ by less than 0.025 on that axis.
	const Vec3f d = Scale(a - b, invHalf);
	return std::fabs(d.x) < 0.05f && std::fabs(d.y) < 0.05f && std::fabs(d.z) < 0.05f;
}

float AreaSq(const Vec3f& a, const Vec3f& b, const Vec3f& c) { return (b - a).Cross(c - a).LengthSq(); }

// The floor of 0.0001 keeps a flat body from dividing by zero; such an axis gets a reciprocal of
// 10000.
Vec3f InverseHalf(const Vec3f& e) {
	return Vec3f(1.0f / std::max(e.x, 0.0001f), 1.0f / std::max(e.y, 0.0001f), 1.0f / std::max(e.z, 0.0001f));
}

} // namespace

CContactCluster::CContactCluster() : m_uiCount(0), m_fDeepest(0.0f), m_fArea(0.0f), m_vInvHalfExtentsA(1, 1, 1), m_vInvHalfExtentsB(1, 1, 1) {}

void CContactCluster::SetBodies(CRigidbody* pA, CRigidbody* pB) {
	CConstraint::SetBodies(pA, pB);
	m_vInvHalfExtentsA = pA ? InverseHalf(pA->m_vHalfExtents) : Vec3f(1, 1, 1);
	m_vInvHalfExtentsB = pB ? InverseHalf(pB->m_vHalfExtents) : Vec3f(1, 1, 1);
}

// The solver may delete the cluster inside RemoveConstraint, so the count is cleared first and
// callers must return without reading a member.
void CContactCluster::RemoveSelf() {
	m_uiCount = 0;
	if (m_pSolver)
		m_pSolver->RemoveConstraint(this);
}

void CContactCluster::OnBodyMoved(CRigidbody*) { RemoveSelf(); }

CContactCluster::SWrapSize CContactCluster::GetWrapSize() const {
	SWrapSize wrap;
	const CPhysics* pPhysics = m_pSolver ? m_pSolver->GetPhysics() : nullptr;
	const CCollision* pCollision = pPhysics ? pPhysics->GetCollision() : nullptr;
	const CStaticCollision* pStatic = pCollision ? pCollision->GetStaticCollision() : nullptr;
	if (!pStatic)
		return wrap;
	const Vec3f lo = pStatic->GetWrapMin(), hi = pStatic->GetWrapMax();
	wrap.m_afSize[0] = hi.x - lo.x;
	wrap.m_afSize[1] = hi.y - lo.y;
	wrap.m_afSize[2] = hi.z - lo.z;
	return wrap;
}

// Subtracting the result from a - b gives the difference to the nearest copy of b. With a region
// 100 long, a = 99 and b = 1 differ by 98, the offset is 100, and the true difference is -2.
Vec3f CContactCluster::WrapOffset(const SWrapSize& wrap, const Vec3f& a, const Vec3f& b) {
	const float* L = wrap.m_afSize;
	const float d[3] = {a.x - b.x, a.y - b.y, a.z - b.z};
	float off[3] = {0.0f, 0.0f, 0.0f};
	for (int i = 0; i < 3; ++i) {
		// Written as a negated test so that a NaN size is skipped along with a zero one; such an
		// axis does not wrap.
		if (!(L[i] >= 0.0001f))
			continue;
		if (d[i] >= L[i] * 0.5f)
			off[i] = L[i];
		else if (d[i] < -L[i] * 0.5f)
			off[i] = -L[i];
	}
	return Vec3f(off[0], off[1], off[2]);
}

// The mean is not renormalised, so points whose normals disagree make the cluster stricter. Two
// normals at right angles average to a length of 0.71, and even a hit exactly between them fails
// the 0.8 limit.
bool CContactCluster::AcceptsContact(const SColHit& hit) const {
	if (m_pBodyB)
		return false;
	Vec3f sum;
	for (UI32 i = 0; i < m_uiCount; ++i)
		sum += m_aPoints[i].m_vNormal;
	const Vec3f mean = m_uiCount ? sum * (1.0f / float(m_uiCount)) : sum;
	return mean.Dot(hit.m_vNormal) >= 0.8f;
}

// The value is the squared cross product, four times the squared area, which is enough for
// comparing. It reads slots 1 to 3, so callers first check that all four points are present.
void CContactCluster::ComputeArea() {
	m_fArea = AreaSq(m_aPoints[1].m_vAWorld, m_aPoints[2].m_vAWorld, m_aPoints[3].m_vAWorld);
}

// The last point fills the gap, so a caller looping over the points must look at index i again.
// Losing slot 0 resets the deepest depth, which lets the next penetrating point claim that slot.
void CContactCluster::RemovePoint(UI32 i) {
	if (i == 0)
		m_fDeepest = 0.0f;
	m_aPoints[i] = m_aPoints[m_uiCount - 1];
	--m_uiCount;
}

void CContactCluster::AddContact(const SColHit& hit) {
	CRigidbody* pA = m_pBodyA;
	if (!pA)
		return;
	// Points may change slots or normals below, and the ready bits are tied to slot numbers.
	m_uiTermsReady = 0;
	// The limit is a negative depth: at -0.1 a point survives until the surfaces are more than 0.1
	// apart.
	const float drop = m_pSolver ? m_pSolver->m_fContactDropDepth : -0.1f;
	SPoint p;
	p.m_vAWorld = hit.m_vPointA;
	p.m_vBWorld = hit.m_vPointB;
	p.m_vNormal = hit.m_vNormal;
	p.m_fDepth = hit.m_fDepth;
	const Matrix43& mA = pA->GetStateMatrix(CRigidbody::CURRENT);
	p.m_vALocal = PointToLocal(mA, p.m_vAWorld);
	if (m_pBodyB) {
		const Matrix43& mB = m_pBodyB->GetStateMatrix(CRigidbody::CURRENT);
		p.m_vBLocal = PointToLocal(mB, p.m_vBWorld);
		p.m_vNormalA = VectorToLocal(mA, p.m_vNormal);
		p.m_vNormalB = VectorToLocal(mB, p.m_vNormal);
		// The points held so far are measured again along the new normal.
		for (UI32 i = 0; i < m_uiCount;) {
			SPoint& q = m_aPoints[i];
			const float w = p.m_vNormal.Dot(q.m_vBWorld - q.m_vAWorld);
			if (w < drop) {
				RemovePoint(i);
				continue;
			}
			q.m_fDepth = w;
			// All points of a body pair share the newest normal, which Solve relies on when it
			// reads the normal of slot 0 alone.
			q.m_vNormal = p.m_vNormal;
			q.m_vNormalA = p.m_vNormalA;
			q.m_vNormalB = p.m_vNormalB;
			q.m_uiAge = 0;
			++i;
		}
	} else {
		p.m_vBLocal = p.m_vBWorld;
		p.m_pTriangle = hit.m_pTriangle;
		p.m_pPolygon = hit.m_pPolygon;
	}
	if (m_uiCount == 0) {
		InsertPoint(p);
		return;
	}
	int match = -1;
	for (UI32 i = 0; i < m_uiCount; ++i) {
		const SPoint& q = m_aPoints[i];
		if (!Near(q.m_vALocal, p.m_vALocal, m_vInvHalfExtentsA))
			continue;
		if (m_pBodyB && !Near(q.m_vBLocal, p.m_vBLocal, m_vInvHalfExtentsB))
			continue;
		match = int(i);
	}
	if (match < 0) {
		InsertPoint(p);
		return;
	}
	SPoint& q = m_aPoints[match];
	// The loop above has just zeroed the age of all points of a pair, so age cannot show a double
	// report there and the newest hit simply wins. A world point with a nonzero age dates from an
	// earlier step and is replaced too. The constraint rows stay as they are in both cases.
	if (m_pBodyB || q.m_uiAge != 0) {
		q.m_vALocal = p.m_vALocal;
		q.m_vBLocal = p.m_vBLocal;
		q.m_vAWorld = p.m_vAWorld;
		q.m_vBWorld = p.m_vBWorld;
		q.m_vNormalA = p.m_vNormalA;
		q.m_vNormalB = p.m_vNormalB;
		q.m_vNormal = p.m_vNormal;
		q.m_fDepth = p.m_fDepth;
	} else {
		// Reported twice in one step (one contact per floor triangle): the
		// two make one point between them.
		q.m_vALocal = (q.m_vALocal + p.m_vALocal) * 0.5f;
		q.m_vBLocal = (q.m_vBLocal + p.m_vBLocal) * 0.5f;
		q.m_vAWorld = PointToWorld(mA, q.m_vALocal);
		// The new point is first moved to the copy nearest the old one. In a region 100 long, 99
		// and 1 become 99 and 101 and average to 100, on the border, instead of 50 in the middle.
		q.m_vBWorld = (q.m_vBWorld + p.m_vBWorld - WrapOffset(GetWrapSize(), p.m_vBWorld, q.m_vBWorld)) * 0.5f;
		const Vec3f n = q.m_vNormal + p.m_vNormal;
		// Nearly opposite normals cancel and leave no direction to normalise, so the new one is
		// taken.
		q.m_vNormal = n.LengthSq() > 0.0001f ? n * (1.0f / n.Length()) : p.m_vNormal;
		q.m_fDepth = std::max(q.m_fDepth, p.m_fDepth);
	}
	q.m_pTriangle = hit.m_pTriangle;
	q.m_pPolygon = hit.m_pPolygon;
	q.m_uiAge = 0;
	// Slot 0 is no corner of the measured triangle, so moving it leaves the area valid.
	if (match != 0 && m_uiCount == MAX_POINTS)
		ComputeArea();
}

// The rows are cleared and bound to this cluster on a copy, because the caller's point may come
// without usable rows. A point deeper than m_fDeepest takes slot 0, and the former occupant moves
// on to compete for another slot.
void CContactCluster::InsertPoint(const SPoint& point) {
	SPoint p = point;
	p.m_NormalRow.Clear();
	p.m_FrictionRow.Clear();
	p.m_NormalRow.Init(this, true);
	p.m_FrictionRow.Init(this, false);
	const float d = p.m_fDepth;
	if (m_uiCount == MAX_POINTS) {
		// The margin of 0.001 stops points of almost equal depth from taking slot 0 from each
		// other in turn.
		if (d <= m_fDeepest + 0.001f) {
			ReplacePoint(p);
		} else {
			// A copy is needed because the slot is overwritten before ReplacePoint reads the old
			// point.
			const SPoint old = m_aPoints[0];
			m_aPoints[0] = p;
			m_fDeepest = d;
			ReplacePoint(old);
		}
	} else {
		if (d > m_fDeepest) {
			m_fDeepest = d;
			m_aPoints[m_uiCount] = m_aPoints[0];
			m_aPoints[0] = p;
		} else {
			m_aPoints[m_uiCount] = p;
		}
		++m_uiCount;
	}
	if (m_uiCount == MAX_POINTS)
		ComputeArea();
}

// Tries the candidate in place of each of points 1 to 3 and takes the swap that gives the largest
// triangle. A candidate that does not widen the footprint enough is dropped. It must not refer to
// an element of m_aPoints, since one of them is overwritten.
void CContactCluster::ReplacePoint(const SPoint& c) {
	const Vec3f& C = c.m_vAWorld;
	const Vec3f& P1 = m_aPoints[1].m_vAWorld;
	const Vec3f& P2 = m_aPoints[2].m_vAWorld;
	const Vec3f& P3 = m_aPoints[3].m_vAWorld;
	const float a1 = AreaSq(C, P2, P3), a2 = AreaSq(C, P1, P3), a3 = AreaSq(C, P1, P2);
	UI32 i;
	float a;
	if (a2 > a1 && a2 > a3) {
		i = 2;
		a = a2;
	} else if (a1 > a3) {
		i = 1;
		a = a1;
	} else {
		i = 3;
		a = a3;
	}
	// The areas are squared, so a factor of 1.1 asks for a triangle about 5 % larger; this keeps
	// near ties from swapping points every step.
	if (a > 1.1f * m_fArea) {
		m_aPoints[i] = c;
		m_fArea = a;
	}
}

// Brings each point to the current poses and removes those that no longer hold. Points of a pair
// go back to depth 0 until AddContact measures them again, while world points are measured here
// against their surface.
void CContactCluster::Prepare() {
	CRigidbody* pA = m_pBodyA;
	CRigidbody* pB = m_pBodyB;
	if (!pA || (pA->IsResting() && (!pB || pB->IsResting()))) {
		RemoveSelf();
		return;
	}
	const float drop = m_pSolver ? m_pSolver->m_fContactDropDepth : -0.1f;
	CPhysics* pPhysics = m_pSolver ? m_pSolver->GetPhysics() : nullptr;
	CCollision* pCollision = pPhysics ? pPhysics->GetCollision() : nullptr;
	m_fDeepest = 0.0f;
	m_uiTermsReady = 0;
	const SWrapSize wrap = GetWrapSize();
	int deepest = -1;
	const Matrix43& mA = pA->GetStateMatrix(CRigidbody::CURRENT);
	for (UI32 i = 0; i < m_uiCount;) {
		SPoint& p = m_aPoints[i];
		++p.m_uiAge;
		p.m_NormalRow.Init(this, true);
		p.m_FrictionRow.Init(this, false);
		p.m_vAWorld = PointToWorld(mA, p.m_vALocal);
		bool bKeep = true;
		if (pB) {
			p.m_vBWorld = PointToWorld(pB->GetStateMatrix(CRigidbody::CURRENT), p.m_vBLocal);
			const Vec3f s = p.m_vBWorld - p.m_vAWorld - WrapOffset(wrap, p.m_vBWorld, p.m_vAWorld);
			// Slid across the normal further than the drop depth: stale.
			if ((s - p.m_vNormal * s.Dot(p.m_vNormal)).LengthSq() > drop * drop)
				bKeep = false;
			else
				p.m_fDepth = 0.0f;
		} else if (p.m_pTriangle) {
			// The surface is expected at the depth along the normal, and the segment is centred
			// there and runs against the normal. With depth 0.02 and drop -0.1 it goes from 0.12
			// to -0.08.
			const CCollisionSegment seg(p.m_vAWorld + p.m_vNormal * (p.m_fDepth - drop), p.m_vAWorld + p.m_vNormal * (p.m_fDepth + drop));
			SColHit hit;
			bool bHit = !(p.m_pTriangle->m_uiClassFlags & 8) && IntersectSegmentTriangle(seg, *p.m_pTriangle, hit);
			if (!bHit) {
				// Without a collision system the surface cannot be found again.
				bHit = pCollision && pCollision->SegmentHit(seg.m_vStart, seg.m_vEnd, 1, true) && pCollision->m_Hit.m_pTriangle &&
					pCollision->m_Hit.m_pTriangle->m_vNormal.Dot(p.m_vNormal) >= 0.0f;
				if (bHit)
					hit = pCollision->m_Hit;
			}
			if (bHit) {
				p.m_vBWorld = hit.m_vPointA;
				p.m_vBLocal = hit.m_vPointA;
				if (hit.m_pTriangle)
					p.m_pTriangle = hit.m_pTriangle;
			} else {
				bKeep = false;
			}
		} else {
			// Polygon contacts live for the step the collision system reports them in.
			bKeep = false;
		}
		if (bKeep && !pB) {
			p.m_fDepth = (p.m_vBWorld - p.m_vAWorld - WrapOffset(wrap, p.m_vBWorld, p.m_vAWorld)).Dot(p.m_vNormal);
			bKeep = p.m_fDepth >= drop;
		}
		if (!bKeep) {
			// The index stays put so that the point moved in is visited next and ages once. The
			// deepest index found so far lies below i, so this move cannot disturb it.
			m_aPoints[i] = m_aPoints[m_uiCount - 1];
			--m_uiCount;
			continue;
		}
		if (p.m_fDepth > m_fDeepest) {
			m_fDeepest = p.m_fDepth;
			deepest = int(i);
		}
		++i;
	}
	// Only a penetrating point sets the index; otherwise the order stays as it is.
	if (deepest > 0)
		std::swap(m_aPoints[0], m_aPoints[deepest]);
	if (m_uiCount == 0)
		RemoveSelf();
	else if (m_uiCount == MAX_POINTS)
		ComputeArea();
}

float CContactCluster::GetSeparation(SPoint& p, unsigned k) {
	Vec3f a, b;
	return Separation(p, k, GetWrapSize(), a, b);
}

// Despite the name, a positive result is penetration. Body A must be set. A world point's B side
// stays fixed whatever state k is asked for.
float CContactCluster::Separation(const SPoint& p, unsigned k, const SWrapSize& wrap, Vec3f& a, Vec3f& b) {
	a = PointToWorld(m_pBodyA->GetStateMatrix(k), p.m_vALocal);
	b = m_pBodyB ? PointToWorld(m_pBodyB->GetStateMatrix(k), p.m_vBLocal) : p.m_vBWorld;
	return (b - a - WrapOffset(wrap, b, a)).Dot(p.m_vNormal);
}

Vec3f CContactCluster::GetRelativeVelocity(SPoint& p, unsigned k) {
	const Vec3f a = PointToWorld(m_pBodyA->GetStateMatrix(k), p.m_vALocal);
	return RelativeVelocityAt(a, m_pBodyB ? PointToWorld(m_pBodyB->GetStateMatrix(k), p.m_vBLocal) : Vec3f(), k);
}

Vec3f CContactCluster::RelativeVelocityAt(const Vec3f& a, const Vec3f& b, unsigned k) {
	Vec3f v = m_pBodyA->GetPointVelocity(a, k);
	if (m_pBodyB)
		v -= m_pBodyB->GetPointVelocity(b, k);
	return v;
}

// The mean of both materials, held to 0..1: 0.6 against 0.9 gives 0.75. A side without a collision
// object or material source counts as 0, which halves the other.
float CContactCluster::FrictionOf(const SPoint& p) const {
	const CPhysics* pPhysics = m_pSolver ? m_pSolver->GetPhysics() : nullptr;
	const CCollision* pCollision = pPhysics ? pPhysics->GetCollision() : nullptr;
	auto bodyValue = [](const CRigidbody* r) { return r && r->m_pCollision ? r->m_pCollision->GetMaterialValue() : 0.0f; };
	const float fA = bodyValue(m_pBodyA);
	float fB = 0.0f;
	if (m_pBodyB)
		fB = bodyValue(m_pBodyB);
	else if (pCollision) {
		UI32 material = 0;
		if (p.m_pTriangle)
			material = p.m_pTriangle->m_uiSurface & ~0x80000000u;
		else if (p.m_pPolygon)
			material = UI32(p.m_pPolygon->m_iMaterial);
		fB = pCollision->GetMaterial(material);
	}
	return Clamp((fA + fB) * 0.5f, 0.0f, 1.0f);
}

void CContactCluster::TakeFrictionTerms(SPoint& p, const Vec3f& gravity, float step) {
	CRigidbody* pA = m_pBodyA;
	const Vec3f& n = p.m_vNormal;
	const float mu = FrictionOf(p);
	const Vec3f rel0 = GetRelativeVelocity(p, CRigidbody::CURRENT);
	// The larger of the speed gravity adds in one step and the approach speed. On a level floor at
	// rest 9.8 / 60 gives 0.163, so a friction of 0.5 allows a slip change of 0.082; an impact at
	// 3 allows 1.5.
	const float pressure = std::max(step * std::fabs(n.Dot(gravity)), -n.Dot(rel0));
	const float L = mu * pressure;
	p.m_fLimit = L;
	if (L <= 0.0f || m_pBodyB)
		return;
	// Spin about the normal is damped most by contacts near the body's
	// centre, not at all by those at its rim.
	const float s0 = n.Dot(pA->GetState(CRigidbody::CURRENT).GetAngularVelocity(*pA));
	// What friction leaves of the spin: 0.5 with a limit of 0.08 keeps 0.42, and a spin within the
	// limit becomes 0.
	p.m_fSpinExcess = s0 - Clamp(s0, -L, L);
	const Vec3f c = pA->GetState(CRigidbody::CURRENT).m_vPosition - p.m_vAWorld;
	const float r = (c - n * n.Dot(c)).Length();
	const float he = pA->m_vHalfExtents.Length();
	// The share reaches 1 once the sideways distance is half the length of the half extents
	// vector.
	p.m_fRimShare = he > 0.0001f ? Clamp(2.0f * r / he, 0.0f, 1.0f) : 1.0f;
}

void CContactCluster::Solve() {
	CRigidbody* pA = m_pBodyA;
	CRigidbody* pB = m_pBodyB;
	if (!pA || (pA->IsResting() && (!pB || pB->IsResting())))
		return;
	const float h = m_pSolver ? m_pSolver->GetPassStep() : 0.0f;
	const float slop = m_pSolver ? m_pSolver->m_fContactSlop : 0.0f;
	const CPhysics* pPhysics = pA->GetPhysics();
	const float step = pPhysics ? pPhysics->m_fStep : CPhysics::STEP;
	const Vec3f gravity = pPhysics ? pPhysics->m_vGravity : pA->m_vGravity;
	const SWrapSize wrap = GetWrapSize();
	// In the solver's support pass the lower body of a pair that rests on the
	// other (a normal within 60 degrees of the vertical) stands firm; bodies
	// side by side keep sharing their corrections.
	unsigned held = 0;
	const float g2 = gravity.LengthSq();
	// Without the test for gravity, the angle check below would pass for any normal, as both its
	// sides would be zero.
	if (pB && m_uiCount > 0 && m_pSolver && m_pSolver->m_bSupportPass && g2 > 0.0f) {
		const float nG = m_aPoints[0].m_vNormal.Dot(gravity);
		if (nG * nG >= 0.25f * g2)
			held = gravity.Dot(pA->GetState(CRigidbody::CURRENT).m_vPosition - pB->GetState(CRigidbody::CURRENT).m_vPosition) > 0.0f
				? SConstraintRow::HOLD_A
				: SConstraintRow::HOLD_B;
	}
	for (UI32 i = 0; i < m_uiCount; ++i) {
		SPoint& p = m_aPoints[i];
		const Vec3f& n = p.m_vNormal;
		// Nothing moves the candidates between this measure and the first
		// velocity read, which takes the same two points.
		Vec3f a, b;
		float g = Separation(p, CRigidbody::CANDIDATE, wrap, a, b);
		// A correction from an earlier pass may already have pushed the point out; the depth from
		// the start of the step then still lets friction act.
		if (g <= 0.0f)
			g = p.m_fDepth;
		if (g <= 0.0f)
			continue;
		if (!(m_uiTermsReady & (1u << i))) {
			TakeFrictionTerms(p, gravity, step);
			m_uiTermsReady |= 1u << i;
		}
		const float L = p.m_fLimit;
		if (L <= 0.0f)
			continue;
		const Vec3f rel2 = RelativeVelocityAt(a, b, CRigidbody::CANDIDATE);
		// Only the spin damping of a world point moves the candidate between
		// the two reads of its velocity.
		Vec3f rel4 = rel2;
		if (!pB) {
			// The kept spin is the target and s2 the change still missing, so a second pass adds
			// only what the first left over.
			const float s2 = p.m_fSpinExcess - n.Dot(pA->GetState(CRigidbody::CANDIDATE).GetAngularVelocity(*pA));
			if (RotateBodyA(CRigidbody::CANDIDATE, n * (h * s2 * (1.0f - p.m_fRimShare))))
				rel4 = GetRelativeVelocity(p, CRigidbody::CANDIDATE);
		}
		// The lengths' thresholds are read squared, so that a length and its
		// reciprocal come from one reciprocal square root.
		const Vec3f t = rel2 - n * n.Dot(rel2);
		const float KSq = t.LengthSq();
		Vec3f wanted;
		if (KSq > 1e-8f) {
			const float invK = InvSqrt(KSq);
			const float K = KSq * invK;
			// Slip is shortened by the limit and keeps its direction: 0.5 with a limit of 0.08
			// leaves 0.42. Slip at or below the limit is stopped altogether.
			wanted = t * ((K - std::min(K, L)) * invK);
		}
		const Vec3f t4 = rel4 - n * n.Dot(rel4);
		// The target comes from the velocity before spin damping and the correction from the one
		// after it, so slip the damping has already removed is not removed twice.
		const Vec3f D = wanted - t4;
		const float lenDSq = D.LengthSq();
		if (lenDSq >= 1e-8f) {
			const float invD = InvSqrt(lenDSq);
			// The velocity change times the pass step is a distance, of which 80 % is applied.
			p.m_FrictionRow.ApplyLinear(CRigidbody::CANDIDATE, D * invD, p.m_vALocal, p.m_vBLocal, h * (lenDSq * invD) * 0.8f, held);
		}
	}
	for (UI32 i = 0; i < m_uiCount; ++i) {
		SPoint& p = m_aPoints[i];
		Vec3f a, b;
		// Measured anew, because the friction loop has moved the candidates.
		const float g = Separation(p, CRigidbody::CANDIDATE, wrap, a, b);
		// The slop is left standing so that resting contacts persist: with a slop of 0.01, a depth
		// of 0.05 asks for 0.032.
		if (g > 0.0f)
			p.m_NormalRow.ApplyLinear(CRigidbody::CANDIDATE, p.m_vNormal, p.m_vALocal, p.m_vBLocal, 0.8f * (g - slop), held);
	}
}

} // namespace vorn
