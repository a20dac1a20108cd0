/*
 * Keeps a pivot shared by two bodies, or by one body and a fixed point in the world, and bounds
 * how far their frames may swing, twist or turn. Setup stores each frame in its body's own axes,
 * working from the current poses; Solve places the frames again in the candidate poses and
 * measures the errors there. Each error is scaled by one correction factor and handed to a
 * constraint row together with the bodies' shares. The hinge applies its own limit and axis rows
 * first, then runs the ball joint's Solve for the link check and the pivot.
 */
#include "engine/world/physics/PointConstraint.h"

#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/collision/StaticCollision.h"
#include "engine/world/physics/ConstraintSolver.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsMath.h"
#include "engine/world/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace physics;

VORN_DEFINE_CLASS(CPointConstraint, CConstraint);
VORN_DEFINE_CLASS(CHingeConstraint, CPointConstraint);

namespace {

// The rotation rows of a frame given in one body's axes, in world space.
Matrix43 Place(const Matrix43& body, const Matrix43& local) {
	Matrix43 m;
	for (int i = 0; i < 3; ++i)
		m.SetRow(i, VectorToWorld(body, local.Row(i)));
	// The pivot is a point and takes the body's translation too, while the axes above only turn.
	m.SetRow(3, PointToWorld(body, local.Row(3)));
	return m;
}

Matrix33f Rx(float t) {
	Matrix33f m;
	m.SetRow(0, Vec3f(1, 0, 0));
	m.SetRow(1, Vec3f(0, std::cos(t), -std::sin(t)));
	m.SetRow(2, Vec3f(0, std::sin(t), std::cos(t)));
	return m;
}
Matrix33f Ry(float t) {
	Matrix33f m;
	m.SetRow(0, Vec3f(std::cos(t), 0, std::sin(t)));
	m.SetRow(1, Vec3f(0, 1, 0));
	m.SetRow(2, Vec3f(-std::sin(t), 0, std::cos(t)));
	return m;
}
Matrix33f Rz(float t) {
	Matrix33f m;
	m.SetRow(0, Vec3f(std::cos(t), -std::sin(t), 0));
	m.SetRow(1, Vec3f(std::sin(t), std::cos(t), 0));
	m.SetRow(2, Vec3f(0, 0, 1));
	return m;
}

// The swing axis taking a's y axis to b's, or b's x axis when they are
// (anti)parallel.
Vec3f SwingAxis(const Vec3f& ya, const Vec3f& yb, const Vec3f& xb) {
	// For unit axes the squared length is the squared sine of the angle, so anything within about
	// 0.57 degrees of parallel takes the fallback rather than normalising a tiny vector.
	const Vec3f c = ya.Cross(yb);
	return c.LengthSq() > 0.0001f ? c * (1.0f / c.Length()) : xb;
}

} // namespace

// ---- point joint -------------------------------------------------------------------------

CPointConstraint::CPointConstraint()
	: m_fConeX(0.0f), m_fConeZ(0.0f), m_fTwistY(0.0f), m_mWorldA(Matrix43::Identity()), m_mWorldB(Matrix43::Identity()) {
	m_PivotRow.Init(this, false);
	m_SwingRow.Init(this, false);
	m_TwistRow.Init(this, false);
}

// The part of a measured error that one solve asks for: at 0.8, a gap of 0.05 gives a correction
// of 0.04. The constant serves a joint without a solver.
float CPointConstraint::Correction() const { return m_pSolver ? m_pSolver->m_fJointCorrection : 0.8f; }

// Clears the limits, and SolveTwist and SolveCone read a zero limit as free, so this alone leaves
// an unlimited ball joint. Setup has to fill in its limits after this call. A hinge's m_fHalfRange
// is not touched.
void CPointConstraint::SetPivot(const Vec3f& v) {
	m_fConeX = m_fConeZ = m_fTwistY = 0.0f;
	m_mWorldA.SetRow(3, v);
	m_mWorldB.SetRow(3, v);
	if (m_pBodyA)
		m_mLocalA.SetRow(3, PointToLocal(m_pBodyA->GetStateMatrix(CRigidbody::CURRENT), v));
	m_mLocalB.SetRow(3, m_pBodyB ? PointToLocal(m_pBodyB->GetStateMatrix(CRigidbody::CURRENT), v) : v);
}

void CPointConstraint::Setup(const Matrix43& P, const Vec3f& mn, const Vec3f& mx) {
	SetPivot(P.Row(3));
	// Turning A by minus the middle lets one half range stand for uneven limits: x limits of -0.2
	// and 0.6 give a turn of -0.2 here and a half range of 0.4 below.
	const Vec3f c = (mn + mx) * -0.5f;
	// The middle of each limit range reads as zero.
	const Matrix33f C = Rx(c.x) * Ry(c.y) * Rz(c.z);
	for (int i = 0; i < 3; ++i) {
		const Vec3f Ci = C.Row(i);
		m_mWorldA.SetRow(i, P.Row(0) * Ci.x + P.Row(1) * Ci.y + P.Row(2) * Ci.z);
		m_mWorldB.SetRow(i, P.Row(i));
	}
	for (int i = 0; i < 3; ++i) {
		m_mLocalA.SetRow(i, m_pBodyA ? VectorToLocal(m_pBodyA->GetStateMatrix(CRigidbody::CURRENT), m_mWorldA.Row(i)) : m_mWorldA.Row(i));
		m_mLocalB.SetRow(i, m_pBodyB ? VectorToLocal(m_pBodyB->GetStateMatrix(CRigidbody::CURRENT), m_mWorldB.Row(i)) : m_mWorldB.Row(i));
	}
	m_fConeX = (mx.x - mn.x) * 0.5f;
	m_fConeZ = (mx.z - mn.z) * 0.5f;
	m_fTwistY = (mx.y - mn.y) * 0.5f;
}

// The world frame of a missing body keeps the value Setup gave it.
void CPointConstraint::Prepare() {
	if (m_pBodyA)
		m_mWorldA = Place(m_pBodyA->GetStateMatrix(CRigidbody::CURRENT), m_mLocalA);
	if (m_pBodyB)
		m_mWorldB = Place(m_pBodyB->GetStateMatrix(CRigidbody::CURRENT), m_mLocalB);
	m_PivotRow.Init(this, false);
	m_SwingRow.Init(this, false);
	m_TwistRow.Init(this, false);
}

void CPointConstraint::DebugDraw() {
	if (m_pBodyA)
		m_mWorldA = Place(m_pBodyA->GetStateMatrix(CRigidbody::CURRENT), m_mLocalA);
	if (m_pBodyB)
		m_mWorldB = Place(m_pBodyB->GetStateMatrix(CRigidbody::CURRENT), m_mLocalB);
}

CPointConstraint::SJointFrames CPointConstraint::GetJointFrames() const {
	SJointFrames f;
	// The stored frame of a missing body is already in world space and is used as it stands.
	f.m_mA = m_pBodyA ? Place(m_pBodyA->GetStateMatrix(CRigidbody::CANDIDATE), m_mLocalA) : m_mLocalA;
	f.m_mB = m_pBodyB ? Place(m_pBodyB->GetStateMatrix(CRigidbody::CANDIDATE), m_mLocalB) : m_mLocalB;
	return f;
}

// Points from B's pivot to A's. Without body A it is zero, which makes SolvePivot return early.
Vec3f CPointConstraint::GetPivotError() const {
	if (!m_pBodyA)
		return Vec3f();
	const Vec3f a = PointToWorld(m_pBodyA->GetStateMatrix(CRigidbody::CANDIDATE), m_mLocalA.Row(3));
	const Vec3f b = m_pBodyB ? PointToWorld(m_pBodyB->GetStateMatrix(CRigidbody::CANDIDATE), m_mLocalB.Row(3)) : m_mLocalB.Row(3);
	return a - b;
}

// Follows the path from A's centre to its pivot, across to B's pivot and on to B's centre, looking
// for a road or wall triangle in the way. Body A must be set whenever B is, since it is read
// untested.
bool CPointConstraint::CheckLink() {
	if (!m_pBodyB)
		return true;
	const CPhysics* pPhysics = m_pBodyA->GetPhysics();
	// Without a collision system there is no wall to pull a limb through.
	CCollision* pCollision = pPhysics ? pPhysics->GetCollision() : nullptr;
	if (!pCollision)
		return true;
	// Only the frames' pivots are walked: placed as the frames place them.
	const Vec3f pivotA = PointToWorld(m_pBodyA->GetStateMatrix(CRigidbody::CANDIDATE), m_mLocalA.Row(3));
	const Vec3f pivotB = PointToWorld(m_pBodyB->GetStateMatrix(CRigidbody::CANDIDATE), m_mLocalB.Row(3));
	const Vec3f points[4] = {m_pBodyA->GetState(CRigidbody::CANDIDATE).m_vPosition, pivotA, pivotB,
		m_pBodyB->GetState(CRigidbody::CANDIDATE).m_vPosition};
	// Limbs mostly swing in open air, and every solver pass checks every
	// joint: one look at the cells around the four points stands for the
	// three walks when no wall there can be crossed.
	if (CStaticCollision* pStatic = pCollision->GetStaticCollision()) {
		Vec3f lo = points[0], hi = points[0];
		float sum = 0.0f;
		for (const Vec3f& p : points) {
			lo = Vec3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
			hi = Vec3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
			// One infinite or NaN coordinate makes the sum non-finite, whereas std::min and
			// std::max could drop a NaN unnoticed and leave a box that looks valid.
			sum += p.x + p.y + p.z;
		}
		// A point that is not finite is left to the walks.
		if (std::isfinite(sum) && pStatic->IsBoxClear(lo, hi))
			return true;
	}
	for (int i = 0; i < 3; ++i) {
		SColRay ray;
		ray.m_vStart = points[i];
		ray.m_vEnd = points[i + 1];
		ray.m_bTestRoad = 1;
		ray.m_bTestWalls = 1;
		ray.m_bTestObjects = 0;
		if (!pCollision->RayCast(ray) || !ray.m_pTriangle || (ray.m_pTriangle->m_uiClassFlags & CTriangle::CLASS_PARTICLE_STOP))
			continue;
		// A limb pulled through a wall either tears off or stops colliding.
		if (m_bBreakable && m_fStrength < 1.0f) {
			m_bBroken = true;
			return false;
		}
		// Only A's chain is disabled, and nothing here enables it again. The joint itself still
		// holds, so the walk goes on and Solve continues.
		for (CCollisionBody* p = m_pBodyA->m_pCollision; p; p = p->m_pNext)
			p->SetEnabled(false);
	}
	return true;
}

void CPointConstraint::SolveTwist() {
	if (!(m_fTwistY > 0.0001f))
		return;
	const SJointFrames f = GetJointFrames();
	Matrix33f M;
	// The matrix holds the dot products of A's axes with B's, so it is the rotation between the
	// two frames and does not depend on where the bodies face.
	for (int r = 0; r < 3; ++r)
		M.SetRow(r, Vec3f(f.m_mA.Row(r).Dot(f.m_mB.Row(0)), f.m_mA.Row(r).Dot(f.m_mB.Row(1)), f.m_mA.Row(r).Dot(f.m_mB.Row(2))));
	const Quatf q = QuaternionFromMatrix33(M);
	const float len = VectorPart(q).Length();
	float twist = 0.0f;
	// Takes the y part of the rotation vector. Twice the arc cosine runs up to two pi, hence the
	// wrap; the clamp keeps rounding in w from giving NaN.
	if (len > 0.0001f)
		twist = WrapAngle(2.0f * std::acos(Clamp(q.w, -1.0f, 1.0f))) * q.y / len;
	float sA, sB;
	GetShares(sA, sB);
	// Only the excess is corrected: a twist of 0.6 against a limit of 0.4 leaves 0.2, times the
	// correction factor. The axis changes sign with the side that was passed.
	if (twist > m_fTwistY)
		m_TwistRow.ApplyAngular(-f.m_mA.Row(1), (twist - m_fTwistY) * Correction(), sA, sB);
	else if (twist < -m_fTwistY)
		m_TwistRow.ApplyAngular(f.m_mA.Row(1), (-m_fTwistY - twist) * Correction(), sA, sB);
}

void CPointConstraint::SolveCone() {
	// Both half angles must be set, as each one divides below.
	if (!(m_fConeX > 0.0001f && m_fConeZ > 0.0001f))
		return;
	const SJointFrames f = GetJointFrames();
	const Vec3f ya = f.m_mA.Row(1), yb = f.m_mB.Row(1);
	const float c = ya.Dot(yb);
	if (!(c < 1.0f - 0.0001f))
		return;
	const float u = ya.Dot(f.m_mB.Row(0)), v = ya.Dot(f.m_mB.Row(2));
	// An elliptic cone: the swing toward B's x axis is bounded by the z half
	// angle, toward its z axis by the x half angle.
	const float d = (u / m_fConeZ) * (u / m_fConeZ) + (v / m_fConeX) * (v / m_fConeX);
	// The limit is the ellipse's radius in the direction of the swing. With an x half angle of 0.5
	// and a z half angle of 0.25, a swing toward B's x axis may reach 0.25, toward its z axis 0.5,
	// and midway between them about 0.32. Opposite y axes make u and v zero; the test on d then
	// avoids dividing zero by zero.
	const float limit = d >= 0.0001f ? std::sqrt((u * u + v * v) / d) : 0.0f;
	// Cosine falls as the angle grows from 0 to pi, so a larger cosine of the limit means the
	// swing is past it; the arc cosine is needed only then.
	if (!(std::cos(limit) > c))
		return;
	const float angle = std::acos(Clamp(c, -1.0f, 1.0f));
	float sA, sB;
	GetShares(sA, sB);
	m_SwingRow.ApplyAngular(SwingAxis(ya, yb, f.m_mB.Row(0)), (angle - limit) * Correction(), sA, sB);
}

void CPointConstraint::SolvePivot() {
	const Vec3f e = GetPivotError();
	const float gSq = e.LengthSq();
	if (gSq <= 1e-8f)
		return;
	const float inv = InvSqrt(gSq);
	// The direction runs from A's pivot toward B's, and gSq * inv is the length of the gap.
	m_PivotRow.ApplyLinear(CRigidbody::CANDIDATE, e * -inv, m_mLocalA.Row(3), m_mLocalB.Row(3), (gSq * inv) * Correction());
}

// The pivot comes last and measures its gap afresh, so it sees the candidates as the twist and
// cone rows left them.
void CPointConstraint::Solve() {
	if (!IsAwake() || !CheckLink())
		return;
	SolveTwist();
	SolveCone();
	SolvePivot();
}

// ---- hinge -------------------------------------------------------------------------------

CHingeConstraint::CHingeConstraint()
	: m_mPivotRotation(Matrix33f::Identity()), m_fHalfRange(0.0f), m_fCosHalfRange(1.0f) {
	m_AxisRow.Init(this, false);
	m_LimitRow.Init(this, false);
}

void CHingeConstraint::Setup(const Matrix43& P, float fMin, float fMax) {
	CPointConstraint::Setup(P, Vec3f(fMin, 0, 0), Vec3f(fMax, 0, 0));
	// The base cone and twist are switched off, leaving its Solve with the link check and the
	// pivot. The x range moves to m_fHalfRange: limits of 0 and 2 give a half range of 1, measured
	// from the middle that the base Setup turned A to.
	m_fConeX = 0.0f;
	m_fTwistY = 0.0f;
	for (int i = 0; i < 3; ++i)
		m_mPivotRotation.SetRow(i, P.Row(i));
	m_fHalfRange = (fMax - fMin) * 0.5f;
	m_fCosHalfRange = std::cos(m_fHalfRange);
}

void CHingeConstraint::Prepare() {
	CPointConstraint::Prepare();
	m_AxisRow.Init(this, false);
	m_LimitRow.Init(this, false);
}

void CHingeConstraint::Solve() {
	if (!IsAwake())
		return;
	float sA, sB;
	GetShares(sA, sB);
	if (m_fHalfRange > 0.0001f) {
		const SJointFrames f = GetJointFrames();
		const Vec3f ya = f.m_mA.Row(1), yb = f.m_mB.Row(1);
		const float c = ya.Dot(yb);
		// While the x axes agree, the angle between the y axes is the hinge angle, so one cosine
		// test covers both ends of the range.
		if (m_fCosHalfRange > c)
			m_LimitRow.ApplyAngular(SwingAxis(ya, yb, f.m_mB.Row(0)),
				Correction() * (std::acos(Clamp(c, -1.0f, 1.0f)) - m_fHalfRange), sA, sB);
	}
	// The frames are read again because the limit row may just have moved the candidates.
	const SJointFrames f = GetJointFrames();
	// The cross product of the two x axes gives the axis that brings them together, and its length
	// is the sine of the angle between them.
	const Vec3f s = f.m_mA.Row(0).Cross(f.m_mB.Row(0));
	const float len = s.Length();
	if (len > 0.0001f)
		m_AxisRow.ApplyAngular(s * (1.0f / len), Correction() * std::asin(Clamp(len, -1.0f, 1.0f)), sA, sB);
	CPointConstraint::Solve();
}

} // namespace vorn
