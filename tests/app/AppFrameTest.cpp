// The application object: its start-up settings, the states it makes, the
// order of a frame, input and focus handed to the current state, the save
// points and what each writes, the rate-game check and the headless wait.
#include "engine/online/AdManager.h"
#include "game/app/App.h"
#include "game/app/EngineModules.h"
#include "tests/app/save/SaveTestPlatform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Shared by the platform, states, cloud device and ad manager of these tests, so that one list
// shows the order of calls across all of them. Being global, it outlives a test: the fixture
// clears it at the start, and tests clear it again just before the step they check.
std::vector<std::string> g_log;

// Stands in for the device: the overridden calls are logged instead of carried out, so a test can
// see an exit or a resume without suffering it.
class CFramePlatform : public CSaveTestPlatform {
public:
	explicit CFramePlatform(bool bHeadless = false)
		: CSaveTestPlatform(MakeScratchFolder("appframe")), m_bHeadless(bHeadless) {}
	bool IsHeadless() const override { return m_bHeadless; }
	void RequestExit(I32 code) override { g_log.push_back("exit " + std::to_string(code)); }
	// Logged in hundredths of a second and cut to an integer, so "countdown 5" means 0.05 seconds.
	void SetFocusCountdown(Real seconds) override { g_log.push_back("countdown " + std::to_string(int(seconds * 100))); }
	void ResumeTime() override { g_log.push_back("resume time"); }
	void OnFocusChanged() override { g_log.push_back("focus changed"); }
	bool OpenURL(const String& url) override {
		g_log.push_back(std::string("open ") + url.GetText());
		return true;
	}
	// The cloud device's frame update, recorded when the test asks for it.
	class CRecordingCloud : public CCloudDevice {
	public:
		void Update(Real) override { g_log.push_back("cloud update"); }
	};
	// Null unless a test sets m_bRecordCloud, which keeps "cloud update" out of the other tests'
	// logs.
	CCloudDevice* GetCloudDevice() override { return m_bRecordCloud ? &m_Cloud : nullptr; }
	bool m_bHeadless;
	bool m_bRecordCloud = false;
	CRecordingCloud m_Cloud;
};

class CRecordingState : public CAppState {
public:
	CRecordingState(const char* name, bool bHandlesBack) : CAppState(name, nullptr), m_bHandlesBack(bHandlesBack) {}
	void OnEnter(CAppState* pPrevious) override {
		g_log.push_back("enter " + std::string(GetName().GetText()) + " from " +
			(pPrevious ? pPrevious->GetName().GetText() : "null"));
	}
	void OnLeave(CAppState*) override { g_log.push_back("leave " + std::string(GetName().GetText())); }
	// The request for the next state is made from inside the update, after the log entry, to show
	// that the machine puts the switch off. Clearing m_strNext makes it a single request;
	// otherwise each later update would ask again.
	void OnEvent(Event_Update&) override {
		g_log.push_back("update " + std::string(GetName().GetText()));
		if (!m_strNext.empty()) {
			SetState(m_strNext.c_str(), 0);
			m_strNext.clear();
		}
	}
	void OnEvent(Event_Render&) override { g_log.push_back("render " + std::string(GetName().GetText())); }
	void OnKeyInput(Event_KeyInput& e) override { g_log.push_back("key " + std::to_string(e.m_iKeyCode)); }
	void OnTouch(Event_Touch&) override { g_log.push_back("touch"); }
	void OnFocus(Event_Focus& e) override { g_log.push_back(e.m_bLost ? "focus lost" : "focus back"); }
	void OnFocusLost(const SFocusLost&) override { g_log.push_back("focus lost hook"); }
	// The answer decides whether the application asks for the exit: true keeps the program
	// running, false lets it end.
	bool OnBackKey() override { return m_bHandlesBack; }
	std::string m_strNext;
	bool m_bHandlesBack;
};

struct AppFrameTest : ::testing::Test {
	void SetUp() override { g_log.clear(); }
	CRecordingState* AddState(CApp& app, const char* name, bool bHandlesBack = true) {
		CRecordingState* pState = new CRecordingState(name, bHandlesBack);
		app.GetStateMachine().AddState(pState);
		return pState;
	}
	// One update and one render without a real clock. The fixed step of 0.5 is exact in binary, so
	// two frames make a clock of exactly 1.0, and the recording ad manager logs it as "ads 5".
	static void Frame(CApp& app) {
		Event_Update update{};
		update.m_fDt = 0.5f;
		app.OnUpdate(update);
		Event_Render render{};
		app.OnRender(render);
	}
};

TEST(AppStartup, RenderSizesFollowThePointSizeWithinTheirBounds) {
	struct SCase {
		I32 w, h, renderW, renderH;
	};
	// The expected sizes keep the shape of the point size. 568 x 320 at height 750 gives 750 * 568
	// / 320 = 1331.25, cut to 1331. 1366 x 1024 held at height 1080 gives 1440.7, cut to 1440. 400
	// x 300 ends at 1024 x 768, where height 750 would have given a width of 1000.
	const SCase cases[] = {
		{568, 320, 1331, 750}, {667, 375, 1334, 750}, {736, 414, 1472, 828}, {1024, 768, 1440, 1080},
		{1366, 1024, 1440, 1080}, {400, 300, 1024, 768}};
	for (const SCase& c : cases) {
		SDeviceModel device;
		device.m_aPointSize[0] = c.w;
		device.m_aPointSize[1] = c.h;
		device.m_aPixelSize[0] = 2 * c.w;
		device.m_aPixelSize[1] = 2 * c.h;
		device.m_a3DScale[0] = 1.0f;
		device.m_a3DScale[1] = 1.0f;
		const CApp::SStartupSettings startup = CApp::GetStartupSettings(device);
		EXPECT_EQ(startup.m_iRenderWidth, c.renderW) << c.w << " x " << c.h;
		EXPECT_EQ(startup.m_iRenderHeight, c.renderH) << c.w << " x " << c.h;
		EXPECT_EQ(startup.m_Platform.m_iScreenWidth, 2 * c.w);
		// The interface is laid out in the render size, not the pixels.
		EXPECT_EQ(startup.m_Platform.m_iViewWidth, c.renderW);
		EXPECT_EQ(startup.m_Platform.m_iViewHeight, c.renderH);
		EXPECT_EQ(startup.m_Platform.m_iRandomSeed, 1);
		EXPECT_EQ(startup.m_Platform.m_iFrameRate, 60);
		EXPECT_EQ(startup.m_Platform.m_iGraphicsAPI, GRAPHICS_API_GLES3);
		EXPECT_EQ(startup.m_Platform.m_iAllowedOrientations, 10);
	}
	// Just the model number is set here; the sizes keep their defaults, so the lower frame rate
	// follows from the model.
	SDeviceModel ipad4;
	ipad4.m_iModelNumber = 25;
	EXPECT_EQ(CApp::GetStartupSettings(ipad4).m_Platform.m_iFrameRate, 30);
	// A device of unknown size keeps the default screen.
	EXPECT_EQ(CApp::GetStartupSettings(ipad4).m_Platform.m_iScreenWidth, SPlatformSettings().m_iScreenWidth);
}

TEST_F(AppFrameTest, ThePlatformGetsTheSettingsOfTheRunningDevice) {
	CFramePlatform platform;
	CApp app;
	CDeviceInfo info;
	ASSERT_TRUE(info.FindModel(String("iPad3,4"), &info.GetDevice()));
	// The application's getters are read after this call and must agree with the settings it
	// returned, so the order matters.
	const SPlatformSettings settings = app.GetPlatformSettings(platform.GetPlatformType(), info);
	EXPECT_EQ(settings.m_iFrameRate, 30);
	EXPECT_EQ(app.GetFrameRate(), 30);
	EXPECT_EQ(app.GetGraphicsAPI(), 1);
	EXPECT_EQ(settings.m_iScreenWidth, info.GetDeviceConst().m_aPixelSize[0]);
	EXPECT_EQ(app.GetRenderWidth(), CApp::GetStartupSettings(info.GetDeviceConst()).m_iRenderWidth);
	// The comparison above would also hold if both widths were zero; this rules that out.
	EXPECT_GT(app.GetRenderWidth(), 0);
}

TEST_F(AppFrameTest, StartUpMakesTheEightStatesInOrderAndEntersInitBeforeTheFirstFrame) {
	CFramePlatform platform;
	CApp app;
	ASSERT_TRUE(app.Init());
	const char* const names[8] = {"INIT", "TITLE", "LOAD", "CUTSCENE", "CREDITS", "BASECAMP", "WORLDMAP", "SCENARIO"};
	ASSERT_EQ(app.GetStateMachine().GetStateCount(), 8u);
	for (UI32 i = 0; i < 8; ++i)
		EXPECT_EQ(app.GetStateMachine().GetState(i)->GetName(), String(names[i]));
	// No frame has run yet, so INIT was entered by Init itself and not by a first update.
	EXPECT_TRUE(app.GetStateMachine().IsCurrent("INIT"));
	EXPECT_EQ(app.GetDatabase()->GetRoot().GetName(), String("SG"));
	// The frame events are joined, the input events not until the game
	// initialisation.
	EXPECT_EQ(platform.m_evUpdate.GetListenerCount(), 1u);
	EXPECT_EQ(platform.m_evTouch.GetListenerCount(), 0u);
	app.InitGame();
	EXPECT_EQ(platform.m_evTouch.GetListenerCount(), 1u);
	EXPECT_EQ(platform.m_evShouldSave.GetListenerCount(), 1u);
	// Nothing is written while INIT is current.
	app.GetAppSave()->LoadProfile();
	// The result alone proves little, since a save on the title also returns 0 and does write the
	// profile. The profile was loaded just before, so the missing file is down to the current
	// state.
	EXPECT_EQ(app.SaveGame(), 0);
	EXPECT_FALSE(platform.Exists("TQV_profile_A.sav"));
}

TEST_F(AppFrameTest, ASwitchAskedForDuringAFrameHappensAtTheNextUpdateBeforeTheStatesUpdate) {
	CFramePlatform platform;
	platform.m_bRecordCloud = true;
	CApp app;
	CRecordingState* pFirst = AddState(app, "FIRST");
	AddState(app, "SECOND");
	// With no current state the switch is made at once. Its "enter FIRST" falls before the clear
	// below, which is why the first frame's log does not show it.
	app.GetStateMachine().SetState("FIRST", 0);
	pFirst->m_strNext = "SECOND";
	g_log.clear();
	Frame(app);
	// The cloud device first, then the state's update, then its render.
	EXPECT_EQ(g_log, (std::vector<std::string>{"cloud update", "update FIRST", "render FIRST"}));
	g_log.clear();
	Frame(app);
	EXPECT_EQ(g_log, (std::vector<std::string>{
						 "cloud update", "leave FIRST", "enter SECOND from FIRST", "update SECOND", "render SECOND"}));
	EXPECT_DOUBLE_EQ(app.GetClock(), 1.0);
	// A forced request for the current state neither leaves nor enters it.
	EXPECT_EQ(app.GetStateMachine().SetState("SECOND", 1), 1);
	g_log.clear();
	Frame(app);
	EXPECT_EQ(g_log, (std::vector<std::string>{"cloud update", "update SECOND", "render SECOND"}));
}

class CRecordingAds : public IAdManager {
public:
	bool IsAdAvailable(I32) override { return false; }
	bool ShowAd(I32) override { return false; }
	void SetConfig(const DBRef&) override { g_log.push_back("ad settings"); }
	void Update(Real dt) override { g_log.push_back("ads " + std::to_string(int(dt * 10))); }
};
class CRecordingAdModules : public CGameEngineModules {
public:
	IAdManager* CreateAdManager() override {
		IAdManager* pAds = new CRecordingAds();
		// The manager goes out as a raw pointer with a reference already added for the caller.
		pAds->AddRef();
		return pAds;
	}
};

TEST_F(AppFrameTest, TheAdManagerRunsEveryFrameAndTheApplicationsBatchClosesEveryRender) {
	CFramePlatform platform;
	CRecordingAdModules modules;
	CApp app;
	// Set before Init, so that the ad manager in use is the recording one. The modules are
	// declared before the application and so are destroyed after it.
	app.SetEngineModules(&modules);
	ASSERT_TRUE(app.Init());
	AddState(app, "FIRST");
	app.GetStateMachine().SetState("FIRST", 1);
	g_log.clear();
	Frame(app);
	// INIT is the application's own state and logs nothing, so its leaving is not seen here. The
	// ad manager runs after the state's update and before the render.
	EXPECT_EQ(g_log, (std::vector<std::string>{"enter FIRST from INIT", "update FIRST", "ads 5", "render FIRST"}));
	const std::string marker = app.GetDraw2D()->GetEndMarker().GetText();
	// A search from the end limited to position 0 can match at the start alone, which makes it a
	// test for a prefix. The 11 below is the length of " : OnRender".
	EXPECT_EQ(marker.rfind("App(", 0), 0u) << marker;
	EXPECT_EQ(marker.substr(marker.size() - 11), " : OnRender");
	// A depth of zero after the render means that each batch begun was also ended.
	EXPECT_EQ(app.GetDraw2D()->GetNestingDepth(), 0);
}

TEST_F(AppFrameTest, AFurtherBatcherSharesTheApplicationsFontsBoxesAndShaderParameters) {
	CFramePlatform platform;
	CApp app;
	ASSERT_TRUE(app.Init());
	TSmartPtr<CDraw2D> spDraw = app.CreateDraw2D(1, 64);
	ASSERT_TRUE(spDraw);
	EXPECT_EQ(spDraw->GetQuadCapacity(), 64u);
	EXPECT_TRUE(spDraw->IsInitialised());
	// The pointers themselves are compared: the batcher must use the application's collections,
	// not copies with equal content.
	EXPECT_EQ(spDraw->GetFontCollection(), app.GetFonts());
	EXPECT_EQ(spDraw->GetGenboxCollection(), app.GetGenboxes());
	// The parameters node is made when the content has none.
	const DBRef params = app.GetDatabase()->GetRoot().ResolvePath("/game.draw2d_shaderparam");
	ASSERT_TRUE(params.IsValid());
	EXPECT_EQ(spDraw->GetShaderParams(), params);
	// A capacity of 0 is raised to 1, so the batcher has room for at least one quad.
	EXPECT_EQ(app.CreateDraw2D(0, 0)->GetQuadCapacity(), 1u);
}

TEST_F(AppFrameTest, TheBackKeyEndsTheProgramUnlessTheStateHandlesItAndTheStateGetsTheKey) {
	CFramePlatform platform;
	CApp app;
	// The 8 is the key code that the state logs as "key 8"; the last value holds the modifiers and
	// is the one difference from the shifted event below.
	Event_KeyInput back{1, 8, 0, 0, 0};
	app.OnKeyInput(back);
	// Without a current state nobody can handle the key, so the exit is requested and no key is
	// logged.
	EXPECT_EQ(g_log, std::vector<std::string>{"exit 0"});
	AddState(app, "KEEPS", true);
	AddState(app, "PASSES", false);
	app.GetStateMachine().SetState("KEEPS", 0);
	g_log.clear();
	app.OnKeyInput(back);
	EXPECT_EQ(g_log, std::vector<std::string>{"key 8"});
	app.GetStateMachine().SetState("PASSES", 0);
	// KEEPS is current, so the switch to PASSES waits for an update; without this frame KEEPS
	// would still answer the back key.
	Frame(app);
	g_log.clear();
	app.OnKeyInput(back);
	// The exit is just a request and comes first; the state still receives the key afterwards.
	EXPECT_EQ(g_log, (std::vector<std::string>{"exit 0", "key 8"}));
	// With a modifier it is no back key.
	g_log.clear();
	Event_KeyInput shifted{1, 8, 0, 0, 1};
	app.OnKeyInput(shifted);
	// PASSES is still current and would have let the program end, so the missing "exit 0" shows
	// that the modifier made the difference.
	EXPECT_EQ(g_log, std::vector<std::string>{"key 8"});
}

TEST_F(AppFrameTest, TouchAndGameKeysSetTheInputDeviceWithoutAStateAndAddressesOpen) {
	CFramePlatform platform;
	CApp app;
	EXPECT_EQ(app.OpenURL(String("https://example.org/")), 1);
	EXPECT_EQ(g_log, std::vector<std::string>{"open https://example.org/"});
	Event_GameKey key{1, 1, 3};
	app.OnGameKey(key);
	// The touch hints fade out first: the controller is current a sixth of
	// a second later; a touch in the fade-out cancels the switch.
	EXPECT_EQ(app.GetInputDevice(), 2);
	// One step of 0.1 seconds is short of a sixth (about 0.167), so the device is still 2; the
	// second step reaches 0.2 and completes the switch.
	app.GetInputDeviceTracker().Update(0.1f);
	EXPECT_EQ(app.GetInputDevice(), 2);
	app.GetInputDeviceTracker().Update(0.1f);
	EXPECT_EQ(app.GetInputDevice(), 3);
	// The touch now arrives while device 3 is current, and a game key follows 0.1 seconds later.
	// After a further 0.2 seconds, longer than a fade-out, the device is still 3.
	Event_Touch touch{};
	app.OnTouch(touch);
	app.GetInputDeviceTracker().Update(0.1f);
	app.OnGameKey(key);
	app.GetInputDeviceTracker().Update(0.1f);
	app.GetInputDeviceTracker().Update(0.1f);
	EXPECT_EQ(app.GetInputDevice(), 3);
}

TEST_F(AppFrameTest, SavePointsWriteTheProfileOnTheTitleAndTheCampaignElsewhere) {
	CFramePlatform platform;
	CApp app;
	// The start-up registers the commands that the campaign's start runs.
	ASSERT_TRUE(app.Init());
	UI32 preSaves = 0;
	// A local struct cannot use the function's local variables, so it reaches the count through a
	// pointer. The listener is declared after the counter and the platform and is therefore
	// destroyed before them.
	struct SCounter {
		UI32* pCount;
		void OnPreSave(Event_PreSave&) { ++*pCount; }
	} counter{&preSaves};
	TEventListener<Event_PreSave> listener;
	listener.Subscribe(platform.m_evPreSave, &counter, &SCounter::OnPreSave);

	EXPECT_EQ(app.LoadProfile(), 0); // no profile files yet; the next save writes "_A"
	EXPECT_FALSE(app.IsCloudBusy());
	app.GetStateMachine().SetState("TITLE", 0);
	Frame(app);
	// The result tells whether the campaign was saved: 0 here although the profile file appears, 1
	// further down once a campaign runs.
	EXPECT_EQ(app.SaveGame(), 0);
	EXPECT_TRUE(platform.Exists("TQV_profile_A.sav"));

	// No campaign: the profile only, and no pre-save event.
	app.GetStateMachine().SetState("BASECAMP", 0);
	Frame(app);
	EXPECT_EQ(app.SaveGame(), 0);
	// The second profile save goes to "_B" and leaves the first file in place, so the two names
	// alternate.
	EXPECT_TRUE(platform.Exists("TQV_profile_B.sav"));
	EXPECT_EQ(preSaves, 0u);

	ASSERT_TRUE(app.StartCampaign("easy"));
	EXPECT_EQ(app.SaveGame(), 1);
	EXPECT_EQ(preSaves, 1u);
	// The campaign starts at "_A" although the profile has already reached "_B": each kind of save
	// keeps its own turn.
	EXPECT_TRUE(platform.Exists("TQV_camp.console_A.sav"));
	EXPECT_TRUE(platform.Exists("TQV_camp.console_A.meta"));
	EXPECT_EQ(app.GetCampaign().GetUI64("campaign_progress", 0), app.GetSimulation()->GetCampaignProgress());
	EXPECT_EQ(app.GetScenarioNode().GetParent(), app.GetCampaign());
}

TEST_F(AppFrameTest, LosingTheFocusSavesOnceAndRegainingItResumesTime) {
	CFramePlatform platform;
	CApp app;
	// Init is not called, so a recording state can take the name of one of the application's own.
	AddState(app, "BASECAMP");
	app.GetStateMachine().SetState("BASECAMP", 0);
	g_log.clear();
	Event_Focus lost{true, false};
	app.OnFocus(lost);
	EXPECT_EQ(g_log, (std::vector<std::string>{"focus lost", "focus lost hook", "countdown 5", "focus changed"}));
	// Requests are counted, not files: this test has neither loaded a profile nor started a
	// campaign. The count must stay at 1 when the focus returns.
	EXPECT_EQ(app.GetSaveRequestCount(), 1u);
	g_log.clear();
	Event_Focus back{false, false};
	app.OnFocus(back);
	EXPECT_EQ(g_log, (std::vector<std::string>{"focus back", "resume time", "focus changed"}));
	EXPECT_EQ(app.GetSaveRequestCount(), 1u);
}

TEST_F(AppFrameTest, TheRatingIsAskedFromRoundTenUntilItWasShown) {
	CFramePlatform platform;
	CApp app;
	ASSERT_TRUE(app.StartCampaign("easy"));
	const DBRef simulation = app.GetCampaign().FindChild("simulation");
	// The round is written straight into the campaign's node, so no rounds need to be played; 9
	// and 10 are the two sides of the limit.
	simulation.SetUI32("round_progress", 9);
	EXPECT_FALSE(app.ShouldAskForRating());
	simulation.SetUI32("round_progress", 10);
	EXPECT_TRUE(app.ShouldAskForRating());
	app.GetCampaign().SetBool("rate_game_shown", true);
	EXPECT_FALSE(app.ShouldAskForRating());
	// The campaign's flag is taken back first, so that the last check rests on the profile's flag
	// alone. Either flag is enough to stop the question.
	app.GetCampaign().SetBool("rate_game_shown", false);
	app.GetProfile().GetOrCreateChild("settings").SetBool("rate_game_shown", true);
	EXPECT_FALSE(app.ShouldAskForRating());
}

TEST_F(AppFrameTest, TheHeadlessWaitForAStateIsBoundedAndAWindowedRunDoesNotWait) {
	{
		CFramePlatform platform(false);
		CApp app;
		// The state does not exist, yet the call returns 1 at once and the clock stays at zero:
		// with a window no frames are run here.
		EXPECT_EQ(app.RunFramesUntilState("NOWHERE", 3), 1);
		EXPECT_DOUBLE_EQ(app.GetClock(), 0.0);
	}
	CFramePlatform platform(true);
	CApp app;
	CConsoleCapture capture(app.GetConsole());
	// A reference, not a copy, so text printed by the later calls shows up in it.
	const std::string& output = capture.m_Text;
	AddState(app, "HERE");
	app.GetStateMachine().SetState("HERE", 0);
	EXPECT_EQ(app.RunFramesUntilState("HERE", 2), 1);
	// HERE is current from the start, yet time passes: an argument of 2 runs three frames of 1/30
	// second each.
	EXPECT_NEAR(app.GetClock(), 3.0 / 30.0, 1e-6);
	// Even a failed wait returns 1, so the message on the console is the one sign that the state
	// was not reached.
	EXPECT_EQ(app.RunFramesUntilState("NOWHERE", 0), 1);
	EXPECT_NE(output.find("RunFramesUntilState: state 'NOWHERE' not reached after 10000 frames\r\n"), std::string::npos)
		<< output;
	// Headless runs write no saves.
	EXPECT_EQ(app.SaveGame(), 0);
}

} // namespace
} // namespace vorn
