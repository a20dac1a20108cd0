// The developer menu: golden trees for every kind of state, a line that
// does what its label says, a second build appending a second set, and
// records that do not answer.
#include "tests/sim/SimCommandsWorld.h"

#include "game/sim/devtools/SimDevMenu.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Builds the developer menu from a campaign's records and compares it as indented text, entry by
// entry or by running one of its commands. Build stores a state, lets the Sim fill a fresh array
// and passes it to Dump, which walks the tree depth first, indents two spaces per level and puts a
// command in brackets after its label. BuildDevMenu appends to the array it is given, so a test
// that wants a single set must start with an empty one.
void Dump(const TArray<SDevMenuEntry>& entries, int depth, std::string& out) {
	for (UI32 i = 0; i < entries.GetCount(); ++i) {
		out += std::string(size_t(depth) * 2, ' ') + entries[i].label.GetText();
		if (!entries[i].command.IsEmpty())
			out += std::string(" [") + entries[i].command.GetText() + "]";
		out += "\n";
		Dump(entries[i].children, depth + 1, out);
	}
}

// Two barracks operatives (one named by its card, one without appearance),
// op_1 in squad slot 1, and three mails: claimable, not yet, succeeded.
void Populate(CSimCommandsWorld& w) {
	DBRef(w.Hire("op_1")).CreateChild("sim_OperativeAppearance", "appearance").SetString("nameId", "name_1");
	w.Hire("op_2", 3);
	w.RunLine("sim assign op_1 squad 1");
	const DBRef mailbox = w.Node().GetOrCreateChild("mailbox");
	for (const char* id : {"m_plain", "m_task", "m_done"})
		mailbox.CreateChild("sim_MailRef", id);
	// The mail's id followed by "_success" is the player tag that marks m_done as succeeded.
	w.Sim().ModifyPlayerTags(String("m_done_success"));
}

// Writes the state straight into the record, without running a transition, so squad, barracks and
// mailbox stay as they were and one world can be built in several states in turn.
std::string Build(CSimCommandsWorld& w, ESimState state) {
	w.Node().SetI32("state", state);
	TArray<SDevMenuEntry> menu;
	w.Sim().BuildDevMenu(menu);
	std::string out;
	Dump(menu, 0, out);
	return out;
}

TEST(SimDevMenuTest, GoldenTreesByState) {
	const struct {
		ESimState state;
		const char* golden;
	} kStates[] = {
		{SIMSTATE_BASECAMP, "devmenu_basecamp.txt"},
		{SIMSTATE_WORLD_MAP, "devmenu_world_map.txt"},
		{SIMSTATE_WORLD_MAP_EVENT, "devmenu_world_map_event.txt"},
		{SIMSTATE_SCENARIO, "devmenu_scenario.txt"},
		{SIMSTATE_INTRO, "devmenu_intro.txt"},
	};
	CSimCommandsWorld w;
	Populate(w);
	for (const auto& c : kStates)
		EXPECT_EQ(Build(w, c.state), CSimCommandsWorld::ReadGolden(c.golden)) << c.golden;
	// Evacuated and outro list the barracks alone, as the intro does.
	EXPECT_EQ(Build(w, SIMSTATE_EVACUATED), CSimCommandsWorld::ReadGolden("devmenu_intro.txt"));
	EXPECT_EQ(Build(w, SIMSTATE_OUTRO), CSimCommandsWorld::ReadGolden("devmenu_intro.txt"));
}

TEST(SimDevMenuTest, TheLevelUpLineLevelsTheOperativeUp) {
	CSimCommandsWorld w;
	CSimOperative* pOperative = w.Hire("op_1");
	TArray<SDevMenuEntry> menu;
	w.Sim().BuildDevMenu(menu);
	// Stops the test before menu[0] is read if the sections are not the expected four.
	ASSERT_EQ(menu.GetCount(), 4u);
	const SDevMenuEntry& barracks = menu[0];
	ASSERT_EQ(barracks.children.GetCount(), 1u);
	const SDevMenuEntry& levelUp = barracks.children[0].children[1];
	EXPECT_STREQ(levelUp.label.GetText(), "Level Up");
	EXPECT_STREQ(levelUp.command.GetText(), "sim exposure \"op_1\" \"100000\" ;sim force_evolve \"op_1\" ;ui_refresh_station ");
	// Level 1 is confirmed first, so that level 2 afterwards can only come from the command.
	ASSERT_EQ(pOperative->GetLevel(), 1u);
	// Runs the text held by the menu entry itself: three console commands joined by semicolons,
	// the first two naming op_1.
	w.m_Console.Execute(levelUp.command.GetText());
	EXPECT_EQ(pOperative->GetLevel(), 2u);
}

TEST(SimDevMenuTest, BuildingTwiceAppendsASecondSet) {
	CSimCommandsWorld w;
	Populate(w);
	TArray<SDevMenuEntry> menu;
	// A blank entry already in the array must survive at index 0, which gives 1 + 4 + 4 = 9
	// entries, with the sets at 1 to 4 and 5 to 8.
	menu.Add(SDevMenuEntry());
	w.Sim().BuildDevMenu(menu);
	w.Sim().BuildDevMenu(menu);
	ASSERT_EQ(menu.GetCount(), 9u);
	std::string first, second;
	for (UI32 i = 1; i < 5; ++i)
		first += menu[i].label.GetText() + std::string(",");
	for (UI32 i = 5; i < 9; ++i)
		second += menu[i].label.GetText() + std::string(",");
	EXPECT_EQ(first, "Barracks,Recruit,Currency,Mail,");
	EXPECT_EQ(second, first);
}

TEST(SimDevMenuTest, RecordsOfAnotherTypeLeaveTheirSectionEmpty) {
	CSimCommandsWorld w;
	Populate(w);
	// A save whose squad, barracks and mailbox entries are plain nodes.
	w.Node().RemoveChild("squad");
	// The typed record has to be removed first, since GetOrCreateChild would otherwise return it
	// instead of making a plain node.
	w.Node().GetOrCreateChild("squad");
	w.Node().FindChild("stations").RemoveChild("barracks");
	w.Node().FindChild("stations").GetOrCreateChild("barracks");
	// Unlike the squad and barracks, the mailbox keeps its three real mails and gains a plain node
	// beside them.
	w.Node().FindChild("mailbox").GetOrCreateChild("stray");
	EXPECT_EQ(Build(w, SIMSTATE_SCENARIO),
		"Scenario\n"
		"  Force Victory [ui_scenario_force_victory ]\n"
		"  Force Retreat [ui_scenario_force_retreat ]\n"
		"  Force Defeat [ui_scenario_force_defeat ]\n"
		"  Recharge All Abilities [dbg_reset_abilities ]\n"
		"  Full heal all [dbg_full_heal_all ]\n"
		"  Kill all enemies [dbg_kill_all_enemies ]\n"
		"Squad\n"
		"Barracks\n");
	// Mail is not listed in the scenario state, so the base camp menu is built to show that
	// m_plain still heads that section.
	const std::string basecamp = Build(w, SIMSTATE_BASECAMP);
	EXPECT_NE(basecamp.find("Mail\n  Hello (m_plain)\n"), std::string::npos) << basecamp;
}

TEST(SimDevMenuTest, NothingWithoutACampaign) {
	CSimCommandsWorld w;
	// After Shutdown the Sim can still be asked for a menu, and the array must stay empty.
	w.Sim().Shutdown();
	TArray<SDevMenuEntry> menu;
	w.Sim().BuildDevMenu(menu);
	EXPECT_EQ(menu.GetCount(), 0u);
}

} // namespace
} // namespace vorn
