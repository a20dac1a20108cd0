/*
 * ShellFixture.h: an offscreen CPlatformIOS on temporary roots with a fake
 * clock, a recording test application made through the factory, and a
 * recorder of the platform's events as one transcript.
 */
#pragma once

#include "engine/platform/EngineGameApp.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/time/TimeDeviceIOS.h"
#include "engine/platform/view/ViewController.h"
#include "tests/platform/TempRoots.h"

#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace vorn {

// Time moves only when a test writes m_dSeconds, so a frame's seconds are exact. The platform gets
// a pointer to this object, and a test may add to the value or set it back, as from 100.5 to 9.05.
class CFakeClock : public IMonotonicClock {
public:
	double GetSeconds() const override { return m_dSeconds; }
	double m_dSeconds = 100.0;
};

// The application is created through the factory, so a test has no instance to set up beforehand.
// Its settings are therefore statics, to be changed before the start-up that reads them. The
// static s_Log also takes entries from the factory, the event recorder and a test's audio object,
// which puts their order in one string.
class CTestApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return nullptr; }
	SPlatformSettings GetPlatformSettings(I32 platformType, const CDeviceInfo& device) override {
		SPlatformSettings settings = CEngineGameApp::GetPlatformSettings(platformType, device);
		settings.m_iFrameRate = s_iFrameRate;
		settings.m_iGraphicsAPI = s_iAPI;
		settings.m_iScreenWidth = s_iWidth;
		settings.m_iScreenHeight = s_iHeight;
		// The view is half the screen in whole numbers: 2436 gives 1218, but 1125 gives 562, so
		// the vertical divisor is slightly above 2. A test that needs exactly 2 sets an even
		// height such as 1124.
		settings.m_iViewWidth = s_iWidth / 2;
		settings.m_iViewHeight = s_iHeight / 2;
		settings.m_iRandomSeed = 7;
		settings.m_iCloudOption = s_iCloud;
		if (s_bPortrait) {
			// Both pairs are swapped after the halving, so the defaults become a screen of 1125 x
			// 2436 with a view of 562 x 1218.
			std::swap(settings.m_iScreenWidth, settings.m_iScreenHeight);
			std::swap(settings.m_iViewWidth, settings.m_iViewHeight);
			settings.m_bPortrait = true;
		}
		s_Log += "settings;";
		return settings;
	}
	bool OnInit() override {
		// Logged before the result is returned, so a start-up made to fail still shows that it got
		// this far.
		s_Log += "init;";
		return s_bInitResult;
	}
	void OnExit() override { s_Log += "app exit;"; }

	static inline std::string s_Log;
	static inline I32 s_iFrameRate = 30;
	static inline I32 s_iAPI = 1;
	static inline I32 s_iWidth = 2436;
	static inline I32 s_iHeight = 1125;
	static inline I32 s_iCloud = 1;
	static inline bool s_bInitResult = true;
	static inline bool s_bPortrait = false;
	// Repeats the initialisers above, because statics outlive a test. A new setting needs a line
	// here too, or its value leaks into the next test.
	static void Defaults() {
		s_bPortrait = false;
		s_Log.clear();
		s_iFrameRate = 30;
		s_iAPI = 1;
		s_iWidth = 2436;
		s_iHeight = 1125;
		s_iCloud = 1;
		s_bInitResult = true;
	}
};

inline CEngineGameApp* CreateTestApp(CPlatform*) {
	CTestApp::s_Log += "app made;";
	return new CTestApp;
}

// Every platform event the frame raises, as "name{fields} ".
class CEventRecorder {
public:
	explicit CEventRecorder(CPlatform& p) {
		m_Pre.Subscribe(p.m_evPreUpdate, this, &CEventRecorder::OnPre);
		m_Update.Subscribe(p.m_evUpdate, this, &CEventRecorder::OnUpdate);
		m_Post.Subscribe(p.m_evPostUpdate, this, &CEventRecorder::OnPost);
		m_Render.Subscribe(p.m_evRender, this, &CEventRecorder::OnRender);
		m_Focus.Subscribe(p.m_evFocus, this, &CEventRecorder::OnFocus);
		m_Input.Subscribe(p.m_evInputFocus, this, &CEventRecorder::OnInput);
		m_Exit.Subscribe(p.m_evExit, this, &CEventRecorder::OnExit);
		m_Key.Subscribe(p.m_evGameKey, this, &CEventRecorder::OnKey);
		m_KeyInput.Subscribe(p.m_evKeyInput, this, &CEventRecorder::OnKeyInput);
		m_Load.Subscribe(p.m_evLoadUpdate, this, &CEventRecorder::OnLoad);
		m_Orientation.Subscribe(p.m_evOrientation, this, &CEventRecorder::OnOrientation);
		m_Touch.Subscribe(p.m_evTouch, this, &CEventRecorder::OnTouch);
	}
	void OnPre(Event_PreUpdate& e) { Add("pre{%.5f}", double(e.m_fDt)); }
	void OnUpdate(Event_Update& e) { Add("update{%.5f,%d,%.3f}", double(e.m_fDt), int(e.m_iOne), double(e.m_fSeconds)); }
	void OnPost(Event_PostUpdate& e) {
		// The last two fields are passed without a cast, so their type has to stay one that %u
		// accepts.
		Add("post{%.5f,%.3f,%u,%u}", double(e.m_fDt), double(e.m_fSeconds), e.m_uiLoadPeriodMs, e.m_uiZero);
	}
	void OnRender(Event_Render&) { m_Text += "render "; }
	void OnFocus(Event_Focus& e) { Add("focus{%d}", int(e.m_bLost)); }
	void OnInput(Event_InputFocus& e) { Add("input{%d}", int(e.m_bActive)); }
	void OnExit(Event_Exit& e) {
		Add("exit{%d}", int(e.m_iCode));
		// Also written to the application's log, since the transcript alone can't show that the
		// event comes before the application's exit and the audio stop.
		CTestApp::s_Log += "exit event;";
	}
	// Codes are printed in decimal: key 0x40 reads as key{64,1,1}.
	void OnKey(Event_GameKey& e) { Add("key{%d,%d,%d}", int(e.m_uiKey), int(e.m_uiState), int(e.m_iSource)); }
	void OnKeyInput(Event_KeyInput& e) { Add("keyinput{%d,%d,%d}", int(e.m_iKind), int(e.m_iKeyCode), int(e.m_iModifiers)); }
	void OnLoad(Event_LoadUpdate& e) { Add("load{%.4f}", double(e.m_fSeconds)); }
	void OnOrientation(Event_Orientation& e) { Add("orientation{%d}", int(e.m_iOrientation)); }
	void OnTouch(Event_Touch& e) { Add("touch{%d,%d,%d,%d}", int(e.m_iX), int(e.m_iY), int(e.m_iPhase), int(e.m_iId)); }

	// Swapping empties the transcript, so a call returns just the events since the previous one.
	// Tests call it and drop the result to discard start-up events.
	std::string Take() {
		std::string out;
		out.swap(m_Text);
		return out;
	}

private:
	// The arguments go through C varargs, which is why callers cast them to the format's types.
	// Text beyond 127 characters is cut, and the added space is part of what tests compare.
	template <class... A> void Add(const char* format, A... args) {
		char text[128];
		std::snprintf(text, sizeof(text), format, args...);
		m_Text += text;
		m_Text += ' ';
	}
	std::string m_Text;
	TEventListener<Event_PreUpdate> m_Pre;
	TEventListener<Event_Update> m_Update;
	TEventListener<Event_PostUpdate> m_Post;
	TEventListener<Event_Render> m_Render;
	TEventListener<Event_Focus> m_Focus;
	TEventListener<Event_InputFocus> m_Input;
	TEventListener<Event_Exit> m_Exit;
	TEventListener<Event_GameKey> m_Key;
	TEventListener<Event_KeyInput> m_KeyInput;
	TEventListener<Event_LoadUpdate> m_Load;
	TEventListener<Event_Orientation> m_Orientation;
	TEventListener<Event_Touch> m_Touch;
};

// Every test starts from the OS stand-in's defaults and leaves them behind,
// whatever it set and however it ended: the test programs run whole, in any
// order.
struct SShellFixture {
	// The OS state, the settings and the factory are in place before the platform exists. The
	// recorder comes last because it subscribes to the platform's events.
	SShellFixture() {
		ResetOS();
		CTestApp::Defaults();
		SetApplicationFactory(CreateTestApp);
		SShellOptions options;
		options.m_iMode = SHELL_OFFSCREEN;
		options.m_pClock = &m_Clock;
		m_pPlatform.reset(new CPlatformIOS(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str(), options));
		m_pRecorder.reset(new CEventRecorder(*m_pPlatform));
	}
	~SShellFixture() {
		// The listeners go before the platform whose events they are subscribed to.
		m_pRecorder.reset();
		m_pPlatform.reset();
		SetApplicationFactory(nullptr);
		ResetOS();
	}
	CPlatformIOS& P() { return *m_pPlatform; }
	static void ResetOS() {
		CAppleOS::Reset();
		// A hook left behind would run in a later test's start-up and add its entry to that log.
		CAppleOS::SetAudioSessionHooks(nullptr, nullptr);
	}

	// The roots and the clock are declared before the platform so that they outlive it: it is
	// built from the paths and keeps reading the clock.
	CTempRoots m_Roots;
	CFakeClock m_Clock;
	std::unique_ptr<CPlatformIOS> m_pPlatform;
	std::unique_ptr<CEventRecorder> m_pRecorder;
};

} // namespace vorn
