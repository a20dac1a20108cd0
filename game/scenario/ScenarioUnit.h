/*
 * ScenarioUnit.h: the mission entities. CScenarioEntityDef
 * ("scenario_entity_def") is the definition every mission entity is made
 * from: what a level entity becomes in a mission ("repolicy"), its category
 * tags ("cat_tags") and the fog it reveals around itself ("reveal_fow").
 * CScenarioEntity ("scenario_entity") is a persistent entity of the level
 * that also carries its live state, saved with it: "flags", "abilities" and
 * the status sets "buff", "debuff" and "immunity" (ScenarioStatus.h). It is
 * bound to a mission world by OnSpawn, which gives it a world object, and
 * updated by the run state's tick. CScenarioUnit ("scenario_unit") adds the
 * state its character reads every tick, kept under the keys the mission
 * persists ("target", "attack_timer", "occupy", "interact", "ca_type",
 * "ca_time", "ca_dur", "ca_id", "ca_anim"), and answers it through
 * IGameCharacterUnit; CScenarioOperative ("scenario_operative") and
 * CScenarioNPC ("scenario_npc") are its two kinds. Named entities ("target",
 * "occupy", "interact") are mission entities under the run state's
 * "entity", never paths. Main thread only.
 *
 * Sources: ScenarioUnit.cpp (units), ScenarioEntity.cpp (the entity's
 * life), ScenarioEntityHit.cpp (hits, distances, aim).
 */
#pragma once

#include "engine/core/math/Matrix.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioEntityRef.h"
#include "game/scenario/PathFinder.h"
#include "game/scenario/ScenarioHit.h"
#include "game/scenario/ScenarioSightList.h"
#include "game/scenario/ScenarioStatus.h"
#include "game/scenario/ScenarioTypes.h"
#include "game/scenario/UnitStats.h"
#include "game/world/character/CharacterUnit.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameObjectDef.h"
#include "game/world/objects/GameObjectLink.h"

#include <cmath>

namespace vorn {

class CGameWorldScenario;
class CScenarioUnitDef;
class CScenarioOperativeDesc;
class IScenarioCampaignOperative;

// "dENT".
class CScenarioEntityDef : public CDBGameObjectDef {
	VORN_DECLARE_DBNODE(CScenarioEntityDef)
public:
	CScenarioEntityDef();
	~CScenarioEntityDef() override;

	virtual UI32 GetRepolicy() const { return m_uiRepolicy; }
	virtual const String& GetCatTags() const { return m_strCatTags; }
	Real GetRevealFog() const { return m_fRevealFog; }
	// "lifetime": seconds an entity of this definition stays before it
	// goes by itself; 0 for ever.
	Real GetLifetime() const { return m_fLifetime; }

private:
	UI32 m_uiRepolicy = 0;
	String m_strCatTags;
	Real m_fRevealFog = 0.0f;
	Real m_fLifetime = 0.0f;
};

// "sENT".
class CScenarioEntity : public db::CDBGamePersistentEntity, public IGameObjectLink {
	VORN_DECLARE_DBNODE(CScenarioEntity)
public:
	CScenarioEntity();
	// Takes the world object out of its world first.
	~CScenarioEntity() override;

	// Its game object follows it.
	IGameObjectLink* GetObjectLink() override { return this; }

	// ---- the entity's table ----
	// The definition's "repolicy"; 0 without a scenario definition.
	virtual UI32 GetRepolicy() const;
	// Binds the entity to the world: status sets, set-up from the definition
	// once (flag 1), the world object unless flag 8, the ability list. False
	// without definition or world, or when set-up fails (the world then
	// stays bound).
	virtual bool OnSpawn(CGameWorldScenario* pWorld);
	virtual void RemoveFromWorld();
	// Flag 2, every weak link to the entity cut, out of the world.
	virtual void Destroy();
	virtual void Update(bool bSlowTick, Real dt);
	// Past the definition's lifetime the entity is destroyed; the time
	// lived is the record's "life_timer", so a loaded run goes on counting.
	// The tick calls it after Update, which every kind may finish first.
	void UpdateLifetime(Real dt);
	virtual void ResetPerception() { m_uiFlags &= ~ENTITY_SEEN; }
	virtual void RelaySightings() {}
	virtual void RebuildAbilities();
	// A unit shows the ability's action, playing the animation for the
	// duration.
	virtual bool StartAbility(const SAbilityRef& ability, const String& anim = String(), Real duration = 0.0f);
	virtual bool StopAbility(const SAbilityRef& ability);
	virtual bool IsAllyOf(const CScenarioEntity* pOther) const;
	virtual bool IsFriendlyTo(const CScenarioEntity* pOther) const;
	virtual bool IsHostileTo(const CScenarioEntity* pOther) const;
	virtual bool IsDead() const { return false; }
	bool IsDestroyedForObjectives() const override { return IsDead(); }
	bool IsInert() const override { return false; }
	virtual bool CanSee(const CScenarioEntity* pEntity) const { return pEntity != nullptr; }
	virtual bool CanAttackFrom(const Vec3f& point, const CScenarioEntity* pTarget) const;
	virtual UI32 GetFaction() const { return 10; }
	virtual Real GetRadius() const { return 0.0f; }
	// With 0x100 the ground distance (x and z) to the point; else none.
	virtual Real DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const;
	// A circle on the ground that bounds DistanceTo for the query: every
	// answer is at least the ground distance to centre less reach. False
	// when unknown, which every class that changes DistanceTo answers
	// unless it tells its own circle.
	virtual bool GetQueryReach(UI32 uiQuery, Vec3f& centre, Real& reach) const;
	// True when DistanceTo answers none at every point for the query,
	// whatever the entity's state: queries then pass it by. False when
	// unknown: units and mission objects tell it for their own kinds only,
	// so a kind derived from them answers false unless it tells its own.
	virtual bool IgnoresQuery(UI32 uiQuery) const;
	virtual Real IntersectRay(const Vec3f& origin, const Vec3f& direction, UI32 uiQuery, I32* pPart) const;
	virtual I32 GetAimPointCount() const { return 1; }
	virtual Vec3f GetAimPoint(I32 index) const;
	// The base rules: abilities that react hear it, and the attacker's and
	// the target's buffs may send a hit back.
	virtual void ApplyHit(const SScenarioHit& hit);
	virtual void ReservedHook() {}
	virtual void OnStatusAdded(const SEntityStatusSet& set, UI32 uiId, I32 count);
	virtual void OnStatusRemoved(const SEntityStatusSet& set, UI32 uiId);
	// A world object of the definition at the entity's place, kept weakly.
	virtual bool CreateWorldObject(bool bForce);
	virtual bool SetupFromDef() { return true; }

	// ---- plain operations ----
	// In line while the definition asked last is the one still linked: an
	// entity's update and its lifetime each ask it every tick.
	// Both links to a living node share its one weak record.
	CScenarioEntityDef* GetScenarioDef() const {
		const CProxyObject* pLink = m_pDefLink.GetProxy();
		if (pLink && pLink->m_pObject && m_pScenarioDef && m_ScenarioDefNode.GetProxy() == pLink)
			return m_pScenarioDef;
		return FindScenarioDef();
	}
	CGameWorldScenario* GetWorld() const { return m_pWorld; }
	bool IsInWorld() const { return m_pWorld != nullptr; }
	bool IsDestroyed() const { return (m_uiFlags & 2) != 0; }
	UI32 GetFlags() const { return m_uiFlags; }
	void SetFlags(UI32 uiFlags) { m_uiFlags = uiFlags; }
	const String& GetAbilityText() const { return m_strAbilities; }
	// Merged without duplicates (capitals ignored); built by the next
	// RebuildAbilities.
	void AddAbilities(const String& names);
	const TArray<SAbilityRef>& GetAbilityList() const { return m_aAbilities; }
	SAbilityRef GetCurrentAbility() const { return m_CurrentAbility; }
	void RemoveAbilitiesAt(UI32 index, UI32 count);
	// Not found: false; passive: 0, 0; limited: left and limit; else -1, -1.
	bool GetAbilityCharges(const String& name, I32* pLeft, I32* pLimit) const;
	SEntityStatusSet Buffs() { return SEntityStatusSet{m_BuffSet, this}; }
	SEntityStatusSet Debuffs() { return SEntityStatusSet{m_DebuffSet, this}; }
	SEntityStatusSet Immunities() { return SEntityStatusSet{m_ImmunitySet, this}; }
	// Most sets are empty most of the time and every update asks them: an
	// empty one answers without a copy of its link.
	bool HasStatus(const DBRef& set, UI32 uiId) const {
		const CMetaData* pSet = set.Get();
		return pSet && pSet->GetParamCount() != 0 && SEntityStatusSet{set, nullptr}.Has(uiId);
	}
	// Position plus the offset along the entity's local axes.
	Vec3f GetHitPoint() const;
	// The point as a local offset, at most 3 long.
	void SetHitPointFromWorld(const Vec3f& point);
	void SetHitOffset(const Vec3f& offset) { m_vHitOffset = offset; }
	const Vec3f& GetHitOffset() const { return m_vHitOffset; }
	// A clear line from here to within the target radius of the point,
	// inside the range; the free length through pFree when asked. True at
	// once when the point is within the target radius.
	bool CheckLineTo(const Vec3f& point, Real* pFree, Real range, Real targetRadius) const;
	// Room for the entity's radius at the point, among level and entities.
	bool FitsAt(const Vec3f& point) const;
	// Inside an object that enables evacuation, or on a cell of the
	// level's evacuation zone (flag 0x40).
	bool IsInEvacZone() const;

protected:
	// The children "buff", "debuff" and "immunity", made when missing.
	void BindStatusSets();
	// A hit back to the attacker of this one, made as a copy.
	void SendReturnHit(const SScenarioHit& hit, I32 type, I32 amount);

	UI32 m_uiFlags = 0;
	CGameWorldScenario* m_pWorld = nullptr;
	String m_strAbilities;
	DBRef m_BuffSet;
	DBRef m_DebuffSet;
	DBRef m_ImmunitySet;
	Vec3f m_vHitOffset = Vec3f(0, 0, 0);
	TArray<SAbilityRef> m_aAbilities;
	SAbilityRef m_CurrentAbility;
	// The names of the ability list, as the character reads them.
	TArray<String> m_aAbilityNames;

private:
	// The definition node GetScenarioDef last tested and its answer (never
	// saved): a record's tick asks it several times.
	mutable TWeakRef<CDBNode> m_ScenarioDefNode;
	mutable CScenarioEntityDef* m_pScenarioDef = nullptr;
	CScenarioEntityDef* FindScenarioDef() const;
};

// "sUNI". Its stats block follows its own keys; the health the character
// shows is the block's. The ranges and sighting operations answer neutrally
// until the units' perception arrives: nothing is seen, detected or relayed.
class CScenarioUnit : public CScenarioEntity, public IGameCharacterUnit, public IAIPathFinder_Callback {
	VORN_DECLARE_DBNODE(CScenarioUnit)
public:
	CScenarioUnit();
	~CScenarioUnit() override;

	// ---- walking (ScenarioUnitMove.cpp) ----
	// Base stats, "goto" at its place, movement space, native abilities and
	// immunities from the definition. False without a unit definition.
	bool SetupFromDef() override;
	void Update(bool bSlowTick, Real dt) override;
	// Answers whether the unit may act this frame: timers, the current
	// action, and on a slow tick the ground under it and burning.
	virtual bool UpdateConditions(bool bSlowTick, Real dt);
	// Rooted units stay; else UpdateMovement. True when it did not move.
	virtual bool UpdateMotion(Real dt);
	virtual bool UpdateAutoAttack(Real dt);
	// Turning, placement and walking; true when the unit did not move.
	virtual bool UpdateMovement(Real dt);
	virtual I32 GetPathSearchBudget() const { return 4; }
	virtual I32 GetPathSearchBudgetB() const { return 12; }
	virtual bool AcceptPathGoal(IAIPathFinder* pFinder) { (void)pFinder; return false; }
	virtual bool ShouldStopPathSearch(IAIPathFinder* pFinder) { (void)pFinder; return false; }
	bool AcceptGoal(IAIPathFinder* pFinder, const Vec3f&, float, float, float) override {
		return AcceptPathGoal(pFinder);
	}
	bool ShouldStop(IAIPathFinder* pFinder) override { return ShouldStopPathSearch(pFinder); }
	// Where to step next towards "goto", at most the limit away; the
	// position itself while no step is possible.
	Vec3f NextPathPoint(Real stepLimit);
	// Query flags for sweeps and searches: 0x400 large, 0x200 squad.
	UI32 GetMoveQueryFlags() const;
	Vec3f GetForward() const { return m_mFrame.Row(2); }
	// Faces the ground direction at once, axes kept orthogonal.
	void FaceDirection(const Vec3f& direction);
	// Turns to face the direction over the time the turn takes.
	void StartTurn(const Vec3f& direction);
	Real GetTurnTimer() const { return m_fTurnTimer; }
	Real GetReplanTimer() const { return m_fReplanTimer; }
	UI32 GetMovementSpace() const { return m_uiMovementSpace; }
	IAIPathFinder* GetCoarseFinder() const { return m_spCoarse; }
	IAIPathFinder* GetFineFinder() const { return m_spFine; }

	IGameCharacterUnit* GetCharacterUnit() override { return this; }

	
	// ---- perception (ScenarioUnitPerception.cpp) ----
	// The query of lines of sight and fire: level and entities on layer 0.
	static constexpr UI32 SIGHT_QUERY = 31;
	// The distance in space every perception test measures.
	static Real PerceiveDistance(const Vec3f& a, const Vec3f& b) {
		const Vec3f d = a - b;
		return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
	}
	// In line, so that a caller that knows the kind (the tick's pass reads
	// them of every unit) makes them without a call.
	virtual Real VisionRange() const { return m_Stats.VisionRange(); }
	// 0 while it sits in a sniper nest.
	virtual Real DetectRange() const { return IsOccupyingSniperNest() ? 0.0f : m_Stats.DetectRange(); }
	virtual Real RelayRange() const { return m_Stats.RelayRange(); }
	// The detection value of the unit's stats, without the nest's rule.
	virtual Real DetectValue() const;
	// Only enemies, once each. A relayed one must not sit in a nest and must
	// be detectable; a direct one needs a free line to it. A sighting by the
	// squad shows the enemy.
	virtual void AddSighting(CScenarioUnit* pSeen, bool bDirect);
	// The pair pass's test of a direct sighting from the point, along the
	// line it measured, of a unit of the radius: whether AddSighting would
	// find the line blocked.
	bool IsPassSightBlocked(const Vec3f& from, const Vec3f& direction, Real length, Real seenRadius) const;
	const CScenarioSightList& GetSighted() const { return m_Sighted; }
	bool HasSighted(const CScenarioUnit* pUnit) const { return pUnit && ListHolds(m_Sighted, pUnit); }
	// Sightings flow in from the relay partners, and on through theirs.
	void RelaySightings() override;
	bool CanSee(const CScenarioEntity* pEntity) const override;
	bool CanAttackFrom(const Vec3f& point, const CScenarioEntity* pTarget) const override;
	// How this unit blocks the query (see the flags in the source).
	Real DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const override;
	bool GetQueryReach(UI32 uiQuery, Vec3f& centre, Real& reach) const override;
	bool IgnoresQuery(UI32 uiQuery) const override;
	bool IsAllyOf(const CScenarioEntity* pOther) const override;
	// One of the kinds the game makes (unit, operative, NPC, NPC generator):
	// they keep the unit's relations (hostility and alliance by the faction
	// table, alliance also with what the unit sits in or works), faction,
	// radius, sightings and CanSee. Any other kind, one a content author or
	// a test derives included, is asked.
	bool IsPlainKind() const;
	// Null, non-units, itself, its lists; dead units within its vision.
	bool CanPerceive(const CScenarioEntity* pEntity) const;
	Real TargetScore(const CScenarioUnit* pCandidate, I32 mode) const;
	// The current target while it stays a candidate, else the best sighted
	// unit in the band; stored in "target".
	virtual CScenarioUnit* SelectTarget(I32 mode, Real minRange, Real maxRange) final;
	bool IsInSniperNest() const { return IsOccupyingSniperNest(); }
	void AddRelay(CScenarioUnit* pUnit);
	// The tick's bookkeeping for the relay walk: between BeginHostileCount
	// and the end of the tick's updates the only units in any sighting or
	// relay list are the tick's, and EndPairPass is told how many of them
	// are hostile to this one, so a walk may end once every one of them is
	// sighted.
	void BeginHostileCount() {
		m_uiTickHostiles = 0;
		m_bTickHostilesKnown = false;
	}
	void SetHostileCountKnown(bool bKnown) { m_bTickHostilesKnown = bKnown; }
	// Between these the tick offers each pair of its units once to lists it
	// has just emptied, sightings only after asking hostility: a direct
	// sighting and a relay then need no check for a second offer, and a
	// direct sighting none for hostility. The faction, asked for every
	// pair, is read once for the pass. The unit joins the tick's table,
	// fresh for the tick, which its emptied lists then name their units by;
	// answers its slot there.
	UI32 BeginPairPass(CScenarioSightTable& table);
	// The links the pass kept for the unit while its lists were empty join
	// them, in slot order: the direct sightings and relay partners at the
	// set bits (uiWords words each); and the count of the tick's units
	// hostile to this one.
	void EndPairPass(const UI64* pSighted, const UI64* pRelays, UI32 uiWords, UI32 uiHostiles);
	bool IsInPairPass() const { return m_bPairPass; }
	const CScenarioSightList& GetRelays() const { return m_Relays; }
	void ResetPerception() override;

	// The accessors marked final are asked of a unit many times a tick; no
	// kind of unit answers them otherwise, and a call on a unit then goes
	// straight to them or is made in line.
	bool IsDead() const final { return m_Stats.IsDepleted(); }
	// Whether the mission screen marks the unit, and the strength of the
	// threat rings it shows (none at 0).
	virtual bool IsMarkable() const { return true; }
	virtual Real GetRingValue() const { return 0.0f; }
	// "mod_" keys are saved only when they differ from 1.0.
	bool ShouldWriteParameter(const SMetaParam& param, const SMetaValue& value) const override;
	UI32 GetFaction() const override;
	// 0 while it sits in an object.
	Real GetRadius() const override;
	// Final, as the accessors above: a unit's perception and attack ask it
	// of themselves and of their targets every tick.
	Vec3f GetPosition() const final { return m_mFrame.Row(3); }
	Vec3f GetVelocity() const override { return m_vVelocity; }
	void SetVelocity(const Vec3f& velocity) override { m_vVelocity = velocity; }
	db::CDBGamePersistentEntity* GetTarget() const override { return m_Target.Get(); }
	Vec3f GetTargetPosition() const override { return m_vTargetPosition; }
	Real GetAttackTimer() const override { return m_fAttackTimer; }
	db::CDBGamePersistentEntity* GetOccupied() const final { return m_Occupy.Get(); }
	db::CDBGamePersistentEntity* GetInteractTarget() const final { return m_Interact.Get(); }
	UI32 GetActionType() const override { return m_uiActionType; }
	Real GetActionTime() const override { return m_fActionTime; }
	Real GetActionDuration() const override { return m_fActionDuration; }
	UI32 GetActionId() const override { return m_uiActionId; }
	const String& GetActionAnim() const override { return m_strActionAnim; }
	Real GetHitFlashTimer() const override { return m_fHitFlash; }
	UI32 GetEntityCount() const override { return m_aEntities.GetCount(); }
	UI32 GetEntityFlags() const override { return m_uiFlags; }
	bool HasBuff(UI32 uiStatus) const override { return HasStatus(m_BuffSet, uiStatus); }
	bool HasDebuff(UI32 uiStatus) const override { return HasStatus(m_DebuffSet, uiStatus); }
	const TArray<String>& GetAbilities() const override { return m_aAbilityNames; }
	bool IsMobile() const final;
	bool CanAttackWhileMoving() const override;
	void SetAimPoint(const Vec3f& point) override { SetHitPointFromWorld(point); }
	void SetAimOffset(const Vec3f& offset) override { SetHitOffset(offset); }
	void WorldUpdate() override {}
	UI32 GetMaxHitPoints() const override { return m_Stats.MaxHitPoints(); }
	Real GetEffectiveHealth() const override { return static_cast<Real>(m_Stats.HitPoints()); }
	bool IsOperative() const override { return false; }
	bool StartAbility(const SAbilityRef& ability, const String& anim = String(), Real duration = 0.0f) override;
	bool StopAbility(const SAbilityRef& ability) override;
	bool IsNPC() const override { return false; }
	const String& GetGender() const override;
	db::CDBGamePersistentEntity* GetCapturePointTarget() const override { return nullptr; }
	// Most units sit in nothing, and every detection test asks.
	bool IsOccupyingSniperNest() const final {
		const db::CDBGamePersistentEntity* pOccupied = GetOccupied();
		return pOccupied && IsSniperNestObject(pOccupied);
	}

	// The cached definition when it is a unit definition, else the
	// definition node when it is one; null otherwise.
	// Inline for the case of the node already cached: a unit's tick asks it
	// from most of its queries.
	CScenarioUnitDef* GetUnitDef() const {
		// Both links to a living node share its one weak record, so the
		// cached node is the linked one when their records are the same.
		const CProxyObject* pLink = m_pDefLink.GetProxy();
		if (pLink && pLink->m_pObject && m_UnitDefNode.GetProxy() == pLink)
			return m_pUnitDef;
		CDBNode* pDef = GetDefNode();
		if (pDef && m_UnitDefNode.Get() == pDef)
			return m_pUnitDef;
		return CacheUnitDef(pDef);
	}
	SScenarioUnitStats& Stats() { return m_Stats; }
	const SScenarioUnitStats& Stats() const { return m_Stats; }
	// Unless already dead: health 0, then Die.
	virtual void Kill();
	// The death notification, the run state's bookkeeping and
	// "spawn_on_death" at the unit's transform.
	virtual void Die();

	// ---- fighting (ScenarioUnitCombat.cpp) ----
	// Statuses, healing, damage through immunities and protective buffs,
	// floating numbers and the damage notification; only a revive acts on
	// a dead unit, nothing on an unbound one.
	void ApplyHit(const SScenarioHit& hit) override;
	void OnStatusAdded(const SEntityStatusSet& set, UI32 uiId, I32 count) override;
	void OnStatusRemoved(const SEntityStatusSet& set, UI32 uiId) override;
	// The stats' modifiers of a status that starts (+1) or ends (-1).
	void OnStatusChanged(const SEntityStatusSet& set, UI32 uiId, I32 sign);
	// The effect definition of the normal (0) or sniper-nest (1) auto-attack,
	// the normal one when the other is missing; null when neither resolves.
	DBRef GetAutoAttackEffect(UI32 uiWhich) const;
	// An effect name (under "/game.effect") the unit fires in place of its
	// definition's for the normal (0) or sniper-nest (1) auto-attack; an
	// empty name gives the definition's back. Not saved: chosen at spawn.
	void SetAutoAttackEffectName(UI32 uiWhich, const String& name);
	const String& GetAutoAttackEffectName(UI32 uiWhich) const { return m_astrAutoAttackEffect[uiWhich ? 1 : 0]; }
	Real GetHealAverage() const { return m_fHealAverage; }
	Real GetHitTimer() const { return m_fHitTimer; }
	virtual bool CanBeTargeted() const final;
	virtual bool IsAttackable() const;
	virtual bool IsKillable() const;
	// Adds direction x distance to the position; a negative distance does
	// not move it.
	virtual bool MoveBy(const Vec3f& direction, Real distance);
	// Stores "goto" and, for a mobile unit, raises "bgoto".
	virtual void SetMoveTarget(const Vec3f& point);
	// Stores the object's name and link and moves the unit to its place
	// there.
	void SetOccupiedObject(CScenarioEntity* pObject);
	// Moves the unit to the object's entry point and clears name and link.
	void LeaveOccupiedObject(CScenarioEntity* pObject);
	// Name, link and index of the capture point the unit works; the unit
	// stands at that interaction point, facing its direction.
	void SetInteractTarget(CScenarioEntity* pPoint, I32 index);
	// Only while the unit works that point.
	void ClearInteractTarget(CScenarioEntity* pPoint);
	void SetAction(UI32 uiType, Real duration);
	I32 GetInteractIndex() const { return m_iInteractIndex; }
	// "max_auto_attacks" above 0.
	bool HasAttackLimit() const;
	Real AmmoFraction() const;
	// The time a turn through the angle takes; an instant turn for a turn
	// speed of 0 or below.
	Real TurnDuration(Real angle) const;

	Vec3f m_vGoto = Vec3f(0, 0, 0);
	bool m_bGoto = false;
	I32 m_iAutoAttackCount = 0;
	UI32 m_uiCurrentAutoAttack = 0;
	String m_astrAutoAttackEffect[2];
	I32 m_iInteractIndex = 0;
	SScenarioUnitStats m_Stats;

	// Transient.
	UI32 m_uiMovementSpace = 0;
	Vec3f m_vFacePoint = Vec3f(0, 0, 0);
	// FaceDirection's last answer: the direction and up row it was asked
	// with, then the right, up and forward rows it set.
	Vec3f m_avFaced[5];
	bool m_bFaced = false;
	TSmartPtr<IAIPathFinder> m_spCoarse;
	TSmartPtr<IAIPathFinder> m_spFine;
	Real m_fTurnTimer = 0.0f;
	Real m_fReplanTimer = 0.0f;
	Real m_fSinceProgress = 3.4e38f;

	SNamedEntityRef<CScenarioEntity> m_Target;
	Vec3f m_vTargetPosition;
	Real m_fAttackTimer = 0.0f;
	SNamedEntityRef<CScenarioEntity> m_Occupy;
	SNamedEntityRef<CScenarioEntity> m_Interact;
	UI32 m_uiActionType = 0;
	Real m_fActionTime = 0.0f;
	Real m_fActionDuration = 0.0f;
	UI32 m_uiActionId = 0;
	String m_strActionAnim;
	Vec3f m_vVelocity;
	Real m_fHitFlash = -1.0f;
	Real m_fHitTimer = -1.0f;
	I32 m_iHealRemainder = 0;
	Real m_fHealAccumulator = 0.0f;
	Real m_fHealAverage = 0.0f;
	TArray<String> m_aEntities;

private:
	void UpdateGroundAndBurning();
	void ApplyStatusOfHit(const SScenarioHit& hit);
	void ShowNumber(I32 value, bool bHeal, const SScenarioHit& hit);

	static bool IsSniperNestObject(const db::CDBGamePersistentEntity* pOccupied);
	// The unit's slot in the table, or NO_SLOT. Every link to a living unit
	// shares its one weak record; a unit nobody links to has none yet.
	static UI32 FindSightSlot(const CScenarioSightTable& table, const CScenarioUnit* pUnit) {
		const CProxyObject* pProxy = pUnit->m_pProxy;
		return pProxy ? table.Find(pProxy, pUnit->m_uiSightSlot) : CScenarioSightTable::NO_SLOT;
	}
	// Its slot there, given one when missing.
	static UI32 SightSlotOf(CScenarioSightTable& table, CScenarioUnit* pUnit);
	// In line: target choice and the attack ask it of every unit each tick.
	static bool ListHolds(const CScenarioSightList& list, const CScenarioUnit* pUnit) {
		const CScenarioSightTable* pTable = list.GetTable();
		return pTable && list.HasSlot(FindSightSlot(*pTable, pUnit));
	}
	// At the end of the list unless it holds the unit; a list without a
	// table gets one of its own.
	static void AddToList(CScenarioSightList& list, CScenarioUnit* pUnit);
	// Whether a march along the line stops short of its end.
	bool IsSightLineBlocked(const Vec3f& from, const Vec3f& direction, Real length) const;
	// TargetScore of a candidate at that distance.
	Real TargetScoreAt(const CScenarioUnit& candidate, I32 mode, Real distance) const;

	CScenarioSightList m_Relays;
	CScenarioSightList m_Sighted;
	// The unit's slot in the table it was last given one in (never saved):
	// tables check it before they answer by it.
	UI32 m_uiSightSlot = CScenarioSightTable::NO_SLOT;
	// Marks of the relay walk in progress (never saved): reached as a
	// partner, already offered as a relayed sighting.
	UI32 m_uiRelayQueued = 0;
	UI32 m_uiRelayOffered = 0;
	// The unit SelectTarget last kept for being a sighted candidate, until
	// the next choice (never saved).
	const CScenarioUnit* m_pSightedPick = nullptr;
	// IsPlainKind's answer once asked of the whole object: -1 not yet.
	mutable I8 m_iPlainKind = -1;
	// The tick's units hostile to this one, counted by the tick's pair pass
	// and known from then to the end of that tick's updates.
	UI32 m_uiTickHostiles = 0;
	bool m_bTickHostilesKnown = false;
	bool m_bPairPass = false;
	UI32 m_uiPassFaction = 0;
	// The definition node the unit last asked for and its class test's
	// answer (never saved): asked on every query and faction test.
	// GetUnitDef's answer for a node not yet cached (or none).
	CScenarioUnitDef* CacheUnitDef(CDBNode* pDef) const;
	mutable TWeakRef<CDBNode> m_UnitDefNode;
	mutable CScenarioUnitDef* m_pUnitDef = nullptr;
};

// "sOPE": the squad member in a mission, with its standing order
// ("soo_order": 0 none, 1 move, 2 work a capture point, 3 occupy an object,
// 4 attack, 5 use an ability), its combat timer and the campaign
// operative's looks and ailments (ScenarioOperative.cpp).
class CScenarioOperative : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioOperative)
public:
	enum EOrder : I32 { ORDER_NONE = 0, ORDER_MOVE, ORDER_INTERACT, ORDER_OCCUPY, ORDER_ATTACK, ORDER_ABILITY };

	CScenarioOperative();

	bool IsOperative() const override { return true; }
	const String& GetGender() const override { return m_strGender; }
	// The capture point of its standing order (order 2), or null.
	db::CDBGamePersistentEntity* GetCapturePointTarget() const override;
	// The unit's spawn, then a place in the run state's operative list.
	bool OnSpawn(CGameWorldScenario* pWorld) override;
	void RemoveFromWorld() override;
	// Carries out the standing order and keeps the combat timer, then the
	// unit's update.
	void Update(bool bSlowTick, Real dt) override;
	I32 GetPathSearchBudget() const override { return 50; }
	I32 GetPathSearchBudgetB() const override { return 25; }
	bool AcceptPathGoal(IAIPathFinder*) override { return false; }
	// A search of 1000 iterations is given up.
	bool ShouldStopPathSearch(IAIPathFinder* pFinder) override;

	// ---- orders ----
	void OrderMove(const Vec3f& position);
	// Index -1 takes the nearest interaction point; false for null or a
	// point without interaction points.
	bool OrderInteract(CScenarioEntity* pCapturePoint, I32 index);
	bool OrderOccupy(CScenarioEntity* pObject);
	void OrderAttack(CScenarioEntity* pTarget);
	void OrderUseAbilityAt(const String& ability, const Vec3f& point);
	void OrderUseAbilityOn(const String& ability, CScenarioEntity* pTarget);
	void Halt();
	void ClearOrder();
	void CancelInteractOrder();
	void LeaveObject();
	I32 GetOrder() const { return m_iOrder; }
	const Vec3f& GetOrderPosition() const { return m_vOrderPosition; }
	const String& GetOrderContext() const { return m_strOrderContext; }
	I32 GetOrderSubIndex() const { return m_iOrderSubIndex; }
	CScenarioEntity* GetOrderTarget() const { return m_OrderTarget.Get(); }
	// The order's target when the order is 3 and it is an object, else null.
	CScenarioEntity* GetOccupyOrderTarget() const;
	// The order's target when the order is 4 and it is a unit, else null.
	CScenarioUnit* GetAttackOrderTarget() const;
	bool IsStopFire() const { return m_bStopFire; }
	bool IsInCombat() const { return m_fCombatTimer >= 0.5f; }
	Real GetCombatTimer() const { return m_fCombatTimer; }
	void SetCombatTimer(Real t) { m_fCombatTimer = t; }
	// The base stats, without modifiers, into the description.
	void WriteStatsToDesc(CScenarioOperativeDesc* pDesc) const;
	// Named, built and dressed as the description says (generation).
	void SetupFromDesc(const CScenarioOperativeDesc& desc);
	// The campaign's operative of this node's name, through the host; null
	// without one (then nothing is written back and the definition's
	// attacks stay).
	IScenarioCampaignOperative* GetSimOperative() const;
	// The auto-attack effects by the campaign operative's weapon level.
	void ChooseWeaponEffects(const IScenarioCampaignOperative& campaign);
	// The portrait's atlas box or picture name, and the name shown for it.
	const String& GetPortrait() const { return m_strPortrait; }
	const String& GetDisplayName() const { return m_strDisplayName; }

	String m_strGender;

private:
	void LeaveCapturePoint();

	bool m_bStopFire = true;
	Real m_fCombatTimer = 0.0f;
	I32 m_iOrder = ORDER_NONE;
	String m_strOrderContext;
	SNamedEntityRef<CScenarioEntity> m_OrderTarget;
	I32 m_iOrderSubIndex = -1;
	Vec3f m_vOrderPosition = Vec3f(0, 0, 0);
	String m_strPortrait;
	String m_strDisplayName;
	bool m_bExpSick = false;
	bool m_bDeathDoor = false;
	UI32 m_uiExhaust = 0;
	UI32 m_uiDemoral = 0;
};

class CScenarioNPCGenerator;

// "sNPC": a creature of the mission (ScenarioNPC.cpp). It wanders while it
// has nothing to do, closes in on its target to a preferred distance inside
// its attack range (a "rabid" one circles it), uses its activated
// abilities by their hints and leaves its generator when it dies.
class CScenarioNPC : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioNPC)
public:
	CScenarioNPC();
	~CScenarioNPC() override;

	bool IsNPC() const override { return true; }
	void Update(bool bSlowTick, Real dt) override;
	I32 GetPathSearchBudget() const override { return m_fSinceProgress < 2.0f ? 10 : 6; }
	I32 GetPathSearchBudgetB() const override { return m_fSinceProgress < 2.0f ? 14 : 6; }
	// A search ends at the first node the target can be attacked from.
	bool AcceptPathGoal(IAIPathFinder* pFinder) override;
	bool ShouldStopPathSearch(IAIPathFinder* pFinder) override;
	void Die() override;

	// Leaves the old generator, joins the new one (null: none).
	void SetGenerator(CScenarioNPCGenerator* pGenerator);
	CScenarioNPCGenerator* GetGenerator();
	Real GetThinkTimer() const { return m_fThinkTimer; }
	void SetThinkTimer(Real t) {
		m_fThinkTimer = t;
		m_bThinkTimerSet = true;
	}
	const Vec3f& GetStrafeOffset() const { return m_vStrafe; }

protected:
	// Dead: the death ability runs on, else the body goes after 5 s.
	void UpdateDead(Real dt);

	String m_strGenerator;
	Real m_fThinkTimer = 0.0f;
	bool m_bThinkTimerSet = false;
	Vec3f m_vStrafe = Vec3f(0, 0, 0);
	TWeakRef<CScenarioNPCGenerator> m_Generator;
};

// "sNPG": an NPC that spawns NPCs from a spawn palette of the mission's
// palette, at an interval, while fewer than its maximum live.
class CScenarioNPCGenerator : public CScenarioNPC {
	VORN_DECLARE_DBNODE(CScenarioNPCGenerator)
public:
	CScenarioNPCGenerator();
	~CScenarioNPCGenerator() override;

	bool OnSpawn(CGameWorldScenario* pWorld) override;
	void Update(bool bSlowTick, Real dt) override;
	bool IsDestroyedForObjectives() const override { return m_bHasSpawned; }
	bool SetupFromDef() override;
	bool MoveBy(const Vec3f& direction, Real distance) override;
	virtual CScenarioNPCGenerator* AttachSpawn(CScenarioNPC* pNpc);
	virtual void DetachSpawn(CScenarioNPC* pNpc);

	I32 GetSpawnCount() const { return m_iSpawnCount; }
	I32 GetSpawnMaxCount() const { return m_iSpawnMaxCount; }
	I32 GetSpawnCounter() const { return m_iSpawnCounter; }
	Real GetSpawnTimer() const { return m_fSpawnTimer; }
	void SetSpawnTimer(Real t) { m_fSpawnTimer = t; }
	Real GetSpawnInterval() const { return m_fSpawnInterval; }
	bool HasSpawned() const { return m_bHasSpawned; }

private:
	void Spawn();

	I32 m_iSpawnCount = 0;
	I32 m_iSpawnMaxCount = 5;
	I32 m_iSpawnCounter = 0;
	UI32 m_uiSpawnFx = 0;
	Real m_fSpawnInterval = 5.0f;
	Real m_fSpawnTimer = 0.0f;
	bool m_bSpawnOnEnemy = false;
	String m_strSpawnPalette;
	bool m_bNpcLogic = false;
	bool m_bMobileCopy = true;
	bool m_bHasSpawned = false;
};

// The entity kinds and the entity definition in the database's node factory.
void RegisterScenarioUnitKinds(CDatabase& db);

} // namespace vorn
