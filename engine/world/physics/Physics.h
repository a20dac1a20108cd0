/*
 * Physics.h: CPhysics, the physics world of a CWorld. It owns the rigid
 * bodies and their constraint solver, keeps each body on one of four lists
 * (active, sleeping, frozen, queued for deletion) and steps them at a fixed
 * 1/60 s however long the frame was, one step past the present so that
 * bodies are drawn between their last two poses. The collision system is
 * the world's (not owned) and may be missing: the physics then finds no
 * ground and no contacts. Main thread only.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/core/object/Event.h"
#include "engine/world/physics/Rigidbody.h"

namespace vorn {

class CCollision;
class CConstraintSolver;

struct SUpdateIterationEvent {
	float m_fStep;
};

struct SWrapEvent {
	CRigidbody* m_pBody;
	Vec3f m_vOffset; // what was added to the body's positions
};

class CPhysics : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 FLAG_RUNNING = 0x1;
	static constexpr UI32 FLAG_UPDATE_ONCE = 0x2;
	static constexpr UI32 FLAG_NO_SOLVE = 0x4;
	static constexpr float STEP = 0.016666668f;
	static constexpr float STEPS_PER_SECOND = 60.0f;

	CPhysics();
	CPhysics(const CPhysics&) = delete;
	CPhysics& operator=(const CPhysics&) = delete;
	~CPhysics() override;

	void SetCollision(CCollision* pCollision);
	CCollision* GetCollision() const { return m_pCollision; }
	CConstraintSolver* GetSolver() const { return m_pSolver; }
	// A frame time that is not finite is ignored.
	void Update(float fFrameTime);

	CRigidbody* CreateBody(bool bActive);
	void DestroyBody(CRigidbody* pBody);
	void ActivateBody(CRigidbody* pBody);
	void SleepBody(CRigidbody* pBody, bool bForced);
	void FreezeBody(CRigidbody* pBody);
	bool IsBodyActive(const CRigidbody* pBody) const { return pBody && pBody->GetList() == &m_lActive; }
	bool IsBodyResting(const CRigidbody* pBody) const {
		return pBody && (pBody->GetList() == &m_lSleeping || pBody->GetList() == &m_lFrozen);
	}
	bool IsBodyFrozen(const CRigidbody* pBody) const { return pBody && pBody->GetList() == &m_lFrozen; }

	void PrepareBodies();
	void WrapBody(CRigidbody* pBody);
	void ApplyCeiling(CRigidbody* pBody);

	TEventHandler<CRigidbody> m_evBody;
	TEventHandler<SWrapEvent> m_evWrap;
	TEventHandler<SUpdateIterationEvent> m_evBeforeStep;
	TEventHandler<SUpdateIterationEvent> m_evAfterStep;
	UI32 m_uiFlags;
	TDoubleLinkList<CRigidbody> m_lActive;
	TDoubleLinkList<CRigidbody> m_lSleeping;
	TDoubleLinkList<CRigidbody> m_lFrozen;
	TDoubleLinkList<CRigidbody> m_lDeletion;
	float m_fStep;
	// Frame time not yet simulated; zero or negative after an update.
	float m_fTimeDebt;
	// Where the present lies within the last step, 0..1.
	float m_fStepFraction;
	float m_fStepsPerSecond;
	int m_nSteps;
	Vec3f m_vGravity;
	float m_fCeilingLow;
	float m_fCeilingHigh;
	CConstraintSolver* m_pSolver;
	CCollision* m_pCollision;

private:
	// Three states at the current pose, contact clusters dropped.
	static void Rest(CRigidbody* pBody);
	void ProbeGround(CRigidbody* pBody);
	void WakeAndFreeze();
};

} // namespace vorn
