// The mission screen over a mission world on the rig's application: its
// commands by the phase table, the main view's button column, the message
// list's timing and the HUD touch areas.
#include "engine/platform/input/GameTouch.h"
#include "game/app/App.h"
#include "engine/db/Database.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/sim/Simulation.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIStaticCtrls.h"
#include "game/ui/mission/MissionMessageQueue.h"
#include "game/ui/mission/UIGameplayScenario.h"
#include "game/ui/mission/UIScenarioView.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/UITestSupport.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <limits>
#include <string>

using namespace vorn;
using vorn::test::CUIRig;

namespace {

// A mission world on the rig's scenario node with the screen made over it, for tests that need no
// level loaded. The rig must outlive it, since the world stands on a node of the rig's
// application.
struct SMission {
	explicit SMission(CUIRig& rig)
		: spWorld(MakeRef<CGameWorldScenario>(rig.App().GetScenarioNode())), spScreen(CreateScenarioUI(spWorld)) {}
	// The screen is let go first, while the world it was created over still exists.
	~SMission() {
		spScreen = nullptr;
		spWorld = nullptr;
	}
	// Declared before spScreen because members are initialised in declaration order and
	// CreateScenarioUI is handed this pointer.
	TSmartPtr<CGameWorldScenario> spWorld;
	TSmartPtr<CUIGameplayScenario> spScreen;
};

} // namespace

// Runs each console line from a given phase and compares the phase and outcome it leaves. Phase 0
// is a prepared mission, 1 a running one and 2 one that is over.
TEST(MissionScreen, TheEndCommandsFollowThePhaseTable) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMission mission(rig);
	CGameWorldScenario& world = *mission.spWorld;
	EXPECT_TRUE(rig.App().IsCommandRegistered("ui_pause"));
	struct SCase {
		UI32 state;
		const char* line;
		UI32 wantState;
		UI32 wantOutcome;
	};
	// The force commands count only in phase 1, where victory, retreat and defeat leave outcomes
	// 1, 2 and 3; from 0 or 2 they change nothing. Closing the briefing leads from 0 to 1 and has
	// no effect in 1. The evacuation command in the last row ends the mission with outcome 1 even
	// from phase 0.
	const SCase cases[] = {
		{0, "ui_scenario_force_victory", 0, 0},
		{0, "ui_scenario_close_debriefing", 0, 0},
		{0, "ui_scenario_close_briefing", 1, 0},
		{1, "ui_scenario_close_briefing", 1, 0},
		{1, "ui_scenario_force_victory", 2, 1},
		{1, "ui_scenario_force_retreat", 2, 2},
		{1, "ui_scenario_force_defeat", 2, 3},
		{2, "ui_scenario_force_defeat", 2, 0},
		{0, "ui_action_evac_nowarn", 2, 1},
	};
	for (const SCase& c : cases) {
		// Phase and outcome are both set again for each row, so no row depends on the one before.
		// With the outcome at 0, a refused command shows as a 0 that stayed, as in the row that
		// forces a defeat in phase 2.
		world.SetState(c.state);
		world.SetOutcome(0);
		rig.Console(c.line);
		EXPECT_EQ(world.GetState(), c.wantState) << c.line << " from " << c.state;
		EXPECT_EQ(world.GetOutcome(), c.wantOutcome) << c.line << " from " << c.state;
	}
	// Once the screen is gone its commands are gone.
	mission.spScreen = nullptr;
	// The world is still alive here, so it is the screen's end alone that takes the commands away.
	EXPECT_FALSE(rig.App().IsCommandRegistered("ui_pause"));
	EXPECT_FALSE(rig.App().IsCommandRegistered("ui_message"));
}

TEST(MissionScreen, TextsAndCardsComeFromTheirCommands) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMission mission(rig);
	CUIGameplayScenario& screen = *mission.spScreen;
	// The words after the text key are the seconds, the colour as alpha, red, green and blue
	// bytes, three numbers of position, three of velocity and the drag.
	rig.Console("ui_print3d ui_yes 2 0x80FF0000 1 2 3 0 1 0 0.5");
	ASSERT_EQ(screen.GetFloatingTexts().GetCount(), 1u);
	const SPrint3DText& text = screen.GetFloatingTexts()[0];
	// The alpha byte 0x80 is 128, and 128 / 255 = 0.502.
	EXPECT_NEAR(text.m_Color.a, 0.502f, 0.001f);
	EXPECT_FLOAT_EQ(text.m_Color.r, 1.0f);
	EXPECT_FLOAT_EQ(text.m_Color.g, 0.0f);
	EXPECT_EQ(text.m_vPosition, Vec3f(1, 2, 3));
	EXPECT_EQ(text.m_vVelocity, Vec3f(0, 1, 0));
	EXPECT_FLOAT_EQ(text.m_fDrag, 0.5f);
	EXPECT_FLOAT_EQ(text.m_fRemaining, 2.0f);
	// The command gave no icon scale, so this is the value a text has without one.
	EXPECT_FLOAT_EQ(text.m_fLeftIconScale, 1.0f);
	// A number that overflows to infinity would fly the text away: left out.
	rig.Console("ui_print3d ui_yes 2 0 1 2 1000000000000000000000000000000000000000000000000");
	// The whole command is refused, not just the one number: the count stays at the single text
	// added before.
	EXPECT_EQ(screen.GetFloatingTexts().GetCount(), 1u);

	// The three lines cover the kind word in capitals, in small letters and left out, which gives
	// a bad-news card. The fourth word names the icon and the fifth the seconds; without a fifth
	// word a card stays 5 seconds.
	rig.Console("ui_message GOOD k1 k2");
	rig.Console("ui_message info k3 k4 NO_SUCH_BOX 7");
	rig.Console("ui_message");
	const SMissionMessageQueue& cards = screen.GetMessages();
	// Nothing has updated the queue yet, so the cards are all still pending, in the order of their
	// commands.
	ASSERT_EQ(cards.m_aPending.GetCount(), 3u);
	EXPECT_EQ(cards.m_aPending[0].m_iKind, MISSION_MSG_GOOD);
	EXPECT_FLOAT_EQ(cards.m_aPending[0].m_fSeconds, 5.0f);
	EXPECT_NE(cards.m_aPending[0].m_pIcon, nullptr) << "the warning icon by default";
	EXPECT_EQ(cards.m_aPending[1].m_iKind, MISSION_MSG_INFO);
	EXPECT_FLOAT_EQ(cards.m_aPending[1].m_fSeconds, 7.0f);
	EXPECT_EQ(cards.m_aPending[2].m_iKind, MISSION_MSG_BAD);
	EXPECT_EQ(cards.m_iVisibleLimit, 5);
}

TEST(MissionScreen, AreaWarningsLastTheirTimeAndThePhaseShowsItsViews) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMission mission(rig);
	CUIGameplayScenario& screen = *mission.spScreen;
	screen.ShowAreaWarning(SScenarioAreaRecord(), 3, 2.0f);
	// The steps of 0.5 use up the 2 seconds in four frames. The warning is still listed after the
	// fourth, with its time just spent, and is gone after the fifth. Both numbers are exact in
	// binary, so no rounding decides which frame it is.
	for (int frame = 1; frame <= 5; ++frame) {
		screen.UpdateState(0.5f);
		EXPECT_EQ(screen.GetAreaWarnings().GetCount(), frame <= 4 ? 1u : 0u) << "frame " << frame;
	}
	EXPECT_EQ(mission.spWorld->GetState(), 1u) << "the first frame starts a prepared mission";
	IUIItem* pMain = screen.GetRoot().FindChild(String("main_view"));
	ASSERT_NE(pMain, nullptr);
	EXPECT_TRUE(IsKindOf(pMain, &UIScenarioView::s_ClassDesc));
	EXPECT_EQ(screen.GetRoot().FindChild(String("debriefing")), nullptr) << "made only once the mission is over";
	// Setting the phase builds nothing by itself; the debriefing view is looked for after the next
	// UpdateState.
	mission.spWorld->SetState(2);
	screen.UpdateState(0.5f);
	EXPECT_NE(screen.GetRoot().FindChild(String("debriefing")), nullptr);

}

TEST(MissionScreen, YawStepsWrapByWholeTurns) {
	// Both results rest on the step being 4.71225 short of a whole turn: 5.5 - 4.71225 = 0.78775
	// going up past the end, and 0.5 + 4.71225 = 5.21225 going down below zero.
	EXPECT_NEAR(CUIGameplayScenario::WrapYaw(5.5f + CUIGameplayScenario::YAW_STEP), 0.78775f, 1e-4f);
	EXPECT_NEAR(CUIGameplayScenario::WrapYaw(0.5f - CUIGameplayScenario::YAW_STEP), 5.21225f, 1e-4f);
	EXPECT_FLOAT_EQ(CUIGameplayScenario::WrapYaw(2.0f), 2.0f);
	// A saved angle of any size comes back within one turn at once.
	const Real huge = CUIGameplayScenario::WrapYaw(1e30f);
	EXPECT_TRUE(huge >= 0.0f && huge <= CUIGameplayScenario::YAW_TURN) << huge;
	// Infinity has no remainder within a turn, so the wrap falls back to the zero yaw instead of
	// passing on a NaN.
	EXPECT_FLOAT_EQ(CUIGameplayScenario::WrapYaw(std::numeric_limits<float>::infinity()), CUIGameplayScenario::YAW_ZERO);
	// The conversion uses 3.1415 for pi, and the tolerance is tight enough that the constant has
	// to be built on the same short value.
	EXPECT_NEAR(CUIGameplayScenario::YAW_ZERO * 180.0f / 3.1415f, 45.0f, 1e-4f);
}

// Lays out two buttons and a label in a view 1024 wide, then presses one button to see its command
// run.
TEST(MissionMainView, TheDeveloperButtonsStackAtTheTopRight) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	TSmartPtr<UIScenarioView> spView = MakeRef<UIScenarioView>();
	IUIItem* pView = rig.Root().AddChild(spView, String("main_view"), Rect(0, 0, 1024, 768), String());
	ASSERT_NE(pView, nullptr);
	// Pause is added before zoom, yet zoom gets the upper slot below: the view's own order of
	// names decides, not the order of adding.
	IUIItem* pPause = pView->AddChild(MakeRef<UIButtonCtrl>(spView.Get(), GetUIStyle("default.btn_next")),
		String("ui_pause_toggle"), Rect(0, 0, 10, 10), String());
	IUIItem* pZoom = pView->AddChild(MakeRef<UIButtonCtrl>(spView.Get(), GetUIStyle("default.btn_next")),
		String("ui_zoom_in"), Rect(0, 0, 10, 10), String());
	IUIItem* pLabel = pView->AddChild(MakeRef<UIStaticTextCtrl>(spView.Get(), DBRef(), StringW(u"x")),
		String("ui_zoom_out"), Rect(5, 6, 7, 8), String());
	ASSERT_TRUE(pPause && pZoom && pLabel);
	// Read back from the control after adding, so the later comparison shows only what Place did
	// to it.
	const Rect keep = pLabel->GetFrame();
	// The children came after the view had its frame, so Place runs once more to lay them out.
	spView->Place(Rect(0, 0, 1024, 768), String());
	// The column ends 30 short of the right edge, 754 + 240 = 994 of 1024. Slots are 80 apart, a
	// button of 60 and a gap of 20, so the second begins at 24 + 80 = 104.
	EXPECT_EQ(pZoom->GetFrame(), Rect(754, 24, 240, 60));
	EXPECT_EQ(pPause->GetFrame(), Rect(754, 104, 240, 60));
	EXPECT_EQ(pLabel->GetFrame(), keep) << "no button, no slot";
	EXPECT_FALSE(spView->IsModal());
	// Emptied so that the count below holds only what the press runs.
	rig.CommandsRun().clear();
	// The command that runs is the button's item name, so renaming a child here changes what its
	// press does. The 1 means the event was taken.
	EXPECT_EQ(spView->OnCtrlEvent(static_cast<UIButtonCtrl*>(pPause), 0), 1);
	ASSERT_EQ(rig.CommandsRun().size(), 1u);
	EXPECT_EQ(rig.CommandsRun()[0], "ui_pause_toggle");
}

TEST(MissionMessages, CardsEnterOneAtATimeStayTheirTimeAndLeave) {
	SMissionMessageQueue queue;
	// The last two numbers are the area's height and a card's height, and 500 / 100 = 5 cards are
	// allowed to stand at once.
	queue.SetArea(524, 100, 500, 500, 100);
	EXPECT_EQ(queue.m_iVisibleLimit, 5);
	const float dt = 1.0f / 60.0f;
	for (int i = 0; i < 3; ++i)
		queue.Add(MISSION_MSG_INFO, String("t"), String("d"), nullptr, 5.0f);
	queue.Update(dt);
	EXPECT_EQ(queue.m_aVisible.GetCount(), 1u);
	// The Update before the loop is counted too. The bound of 200 ends the loop if the second card
	// never comes, and 200 / 60 = 3.3 seconds then fails the check.
	int frames = 1;
	while (queue.m_aVisible.GetCount() < 2 && frames < 200) {
		queue.Update(dt);
		++frames;
	}
	EXPECT_NEAR(frames * dt, 0.5f + dt, 2.0f * dt) << "the second enters once the first has";
	// One card from the start: 0.5 s in, 5 s staying, 0.25 s out.
	SMissionMessageQueue one;
	one.SetArea(0, 0, 500, 500, 100);
	one.Add(7, String("t"), String("d"), nullptr, 5.0f);
	int life = 0;
	// The card is still pending before the first Update and the visible list is empty, so the test
	// for an empty list has to come after the update.
	do {
		one.Update(dt);
		++life;
	} while (one.m_aVisible.GetCount() > 0 && life < 1000);
	// The sum 0.5 + 5 + 0.25 = 5.75 seconds is 345 frames; three frames of slack cover the changes
	// from one stage to the next.
	EXPECT_NEAR(life * dt, 5.75f, 3.0f * dt);
	// Six visible cards: the oldest leaves at once.
	SMissionMessageQueue full;
	full.SetArea(0, 0, 500, 500, 100);
	for (int i = 0; i < 6; ++i) {
		full.Add(MISSION_MSG_INFO, String("t"), String("d"), nullptr, 50.0f);
		// The first five cards get 31 frames each, just over the half second of entering, so the
		// next can come in behind them. The sixth gets a single frame, enough to be visible. All
		// this takes 156 frames or 2.6 seconds, far below the 50 a card stays, so no card leaves
		// by its time.
		for (int f = 0; f < (i < 5 ? 31 : 1); ++f)
			full.Update(dt);
	}
	ASSERT_EQ(full.m_aVisible.GetCount(), 6u);
	// The sixth card is one over the limit of five. Only the oldest has begun to leave, and it
	// stays in the visible list while it does.
	EXPECT_GT(full.m_aVisible[0].m_fLeave, 0.0f);
	EXPECT_FLOAT_EQ(full.m_aVisible[1].m_fLeave, 0.0f);
	// The curve runs past its goal and settles back: 1.1 half way and exactly 1 at the end.
	EXPECT_FLOAT_EQ(SMissionMessageQueue::Ease(0.5f), 1.1f);
	EXPECT_FLOAT_EQ(SMissionMessageQueue::Ease(1.0f), 1.0f);
}

// HitTest goes by where the touch began, while a click also needs a tap gesture whose last point
// is inside.
TEST(MissionMessages, TouchAreasClickOnlyOnATapEndingInside) {
	CGameTouchInput touch(1, nullptr);
	// Sets the touch's start point, its current point, the gesture and whether the finger is down,
	// all on the one touch object captured by reference.
	const auto at = [&](float sx, float sy, float cx, float cy, I32 state, bool bDown) {
		touch.m_Start.m_fX = sx;
		touch.m_Start.m_fY = sy;
		touch.m_Current.m_fX = cx;
		touch.m_Current.m_fY = cy;
		touch.m_iState = state;
		touch.m_bDown = bDown;
	};
	SHUDHitArea area;
	area.m_fX = 100;
	area.m_fY = 100;
	area.m_fW = 50;
	area.m_fH = 50;
	// The touch began inside, so the area claims it, but it ended at (300, 300) and makes no
	// click.
	at(120, 120, 300, 300, GESTURE_TAP, false);
	EXPECT_TRUE(area.HitTest(touch));
	EXPECT_FALSE(area.m_bClicked);
	EXPECT_FALSE(area.m_bHover);
	at(120, 120, 130, 130, GESTURE_TAP, false);
	EXPECT_TRUE(area.HitTest(touch));
	EXPECT_TRUE(area.m_bClicked);
	EXPECT_TRUE(area.m_bFlash);
	// Eight frames are 0.133 seconds: by then the fade has reached its full 1 and the flash set by
	// the click is over.
	for (int i = 0; i < 8; ++i)
		area.Update(1.0f / 60.0f);
	EXPECT_FLOAT_EQ(area.m_fHoverFade, 1.0f);
	EXPECT_FALSE(area.m_bFlash);
	// The same two points as a drag: the area still claims the touch, but the click of the earlier
	// tap does not carry over.
	at(120, 120, 130, 130, GESTURE_DRAG_X, false);
	EXPECT_TRUE(area.HitTest(touch));
	EXPECT_FALSE(area.m_bClicked);
	at(50, 120, 130, 130, GESTURE_TAP, false);
	EXPECT_FALSE(area.HitTest(touch));
	// A margin of 10 moves the left edge from 100 to 90, so a touch starting exactly at 90 counts.
	// The finger is down this time, which gives hover.
	area.m_fMargin = 10;
	at(90, 120, 130, 130, GESTURE_TAP, true);
	EXPECT_TRUE(area.HitTest(touch));
	EXPECT_TRUE(area.m_bHover);
}

namespace {

// The fixture level as a mission with its camera, the screen over it.
struct SMissionLevel {
	// Builds in a fixed order: the fixture's nodes, the world over the scenario node, the level,
	// the camera and last the screen. Without a run state it stops early and leaves the camera and
	// the screen null, so a test must check bReady before it touches them.
	explicit SMissionLevel(CUIRig& rig) {
		CDatabase* pDb = rig.App().GetMainDatabase();
		bReady = test::RunFixture(pDb, "ui_mission.hxx");
		const DBRef scenario = rig.App().GetScenarioNode();
		// Written before the world is made, so the mission starts in the prepared phase whatever
		// the node held.
		scenario.SetUI32("state", 0);
		spWorld = MakeRef<CGameWorldScenario>(scenario);
		// A failed fixture skips Init altogether, and bReady stays false.
		bReady = bReady && spWorld->Init(CEngineGameApp::GetDBRef("/ui_mission.level"));
		pRun = spWorld->GetRunState();
		if (!pRun)
			return;
		// The camera is created under the run state's entities by its class name, and the cast on
		// the next line relies on that name giving a CScenarioCamera.
		const DBRef camera = pRun->GetEntityNode().CreateChild("scenario_camera", "camera");
		pCamera = static_cast<CScenarioCamera*>(camera.Get());
		pCamera->SetDef(CEngineGameApp::GetDBRef("/ui_mission.defs.view"));
		// Called once the camera node exists and has its definition; the camera test then expects
		// the run state to return this very camera.
		pRun->RestoreAfterLoad();
		spScreen = CreateScenarioUI(spWorld);
	}
	// The run state is reached through a plain pointer taken from the world, so the entities must
	// be removed while the world is still held.
	~SMissionLevel() {
		spScreen = nullptr;
		if (pRun)
			pRun->RemoveEntitiesFromWorld();
		spWorld = nullptr;
	}
	// Looks the unit up by name on each call and gives null for a missing node, for one of another
	// class or when there is no run state. Tests call it again after a command that may have
	// removed units.
	CScenarioUnit* Unit(const char* name) const {
		CDBNode* pNode = pRun ? pRun->GetEntityNode().FindChild(name).GetNode() : nullptr;
		return pNode && IsKindOf(pNode, &CScenarioUnit::s_ClassDesc) ? static_cast<CScenarioUnit*>(pNode) : nullptr;
	}
	bool bReady = false;
	TSmartPtr<CGameWorldScenario> spWorld;
	// Neither this pointer nor pCamera owns anything; both are good only as long as the world is.
	CScenarioRunState* pRun = nullptr;
	CScenarioCamera* pCamera = nullptr;
	TSmartPtr<CUIGameplayScenario> spScreen;
};

} // namespace

TEST(MissionScreen, CameraAndPauseCommandsReachTheRunState) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionLevel mission(rig);
	ASSERT_TRUE(mission.bReady);
	ASSERT_NE(mission.pCamera, nullptr);
	ASSERT_EQ(mission.pRun->GetCamera(), mission.pCamera);
	CScenarioCamera& camera = *mission.pCamera;
	CScenarioRunState& run = *mission.pRun;
	CUIGameplayScenario& screen = *mission.spScreen;

	camera.SetAngle(5.5f);
	rig.Console("ui_next_yaw");
	EXPECT_NEAR(camera.GetAngle(), 0.78775f, 1e-4f);
	camera.SetAngle(0.5f);
	rig.Console("ui_prev_yaw");
	EXPECT_NEAR(camera.GetAngle(), 5.21225f, 1e-4f);
	// At this size adding a step changes nothing in a float, so only the wrap can bring the angle
	// back within a turn.
	camera.SetAngle(1e30f);
	rig.Console("ui_next_yaw");
	EXPECT_LE(camera.GetAngle(), CUIGameplayScenario::YAW_TURN);
	rig.Console("ui_zero_yaw");
	// The camera's angle is in radians, while the world reports its view yaw in degrees.
	EXPECT_NEAR(mission.spWorld->GetViewYaw(), 45.0f, 1e-3f);

	rig.Console("ui_zoom_out");
	EXPECT_FLOAT_EQ(camera.GetZoomTarget(), 0.5f);
	rig.Console("ui_zoom_in");
	EXPECT_FLOAT_EQ(camera.GetZoomTarget(), 0.0f);
	// A wheel step of -1 moves the zoom target as ui_zoom_out does and +1 as ui_zoom_in does. A
	// step of 0 returns 0, leaving the event to others.
	Event_MouseWheel wheel {-1};
	EXPECT_EQ(screen.OnEvent(wheel), 1);
	EXPECT_FLOAT_EQ(camera.GetZoomTarget(), 0.5f);
	wheel.m_iDelta = 1;
	EXPECT_EQ(screen.OnEvent(wheel), 1);
	EXPECT_FLOAT_EQ(camera.GetZoomTarget(), 0.0f);
	wheel.m_iDelta = 0;
	EXPECT_EQ(screen.OnEvent(wheel), 0);

	// Clears the player's pause first, so that the two toggles start from a known state.
	rig.Console("ui_unpause");
	EXPECT_FALSE(run.IsPaused(SCN_PAUSE_PLAYER));
	rig.Console("ui_pause_toggle");
	EXPECT_TRUE(run.IsPaused(SCN_PAUSE_PLAYER));
	rig.Console("ui_pause_toggle");
	EXPECT_FALSE(run.IsPaused(SCN_PAUSE_PLAYER));
	// Focus lost pauses; its return leaves the pause to the player.
	Event_Focus focus {true, false};
	screen.OnEvent(focus);
	EXPECT_TRUE(run.IsPaused(SCN_PAUSE_PLAYER));
	focus.m_bLost = false;
	screen.OnEvent(focus);
	EXPECT_TRUE(run.IsPaused(SCN_PAUSE_PLAYER));
	rig.Console("ui_unpause");
	EXPECT_FALSE(run.IsPaused(SCN_PAUSE_PLAYER));
}

TEST(MissionScreen, TheKillCommandSparesFactionsFriendlyToTheSquad) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionLevel mission(rig);
	ASSERT_TRUE(mission.bReady);
	CScenarioUnit* pGrunt = mission.Unit("grunt_1");
	CScenarioUnit* pGuard = mission.Unit("guard_1");
	ASSERT_TRUE(pGrunt && pGuard);
	EXPECT_FALSE(pGrunt->IsDead());
	rig.Console("dbg_kill_all_enemies");
	// The unit may be dead or already removed, and both count as killed. It is looked up anew
	// because pGrunt may point to a node that is gone.
	EXPECT_TRUE(mission.Unit("grunt_1") == nullptr || mission.Unit("grunt_1")->IsDead());
	ASSERT_NE(mission.Unit("guard_1"), nullptr);
	EXPECT_FALSE(mission.Unit("guard_1")->IsDead()) << "faction 7 is the squad's";
}

namespace {

// Gathers the corners a draw hands to its vertex callback and turns each four in a row into one
// rectangle, so a test can check what was drawn by place and colour.
struct SPlaneQuads {
	std::vector<SDrawVertex> corners;
	// Static so that it fits a plain function pointer; the object to fill comes back through
	// pUser.
	static void Collect(SDrawVertex* pCorner, void* pUser) { static_cast<SPlaneQuads*>(pUser)->corners.push_back(*pCorner); }
	// Each quad as (x, y, w, h, colour).
	std::vector<std::array<float, 5>> Quads() const {
		std::vector<std::array<float, 5>> out;
		// Corners left over after the last full four are ignored, and no corners give no quads.
		for (size_t i = 0; i + 3 < corners.size(); i += 4) {
			float x0 = corners[i].x, y0 = corners[i].y, x1 = x0, y1 = y0;
			// Smallest and largest are taken over all four corners, so the order in which they
			// were drawn does not matter.
			for (size_t k = i; k < i + 4; ++k) {
				x0 = std::min(x0, corners[k].x);
				y0 = std::min(y0, corners[k].y);
				x1 = std::max(x1, corners[k].x);
				y1 = std::max(y1, corners[k].y);
			}
			// The colour's bytes, kept exact in a float's mantissa: b, g, r.
			out.push_back({x0, y0, x1 - x0, y1 - y0, float(corners[i].uiColor & 0xFFFFFFu)});
		}
		return out;
	}
};

} // namespace

TEST(MissionScreen, AlliesOfTheSquadCarryAStatusBarOfAttacksOrHealth) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionLevel mission(rig);
	ASSERT_TRUE(mission.bReady);
	CScenarioUnit* pGuard = mission.Unit("guard_1");
	CScenarioUnit* pAlly = mission.Unit("ally_1");
	CScenarioUnit* pGrunt = mission.Unit("grunt_1");
	ASSERT_TRUE(pGuard && pAlly && pGrunt);
	ASSERT_TRUE(pGuard->GetWorldObject() && pAlly->GetWorldObject() && pGrunt->GetWorldObject());
	IUIAppHost* pHost = GetUIAppHost();
	CDraw3D* pDraw = pHost ? pHost->GetDraw3D(0) : nullptr;
	ASSERT_NE(pDraw, nullptr);
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	// Draws the status bar of one unit by itself and returns its quads.
	const auto barsOf = [&](CScenarioUnit* pUnit) {
		SPlaneQuads quads;
		pDraw->Begin3D(spCamera);
		pDraw->SetVertexCallback(&SPlaneQuads::Collect, &quads);
		mission.spScreen->OnCustomDrawObject(pUnit->GetWorldObject());
		// The callback holds the address of a local, so it is cleared before the lambda returns.
		pDraw->ClearVertexCallback();
		pDraw->End3D();
		return quads.Quads();
	};
	struct SCase {
		int count;
		float width;
		UI32 color;
	};
	// Color4 takes alpha first, so this is red and green at full. The mask drops the alpha byte
	// just as Quads() does.
	const UI32 yellow = PackColor(Color4(0.75f, 1.0f, 1.0f, 0.0f)) & 0xFFFFFFu;
	// One counted attack leaves 75 of the bar's 100. A width of 0 marks the counts for which only
	// the backing is checked.
	for (const SCase& c : {SCase{1, 75.0f, yellow}, SCase{4, 0.0f, yellow}, SCase{9, 0.0f, yellow}}) {
		pGuard->m_iAutoAttackCount = c.count;
		const auto bars = barsOf(pGuard);
		ASSERT_GE(bars.size(), 1u) << c.count;
		// The black backing comes first, 100 wide and centred on the unit, from -50 to 50.
		EXPECT_EQ(bars[0], (std::array<float, 5>{-50.0f, 40.0f, 100.0f, 8.0f, float(PackColor(Color4(0.75f, 0, 0, 0)) & 0xFFFFFFu)}));
		if (c.width > 0.0f) {
			ASSERT_EQ(bars.size(), 2u);
			EXPECT_EQ(bars[1], (std::array<float, 5>{-50.0f, 40.0f, c.width, 8.0f, float(c.color)})) << c.count;
		}
	}
	// Without the key the bar shows health, in dark green.
	const auto health = barsOf(pAlly);
	// Element 2 of a quad is its width and element 4 its colour. The ally is unhurt, so the bar
	// fills the whole 100.
	ASSERT_EQ(health.size(), 2u);
	EXPECT_EQ(health[1][2], 100.0f);
	EXPECT_EQ(UI32(health[1][4]), PackColor(Color4(0.75f, 0.0f, 0.5f, 0.0f)) & 0xFFFFFFu) << std::hex << UI32(health[1][4]);
	EXPECT_TRUE(barsOf(pGrunt).empty()) << "no bar over a hostile unit";
}

TEST(MissionScreen, ANotificationsDismissFlagIsReadOnlyAsAPlainKeyOfTheUINode) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	CSimulation* pSim = rig.App().GetSimulation();
	ASSERT_NE(pSim, nullptr);
	// The campaign must be set up before GetUINode() is used for the flags.
	ASSERT_TRUE(pSim->Init(rig.App().GetMainDatabase()->GetRoot().GetOrCreateChild("mission_campaign")));
	SMission mission(rig);
	const CUITutorialDirector& director = mission.spScreen->GetTutorialDirector();
	const DBRef ui = pSim->GetUINode();
	ui.SetBool("seen", true);
	// A key outside the "ui" node names no flag, even one that is set.
	rig.App().GetMainDatabase()->GetRoot().SetBool("outside", true);
	struct SCase {
		const char* line;
		const char* wantMessage;
	};
	// The rows depend on their order. The second is refused because "seen" is set, so the first
	// row's message is still pending. "unseen" was never set, and "/outside" and ".." are paths,
	// not plain keys, so those notices are shown.
	const SCase cases[] = {
		{"ui_notify ICON_X k_always nodismiss", "k_always"},
		{"ui_notify ICON_X k_seen seen", "k_always"},
		{"ui_notify ICON_X k_new unseen", "k_new"},
		{"ui_notify ICON_X k_outside /outside", "k_outside"},
		{"ui_notify ICON_X k_up ..", "k_up"},
		{"ui_notify ICON_X k_plain", "k_plain"},
	};
	for (const SCase& c : cases) {
		rig.Console(c.line);
		EXPECT_STREQ(director.GetPending().m_Message.GetText(), c.wantMessage) << c.line;
	}
	EXPECT_STREQ(director.GetPending().m_DismissKey.GetText(), "") << "no third word, no flag";
	// A flag that is present but false holds nothing back, the same as a missing one.
	ui.SetBool("seen", false);
	rig.Console("ui_notify ICON_X k_seen seen");
	EXPECT_STREQ(director.GetPending().m_Message.GetText(), "k_seen");
}

TEST(MissionHUD, ThePauseButtonTakesATapEndingOnItAndFloatingTextsSlowDown) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionLevel mission(rig);
	ASSERT_TRUE(mission.bReady);
	CUIGameplayScenario& screen = *mission.spScreen;
	CScenarioRunState& run = *mission.pRun;
	mission.spWorld->SetState(1);
	// Lifts every pause bit at once, so the only pauses seen below are those the test causes.
	run.Resume(0xFFFFFFFFu);
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	ASSERT_NE(pDraw, nullptr);
	// Advances the HUD by a frame and draws it. The draw is what fills the button list and the
	// anchors, so a pass has to come before they are read or tapped.
	const auto pass = [&] {
		screen.UpdateHUD(1.0f / 60.0f);
		pDraw->DrawBeginUntracked();
		screen.DrawHUD(pDraw);
		pDraw->DrawEndUntracked(0);
	};
	pass();
	ASSERT_GE(screen.GetButtons().m_aButtons.GetCount(), 2u);
	EXPECT_STREQ(screen.GetButtons().m_aButtons[0].m_Command.GetText(), "pause");
	EXPECT_STREQ(screen.GetButtons().m_aButtons[1].m_Command.GetText(), "stop_operatives");
	// Anchor 10 is a point on the pause button, and 11 one on the button beside it in the list.
	const Vec2f pause = screen.GetAnchor(10);
	CGameTouchInput touch(1, nullptr);
	touch.m_iState = GESTURE_TAP;
	touch.m_bDown = false;
	// Started elsewhere, ended on the button: nothing.
	touch.m_Start.m_fX = 500.0f;
	touch.m_Start.m_fY = 300.0f;
	touch.m_Current.m_fX = pause.x;
	touch.m_Current.m_fY = pause.y;
	EXPECT_FALSE(screen.OnHUDButton(touch));
	EXPECT_FALSE(run.IsPaused(SCN_PAUSE_PLAYER));
	// Now the tap both begins and ends on the button. The same touch is used again after the next
	// pass to unpause.
	touch.m_Start = touch.m_Current;
	const size_t hapticsBefore = rig.Haptics().size();
	EXPECT_TRUE(screen.OnHUDButton(touch));
	EXPECT_TRUE(run.IsPaused(SCN_PAUSE_PLAYER));
	EXPECT_EQ(rig.Haptics().size(), hapticsBefore + 1);
	// The button changes its command from "pause" to "unpause" only when the list is built again.
	pass();
	EXPECT_TRUE(screen.IsLastPaused()) << "the world is frozen with the mission";
	EXPECT_STREQ(screen.GetButtons().m_aButtons[0].m_Command.GetText(), "unpause");
	EXPECT_TRUE(screen.OnHUDButton(touch));
	EXPECT_FALSE(run.IsPaused(SCN_PAUSE_PLAYER));
	// The halt button stops the squad and says so for the tutorial.
	const Vec2f halt = screen.GetAnchor(11);
	touch.m_Start.m_fX = touch.m_Current.m_fX = halt.x;
	touch.m_Start.m_fY = touch.m_Current.m_fY = halt.y;
	pass();
	EXPECT_TRUE(screen.OnHUDButton(touch));
	EXPECT_TRUE(screen.IsStopPressed());

	// A text rising at 2 with drag 0.5 for a second: 1.2105 left of its
	// speed, 1.579 higher.
	SPrint3DText text;
	text.m_vVelocity = Vec3f(0.0f, 2.0f, 0.0f);
	text.m_fDrag = 0.5f;
	text.m_fRemaining = 5.0f;
	screen.Print3D(text);
	for (int i = 0; i < 60; ++i)
		screen.UpdateHUD(1.0f / 60.0f);
	ASSERT_EQ(screen.GetFloatingTexts().GetCount(), 1u);
	EXPECT_NEAR(screen.GetFloatingTexts()[0].m_vVelocity.y, 1.2105f, 1e-3f);
	// The height shows the order of the steps: moving by the old speed and slowing afterwards sums
	// to 1.579, while slowing first would give 1.566, outside the tolerance.
	EXPECT_NEAR(screen.GetFloatingTexts()[0].m_vPosition.y, 1.579f, 2e-3f);
	// The application's pause sets bit 4 and ends the update there.
	screen.Pause();
	screen.UpdateHUD(1.0f / 60.0f);
	EXPECT_TRUE(run.IsPaused(SCN_PAUSE_APP));
	EXPECT_NEAR(screen.GetFloatingTexts()[0].m_vPosition.y, 1.579f, 2e-3f);
	screen.Resume();
	screen.UpdateHUD(1.0f / 60.0f);
	EXPECT_FALSE(run.IsPaused(SCN_PAUSE_APP));
}

TEST(MissionHUD, PortraitsFillTheAnchorsAndABoxWithoutAreaGivesASquare) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	SMissionLevel mission(rig);
	ASSERT_TRUE(mission.bReady);
	CUIGameplayScenario& screen = *mission.spScreen;
	CScenarioRunState& run = *mission.pRun;
	mission.spWorld->SetState(1);
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	ASSERT_TRUE(pDraw && pDraw->GetGenboxCollection());
	TSmartPtr<SGenbox> spFlat = new SGenbox();
	// A width of 0 cannot serve as a divisor for the proportions, so this portrait must come out
	// as a 70 by 70 square.
	spFlat->m_uiWidth = 0;
	spFlat->m_uiHeight = 40;
	pDraw->GetGenboxCollection()->Add("ui_mission_flat_portrait", spFlat);
	TSmartPtr<SGenbox> spTall = new SGenbox();
	spTall->m_uiWidth = 50;
	// With a width of 50 and a height of 100, a portrait 70 wide stands 70 * 100 / 50 = 140 high.
	spTall->m_uiHeight = 100;
	spTall->m_fDrawWidth = 50.0f;
	spTall->m_fDrawHeight = 100.0f;
	pDraw->GetGenboxCollection()->Add("ui_mission_tall_portrait", spTall);
	const DBRef def = CEngineGameApp::GetDBRef("/ui_mission.defs.op");
	// Creates an operative at (x, 0, 2); row 3 of the matrix is its position.
	const auto addOperative = [&](float x) {
		Matrix43 at = Matrix43::Identity();
		at.SetRow(3, Vec3f(x, 0.0f, 2.0f));
		return run.CreateEntity(def, at, true);
	};
	const auto pass = [&] {
		pDraw->DrawBeginUntracked();
		screen.DrawHUD(pDraw);
		pDraw->DrawEndUntracked(0);
	};
	// The portraits follow the two command buttons, hence the 2. It returns a copy, which stays
	// good when a later pass builds the list anew.
	const auto portraitButton = [&](UI32 slot) { return screen.GetButtons().m_aButtons[2 + slot]; };
	CScenarioEntity* pFirst = addOperative(2.0f);
	ASSERT_NE(pFirst, nullptr);
	DBRef(pFirst).SetString("portrait", "ui_mission_flat_portrait");
	CScenarioEntity* pSecond = addOperative(3.0f);
	ASSERT_NE(pSecond, nullptr);
	DBRef(pSecond).SetString("portrait", "ui_mission_tall_portrait");
	ASSERT_NE(addOperative(4.0f), nullptr);
	ASSERT_EQ(run.GetSquadUnits().GetCount(), 3u);
	pass();
	ASSERT_EQ(screen.GetButtons().m_aButtons.GetCount(), 5u) << "pause, move out, three portraits";
	// A live squad and no open objective: the squad may move out.
	ASSERT_EQ(run.GetEvacStatus(), 3);
	EXPECT_STREQ(screen.GetButtons().m_aButtons[1].m_Command.GetText(), "evac");
	const SHUDButton first = portraitButton(0);
	EXPECT_STREQ(first.m_Command.GetText(), "select_op");
	EXPECT_EQ(first.m_fW, 70.0f);
	EXPECT_EQ(first.m_fH, 70.0f) << "a box of no width counts as none";
	EXPECT_EQ(portraitButton(1).m_fH, 140.0f) << "70 wide at the box's proportions";
	// Three operatives: slot 3 holds the first one's screen point.
	const Vec2f firstPoint = screen.GetAnchor(3);
	EXPECT_TRUE(std::isfinite(firstPoint.x) && std::isfinite(firstPoint.y));
	for (int i = 3; i < 5; ++i)
		ASSERT_NE(addOperative(2.0f + float(i)), nullptr);
	pass();
	ASSERT_EQ(screen.GetButtons().m_aButtons.GetCount(), 7u);
	// Five: slot 3 ends at the fifth one's portrait centre.
	const SHUDButton fifth = portraitButton(4);
	// The 35 is half a portrait's width of 70. The next line shows that the third portrait keeps
	// slot 2.
	EXPECT_EQ(screen.GetAnchor(3), Vec2f(fifth.m_fX + 35.0f, fifth.m_fY + fifth.m_fH * 0.5f));
	EXPECT_EQ(screen.GetAnchor(2), Vec2f(portraitButton(2).m_fX + 35.0f, portraitButton(2).m_fY + portraitButton(2).m_fH * 0.5f));
	// Portraits stand 145 apart about the safe area's middle.
	EXPECT_EQ(portraitButton(1).m_fY - portraitButton(0).m_fY, 145.0f);
}

TEST(MissionMessages, ACardIsAGreyBoxSlidingInFromTheRight) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	ASSERT_NE(pDraw, nullptr);
	SMissionMessageQueue queue;
	queue.SetArea(524, 100, 500, 500, 100);
	queue.Add(MISSION_MSG_INFO, String("ui_yes"), String("ui_no"), nullptr, 5.0f);
	// Draws the queue and returns its first quad, which is the card's box. If nothing was drawn it
	// returns zeros, and the checks on position fail.
	const auto firstQuad = [&] {
		SPlaneQuads quads;
		pDraw->DrawBeginUntracked();
		pDraw->SetVertexCallback(&SPlaneQuads::Collect, &quads);
		queue.Draw(pDraw);
		pDraw->DrawEndUntracked(0);
		const auto all = quads.Quads();
		return all.empty() ? std::array<float, 5>{} : all[0];
	};
	queue.Update(0.25f);
	// Half way in, e(0.5) = 1.1 overshoots: the box stands a tenth of its width left of its rest.
	const std::array<float, 5> entering = firstQuad();
	// The box is 450 wide and rests at 574, reaching 1024. With 1.1 of the way done it stands at
	// 574 - 0.1 * 450 = 529.
	EXPECT_NEAR(entering[0], 574.0f - 45.0f, 0.01f);
	// A card's 100 keeps 2 free above and below: the box starts at 100 + 2 and is 96 high.
	EXPECT_EQ(entering[1], 102.0f);
	EXPECT_EQ(entering[3], 96.0f);
	EXPECT_EQ(UI32(entering[4]), PackColor(44, 44, 44, 178) & 0xFFFFFFu);
	// This brings the total to 0.75 seconds, past the half second of entering, so the box must
	// stand exactly at its rest.
	queue.Update(0.5f);
	EXPECT_EQ(firstQuad()[0], 574.0f) << "at rest";
}
