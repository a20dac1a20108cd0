/*
 * Rigidbody.h: CRigidbody, the moving body of the physics, and its three
 * kinematic states. Position based: the velocity is the difference of the
 * previous and current poses over the fixed step, and impulses, contacts and
 * joints act by moving poses (the solver moves the candidate, Commit makes it
 * current). Bodies are made, listed and deleted by their CPhysics only; the
 * collision chain is the maker's, the body merely names itself in it.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/BitArray.h"
#include "engine/core/containers/Link.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/object/Object.h"
#include "engine/world/physics/PhysicsMath.h"

namespace vorn {

class CCollisionBody;
class CConstraint;
class CPhysics;
class CRigidbody;
class CTriangle;

struct SRigidbodyState {
	static constexpr UI32 DIRTY_MATRIX = 1;
	static constexpr UI32 DIRTY_VELOCITY = 2;
	static constexpr UI32 DIRTY_ENERGY = 4;
	static constexpr UI32 DIRTY_ALL = 7;

	Vec3f m_vPosition;
	Quatf m_qOrientation;
	Matrix43 m_mMatrix = Matrix43::Identity();
	Vec3f m_vLinearVelocity;
	Vec3f m_vAngularVelocity; // radians per second, world axes
	float m_fEnergy = 0.0f;
	UI32 m_uiFlags = 0;

	// The solver reads these many times a row, mostly clean: the clean
	// answers are in line, the updates out of it.
	const Matrix43& GetMatrix() {
		if (m_uiFlags & DIRTY_MATRIX)
			UpdateMatrix();
		return m_mMatrix;
	}
	// Velocities are derived against the body's previous state.
	const Vec3f& GetLinearVelocity(CRigidbody& body) {
		if (m_uiFlags & DIRTY_VELOCITY)
			UpdateVelocities(body);
		return m_vLinearVelocity;
	}
	const Vec3f& GetAngularVelocity(CRigidbody& body) {
		if (m_uiFlags & DIRTY_VELOCITY)
			UpdateVelocities(body);
		return m_vAngularVelocity;
	}
	// The clamp's energy measure, not the physical energy: the rotational
	// part is the length of the per-axis terms, and gravity is left out.
	float GetEnergy(CRigidbody& body) { return m_uiFlags & DIRTY_ENERGY ? UpdateEnergy(body) : m_fEnergy; }
	void UpdateVelocities(CRigidbody& body);

private:
	void UpdateMatrix();
	float UpdateEnergy(CRigidbody& body);
};

class CRigidbody : public IObject, public TDoubleLink<CRigidbody>, public CFlag {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 FLAG_KEEP_AWAKE = 0x1;
	static constexpr UI32 FLAG_NO_GROUND = 0x2;
	static constexpr UI32 FLAG_NO_WORLD_CONTACTS = 0x4;
	static constexpr UI32 FLAG_NO_BODY_CONTACTS = 0x8;

	static constexpr unsigned CURRENT = 0;
	static constexpr unsigned PREVIOUS = 1;
	static constexpr unsigned CANDIDATE = 2;

	// A body without a physics (null) only answers the collision system.
	explicit CRigidbody(CPhysics* pPhysics = nullptr);
	CRigidbody(const CRigidbody&) = delete;
	CRigidbody& operator=(const CRigidbody&) = delete;
	~CRigidbody() override;

	virtual void Integrate(float dt);
	virtual void DetachCollision();

	void SetShape(const Vec3f& vHalfExtents, void* pOwner, float fMass);
	void Commit();
	// Slides the candidate along a static surface its path from the previous
	// pose crosses; true when it moved the candidate.
	bool SweepCandidate();
	void SetTransform(const Vec3f& vPosition, const Quatf& qOrientation);
	void SetLinearVelocity(const Vec3f& vVelocity);
	void ApplyImpulse(const Vec3f& vImpulse, const Vec3f& vPoint, bool bLimited, float fLimit);
	void ApplyAngularImpulse(const Vec3f& vAxis, float fAmount, float fLimit);
	void Activate();
	void Deactivate();
	bool IsActive() const;
	bool IsResting() const;

	Matrix43 GetRenderMatrix() const;
	Vec3f GetPointVelocity(const Vec3f& vPoint, unsigned uiState) {
		SRigidbodyState& s = m_aState[uiState];
		return s.GetLinearVelocity(*this) + s.GetAngularVelocity(*this).Cross(vPoint - s.m_vPosition);
	}
	// In line, as the solver's rows call them for every move.
	float GetInverseMassAt(unsigned uiState, const Vec3f& vDir, const Vec3f& vOffset, Vec3f& vResponse) {
		const Matrix43& m = m_aState[uiState].GetMatrix();
		const Vec3f dl = physics::VectorToLocal(m, vDir);
		const Vec3f t = physics::Scale(vOffset.Cross(dl), m_vInvInertia);
		vResponse = physics::VectorToWorld(m, t);
		return m_fInvMass + t.Cross(vOffset).Dot(dl);
	}
	void SetStatePosition(const Vec3f& v, unsigned uiState) {
		SRigidbodyState& state = m_aState[uiState];
		state.m_vPosition = v;
		if (uiState == PREVIOUS) {
			PreviousMoved();
		} else if (!(state.m_uiFlags & SRigidbodyState::DIRTY_MATRIX)) {
			// A move leaves the rotation rows as they were: the solver moves a
			// candidate many times a step and reads its matrix after each move.
			state.m_mMatrix.SetRow(3, v);
			state.m_uiFlags |= SRigidbodyState::DIRTY_VELOCITY | SRigidbodyState::DIRTY_ENERGY;
		} else {
			state.m_uiFlags = SRigidbodyState::DIRTY_ALL;
		}
	}
	void SetStateOrientation(const Quatf& q, unsigned uiState) { SetStateUnitOrientation(physics::Unit(q), uiState); }
	// For an orientation already normalised as SetStateOrientation stores it.
	void SetStateUnitOrientation(const Quatf& q, unsigned uiState) {
		m_aState[uiState].m_qOrientation = q;
		if (uiState == PREVIOUS)
			PreviousMoved();
		else
			m_aState[uiState].m_uiFlags = SRigidbodyState::DIRTY_ALL;
	}
	const Matrix43& GetStateMatrix(unsigned uiState) { return m_aState[uiState].GetMatrix(); }
	SRigidbodyState& GetState(unsigned uiState) { return m_aState[uiState]; }
	float GetEnergy(unsigned uiState) { return m_aState[uiState].GetEnergy(*this); }

	CConstraint* GetConstraint(unsigned i) const { return i < m_aConstraints.GetCount() ? m_aConstraints[i] : nullptr; }
	UI32 GetConstraintCount() const { return m_aConstraints.GetCount(); }
	// Whether an enabled joint ties the body to the other: the collision
	// system skips such pairs.
	bool IsConnectedTo(const CRigidbody* pOther) const;

	// Names the body in every collision body of the chain (not owned).
	void SetCollision(CCollisionBody* pChain);
	CCollisionBody* GetCollision() const { return m_pCollision; }
	CPhysics* GetPhysics() const { return m_pPhysics; }

	// The object that built the body (the ragdoll); not owned.
	void* m_pOwner;
	CCollisionBody* m_pCollision;
	TArray<CConstraint*> m_aConstraints;
	SRigidbodyState m_aState[3];
	float m_fEnergyAllowance;
	Vec3f m_vGravity;
	float m_fMass;
	float m_fInvMass;
	Vec3f m_vInertia;
	Vec3f m_vInvInertia;
	Vec3f m_vHalfExtents;
	float m_fLinearDamping;
	float m_fAngularDamping;
	CPhysics* m_pPhysics;
	Vec3f m_vSmoothedPosition;
	Quatf m_qSmoothedOrientation;
	CTriangle* m_pGround;
	float m_fGroundHeight;

private:
	float Step() const;
	// After the previous pose moved: the others' velocities follow it.
	void PreviousMoved();
	void MoveChain(bool bTeleport);
};

} // namespace vorn
