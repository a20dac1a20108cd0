/*
 * Turns reported contacts and requested joints into constraints, then runs those whose bodies are
 * awake. Contact events pass through OnContact, which sorts them into world or body contacts, and
 * these join an existing cluster or make a new one through AddConstraint. A constraint sits in the
 * array of each of its bodies and is filed on a solver list by their activity; OnBodyStateChanged
 * refiles it when a body wakes or rests. Each step needs Prepare before Solve, since Prepare
 * stores the step length and resets the tuning values.
 */
#include "engine/world/physics/ConstraintSolver.h"

#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/ContactCluster.h"
#include "engine/world/physics/Physics.h"
#include "engine/world/physics/PointConstraint.h"

namespace vorn {

namespace {

bool IsCluster(const CConstraint* c) { return IsKindOf(c, &CContactCluster::s_ClassDesc); }

// The class check comes before the cast because user data may belong to some other kind of object.
// Null therefore also means a collision body without a rigid body behind it.
CRigidbody* RigidbodyOf(const CCollisionBody* pBody) {
	if (!pBody || !pBody->m_pUserData || !IsKindOf(pBody->m_pUserData, &CRigidbody::s_ClassDesc))
		return nullptr;
	return static_cast<CRigidbody*>(pBody->m_pUserData);
}

void RemoveFrom(TArray<CConstraint*>& a, CConstraint* c) {
	const UI32 i = a.Find(c);
	if (i != TArray<CConstraint*>::NOT_FOUND)
		a.RemoveAt(i);
}

} // namespace

// Points trade places while normal and offset change sign: a normal of (0, 1, 0) becomes (0, -1,
// 0). Everything else in the hit, such as its triangle and polygon, is copied as it is.
SColHit FlipContact(const SColHit& hit) {
	SColHit flipped = hit;
	flipped.m_vPointA = hit.m_vPointB;
	flipped.m_vPointB = hit.m_vPointA;
	flipped.m_vNormal = -hit.m_vNormal;
	flipped.m_vOffset = -hit.m_vOffset;
	return flipped;
}

CConstraintSolver::CConstraintSolver(CPhysics* pPhysics)
	: m_fStep(0.0f), m_nPasses(3), m_fJointCorrection(0.8f), m_fContactDropDepth(-0.1f), m_fContactSlop(0.0f),
	  m_bSupportPass(false), m_pPhysics(pPhysics) {}

CConstraintSolver::~CConstraintSolver() {
	// The listeners leave their handlers as they go; the lists are only
	// emptied, the constraints stay with their bodies.
	for (TDoubleLinkList<CConstraint>* pList : {&m_lWorld, &m_lBody, &m_lIdle})
		while (CConstraint* c = pList->GetFirst())
			c->Unlink();
}

void CConstraintSolver::Attach() {
	CCollision* pCollision = m_pPhysics ? m_pPhysics->GetCollision() : nullptr;
	if (!pCollision)
		return;
	m_ContactListener.Subscribe(pCollision->m_evContact, this, &CConstraintSolver::OnContact);
	m_BodyListener.Subscribe(pCollision->m_evBody, this, &CConstraintSolver::OnCollisionBodyEvent);
}

CPointConstraint* CConstraintSolver::CreatePointConstraint(CRigidbody* pA, CRigidbody* pB, const Matrix43& mPivot,
	const Vec3f& vMin, const Vec3f& vMax) {
	if (!pA)
		return nullptr;
	CPointConstraint* c = new CPointConstraint();
	AddConstraint(c, pA, pB);
	c->Setup(mPivot, vMin, vMax);
	return c;
}

CHingeConstraint* CConstraintSolver::CreateHingeConstraint(CRigidbody* pA, CRigidbody* pB, const Matrix43& mPivot, float fMin,
	float fMax) {
	if (!pA)
		return nullptr;
	CHingeConstraint* c = new CHingeConstraint();
	AddConstraint(c, pA, pB);
	c->Setup(mPivot, fMin, fMax);
	return c;
}

// Expects a new constraint: CConstraint::SetBodies adds to the mass sum instead of resetting it,
// and the arrays are not searched for a duplicate.
void CConstraintSolver::AddConstraint(CConstraint* c, CRigidbody* pA, CRigidbody* pB) {
	c->m_pSolver = this;
	c->SetBodies(pA, pB);
	if (pA)
		pA->m_aConstraints.Add(c);
	if (pB)
		pB->m_aConstraints.Add(c);
	// One active body is enough, so a sleeping A joined to an awake B still goes on the body list.
	const bool bActive = (pA && pA->IsActive()) || (pB && pB->IsActive());
	if (pB)
		(bActive ? m_lBody : m_lIdle).Append(c);
	else
		(pA && pA->IsActive() ? m_lWorld : m_lIdle).Append(c);
}

void CConstraintSolver::RemoveConstraint(CConstraint* c) {
	if (!c)
		return;
	// Both arrays must let go of the constraint before the delete, or a body would keep a dangling
	// pointer.
	if (c->m_pBodyA)
		RemoveFrom(c->m_pBodyA->m_aConstraints, c);
	if (c->m_pBodyB)
		RemoveFrom(c->m_pBodyB->m_aConstraints, c);
	delete c;
}

// The loop ends because RemoveConstraint shrinks this array each time, which relies on every entry
// naming pBody as its A or B.
void CConstraintSolver::RemoveBodyConstraints(CRigidbody* pBody) {
	while (!pBody->m_aConstraints.IsEmpty())
		RemoveConstraint(pBody->m_aConstraints[pBody->m_aConstraints.GetCount() - 1]);
}

// Joints stay. Walking from the end keeps the indices still to be visited valid after a removal.
void CConstraintSolver::RemoveContactClusters(CRigidbody* pBody) {
	for (UI32 i = pBody->m_aConstraints.GetCount(); i-- > 0;)
		if (i < pBody->m_aConstraints.GetCount() && IsCluster(pBody->m_aConstraints[i]))
			RemoveConstraint(pBody->m_aConstraints[i]);
}

// Looks only at whether there is a B, not at activity, so call it only when one of the bodies is
// awake.
void CConstraintSolver::ActivateConstraint(CConstraint* c) { (c->m_pBodyB ? m_lBody : m_lWorld).Append(c); }

void CConstraintSolver::OnBodyStateChanged(CRigidbody* pBody) {
	if (!pBody->IsActive()) {
		// A constraint whose other body is still awake stays on its list; it goes idle when that
		// body comes to rest and makes this same call.
		for (CConstraint* c : pBody->m_aConstraints) {
			const CRigidbody* pOther = c->GetOther(pBody);
			if (!pOther || pOther->IsResting())
				m_lIdle.Append(c);
		}
		return;
	}
	// Raising a frozen neighbour may re-file constraints but never changes
	// this body's array, so an index walk is safe.
	for (UI32 i = 0; i < pBody->m_aConstraints.GetCount(); ++i) {
		CConstraint* c = pBody->m_aConstraints[i];
		ActivateConstraint(c);
		CRigidbody* pOther = c->GetOther(pBody);
		if (pOther && m_pPhysics && m_pPhysics->IsBodyFrozen(pOther))
			m_pPhysics->SleepBody(pOther, true);
	}
}

void CConstraintSolver::Prepare(float fStep) {
	m_fStep = fStep;
	// Values set from outside last only until the next step, as they are put back here.
	m_fJointCorrection = 0.8f;
	m_fContactDropDepth = -0.1f;
	m_fContactSlop = 0.0f;
	for (TDoubleLinkList<CConstraint>* pList : {&m_lBody, &m_lWorld}) {
		TDoubleLinkIterator<CConstraint> it(*pList);
		while (CConstraint* c = it.Next())
			c->Prepare();
	}
}

void CConstraintSolver::SolveList(TDoubleLinkList<CConstraint>& list) {
	TDoubleLinkIterator<CConstraint> it(list);
	while (CConstraint* c = it.Next())
		c->Solve();
}

void CConstraintSolver::Solve() {
	// GetPassStep divides by this count, so a step of 0.02 gives each pass 0.01.
	m_nPasses = 2;
	for (int pass = 0; pass < 2; ++pass) {
		SolveList(m_lWorld);
		// Two passes that share every correction between the bodies of a
		// pile leave it so soft that a column of ten boxes kept awake leans
		// and falls within four seconds. In the last pass the lower body of
		// each contact stands firm, so that the pass carries the support up
		// the pile.
		m_bSupportPass = pass == 1;
		SolveList(m_lBody);
		m_bSupportPass = false;
	}
}

// ---- contacts ----------------------------------------------------------------------------

void CConstraintSolver::OnContact(CColContact& contact) {
	if (!contact.m_pHit)
		return;
	const SColHit& hit = *contact.m_pHit;
	CRigidbody* rA = RigidbodyOf(contact.m_pBodyA);
	if (contact.m_pBodyB) {
		CRigidbody* rB = RigidbodyOf(contact.m_pBodyB);
		// A solid body counts as world. AddWorldContact wants the rigid body on side A, hence the
		// flip when the solid one is A; if both are solid, this branch wins and only B gets a
		// contact.
		if (contact.m_pBodyA->HasFlag(CCollisionBody::FLAG_SOLID)) {
			if (rB)
				AddWorldContact(FlipContact(hit), rB);
		} else if (contact.m_pBodyB->HasFlag(CCollisionBody::FLAG_SOLID)) {
			if (rA)
				AddWorldContact(hit, rA);
		} else if (rA && rB) {
			AddBodyContact(hit, rA, rB);
		}
		return;
	}
	if (!rA)
		return;
	if (hit.m_pTriangle && (hit.m_pTriangle->m_uiClassFlags & CTriangle::CLASS_PARTICLE_STOP))
		return;
	if (hit.m_pPolygon && (hit.m_pPolygon->m_uiFlags & CPolyPlaneConvex::FLAG_NO_SOLVE))
		return;
	AddWorldContact(hit, rA);
}

// Whatever the event was, the body's contact clusters are dropped and must be built again from
// later contacts.
void CConstraintSolver::OnCollisionBodyEvent(CCollisionBody& body) {
	if (CRigidbody* pBody = RigidbodyOf(&body))
		RemoveContactClusters(pBody);
}

void CConstraintSolver::AddWorldContact(const SColHit& hit, CRigidbody* pA) {
	if (!pA || pA->HasFlag(CRigidbody::FLAG_NO_WORLD_CONTACTS))
		return;
	// A body can hold several world clusters, since a hit that none of them accepts starts
	// another.
	for (CConstraint* c : pA->m_aConstraints)
		if (IsCluster(c) && !c->m_pBodyB && static_cast<CContactCluster*>(c)->AcceptsContact(hit)) {
			static_cast<CContactCluster*>(c)->AddContact(hit);
			return;
		}
	CContactCluster* pCluster = new CContactCluster();
	AddConstraint(pCluster, pA, nullptr);
	pCluster->AddContact(hit);
}

void CConstraintSolver::AddBodyContact(const SColHit& hit, CRigidbody* pA, CRigidbody* pB) {
	if (!pA || !pB || pA->HasFlag(CRigidbody::FLAG_NO_BODY_CONTACTS) || pB->HasFlag(CRigidbody::FLAG_NO_BODY_CONTACTS))
		return;
	CContactCluster* pFound = nullptr;
	// Searching A's array is enough, as AddConstraint enters a cluster with both bodies. The pair
	// may be reported in either order.
	for (CConstraint* c : pA->m_aConstraints)
		if (IsCluster(c) && ((c->m_pBodyA == pA && c->m_pBodyB == pB) || (c->m_pBodyA == pB && c->m_pBodyB == pA))) {
			pFound = static_cast<CContactCluster*>(c);
			break;
		}
	if (pFound) {
		// The cluster keeps the order it was made with: if made as (X, Y) and now reported as (Y,
		// X), the hit is flipped to match.
		pFound->AddContact(pFound->m_pBodyA == pA ? hit : FlipContact(hit));
	} else {
		CContactCluster* pCluster = new CContactCluster();
		AddConstraint(pCluster, pA, pB);
		pCluster->AddContact(hit);
	}
	// Runs for old and new clusters alike, and after filing, so the cluster is already in both
	// arrays when a frozen body changes state.
	if (m_pPhysics) {
		if (m_pPhysics->IsBodyFrozen(pA))
			m_pPhysics->SleepBody(pA, true);
		if (m_pPhysics->IsBodyFrozen(pB))
			m_pPhysics->SleepBody(pB, true);
	}
}

} // namespace vorn
