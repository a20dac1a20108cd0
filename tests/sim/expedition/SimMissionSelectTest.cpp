// Missions from the campaign's side: the card chosen for an event, the
// hand-over written when the mission starts, the three outcome commands and
// the debug launches, over tests/fixtures/sim/missions.hxx and the fixture
// writer's world map (world x < 0, z < 0 is jungle in zone "lowlands").
#include "tests/sim/SimMissionWorld.h"

#include "game/scenario/ScenarioState.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/SimScenario.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Pushes events into a simulated campaign, starts their missions and checks what changes on both
// sides. Starting copies the event and the chosen card into the campaign's
// EDITOR_ScenarioSettings, the card read by GetScenario and the in_state record under the
// hand-over node. Results travel back through out_state, which the victory command credits to the
// squad before the campaign returns to the world map. GoogleTest builds a new fixture, and so a
// new world w, for each test; within a test the save count and the campaign nodes carry over, so
// later expectations depend on the order of earlier steps.
class SimMissionSelectTest : public ::testing::Test {
protected:
	SimMissionSelectTest() {
		w.LinkWorldMap();
		// Some tests compare the whole of m_Text, so whatever the set-up logged has to be gone
		// before a test body runs.
		w.m_Text.clear();
	}

	// A jungle place of zone "lowlands".
	static Vec2f Jungle() { return CSimMissionWorld::MapOf(-10.5f, -10.5f); }
	static Vec2f Swamp() { return CSimMissionWorld::MapOf(-10.5f, 10.5f); }

	CSimMissionWorld w;
};

// Follows one mission from start to victory with three members, then shows that the outcome
// commands are refused once the campaign is back on the world map.
TEST_F(SimMissionSelectTest, HandOverRoundTripThroughVictory) {
	CSimOperative* pA = w.AddMember("op_a", 0);
	w.AddMember("op_b", 1);
	CSimOperative* pGone = w.AddMember("op_gone", 2);
	// Two edge cases for the squad hand-over: a member who is MIA is left out, so three members
	// give two descriptions, and a member at health 0 is handed over with health 1.
	DBRef(pGone).SetUI32("status", OPSTATUS_MIA);
	DBRef(pA).SetUI32("health", 0);
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	CSimEvent* pEvent = w.PushEvent("/game.sim.world_map.events.ev_jungle", Jungle());

	ASSERT_EQ(w.Sim().StartEventScenario(pEvent), 1) << w.m_Text;
	// The settings node carries the same title, tags, severity and place as the hand-over. Title,
	// tags and severity come from the event, level and setting from the drawn mission, biome and
	// zone from the location.
	const DBRef settings = w.Node().FindChild("EDITOR_ScenarioSettings");
	const String none;
	EXPECT_EQ(settings.GetString("title", none), String("t_ev"));
	EXPECT_EQ(settings.GetString("description", none), String("d_ev"));
	EXPECT_EQ(settings.GetString("event_tags", none), String("o_choice,e_effect,alpha"));
	EXPECT_EQ(settings.GetUI32("severity", 0), 3u);
	EXPECT_EQ(settings.GetString("biome", none), String("jungle"));
	EXPECT_EQ(settings.GetString("zone", none), String("lowlands"));
	EXPECT_EQ(settings.GetString("level", none), String("Jungle_01"));
	EXPECT_EQ(settings.GetString("setting", none), String("jungle_day"));

	const CSimScenario* pCard = w.Sim().GetScenario();
	ASSERT_NE(pCard, nullptr);
	// The campaign's card has the id "scenario", not that of the definition sc_jungle which the
	// draw returns. It joins the event's title and description with the definition's level.
	EXPECT_EQ(pCard->GetId(), String("scenario"));
	EXPECT_EQ(pCard->GetTitle(), String("t_ev"));
	EXPECT_EQ(pCard->GetDescription(), String("d_ev"));
	EXPECT_EQ(pCard->GetLevel(), String("Jungle_01"));

	const DBRef in = w.HandOver().FindChild("in_state");
	// The cast on the next line is valid because this ASSERT stops the test when the node is
	// missing or of another class.
	ASSERT_TRUE(IsKindOf(in.Get(), &CScenarioIOState::s_ClassDesc));
	EXPECT_EQ(static_cast<CScenarioIOState*>(in.Get())->GetTags(), String("o_choice,e_effect,alpha"));
	EXPECT_EQ(in.GetUI32("severity", 0), 3u);
	EXPECT_EQ(in.GetString("biome", none), String("jungle"));
	EXPECT_EQ(in.GetString("zone", none), String("lowlands"));
	EXPECT_EQ(in.GetString("setting", none), String("jungle_day"));
	const DBRef squad = in.FindChild("squad");
	ASSERT_EQ(squad.GetChildCount(), 2);
	const DBRef descA = squad.FindChild("op_a");
	ASSERT_TRUE(IsKindOf(descA.Get(), &CScenarioOperativeDesc::s_ClassDesc));
	EXPECT_EQ(descA.GetString("sim_name", none), String("op_a"));
	EXPECT_EQ(descA.GetUI32("health", 0), 1u);
	EXPECT_TRUE(squad.FindChild("op_b").IsValid());
	EXPECT_FALSE(squad.FindChild("op_gone").IsValid());
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_SCENARIO);
	EXPECT_EQ(w.m_uiSaves, 1u);
	EXPECT_NE(w.m_Text.find("[SIM] INFO: StartScenario: scenario engaged\n"), std::string::npos) << w.m_Text;

	// The mission side's results come back through out_state.
	const DBRef out = w.HandOver().CreateChild("scenario_io_state", "out_state");
	// The test plays the mission's part here: cash is added to the squad's funds and bio to its
	// biological samples.
	out.SetI32("cash", 100);
	out.SetI32("bio", 5);
	// Funds are compared as a difference, so the check holds whatever the squad owned before: 100
	// in out_state must raise them by exactly 100.
	const I32 fundsBefore = w.Squad()->GetResources().GetFunds();
	w.Run({"sim scenario_victory"});
	EXPECT_EQ(w.m_pConsole->GetResult(), String("1")) << w.m_Text;
	EXPECT_EQ(w.Squad()->GetResources().GetFunds(), fundsBefore + 100);
	EXPECT_EQ(w.Squad()->GetResources().GetBiologicalSamples(), 5);
	// Victory adds to the mission count of the current round's record; retreat and defeat leave it
	// at 0.
	EXPECT_EQ(w.Sim().ModExpeditionOutput(w.Sim().RoundProgress())->GetMissions(), 1u);
	EXPECT_FALSE(w.HandOver().FindChild("in_state").IsValid());
	// Ending the mission also takes the event off the campaign, so the same event cannot be
	// resolved twice.
	EXPECT_EQ(w.Node().FindChild("event").GetChildCount(), 0);
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_WORLD_MAP);
	EXPECT_EQ(w.m_uiSaves, 2u);
	// The card and the results stay until the next mission.
	EXPECT_NE(w.Sim().GetScenario(), nullptr);
	EXPECT_TRUE(w.HandOver().FindChild("out_state").IsValid());

	// Outside SCENARIO nothing changes.
	const std::string before = w.Export();
	// The state is WORLD_MAP again, so each command logs its own refusal and returns 0.
	EXPECT_EQ(w.Run({"sim scenario_victory", "sim scenario_retreat", "sim scenario_defeat"}),
			  "[SIM] ERROR: scenario_victory: state is not SCENARIO\n=> 0\n"
			  "[SIM] ERROR: scenario_retreat: state is not SCENARIO\n=> 0\n"
			  "[SIM] ERROR: scenario_defeat: state is not SCENARIO\n=> 0\n");
	// Only the command counter moved.
	const std::string after = w.Export();
	// Refused commands are still counted, so two exports differ in that one line. The text is cut
	// from the key up to its line break, which stays; a text without the key comes back unchanged,
	// and a last line without a break is cut to the end.
	const auto dropCounter = [](std::string text) {
		const size_t at = text.find("command_progress");
		return at == std::string::npos ? text : text.erase(at, text.find('\n', at) - at);
	};
	EXPECT_EQ(dropCounter(before), dropCounter(after));
}

// Both commands clear the hand-over, save and return to the world map without counting a mission.
// The defeat flag in the expedition record is what tells them apart.
TEST_F(SimMissionSelectTest, RetreatAndDefeatEndTheMissionTheirWay) {
	struct SCase {
		const char* line;
		UI32 missions;
		bool defeat;
	};
	const SCase cases[] = {{"sim scenario_retreat", 0, false}, {"sim scenario_defeat", 0, true}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.line);
		// A new world per row keeps the absolute numbers true: funds 0, and two saves, one from
		// the start and one from the outcome.
		CSimMissionWorld world;
		world.LinkWorldMap();
		world.AddMember("op_a", 0);
		world.SetState(SIMSTATE_WORLD_MAP_EVENT);
		ASSERT_EQ(world.Sim().StartEventScenario(world.PushEvent("/game.sim.world_map.events.ev_jungle", Jungle())), 1);
		// No out_state: nothing is credited, the rest runs.
		world.HandOver().RemoveChild("out_state");
		world.Run({c.line});
		EXPECT_EQ(world.m_pConsole->GetResult(), String("1")) << world.m_Text;
		const CSimExpeditionOutput* pOutput = world.Sim().ModExpeditionOutput(world.Sim().RoundProgress());
		EXPECT_EQ(pOutput->GetMissions(), c.missions);
		EXPECT_EQ(pOutput->IsDefeat(), c.defeat);
		EXPECT_EQ(world.Squad()->GetResources().GetFunds(), 0);
		EXPECT_EQ(world.Sim().GetState(), SIMSTATE_WORLD_MAP);
		EXPECT_FALSE(world.HandOver().FindChild("in_state").IsValid());
		EXPECT_EQ(world.m_uiSaves, 2u);
	}
}

// One probe card is rewritten for every row, all three requirement fields each time, so no row
// inherits a requirement from the one before.
TEST_F(SimMissionSelectTest, ValidatorTagsBiomeAndZone) {
	const DBRef defs = w.Resolve("/game.sim.world_map.scenarios");
	const DBRef card = defs.CreateChild("sim_Scenario", "sc_probe");
	const CSimCard* pCard = static_cast<const CSimCard*>(card.GetNode());
	struct SCase {
		const char* biomes;
		const char* zones;
		const char* required;
		const char* biome;
		const char* zone;
		const char* tags;
		bool valid;
	};
	// Tags are tested from the event towards the card: once the card lists tags, each remaining
	// event tag must be among them. A card with "alpha" fails "alpha,x" because x is not listed,
	// while "alpha,x" passes. Biome and zone work the other way round: an empty value on either
	// side skips the test.
	const SCase cases[] = {
		{"", "", "", "swamp", "marsh", "alpha,beta", true},		 // no requirement: any event
		{"jungle,swamp", "", "", "SWAMP", "", "", true},		 // case ignored
		{"jungle", "", "", "swamp", "", "", false},
		{"jungle", "", "", "", "", "", true},					 // no biome asked: no test
		{"", "ridge", "", "", "marsh", "", false},
		{"", "ridge", "", "", "", "", true},
		{"", "", "alpha", "", "", "alpha,beta", false},		 // "beta" is not served
		{"", "", "alpha", "", "", "alpha,o_pick,e_boom", true},	 // option and effect tags never restrict
		{"", "", "alpha", "", "", "alpha,x", false},			 // a one-letter tag does
		{"", "", "alpha,x", "", "", "alpha,x", true},
		{"", "", "alpha", "", "", "", true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << c.biomes << "|" << c.zones << "|" << c.required << "|" << c.tags);
		card.SetString("biome_requirements", c.biomes);
		card.SetString("zone_requirements", c.zones);
		card.SetString("tag_requirements", c.required);
		CScenarioValidator validator;
		validator.SetBiome(String(c.biome));
		validator.SetZone(String(c.zone));
		validator.SetTags(String(c.tags));
		EXPECT_EQ(validator.IsValid(pCard), c.valid);
	}
	CScenarioValidator validator;
	// Spaces are trimmed and entries starting with o_ or e_ are dropped, even the bare "o_". The
	// single letter e has no underscore and stays; ALPHA repeats alpha apart from case, so the
	// first spelling is kept.
	validator.SetTags(String("o_a, e_b ,o_,e,alpha,ALPHA"));
	EXPECT_EQ(validator.GetTags(), String("e,alpha"));
	EXPECT_FALSE(validator.IsValid(static_cast<const CSimCard*>(w.Resolve("/game.sim.world_map.events.ev_plain").GetNode())));
}

TEST_F(SimMissionSelectTest, MissionChoiceForEvents) {
	// A named mission wins whatever it requires.
	EXPECT_EQ(w.Sim().FindAppropriateScenario(w.PushEvent("/game.sim.world_map.events.ev_named", Jungle())),
			  static_cast<CSimScenario*>(w.Resolve("/game.sim.world_map.scenarios.sc_named").GetNode()));
	// A name without card, or naming another kind of node: none, silently.
	EXPECT_EQ(w.Sim().FindAppropriateScenario(w.PushEvent("/game.sim.world_map.events.ev_missing", Jungle())), nullptr);
	CSimEvent* pOdd = w.PushEvent("/game.sim.world_map.events.ev_plain", Jungle());
	// The name now resolves under the scenarios, but to a sim_Event node. Finding a node is not
	// enough; it must also be a mission, or the result is null.
	pOdd->SetGeneratedMission(String("ev_jungle"));
	w.Resolve("/game.sim.world_map.scenarios").CreateChild("sim_Event", "ev_jungle");
	EXPECT_EQ(w.Sim().FindAppropriateScenario(pOdd), nullptr);
	EXPECT_EQ(w.m_Text, "");
	// The location's biome draws the card.
	const CSimScenario* pDrawn = w.Sim().FindAppropriateScenario(w.PushEvent("/game.sim.world_map.events.ev_jungle", Jungle()));
	ASSERT_NE(pDrawn, nullptr) << w.m_Text;
	EXPECT_EQ(pDrawn->GetId(), String("sc_jungle"));
	// Nothing fits.
	pOdd->SetGeneratedMission(String());
	// With its name cleared, pOdd goes back to the draw. A failed draw logs an error, unlike a
	// failed name, and the exact comparison below also proves that the lookups before it logged
	// nothing.
	EXPECT_EQ(w.Sim().FindAppropriateScenario(pOdd), nullptr);
	EXPECT_EQ(w.m_Text, "[SIM] ERROR: FindAppropriateScenario: no valid scenario!\n");
}

// Level and setting follow the swamp card, while the handed-over biome remains that of the place
// where the event happened.
TEST_F(SimMissionSelectTest, RequiredBiomeChoosesTheCardButNotTheHandedOverBiome) {
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	// Standing in the jungle, the event asks for the swamp first.
	ASSERT_EQ(w.Sim().StartEventScenario(w.PushEvent("/game.sim.world_map.events.ev_swampy", Jungle())), 1);
	EXPECT_EQ(w.Sim().GetScenario()->GetLevel(), String("Swamp_01"));
	const String none;
	const DBRef in = w.HandOver().FindChild("in_state");
	EXPECT_EQ(in.GetString("biome", none), String("jungle"));
	EXPECT_EQ(in.GetString("setting", none), String("swamp_fog"));
}

TEST_F(SimMissionSelectTest, EventsWithoutCard) {
	const String none;
	// "editor": the previous level and setting (the defaults at first).
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	ASSERT_EQ(w.Sim().StartEventScenario(w.PushEvent("/game.sim.world_map.events.ev_editor", Jungle())), 1);
	EXPECT_EQ(w.Sim().GetScenario()->GetLevel(), String("default level"));
	EXPECT_EQ(w.HandOver().FindChild("in_state").GetString("setting", none), String("jungle"));
	EXPECT_EQ(w.m_uiSaves, 1u);
	// The settings node doubles as the memory for "editor" events: values changed here are what
	// the next start uses for its level and setting.
	w.Node().FindChild("EDITOR_ScenarioSettings").SetString("level", "Lab_02");
	w.Node().FindChild("EDITOR_ScenarioSettings").SetString("setting", "lab");
	ASSERT_EQ(w.Sim().StartEventScenario(w.PushEvent("/game.sim.world_map.events.ev_editor", Jungle())), 1);
	EXPECT_EQ(w.Sim().GetScenario()->GetLevel(), String("Lab_02"));
	EXPECT_EQ(w.HandOver().FindChild("in_state").GetString("setting", none), String("lab"));
	EXPECT_EQ(w.m_uiSaves, 2u);

	// Any other category: SCENARIO without a card and without a save; the
	// victory handler brings the campaign back.
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	ASSERT_EQ(w.Sim().StartEventScenario(w.PushEvent("/game.sim.world_map.events.ev_plain", Jungle())), 1);
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_SCENARIO);
	// The editor starts above left a card behind, so null here shows that it was removed and not
	// carried into this mission.
	EXPECT_EQ(w.Sim().GetScenario(), nullptr);
	EXPECT_EQ(w.Node().FindChild("scenario").GetChildCount(), 0);
	EXPECT_EQ(w.m_uiSaves, 2u);
	// Victory depends on the state, not on a card, so it succeeds here as well.
	w.Run({"sim scenario_victory"});
	EXPECT_EQ(w.m_pConsole->GetResult(), String("1"));
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_WORLD_MAP);
}

TEST_F(SimMissionSelectTest, StartScenarioWithoutHandOverNode) {
	// Without a host there is no node to hold in_state. StartScenario makes its card first and
	// fails afterwards, which is why the card remains although 0 is returned.
	SetSimAppHost(nullptr);
	EXPECT_EQ(w.Sim().StartScenario(), 0);
	EXPECT_EQ(w.m_Text, "[SIM] ERROR: StartScenario: failed to create CScenarioIOState\n");
	// The new card stays; the state does not change.
	EXPECT_NE(w.Sim().GetScenario(), nullptr);
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_BASECAMP);
	// The host is shared beyond this test and must be set back. The checks above are EXPECTs,
	// which continue after a failure, so this line is still reached.
	SetSimAppHost(&w);
}

TEST_F(SimMissionSelectTest, DebugLaunches) {
	const String none;
	// One path resolves to nothing and the other to a mission definition; both commands accept
	// only events and give the same message for either case.
	EXPECT_EQ(w.Run({"sim prepare /game.sim.nothing", "sim launch /game.sim.world_map.scenarios.sc_jungle"}),
			  "[SIM] ERROR: Command_PrepareLaunch: Invalid event: /game.sim.nothing\n=> 0\n"
			  "[SIM] ERROR: Command_ForceLaunch: Invalid event: /game.sim.world_map.scenarios.sc_jungle\n=> 0\n");
	EXPECT_FALSE(w.Node().FindChild("EDITOR_ScenarioSettings").IsValid());

	// Without a mission outside SCENARIO: the four keys, nothing started.
	EXPECT_EQ(w.Run({"sim prepare /game.sim.world_map.events.ev_jungle"}), "=> 1\n");
	const DBRef settings = w.Node().FindChild("EDITOR_ScenarioSettings");
	EXPECT_EQ(settings.GetString("title", none), String("t_ev"));
	EXPECT_EQ(settings.GetString("event_tags", none), String("o_choice,e_effect,alpha"));
	EXPECT_EQ(settings.GetUI32("severity", 0), 3u);
	// Outside a mission, prepare picks no level, so the key is absent rather than empty.
	EXPECT_FALSE(settings.HasParameter("level"));

	EXPECT_EQ(w.Run({"sim launch /game.sim.world_map.events.ev_plain"}),
			  "[SIM] ERROR: FindAppropriateLevel: no valid scenario!\n"
			  "[SIM] ERROR: Command_ForceLaunch: could not find a valid scenario\n=> 0\n");
	// A stage name from data never walks out of the stage folder.
	EXPECT_EQ(w.Run({"sim launch /game.sim.world_map.events.ev_bad_level", "sim prepare /game.sim.world_map.events.ev_bad_level"}),
			  "[SIM] ERROR: Command_ForceLaunch: invalid level name: ../../etc\n=> 0\n"
			  "[SIM] ERROR: Command_PrepareLaunch: invalid level name: ../../etc\n=> 0\n");
	// The level can be found from the event's definition alone, without a pushed event or a
	// location.
	EXPECT_EQ(w.Sim().FindAppropriateLevel(static_cast<const CSimEventData*>(w.Resolve("/game.sim.world_map.events.ev_swampy").GetNode())),
			  String("Swamp_01"));
}

TEST_F(SimMissionSelectTest, ExplorationPhaseConcludesTheMissionAsWon) {
	struct SCase {
		const char* phase;
		bool concluded;
	};
	// The word is matched anywhere in the phase and with its exact case: "act_ruvuvido_2" contains
	// it, "Ruvuvido" differs in one capital and "ruvuvid" lacks the last letter.
	const SCase cases[] = {{"ruvuvido", true}, {"act_ruvuvido_2", true}, {"Ruvuvido", false}, {"ruvuvid", false}};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.phase);
		CSimMissionWorld world;
		world.Node().SetString("story_phase", c.phase);
		world.GetScenarioNode().CreateChild("scenario_run_state", "run_state").SetI32("cash", 70);
		world.Sim().EnterExploration();
		const DBRef handOver = world.HandOver();
		EXPECT_EQ(handOver.GetUI32("state", 0), c.concluded ? 2u : 0u);
		EXPECT_EQ(handOver.GetUI32("outcome", 0), c.concluded ? 1u : 0u);
		// Concluding carries the run state's cash of 70 over to out_state. In the other rows
		// nothing is carried over and the read falls back to its default 0.
		EXPECT_EQ(handOver.FindChild("out_state").GetI32("cash", 0), c.concluded ? 70 : 0);
		EXPECT_EQ(world.Sim().GetState(), c.concluded ? SIMSTATE_SCENARIO : SIMSTATE_BASECAMP);
	}
}

} // namespace
} // namespace vorn
