/*
 * FXPuppet.h: CFXPuppet, the animated body a character drives, and
 * CFXPuppetTank, the tracked kind. The puppet's model is its own deep copy
 * of the definition's "scene"; its blend tree is its own copy of the
 * definition's "puppet_input" node, whose inputs the puppet writes every
 * frame and whose root's channels it starts and fades by name. A ragdoll,
 * when the definition names one and the puppet lives in a world, takes the
 * body over at death. The character tells the puppet where it moves, aims
 * and turns and what to play; Update (FXPuppetMotion.cpp) turns that into
 * heading, aim, walk and run blending, idles and footsteps. A hook replaces
 * Create so a test can hand its own puppet to the character. Owned by its
 * character. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/scene/anim/SGAnimation.h"

namespace vorn {

class CDBBlendTreeNode;
class CDBFXPuppet_BlendTreeInputs;
class CGameCuller;
class CGameWorld;
class CSGCamera;
class CTexture;
class IAnimRagdoll;
struct SSGRenderContext;

class CFXPuppet : public CRefObject {
public:
	using CreateHook = TSmartPtr<CFXPuppet> (*)(const String& type);

	// The channels and signals the puppet drives, in the order it looks
	// them up.
	enum EChannel : UI32 {
		CH_INTERACT,
		CH_PICKUP,
		CH_FIRE,
		CH_FIRE_ALT,
		CH_DIE,
		CH_DAMAGE_LEFT,
		CH_DAMAGE_RIGHT,
		CH_DAMAGE_BACK,
		CH_DAMAGE_FRONT,
		SIG_HIDEWEAPON,
		SIG_SHOWJETPACK,
		CH_IDLE_A,
		CH_IDLE_B,
		CH_IDLE_C,
		CH_AFF_SHOCKED,
		CH_AFF_STUNNED,
		CH_AFF_ACTIVATE,
		CH_AFF_DEACTIVATE,
		CH_AFF_DAZED,
		CH_AFF_KNOCKOUT,
		CH_AFF_KNOCKAROUND,
		CH_GETUP_STOMAC,
		CH_GETUP_BACK,
		CHANNEL_COUNT
	};

	// A tank for "tank" in any case, else a plain puppet; the hook, while
	// set, makes every puppet instead.
	static TSmartPtr<CFXPuppet> Create(const String& type);
	static void SetCreateHook(CreateHook hook);

	CFXPuppet();
	~CFXPuppet() override;

	// The steps a puppet kind may replace, in this order.
	virtual bool PlayAction(const String& name);
	virtual void UpdateIdle(Real dt);
	virtual void UpdateMoveYaw(Real dt);
	virtual void UpdateBodyTurn(Real dt);
	virtual void UpdateAim(Real dt);
	virtual void UpdateMoveBlend(Real dt);
	// The character's tests read their own bodies through these.
	virtual bool ReadDefinition(const DBRef& definition, CGameWorld* pWorld);
	virtual void Update(Real dt);
	virtual void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext, CGameCuller* pCuller);
	virtual void PrepareRender() {}
	virtual bool ShouldHideWeapon() const;
	virtual bool IsTank() const { return false; }

	CSGAnimation* GetModel() const { return m_spModel; }
	void SetTransform(const Matrix43& transform);
	void RefreshModel();

	// Movement and aim: a direction near zero keeps the last one.
	void Move(const Vec3f& direction, Real speed);
	void StopMoving();
	void Aim(const Vec3f& direction, Real weight);
	void StopAiming();
	void TurnTowards(const Vec3f& direction, bool bAnimated);
	void CancelTurn();

	void StopActions();
	Real Attack();
	void PlayHitReaction(const Vec3f& direction, Real weight);
	void Die(const Vec3f& direction, I32 deathType, bool bInstant);
	void Revive();
	void SetBodyMesh(UI32 index);

	bool IsDead() const { return m_bDead; }
	bool IsRagdollActive() const;
	I32 GetMaxDeathType() const;
	bool IsBusy() const;
	bool CanTurn() const;
	CSGObject* GetLeftFoot() const { return m_pLeftFoot; }
	CSGObject* GetRightFoot() const { return m_pRightFoot; }
	const Vec3f& GetAimDirection() const { return m_vAimWorld; }
	Real GetAimError() const { return m_fAimError; }
	// Feet that came down this frame: 1 left, 2 right.
	UI32 GetNewFootsteps() const { return m_uiFootsteps & ~m_uiPrevFootsteps; }
	Real GetTurnRate() const { return m_fTurnRate; }
	CDBFXPuppet_BlendTreeInputs* GetInputs() const { return m_pInputs; }
	CDBBlendTreeNode* GetRoot() const { return m_spRoot; }
	IAnimRagdoll* GetRagdoll() const { return m_pRagdoll; }
	I32 GetChannel(EChannel which) const { return m_aiChannels[which]; }
	I32 GetCurrentAction() const { return m_iAction; }
	I32 GetCurrentIdle() const { return m_iIdle; }
	UI32 GetBodyMesh() const { return m_uiBodyMesh; }

	// While switched on (a character's tests do), one line per command the
	// character gave: its name, then its arguments; the newest
	// LOG_LINES / 2 at least, the older ones dropped. Off, a command costs
	// no formatting.
	static constexpr UI32 LOG_LINES = 1024;
	void SetLogging(bool bOn) { m_bLogging = bOn; }
	const TArray<String>& GetLog() const { return m_aLog; }
	void ClearLog() { m_aLog.RemoveAll(); }

protected:
	[[gnu::format(printf, 2, 3)]] void Log(const char* format, ...);
	// StopActions without the log line.
	void FadeActions();
	// Fades a channel of the root out; nothing for -1.
	void FadeOut(I32 channel);
	Real YawOf(const Vec3f& direction) const;
	bool ReadsBodyAim() const;
	CSGObject* BodyMesh(UI32 index) const;
	// The aim yaw after a step: folded with aim wrapping, else clamped.
	void StepAimYaw(Real delta);

public:
	TSmartPtr<CSGAnimation> m_spModel;
	TSmartPtr<CTexture> m_spTexture;
	CSGObject* m_pHead = nullptr;
	CSGObject* m_pTorso = nullptr;
	CSGObject* m_pCentreOfMass = nullptr;
	CSGObject* m_pLeftFoot = nullptr;
	CSGObject* m_pRightFoot = nullptr;
	CSGObject* m_pMeshAlive = nullptr;
	CSGObject* m_apCorpses[3] = {};
	bool m_bMobile = true;
	bool m_bAllowHideWeapon = true;
	Real m_fScale = 1.0f;
	Real m_fWalkAnimSpeed = 1.8f;
	Real m_fRunAnimSpeed = 3.5f;
	Real m_fTurnAnimSpeed = 270.0f;
	Real m_fTurnSpeed = 270.0f;
	bool m_bAimYawWrap = false;
	Real m_fAimLowerThreshold = 0.0f;
	bool m_bAlternatingAttacks = false;
	Vec3f m_vMoveDirection {0.0f, 0.0f, 0.0f};
	Real m_fMoveSpeed = 0.0f;
	Real m_fAimWeight = 0.0f;
	Vec3f m_vAimDirection {0.0f, 0.0f, 1.0f};
	bool m_bTurnPending = false;
	bool m_bTurnAnimated = false;
	Vec3f m_vTurnDirection {1.0f, 0.0f, 0.0f};
	bool m_bDead = false;
	Real m_fIdleTimer = 0.0f;
	Real m_fDeathTime = 0.0f;
	Real m_fMoveYaw = 0.0f;
	Real m_fMoveBlend = 0.0f;
	Real m_fPlaybackSpeed = 1.0f;
	UI32 m_uiFootsteps = 0;
	UI32 m_uiPrevFootsteps = 0;
	Real m_fAimBlend = 0.0f;
	Real m_fAimYaw = 0.0f;
	Vec3f m_vAimWorld {0.0f, 0.0f, 1.0f};
	Real m_fAimError = 0.0f;
	Real m_fRemainingTurn = 0.0f;
	Real m_fTurnRate = 0.1f;
	Real m_fTurnBlend = 0.0f;
	Real m_fTurnTarget = 0.0f;
	bool m_bAttackToggle = false;
	UI32 m_uiBodyMesh = 0;
	Real m_fSubmerged = 0.0f;
	Real m_fEmergeTime = 1.0f;
	DBRef m_Definition;
	DBRef m_InputsCopy;
	CDBFXPuppet_BlendTreeInputs* m_pInputs = nullptr;
	TSmartPtr<CDBBlendTreeNode> m_spRoot;
	I32 m_aiChannels[CHANNEL_COUNT];
	I32 m_iAction = -1;
	I32 m_iIdle = -1;
	// The model's position, or the centre of mass while the ragdoll lies.
	Vec3f m_vCentre;
	IAnimRagdoll* m_pRagdoll = nullptr;

private:
	TArray<String> m_aLog;
	bool m_bLogging = false;
};

class CFXPuppetTank : public CFXPuppet {
public:
	bool PlayAction(const String& name) override;
	void UpdateMoveBlend(Real dt) override;
	bool IsTank() const override { return true; }
};

} // namespace vorn
