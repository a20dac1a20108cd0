// Stage navigation on the sample content: the request record and its
// order, LOAD becoming pending, requests while LOAD is current, stage files
// and their mission names, and where a saved campaign continues.
#include "game/app/App.h"
#include "tests/app/states/StateTestPlatform.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

struct NavigationTest : ::testing::Test {
	void SetUp() override {
		m_spPlatform.reset(new CStateTestPlatform(false, test::BuildFolder() + "content"));
		m_spApp.reset(new CApp());
		ASSERT_TRUE(m_spApp->Init());
	}
	std::string World() { return m_spApp->GetCurrentGameNode().GetString("world", EmptyString()).GetText(); }
	std::string Listing() {
		CConsoleCapture capture(m_spApp->GetConsole());
		m_spApp->GetConsole().Execute("dir /game.current");
		return capture.m_Text;
	}
	std::unique_ptr<CStateTestPlatform> m_spPlatform;
	std::unique_ptr<CApp> m_spApp;
};

TEST_F(NavigationTest, ARequestWritesItsRecordInOrderAndMakesLoadPending) {
	m_spApp->GoToStage(String("  Basecamp  "));
	const std::string listing = Listing();
	size_t at = 0;
	for (const char* name : {"stage_path = \"data/exported/\"", "is_titlescreen = false", "is_cutscene = false",
			 "go_after_cutscene = \"\"", "tmp_home_cutscene = \"\"", "world = \"Basecamp\""}) {
		const size_t found = listing.find(name, at);
		ASSERT_NE(found, std::string::npos) << name << " in " << listing;
		at = found;
	}
	TStateMachine<CAppState>& machine = m_spApp->GetStateMachine();
	EXPECT_EQ(machine.GetPending(), machine.FindState("LOAD"));
	ASSERT_FALSE(m_spPlatform->m_aTelemetry.empty());
	EXPECT_EQ(m_spPlatform->m_aTelemetry.back(), "_MISSION_START why=for fun&name=basecamp");
	// Stage names become paths: a tab is refused, not trimmed.
	m_spApp->GoToStage(String("\tWorldmap"));
	EXPECT_EQ(World(), "Basecamp");

	// While LOAD is current a stage request is ignored, a cutscene rewrites
	// the record and switches nothing.
	RunFrame(*m_spApp);
	ASSERT_TRUE(machine.IsCurrent("LOAD"));
	m_spApp->GetCurrentGameNode().SetString("go_after_cutscene", "next");
	m_spApp->GoToStage(String("Worldmap"));
	EXPECT_EQ(World(), "Basecamp");
	m_spApp->ExitToTitle();
	EXPECT_EQ(World(), "cutscene_title");
	EXPECT_TRUE(m_spApp->GetCurrentGameNode().GetBool("is_titlescreen", false));
	EXPECT_TRUE(m_spApp->GetCurrentGameNode().GetBool("is_cutscene", false));
	EXPECT_EQ(m_spApp->GetCurrentGameNode().GetString("stage_path", EmptyString()), String("data/cutscenes/"));
	EXPECT_EQ(m_spApp->GetCurrentGameNode().GetString("go_after_cutscene", EmptyString()), String("next"));
	EXPECT_EQ(machine.GetPending(), nullptr);
}

TEST_F(NavigationTest, StagesImportFromTheirFolderAndNameTheirMission) {
	const DBRef current = m_spApp->GetCurrentGameNode();
	current.SetString("stage_path", "data/exported/");
	ASSERT_TRUE(m_spApp->LoadStage(String("Basecamp"), false));
	const DBRef mission = m_spApp->GetDatabase()->GetRoot().ResolvePath("/game.mission");
	EXPECT_EQ(mission.GetString("mission_name", EmptyString()), String("Basecamp"));
	EXPECT_EQ(mission.GetString("game_state", EmptyString()), String("BASECAMP"));
	// Without a folder the missions' one is used, which has no such stage.
	current.RemoveParameter("stage_path");
	EXPECT_FALSE(m_spApp->ImportStage(String("Basecamp")));
	current.RemoveParameter("stage_path");
	EXPECT_FALSE(m_spApp->LoadStage(String("Basecamp"), false));
	EXPECT_FALSE(m_spApp->GetDatabase()->GetRoot().ResolvePath("/game.mission").IsValid());
}

TEST_F(NavigationTest, ACampaignContinuesAtTheStageItsStateNames) {
	ASSERT_TRUE(m_spApp->StartCampaign("easy"));
	CSimulation& sim = *m_spApp->GetSimulation();
	const struct {
		ESimState state;
		const char* world;
	} cases[] = {
		{SIMSTATE_BASECAMP, "Basecamp"},
		{SIMSTATE_WORLD_MAP, "Worldmap"},
		{SIMSTATE_WORLD_MAP_EVENT, "Worldmap"},
		{SIMSTATE_EVACUATED, "Basecamp"},
	};
	for (const auto& c : cases) {
		sim.SetState(c.state);
		m_spApp->ResumeCampaign();
		EXPECT_EQ(World(), c.world) << int(c.state);
	}
	// No campaign name: the title.
	m_spApp->GetCampaign().SetString("campaign_name", "");
	m_spApp->ResumeCampaign();
	EXPECT_EQ(World(), "cutscene_title");
}

} // namespace
} // namespace vorn
