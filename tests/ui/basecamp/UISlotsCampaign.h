/*
 * UISlotsCampaign.h: the stations' campaign of the rig with
 * tests/fixtures/ui/ui_slots.hxx laid over it for the slot screens' tests:
 * the fixture's traits among the sample's, a hospital of four beds at
 * capacity 2 whose slots "heal" 2 (the headquarter at level 3 lets it
 * grow), the treatment station's per-slot commands (evolve, cleanse,
 * evolve, cleanse) on four slots, the fixture's operatives in the barracks,
 * the fixture's items "A" and "B" after the sample's, and the funds given.
 */
#pragma once

#include "tests/ui/basecamp/UIStationsCampaign.h"

#include <string>

namespace vorn::test {

// The simulation; null when the campaign could not be made.
inline CSimulation* StartSlotsCampaign(CUIRig& rig, I32 funds) {
	CSimulation* pSim = StartStationsCampaign(rig);
	if (!pSim)
		return nullptr;
	const DBRef root = rig.App().GetDatabase()->GetRoot();
	for (const char* kind : {"traits", "effects"}) {
		const DBRef from = root.ResolvePath((std::string("/ui_slots.") + kind).c_str());
		const DBRef to = root.ResolvePath((std::string("/game.sim.traits_mutations.") + kind).c_str());
		for (I32 i = 0; i < from.GetChildCount(); ++i)
			to.AddChild(from.GetChild(i).Clone(), true);
	}
	const DBRef defs = root.ResolvePath("/game.sim.basecamp.stations");
	DBRef c4 = root.ResolvePath("/ui_slots.hospital_capacity_c4").Clone();
	c4.SetName("c4", false);
	defs.FindChild("hospital").FindChild("capacity").AddChild(c4, true);
	const DBRef treatment = defs.FindChild("treatment");
	const DBRef lay = root.ResolvePath("/ui_slots.treatment");
	// Other fixtures give the top efficiency row a slot command of its own.
	const DBRef rows = treatment.FindChild("efficiency");
	for (const char* key : {"round_command_slot0", "round_command_slot1", "round_command_slot2", "round_command_slot3"}) {
		treatment.SetString(key, lay.GetString(key, EmptyString()).GetText());
		for (I32 i = 0; rows.IsValid() && i < rows.GetChildCount(); ++i)
			rows.GetChild(i).SetString(key, lay.GetString(key, EmptyString()).GetText());
	}
	treatment.FindChild("capacity").RemoveFromParent();
	treatment.AddChild(lay.FindChild("capacity").Clone(), true);

	const DBRef campaign = pSim->GetCampaignNode();
	const DBRef stations = campaign.FindChild("stations");
	stations.FindChild("headquarter").SetUI32("efficiency_level", 3);
	DBRef hospital(pSim->GetHospitalStation());
	hospital.SetUI32("capacity_level", 2);
	hospital.SetUI32("efficiency_level", 2);
	const DBRef barracks(pSim->GetBarracksStation());
	const DBRef ops = root.ResolvePath("/ui_slots.barracks");
	for (I32 i = 0; i < ops.GetChildCount(); ++i)
		barracks.AddChild(ops.GetChild(i).Clone(), true);
	campaign.FindChild("resources").SetI32("funds", funds);
	const DBRef items = root.ResolvePath("/game.sim.world_map.items");
	const DBRef fixtureItems = root.ResolvePath("/ui_slots.items");
	for (I32 i = 0; items.IsValid() && i < fixtureItems.GetChildCount(); ++i)
		items.AddChild(fixtureItems.GetChild(i).Clone(), true);
	return pSim;
}

} // namespace vorn::test
