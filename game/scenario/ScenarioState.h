/*
 * ScenarioState.h: the records that carry one mission between the campaign
 * and the mission world, all children of the save's mission hand-over node
 * (the campaign node's "scenario"): CScenarioIOState ("scenario_io_state"),
 * used for the mission's parameters ("in_state") and its results
 * ("out_state"); CScenarioRunState ("scenario_run_state"), the live mission
 * ("run_state"); and CScenarioOperativeDesc ("scenario_operative_desc"), one
 * squad operative as the mission sees it, kept under a record's "squad".
 * For now they hold what the campaign writes and reads: the mission world
 * that builds units from them arrives with the missions. Registered by
 * RegisterScenarioNodeKinds (ScenarioAbility.h). Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CDatabase;

// Registers the three record kinds with the database.
void RegisterScenarioStateKinds(CDatabase& db);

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
	UI32 GetHealth() const { return m_uiHealth; }

private:
	UI32 m_uiLevel;
	UI32 m_uiExposure;
	UI32 m_uiHealth;
	UI32 m_uiMorale;
	UI32 m_uiHealthMax;
	UI32 m_uiMoraleMax;
	Real m_fMoveSpeed;
	UI32 m_uiAttackDamage;
	Real m_fAttackInterval;
	Vec2f m_vAttackRange;
	Real m_fVisionRange;
	Real m_fDetectRange;
	Real m_fRelayRange;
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

// "sRUS": the live mission. Its resource parameters "cash", "bio", "data"
// and "tech" (absent = 0) count what the squad picked up.
class CScenarioRunState : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioRunState)
public:
	CScenarioRunState();

	// Fills the results: out_state's "bio", "tech", "data", "cash" from this
	// run state, and out_state's "squad" gets a copy of every description of
	// in_state's "squad" it does not hold yet (the mission's units, which
	// would update them, arrive with the missions).
	void WriteOutState(CScenarioIOState* pInState, CScenarioIOState* pOutState);
	// The charges of an operative's ability in this mission. Without mission
	// units (they arrive with the missions) they come from the definition
	// under "/game.ability": none, false; an automatic one (usage 0 to 2)
	// 0 and 0; else both its "charges", -1 for unlimited. True when found.
	bool GetAbilityCharges(const String& operative, const char* ability, I32* pTotal, I32* pRemaining) const;
	// The child "entity": the records of the mission's entities; null
	// while there is none.
	DBRef GetEntityNode();
};

} // namespace vorn
