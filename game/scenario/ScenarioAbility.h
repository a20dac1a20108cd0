/*
 * ScenarioAbility.h: CScenarioAbility ("scenario_ability"), the definition of
 * a mission ability, a child of "/game.ability" (or "/game.ability_hxx")
 * shared by every entity that has it and never changed while a mission
 * runs: how it is triggered ("usage"), what it is aimed at ("target"), what
 * it affects ("scope"), its area, range, cooldown, charges, period and the
 * hit it delivers. What changes lives in a per-owner record,
 * CScenarioAbilityData ("scenario_ability_data"), the child named exactly
 * like the ability of the owner's node "ability", saved with the owner.
 * SAbilityRef pairs the two by weak links; every query through a pair whose
 * halves are gone answers a neutral default.
 *
 * Usages: 0 periodic, 1 reacts to hits on the owner, 2 on death (usable
 * while dead), 256 activated, 512 toggle; any other value is periodic and
 * accepts no use. Targets: 0 the owner, 1 friendly, 2 hostile, 3 both,
 * 4 friendly dead or alive, 5 a ground point, 6 and 7 nothing (usable while
 * occupying an object), 8 a living squad member.
 *
 * Sources: ScenarioAbility.cpp (records and use rules),
 * ScenarioAbilityExec.cpp (execution: impact point, targets, the command
 * list "anim;effect;spawn;hit;warn;teleport", sequences of keyframes).
 * The kinds live in ScenarioAbilityKinds.h. Register the node kinds of this
 * folder with RegisterScenarioNodeKinds before loading definitions that hold
 * them. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "game/scenario/ScenarioEntityRef.h"
#include "game/scenario/UnitStats.h"

namespace vorn {

class CDatabase;
class CGameWorldScenario;
class CScenarioEntity;
class CScenarioAbilityData;
struct SInfluenceFilter;
struct SScenarioHit;

// What an execution is aimed at: a point and an entity, which may be null.
struct SAbilityTarget {
	Vec3f m_vPoint = Vec3f(0, 0, 0);
	CScenarioEntity* m_pEntity = nullptr;
};

// "dSAB".
class CScenarioAbility : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioAbility)
public:
	enum EUsage : UI32 { USAGE_PERIODIC = 0, USAGE_ON_HIT = 1, USAGE_ON_DEATH = 2, USAGE_ACTIVATED = 256, USAGE_TOGGLE = 512 };

	CScenarioAbility();

	// ---- the table, in its order ----
	// The owner's record of this ability, made and set up when missing;
	// null when a node of another kind holds its name. With an owner, the
	// "extra_buff" is added to its buffs on every call.
	virtual CScenarioAbilityData* GetData(CScenarioEntity* pOwner);
	// Within "range" less the margin, on a straight ground path or in sight
	// as asked, and where the owner fits or the ground is free as asked.
	virtual bool IsPositionValid(const CScenarioAbilityData* pData, const Vec3f& point, Real margin) const;
	virtual bool IsValidTarget(const CScenarioAbilityData* pData, const CScenarioEntity* pEntity) const;
	// IsValidTarget, in range and perceived by a unit owner.
	virtual bool ValidateTarget(const CScenarioAbilityData* pData, CScenarioEntity* pEntity) const;
	virtual bool CanUse(const CScenarioAbilityData* pData) const;
	virtual bool IsOutOfCharges(const CScenarioAbilityData* pData) const;
	virtual bool IsPeriodic(const CScenarioAbilityData* pData) const;
	// A triggered sequence between its first and last keyframe.
	virtual bool IsRunning(const CScenarioAbilityData* pData) const;
	virtual bool IsCoolingDown(const CScenarioAbilityData* pData) const;
	// A scope with an area worth drawing: a damage type or a capsule.
	virtual bool ShowsArea() const;
	virtual bool RequiresLineOfSight() const { return m_bRequiresLos; }
	virtual bool RequiresGroundPath() const { return m_bRequiresGroundPath; }
	virtual bool RequiresOccupy() const { return m_bRequiresOccupy; }
	virtual bool RequiresGround() const { return m_bRequiresGround; }
	// Usages 2 and 256.
	virtual bool IsTriggered() const { return m_uiUsage == USAGE_ON_DEATH || m_uiUsage == USAGE_ACTIVATED; }
	// Cooldown, then the running sequence or the period.
	virtual void Update(CScenarioAbilityData* pData, Real dt);
	// Unaimed use; each use answers whether it did anything.
	virtual bool Use(CScenarioAbilityData* pData);
	// Switches a toggle off; false for other usages.
	virtual bool Deactivate(CScenarioAbilityData* pData);
	virtual bool UseAt(CScenarioAbilityData* pData, const Vec3f& point);
	virtual bool UseOn(CScenarioAbilityData* pData, CScenarioEntity* pEntity);
	// A hit has landed on the owner.
	virtual bool OnOwnerHit(CScenarioAbilityData* pData, const SScenarioHit& hit);
	// A hit is about to land on the owner and may be changed; 1 here.
	virtual I32 FilterOwnerHit(CScenarioAbilityData* pData, SScenarioHit& hit);
	// What an execution would affect, for the mission screen.
	virtual void PreviewTargets(const CScenarioAbilityData* pData, TArray<CScenarioEntity*>& out,
		const SAbilityTarget* pTarget) const;
	// Version 1, ready at once, full charges.
	virtual void InitData(CScenarioAbilityData* pData);
	virtual const char* GetDataTypeName() const { return "scenario_ability_data"; }
	virtual void OnInterval(CScenarioAbilityData* pData);
	// Advances a running sequence and executes the new keyframe; the
	// keyframe, or null once the sequence ended.
	virtual CDBNode* NextKeyframe(CScenarioAbilityData* pData);
	// Runs the ability now: the start of a sequence, its current keyframe,
	// or the plain command list.
	virtual bool Execute(CScenarioAbilityData* pData, const SAbilityTarget* pTarget);
	virtual void Consume(CScenarioAbilityData* pData);
	virtual void OnDeactivate(CScenarioAbilityData* pData) { (void)pData; }
	virtual void HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
		const SInfluenceFilter& filter);
	virtual void HitTarget(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit);
	// The entities a per-target execution hits.
	virtual void GatherTargets(const CScenarioAbilityData* pData, TArray<CScenarioEntity*>& out,
		const SAbilityTarget* pTarget) const;

	// ---- plain operations ----
	UI32 GetUsage() const { return m_uiUsage; }
	UI32 GetTargetType() const { return m_uiTarget; }
	UI32 GetScope() const { return m_uiScope; }
	UI32 GetInfluence() const { return m_uiInfluence; }
	UI32 GetCharges() const { return m_uiCharges; }
	Real GetCooldown() const { return m_fCooldown; }
	Real GetInterval() const { return m_fInterval; }
	Real GetRadiusKey() const { return m_fRadius; }
	Real GetRange() const { return m_fRange; }
	// A box scope's width and length.
	Real GetExtX() const { return m_fExtX; }
	Real GetExtY() const { return m_fExtY; }
	UI32 GetExtraBuff() const { return m_uiExtraBuff; }
	const String& GetAIHint() const { return m_strAIHint; }
	const SScenarioHitParams& GetHitParams() const { return m_Hit; }
	// Usages 0, 1 and 2 run by themselves.
	bool IsAutomatic() const { return m_uiUsage <= USAGE_ON_DEATH; }
	// "cooldown", at least 0.5 for the triggered usages.
	Real GetEffectiveCooldown() const;
	// The entity the record belongs to, or null.
	static CScenarioEntity* GetOwner(const CScenarioAbilityData* pData);
	// The child "Sequence", else "/game.sequence.<sequence>", else null.
	DBRef GetSequence() const;
	Vec3f GetImpactPoint(const CScenarioAbilityData* pData, const SAbilityTarget* pTarget) const;
	// Runs one command list against the entity or the area.
	void RunAction(CScenarioAbilityData* pData, CScenarioEntity* pEntity, const SScenarioArea& area);
	// The texts of the campaign's title-and-description entry named like
	// the ability, taken again while the title reads empty.
	const char16_t* GetTitle();
	const char16_t* GetDescription();
	const String& GetIconName();
	// The icon's box in the collection (the default one when null).
	SGenbox* GetIconBox(CGenboxCollection* pCollection = nullptr);

protected:
	void RefreshTexts();

	UI32 m_uiUsage = 0;
	UI32 m_uiTarget = 0;
	UI32 m_uiScope = 0;
	UI32 m_uiInfluence = 7;
	UI32 m_uiCharges = 0;
	Real m_fCooldown = 0.0f;
	Real m_fInterval = 0.0f;
	Real m_fExtX = 0.0f;
	Real m_fExtY = 0.0f;
	Real m_fRadius = 0.0f;
	Real m_fRange = 0.0f;
	UI32 m_uiExtraBuff = 0;
	String m_strAIHint;
	bool m_bRequiresGroundPath = false;
	bool m_bRequiresLos = false;
	bool m_bRequiresOccupy = false;
	bool m_bRequiresGround = false;
	SScenarioHitParams m_Hit;
	SLocString m_Title;
	SLocString m_Description;
	SGenboxRef m_Icon;
};

// "dSAD".
class CScenarioAbilityData : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioAbilityData)
public:
	CScenarioAbilityData();

	UI32 GetVersion() const { return m_uiVersion; }
	UI32 GetCharges() const { return m_uiCharges; }
	Real GetCooldown() const { return m_fCooldown; }
	Real GetTimer() const { return m_fTimer; }
	bool IsActive() const { return m_bActive; }
	I32 GetKeyframe() const { return m_iKeyframe; }
	Real GetKeyTimer() const { return m_fKeyTimer; }
	const String& GetAnim() const { return m_strAnim; }
	const Vec3f& GetTargetPos() const { return m_vTargetPos; }

	UI32 m_uiVersion = 0;
	Real m_fTimer = 0.0f;
	Real m_fCooldown = 0.0f;
	UI32 m_uiCharges = 0;
	bool m_bActive = false;
	String m_strAnim;
	Vec3f m_vTargetPos = Vec3f(0, 0, 0);
	SNamedEntityRef<CScenarioEntity> m_Target;
	I32 m_iKeyframe = -1;
	Real m_fKeyTimer = 0.0f;
	// Not saved: an execution in progress, so a hit it causes cannot start
	// it again before it returned.
	I32 m_iExecuting = 0;
};

struct SAbilityRef {
	TWeakRef<CScenarioAbilityData> m_Data;
	TWeakRef<CScenarioAbility> m_Ability;

	// The definition of that name under "/game.ability", else
	// "/game.ability_hxx", of the owner's database and the owner's record
	// of it; empty when either is missing.
	static SAbilityRef Find(CScenarioEntity* pOwner, const String& name);
	bool IsLive() const { return m_Data.Get() && m_Ability.Get(); }
	bool IsEmpty() const { return !m_Data.Get() && !m_Ability.Get(); }
	UI32 GetUsage() const { return IsLive() ? m_Ability.Get()->GetUsage() : 0; }
	UI32 GetTargetType() const { return IsLive() ? m_Ability.Get()->GetTargetType() : 0; }
	UI32 GetInfluence() const { return IsLive() ? m_Ability.Get()->GetInfluence() : 23; }
	bool TargetsEntity() const;
	bool TargetsPosition() const { return IsLive() && GetTargetType() == 5; }
	bool IsTargeted() const { return TargetsEntity() || TargetsPosition(); }
	// Running and triggered.
	bool IsBusy() const {
		CScenarioAbility* pAbility = m_Ability.Get();
		return IsLive() && pAbility->IsTriggered() && pAbility->IsRunning(m_Data.Get());
	}
	// A fresh record: ready, full charges.
	void Reset() const {
		if (IsLive())
			m_Ability.Get()->InitData(m_Data.Get());
	}
	void Update(Real dt) const {
		if (IsLive())
			m_Ability.Get()->Update(m_Data.Get(), dt);
	}
	// Both links cut.
	void Clear() {
		m_Data.Reset();
		m_Ability.Reset();
	}
	bool operator==(const SAbilityRef& other) const {
		return m_Data.Get() == other.m_Data.Get() && m_Ability.Get() == other.m_Ability.Get();
	}
};

// Registers the node kinds of the missions with the database.
void RegisterScenarioNodeKinds(CDatabase& db);

} // namespace vorn
