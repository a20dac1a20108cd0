// The quick start and the "editor" command: stage names classified by their
// beginning in any letter case; a world-map start from the base camp deploys
// the editor roster at (0, 0); a base-camp start from the world map
// evacuates and runs a round; a mission start from the base camp deploys,
// makes the editor event and starts the mission with the card's level, then
// resumes (or, headless, goes to the stage); the roster replaces namesakes
// and stops at a child that is no operative; "editor scenario" without a
// name and "editor deploy" without a campaign are refused.
#include "tests/sim/SimMissionWorld.h"
#include "game/sim/SimScenario.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// The mission world with a recording application: stages asked for, resumes
// and a headless switch.
class CEditorWorld : public CSimMissionWorld {
public:
	CEditorWorld() {
		const DBRef roster = m_Db.GetRoot().CreateChild("node", "editor_operatives");
		AddRosterOperative(roster, "ed_alpha");
		AddRosterOperative(roster, "ed_bravo");
		const DBRef card = Resolve("/game.sim.world_map.scenarios").CreateChild("sim_Scenario", "scenario_cave");
		card.SetString("level", "Cave_01");
		card.SetString("setting", "cave_dark");
	}
	static DBRef AddRosterOperative(const DBRef& roster, const char* id) {
		const DBRef node = roster.CreateChild("sim_Operative", id);
		node.SetString("role", "marine");
		node.SetUI32("level", 1);
		node.SetUI32("health", 100);
		node.SetUI32("morale", 100);
		return node;
	}
	void GoToStage(const String& stage) override { m_Stages += std::string(stage.GetText()) + ";"; }
	void ResumeCampaign() override { m_Stages += "resume;"; }
	bool IsHeadless() const override { return m_bHeadless; }

	ESimState State() { return Sim().GetState(); }
	static std::string Key(const CSimOperative* pOp, const char* key) {
		return pOp ? DBRef(const_cast<CSimOperative*>(pOp)).GetString(key, EmptyString()).GetText() : "";
	}
	std::string Slot(UI32 index) {
		return DBRef(Sim().GetDeploymentStation()).GetString(CSimSlotContainer::GetSlotKey(index).GetText(), EmptyString()).GetText();
	}

	std::string m_Stages;
	bool m_bHeadless = false;
};

TEST(SimEditor, StageNamesAreClassifiedByTheirBeginning) {
	// From the world map a base-camp stage evacuates and runs a round; a
	// plain stage leaves the campaign alone.
	const struct {
		const char* pszStage;
		ESimState expected;
	} cases[] = {
		{"BaseCamp_2", SIMSTATE_BASECAMP},
		{"_EMPTY_BASE_CAMP", SIMSTATE_BASECAMP},
		{"mybasecamp", SIMSTATE_WORLD_MAP},
		{"Intro_Level", SIMSTATE_WORLD_MAP},
	};
	for (const auto& c : cases) {
		CEditorWorld world;
		world.SetState(SIMSTATE_WORLD_MAP);
		world.Sim().QuickStartStage(String(c.pszStage));
		EXPECT_EQ(world.State(), c.expected) << c.pszStage;
		EXPECT_EQ(world.m_Stages, std::string(c.pszStage) + ";") << c.pszStage;
	}
}

TEST(SimEditor, WorldMapStartFromTheBaseCampDeploysTheRoster) {
	CEditorWorld world;
	ASSERT_EQ(world.State(), SIMSTATE_BASECAMP);
	world.Sim().QuickStartStage(String("worldmap_1"));
	EXPECT_EQ(world.State(), SIMSTATE_WORLD_MAP);
	EXPECT_EQ(world.m_Stages, "worldmap_1;");
	// The deployment's line-up went into the squad.
	const DBRef squad(world.Sim().GetSquad());
	EXPECT_STREQ(squad.GetString(CSimSlotContainer::GetSlotKey(0).GetText(), EmptyString()).GetText(), "ed_alpha");
	EXPECT_STREQ(squad.GetString(CSimSlotContainer::GetSlotKey(1).GetText(), EmptyString()).GetText(), "ed_bravo");
	EXPECT_EQ(world.Sim().GetSquad()->GetLocation(), Vec2f(0, 0));
	EXPECT_NE(world.m_Text.find("assign: ed_alpha assigned to"), std::string::npos) << world.m_Text;
	EXPECT_EQ(world.Key(world.Sim().FindOperative("ed_bravo"), "station"), "squad");
}

TEST(SimEditor, MissionStartFromTheBaseCampRunsTheMission) {
	for (bool bHeadless : {false, true}) {
		CEditorWorld world;
		world.m_bHeadless = bHeadless;
		world.Sim().QuickStartStage(String("scenario_cave"));
		EXPECT_EQ(world.State(), SIMSTATE_SCENARIO);
		const DBRef settings = world.Node().FindChild("EDITOR_ScenarioSettings");
		EXPECT_STREQ(settings.GetString("level", EmptyString()).GetText(), "Cave_01");
		EXPECT_STREQ(settings.GetString("setting", EmptyString()).GetText(), "cave_dark");
		ASSERT_NE(world.Sim().GetScenario(), nullptr);
		EXPECT_STREQ(world.Sim().GetScenario()->GetLevel().GetText(), "Cave_01");
		// The editor event asks for the named mission.
		const DBRef data = world.Node().FindChild("custom_event_data").FindChild("custom_event_data");
		EXPECT_STREQ(data.GetString("mission", EmptyString()).GetText(), "scenario_cave");
		EXPECT_EQ(world.m_Stages, bHeadless ? "scenario_cave;" : "resume;");
	}
}

TEST(SimEditor, MissionNameWithoutCardIsTheLevelAndStaysOneArgument) {
	CEditorWorld world;
	const I32 funds = world.Sim().GetResources().GetFunds();
	world.Sim().QuickStartStage(String("scenario_x\"; sim funds 500; \""));
	EXPECT_EQ(world.State(), SIMSTATE_SCENARIO);
	EXPECT_EQ(world.Sim().GetResources().GetFunds(), funds);
	const DBRef data = world.Node().FindChild("custom_event_data").FindChild("custom_event_data");
	EXPECT_STREQ(data.GetString("mission", EmptyString()).GetText(), "scenario_x\"; sim funds 500; \"");
	EXPECT_STREQ(world.Node().FindChild("EDITOR_ScenarioSettings").GetString("level", EmptyString()).GetText(),
		"scenario_x\"; sim funds 500; \"");
}

TEST(SimEditor, BaseCampStartFromTheWorldMapEvacuatesAndRunsARound) {
	CEditorWorld world;
	world.Sim().QuickStartStage(String("worldmap_1"));
	ASSERT_EQ(world.State(), SIMSTATE_WORLD_MAP);
	world.m_Stages.clear();
	world.Sim().QuickStartStage(String("basecamp"));
	EXPECT_EQ(world.State(), SIMSTATE_BASECAMP);
	EXPECT_EQ(world.m_Stages, "basecamp;");
}

TEST(SimEditor, EditorCommandTranscripts) {
	CEditorWorld world;
	// Sub-commands compare exactly.
	EXPECT_EQ(world.Run({"sim editor Deploy"}), "=> 1\n");
	EXPECT_EQ(world.Slot(0), "");
	EXPECT_EQ(world.State(), SIMSTATE_BASECAMP);
	EXPECT_EQ(world.Run({"sim editor scenario"}), "[SIM] ERROR: editor: scenario: missing mission name\n=> 0\n");
	EXPECT_EQ(world.State(), SIMSTATE_BASECAMP);
}

TEST(SimEditor, RosterReplacesNamesakesAndStopsAtANonOperative) {
	CEditorWorld world;
	world.AddOperative("ed_alpha");
	DBRef(world.Sim().FindOperative("ed_alpha")).SetString("role", "tourist");
	const DBRef roster = world.Resolve("/editor_operatives");
	roster.CreateChild("node", "not_an_operative");
	CEditorWorld::AddRosterOperative(roster, "ed_late");
	const std::string transcript = world.Run({"sim editor deploy"});
	EXPECT_NE(transcript.find("[SIM] ERROR: editor: deploy: editor operator is not valid\n=> 0\n"), std::string::npos)
		<< transcript;
	EXPECT_EQ(world.Key(world.Sim().FindOperative("ed_alpha"), "role"), "marine");
	EXPECT_EQ(world.Slot(0), "ed_alpha");
	EXPECT_EQ(world.Slot(1), "ed_bravo");
	EXPECT_EQ(world.Sim().FindOperative("ed_late"), nullptr);
	EXPECT_EQ(world.State(), SIMSTATE_BASECAMP);
}

TEST(SimEditor, DeployWithoutCampaignIsRefused) {
	CEditorWorld world;
	world.Sim().Shutdown();
	EXPECT_EQ(world.Run({"sim editor deploy"}), "[SIM] ERROR: editor: no campaign\n=> 0\n");
}

} // namespace
} // namespace vorn
