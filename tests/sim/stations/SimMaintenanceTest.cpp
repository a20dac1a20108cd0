// Base-camp maintenance: the repairs after a squad came home, the repairs of
// every state, spent missing-in-action data and a station name that no
// container answers to.
#include "tests/sim/SimCommandsWorld.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Writes both halves of a placement straight into the data, the operative's "station" key and the
// container's slot key, with no fee, check or message. The id must name an operative the barracks
// can find, because the pointer is used unchecked.
void Place(CSimCommandsWorld& w, const char* id, const char* container, UI32 slot) {
	CSimOperative* pOperative = w.Sim().GetBarracksStation()->FindOperative(id);
	pOperative->SetString("station", container);
	// A container directly under the node wins; otherwise the name is looked up under "stations".
	// That lets the same call place someone in "squad" and in "hospital".
	DBRef(w.Node().FindChild(container).IsValid() ? w.Node().FindChild(container)
												  : w.Node().FindChild("stations").FindChild(container))
		.SetString(CSimSlotContainer::GetSlotKey(slot).GetText(), id);
}

std::string StationOf(CSimCommandsWorld& w, const char* id) {
	return w.Sim().GetBarracksStation()->FindOperative(id)->GetStation().GetText();
}

TEST(SimMaintenanceTest, ASquadThatCameHomeIsSentToTheBarracks) {
	CSimCommandsWorld w;
	w.Hire("op_1");
	w.Hire("op_2");
	// The operatives are placed after this change and the output is cleared after that, so the
	// expected text holds only what the switch to base camp writes.
	w.Sim().SetState(SIMSTATE_EVACUATED);
	Place(w, "op_1", "squad", 0);
	Place(w, "op_2", "squad", 1);
	w.m_Output.clear();
	w.Sim().SetState(SIMSTATE_BASECAMP);
	// The order matters: first the slots are emptied in slot order, then the operatives are moved
	// one by one.
	EXPECT_EQ(w.m_Output,
		"[SIM] INFO: state: 1\r\n\n"
		"[SIM] WARNING: [SIM][BASECAMP] Maintenance warning: Squad slot 0 was not empty (op_1). Now it is.\n"
		"[SIM] WARNING: [SIM][BASECAMP] Maintenance warning: Squad slot 1 was not empty (op_2). Now it is.\n"
		"[SIM] WARNING: [SIM][BASECAMP] Maintenance warning: Operative op_1 was in. Moved to Barracks.\n"
		"[SIM] WARNING: [SIM][BASECAMP] Maintenance warning: Operative op_2 was in. Moved to Barracks.\n");
	EXPECT_EQ(StationOf(w, "op_1"), "barracks");
	EXPECT_EQ(StationOf(w, "op_2"), "barracks");
	EXPECT_EQ(CSimCommandsWorld::Key(w.Sim().GetSquad(), "slot0"), "");
	EXPECT_EQ(CSimCommandsWorld::Key(w.Sim().GetSquad(), "slot1"), "");
}

TEST(SimMaintenanceTest, AnOperativeOfAMissingSquadComesHomeToo) {
	CSimCommandsWorld w;
	w.Hire("op_1")->SetString("station", "squad");
	// With the squad node gone there is no slot to empty, so only the operative's own "station"
	// key can bring op_1 home.
	w.Node().RemoveChild("squad");
	w.m_Output.clear();
	w.Sim().SetState(SIMSTATE_BASECAMP);
	EXPECT_EQ(w.m_Output, "[SIM] INFO: state: 1\r\n\n"
						  "[SIM] WARNING: [SIM][BASECAMP] Maintenance warning: Operative op_1 was in. Moved to Barracks.\n");
	EXPECT_EQ(StationOf(w, "op_1"), "barracks");
}

TEST(SimMaintenanceTest, DeploymentSlotsAreEmptiedOnlyWithinTheSlotCount) {
	CSimCommandsWorld w;
	w.Hire("op_1");
	w.Hire("op_2");
	Place(w, "op_1", "deployment", 1);
	// The deployment station has two slots: slot 5 is never looked at.
	Place(w, "op_2", "deployment", 5);
	w.m_Output.clear();
	w.Sim().SetState(SIMSTATE_BASECAMP);
	// Slot 5 gets no warning, yet op_2 is still moved, because the operative pass goes by the
	// "station" key and not by the slots.
	EXPECT_EQ(w.m_Output,
		"[SIM] INFO: state: 1\r\n\n"
		"[SIM] WARNING: [SIM][BASECAMP] Maintenance warning: Deployment slot 1 was not empty (op_1). Now it is.\n"
		"[SIM] WARNING: [SIM][BASECAMP] Maintenance warning: Operative op_1 was in. Moved to Barracks.\n"
		"[SIM] WARNING: [SIM][BASECAMP] Maintenance warning: Operative op_2 was in. Moved to Barracks.\n");
	// The leftover id stays in the data even though op_2 is now in the barracks.
	EXPECT_EQ(CSimCommandsWorld::Key(w.Sim().FindStation("deployment"), "slot5"), "op_2");
}

TEST(SimMaintenanceTest, OnTheWorldMapOnlyMisplacedOperativesAreRepaired) {
	CSimCommandsWorld w;
	w.Hire("op_1");
	w.Hire("op_2");
	w.Hire("op_3");
	w.Sim().SetState(SIMSTATE_WORLD_MAP);
	Place(w, "op_1", "squad", 0);
	Place(w, "op_2", "hospital", 0);
	// Only the operative's half is written here. op_1 and op_2 have matching slots and must stay
	// where they are; op_3 has none and is sent home.
	w.Sim().GetBarracksStation()->FindOperative("op_3")->SetString("station", "hospital");
	w.m_Output.clear();
	// Setting the state it already has still prints the state line and runs the repairs.
	w.Sim().SetState(SIMSTATE_WORLD_MAP);
	EXPECT_EQ(w.m_Output, "[SIM] INFO: state: 2\r\n\n"
						  "[SIM] WARNING: [SIM] Maintenance warning: Operative op_3 claims to be in hospital, but "
						  "hospital disagrees. Moved to Barracks.\n");
	EXPECT_EQ(StationOf(w, "op_1"), "squad");
	EXPECT_EQ(StationOf(w, "op_2"), "hospital");
	EXPECT_EQ(StationOf(w, "op_3"), "barracks");
}

TEST(SimMaintenanceTest, AStationNameThatNoContainerAnswersSendsTheOperativeHome) {
	CSimCommandsWorld w;
	// A container that does not exist counts as one that disagrees, so the message is the same as
	// for a real station without a matching slot.
	w.Hire("op_1")->SetString("station", "nowhere");
	w.m_Output.clear();
	w.Sim().SetState(SIMSTATE_WORLD_MAP);
	EXPECT_EQ(w.m_Output, "[SIM] INFO: state: 2\r\n\n"
						  "[SIM] WARNING: [SIM] Maintenance warning: Operative op_1 claims to be in nowhere, but "
						  "nowhere disagrees. Moved to Barracks.\n");
	EXPECT_EQ(StationOf(w, "op_1"), "barracks");
}

TEST(SimMaintenanceTest, SlotsNamingAnotherStationsOperativeAreCleared) {
	CSimCommandsWorld w;
	w.Hire("op_1");
	w.Sim().SetState(SIMSTATE_WORLD_MAP);
	// The reverse of a misplaced operative: the slot names op_1 while op_1's own key says
	// barracks. The operative's key wins and the slot is cleared.
	DBRef(w.Sim().FindStation("treatment")).SetString("slot0", "op_1");
	w.m_Output.clear();
	w.Sim().SetState(SIMSTATE_WORLD_MAP);
	EXPECT_EQ(w.m_Output, "[SIM] INFO: state: 2\r\n\n"
						  "[SIM] WARNING: [SIM] IsSlotValid: operator in slot0 (op_1) claims to be in barracks\n"
						  "[SIM] INFO: [SIM] ValidateSlots: cleared slot0\n");
	EXPECT_EQ(CSimCommandsWorld::Key(w.Sim().FindStation("treatment"), "slot0"), "");
}

TEST(SimMaintenanceTest, SpentMissingInActionDataIsDropped) {
	CSimCommandsWorld w;
	const DBRef list = w.Node().GetOrCreateChild("mia_event_data");
	// Four entries, one of which may go: a sim_Event whose "mia_ops" exists but is empty. A
	// missing list, a list still naming op_1, and an entry not created as a sim_Event are all
	// kept.
	list.CreateChild("sim_Event", "mia_spent").GetOrCreateChild("mia_ops");
	list.CreateChild("sim_Event", "mia_without_list");
	list.CreateChild("sim_Event", "mia_waiting").GetOrCreateChild("mia_ops").GetOrCreateChild("op_1");
	list.GetOrCreateChild("plain").GetOrCreateChild("mia_ops");
	w.m_Output.clear();
	w.Sim().SetState(SIMSTATE_WORLD_MAP);
	// Dropping the entry writes no message; the count of 3 below is the only trace.
	EXPECT_EQ(w.m_Output, "[SIM] INFO: state: 2\r\n\n");
	ASSERT_EQ(list.GetChildCount(), 3);
	EXPECT_FALSE(list.FindChild("mia_spent").IsValid());
	EXPECT_TRUE(list.FindChild("mia_without_list").IsValid());
	EXPECT_TRUE(list.FindChild("mia_waiting").IsValid());
	EXPECT_TRUE(list.FindChild("plain").IsValid());
}

} // namespace
} // namespace vorn
