/*
 * FXPuppet.h: CFXPuppet, the animated body a character drives, and
 * CFXPuppetTank, the tracked kind. The body's model is a copy of its
 * definition's "mesh" (an empty node without one); its animation and
 * ragdoll come with the world's presentation. Until then the puppet keeps
 * what it is told (move, aim, turn, action, death) so the character reads
 * back the values it relies on, and writes each call into a log of its
 * newest calls that tools and tests read. A hook replaces Create so a test
 * can hand its own puppet to the character. Owned by its character. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/scene/objects/SGObject.h"

namespace vorn {

class CGameCuller;
class CGameWorld;
class CSGCamera;
struct SSGRenderContext;

class CFXPuppet : public CRefObject {
public:
	using CreateHook = TSmartPtr<CFXPuppet> (*)(const String& type);

	// A tank for "tank" in any case, else a plain puppet; the hook, while
	// set, makes every puppet instead.
	static TSmartPtr<CFXPuppet> Create(const String& type);
	static void SetCreateHook(CreateHook hook);

	virtual bool IsTank() const { return false; }
	// Builds the model from the definition; false fails the character.
	virtual bool ReadDefinition(const DBRef& definition, CGameWorld* pWorld);
	CSGObject* GetModel() const { return m_spModel; }

	virtual void SetTransform(const Matrix43& transform);
	const Matrix43& GetTransform() const { return m_mTransform; }
	virtual void Update(Real dt);
	virtual void PrepareRender();
	virtual void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext, CGameCuller* pCuller);

	// Movement and aim: a direction near zero keeps the last one.
	virtual void SetMove(const Vec3f& direction, Real speed);
	virtual void StopMove();
	virtual void SetAim(const Vec3f& direction, Real weight);
	virtual void ClearAim();
	Vec3f GetAimDirection() const { return m_vAimDirection; }
	virtual void TurnTo(const Vec3f& direction, bool bFlag);
	virtual void ClearTurn();
	Real GetTurnRate() const { return m_fTurnRate; }
	virtual void StopActions();
	// False when it already is the current action.
	virtual bool PlayAction(const String& name);
	virtual void PlayShoot();
	virtual void PlayHit(const Vec3f& position, const Vec3f& direction, Real weight);
	virtual void StartDeath(const Vec3f& direction, I32 variant, bool bInstant);
	virtual void Revive();
	bool IsDead() const { return m_bDead; }
	I32 GetDeathCount() const { return m_iDeathCount; }
	void SetDeathCount(I32 count) { m_iDeathCount = count; }
	bool IsRagdollActive() const { return m_bRagdollActive; }
	bool IsWeaponHidden() const { return m_bRagdollActive; }
	// Bits of this frame: 1 left foot down, 2 right foot down.
	UI32 GetFootsteps() const { return m_uiFootsteps; }
	void SetFootsteps(UI32 bits) { m_uiFootsteps = bits; }
	CSGObject* GetLeftFoot() const { return m_pLeftFoot; }
	CSGObject* GetRightFoot() const { return m_pRightFoot; }

	Real m_fSizeScale = 1.0f;
	Real m_fMoveSpeed = 0.0f;
	bool m_bAlternatingAttacks = false;
	// 0 left, 1 right.
	UI32 m_uiNextHand = 0;
	Vec3f m_vRagdollPosition;
	bool m_bRagdollActive = false;

	// One line per call: its name, then its arguments; the newest
	// LOG_LINES / 2 at least, the older ones dropped.
	static constexpr UI32 LOG_LINES = 1024;
	const TArray<String>& GetLog() const { return m_aLog; }
	void ClearLog() { m_aLog.RemoveAll(); }

protected:
	[[gnu::format(printf, 2, 3)]] void Log(const char* format, ...);

	TSmartPtr<CSGObject> m_spModel;
	CSGObject* m_pLeftFoot = nullptr;
	CSGObject* m_pRightFoot = nullptr;
	Matrix43 m_mTransform = Matrix43::Identity();
	Vec3f m_vMoveDirection {0.0f, 0.0f, 1.0f};
	Vec3f m_vAimDirection {0.0f, 0.0f, 1.0f};
	Real m_fAimWeight = 0.0f;
	Real m_fTurnRate = 0.0f;
	String m_strAction;
	bool m_bDead = false;
	I32 m_iDeathCount = 1;
	UI32 m_uiFootsteps = 0;
	TArray<String> m_aLog;
};

class CFXPuppetTank : public CFXPuppet {
public:
	bool IsTank() const override { return true; }
};

} // namespace vorn
