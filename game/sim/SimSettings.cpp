#include "game/sim/SimSettings.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimSettings, CDBNode, "sSet", "sim_Settings");

// The members have no initializers of their own, so a new one needs its binding here as well; an
// unbound number or flag would start with an indeterminate value.
CSimSettings::CSimSettings() {
	SimBindKey(*this, "squad_speed", Real(80.0), &m_fSquadSpeed);
	SimBindKey(*this, "squad_event_distance", Real(200.0), &m_fSquadEventDistance);
	SimBindKey(*this, "starting_funds", I32(0), &m_iStartingFunds);
	SimBindKey(*this, "tourist_reward_factor", I32(100), &m_iTouristRewardFactor);
	SimBindKey(*this, "op_health_scale", Real(1.0), &m_fOpHealthScale);
	SimBindKey(*this, "op_morale_scale", Real(1.0), &m_fOpMoraleScale);
	SimBindKey(*this, "MIA_duration", I32(2), &m_iMiaDuration);
	SimBindKey(*this, "morale_decay", I32(0), &m_iMoraleDecay);
	SimBindKey(*this, "item_cost_from_severity", false, &m_bItemCostFromSeverity);
	SimBindKey(*this, "balance_demands", "demands", &m_strBalanceDemands);
	SimBindKey(*this, "balance_rewards", "rewards", &m_strBalanceRewards);
	SimBindKey(*this, "extra_event_tags", "", &m_strExtraEventTags);
	SimBindKey(*this, "extra_event_tags_lookup", "", &m_strExtraEventTagsLookup);
}

const CSimSettings& CSimSettings::GetDefault() {
	// Held for the whole run; never written, so one record serves every
	// simulation in the process.
	static const CDBNodePtr s_spDefault(new CSimSettings());
	// The pointer is typed as the base node; the cast down holds because the line above creates a
	// CSimSettings.
	return static_cast<const CSimSettings&>(*s_spDefault);
}

} // namespace vorn
