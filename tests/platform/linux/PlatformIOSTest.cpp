// The device platform offscreen on Mesa: start-up, the frame in its fixed
// order with a fake clock, focus, termination and the platform's answers.
#include "engine/core/io/MemoryStream.h"
#include "engine/platform/net/OnlineDevices.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/os/NotificationCenter.h"
#include "engine/platform/time/TimeDeviceIOS.h"
#include "engine/platform/view/GameView.h"
#include "tests/platform/linux/ShellFixture.h"

#include <gtest/gtest.h>

#include <limits>

#include <cstdlib>

using namespace vorn;

namespace {

class CRecordingAudio : public IPlatformAudio {
public:
	void StartOutput(I32 zero) override {
		m_Log += "start " + std::to_string(zero) + ";";
		CTestApp::s_Log += "output;";
	}
	void Update(Real) override { m_Log += "update;"; }
	void Stop() override {
		m_Log += "stop;";
		CTestApp::s_Log += "audio stop;";
	}
	std::string m_Log;
};

class CReceiver : public INetworkEventReceiver {
public:
	void OnNetworkEvent(I32, UI64) override {}
};

} // namespace

TEST(PlatformIOS, StartUpMakesTheApplicationCopiesItsSettingsAndRunsTheEngineStartUpLast) {
	SShellFixture f;
	CRecordingAudio audio;
	f.P().SetPlatformAudio(&audio);
	ASSERT_TRUE(f.P().InitApp());
	EXPECT_EQ(CTestApp::s_Log, "output;app made;settings;init;");
	EXPECT_EQ(audio.m_Log, "start 0;");
	EXPECT_TRUE(IsMainThread());
	// The framebuffer's size replaced the screen size; UI scale is screen / view.
	EXPECT_EQ(f.P().GetScreenWidth(), 2436);
	EXPECT_EQ(f.P().GetScreenHeight(), 1125);
	EXPECT_FLOAT_EQ(f.P().GetUIWidth(), 2.0f);
	EXPECT_EQ(f.P().GetMathDevice()->GetSeed(), 7u);
	EXPECT_EQ(f.P().GetFrameDuration(), 33);
	EXPECT_NE(f.P().GetCloudDevice(), nullptr);
	EXPECT_NE(f.P().GetLeaderboards(), nullptr);
	EXPECT_NE(f.P().GetUploadDevice(), nullptr);
	EXPECT_NE(f.P().GetSocialSignInDevice(), nullptr);
	EXPECT_TRUE(static_cast<CJoystickDeviceIOS*>(f.P().GetJoystickDevice())->IsDetectionStarted());
	EXPECT_FALSE(f.P().GetGLRenderer().IsEmpty());
	EXPECT_FALSE(f.P().GetGLVendor().IsEmpty());
	EXPECT_NE(f.P().GetDefaultRenderTarget(), nullptr);
	EXPECT_FALSE(f.P().IsHeadless());
	EXPECT_EQ(f.P().GetPlatformType(), 1);
}

TEST(PlatformIOS, StartUpRunsTheAudioSessionBeforeItsOutputThenTheApplicationWithTheBundleVersion) {
	SShellFixture f;
	// The whole text counts: a cut after nine characters read 1.10.100.0.
	CAppleOS::SetBundleVersion("1.10.100.5");
	CAppleOS::SetAudioSessionHooks([]() { CTestApp::s_Log += "session;"; }, []() {});
	CRecordingAudio audio;
	f.P().SetPlatformAudio(&audio);
	CTestApp::s_bPortrait = true;
	ASSERT_TRUE(f.P().InitApp());
	EXPECT_EQ(CTestApp::s_Log, "session;output;app made;settings;init;");
	EXPECT_EQ(audio.m_Log, "start 0;");
	EXPECT_STREQ(f.P().GetAppVersion().ToString().GetText(), "1.10.100.5");
	EXPECT_STREQ(f.P().GetAppVersionString().GetText(), "1.10.100.5");
	// Portrait numbers are swapped before the view: the target stays landscape.
	EXPECT_EQ(f.P().GetScreenWidth(), 2436);
	EXPECT_EQ(f.P().GetScreenHeight(), 1125);
	EXPECT_TRUE(CAppleOS::GetRecord().m_BusyIndicator.m_bExists);
	EXPECT_FALSE(f.P().IsVoiceOverRunning());
	EXPECT_FALSE(f.P().GetDeviceModel().IsEmpty());
	EXPECT_TRUE(f.P().HasDeviceId());
}

TEST(PlatformIOS, StartUpRefusalsAndWithoutCloudNoCloudDevices) {
	struct SCase {
		I32 api;
		bool initResult;
		I32 cloud;
		bool answer;
		const char* log;
	} cases[] = {
		{7, true, 1, false, "app made;settings;"},      // unknown API: no engine start-up
		{1, false, 1, false, "app made;settings;init;"}, // a failed engine start-up is a failed start
		{1, true, 0, true, "app made;settings;init;"},
	};
	for (const SCase& c : cases) {
		SShellFixture f;
		CTestApp::s_iAPI = c.api;
		CTestApp::s_bInitResult = c.initResult;
		CTestApp::s_iCloud = c.cloud;
		EXPECT_EQ(f.P().InitApp(), c.answer) << c.api;
		EXPECT_EQ(CTestApp::s_Log, c.log);
		if (!c.answer) {
			EXPECT_FALSE(f.P().GetInitError().IsEmpty());
		}
		if (c.cloud == 0) {
			EXPECT_EQ(f.P().GetCloudDevice(), nullptr);
			EXPECT_EQ(f.P().GetLeaderboards(), nullptr);
			EXPECT_FALSE(static_cast<CJoystickDeviceIOS*>(f.P().GetJoystickDevice())->IsDetectionStarted());
		}
	}
}

TEST(PlatformIOS, AFrameRunsItsStepsInOrderAndClampsItsStep) {
	SShellFixture f;
	CTestApp::s_iFrameRate = 60;
	ASSERT_TRUE(StartPlatform(&f.P())); // the shell platform, initialised
	f.m_pRecorder->Take();
	f.m_Clock.m_dSeconds += 0.5; // half a second passes on the time device
	ShellRunFrame(10.0);
	// The first frame gets five periods; nothing draws while drawing is off.
	EXPECT_EQ(f.m_pRecorder->Take(), "pre{0.08333} update{0.08333,1,0.500} post{0.08333,0.500,16,0} render ");
	ShellRunFrame(10.0 + 1.0 / 60);
	EXPECT_EQ(f.m_pRecorder->Take(), "pre{0.01667} update{0.01667,1,0.000} post{0.01667,0.000,16,0} render ");
	ShellRunFrame(9.0); // older: no time passes
	EXPECT_EQ(f.m_pRecorder->Take(), "pre{0.00000} update{0.00000,1,0.000} post{0.00000,0.000,16,0} render ");
	// Without a timestamp the time device's seconds are "now".
	f.m_Clock.m_dSeconds = 9.05;
	ShellRunFrame(0.0);
	EXPECT_EQ(f.m_pRecorder->Take().substr(0, 13), "pre{0.05000} ");

	// Frames stopped: the tick stores its timestamp and runs nothing; the
	// first frame after ResumeTime is clamped.
	f.P().SetFocusCountdown(0);
	ShellRunFrame(20.0);
	EXPECT_EQ(f.m_pRecorder->Take(), "");
	f.P().ResumeTime();
	ShellRunFrame(21.0);
	EXPECT_EQ(f.m_pRecorder->Take().substr(0, 13), "pre{0.08333} ");

	// The renderer off: no render event.
	f.P().SetActive(false);
	f.m_pRecorder->Take();
	ShellRunFrame(21.01);
	EXPECT_EQ(f.m_pRecorder->Take().find("render"), std::string::npos);
	ShellReset();
}

TEST(PlatformIOS, AStallAtThirtyFramesGivesFivePeriods) {
	SShellFixture f;
	ASSERT_TRUE(f.P().InitApp());
	f.P().SetFrameTimestamp(10.0);
	f.P().RunFrame();
	f.m_pRecorder->Take();
	f.P().SetFrameTimestamp(11.0);
	f.P().RunFrame();
	EXPECT_EQ(f.m_pRecorder->Take().substr(0, 13), "pre{0.16667} ");
}

TEST(PlatformIOS, FocusCountdownRunsFramesUntilItsTimeIsSpentThenPausesTime) {
	SShellFixture f;
	ASSERT_TRUE(f.P().InitApp());
	auto* pTime = static_cast<ios::CTimeDeviceIOS*>(f.P().GetTimeDevice());
	double t = 10.0;
	f.P().SetFrameTimestamp(t);
	f.P().RunFrame();
	f.P().SetActive(false);
	EXPECT_FALSE(f.P().IsRendererLive());
	EXPECT_EQ(f.m_pRecorder->Take().substr(0, 0), "");
	f.P().SetFocusCountdown(0.05f);
	int frames = 0;
	while (f.P().IsRunning() && frames < 10) {
		t += 0.02;
		f.P().SetFrameTimestamp(t);
		f.P().RunFrame();
		++frames;
	}
	EXPECT_EQ(frames, 3);
	EXPECT_TRUE(pTime->IsPaused());
	f.P().ResumeTime();
	EXPECT_TRUE(f.P().IsRunning());
	EXPECT_FALSE(pTime->IsPaused());
}

TEST(PlatformIOS, ActivationAndTerminationRaiseTheirEventsInOrder) {
	SShellFixture f;
	CRecordingAudio audio;
	f.P().SetPlatformAudio(&audio);
	ASSERT_TRUE(f.P().InitApp());
	CReceiver receiver;
	f.P().GetNetworkDevice()->SetEventReceiver(&receiver);
	f.m_pRecorder->Take();
	f.P().SetActive(false);
	EXPECT_EQ(f.m_pRecorder->Take(), "focus{1} input{0} ");
	f.P().SetFocusCountdown(1.0f);
	f.P().SetActive(true);
	EXPECT_EQ(f.P().GetFocusCountdown(), 0.0f);
	EXPECT_TRUE(f.P().IsRendererLive());
	EXPECT_EQ(f.m_pRecorder->Take(), "focus{0} input{1} ");
	const UI32 ends = CAppleOS::GetRecord().m_uiAudioSessionEnds;
	CTestApp::s_Log.clear();
	f.P().Terminate();
	EXPECT_EQ(CTestApp::s_Log, "exit event;app exit;audio stop;");
	EXPECT_EQ(CAppleOS::GetRecord().m_uiAudioSessionEnds, ends + 1);
	EXPECT_EQ(f.P().GetNetworkDevice()->GetEventReceiver(), nullptr);
}

TEST(PlatformIOS, TheIntervalNotificationPicksThirtyOrSixty) {
	CNotificationCenter::defaultCenter().addObserver(kUpdateIntervalChanged, updateIntervalChanged);
	SetAnimationInterval(1);
	CAppleOS::PostUpdateIntervalChanged(30);
	EXPECT_EQ(GetAnimationInterval(), 2);
	CAppleOS::PostUpdateIntervalChanged(31);
	EXPECT_EQ(GetAnimationInterval(), 1);
	SNotification bare;
	bare.m_Name = kUpdateIntervalChanged;
	CNotificationCenter::defaultCenter().post(bare);
	EXPECT_EQ(GetAnimationInterval(), 1);
	CNotificationCenter::defaultCenter().removeObserver(updateIntervalChanged);
}

TEST(PlatformIOS, PlatformAnswers) {
	SShellFixture f;
	CTestApp::s_iFrameRate = 60;
	CTestApp::s_iHeight = 1124; // touch divisors of exactly 2
	ASSERT_TRUE(f.P().InitApp());
	const char* saved = std::getenv("LANGUAGE");
	const std::string keep = saved ? saved : "";
	struct {
		const char* language;
		bool answer;
		const char* code;
	} languages[] = {{"zh-Hant-TW", true, "zh"}, {"ZH-tw", true, "zt"}, {"fr", true, "fr"}};
	for (const auto& c : languages) {
		setenv("LANGUAGE", c.language, 1);
		String code("--");
		EXPECT_EQ(f.P().GetSystemLanguage(code), c.answer) << c.language;
		EXPECT_STREQ(code.GetText(), c.code) << c.language;
	}
	if (saved)
		setenv("LANGUAGE", keep.c_str(), 1);
	else
		unsetenv("LANGUAGE");

	f.P().SetFrameRate(60, 1);
	EXPECT_EQ(f.P().GetFrameInterval(), 2);
	f.P().SetFrameRate(45, 1);
	EXPECT_EQ(f.P().GetFrameInterval(), 3);
	f.P().SetFrameRate(0, 1);
	f.P().SetFrameRate(30, 0);
	EXPECT_EQ(f.P().GetFrameRate(), 45);

	f.P().SetFrameRate(60, 1);
	f.m_pRecorder->Take();
	f.P().ReportLoadProgress(0.1f);
	f.P().ReportLoadProgress(0.2f);
	EXPECT_EQ(f.m_pRecorder->Take().substr(0, 13), "load{0.0167} ");

	f.P().SetAllowedOrientations(10);
	const I32 other = f.P().GetOrientation() == 8 ? 2 : 8;
	f.P().SetOrientation(4); // outside the mask
	f.P().SetOrientation(other);
	f.P().SetOrientation(other); // the current one
	EXPECT_EQ(f.m_pRecorder->Take(), "orientation{" + std::to_string(other) + "} ");
	f.P().SetAllowedOrientations(64 | 10);
	EXPECT_FALSE(f.P().IsOrientationAllowed(64));
	EXPECT_TRUE(f.P().IsOrientationAllowed(2));

	// Touch positions are divided by the divisors (screen / view = 2).
	f.P().InjectTouch(1 | (5 << 16), 100.7f, 50.2f);
	EXPECT_EQ(f.m_pRecorder->Take(), "touch{50,25,0,5} ");
	// A point no screen holds is dropped, never turned into an integer.
	for (const Real bad : {std::numeric_limits<Real>::quiet_NaN(), std::numeric_limits<Real>::infinity(), -3.0e9f}) {
		f.P().InjectTouch(1 | (6 << 16), bad, 10.0f);
		f.P().InjectTouch(1 | (7 << 16), 10.0f, bad);
	}
	EXPECT_EQ(f.m_pRecorder->Take(), "");
}

TEST(PlatformIOS, AZeroFrameRateCountsAsThirty) {
	SShellFixture f;
	CTestApp::s_iFrameRate = 0;
	ASSERT_TRUE(f.P().InitApp());
	EXPECT_EQ(f.P().GetFrameRate(), 30);
	EXPECT_NEAR(f.P().GetFramePeriod(), 1.0 / 30, 1e-12);
	f.m_pRecorder->Take();
	f.P().SetFrameTimestamp(100.0);
	f.P().RunFrame();
	EXPECT_EQ(f.m_pRecorder->Take().substr(0, 13), "pre{0.16667} ");
}

namespace {

// Injects the back key from inside the frame's update, and once more from a
// game-key listener, as the interface does when a back key is asked for.
struct SKeyInjector {
	explicit SKeyInjector(CPlatform& p) : m_Platform(p) {
		m_Update.Subscribe(p.m_evUpdate, this, &SKeyInjector::OnUpdate);
		m_Key.Subscribe(p.m_evGameKey, this, &SKeyInjector::OnKey);
	}
	void OnUpdate(Event_Update&) {
		if (m_bInjectInUpdate) {
			m_bInjectInUpdate = false;
			Event_GameKey back {0x40, 1, 1};
			m_Platform.InjectGameKey(back);
		}
	}
	void OnKey(Event_GameKey& e) {
		if (e.m_uiKey == 0x40) {
			Event_GameKey again {0x41, 1, 1};
			m_Platform.InjectGameKey(again);
		}
	}
	CPlatform& m_Platform;
	bool m_bInjectInUpdate = false;
	TEventListener<Event_Update> m_Update;
	TEventListener<Event_GameKey> m_Key;
};

// The game keys of a transcript, in order.
std::string KeysOf(const std::string& transcript) {
	std::string keys;
	for (size_t at = transcript.find("key{"); at != std::string::npos; at = transcript.find("key{", at + 1))
		keys += transcript.substr(at, transcript.find('}', at) - at + 1) + " ";
	return keys;
}

} // namespace

TEST(PlatformIOS, AnInjectedGameKeyIsRaisedOnceByTheNextFramesGameKeyStep) {
	SShellFixture f;
	ASSERT_TRUE(f.P().InitApp());
	SKeyInjector injector(f.P());
	double now = 10.0;
	auto frame = [&]() {
		f.P().SetFrameTimestamp(now += 0.1);
		f.P().RunFrame();
		return f.m_pRecorder->Take();
	};
	frame();
	injector.m_bInjectInUpdate = true;
	EXPECT_EQ(KeysOf(frame()), ""); // injected during this frame's update
	const std::string next = frame();
	EXPECT_EQ(KeysOf(next), "key{64,1,1} ");
	EXPECT_LT(next.find("key{"), next.find("update{")); // the game-key step comes first
	// A key injected while the keys are raised waits for the frame after.
	EXPECT_EQ(KeysOf(frame()), "key{65,1,1} ");
	EXPECT_EQ(KeysOf(frame()), "");

	// Between frames: raised by the next one, never inside the call.
	Event_GameKey back {0x40, 1, 1};
	CPlatform& base = f.P();
	base.InjectGameKey(back);
	EXPECT_EQ(f.m_pRecorder->Take(), "");
	EXPECT_EQ(KeysOf(frame()), "key{64,1,1} ");
}

namespace {

struct SWindowSizeCounter {
	void OnSize(Event_WindowSize&) { ++m_iRaised; }
	int m_iRaised = 0;
	TEventListener<Event_WindowSize> m_Listener;
};

} // namespace

TEST(PlatformIOS, AResizedScreenLaysTheViewOutAgainAndAsksTheApplicationForItsViewSize) {
	SShellFixture f;
	ASSERT_TRUE(f.P().InitApp());
	SWindowSizeCounter counter;
	counter.m_Listener.Subscribe(f.P().m_evWindowSize, &counter, &SWindowSizeCounter::OnSize);
	// The application answers a view of half the screen for this one.
	CTestApp::s_iWidth = 1600;
	CTestApp::s_iHeight = 1200;
	ASSERT_TRUE(f.P().ResizeScreen(1600, 1200));
	EXPECT_EQ(f.P().GetScreenWidth(), 1600);
	EXPECT_EQ(f.P().GetScreenHeight(), 1200);
	EXPECT_EQ(f.P().GetViewWidth(), 800);
	EXPECT_EQ(f.P().GetViewHeight(), 600);
	EXPECT_FLOAT_EQ(f.P().GetUIWidth(), 2.0f);
	EXPECT_EQ(counter.m_iRaised, 1);
	// The device's record and the framebuffer drawn into have the new size.
	EXPECT_EQ(f.P().GetDeviceInfo().GetDeviceConst().m_aPixelSize[0], 1600);
	const auto* pTarget = static_cast<const SGLViewTarget*>(f.P().GetDefaultRenderTarget());
	ASSERT_NE(pTarget, nullptr);
	EXPECT_EQ(pTarget->m_iWidth, 1600);
	EXPECT_EQ(pTarget->m_iHeight, 1200);
	// Touches are divided by the new divisors.
	f.m_pRecorder->Take();
	f.P().InjectTouch(1 | (5 << 16), 100.0f, 60.0f);
	EXPECT_EQ(f.m_pRecorder->Take(), "touch{50,30,0,5} ");

	// A size no window has changes nothing.
	EXPECT_FALSE(f.P().ResizeScreen(0, 600));
	EXPECT_EQ(f.P().GetScreenWidth(), 1600);
	EXPECT_EQ(counter.m_iRaised, 1);
}
