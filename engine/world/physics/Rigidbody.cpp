/*
 * Moves a rigid body by storing poses and deriving its velocities from them. Integrate copies the
 * current state to the previous one, carries the motion on by a step and hands the result to the
 * candidate; Commit then sweeps the candidate against static surfaces, limits its energy gain and
 * makes it current. Matrices, velocities and energies are cached behind dirty flags, so code that
 * writes a pose must also mark what depends on it. The impulses work by moving the previous pose
 * backwards, which raises the velocity derived for the current one.
 */
#include "engine/world/physics/Rigidbody.h"

#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/ConstraintSolver.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PhysicsMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace physics;

VORN_DEFINE_CLASS(CRigidbody, IObject);

// ---- states ------------------------------------------------------------------------------

void SRigidbodyState::UpdateMatrix() {
	m_mMatrix = FrameOf(m_qOrientation, m_vPosition);
	m_uiFlags &= ~DIRTY_MATRIX;
}

void SRigidbodyState::UpdateVelocities(CRigidbody& body) {
	const SRigidbodyState& prev = body.m_aState[CRigidbody::PREVIOUS];
	const CPhysics* pPhysics = body.m_pPhysics;
	const float dt = pPhysics ? pPhysics->m_fStep : CPhysics::STEP;
	const float inv = pPhysics ? pPhysics->m_fStepsPerSecond : CPhysics::STEPS_PER_SECOND;
	// One step of gravity is added to the measured motion. With a step of 0.02, no damping and a
	// rise of 0.1, the vertical velocity is 0.1 * 50 - 9.8 * 0.02 = 4.804.
	m_vLinearVelocity = body.m_vGravity * dt + (m_vPosition - prev.m_vPosition) * (1.0f - body.m_fLinearDamping * dt) * inv;
	const Quatf r = Mul(m_qOrientation, Conjugate(prev.m_qOrientation));
	const Vec3f v = VectorPart(r);
	const float lenSq = v.LengthSq();
	Vec3f axis;
	float angle = 0.0f;
	if (lenSq > 1e-8f) {
		axis = v * InvSqrt(lenSq);
		// The dot product of two unit quaternions is the cosine of half the angle between them.
		angle = 2.0f * std::acos(Clamp(prev.m_qOrientation.Dot(m_qOrientation), -1.0f, 1.0f));
	}
	// Reads the stored field, not the getter: when the current state is the one being updated, its
	// flag is still set and the getter would call back into this method without end.
	const Vec3f& w0 = body.m_aState[CRigidbody::CURRENT].m_vAngularVelocity;
	// Damping grows with the square of the spin and reaches full strength at 10 radians per
	// second; at 5 it is a quarter.
	const float k = 1.0f - body.m_fAngularDamping * dt * std::min(0.01f * w0.LengthSq(), 1.0f);
	m_vAngularVelocity = axis * (angle * inv * k);
	m_uiFlags &= ~DIRTY_VELOCITY;
}

float SRigidbodyState::UpdateEnergy(CRigidbody& body) {
	if (m_uiFlags & DIRTY_VELOCITY)
		UpdateVelocities(body);
	const Matrix43& m = GetMatrix();
	// The inertia is kept per body axis, so the spin is turned into those axes first.
	const Vec3f w = VectorToLocal(m, m_vAngularVelocity);
	const Vec3f& I = body.m_vInertia;
	const Vec3f t(I.x * w.x * w.x, I.y * w.y * w.y, I.z * w.z * w.z);
	m_fEnergy = 0.5f * (t.Length() + body.m_fMass * m_vLinearVelocity.LengthSq());
	m_uiFlags &= ~DIRTY_ENERGY;
	return m_fEnergy;
}

// ---- body --------------------------------------------------------------------------------

CRigidbody::CRigidbody(CPhysics* pPhysics)
	: m_pOwner(nullptr), m_pCollision(nullptr), m_fEnergyAllowance(0.0f), m_vGravity(0.0f, -9.8f, 0.0f), m_fMass(1.0f),
	  m_fInvMass(1.0f), m_fLinearDamping(0.0f), m_fAngularDamping(0.0f), m_pPhysics(pPhysics), m_pGround(nullptr),
	  m_fGroundHeight(0.0f) {
	// The vector is copied, so a later change to the physics' gravity does not reach this body by
	// itself.
	if (pPhysics)
		m_vGravity = pPhysics->m_vGravity;
}

CRigidbody::~CRigidbody() {}

float CRigidbody::Step() const { return m_pPhysics ? m_pPhysics->m_fStep : CPhysics::STEP; }

void CRigidbody::PreviousMoved() {
	// Assigned rather than added, which drops the velocity and energy bits: deriving the previous
	// state's velocity would compare it with itself and lose the stored one.
	m_aState[PREVIOUS].m_uiFlags = SRigidbodyState::DIRTY_MATRIX;
	m_aState[CURRENT].m_uiFlags |= SRigidbodyState::DIRTY_VELOCITY | SRigidbodyState::DIRTY_ENERGY;
	m_aState[CANDIDATE].m_uiFlags |= SRigidbodyState::DIRTY_VELOCITY | SRigidbodyState::DIRTY_ENERGY;
}

void CRigidbody::MoveChain(bool bTeleport) {
	if (!m_pCollision)
		return;
	const Matrix43& m = m_aState[CURRENT].GetMatrix();
	if (bTeleport)
		m_pCollision->MoveChain(m);
	else
		m_pCollision->UpdateTransform(m);
}

void CRigidbody::SetShape(const Vec3f& e, void* pOwner, float fMass) {
	const float largest = std::max(std::max(e.x, 0.0f), std::max(e.y, e.z));
	// No side may be thinner than a tenth of the largest, which keeps the inertia of flat shapes
	// from vanishing: (1, 0.02, 0.5) becomes (1, 0.1, 0.5).
	m_vHalfExtents = Vec3f(std::max(e.x, 0.1f * largest), std::max(e.y, 0.1f * largest), std::max(e.z, 0.1f * largest));
	m_pOwner = pOwner;
	if (fMass > 0.0001f) {
		m_fMass = fMass;
		m_fInvMass = 1.0f / fMass;
		const Vec3f s = m_vHalfExtents * 2.0f;
		// The inertia of a solid box with full side lengths: mass 12 and half extents of 0.5 give
		// 2 about each axis. With a mass of 0.0001 or less, the old mass and inertia stay even
		// though the extents changed.
		m_vInertia = Vec3f(fMass / 12.0f * (s.y * s.y + s.z * s.z), fMass / 12.0f * (s.x * s.x + s.z * s.z),
			fMass / 12.0f * (s.x * s.x + s.y * s.y));
		m_vInvInertia = Vec3f(m_vInertia.x > 0.0f ? 1.0f / m_vInertia.x : 0.0f, m_vInertia.y > 0.0f ? 1.0f / m_vInertia.y : 0.0f,
			m_vInertia.z > 0.0f ? 1.0f / m_vInertia.z : 0.0f);
	}
	m_aState[CURRENT].m_uiFlags = SRigidbodyState::DIRTY_ALL;
	m_aState[CANDIDATE].m_uiFlags = SRigidbodyState::DIRTY_ALL;
}

void CRigidbody::Integrate(float dt) {
	SRigidbodyState& cur = m_aState[CURRENT];
	SRigidbodyState& prev = m_aState[PREVIOUS];
	// Must come before the copy below. It derives the linear and angular velocities against the
	// old previous pose, and the copy hands them to the new previous state, whose energy is read
	// further down.
	cur.GetLinearVelocity(*this);
	const Quatf delta = Mul(cur.m_qOrientation, Conjugate(prev.m_qOrientation));
	prev = cur;
	cur.m_vPosition += cur.m_vLinearVelocity * dt;
	// The last step's rotation is repeated, and t below 1 shortens it as damping: a turn of 0.1
	// with t at 0.98 becomes 0.098.
	const Quatf target = Mul(delta, cur.m_qOrientation);
	const float t = 1.0f - m_fAngularDamping * dt * Clamp(0.01f * cur.m_vAngularVelocity.LengthSq(), 0.0f, 1.0f);
	cur.m_qOrientation = Unit(QuaternionSlerp(cur.m_qOrientation, target, t));
	cur.m_uiFlags = SRigidbodyState::DIRTY_ALL;
	// The energy that free motion gained in this step, never below zero. Commit lets the solved
	// pose exceed the current energy by no more than this.
	m_fEnergyAllowance = std::max(cur.GetEnergy(*this) - prev.GetEnergy(*this), 0.0f);
	m_aState[CANDIDATE] = cur;
	MoveChain(false);
}

bool CRigidbody::SweepCandidate() {
	// A body without a registered chain has nothing to sweep against.
	if (!m_pCollision || !m_pCollision->m_pCollision)
		return false;
	// One disabled body anywhere in the chain turns the sweep off.
	for (const CCollisionBody* p = m_pCollision; p; p = p->m_pNext)
		if (p->HasFlag(CCollisionBody::FLAG_DISABLED))
			return false;
	SRigidbodyState& cand = m_aState[CANDIDATE];
	const Vec3f start = m_aState[PREVIOUS].GetMatrix().Row(3);
	SColRay ray;
	ray.m_vStart = start;
	ray.m_vEnd = cand.m_vPosition;
	ray.m_bTestRoad = 1;
	ray.m_bTestWalls = 1;
	ray.m_bTestObjects = 0;
	if (!m_pCollision->m_pCollision->RayCast(ray) || !ray.m_pTriangle ||
		(ray.m_pTriangle->m_uiClassFlags & CTriangle::CLASS_PARTICLE_STOP))
		return false;
	const Vec3f d = cand.m_vPosition - start;
	const Vec3f& n = ray.m_pTriangle->m_vNormal;
	const float dn = d.Dot(n);
	// A move along the normal is leaving the surface and is kept.
	if (dn > 0.0f)
		return false;
	// Removes the whole part of the move along the normal, so the body stays at its starting
	// distance from the surface: a move of (1, -0.5, 0) over a floor facing +y becomes (1, 0, 0).
	cand.m_vPosition = start + d - n * dn;
	cand.m_uiFlags = SRigidbodyState::DIRTY_ALL;
	return true;
}

void CRigidbody::Commit() {
	// Sliding along one surface can lead into another, as in a corner, so the sweep repeats, three
	// times at most.
	for (int i = 0; i < 3; ++i)
		if (!SweepCandidate())
			break;
	SRigidbodyState& cur = m_aState[CURRENT];
	SRigidbodyState& prev = m_aState[PREVIOUS];
	SRigidbodyState& cand = m_aState[CANDIDATE];
	const float eCur = cur.GetEnergy(*this);
	const float eCand = cand.GetEnergy(*this);
	const float gain = eCand - eCur;
	if (gain > 0.0001f && gain > m_fEnergyAllowance) {
		// Energy goes with the square of velocity, hence the roots: with 4 allowed and 16 reached,
		// c is 0.5. Pulling the previous pose toward the candidate by that factor halves the
		// measured motion and leaves the solved pose alone. The gain test above ensures eCand is
		// positive.
		const float c = std::sqrt(eCur + m_fEnergyAllowance) / std::sqrt(eCand);
		prev.m_vPosition = cand.m_vPosition + (prev.m_vPosition - cand.m_vPosition) * c;
		prev.m_qOrientation = Unit(QuaternionSlerp(cand.m_qOrientation, prev.m_qOrientation, c));
		PreviousMoved();
	}
	cur.m_vPosition = cand.m_vPosition;
	cur.m_qOrientation = Unit(cand.m_qOrientation);
	cur.m_uiFlags = SRigidbodyState::DIRTY_ALL;
	if (m_pCollision) {
		cur.GetMatrix();
		MoveChain(false);
	}
}

// Giving all three states one pose removes any motion between them, so the body arrives at rest.
void CRigidbody::SetTransform(const Vec3f& vPosition, const Quatf& qOrientation) {
	const Quatf q = Unit(qOrientation);
	for (SRigidbodyState& s : m_aState) {
		s.m_vPosition = vPosition;
		s.m_qOrientation = q;
		s.m_uiFlags = SRigidbodyState::DIRTY_ALL;
	}
	// The previous state's velocities are never derived; keep them at rest.
	SRigidbodyState& prev = m_aState[PREVIOUS];
	prev.m_vLinearVelocity = Vec3f();
	prev.m_vAngularVelocity = Vec3f();
	prev.m_fEnergy = 0.0f;
	prev.m_uiFlags = SRigidbodyState::DIRTY_MATRIX;
	// A contact cluster removes itself when told, so walk from the end.
	for (UI32 i = m_aConstraints.GetCount(); i-- > 0;)
		if (i < m_aConstraints.GetCount())
			m_aConstraints[i]->OnBodyMoved(this);
	if (m_pPhysics && m_pPhysics->m_pSolver)
		m_pPhysics->m_pSolver->RemoveContactClusters(this);
	MoveChain(true);
	m_vSmoothedPosition = vPosition;
	m_qSmoothedOrientation = q;
}

void CRigidbody::SetLinearVelocity(const Vec3f& v) {
	// Velocity is set through the pose: 5 units per second with a step of 0.02 puts the previous
	// position 0.1 behind. Gravity and damping still enter when it is derived.
	m_aState[PREVIOUS].m_vPosition = m_aState[CURRENT].m_vPosition - v * Step();
	PreviousMoved();
}

void CRigidbody::ApplyImpulse(const Vec3f& J, const Vec3f& p, bool bLimited, float fLimit) {
	float m = J.Length();
	if (!(m >= 0.0001f))
		return;
	Activate();
	const Vec3f n = J * (1.0f / m);
	SRigidbodyState& cur = m_aState[CURRENT];
	const Vec3f a = p - cur.m_vPosition;
	if (bLimited) {
		// The mass times the speed of the struck point along the impulse. With mass 2, speed 3, an
		// impulse of 10 and a limit of 1, u is 6 and only 4 is applied.
		const float u = m_fMass * (cur.GetLinearVelocity(*this) + cur.GetAngularVelocity(*this).Cross(a)).Dot(n);
		if (u > m * fLimit)
			return;
		m = std::min(m, m * fLimit - u);
	}
	const Vec3f r = PointToLocal(cur.GetMatrix(), p);
	Vec3f response;
	const float w = GetInverseMassAt(CURRENT, n, r, response);
	const float s = m * Step();
	SRigidbodyState& prev = m_aState[PREVIOUS];
	prev.m_vPosition -= n * (s * m_fInvMass);
	// What remains after the linear share is the turning response at the point; it is zero when
	// the impulse passes through the centre.
	const float wa = w - m_fInvMass;
	if (wa > 0.0001f) {
		// The arm is swung back by the distance its end should gain in one step, and the previous
		// orientation takes that rotation.
		const Vec3f b = a - n * (s * wa);
		prev.m_qOrientation = Unit(Mul(ShortestArc(a, b), prev.m_qOrientation));
	}
	PreviousMoved();
}

void CRigidbody::ApplyAngularImpulse(const Vec3f& u, float a, float fLimit) {
	if (!(a >= 0.0001f))
		return;
	Activate();
	SRigidbodyState& cur = m_aState[CURRENT];
	const float c = m_fMass * cur.GetAngularVelocity(*this).Dot(u);
	if (c > a * fLimit)
		return;
	// The amount acts directly as a change in angular speed, without the inertia: 3 turns the
	// previous pose back by 3 * Step(), adding 3 radians per second before damping. The axis is
	// expected to have unit length.
	a = std::min(a, a * fLimit - c);
	if (a < 0.0001f)
		return;
	SRigidbodyState& prev = m_aState[PREVIOUS];
	prev.m_qOrientation = Unit(Mul(AxisAngle(u, -a * Step()), prev.m_qOrientation));
	PreviousMoved();
}

void CRigidbody::Activate() {
	if (m_pPhysics)
		m_pPhysics->ActivateBody(this);
}

void CRigidbody::Deactivate() {
	if (m_pPhysics)
		m_pPhysics->SleepBody(this, false);
	const SRigidbodyState& cur = m_aState[CURRENT];
	// Sets all states to the current pose, so no leftover motion returns on waking. The position
	// is passed by reference into the state being rewritten, which works because it is only
	// assigned its own value.
	SetTransform(cur.m_vPosition, cur.m_qOrientation);
}

bool CRigidbody::IsActive() const { return m_pPhysics && GetList() == &m_pPhysics->m_lActive; }

bool CRigidbody::IsResting() const {
	return m_pPhysics && (GetList() == &m_pPhysics->m_lSleeping || GetList() == &m_pPhysics->m_lFrozen);
}

Matrix43 CRigidbody::GetRenderMatrix() const {
	// Blends from the previous pose to the current one: at a fraction of 0.25, positions 2 and 3
	// give 2.25. Without a physics the previous pose is returned.
	const float f = m_pPhysics ? m_pPhysics->m_fStepFraction : 0.0f;
	const SRigidbodyState& prev = m_aState[PREVIOUS];
	const SRigidbodyState& cur = m_aState[CURRENT];
	return FrameOf(QuaternionSlerp(prev.m_qOrientation, cur.m_qOrientation, f),
		prev.m_vPosition + (cur.m_vPosition - prev.m_vPosition) * f);
}

bool CRigidbody::IsConnectedTo(const CRigidbody* pOther) const {
	for (const CConstraint* c : m_aConstraints)
		if (c->BlocksCollision() && c->GetOther(this) == pOther)
			return true;
	return false;
}

void CRigidbody::SetCollision(CCollisionBody* pChain) {
	m_pCollision = pChain;
	for (CCollisionBody* p = pChain; p; p = p->m_pNext)
		p->m_pUserData = this;
}

void CRigidbody::DetachCollision() {
	// Only the back pointers are cleared; m_pCollision stays set, so MoveChain still moves the
	// chain.
	for (CCollisionBody* p = m_pCollision; p; p = p->m_pNext)
		p->m_pUserData = nullptr;
}

} // namespace vorn
