// The TITLE state on the program's road (INIT, "cutscene_title", LOAD): its
// first frame, its six commands and their requests, the camera "Ortho", the
// continue that waits for the cloud and fades home, and the explore and
// exit questions as the lines they run.
#include "engine/db/console/CommandRegistry.h"
#include "engine/scene/SGCamera.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/frontend/UITitleLogo.h"
#include "game/ui/frontend/UITitleView.h"
#include "game/world/GameWorld.h"
#include "tests/ui/frontend/TitleRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vorn;
using namespace vorn::test;

namespace {

// Sends console lines to a rig that has entered TITLE and reads the effects from the gameplay's
// request, the database, the state machine and the record of lines run. StartTitle makes the saves
// and sets the profile first, so its arguments fix each starting point. A request can be read
// right after its line, while what follows from it needs frames. The loops that wait for this are
// bounded, so a transition that never comes ends in a failed check and not in an endless test.
const SDateTime kApril {2026, 4, 29, 10, 30, 0};

// Gives -1 for a name without a record, which the first test later uses as the sign that the
// title's commands are gone.
I32 CommandId(CUIRig& rig, const char* name) {
	const CCommandRegistry& registry = rig.App().GetDatabase()->GetCommands();
	const SCommandRecord* pRecord = registry.GetRecord(registry.Find(String(name)));
	return pRecord ? pRecord->id : -1;
}

} // namespace

TEST(TitleState, TheProgramsRoadEntersTheTitleWithItsViewsAndCommands) {
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	CApp& app = rig->App();
	EXPECT_TRUE(app.GetStateMachine().IsCurrent("TITLE"));
	EXPECT_NE(rig->Root().FindChild(String("title_view")), nullptr);
	EXPECT_NE(rig->Root().FindChild(String("logo")), nullptr);
	EXPECT_FALSE(app.GetAppSave()->HasCampaign());
	EXPECT_FALSE(app.GetSimulation()->HasCampaign());
	EXPECT_FALSE(app.IsCampaignEnded());
	UITopBar* pBar = rig->CurrentGameplay()->GetTopBar();
	ASSERT_NE(pBar, nullptr);
	EXPECT_EQ(pBar->GetMode(), 4);
	EXPECT_FLOAT_EQ(pBar->GetBottom(), 34.0f);
	// The logo hangs from the bar's bottom edge, here at 0.64 * 34 = 21.76.
	EXPECT_FLOAT_EQ(rig->Root().FindChild(String("logo"))->GetFrame().y, 0.64f * 34.0f);
	// An id must equal the command's place in the table, so reordering one without the other fails
	// here.
	for (I32 i = 0; i < CUIGameplayTitle::kCommandCount; ++i)
		EXPECT_EQ(CommandId(*rig, CUIGameplayTitle::s_apszCommands[i]), i) << CUIGameplayTitle::s_apszCommands[i];

	// The new campaign's difficulty, a plain name or "easy".
	const struct {
		const char* line;
		const char* stored;
	} setups[] = {{"setup_campaign", "easy"}, {"setup_campaign \"\"", "easy"}, {"setup_campaign hard", "hard"},
		{"setup_campaign \"a b\"", "easy"}, {"setup_campaign \"x;quit_nice\"", "easy"}};
	// show_title withdraws each request before the test runs a frame, so all the lines can be
	// tried without leaving the title.
	for (const auto& setup : setups) {
		rig->Console(setup.line);
		EXPECT_EQ(TitleUI(*rig)->GetRequest(), TITLE_REQ_NEW_CAMPAIGN);
		EXPECT_EQ(std::string(CEngineGameApp::GetDBRef("/ui_temp").GetString("campaign_mode", EmptyString()).GetText()),
			setup.stored)
			<< setup.line;
		rig->Console("show_title");
	}
	rig->RunFrame();
	EXPECT_EQ(TitleUI(*rig)->GetRequest(), TITLE_REQ_NONE);

	// This time the request stays, and the next frame acts on it by writing the intro's world to
	// "/game.current".
	rig->Console("setup_campaign hard");
	rig->RunFrame();
	const DBRef current = CEngineGameApp::GetDBRef("/game.current");
	EXPECT_EQ(std::string(current.GetString("world", EmptyString()).GetText()), "Cutscene_Intro");
	// The default is true, so a value that was never written fails too.
	EXPECT_FALSE(current.GetBool("is_titlescreen", true));
	for (int i = 0; i < 200 && !app.GetStateMachine().IsCurrent("LOAD"); ++i)
		rig->RunFrame();
	ASSERT_TRUE(app.GetStateMachine().IsCurrent("LOAD"));
	EXPECT_EQ(CommandId(*rig, "load_campaign"), -1);
	EXPECT_EQ(CommandId(*rig, "show_save_slots"), -1);
}

TEST(TitleState, SaveSlotsTakeTheArgumentAndAchievementsAskThePlatformOnce) {
	// Declared before the rig and so destroyed after it, since the platform is given only its
	// address.
	CCountingBoards boards;
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	rig->Platform().SetLeaderboardsStandIn(&boards);
	rig->Console("show_save_slots x");
	EXPECT_EQ(TitleUI(*rig)->GetRequest(), TITLE_REQ_SHOW_SAVE_SLOTS);
	EXPECT_EQ(std::string(TitleUI(*rig)->GetSaveSlotArgument().GetText()), "x");
	// A call without an argument must clear the "x" left by the one before.
	rig->Console("show_save_slots");
	EXPECT_EQ(TitleUI(*rig)->GetSaveSlotArgument().GetLength(), 0);
	rig->Console("show_achievement");
	EXPECT_EQ(boards.m_iShown, 1);
	rig->Platform().SetLeaderboardsStandIn(nullptr);
}

TEST(TitleState, OrthoGivesTheCameraItsPlaceAndAFocusLossKeepsTheWorldRunning) {
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	CGameWorld* pWorld = rig->CurrentGameplay()->GetWorld();
	CSGCamera* pCamera = pWorld->GetCurrentCamera();
	ASSERT_NE(pCamera, nullptr);
	CSGObject* pOrtho = SG::Find(pWorld->GetSceneRoot(), "Ortho");
	ASSERT_NE(pOrtho, nullptr) << "the title scene has its camera";
	// The camera's own transform is compared with the world matrix of "Ortho", so parents of that
	// object count as well.
	const Matrix43 ortho = pOrtho->GetSpatial()->GetWorldMatrix();
	const Matrix43 placed = pCamera->GetSpatial()->GetTransform();
	for (int row = 0; row < 4; ++row) {
		EXPECT_FLOAT_EQ(placed.Row(row).x, ortho.Row(row).x);
		EXPECT_FLOAT_EQ(placed.Row(row).y, ortho.Row(row).y);
		EXPECT_FLOAT_EQ(placed.Row(row).z, ortho.Row(row).z);
	}
	EXPECT_FLOAT_EQ(pCamera->GetFieldOfView(), 35.0f);
	EXPECT_FLOAT_EQ(pCamera->GetNear(), 0.1f);
	EXPECT_FLOAT_EQ(pCamera->GetFar(), 50.0f);
	EXPECT_FLOAT_EQ(pCamera->GetAspect(), 4.0f / 3.0f);
	// Despite the object's name the camera keeps a perspective, with the screen's aspect of 2048 /
	// 1536 = 4 / 3.
	EXPECT_FALSE(pCamera->IsOrthographic());

	// Without "Ortho" the camera stays where the world put it.
	pOrtho->SetName("elsewhere");
	// A field of view unlike the title's 35 shows whether the next frame writes to the camera
	// again.
	pCamera->SetPerspective(1.0f, 60.0f, 1.0f, 100.0f);
	rig->RunFrame();
	EXPECT_FLOAT_EQ(pCamera->GetFieldOfView(), 60.0f);

	Event_Focus lost {true, false};
	rig->App().OnFocus(lost);
	rig->RunFrame();
	EXPECT_FALSE(rig->CurrentGameplay()->IsPaused());
}

TEST(TitleState, AContinueWaitsForTheCloudThenFadesHome) {
	CPendingCloud cloud;
	std::unique_ptr<CUIRig> rig = StartTitle({{"wolf_red_0429", "hard", kApril}}, "wolf_red_0429");
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	CApp& app = rig->App();
	// The first line makes the request. The second id and the bare command after it must change
	// neither the request nor the profile's campaign.
	rig->Console("load_campaign \"wolf_red_0429\";load_campaign \"bear_blue_1111\"");
	rig->Console("load_campaign");
	EXPECT_EQ(TitleUI(*rig)->GetRequest(), TITLE_REQ_CONTINUE);
	EXPECT_EQ(std::string(app.GetProfile().GetString("current_campaign", EmptyString()).GetText()), "wolf_red_0429");

	rig->Platform().SetCloudStandIn(&cloud);
	// One pending item holds the request through three frames with no campaign loaded, and the
	// loop after the count drops to 0 allows 30 frames for the load.
	cloud.m_iPending = 1;
	rig->RunFrames(3);
	EXPECT_EQ(TitleUI(*rig)->GetRequest(), TITLE_REQ_CONTINUE);
	EXPECT_FALSE(app.GetSimulation()->HasCampaign());
	cloud.m_iPending = 0;
	for (int i = 0; i < 30 && !app.GetSimulation()->HasCampaign(); ++i)
		rig->RunFrame();
	ASSERT_TRUE(app.GetSimulation()->HasCampaign());
	// Cleared once the campaign is there, so the count below runs from the load to the first
	// go_home.
	rig->CommandsRun().clear();
	int frames = 0;
	while (LastLine(*rig, "go_home").empty() && frames < 100) {
		rig->RunFrame();
		++frames;
	}
	rig->Platform().SetCloudStandIn(nullptr);
	// A third of a second's fade at 60 frames.
	EXPECT_NEAR(frames, 20, 1);
	// LastLine matches by prefix. This count wants the exact line, and only once, so a fade that
	// fired again would show.
	EXPECT_EQ(std::count(rig->CommandsRun().begin(), rig->CommandsRun().end(), std::string("go_home")), 1);
	for (int i = 0; i < 300 && !app.GetStateMachine().IsCurrent("BASECAMP"); ++i)
		rig->RunFrame();
	EXPECT_TRUE(app.GetStateMachine().IsCurrent("BASECAMP"));
}

TEST(TitleState, AnIdWithoutSaveShowsTheSaveSlots) {
	std::unique_ptr<CUIRig> rig = StartTitle({}, nullptr);
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	rig->Console("load_campaign \"wolf_red_0429\"");
	EXPECT_EQ(TitleUI(*rig)->GetRequest(), TITLE_REQ_SHOW_SAVE_SLOTS);
}

TEST(TitleState, AFinishedCampaignAsksToExploreAndTheBackActionToQuit) {
	// The last true makes MakeTitleSave store the campaign in its outro state, which turns the
	// continue into a question.
	std::unique_ptr<CUIRig> rig =
		StartTitle({{"wolf_red_0429", "easy", kApril, nullptr, true}}, "wolf_red_0429");
	ASSERT_TRUE(rig->IsReady()) << rig->GetError();
	rig->Console("load_campaign \"wolf_red_0429\"");
	for (int i = 0; i < 30 && LastLine(*rig, "popup_yes_no").empty(); ++i)
		rig->RunFrame();
	const std::vector<std::string> explore = LineTokens(LastLine(*rig, "popup_yes_no"));
	// The answer "sim explore;go_home" has to arrive as one quoted token, or its second command
	// would break out of the popup's line.
	const std::vector<std::string> expected = {"popup_yes_no", "ui_explore_mode",
		"The campaign has ended. Play on and explore, or watch the ending?", "sim explore;go_home", "go_home",
		"ui_explore_mode", "ui_watch_outro"};
	EXPECT_EQ(explore, expected);
	// Nothing has been answered yet, so neither of the two answers may have run. The popup's own
	// line does not count, because LastLine looks only at how a line starts.
	EXPECT_TRUE(LastLine(*rig, "go_home").empty());

	// The popup is open: the back action does nothing more.
	rig->RunFrames(10);
	rig->CommandsRun().clear();
	// The result is 1 with the popup open or gone, so only the recorded lines tell the two cases
	// apart.
	EXPECT_EQ(TitleUI(*rig)->OnExitRequested(), 1);
	EXPECT_TRUE(rig->CommandsRun().empty());
	rig->Root().RemoveChild(rig->Root().FindChild(String("popup")));
	EXPECT_EQ(TitleUI(*rig)->OnExitRequested(), 1);
	const std::vector<std::string> quit = LineTokens(LastLine(*rig, "popup_yes_no"));
	// The empty text is the line for "no". LineTokens keeps a quoted empty text as a token, so the
	// labels stay in their places.
	const std::vector<std::string> expectedQuit = {
		"popup_yes_no", "ui_exit_game_title", "Quit the game?", "quit_nice", "", "ui_yes", "ui_no"};
	EXPECT_EQ(quit, expectedQuit);
	EXPECT_FALSE(TitleUI(*rig)->GetTopBar()->IsPanelWanted());
}
