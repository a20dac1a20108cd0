#include "engine/world/physics/Constraint.h"

#include "engine/world/physics/PhysicsMath.h"
#include "engine/world/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

namespace vorn {

using namespace physics;

VORN_DEFINE_CLASS(CConstraint, IObject);

namespace {

// Gives the energy a correction moved from one body to the other to the
// receiver's allowance.
void HandOver(CRigidbody* pA, float dA, CRigidbody* pB, float dB) {
	if (dA > 0.0f && dB < 0.0f)
		pA->m_fEnergyAllowance += std::min(dA, -dB);
	else if (dA < 0.0f && dB > 0.0f)
		pB->m_fEnergyAllowance += std::min(dB, -dA);
}

} // namespace

// ---- rows --------------------------------------------------------------------------------

bool SConstraintRow::PassesBreakTest(float fCorrection, float fDivisor) {
	CConstraint* c = m_pConstraint;
	if (!c || !c->m_bBreakable)
		return true;
	// At strength 1 or more the factor below is 0 and nothing breaks:
	// every contact row would divide only to find so.
	if (!(c->m_fStrength < 1.0f)) {
		c->m_fBreakAccumulator = 0.0f;
		return !c->m_bBroken;
	}
	const float fAmount = fDivisor != 0.0f ? fCorrection / fDivisor : fCorrection;
	c->m_fBreakAccumulator += fAmount;
	const bool bBreak = c->m_fBreakAccumulator * Clamp(1.0f - c->m_fStrength, 0.0f, 1.0f) > 0.5f;
	c->m_fBreakAccumulator = 0.0f;
	if (bBreak) {
		c->m_bBroken = true;
		return false;
	}
	return !c->m_bBroken;
}

void SConstraintRow::ApplyLinear(unsigned k, const Vec3f& n, const Vec3f& vOffsetA, const Vec3f& vOffsetB, float x,
	unsigned uiHeld) {
	if (!m_pConstraint)
		return;
	CRigidbody* pA = m_pConstraint->m_pBodyA;
	CRigidbody* pB = m_pConstraint->m_pBodyB;
	const bool bA = pA && pA->IsActive() && !(uiHeld & HOLD_A);
	const bool bB = pB && pB->IsActive() && !(uiHeld & HOLD_B);
	m_fWA = m_fWB = 0.0f;
	if (bA)
		m_fWA = pA->GetInverseMassAt(k, n, vOffsetA, m_vResponseA);
	if (bB)
		m_fWB = pB->GetInverseMassAt(k, n, vOffsetB, m_vResponseB);
	m_fW = m_fWA + m_fWB;
	if (std::fabs(m_fW) < 0.0001f)
		return;
	float lambda = x / m_fW;
	if (m_bAccumulate) {
		const float total = std::max(m_fAccumulated + lambda, 0.0f);
		lambda = total - m_fAccumulated;
		m_fAccumulated = total;
	}
	if (!PassesBreakTest(lambda, m_pConstraint->m_fMassSum))
		return;
	float dA = 0.0f, dB = 0.0f;
	// Energy moves from one body to the other only when both move; a
	// correction against the world or a body held still hands nothing over,
	// and measuring it would cost two energy evaluations a body.
	const bool bHandOver = bA && bB;
	auto move = [&](CRigidbody* p, const Vec3f& dir, const Vec3f& offset, float w) {
		const float e0 = bHandOver ? p->GetEnergy(k) : 0.0f;
		SRigidbodyState& s = p->GetState(k);
		p->SetStatePosition(s.m_vPosition + dir * (lambda * p->m_fInvMass), k);
		const float wa = w - p->m_fInvMass;
		if (wa > 0.0001f) {
			const Vec3f a = VectorToWorld(s.GetMatrix(), offset);
			const Vec3f b = a + dir * (lambda * wa);
			// The orientation is normalised as it is stored, and that takes the
			// arc's own length out with it.
			p->SetStateOrientation(Mul(ShortestArcUnscaled(a, b), s.m_qOrientation), k);
		}
		return bHandOver ? p->GetEnergy(k) - e0 : 0.0f;
	};
	if (bA)
		dA = move(pA, n, vOffsetA, m_fWA);
	if (bB)
		dB = move(pB, -n, vOffsetB, m_fWB);
	if (bHandOver)
		HandOver(pA, dA, pB, dB);
}

void SConstraintRow::ApplyAngular(const Vec3f& u, float a, float fShareA, float fShareB) {
	if (!m_pConstraint)
		return;
	if (m_bAccumulate) {
		const float total = std::max(m_fAccumulated + a, 0.0f);
		a = total - m_fAccumulated;
		m_fAccumulated = total;
	}
	if (!PassesBreakTest(a, 0.0f))
		return;
	CRigidbody* pA = m_pConstraint->m_pBodyA;
	CRigidbody* pB = m_pConstraint->m_pBodyB;
	const bool bA = pA && pA->IsActive();
	const bool bB = pB && pB->IsActive();
	const unsigned k = CRigidbody::CANDIDATE;
	float dA = 0.0f, dB = 0.0f;
	const bool bHandOver = bA && bB;
	if (bA) {
		const float e0 = bHandOver ? pA->GetEnergy(k) : 0.0f;
		pA->SetStateOrientation(Mul(AxisAngle(u, a * fShareA), pA->GetState(k).m_qOrientation), k);
		dA = bHandOver ? pA->GetEnergy(k) - e0 : 0.0f;
	}
	if (bB) {
		const float e0 = bHandOver ? pB->GetEnergy(k) : 0.0f;
		pB->SetStateOrientation(Mul(AxisAngle(u, -a * fShareB), pB->GetState(k).m_qOrientation), k);
		dB = bHandOver ? pB->GetEnergy(k) - e0 : 0.0f;
	}
	if (bHandOver)
		HandOver(pA, dA, pB, dB);
}

// ---- constraint --------------------------------------------------------------------------

CConstraint::CConstraint()
	: m_mLocalA(Matrix43::Identity()), m_mLocalB(Matrix43::Identity()), m_pSolver(nullptr), m_pBodyA(nullptr),
	  m_pBodyB(nullptr), m_fWeightA(1.0f), m_fWeightB(1.0f), m_fStrength(1.0f), m_fMassSum(0.0f),
	  m_fBreakAccumulator(0.0f), m_bBroken(false), m_bBreakable(true) {}

CConstraint::~CConstraint() {}

void CConstraint::SetBodies(CRigidbody* pA, CRigidbody* pB) {
	m_pBodyA = pA;
	m_pBodyB = pB;
	if (pA)
		m_fMassSum += pA->m_fMass;
	if (pB) {
		m_fMassSum += pB->m_fMass;
		const float sum = (pA ? pA->m_fMass : 0.0f) + pB->m_fMass;
		if (pA && sum > 0.0f) {
			m_fWeightA = pB->m_fMass / sum;
			m_fWeightB = pA->m_fMass / sum;
		}
	}
}

bool CConstraint::IsAwake() const {
	if (m_bBroken)
		return false;
	const bool bRestA = !m_pBodyA || m_pBodyA->IsResting();
	const bool bRestB = !m_pBodyB || m_pBodyB->IsResting();
	return !(bRestA && bRestB);
}

void CConstraint::GetShares(float& fShareA, float& fShareB) const {
	const bool bA = m_pBodyA && m_pBodyA->IsActive();
	const bool bB = m_pBodyB && m_pBodyB->IsActive();
	if (bA && bB) {
		fShareA = m_fWeightA;
		fShareB = m_fWeightB;
	} else if (bA) {
		fShareA = 1.0f;
		fShareB = 0.0f;
	} else {
		fShareA = 0.0f;
		fShareB = 1.0f;
	}
}

bool CConstraint::RotateBodyA(unsigned k, const Vec3f& w) {
	CRigidbody* pA = m_pBodyA;
	if (!pA)
		return false;
	const Quatf& q = pA->GetState(k).m_qOrientation;
	const Quatf dq = Mul(Quatf(w.x, w.y, w.z, 0.0f), q) * 0.5f;
	const Quatf turned = Unit(q + dq);
	// A contact at a body's rim turns it by nothing: its state, and the
	// energy measured from it, stay as they are.
	if (SameBits(turned, q))
		return false;
	const float e0 = pA->GetEnergy(k);
	pA->SetStateUnitOrientation(turned, k);
	const float e1 = pA->GetEnergy(k);
	if (e1 > e0)
		pA->m_fEnergyAllowance += e1 - e0;
	return true;
}

} // namespace vorn
