/*
 * UIStationsCampaign.h: what the station screens' tests share: a new
 * campaign of the rig's simulation with the "recruit" campaign of
 * tests/fixtures/ui/ui_stations.hxx laid over it (the new campaign's
 * recruits gone first), the barracks' first capacity row set to the given
 * capacity; and a spy that writes down the tokens of every "popup_yes_no"
 * line instead of opening the dialog.
 */
#pragma once

#include "engine/db/console/CommandRegistry.h"
#include "engine/db/Database.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "tests/ui/rig/UIRig.h"

#include <string>
#include <vector>

namespace vorn::test {

// The simulation; null when the campaign could not be made.
inline CSimulation* StartStationsCampaign(CUIRig& rig, I32 barracksCapacity = 5) {
	CSimulation* pSim = rig.App().GetSimulation();
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	root.ResolvePath("/game.sim.basecamp.stations.barracks.capacity.c1").SetI32("capacity", barracksCapacity);
	DBRef old = root.FindChild("ui_stations_campaign");
	if (old.IsValid())
		old.RemoveFromParent();
	const DBRef holder = root.GetOrCreateChild("ui_stations_campaign");
	if (!pSim || !pSim->Init(holder))
		return nullptr;
	const DBRef campaign = pSim->GetCampaignNode();
	for (const char* station : {"recruitment", "barracks"})
		campaign.FindChild("stations").FindChild(station).RemoveChildren(nullptr);
	const DBRef patch = root.ResolvePath("/ui_stations.campaigns.recruit.simulation");
	if (!patch.IsValid() || !holder.AddChild(patch.Clone(), true))
		return nullptr;
	return pSim;
}

// The tokens after the command word of each "popup_yes_no" line.
class CQuestionSpy {
public:
	explicit CQuestionSpy(CDatabase* pDb) : m_pDb(pDb) {
		m_pDb->RegisterCommand(UI_CMD_POPUP_YES_NO, "popup_yes_no", "", m_Listener, this, &CQuestionSpy::OnCommand);
	}
	~CQuestionSpy() { m_pDb->RemoveCommandListener(m_Listener); }
	void OnCommand(Event_UserCommand& e) {
		std::vector<std::string> tokens;
		for (UI32 i = 1; e.args && i < e.args->GetCount(); ++i)
			tokens.push_back((*e.args)[i].text.GetText());
		m_Lines.push_back(tokens);
	}
	CDatabase* m_pDb;
	TEventListener<Event_UserCommand> m_Listener;
	std::vector<std::vector<std::string>> m_Lines;
};

} // namespace vorn::test
