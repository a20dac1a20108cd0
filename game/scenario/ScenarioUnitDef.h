/*
 * ScenarioUnitDef.h: what content authors write for everything in a mission
 * that moves, fights or can be destroyed. CScenarioUnitDef
 * ("scenario_unit_def") holds the unit's static properties under their keys
 * and then the thirteen base stat keys; a unit copies that block at set-up.
 * CScenarioOperativeDef ("scenario_operative_def") is the same thing under
 * the squad's own type name. A missing key keeps its default, so an empty
 * definition is a mobile, auto-attacking faction-0 unit. Main thread only.
 */
#pragma once

#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/UnitStats.h"

namespace vorn {

// "dUNI".
class CScenarioUnitDef : public CScenarioEntityDef {
	VORN_DECLARE_DBNODE(CScenarioUnitDef)
public:
	CScenarioUnitDef();
	~CScenarioUnitDef() override;

	// Seconds a turn through the angle (radians) takes; a turn speed of 0 or
	// below turns at once rather than never.
	Real TurnDuration(Real angle) const;
	// Radius 1 or more: large for path finding.
	bool IsLarge() const { return m_fCollisionRadius >= 1.0f; }
	// 0 or less: never runs dry.
	bool HasUnlimitedAttacks() const { return m_iMaxAutoAttacks <= 0; }
	const SScenarioUnitStats& GetBaseStats() const { return m_Stats; }

	UI32 m_uiFaction = 0;
	Real m_fCollisionRadius = 0.4f;
	Real m_fTurnSpeed = 270.0f;
	String m_strNativeAbilities;
	String m_strSpawnOnDeath;
	bool m_bMobile = true;
	bool m_bAutoAttack = true;
	bool m_bAttackWhileMoving = false;
	bool m_bBodyAim = false;
	bool m_bImmortal = false;
	bool m_bFlying = false;
	bool m_bRabid = false;
	bool m_bImmuneForward = false;
	bool m_bImmuneRadiation = false;
	bool m_bImmuneFire = false;
	bool m_bImmunePsionic = false;
	bool m_bThriveRadiation = false;
	bool m_bNoTargetIdle = false;
	I32 m_iMaxAutoAttacks = 0;
	bool m_bDieOutOfAttacks = false;
	I32 m_iAttackDamageType = 1;
	Real m_fSpawnDuration = 1.0f;
	UI32 m_uiMovementSpace = 0;

private:
	SScenarioUnitStats m_Stats;
};

// "dNPC": a unit definition whose level instances wait as spawn points
// ("repolicy" 1).
class CScenarioNPCDef : public CScenarioUnitDef {
	VORN_DECLARE_DBNODE(CScenarioNPCDef)
public:
	CScenarioNPCDef();
	~CScenarioNPCDef() override;
};

// "dOPE".
class CScenarioOperativeDef : public CScenarioUnitDef {
	VORN_DECLARE_DBNODE(CScenarioOperativeDef)
public:
	CScenarioOperativeDef();
	~CScenarioOperativeDef() override;
};

} // namespace vorn
