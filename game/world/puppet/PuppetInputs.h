/*
 * PuppetInputs.h: CDBFXPuppet_BlendTreeInputs ("puppet_input"), the numbers
 * a character's blend tree selects and blends by. Content holds one per
 * character kind with the tree under its child "ROOT"; each puppet keeps a
 * deep copy and writes the values every frame. Every field is the storage
 * of the parameter of its name, so the tree's blend nodes, a database file
 * and the puppet all see one value. A ranged input is a value with "_min",
 * "_max" and "_wrap" parameters that a blend node reads when it binds.
 * RegisterPuppetInputType hands the type to a database. Main thread only.
 */
#pragma once

#include "engine/db/DBNode.h"

namespace vorn {

class CDatabase;

struct SPuppetRangedInput {
	Real m_fValue = 0.0f;
	Real m_fMin = 0.0f;
	Real m_fMax = 1.0f;
	bool m_bWrap = false;
};

class CDBFXPuppet_BlendTreeInputs : public CDBNode {
	VORN_DECLARE_DBNODE(CDBFXPuppet_BlendTreeInputs)
public:
	enum EInput : UI32 {
		MOVE_SPEED,
		MOVE,
		MOVE_YAW,
		TURN_SPEED,
		ROTATE_LOWER,
		WEAPON,
		HEAVY,
		GRENADE,
		MELEE,
		AIMING,
		AIM_YAW,
		DEATH_INSTANT,
		DEATH_TYPE,
		DEATH_YAW,
		DEATH_TIME,
		KILL_YAW,
		KO_TYPE,
		KO_YAW,
		LOOK_TIME,
		SUBMERGED,
		EMERGE_TIME,
		CHARGE_PROGRESS,
		INPUT_COUNT
	};
	enum EAttackDelay : UI32 {
		DELAY_GUN,
		DELAY_RIFLE,
		DELAY_HEAVY,
		DELAY_GRENADE,
		DELAY_MELEE,
		DELAY_MELEE2,
		DELAY_CHARGE,
		DELAY_COUNT
	};

	CDBFXPuppet_BlendTreeInputs();

	SPuppetRangedInput& Input(EInput which) { return m_aInputs[which]; }
	const SPuppetRangedInput& Input(EInput which) const { return m_aInputs[which]; }
	Real GetAttackDelay(EAttackDelay which) const { return m_afAttackDelays[which]; }

	static const char* GetInputName(EInput which);
	static const char* GetAttackDelayName(EAttackDelay which);

private:
	SPuppetRangedInput m_aInputs[INPUT_COUNT];
	Real m_afAttackDelays[DELAY_COUNT] = {};
};

// Registers the node's creator with the database, once.
void RegisterPuppetInputType(CDatabase& database);

} // namespace vorn
