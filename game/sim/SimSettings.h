/*
 * SimSettings.h: CSimSettings ("sim_Settings"), one difficulty's tunable
 * numbers: the children of "/game.sim.basecamp.settings", one per name
 * ("easy" is the fallback, "hard" is what an achievement asks for). Its keys
 * are bound to members, so readers take the members straight.
 * The default record (every key at its default, empty name) lives for the
 * whole run and stands in when a campaign has no settings node.
 * Main thread only.
 */
#pragma once

#include "game/sim/SimNode.h"

namespace vorn {

class CSimSettings : public CDBNode {
	VORN_DECLARE_SIMNODE(CSimSettings)
public:
	CSimSettings();

	// The record with every key at its default; made on first use.
	static const CSimSettings& GetDefault();

	Real m_fSquadSpeed;
	Real m_fSquadEventDistance;
	I32 m_iStartingFunds;
	I32 m_iTouristRewardFactor;
	Real m_fOpHealthScale;
	Real m_fOpMoraleScale;
	I32 m_iMiaDuration;
	I32 m_iMoraleDecay;
	bool m_bItemCostFromSeverity;
	String m_strBalanceDemands;
	String m_strBalanceRewards;
	String m_strExtraEventTags;
	String m_strExtraEventTagsLookup;
};

} // namespace vorn
