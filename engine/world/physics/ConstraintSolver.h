/*
 * ConstraintSolver.h: CConstraintSolver, owner of a CPhysics' constraints.
 * It files them on three lists (world, body, idle) as their bodies wake and
 * rest, so idle constraints cost nothing, turns the collision system's
 * contacts into contact clusters and runs every awake constraint twice per
 * step. Its lists are walked with running iterators: a constraint may
 * delete itself or another one during its Prepare or Solve.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/core/object/Event.h"
#include "engine/world/physics/Constraint.h"

namespace vorn {

class CCollisionBody;
class CHingeConstraint;
class CPhysics;
class CPointConstraint;
struct CColContact;
struct SColHit;

class CConstraintSolver {
public:
	explicit CConstraintSolver(CPhysics* pPhysics);
	CConstraintSolver(const CConstraintSolver&) = delete;
	CConstraintSolver& operator=(const CConstraintSolver&) = delete;
	~CConstraintSolver();

	// Listens to the contacts and body events of the physics' collision system.
	void Attach();

	// Null when A is null. Angles in radians per axis.
	CPointConstraint* CreatePointConstraint(CRigidbody* pA, CRigidbody* pB, const Matrix43& mPivot, const Vec3f& vMin,
		const Vec3f& vMax);
	CHingeConstraint* CreateHingeConstraint(CRigidbody* pA, CRigidbody* pB, const Matrix43& mPivot, float fMin, float fMax);

	void AddConstraint(CConstraint* pConstraint, CRigidbody* pA, CRigidbody* pB);
	void RemoveConstraint(CConstraint* pConstraint);
	void RemoveBodyConstraints(CRigidbody* pBody);
	void RemoveContactClusters(CRigidbody* pBody);
	void OnBodyStateChanged(CRigidbody* pBody);
	void ActivateConstraint(CConstraint* pConstraint);

	void Prepare(float fStep);
	void Solve();
	float GetPassStep() const { return m_pPhysics && m_nPasses > 0 ? m_fStep / float(m_nPasses) : 0.0f; }

	void OnContact(CColContact& contact);
	void OnCollisionBodyEvent(CCollisionBody& body);
	void AddWorldContact(const SColHit& hit, CRigidbody* pA);
	void AddBodyContact(const SColHit& hit, CRigidbody* pA, CRigidbody* pB);

	CPhysics* GetPhysics() const { return m_pPhysics; }

	TDoubleLinkList<CConstraint> m_lWorld;
	TDoubleLinkList<CConstraint> m_lBody;
	TDoubleLinkList<CConstraint> m_lIdle;
	float m_fStep;
	int m_nPasses;
	float m_fJointCorrection;
	float m_fContactDropDepth;
	float m_fContactSlop;
	// Set for the last pass over the body list, in which a contact between a
	// body and one resting on it moves only the upper one (see Solve).
	bool m_bSupportPass;

private:
	void SolveList(TDoubleLinkList<CConstraint>& list);

	TEventListener<CColContact> m_ContactListener;
	TEventListener<CCollisionBody> m_BodyListener;
	CPhysics* m_pPhysics;
};

// The contact with its two sides swapped: what the other body sees.
SColHit FlipContact(const SColHit& hit);

} // namespace vorn
