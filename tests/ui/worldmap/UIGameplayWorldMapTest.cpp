// The world map's interface over the fixture campaign
// (tests/fixtures/ui/ui_worldmap.hxx) in the interface rig at 1024 x 768:
// entering it, its eight commands (the lines they run, read back from the
// application's command log), the drop and the departing helicopter, the
// per-frame states of the view's buttons and the campaign's flags. Frames
// are 1/60 s.
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/Database.h"
#include "game/sim/Simulation.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/worldmap/UIDeployButtonCtrl.h"
#include "game/ui/worldmap/UIGameplayWorldMap.h"
#include "game/ui/worldmap/UIMapDestinationStack.h"
#include "game/ui/worldmap/UIWorldMapView.h"
#include "game/world/GameWorldMap.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

constexpr Real kMapDt = 1.0f / 60.0f;

struct WorldMapUI : ::testing::Test {
	void SetUp() override {
		ASSERT_TRUE(rig.IsReady()) << rig.GetError();
		pSim = test::StartWorldMapCampaign(rig);
		ASSERT_NE(pSim, nullptr);
		spMap = test::MakeWorldMapLevel(rig);
		ASSERT_TRUE(spMap);
	}
	void TearDown() override {
		spUI = nullptr;
		spMap = nullptr;
	}
	void Make() {
		spUI = CreateWorldMapUI(spMap);
		ASSERT_TRUE(spUI);
	}
	void Frame(int count = 1) {
		for (int i = 0; i < count; ++i)
			spUI->Update(kMapDt);
	}
	size_t Count(const std::string& line) {
		return size_t(std::count(rig.CommandsRun().begin(), rig.CommandsRun().end(), line));
	}
	UIWorldMapView& View() { return *spUI->GetMainView(); }
	UIMapDestinationStack& Stack() { return *View().GetDestinationStack(); }
	CSimEvent* DropPoint(UI32 i) { return pSim->GetDropPoint(i); }

	CUIRig rig;
	CSimulation* pSim = nullptr;
	TSmartPtr<CGameWorldMap> spMap;
	TSmartPtr<CUIGameplayWorldMap> spUI;
};

TEST_F(WorldMapUI, EnteringInBaseCampStartsOnTheLastDropPoint) {
	ASSERT_EQ(pSim->GetDropPointCount(), 3u);
	Make();
	EXPECT_EQ(spUI->GetMode(), 0);
	CSimEvent* pLast = DropPoint(2);
	const Vec3f focus = spMap->GetCamera()->GetFocus();
	const Vec3f expected = CGameWorldMap::MapToWorld(pLast->GetLocation(), 0.0f);
	EXPECT_NEAR(focus.x, expected.x, 1e-4f);
	EXPECT_NEAR(focus.z, expected.z, 1e-4f);
	EXPECT_EQ(std::string(spUI->GetDestination().m_sName.GetText()), "dp_2");
	EXPECT_TRUE(spUI->GetDestination().m_bValid);
	EXPECT_EQ(spMap->GetSelectedDestination(), static_cast<CDBNode*>(pLast));
	// The stack swaps its list in once it is out of sight, then turns to it.
	Frame(30);
	ASSERT_EQ(Stack().GetCardCount(), 3u);
	EXPECT_EQ(Stack().GetCurrentEvent(), pLast);
	EXPECT_TRUE(Stack().IsExpanded());
}

TEST_F(WorldMapUI, EnteringWithoutDropPointsLooksAtTheMapOrigin) {
	pSim->GetCampaignNode().FindChild("drop_points").RemoveChildren(nullptr);
	Make();
	EXPECT_EQ(spUI->GetMode(), 0);
	const Vec3f focus = spMap->GetCamera()->GetFocus();
	const Vec3f origin = CGameWorldMap::MapToWorld(Vec2f(0.0f, 0.0f), 0.0f);
	EXPECT_NEAR(focus.x, origin.x, 1e-4f);
	EXPECT_NEAR(focus.z, origin.z, 1e-4f);
	EXPECT_FALSE(spUI->GetDestination().m_bValid);
}

// The deployment runs one line once the fade has covered the screen; the
// drop holds the cover for two seconds, then the squad is on the map and
// the helicopter leaves, never faster than 12, hidden near its far point.
TEST_F(WorldMapUI, DeployRunsOneQuotedLineThenDropsTheSquad) {
	Make();
	// A new interface uncovers the screen first.
	Frame(30);
	ASSERT_EQ(spUI->GetCover(), 0.0f);
	rig.CommandsRun().clear();
	rig.Console("ui_worldmap_deploy dp_2");
	const std::string line = "sim deploy \"dp_2\";ui_worldmap_drop_ops";
	int frame = 0;
	while (Count(line) == 0 && frame < 100) {
		Frame();
		++frame;
	}
	EXPECT_NEAR(frame, 40, 1);
	EXPECT_EQ(Count(line), 1u);
	ASSERT_EQ(pSim->GetState(), SIMSTATE_WORLD_MAP);
	EXPECT_EQ(spUI->GetMode(), 2);
	Frame(119);
	EXPECT_EQ(spUI->GetMode(), 2);
	Frame(1);
	EXPECT_EQ(spUI->GetMode(), 3);
	const Vec3f squad = CGameWorldMap::MapToWorld(pSim->GetSquad()->GetLocation(), 0.0f);
	EXPECT_NEAR(spMap->GetCamera()->GetFocus().x, squad.x, 1e-3f);
	EXPECT_NEAR(spMap->GetCamera()->GetFocus().z, squad.z, 1e-3f);
	EXPECT_TRUE(spUI->IsHelicopterActive());
	const float cover = spUI->GetCover();
	Frame(5);
	EXPECT_LT(spUI->GetCover(), cover);
	float fastest = 0.0f;
	int frames = 0;
	while (spUI->IsHelicopterActive() && frames < 60 * 120) {
		Frame();
		fastest = std::max(fastest, spUI->GetHelicopterVelocity().Length());
		++frames;
	}
	EXPECT_FALSE(spUI->IsHelicopterActive());
	EXPECT_FALSE(spMap->IsHelicopterVisible());
	EXPECT_LE(fastest, 12.0f + 1e-3f);
	const Vec3f p = spUI->GetHelicopterPosition();
	EXPECT_LT(p.x * p.x + (p.y - 6.0f) * (p.y - 6.0f) + (p.z + 200.0f) * (p.z + 200.0f), 100.0f);
}

// A refused deployment leaves the squad at the base: no drop plays, the
// cover lifts and the player keeps choosing.
TEST_F(WorldMapUI, RefusedDeploymentLiftsTheCoverAndKeepsChoosing) {
	Make();
	Frame();
	rig.Console("ui_worldmap_deploy no_such_drop_point");
	Frame(45);
	EXPECT_EQ(pSim->GetState(), SIMSTATE_BASECAMP);
	EXPECT_EQ(spUI->GetMode(), 0);
	EXPECT_EQ(std::string(spUI->GetTargetStage().GetText()), "Worldmap");
	Frame(60);
	EXPECT_EQ(spUI->GetCover(), 0.0f);
	EXPECT_EQ(spUI->GetMode(), 0);
}

// A name from the console stays one argument: its quote and semicolon
// start no further command.
TEST_F(WorldMapUI, ADropPointNameIsOneArgument) {
	Make();
	Frame();
	rig.CommandsRun().clear();
	rig.Console("ui_worldmap_deploy \"x\\\";ui_squad_stop;\"");
	Frame(45);
	EXPECT_EQ(Count("sim deploy \"x\\\";ui_squad_stop;\";ui_worldmap_drop_ops"), 1u);
	EXPECT_EQ(Count("ui_squad_stop"), 0u);
	EXPECT_EQ(spUI->GetMode(), 0);
}

TEST_F(WorldMapUI, CommandsThatHaveNothingToDoDoNothing) {
	Make();
	Frame();
	rig.CommandsRun().clear();
	// The current destination is a drop point: its deployment screen.
	rig.Console("ui_squad_deploy");
	EXPECT_EQ(Count("ui_show_station deployment \"dp_2\" "), 1u);
	// Swiped to a point of interest, which is no place to deploy to.
	CSimEvent* pMission = pSim->FindPointOfInterest("mission_a");
	View().ShowDestination(pMission->GetLocation(), pMission);
	Frame(40);
	ASSERT_EQ(Stack().GetCurrentEvent(), pMission);
	View().OnCtrlEvent(&Stack(), 1);
	Frame();
	EXPECT_EQ(std::string(spUI->GetDestination().m_sName.GetText()), "mission_a");
	rig.CommandsRun().clear();
	rig.Console("ui_squad_deploy");
	EXPECT_TRUE(rig.CommandsRun().empty());
	// No route yet: play runs nothing; stop without waypoints only reports
	// the squad's event.
	rig.Console("ui_squad_play");
	rig.Console("ui_squad_stop");
	ASSERT_NE(pSim->GetSquad()->GetPath(), nullptr);
	EXPECT_EQ(rig.CommandsRun(), std::vector<std::string>{"sim event squad"});
}

TEST_F(WorldMapUI, TheDeployButtonFollowsTheFrontCard) {
	Make();
	Frame(30);
	UIDeployButtonCtrl* pDeploy = View().GetDeployButton();
	ASSERT_NE(pDeploy, nullptr);
	Frame(8);
	EXPECT_TRUE(pDeploy->IsEnabled());
	EXPECT_FLOAT_EQ(pDeploy->GetAlpha(), 1.0f);
	View().ShowDestination(Vec2f(200.0f, 200.0f), pSim->FindPointOfInterest("mission_a"));
	Frame(40);
	EXPECT_FALSE(pDeploy->IsEnabled());
	EXPECT_FLOAT_EQ(pDeploy->GetAlpha(), 0.0f);
	// The back button is mode 0's.
	EXPECT_TRUE(View().GetBackButton()->IsEnabled());
	EXPECT_FLOAT_EQ(View().GetBackButton()->GetAlpha(), 1.0f);
}

TEST_F(WorldMapUI, ShowResourcesIsSetForGoodOnceSamplesAreCarried) {
	Make();
	Frame();
	DBRef ui = pSim->GetUINode();
	EXPECT_FALSE(ui.GetBool("show_resources", false));
	DBRef carried = pSim->GetCampaignNode().FindChild("squad").GetOrCreateChild("resources");
	carried.SetI32("funds", 900);
	Frame();
	EXPECT_FALSE(ui.GetBool("show_resources", false));
	carried.SetI32("biological_samples", 1);
	Frame();
	EXPECT_TRUE(ui.GetBool("show_resources", false));
	carried.SetI32("biological_samples", 0);
	Frame();
	EXPECT_TRUE(ui.GetBool("show_resources", false));
}

TEST_F(WorldMapUI, ScenarioWithoutAMissionIsWonWithoutAConsoleLine) {
	Make();
	Frame();
	pSim->GetCampaignNode().SetI32("state", I32(SIMSTATE_SCENARIO));
	pSim->GetCampaignNode().GetOrCreateChild("scenario").RemoveChildren(nullptr);
	rig.CommandsRun().clear();
	Frame();
	EXPECT_NE(pSim->GetState(), SIMSTATE_SCENARIO);
	for (const std::string& line : rig.CommandsRun())
		EXPECT_EQ(line.find("scenario_victory"), std::string::npos) << line;
}

TEST_F(WorldMapUI, EvacuationInModeZeroStartsNoReturn) {
	Make();
	Frame();
	pSim->GetCampaignNode().SetI32("state", I32(SIMSTATE_EVACUATED));
	Frame();
	EXPECT_TRUE(spUI->GetTargetStage().IsEmpty() || spUI->GetTargetStage() == String("Worldmap"));
}

TEST_F(WorldMapUI, TheCommandsGoWithTheInterface) {
	Make();
	Frame();
	spUI = nullptr;
	const char* const commands[] = {"ui_return_to_basecamp", "ui_worldmap_deploy", "ui_worldmap_drop_ops",
		"ui_center_current_destination", "ui_squad_pause", "ui_squad_play", "ui_squad_stop", "ui_squad_deploy"};
	// A word with no registered listener is an invalid command.
	const CCommandRegistry& registry = rig.App().GetDatabase()->GetCommands();
	for (const char* command : commands) {
		const SCommandRecord* pRecord = registry.GetRecord(registry.Find(String(command)));
		EXPECT_TRUE(!pRecord || pRecord->id == -1) << command;
	}
}

} // namespace

namespace {

// The destination swiped to may go before the interface takes it: the
// campaign removes the place, and the pick counts as none.
TEST_F(WorldMapUI, ASwipedToPlaceRemovedMeanwhileCountsAsNone) {
	Make();
	Frame();
	CSimEvent* pMission = pSim->FindPointOfInterest("mission_a");
	View().ShowDestination(pMission->GetLocation(), pMission);
	Frame(40);
	ASSERT_EQ(Stack().GetCurrentEvent(), pMission);
	View().OnCtrlEvent(&Stack(), 1);
	ASSERT_EQ(View().GetPicked(), pMission);
	DBRef(pMission).RemoveFromParent();
	EXPECT_EQ(View().GetPicked(), nullptr);
	Frame();
	EXPECT_EQ(std::string(spUI->GetDestination().m_sName.GetText()), "dp_2");
}

} // namespace
