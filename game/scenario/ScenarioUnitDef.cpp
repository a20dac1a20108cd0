/*
 * Ties the authored keys of a unit definition to the members that hold them, so that loaded
 * content lands directly in plain fields which units then read. The base stat block is bound last,
 * on the same object. The operative definition adds no keys of its own and differs just in its
 * registered type.
 */
#include "game/scenario/ScenarioUnitDef.h"

#include "engine/db/Database.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioUnitDef, CScenarioEntityDef, FourCC("dUNI"), 0, 0, "scenario_unit_def");
VORN_DEFINE_SERIALIZABLE(CScenarioOperativeDef, CScenarioUnitDef, FourCC("dOPE"), 0, 0, "scenario_operative_def");

CScenarioUnitDef::CScenarioUnitDef() {
	// The default here repeats the member's initialiser in the header; change both together.
	SetUInt("faction", 0, &m_uiFaction);
	SetReal("collision_radius", 0.4f, &m_fCollisionRadius);
	SetReal("turn_speed", 270.0f, &m_fTurnSpeed);
	SetString("native_abilities", "", &m_strNativeAbilities);
	SetString("spawn_on_death", "", &m_strSpawnOnDeath);
	SetBool("mobile", true, &m_bMobile);
	SetBool("auto_attack", true, &m_bAutoAttack);
	SetBool("attack_while_moving", false, &m_bAttackWhileMoving);
	SetBool("body_aim", false, &m_bBodyAim);
	SetBool("immortal", false, &m_bImmortal);
	SetBool("flying", false, &m_bFlying);
	SetBool("rabid", false, &m_bRabid);
	SetBool("immune_dmg_forward", false, &m_bImmuneForward);
	SetBool("immune_dmg_radiation", false, &m_bImmuneRadiation);
	SetBool("immune_dmg_fire", false, &m_bImmuneFire);
	SetBool("immune_dmg_psionic", false, &m_bImmunePsionic);
	SetBool("thrive_dmg_radiation", false, &m_bThriveRadiation);
	SetBool("no_target_idle", false, &m_bNoTargetIdle);
	SetInt("max_auto_attacks", 0, &m_iMaxAutoAttacks);
	SetBool("die_out_of_attacks", false, &m_bDieOutOfAttacks);
	SetInt("attack_damage_type", 1, &m_iAttackDamageType);
	SetReal("spawn_duration", 1.0f, &m_fSpawnDuration);
	SetUInt("m_eHardMovementSpace", 0, &m_uiMovementSpace);
	m_Stats.BindBase(*this);
}

CScenarioUnitDef::~CScenarioUnitDef() {}

Real CScenarioUnitDef::TurnDuration(Real angle) const {
	if (!(m_fTurnSpeed > 0.0f))
		return 0.0f;
	// At the default 270, a half turn of 3.1416 takes 3.1416 * 90 / 270, about 1.05 seconds.
	return angle * 90.0f / m_fTurnSpeed;
}

CScenarioOperativeDef::CScenarioOperativeDef() {}

CScenarioOperativeDef::~CScenarioOperativeDef() {}

} // namespace vorn
