/*
 * Ties members of the two hand-over records to named node keys, so that setting a key, as SetTags
 * does, updates the member its getter returns.
 */
#include "game/scenario/ScenarioState.h"

#include "engine/db/Database.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioIOState, CDBNode, FourCC("sIOS"), 0, 0, "scenario_io_state");
VORN_DEFINE_SERIALIZABLE(CScenarioOperativeDesc, CDBNode, FourCC("dSOD"), 0, 0, "scenario_operative_desc");

// ---- hand-over records -------------------------------------------------------------

CScenarioIOState::CScenarioIOState() { SetString("tags", "", &m_strTags); }

DBRef CScenarioIOState::GetSquadNode() { return DBRef(this).GetOrCreateChild("squad"); }

CScenarioOperativeDesc::CScenarioOperativeDesc() {
	// The unit statistics first, then what only the description carries.
	m_Stats.BindBase(*this);
	SetString("portrait", "", &m_strPortrait);
	SetString("display_name", "", &m_strDisplayName);
	SetString("gender", "male", &m_strGender);
	// The flags and counts have no initialiser in the class, so the defaults given here are what
	// they start from.
	SetBool("AILMENT_expsick", false, &m_bExpSick);
	SetBool("AILMENT_deathdoor", false, &m_bDeathDoor);
	SetUInt("AILMENT_exhaust", 0, &m_uiExhaust);
	SetUInt("AILMENT_demoral", 0, &m_uiDemoral);
	SetString("sim_name", "unknown", &m_strSimName);
	// A bare name without a level: at level 2 FindOperativeDefinition starts at "operative_LVL2"
	// and falls back as far as "operative".
	SetString("def", "operative", &m_strDef);
	SetString("effects", "", &m_strEffects);
	SetString("abilities", "", &m_strAbilities);
}

} // namespace vorn
