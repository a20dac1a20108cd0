/*
 * Constraint.h: CConstraint, what keeps rigid bodies together (joints and
 * contact clusters), and SConstraintRow, one correction channel of it.
 * Corrections move positions, not velocities: each is shared between the
 * two bodies by their effective inverse masses, and the energy it carries
 * from one body to the other is added to the receiver's allowance so that
 * the commit's energy clamp does not take it away again. Constraints belong
 * to their CConstraintSolver, which files and deletes them.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/object/Object.h"

namespace vorn {

class CConstraint;
class CConstraintSolver;
class CRigidbody;

struct SConstraintRow {
	CConstraint* m_pConstraint = nullptr;
	// The running total of the corrections stays non-negative (contact normals).
	bool m_bAccumulate = false;
	float m_fW = 0.0f;
	float m_fWA = 0.0f;
	float m_fWB = 0.0f;
	Vec3f m_vResponseA;
	Vec3f m_vResponseB;
	float m_fAccumulated = 0.0f;

	void Clear() { *this = SConstraintRow(); }
	void Init(CConstraint* pConstraint, bool bAccumulate) {
		m_pConstraint = pConstraint;
		m_bAccumulate = bAccumulate;
		m_fAccumulated = 0.0f;
	}
	// Moves state k of A along n and of B against it by x in all, at the
	// body-axis offsets.
	// A body named in uiHeld (HOLD_A, HOLD_B) is not moved, as if at rest.
	static constexpr unsigned HOLD_A = 1, HOLD_B = 2;
	void ApplyLinear(unsigned k, const Vec3f& n, const Vec3f& vOffsetA, const Vec3f& vOffsetB, float x,
		unsigned uiHeld = 0);
	// Turns the candidates about u by the angle, A by its share and B back by its.
	void ApplyAngular(const Vec3f& u, float a, float fShareA, float fShareB);

private:
	// False when the correction ends here (broken now or before). The
	// amount is the correction over the divisor (itself when that is 0).
	bool PassesBreakTest(float fCorrection, float fDivisor);
};

class CConstraint : public IObject, public TDoubleLink<CConstraint> {
	VORN_DECLARE_CLASS()
public:
	CConstraint();
	CConstraint(const CConstraint&) = delete;
	CConstraint& operator=(const CConstraint&) = delete;
	~CConstraint() override;

	virtual void Prepare() {}
	virtual void Solve() {}
	virtual void DebugDraw() {}
	virtual void SetBodies(CRigidbody* pA, CRigidbody* pB);
	virtual void OnBodyMoved(CRigidbody*) {}
	virtual bool BlocksCollision() const { return false; }
	// 0 for a point joint, 1 for a hinge, a contact cluster's point count.
	virtual int GetKind() const { return 0; }

	// False when broken, or when A rests and B is missing or rests.
	bool IsAwake() const;
	CRigidbody* GetOther(const CRigidbody* pBody) const { return pBody == m_pBodyA ? m_pBodyB : m_pBodyA; }
	// The parts of an angular correction A and B take.
	void GetShares(float& fShareA, float& fShareB) const;
	// q += 0.5 (w, 0) q on A's state k; growth of its energy joins the allowance.
	// False when the turn left the orientation's bits as they were.
	bool RotateBodyA(unsigned k, const Vec3f& w);

	Matrix43 m_mLocalA;
	Matrix43 m_mLocalB;
	CConstraintSolver* m_pSolver;
	CRigidbody* m_pBodyA;
	CRigidbody* m_pBodyB;
	float m_fWeightA;
	float m_fWeightB;
	// 1 (or more) never breaks.
	float m_fStrength;
	float m_fMassSum;
	float m_fBreakAccumulator;
	bool m_bBroken;
	bool m_bBreakable;
};

} // namespace vorn
