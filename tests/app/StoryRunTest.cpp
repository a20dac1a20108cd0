// The sample campaign's story on this build's content: a new campaign
// starts in the tutorial with dp_0 open and moves on to the first act; the act's mail hands out the relay
// mission at its map locator; an ending plays the outro through
// "/game.current", awards its achievement and marks the campaign ended; the
// exploration after it returns to the base camp and refuses a second ending.
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/app/Profile.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/squad/SimSquad.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

String Text(const DBRef& node, const char* key) { return node.GetString(key, EmptyString()); }

TEST(StoryRun, TheSampleStoryRunsFromTheFirstActToExploration) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	app.Init();
	ASSERT_TRUE(app.StartCampaign("easy"));
	CSimulation* pSim = app.GetSimulation();
	CDBConsole& console = app.GetConsole();
	// A new campaign starts in the tutorial; its first evacuation, or the
	// debug advance here, starts the first act.
	EXPECT_EQ(pSim->GetStoryPhase(), String("tutorial_a"));
	console.Execute("sim advance act1");
	EXPECT_EQ(pSim->GetStoryPhase(), String("act1"));
	EXPECT_NE(pSim->FindDropPoint("dp_0"), nullptr);

	// The act's mail arrives with a round; reading it places its mission.
	console.Execute("sim round");
	ASSERT_NE(pSim->FindMail("mail_story_relay"), nullptr);
	console.Execute("sim read mail_story_relay");
	const CSimEvent* pRelay = pSim->FindPointOfInterest("m_relay");
	ASSERT_NE(pRelay, nullptr);
	ASSERT_NE(pSim->GetWorldMap(), nullptr);
	EXPECT_EQ(pRelay->GetLocation(), app.GetWorldMap()->GetLocatorMapPosition("loc_relay"));

	console.Execute("sim advance");
	EXPECT_EQ(pSim->GetStoryPhase(), String("act2"));

	// A mission off the locators waits for the world map, then lands on free
	// ground 5 to 20 world units from the squad.
	app.LeaveWorldMap();
	console.Execute("sim unlock m_signal");
	EXPECT_EQ(console.GetResult(), String("1"));
	EXPECT_EQ(pSim->FindPointOfInterest("m_signal"), nullptr);
	ASSERT_TRUE(app.EnterWorldMap());
	const CSimEvent* pSignal = pSim->FindPointOfInterest("m_signal");
	ASSERT_NE(pSignal, nullptr);
	const Vec2f offset = pSignal->GetLocation() - pSim->GetSquad()->GetLocation();
	const float fDistance = offset.Length() / 48.0f;
	EXPECT_GE(fDistance, 4.99f);
	EXPECT_LE(fDistance, 20.01f);
	EXPECT_GT(app.GetWorldMap()->GetTileMap().SampleDistance(CGameWorldMap::MapToWorld(pSignal->GetLocation(), 0.0f), 0), 0.99f);
	EXPECT_EQ(pSignal->GetRoundDuration(), 0);

	const UI32 saves = app.GetSaveRequestCount();
	console.Execute("sim endgame brakmoor");
	EXPECT_EQ(console.GetResult(), String("1"));
	EXPECT_EQ(pSim->GetStoryPhase(), String("endgame_brakmoor"));
	EXPECT_EQ(pSim->GetState(), SIMSTATE_OUTRO);
	EXPECT_TRUE(app.IsCampaignEnded());
	EXPECT_EQ(app.GetSaveRequestCount(), saves + 1);
	const DBRef queue = GetProfile(*app.GetAppSave())->GetAchievementQueue();
	ASSERT_EQ(queue.GetChildCount(), 1);
	EXPECT_EQ(queue.GetChild(0).GetName(), String("tqv_ending_brakmoor"));
	const DBRef current = app.GetDatabase()->GetRoot().ResolvePath("/game.current");
	EXPECT_EQ(Text(current, "stage_path"), String("data/cutscenes/"));
	EXPECT_EQ(Text(current, "world"), String("Cutscene_Outro"));
	EXPECT_TRUE(current.GetBool("is_cutscene", false));

	// Exploration: the base camp again, the story's mail and its mission gone.
	console.Execute("sim explore");
	EXPECT_EQ(pSim->GetStoryPhase(), String("explore_brakmoor"));
	EXPECT_TRUE(pSim->IsExploreMode());
	EXPECT_EQ(pSim->GetState(), SIMSTATE_BASECAMP);
	EXPECT_EQ(pSim->FindMail("mail_story_relay"), nullptr);
	EXPECT_EQ(pSim->FindPointOfInterest("m_relay"), nullptr);
	console.Execute("sim endgame saltmarch");
	EXPECT_EQ(console.GetResult(), String("0"));
	EXPECT_EQ(pSim->GetStoryPhase(), String("explore_brakmoor"));

	// Resuming follows the state: the base camp's stage.
	app.ResumeCampaign();
	EXPECT_EQ(Text(current, "stage_path"), String("data/exported/"));
	EXPECT_EQ(Text(current, "world"), String("Basecamp"));
	EXPECT_FALSE(current.GetBool("is_cutscene", true));
}

// Stage names become file paths: surrounding spaces go, anything but a plain
// identifier is refused and leaves the request as it was.
TEST(StoryRun, StageRequestsTakePlainNamesOnly) {
	CPlatform platform(vorn::test::SourcePath("/tests/fixtures"), vorn::test::SourcePath("/tests/fixtures"));
	CApp app;
	const DBRef current = app.GetDatabase()->GetRoot().GetOrCreateChild("game").GetOrCreateChild("current");
	app.GoToStage(String("  Worldmap  "));
	EXPECT_EQ(Text(current, "world"), String("Worldmap"));
	for (const char* bad : {"Worldmap \t", "../x", "a/b", "a\\b", "a.b"}) {
		app.GoToStage(String(bad));
		app.PlayCutscene(String(bad), false);
		EXPECT_EQ(Text(current, "world"), String("Worldmap")) << bad;
	}
	app.PlayCutscene(String("   "), true);
	EXPECT_EQ(Text(current, "world"), String(""));
	EXPECT_TRUE(current.GetBool("is_titlescreen", false));
	// Without a campaign the title is requested.
	app.GoToStage(String("x"));
	app.ResumeCampaign();
	EXPECT_EQ(Text(current, "world"), String("cutscene_title"));
}

} // namespace
} // namespace vorn
