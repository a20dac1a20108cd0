/*
 * PointConstraint.h: the joints of the physics, made by the ragdolls through
 * CConstraintSolver::CreatePointConstraint / CreateHingeConstraint.
 * CPointConstraint is a ball joint whose frames may be held inside an
 * elliptic swing cone and a twist range; CHingeConstraint turns about the
 * joint frame's x axis within an angle range. Body B may be missing: the
 * joint then holds A to a fixed frame in the world. The bodies are attached
 * before Setup, which reads their current poses.
 */
#pragma once

#include "engine/world/physics/Constraint.h"

namespace vorn {

class CPointConstraint : public CConstraint {
	VORN_DECLARE_CLASS()
public:
	// The two joint frames in the candidate poses, each with its pivot.
	struct SJointFrames {
		Matrix43 m_mA;
		Matrix43 m_mB;
	};

	CPointConstraint();

	void Prepare() override;
	void Solve() override;
	void DebugDraw() override;
	bool BlocksCollision() const override { return true; }
	int GetKind() const override { return 0; }

	// The pivot frame in world space; angles in radians per axis.
	void Setup(const Matrix43& mPivot, const Vec3f& vMin, const Vec3f& vMax);
	void SetPivot(const Vec3f& vPosition);
	SJointFrames GetJointFrames() const;
	Vec3f GetPivotError() const;

	float m_fConeX;
	float m_fConeZ;
	float m_fTwistY;
	SConstraintRow m_PivotRow;
	SConstraintRow m_SwingRow;
	SConstraintRow m_TwistRow;
	Matrix43 m_mWorldA;
	Matrix43 m_mWorldB;

protected:
	float Correction() const;
	// False when the joint broke on a wall between its bodies.
	bool CheckLink();
	void SolveTwist();
	void SolveCone();
	void SolvePivot();
};

class CHingeConstraint : public CPointConstraint {
	VORN_DECLARE_CLASS()
public:
	CHingeConstraint();

	void Prepare() override;
	void Solve() override;
	void DebugDraw() override {}
	int GetKind() const override { return 1; }

	void Setup(const Matrix43& mPivot, float fMin, float fMax);

	Matrix33f m_mPivotRotation;
	float m_fHalfRange;
	float m_fCosHalfRange;
	SConstraintRow m_AxisRow;
	SConstraintRow m_LimitRow;
};

} // namespace vorn
