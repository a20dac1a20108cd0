/*
 * Advances the rigid bodies in fixed steps and decides which of them need simulating. The list a
 * body is on is its state, and the activate, sleep and freeze methods move it, then inform the
 * solver and the listeners. Update turns frame time into whole steps, deletes queued bodies,
 * settles who sleeps or wakes, and then runs each step in order: integrate, prepare the
 * constraints, collide, solve, commit. Wrapping follows both the integration and the commit.
 */
#include "engine/world/physics/Physics.h"

#include "engine/world/collision/Collision.h"
#include "engine/world/collision/CollisionBody.h"
#include "engine/world/physics/Constraint.h"
#include "engine/world/physics/ConstraintSolver.h"
#include "engine/world/physics/PhysicsMath.h"

#include <cmath>

namespace vorn {

using namespace physics;

VORN_DEFINE_CLASS(CPhysics, CRefObject);

CPhysics::CPhysics()
	: m_uiFlags(FLAG_RUNNING), m_fStep(STEP), m_fTimeDebt(0.0f), m_fStepFraction(0.0f), m_fStepsPerSecond(STEPS_PER_SECOND),
	  m_nSteps(4), m_vGravity(0.0f, -9.8f, 0.0f), m_fCeilingLow(0.0f), m_fCeilingHigh(0.0f), m_pSolver(nullptr),
	  m_pCollision(nullptr) {
	m_pSolver = new CConstraintSolver(this);
}

CPhysics::~CPhysics() {
	// The loop ends only because a deleted body leaves its list. It runs while the solver still
	// exists.
	while (CRigidbody* pBody = m_lDeletion.GetFirst())
		delete pBody;
	delete m_pSolver;
	m_pSolver = nullptr;
	// Bodies still listed belong to their makers: they are only let go.
	for (TDoubleLinkList<CRigidbody>* pList : {&m_lActive, &m_lSleeping, &m_lFrozen})
		while (CRigidbody* pBody = pList->GetFirst()) {
			// Unlinking is what advances this loop, since it always takes the first body.
			pBody->Unlink();
			pBody->m_pPhysics = nullptr;
		}
}

void CPhysics::SetCollision(CCollision* pCollision) {
	m_pCollision = pCollision;
	// Attach is given no pointer, so the new collision system must be stored before the call.
	m_pSolver->Attach();
}

// ---- bodies ------------------------------------------------------------------------------

void CPhysics::Rest(CRigidbody* pBody) {
	const SRigidbodyState& cur = pBody->m_aState[CRigidbody::CURRENT];
	pBody->SetTransform(cur.m_vPosition, cur.m_qOrientation);
}

// A body created active is marked to stay awake, which exempts it from the sleep tests of
// PrepareBodies and ProbeGround. One created frozen gets no such mark, and ActivateBody does not
// add it.
CRigidbody* CPhysics::CreateBody(bool bActive) {
	CRigidbody* pBody = new CRigidbody(this);
	if (bActive) {
		pBody->SetFlag(CRigidbody::FLAG_KEEP_AWAKE);
		m_lActive.Append(pBody);
	} else {
		m_lFrozen.Append(pBody);
		pBody->Deactivate();
	}
	return pBody;
}

// Constraints and collision go at once, but the object lives until the next Update that takes
// steps, or the destructor. Pointers held during the current step therefore stay valid.
void CPhysics::DestroyBody(CRigidbody* pBody) {
	if (!pBody)
		return;
	m_pSolver->RemoveBodyConstraints(pBody);
	pBody->DetachCollision();
	pBody->m_pCollision = nullptr;
	m_lDeletion.Append(pBody);
}

void CPhysics::ActivateBody(CRigidbody* pBody) {
	if (!pBody || pBody->GetList() == &m_lActive)
		return;
	m_lActive.Append(pBody);
	if (pBody->m_pCollision)
		pBody->m_pCollision->UpdateTransform(pBody->GetStateMatrix(CRigidbody::CURRENT));
	// The list has already changed here, so the solver and the listeners see the body as active.
	m_pSolver->OnBodyStateChanged(pBody);
	m_evBody.Raise(*pBody);
}

void CPhysics::SleepBody(CRigidbody* pBody, bool bForced) {
	if (!pBody)
		return;
	if (IsBodyResting(pBody)) {
		// Moves a frozen body back among the sleepers, where WakeAndFreeze examines it again; its
		// state has not really changed, so no event is raised.
		if (bForced)
			m_lSleeping.Append(pBody);
		return;
	}
	m_lSleeping.Append(pBody);
	Rest(pBody);
	m_pSolver->OnBodyStateChanged(pBody);
	m_evBody.Raise(*pBody);
}

void CPhysics::FreezeBody(CRigidbody* pBody) {
	if (!pBody || pBody->GetList() == &m_lFrozen)
		return;
	m_lFrozen.Append(pBody);
	Rest(pBody);
	m_pSolver->OnBodyStateChanged(pBody);
	m_evBody.Raise(*pBody);
}

// ---- update ------------------------------------------------------------------------------

void CPhysics::Update(float fFrameTime) {
	if (!(m_uiFlags & FLAG_RUNNING)) {
		if (!(m_uiFlags & FLAG_UPDATE_ONCE))
			return;
		m_uiFlags &= ~FLAG_UPDATE_ONCE;
	}
	// A frame time that is not finite would leave the debt, and the count
	// of steps taken from it, meaningless.
	if (!std::isfinite(fFrameTime) || !std::isfinite(m_fTimeDebt + fFrameTime))
		return;
	m_fTimeDebt += fFrameTime;
	if (m_fTimeDebt < 0.0f)
		return;
	m_fStep = STEP;
	m_fStepsPerSecond = STEPS_PER_SECOND;
	// One step more than the debt holds is taken. With no debt, a frame of 0.025 s gives q = 1.5:
	// two steps, a fraction of 0.5 and a debt of -0.0083. A following frame of 0.005 s leaves the
	// debt negative and returns above without a step.
	const float q = m_fTimeDebt / m_fStep;
	const int n = int(q);
	m_fStepFraction = q - float(n);
	m_nSteps = n + 1;
	m_fTimeDebt -= float(n + 1) * m_fStep;

	while (CRigidbody* pBody = m_lDeletion.GetFirst())
		delete pBody;
	// Bodies put to sleep here are reviewed by WakeAndFreeze straight away, which may wake them
	// again or freeze them in the same update.
	PrepareBodies();
	WakeAndFreeze();

	for (int i = 0; i < m_nSteps; ++i) {
		m_evBeforeStep.Raise(SUpdateIterationEvent{m_fStep});
		{
			TDoubleLinkIterator<CRigidbody> it(m_lActive);
			while (CRigidbody* pBody = it.Next()) {
				pBody->Integrate(m_fStep);
				WrapBody(pBody);
			}
		}
		// Old contacts are refreshed at the integrated poses before the collision update reports
		// new ones, so that both are in place for Solve.
		m_pSolver->Prepare(m_fStep);
		if (m_pCollision)
			m_pCollision->Update();
		if (!(m_uiFlags & FLAG_NO_SOLVE))
			m_pSolver->Solve();
		{
			TDoubleLinkIterator<CRigidbody> it(m_lActive);
			while (CRigidbody* pBody = it.Next()) {
				pBody->Commit();
				ApplyCeiling(pBody);
				// The solver's corrections can carry a body over the border after the first wrap.
				WrapBody(pBody);
			}
		}
		m_evAfterStep.Raise(SUpdateIterationEvent{m_fStep});
	}
}

void CPhysics::WakeAndFreeze() {
	{
		TDoubleLinkIterator<CRigidbody> it(m_lSleeping);
		while (CRigidbody* pBody = it.Next())
			for (UI32 i = 0; i < pBody->m_aConstraints.GetCount(); ++i) {
				CRigidbody* pOther = pBody->m_aConstraints[i]->GetOther(pBody);
				// Energy times the sleeper's inverse mass, so a heavy sleeper needs a harder knock
				// than a light one.
				if (pOther && !IsBodyResting(pOther) && pOther->GetEnergy(CRigidbody::CURRENT) * pBody->m_fInvMass > 0.2f) {
					ActivateBody(pBody);
					break;
				}
			}
	}
	// A second pass, after all waking is done, so that a sleeper beside a body woken just now is
	// not frozen. Neither pass visits frozen bodies.
	TDoubleLinkIterator<CRigidbody> it(m_lSleeping);
	while (CRigidbody* pBody = it.Next()) {
		bool bActiveNeighbour = false;
		for (CConstraint* c : pBody->m_aConstraints) {
			const CRigidbody* pOther = c->GetOther(pBody);
			if (pOther && IsBodyActive(pOther)) {
				bActiveNeighbour = true;
				break;
			}
		}
		if (!bActiveNeighbour)
			FreezeBody(pBody);
	}
}

void CPhysics::PrepareBodies() {
	TDoubleLinkIterator<CRigidbody> it(m_lActive);
	while (CRigidbody* pBody = it.Next()) {
		if (!pBody->HasFlag(CRigidbody::FLAG_KEEP_AWAKE)) {
			SRigidbodyState& cur = pBody->m_aState[CRigidbody::CURRENT];
			// This comes to 0.1 per update, not per step. A body drifting steadily trails its
			// smoothed position by nine updates' movement, so the 0.02 limit below means less than
			// about 0.0022 per update.
			const float k = m_fStep * 6.0f;
			pBody->m_vSmoothedPosition += (cur.m_vPosition - pBody->m_vSmoothedPosition) * k;
			pBody->m_qSmoothedOrientation = QuaternionSlerp(pBody->m_qSmoothedOrientation, cur.m_qOrientation, k);
			bool bSupport = false, bDisturbed = false;
			for (CConstraint* c : pBody->m_aConstraints) {
				CRigidbody* pOther = c->GetOther(pBody);
				// A constraint without another body ties this one to the world and counts as
				// support, as does a resting neighbour. An awake but calm neighbour neither
				// supports nor disturbs.
				if (!pOther || IsBodyResting(pOther)) {
					bSupport = true;
				} else if (pOther->GetEnergy(CRigidbody::CURRENT) * pBody->m_fInvMass > 0.1f) {
					bDisturbed = true;
					break;
				}
			}
			if (bSupport && !bDisturbed && cur.GetEnergy(*pBody) * pBody->m_fInvMass < 10.0f) {
				const float d = (pBody->m_vSmoothedPosition - cur.m_vPosition).Length();
				const Quatf rel = Mul(Conjugate(pBody->m_qSmoothedOrientation), cur.m_qOrientation);
				float a = 0.0f;
				// Opposite quaternions are the same rotation: a dot product of -0.99999 gives an
				// angle of 6.274, which WrapAngle turns into about -0.009. The clamp keeps
				// rounding from feeding acos a value outside its range.
				if (VectorPart(rel).Length() > 0.0001f)
					a = WrapAngle(2.0f * std::acos(Clamp(pBody->m_qSmoothedOrientation.Dot(cur.m_qOrientation), -1.0f, 1.0f)));
				if (d < 0.02f && std::fabs(a) < 0.02f)
					SleepBody(pBody, false);
			}
		}
		ProbeGround(pBody);
	}
}

void CPhysics::ProbeGround(CRigidbody* pBody) {
	pBody->m_pGround = nullptr;
	const Vec3f& p = pBody->m_aState[CRigidbody::CURRENT].m_vPosition;
	const Vec3f& g = pBody->m_vGravity;
	// The probe starts one gravity length above the body, so ground slightly over its centre is
	// still found, and spans 21 lengths in all.
	const Vec3f from = p - g, to = p + g * 20.0f;
	// Without a collision system nothing lies below: the probe misses.
	if (m_pCollision && m_pCollision->SegmentHit(from, to, 1, false)) {
		CTriangle* pTri = m_pCollision->m_Hit.m_pTriangle;
		if (pTri && !(pTri->m_uiClassFlags & 8))
			pBody->m_pGround = pTri;
		const float len = g.Length();
		// The hit fraction becomes a distance below the body: with gravity 9.8, a fraction of 0.1
		// gives 20.58 - 9.8 = 10.78.
		pBody->m_fGroundHeight = m_pCollision->m_Hit.m_fDepth * len * 21.0f - len;
		pBody->ClearFlag(CRigidbody::FLAG_NO_GROUND);
		return;
	}
	if (m_pCollision && m_pCollision->SegmentHit(from, to, 0, true))
		return;
	// Both probes missed, or there is no collision system; bodies not marked to stay awake are put
	// to sleep.
	pBody->SetFlag(CRigidbody::FLAG_NO_GROUND);
	if (!pBody->HasFlag(CRigidbody::FLAG_KEEP_AWAKE))
		SleepBody(pBody, false);
}

void CPhysics::WrapBody(CRigidbody* pBody) {
	if (!m_pCollision)
		return;
	const CStaticCollision* pStatic = m_pCollision->GetStaticCollision();
	if (!pStatic || !pStatic->HasWrap())
		return;
	const Vec3f lo = pStatic->GetWrapMin(), hi = pStatic->GetWrapMax();
	const Vec3f p = pBody->m_aState[CRigidbody::CURRENT].m_vPosition;
	const float pa[3] = {p.x, p.y, p.z}, la[3] = {lo.x, lo.y, lo.z}, ha[3] = {hi.x, hi.y, hi.z};
	float off[3] = {0.0f, 0.0f, 0.0f};
	bool bAny = false;
	for (int i = 0; i < 3; ++i) {
		const float size = ha[i] - la[i];
		if (!(size >= 0.0001f))
			continue;
		// The lower bound is inside the region and the upper one outside: from -50 to 50, a body
		// at 50 moves to -50. One call shifts by one region size at most.
		if (pa[i] >= ha[i]) {
			off[i] = -size;
			bAny = true;
		} else if (pa[i] < la[i]) {
			off[i] = size;
			bAny = true;
		}
	}
	if (!bAny)
		return;
	const Vec3f offset(off[0], off[1], off[2]);
	// All three states move together, so the differences between them survive the jump.
	for (unsigned k = 0; k < 3; ++k)
		pBody->SetStatePosition(pBody->m_aState[k].m_vPosition + offset, k);
	if (pBody->m_pCollision)
		pBody->m_pCollision->SetTransform(pBody->GetStateMatrix(CRigidbody::CURRENT));
	m_evWrap.Raise(SWrapEvent{pBody, offset});
}

void CPhysics::ApplyCeiling(CRigidbody* pBody) {
	// Two zero heights switch the ceiling off.
	if (m_fCeilingLow == 0.0f && m_fCeilingHigh == 0.0f)
		return;
	SRigidbodyState& cur = pBody->m_aState[CRigidbody::CURRENT];
	const float y = cur.m_vPosition.y;
	Vec3f v = cur.GetLinearVelocity(*pBody);
	if (y < m_fCeilingLow || v.y < 0.0f)
		return;
	if (y > m_fCeilingHigh) {
		pBody->SetStatePosition(Vec3f(cur.m_vPosition.x, m_fCeilingHigh, cur.m_vPosition.z), CRigidbody::CURRENT);
		v.y = 0.0f;
	} else if (m_fCeilingHigh - m_fCeilingLow > 0.0f) {
		// Rising slows more the nearer the body is to the top: halfway through the band, a step of
		// 1/60 keeps 1 - 0.5 / 60 = 0.992 of the upward speed.
		v.y *= 1.0f - (y - m_fCeilingLow) / (m_fCeilingHigh - m_fCeilingLow) * m_fStep;
	}
	pBody->SetLinearVelocity(v);
}

} // namespace vorn
