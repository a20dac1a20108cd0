// The gameplay interface in the rig: its start behind a black fade, stage
// changes, pause and the running time, the ambience under a station screen,
// the camera choice, the order of its render, and the routes of touches,
// controller keys and the back key.
#include "engine/audio/mixer/AudioDeviceSoft.h"
#include "engine/audio/mixer/MixBus.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/scene/SGCamera.h"
#include "game/app/App.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/basecamp/UIBarracks.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/frontend/UITopBar.h"
#include "game/ui/view/UITransitions.h"
#include "game/world/objects/GameObject.h"
#include "game/world/camera/UICameras.h"
#include "tests/ui/rig/UIRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <string>
#include <vector>

using namespace vorn;
using vorn::test::CUIRig;
using vorn::test::SRigQuad;
using vorn::test::SUIRigOptions;
using vorn::test::UITestGameplay;

namespace {

// A full-screen view that counts its updates, writes down the keys it is
// offered and draws one marked quad.
class CProbeView : public IUIView {
public:
	void OnUpdate(SUIUpdateContext&) override { ++m_iUpdates; }
	// The key is written down before the answer, so a key the view refuses is on record too.
	bool OnKey(const Event_GameKey& key, SUIInputContext&) override {
		m_aKeys.push_back(key);
		return m_bTakeKeys;
	}
	// Takes each touch it is offered, with or without a touch in the context; only a real one adds
	// to m_aDown, so its last entry tells whether the finger was last seen down.
	bool OnTouch(SUIInputContext& ctx) override {
		if (ctx.m_pTouch)
			m_aDown.push_back(ctx.m_pTouch->m_bDown);
		return true;
	}
	// The odd corner at 3, 5 is the mark: the render order test finds this quad by its position,
	// not by its colour.
	void OnDraw(SUIRenderContext& ctx) override {
		SetDrawColor(Color4(1.0f, 0.0f, 1.0f, 0.0f), ctx.m_pDraw, 1.0f);
		ctx.m_pDraw->DrawRect(Rect(3, 5, 7, 11), 0, 0);
	}
	int m_iUpdates = 0;
	bool m_bTakeKeys = false;
	std::vector<Event_GameKey> m_aKeys;
	std::vector<bool> m_aDown;
};

// Give it a rig that is ready, as it hangs the probe under the root at the root's full frame. The
// returned pointer lets a test read the counts and keys while the tree uses the same view.
TSmartPtr<CProbeView> AddProbe(CUIRig& rig) {
	TSmartPtr<CProbeView> spView = new CProbeView;
	rig.Root().AddChild(spView, "probe", rig.Root().GetFrame());
	return spView;
}

TEST(UIGameplay, ANewInterfaceStartsBlackAndUncoversInAThirdOfASecond) {
	SUIRigOptions options;
	options.m_bUncover = false;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITestGameplay& ui = rig.Gameplay();
	// The cover falls by 3 a second and a frame is 1/60 s, so each takes 0.05. One frame has
	// passed by now: 1 - 0.05 = 0.95.
	EXPECT_NEAR(ui.GetCover(), 1.0f - 3.0f / 60.0f, 1e-4f);
	ASSERT_EQ(ui.GetTransition(), GetTransitionFade());
	// 0.95 - 18 * 0.05 leaves 0.05, so the fade must still be there; the twentieth frame in all
	// takes the rest and drops the transition.
	rig.RunFrames(18);
	EXPECT_NE(ui.GetTransition(), nullptr);
	rig.RunFrame();
	EXPECT_EQ(ui.GetCover(), 0.0f);
	EXPECT_EQ(ui.GetTransition(), nullptr);
	EXPECT_GT(ui.m_iStateUpdates, 19);
}

TEST(UIGameplay, AStageChangeCoversTheScreenRunsItsLineOnceAndAsksForTheStageOnce) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITestGameplay& ui = rig.Gameplay();
	// The current stage in other letter case switches nothing.
	std::string upper = ui.GetCurrentStage().GetText();
	// The cast matters: toupper is undefined for a negative char other than EOF.
	for (char& c : upper)
		c = char(std::toupper(static_cast<unsigned char>(c)));
	ui.TransitionTo(String(upper.c_str()), &GetTransitionFade()->Set(Color4(1, 0, 0, 0), 3.0f), String("rig_mark no"));
	// A fade of 3 a second is full after 20 frames, so 30 would have shown the mark had a switch
	// begun.
	rig.RunFrames(30);
	EXPECT_TRUE(rig.Marks().empty());
	EXPECT_EQ(ui.GetTransition(), nullptr);

	ui.TransitionTo(String(), &GetTransitionFade()->Set(Color4(1, 0, 0, 0), 3.0f), String("rig_mark go_home"));
	// 19 * 0.05 = 0.95: nearly covered, and the line must not have run. The next frame reaches
	// full cover and runs it.
	rig.RunFrames(19);
	EXPECT_TRUE(rig.Marks().empty());
	EXPECT_GT(ui.GetCover(), 0.9f);
	rig.RunFrame();
	EXPECT_EQ(rig.Marks(), std::vector<std::string>{"go_home"});
	// Frames beyond the full cover show that the line is not run again and that the screen stays
	// covered, with the rig's own state still current.
	rig.RunFrames(30);
	EXPECT_EQ(rig.Marks().size(), 1u);
	EXPECT_EQ(ui.GetCover(), 1.0f);
	EXPECT_TRUE(rig.App().GetStateMachine().IsCurrent("UIRIG"));

	// No transition: the stage is asked for in the next update, once.
	ui.TransitionTo(String("Basecamp"), nullptr, String());
	rig.RunFrame();
	// Both outcomes count: the switch may have been made within this frame or still be waiting in
	// the state machine.
	EXPECT_TRUE(rig.App().GetStateMachine().IsCurrent("LOAD") ||
				rig.App().GetStateMachine().GetPending() != nullptr);
}

TEST(UIGameplay, PauseHoldsTheWorldAndGivesBackTheRunningTimeOfTheFirstPause) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITestGameplay& ui = rig.Gameplay();
	TSmartPtr<CProbeView> spProbe = AddProbe(rig);
	// A round start value, so that the time given back on resume can be compared exactly.
	rig.App().SetClock(50.0);
	rig.Console("pause");
	EXPECT_TRUE(ui.IsPaused());
	// Both counts are read after the pause began, so the frames below are measured from the pause
	// itself.
	const int worldUpdates = rig.World().m_iUpdates;
	const int viewUpdates = spProbe->m_iUpdates;
	rig.RunFrames(10);
	// Ten frames in, the clock has reached about 50.17. Were this second pause to store the time
	// again, resume would give that back and not 50.
	rig.Console("pause");
	rig.RunFrames(10);
	EXPECT_EQ(rig.World().m_iUpdates, worldUpdates);
	EXPECT_EQ(spProbe->m_iUpdates, viewUpdates + 20);
	EXPECT_TRUE(rig.World().GetAudioZones().IsFrozen());
	// A transition still moves while paused.
	ui.TransitionTo(String(), &GetTransitionFade()->Set(Color4(1, 0, 0, 0), 3.0f), String());
	// Five frames at 0.05 each cover 0.25, just above the limit tested.
	rig.RunFrames(5);
	EXPECT_GT(ui.GetCover(), 0.2f);
	// The clock runs on during the pause: 10 + 10 + 5 frames are 25/60 s, about 50.42. Only resume
	// sets it back.
	EXPECT_GT(rig.App().GetClock(), 50.3);
	rig.Console("resume");
	EXPECT_FALSE(ui.IsPaused());
	EXPECT_DOUBLE_EQ(rig.App().GetClock(), 50.0);
	EXPECT_FALSE(rig.World().GetAudioZones().IsFrozen());
	rig.Console("resume");
	EXPECT_DOUBLE_EQ(rig.App().GetClock(), 50.0);
	rig.RunFrame();
	// One frame gives one world update; the 25 held frames are not made up for.
	EXPECT_EQ(rig.World().m_iUpdates, worldUpdates + 1);

	// Focus lost and regained ends a pause the command started.
	rig.Console("pause");
	Event_Focus lost {true, false}, back {false, false};
	// Losing focus must leave the pause standing; it is the return of focus that ends it.
	rig.App().OnFocus(lost);
	EXPECT_TRUE(ui.IsPaused());
	rig.App().OnFocus(back);
	EXPECT_FALSE(ui.IsPaused());
}

TEST(UIGameplay, AStationScreenSilencesTheAmbienceWithinHalfASecondAndBringsItBack) {
	SUIRigOptions options;
	options.m_bMixer = true;
	CUIRig rig(options);
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	audio_soft::CAudioDeviceSoft* pMixer = audio_soft::CAudioDeviceSoft::s_pInstance;
	// Checks the instance and both buses first, as the pointers fetched below are used without a
	// further test.
	if (!pMixer || !pMixer->FindBus(String("env")) || !pMixer->FindBus(String("world")))
		GTEST_SKIP() << "the platform's audio device is not the mixer";
	audio_soft::SMixBus* pEnv = pMixer->FindBus(String("env"));
	audio_soft::SMixBus* pWorld = pMixer->FindBus(String("world"));
	EXPECT_EQ(rig.Console("ui_show_station Barracks"), "");
	IUIStationView* pStation = rig.Gameplay().GetStationView();
	ASSERT_NE(pStation, nullptr);
	EXPECT_TRUE(IsKindOf(pStation, &UIBarracks::s_ClassDesc));
	EXPECT_EQ(rig.Root().FindChild(String("Barracks")), pStation);
	// A second station while one is open does nothing.
	rig.Console("ui_show_station armory");
	EXPECT_EQ(rig.Root().FindChild(String("armory")), nullptr);
	// 30 frames are the half second. The gains are compared exactly, so the fade must have arrived
	// at 0 and not merely be near it.
	rig.RunFrames(30);
	EXPECT_EQ(pEnv->GetSendGain(7), 0.0f);
	EXPECT_EQ(pWorld->GetSendGain(7), 0.0f);
	// Closing takes time, so the view is looked for only 45 frames (0.75 s) later. pStation is not
	// to be used after that, since the interface has let go of it.
	pStation->BeginClose(false);
	rig.RunFrames(45);
	EXPECT_EQ(rig.Gameplay().GetStationView(), nullptr);
	EXPECT_EQ(pEnv->GetSendGain(7), 1.0f);
	EXPECT_EQ(pWorld->GetSendGain(7), 1.0f);
}

TEST(UIGameplay, TheCameraFollowsACameraNodeAndRefusesAnythingElse) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITestGameplay& ui = rig.Gameplay();
	CGameWorld& world = rig.World();
	TSmartPtr<CSGCamera> spNodeCamera = new CSGCamera;
	spNodeCamera->SetName("cut_cam");
	TSmartPtr<CSGObject> spPlain = new CSGObject;
	spPlain->SetName("plain");
	world.GetSceneRoot()->AddChild(spNodeCamera);
	world.GetSceneRoot()->AddChild(spPlain);
	CSGCamera* pBefore = ui.GetCamera();
	EXPECT_EQ(pBefore, world.GetCurrentCamera());
	// Names to be refused: "plain" exists but is no camera, and "nosuch.cut_cam" ends in a real
	// camera's name under a parent that does not exist. Each must answer 0 and leave the camera as
	// it was.
	const struct {
		const char* arg;
		I32 expected;
	} cases[] = {{"plain", 0}, {"nosuch", 0}, {"nosuch.cut_cam", 0}, {"a.b.c", 0}, {"", 0}};
	for (const auto& c : cases) {
		TArray<String> args;
		args.Add(String(c.arg));
		EXPECT_EQ(ui.HandleCommand("camera_set", args), c.expected) << c.arg;
		EXPECT_EQ(ui.GetCamera(), pBefore) << c.arg;
	}
	TArray<String> args;
	args.Add(String("cut_cam"));
	args.Add(String("1"));
	EXPECT_EQ(ui.HandleCommand("camera_set", args), 1);
	// The interface does not take the node's camera itself: it switches to the world's UI camera.
	EXPECT_EQ(ui.GetCamera(), world.GetUICamera());
	// A command of another name answers 1 as well, so the 1 above proves little alone; the camera
	// compared after it is the real evidence.
	EXPECT_EQ(ui.HandleCommand("other", args), 1);
}

TEST(UIGameplay, OneRenderDrawsWorldViewsTransitionVignetteAndColourInThatOrder) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITestGameplay& ui = rig.Gameplay();
	TSmartPtr<CProbeView> spProbe = AddProbe(rig);
	rig.RunFrames(15);
	rig.Console("ui_vignette 1 0 0 1 2 0");
	rig.Console("ui_screen 0.5 1 0 0 0");
	ui.TransitionTo(String(), &GetTransitionFade()->Set(Color4(1, 1, 1, 1), 3.0f), String());
	// Two frames bring the white fade to about 0.1, so it is still under way and drawn in the
	// frame examined.
	rig.RunFrames(2);
	ASSERT_FALSE(ui.m_DrawLog.empty());
	const std::vector<std::string>& log = ui.m_DrawLog;
	// Gives the log's size when the entry is missing, which is why the check below compares with
	// size().
	const auto at = [&](const char* what) { return std::find(log.begin(), log.end(), what) - log.begin(); };
	// The world tells its handler from inside its composite, which the
	// rig's device, making no targets, never reaches (the world's frame
	// tests hold that order); the interface's views draw all the same.
	EXPECT_LT(size_t(at("views")), log.size());
	// The probe's quad, then the white transition, then the vignette's blue
	// corners, then the red colour over all.
	const std::vector<SRigQuad>& quads = rig.Quads();
	long probe = -1, white = -1, blue = -1, red = -1;
	for (size_t i = 0; i < quads.size(); ++i) {
		const UI32 c = quads[i].color;
		// Red sits in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
		const UI32 r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
		// Probe, white and blue keep their first match, red its last. White must also span the
		// full width, so that small white quads are not taken for the transition.
		if (quads[i].x0 == 3 && quads[i].y0 == 5 && probe < 0)
			probe = long(i);
		else if (r > 200 && g > 200 && b > 200 && white < 0 && quads[i].x1 - quads[i].x0 >= rig.GetWidth())
			white = long(i);
		else if (b > 200 && r < 50 && blue < 0)
			blue = long(i);
		else if (r > 200 && g < 50 && b < 50)
			red = long(i);
	}
	EXPECT_GE(probe, 0);
	// Only the probe needs its own test for being found: a missing white, blue or red stays -1 and
	// breaks one of these comparisons.
	EXPECT_LT(probe, white);
	EXPECT_LT(white, blue);
	EXPECT_LT(blue, red);
}

TEST(UIGameplay, AControllerBackNoViewTakesOpensTheTopBarUnlessPausedOrTheStateTakesIt) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITestGameplay& ui = rig.Gameplay();
	UITopBar* pBar = ui.ShowTopBar();
	ASSERT_NE(pBar, nullptr);
	EXPECT_EQ(ui.GetTopBar(), pBar);
	rig.GameKey(0x40, true);
	rig.RunFrame();
	EXPECT_TRUE(pBar->IsPanelWanted());
	// Out and back in again, so that another opening would show.
	rig.RunFrames(60);
	ASSERT_TRUE(pBar->OnBack());
	rig.RunFrames(90);
	ASSERT_FALSE(pBar->IsPanelWanted());
	rig.Console("pause");
	// No frame runs between pause and resume, so the single check below covers this key and the
	// next, which the state takes.
	rig.GameKey(0x20, true);
	rig.Console("resume");
	ui.m_iExitAnswer = 1;
	rig.GameKey(0x40, true);
	rig.RunFrame();
	EXPECT_FALSE(pBar->IsPanelWanted());
	// A key that is no back does not open it either.
	ui.m_iExitAnswer = 0;
	// The state no longer takes keys here, so only the key itself can be the reason the bar stays
	// shut.
	rig.GameKey(0x10, true);
	rig.RunFrame();
	EXPECT_FALSE(pBar->IsPanelWanted());
}

TEST(UIGameplay, KeysOfTheOtherDeviceCountOnlyForPauseAndBackAndTheBackKeyArrivesNextFrame) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITestGameplay& ui = rig.Gameplay();
	TSmartPtr<CProbeView> spProbe = AddProbe(rig);
	spProbe->m_bTakeKeys = true;
	SInputDeviceTracker& tracker = *ui.GetInputTracker();
	const I32 current = tracker.GetCurrent(), pending = tracker.GetPending();
	// The interface's own route (the application tells the tracker of
	// every key before its state sees it).
	Event_GameKey unbound {0x10, 1, 4};
	// Handed straight to the interface, past the platform, so the tracker has not heard of the
	// other device and must stay unchanged.
	ui.OnEvent(unbound);
	EXPECT_TRUE(spProbe->m_aKeys.empty());
	EXPECT_EQ(tracker.GetCurrent(), current);
	EXPECT_EQ(tracker.GetPending(), pending);
	Event_GameKey pause {0x800, 1, 4};
	rig.Platform().m_evGameKey.Raise(pause);
	ASSERT_EQ(spProbe->m_aKeys.size(), 1u);
	EXPECT_EQ(spProbe->m_aKeys[0].m_iSource, SInputDeviceTracker::DEVICE_CONTROLLER);
	EXPECT_EQ(tracker.GetPending(), SInputDeviceTracker::DEVICE_CONTROLLER);

	spProbe->m_aKeys.clear();
	// Answers true at once, though the view gets the key only in the next frame.
	EXPECT_TRUE(ui.OnBackKey());
	EXPECT_TRUE(spProbe->m_aKeys.empty());
	rig.RunFrame();
	ASSERT_EQ(spProbe->m_aKeys.size(), 1u);
	EXPECT_EQ(spProbe->m_aKeys[0].m_uiKey, 0x40);
	EXPECT_EQ(spProbe->m_aKeys[0].m_uiState, 1);
	EXPECT_EQ(spProbe->m_aKeys[0].m_iSource, 1);
}

TEST(UIGameplay, LosingInputFocusEndsATouchInProgressAndTheFreeCameraCountsAsCurrent) {
	CUIRig rig;
	ASSERT_TRUE(rig.IsReady()) << rig.GetError();
	UITestGameplay& ui = rig.Gameplay();
	TSmartPtr<CProbeView> spProbe = AddProbe(rig);
	rig.TouchDown(100, 100);
	rig.RunFrame();
	rig.TouchMove(160, 100);
	rig.RunFrame();
	// Must stop the test when empty, as back() on an empty vector is undefined.
	ASSERT_FALSE(spProbe->m_aDown.empty());
	EXPECT_TRUE(spProbe->m_aDown.back());
	Event_InputFocus lost {false};
	rig.App().OnInputFocus(lost);
	rig.RunFrame();
	// No finger was lifted: the loss of focus alone has to deliver the end of the touch to the
	// view.
	EXPECT_FALSE(spProbe->m_aDown.back());
	EXPECT_EQ(ui.GetTouchManager()->GetInputCount(), 0);
	// The real lift comes after the touch was already ended, and must not bring an input back.
	rig.TouchUp(160, 100);
	rig.RunFrame();
	EXPECT_EQ(ui.GetTouchManager()->GetInputCount(), 0);

	EXPECT_EQ(ui.IsFreeCameraCurrent(), 0);
	ui.UseCamera(rig.World().GetFreeCamera());
	EXPECT_EQ(ui.IsFreeCameraCurrent(), 1);
	rig.TouchDown(10, 10, 2);
	rig.RunFrame();
	EXPECT_EQ(ui.GetTouchManager()->GetInputCount(), 1);
	EXPECT_EQ(ui.GetInputTracker()->GetPending(), SInputDeviceTracker::DEVICE_TOUCH);
}

} // namespace
