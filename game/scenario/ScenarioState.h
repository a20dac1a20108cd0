/*
 * ScenarioState.h: the records that carry one mission between the campaign
 * and the mission world, all children of the save's mission hand-over node
 * (the campaign node's "scenario"): CScenarioIOState ("scenario_io_state"),
 * used for the mission's parameters ("in_state") and its results
 * ("out_state"); CScenarioRunState ("scenario_run_state"), the live mission
 * ("run_state"); and CScenarioOperativeDesc ("scenario_operative_desc"), one
 * squad operative as the mission sees it, kept under a record's "squad".
 * The run state keeps every mission entity as a record under its child
 * "entity" and ticks them (ScenarioTick.cpp); ScenarioRunState.cpp holds
 * the records, relations and results. Registered by
 * RegisterScenarioNodeKinds (ScenarioAbility.h). Main thread only.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "game/scenario/PathFinder.h"
#include "game/scenario/ScenarioSightList.h"
#include "game/scenario/UnitStats.h"

namespace vorn {

class CDatabase;
class CGameWorldScenario;
class CScenarioEntity;
class CScenarioCamera;
class CScenarioUnit;
class CScenarioOperative;
class CScenarioObjective;
class CScenarioObjectiveData;
struct SScenarioHit;
class CSGCamera;
struct SSGRenderContext;

// The operative definition for a description: "def" + "_LVL" + level,
// walking down to the bare "def"; null when none resolves under actors.
DBRef FindOperativeDefinition(const DBRef& actors, const String& def, UI32 level);

// "sIOS": one bound key, "tags"; "severity", "biome", "zone", "setting" and
// the resource keys are plain parameters of the node.
class CScenarioIOState : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioIOState)
public:
	CScenarioIOState();

	const String& GetTags() const { return m_strTags; }
	void SetTags(const String& tags) { SetString("tags", tags); }
	// The child "squad", made as a plain node when missing.
	DBRef GetSquadNode();

private:
	String m_strTags;
};

// "dSOD": the unit statistics, then the operative's looks, ailments, names
// and the comma lists of its mission effects and abilities.
class CScenarioOperativeDesc : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioOperativeDesc)
public:
	CScenarioOperativeDesc();

	const String& GetSimName() const { return m_strSimName; }
	const String& GetDef() const { return m_strDef; }
	const String& GetAbilities() const { return m_strAbilities; }
	const String& GetEffects() const { return m_strEffects; }
	UI32 GetHealth() const { return m_Stats.GetHealth(); }
	// The base keys only; its modifiers stay at their defaults.
	const SScenarioUnitStats& GetStats() const { return m_Stats; }
	SScenarioUnitStats& Stats() { return m_Stats; }

private:
	SScenarioUnitStats m_Stats;
	String m_strPortrait;
	String m_strDisplayName;
	String m_strGender;
	bool m_bExpSick;
	bool m_bDeathDoor;
	UI32 m_uiExhaust;
	UI32 m_uiDemoral;
	String m_strSimName;
	String m_strDef;
	String m_strEffects;
	String m_strAbilities;
};

// An objective of "objs": its instance under "objectives" and its
// definition, both weak. The objectives register themselves with a later
// step of the missions; until then no name resolves.
struct SEntityLink {
	TWeakRef<CDBNode> m_Data;
	TWeakRef<CDBNode> m_Objective;

	// Both ends live and of their classes.
	bool IsLive() const { return GetData() && GetObjective(); }

	// ---- the definition's operations on the data (ScenarioObjective.cpp);
	// false, 0 or nothing unless both ends live ----
	CScenarioObjectiveData* GetData() const;
	CScenarioObjective* GetObjective() const;
	void Prepare();
	void AddRequiredSpawns(TArray<String>& spawnList);
	void OnLayoutPlaced();
	void OnLayoutComplete();
	void Resolve();
	void Update(Real dt);
	I32 GetRating() const;
	bool IsSucceeded() const;
	bool IsFailed() const;
	bool IsPending() const;
	Real GetStateTimer() const;
	// The state timer restarts and the definition hears of it.
	void Show();
	void Hide();
	// True when either end is gone.
	bool IsHidden() const;
	// Both ends live, neither succeeded nor failed.
	bool IsActive() const;
};

// "sRUS": the live mission. Its resource parameters "cash", "bio", "data"
// and "tech" (absent = 0) count what the squad picked up. Saved: "tick_timer",
// "last_obj_compl", "objs", "objs_recent", "enemy_enh", "scenario_palette"
// and the children "entity" and "objectives"; the rest is rebuilt after a
// load. Lists of entities hold weak links: a record the console deletes
// reads as null.
class CScenarioRunState : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioRunState)
public:
	CScenarioRunState();

	// ---- accessors ----
	void SetWorld(CGameWorldScenario* pWorld) { m_pWorld = pWorld; }
	CGameWorldScenario* GetWorld() const { return m_pWorld; }
	// The child "entity", made as a plain node when missing.
	DBRef GetEntityNode();
	const TArray<SEntityLink>& GetEntityLinks() const { return m_aEntityLinks; }
	// Any bit of the mask set; a new run state holds bit 1.
	bool IsPaused(UI32 uiMask) const { return (m_uiPause & uiMask) != 0; }
	void Pause(UI32 uiBits) { m_uiPause |= uiBits; }
	void Resume(UI32 uiBits) { m_uiPause &= ~uiBits; }
	Real GetTickTimer() const { return m_fTickTimer; }
	void SetTickTimer(Real t) { m_fTickTimer = t; }
	void AddRecentObjectives(const String& names);
	void RemoveRecentObjectives(const String& names);
	const String& GetRecentObjectives() const { return m_strRecentObjectives; }
	const String& GetObjectives() const { return m_strObjectives; }
	void SetObjectiveOperative(CScenarioOperative* pOperative);
	CScenarioOperative* GetObjectiveOperative();
	// The level entities generation places (repolicy 1 and 2).
	void AddSpawnPoint(CScenarioEntity* pEntity);
	void AddDormantCandidate(CScenarioEntity* pEntity);
	// An objective took it: it is no candidate any more.
	void RemoveDormantCandidate(CScenarioEntity* pEntity);
	const TArray<TWeakRef<CScenarioEntity>>& GetSpawnPoints() const { return m_aSpawnPoints; }
	const TArray<TWeakRef<CScenarioEntity>>& GetDormantCandidates() const { return m_aDormantCandidates; }
	// The operatives in the world.
	void AddSquadUnit(CScenarioUnit* pUnit);
	void RemoveSquadUnit(CScenarioUnit* pUnit);
	const TArray<TWeakRef<CScenarioUnit>>& GetSquadUnits() const { return m_aSquad; }
	// The palette node "scenario_palette" names (resolved once), its child.
	DBRef GetPaletteChild(const char* name);
	I32 GetNpcRotationStart() const { return m_iNpcStart; }
	void SetNpcRotationStart(I32 start) { m_iNpcStart = start; }
	// The mission camera: the camera record CompleteSetup found; null
	// until there is one.
	CScenarioCamera* GetCamera() const;
	bool IsRefreshDue() const { return m_bRefresh; }
	void RequestRefresh() { m_bRefresh = true; }

	// ---- relations of factions a (asking) and b; 7 reads as 0, 10 none ----
	static bool IsHostile(UI32 a, UI32 b);
	static bool IsFriendly(UI32 a, UI32 b);
	static bool IsAllied(UI32 a, UI32 b);

	// ---- entity records (ScenarioRunState.cpp) ----
	// A copy of the definition's "instance" prototype under "entity", named
	// after the definition (made unique among the records), placed and
	// linked to it; spawned with bSpawn. Null when the prototype is no
	// entity or the spawn fails.
	CScenarioEntity* CreateEntity(const DBRef& def, const Matrix43& transform, bool bSpawn);
	// OnSpawn in the world; a failure destroys and detaches the record.
	bool SpawnEntity(CScenarioEntity* pEntity);
	// A copy of a level entity as a record, spawned.
	CScenarioEntity* AdoptEntity(CScenarioEntity* pLevelEntity);
	// An entity placed in the level, not one of the records.
	bool IsForeignEntity(const CDBNode* pNode) const;
	// The record named like the level entity, or null.
	CScenarioEntity* FindEntityRecord(const CDBNode* pNode);
	// The definition's "flavor" is empty or names a tag the mission holds.
	bool MatchesFlavor(const CDBNode* pLevelEntity) const;
	void RemoveEntitiesFromWorld();
	void DrawEffects(CSGCamera* pCamera, SSGRenderContext& context);
	// Nothing for no target or a destroyed one; a hostile hit ends the
	// source's hidden status. Hits nested deeper than 8 are dropped.
	bool ApplyHit(const SScenarioHit& hit);

	// ---- layout (ScenarioLayout.cpp) ----
	// A new layout from the hand-over; false without a mission camera.
	bool Generate();
	bool RestoreAfterLoad() { return CompleteSetup(false); }
	bool CompleteSetup(bool bGenerated);
	// The camera record from "/game.class.default_camera"; false when none.
	bool MakeCamera();
	const TArray<DBRef>& GetExitLocators() const { return m_aExitLocators; }

	// ---- objectives ----
	void RebuildEntityLinks();
	void AddObjectives(const String& names);
	void ShowObjectives(const String& names);
	void HideObjectives(const String& names);
	I32 GetLowestObjectiveRating() const;
	bool HasPendingObjective() const;
	void FinishMission();

	// ---- results ----
	// Fills the results: out_state's "bio", "tech", "data", "cash" from this
	// run state, and out_state's "squad" gets a copy of every description of
	// in_state's "squad" it does not hold yet.
	void WriteOutState(CScenarioIOState* pInState, CScenarioIOState* pOutState);
	// -1 without a live squad unit; 3 without an open objective.
	I32 GetEvacStatus() const;
	// The charges of an operative's ability: the squad unit's answer, else
	// the definition under "/game.ability": none, false; an automatic one
	// 0 and 0; else both its "charges", -1 for unlimited. True when found.
	bool GetAbilityCharges(const String& operative, const char* ability, I32* pCurrent, I32* pMaximum) const;
	// A dying mutant counts in the profile's "mutants_killed".
	void OnUnitDied(CScenarioUnit* pUnit);

	// ---- the tick (ScenarioTick.cpp) ----
	void Update(Real dt);
	void Tick(Real dt);
	// Iterations of path search for a request: faction 0 always 25 or 50,
	// the others share about 50 a tick.
	I32 GetPathBudget(I32 faction, I32 kind, Real wait) const;
	void UsePathBudget(I32 iterations, I32 faction, I32 kind);

	// ---- placement and enhancements (ScenarioPlacement.cpp) ----
	// An enemy generation still has to stand somewhere; the hotspot it was
	// scattered round, null until placed.
	struct SPendingSpawn {
		TWeakRef<CDBNode> m_Hotspot;
		DBRef m_Def;
		Real m_fRadius = 1.0f;
		Vec3f m_vPosition = Vec3f(0, 0, 0);
	};
	// The flood callback that gathers the points round one hotspot where an
	// enemy of the given radius fits.
	class CEnemyLocationGenerator : public IAIPathFinder_Callback {
	public:
		explicit CEnemyLocationGenerator(CScenarioRunState* pRun) : m_pRun(pRun) {}
		virtual ~CEnemyLocationGenerator() = default;
		void Begin(I32 flying);
		bool AcceptGoal(IAIPathFinder* pFinder, const Vec3f& position, float g, float f, float h) override;
		bool ShouldStop(IAIPathFinder*) override { return false; }
		bool CanStep(const Vec3f& from, const Vec3f& to) override;

		Vec3f m_vTarget = Vec3f(0, 0, 0);
		Real m_fRadius = 1.0f;
		Real m_fMaxDistance2 = 100.0f;
		TSmartPtr<IAIPathFinder> m_spFinder;
		TArray<Vec3f> m_aCandidates;
		I32 m_iFlying = 0;
		CScenarioRunState* m_pRun;
	};
	// Out of the start area (by walking distance once the start flood
	// stands) and clear of every record and placed pending spawn by the
	// clearance radius; the deepest overlap is left in GetContact/GetDepth.
	bool IsPositionFree(const Vec3f& point);
	void PlacePendingSpawns();
	void SetClearanceRadius(Real radius) { m_fClearanceRadius = radius; }
	const Vec3f& GetContact() const { return m_vContact; }
	Real GetDepth() const { return m_fDepth; }
	void SetStartArea(const Vec3f& start, Real safeRadius, Real scatter) {
		m_vStart = start;
		m_fStartSafeRadius = safeRadius;
		m_fScatterDistance = scatter;
	}
	const Vec3f& GetStartPosition() const { return m_vStart; }
	// The flood that measures the start area by walking distance.
	void FloodStartArea();
	IAIPathFinder* GetStartFlood() const { return m_spStartFlood; }
	TArray<SPendingSpawn>& PendingSpawns() { return m_aPending; }
	void RebuildEnemyEnhancements();
	// The ability tags the mission adds to units of the named definition.
	String GetEnemyEnhancement(const String& defName) const;
	// Clearance tests and floods the last layout ran.
	UI32 GetPositionTestCount() const { return m_uiPositionTests; }
	UI32 GetFloodCount() const { return m_uiFloods; }
	UI32 GetFloodStepCount() const { return m_uiFloodSteps; }

private:
	UI32 m_uiPause = 1;
	Real m_fTickTimer = 0.0f;
	TArray<TWeakRef<CScenarioUnit>> m_aSquad;
	TWeakRef<CScenarioCamera> m_Camera;
	String m_strObjectiveOperative;
	TWeakRef<CScenarioOperative> m_ObjectiveOperative;
	CGameWorldScenario* m_pWorld = nullptr;
	String m_strObjectives;
	String m_strRecentObjectives;
	String m_strEnemyEnhancements;
	String m_strPalette;
	DBRef m_Palette;
	I32 m_iNpcStart = 0;
	TArray<SEntityLink> m_aEntityLinks;
	bool m_bRefresh = false;
	TArray<TWeakRef<CScenarioEntity>> m_aSpawnPoints;
	TArray<TWeakRef<CScenarioEntity>> m_aDormantCandidates;
	TArray<DBRef> m_aExitLocators;
	I32 m_aiPathBudget[4] = {0, 0, 0, 0};
	// The units the tick's sightings and relay links name; made anew only
	// while a list of an earlier tick still holds it.
	TSmartPtr<CScenarioSightTable> m_spSightTable;
	// The child "entity" as last found, while the children's layout stamp
	// is the one it was found at (its parent holds it that long).
	CDBNode* m_pEntityNode = nullptr;
	UI64 m_uiEntityStamp = 0;
	// How deep hits are nested in ApplyHit now, and whether a dropped one
	// was reported.
	I32 m_iHitDepth = 0;
	bool m_bHitDepthReported = false;

	// Placement, only while a layout is made.
	Vec3f m_vStart = Vec3f(0, 0, 0);
	Real m_fStartSafeRadius = 10.0f;
	Real m_fScatterDistance = 10.0f;
	TSmartPtr<IAIPathFinder> m_spStartFlood;
	Real m_fClearanceRadius = 1.0f;
	Vec3f m_vContact = Vec3f(0, 0, 0);
	Real m_fDepth = 0.0f;
	TArray<SPendingSpawn> m_aPending;
	UI32 m_uiPositionTests = 0;
	UI32 m_uiFloods = 0;
	UI32 m_uiFloodSteps = 0;
	// Definition name (any case) to the comma list of ability tags.
	TMap<String, String, TStdHash<8, true>, TStdAllocator<256, 64>, TValueCompareIgnoreCase<String>> m_EnemyEnhancements;
};

} // namespace vorn
