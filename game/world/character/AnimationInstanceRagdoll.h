/*
 * AnimationInstanceRagdoll.h: CAnimationInstance_Ragdoll, the ragdoll of a
 * game world. Bound to its CSGAnimation it makes one rigid body with a
 * collision body per bone its definition lists, joined to the parent bone's
 * body; playing at weight 1 the bones follow the bodies, at lower weights
 * the clips' motion is layered over them. Bodies float on the tile map's
 * water, take push, topple and spin impulses, and hard contacts become
 * merged impact events. The bodies belong to the world's physics and
 * collision system; a ragdoll whose world died frees what the world's
 * teardown left to it and does nothing more. The owning node deletes it. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/db/DBRef.h"
#include "engine/scene/anim/AnimRagdoll.h"

namespace vorn {

class CCollisionBody;
class CConstraint;
class CGameWorld;
class CRigidbody;
class CSGObject;

struct SRagdollBody {
	I32 m_iParent = -1;
	DBRef m_Def;
	Color4 m_Colour;
	// The body's centre in the bone's frame.
	Vec3f m_vOffset;
	TWeakRef<CSGObject> m_Bone;
	CRigidbody* m_pRigidbody = nullptr;
	CCollisionBody* m_pCollision = nullptr;
	CConstraint* m_pJoint = nullptr;
	// The bone's local pose as the clips left it at the last PostUpdate.
	Vec3f m_vLastPosition;
	Quatf m_qLastRotation;
	bool m_bInWater = false;
	bool m_bCull = false;
	float m_fBuoyancy = 1.0f;
};

struct SRagdollImpulse {
	enum : I32 { PUSH = 0, TOPPLE, SPIN_NEG, SPIN_POS };
	Vec3f m_vVector;
	float m_fDuration = 0.0f;
	I32 m_iKind = PUSH;
	float m_fElapsed = 0.0f;
};

class CAnimationInstance_Ragdoll : public IAnimRagdoll {
public:
	// Null without a world or a definition.
	static CAnimationInstance_Ragdoll* Create(const char* name, const DBRef& def, CGameWorld* pWorld, void* pUser,
		float fMassScale);
	~CAnimationInstance_Ragdoll() override;

	void Update(Real dt) override;
	void Apply() override {}
	void ApplyWeights(UI32 index) override { (void)index; }
	void PostUpdate(Real dt) override;
	bool Bind(CSGAnimation* pNode) override;
	bool HasData() const override { return true; }
	void SetState(UI32 state) override;

	bool IsFaceUp() const override;
	bool IsAtRest(bool bCoreOnly) const override;
	float GetWaterFraction(bool bCoreOnly) const override;
	void SetDynamic(bool bDynamic) override;
	void SetBreakable(bool bBreakable) override;
	void SnapToBones() override;
	void ClearImpulses() override { m_aImpulses.RemoveAll(); }
	void AddPushImpulse(const Vec3f& v, float fDuration) override { QueueImpulse(SRagdollImpulse::PUSH, v, fDuration); }
	void AddToppleImpulse(const Vec3f& v, float fDuration) override { QueueImpulse(SRagdollImpulse::TOPPLE, v, fDuration); }
	void AddSpinImpulseNeg(const Vec3f& v, float fDuration) override { QueueImpulse(SRagdollImpulse::SPIN_NEG, v, fDuration); }
	void AddSpinImpulsePos(const Vec3f& v, float fDuration) override { QueueImpulse(SRagdollImpulse::SPIN_POS, v, fDuration); }
	void Reset() override;
	void DebugDraw() override {}
	void OnContact(const SContactInfo& info) override;
	void ClearContactEvents() override { m_aReadyEvents.RemoveAll(); }
	UI32 GetContactEventCount() const override { return m_aReadyEvents.GetCount(); }
	const SRagdollContactEvent& GetContactEvent(UI32 index) const override { return m_aReadyEvents[index]; }

	UI32 GetBodyCount() const { return m_aBodies.GetCount(); }
	const SRagdollBody& GetBody(UI32 index) const { return m_aBodies[index]; }
	UI32 GetCoreBodyCount() const { return m_aCoreBodies.GetCount(); }
	UI32 GetCoreBody(UI32 index) const { return m_aCoreBodies[index]; }
	float GetTotalMass() const { return m_fTotalMass; }
	I32 GetFaceBody() const { return m_iFaceBody; }
	UI32 GetPendingEventCount() const { return m_aPendingEvents.GetCount(); }
	const SRagdollContactEvent& GetPendingEvent(UI32 index) const { return m_aPendingEvents[index]; }
	bool IsStarted() const { return m_bStarted; }
	UI32 GetImpulseCount() const { return m_aImpulses.GetCount(); }
	// index below GetImpulseCount, oldest first.
	const SRagdollImpulse& GetImpulse(UI32 index) const { return m_aImpulses[index]; }

protected:
	CAnimationInstance_Ragdoll(const char* name, const DBRef& def, CGameWorld* pWorld, void* pUser, float fMassScale);

	// The world, or null when it died; then the bodies are forgotten.
	CGameWorld* LiveWorld();
	void AddBody(const DBRef& def, I32 iParent, CSGObject* pOwner, UI32 uiDepth);
	void FindCoreBodies();
	void ReleaseBodies();
	// Every body asleep with its collision off, or awake with it on.
	void SetBodiesAwake(bool bAwake);
	void PlaceAtBone(SRagdollBody& body, const Matrix43& boneWorld);
	void QueueImpulse(I32 iKind, const Vec3f& v, float fDuration);
	void ApplyImpulse(const SRagdollImpulse& impulse);
	void UpdateWater();
	void EmitContactEvents(float dt);
	Vec3f GetCentreOfMass() const;

	// Weak: a ragdoll may outlive its world, whose teardown took the bodies.
	TWeakRef<CGameWorld> m_World;
	DBRef m_Def;
	TArray<SRagdollBody> m_aBodies;
	bool m_bStarted = false;
	TArray<SRagdollImpulse> m_aImpulses;
	TArray<UI32> m_aCoreBodies;
	float m_fTotalMass = 0.0f;
	float m_fMassScale;
	void* m_pUser;
	I32 m_iFaceBody = -1;
	Vec3f m_vFaceDirection{0.0f, 1.0f, 0.0f};
	float m_fElapsed = 0.0f;
	TArray<SRagdollContactEvent> m_aPendingEvents;
	TArray<SRagdollContactEvent> m_aReadyEvents;
};

} // namespace vorn
