/*
 * AnimRagdoll.h: IAnimRagdoll, an animation instance whose pose comes from
 * rigid bodies of a world's physics rather than from a clip, and the impact
 * events it reports. The scene knows only this interface; the game world
 * implements it (CAnimationInstance_Ragdoll) because the bodies live in its
 * physics and collision system. The owning CSGAnimation drives it like any
 * instance and deletes it. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/scene/anim/AnimationInstance.h"

namespace vorn {

struct SContactInfo;

// A merged impact or splash, read by the game and then cleared.
struct SRagdollContactEvent {
	Vec3f m_vPosition;
	// Unit; a splash points up.
	Vec3f m_vNormal;
	// The touched surface's material; 7 for a splash.
	I32 m_iKind = 0;
	// Seconds the event waited to be merged.
	float m_fAge = 0.0f;
	// Mass times the speed along the normal.
	float m_fStrength = 0.0f;
	// Squared distance within which events of one kind merge.
	float m_fMergeRadius = 0.0f;
};

class IAnimRagdoll : public CAnimationInstance {
	VORN_DECLARE_CLASS()
public:
	explicit IAnimRagdoll(const char* name) : CAnimationInstance(name) {}

	virtual bool IsFaceUp() const = 0;
	// No body (with bCoreOnly: no core body) is being simulated.
	virtual bool IsAtRest(bool bCoreOnly) const = 0;
	// The share of the counted bodies in water; 0 when all of them are.
	virtual float GetWaterFraction(bool bCoreOnly) const = 0;
	virtual void SetDynamic(bool bDynamic) = 0;
	virtual void SetBreakable(bool bBreakable) = 0;
	// Places the bodies where the bones are now.
	virtual void SnapToBones() = 0;
	virtual void ClearImpulses() = 0;
	// Each acts every update for its duration in seconds, at least once.
	virtual void AddPushImpulse(const Vec3f& v, float fDuration) = 0;
	virtual void AddToppleImpulse(const Vec3f& v, float fDuration) = 0;
	virtual void AddSpinImpulseNeg(const Vec3f& v, float fDuration) = 0;
	virtual void AddSpinImpulsePos(const Vec3f& v, float fDuration) = 0;
	virtual void Reset() = 0;
	virtual void DebugDraw() = 0;
	// A contact of one of the ragdoll's bodies.
	virtual void OnContact(const SContactInfo& info) = 0;
	virtual void ClearContactEvents() = 0;
	virtual UI32 GetContactEventCount() const = 0;
	// index below GetContactEventCount.
	virtual const SRagdollContactEvent& GetContactEvent(UI32 index) const = 0;
};

} // namespace vorn
