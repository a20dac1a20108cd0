// The campaign's level states on the sample content: the base camp that asks
// for the world map once the squad is deployed, the world map that hands a
// fresh world to the simulation on every entry and never leaves by itself,
// the mission that resumes the campaign once the simulation has left it, and
// "instant_go_home"; "go" and "start" asked for while a stage loads.
#include "game/app/states/AppStateGame.h"
#include "tests/app/states/StateTestPlatform.h"

#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

struct GameStatesTest : ::testing::Test {
	void SetUp() override {
		m_spPlatform.reset(new CStateTestPlatform(true, test::BuildFolder() + "content"));
		m_spApp.reset(new CApp());
		ASSERT_TRUE(m_spApp->Init());
		m_spApp->GetStateMachine().SetState("TITLE", 1);
		RunFrame(*m_spApp);
		ASSERT_TRUE(m_spApp->StartCampaign("easy"));
		m_spApp->ResumeCampaign();
	}
	std::string Current() { return m_spApp->GetCurrentState()->GetName().GetText(); }
	// Frames until the state is current; false after a dozen.
	bool RunUntil(const char* name) {
		for (int i = 0; i < 12; ++i) {
			if (Current() == name && !m_spApp->GetStateMachine().GetPending())
				return true;
			RunFrame(*m_spApp);
		}
		return false;
	}
	// The state the next frame starts in.
	std::string Next() {
		CAppState* pPending = m_spApp->GetStateMachine().GetPending();
		return pPending ? pPending->GetName().GetText() : Current();
	}
	CAppStateGame* State() { return static_cast<CAppStateGame*>(m_spApp->GetCurrentState()); }
	void Line(const char* line) { m_spApp->GetConsole().Execute(line); }
	std::unique_ptr<CStateTestPlatform> m_spPlatform;
	std::unique_ptr<CApp> m_spApp;
};

TEST_F(GameStatesTest, TheCampaignMovesThroughTheBaseCampTheWorldMapAndAMission) {
	ASSERT_TRUE(RunUntil("BASECAMP"));
	EXPECT_NE(State()->GetWorld(), nullptr);

	// Data sends the player home: cleared the next frame, resumed once.
	m_spApp->GetCurrentGameNode().SetBool("instant_go_home", true);
	RunFrame(*m_spApp);
	EXPECT_FALSE(m_spApp->GetCurrentGameNode().GetBool("instant_go_home", true));
	EXPECT_EQ(Next(), "LOAD");
	ASSERT_TRUE(RunUntil("BASECAMP"));

	Line("sim deploy dp_0");
	ASSERT_TRUE(RunUntil("WORLDMAP"));
	CSimulation* pSim = m_spApp->GetSimulation();
	ASSERT_NE(State()->GetWorld(), nullptr);
	EXPECT_EQ(static_cast<CGameWorld*>(pSim->GetWorldMap()), State()->GetWorld());
	// Entered again, the world map makes and hands over a world of its own.
	m_spApp->GoToStage(String("Worldmap"));
	EXPECT_EQ(Next(), "LOAD");
	ASSERT_TRUE(RunUntil("WORLDMAP"));
	EXPECT_EQ(static_cast<CGameWorld*>(pSim->GetWorldMap()), State()->GetWorld());

	// A mission engaged: the world map's interface takes the campaign to
	// the mission's level.
	Line("sim event road_ambush");
	Line("sim event_option 0");
	ASSERT_EQ(pSim->GetState(), SIMSTATE_SCENARIO);
	ASSERT_TRUE(RunUntil("SCENARIO"));
	RunFrame(*m_spApp);
	EXPECT_EQ(Current(), "SCENARIO");
	// Won: the next update resumes the campaign, back to the world map.
	Line("sim scenario_victory");
	RunFrame(*m_spApp);
	EXPECT_EQ(Next(), "LOAD");
	ASSERT_TRUE(RunUntil("WORLDMAP"));
	EXPECT_EQ(static_cast<CGameWorld*>(pSim->GetWorldMap()), State()->GetWorld());
}

// "go" and "start" while another stage loads: that load is never replaced,
// so the line lets it finish and then asks for its own stage, which its
// waits then see.
TEST_F(GameStatesTest, GoOrStartAskedWhileAStageLoadsWaitsForItAndReachesItsOwnStage) {
	ASSERT_TRUE(RunUntil("BASECAMP"));
	CConsoleCapture capture(m_spApp->GetConsole());
	// The world map, once loaded, never leaves by itself.
	m_spApp->GoToStage(String("Worldmap"));
	RunFrame(*m_spApp);
	ASSERT_EQ(Current(), "LOAD");
	Line("start Basecamp");
	EXPECT_EQ(Current(), "BASECAMP");

	m_spApp->GoToStage(String("Basecamp"));
	RunFrame(*m_spApp);
	ASSERT_EQ(Current(), "LOAD");
	Line("go Scenario_Jungle_A");
	EXPECT_EQ(Current(), "SCENARIO");
	EXPECT_EQ(m_spApp->GetSimulation()->GetState(), SIMSTATE_SCENARIO);
	EXPECT_EQ(capture.m_Text.find("not reached"), std::string::npos) << capture.m_Text;
}

} // namespace
} // namespace vorn
