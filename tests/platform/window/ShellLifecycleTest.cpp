// The shell's window life under Xvfb, driven by the window system's events
// as SDL reports them (Xvfb has no window manager to minimise or close a
// window itself): minimising resigns active and runs no frame until the
// window is restored; closing it ends the run with exit code 0 after the
// platform's termination; a key is raised once, on its press.
#include "tests/platform/window/WindowFixture.h"

#include "tests/platform/linux/ShellFixture.h"

#include <string>

using namespace vorn;

namespace {

void PushWindowEvent(Uint8 event) {
	SDL_Event e {};
	e.type = SDL_WINDOWEVENT;
	e.window.event = event;
	e.window.windowID = 1;
	SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode sym, Uint16 mod) {
	SDL_Event e {};
	e.type = type;
	e.key.windowID = 1;
	e.key.keysym.sym = sym;
	e.key.keysym.mod = mod;
	SDL_PushEvent(&e);
}

Uint32 RestoreLater(Uint32, void*) {
	PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
	return 0;
}

// Minimises the window after the third frame and closes it after the sixth;
// while it is minimised a timer restores it.
struct SWindowScript {
	explicit SWindowScript(CPlatform& p) {
		m_Update.Subscribe(p.m_evUpdate, this, &SWindowScript::OnUpdate);
		m_Focus.Subscribe(p.m_evFocus, this, &SWindowScript::OnFocus);
	}
	void OnUpdate(Event_Update&) {
		++m_iUpdates;
		// Escape pressed and released with Num Lock on, then with Shift held.
		if (m_iUpdates == 2) {
			PushKey(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_NUM);
			PushKey(SDL_KEYUP, SDLK_ESCAPE, KMOD_NUM);
			PushKey(SDL_KEYDOWN, SDLK_ESCAPE, KMOD_LSHIFT);
			PushKey(SDL_KEYUP, SDLK_ESCAPE, KMOD_LSHIFT);
		}
		if (m_iUpdates == 3)
			PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
		if (m_iUpdates == 6)
			PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
	}
	void OnFocus(Event_Focus& e) {
		if (e.m_bLost)
			SDL_AddTimer(30, RestoreLater, nullptr);
	}
	int m_iUpdates = 0;
	TEventListener<Event_Update> m_Update;
	TEventListener<Event_Focus> m_Focus;
};

} // namespace

TEST(ShellLifecycle, MinimisingPausesTheFramesRestoringResumesThemAndClosingEndsTheRun) {
	CTestApp::Defaults();
	CTestApp::s_iWidth = SWindowFixture::WIDTH;
	CTestApp::s_iHeight = SWindowFixture::HEIGHT;
	SetApplicationFactory(CreateTestApp);
	{
		SWindowFixture f;
		ASSERT_TRUE(f.Open()) << f.m_Shell.GetError().GetText();
		CLinuxShell& shell = f.m_Shell;
		CPlatformIOS& platform = f.P();
		ASSERT_TRUE(shell.Start(platform));
		CEventRecorder recorder(platform);
		SWindowScript script(platform);
		// No frame limit: only the close ends the run.
		EXPECT_EQ(shell.Run(-1), 0);
		EXPECT_EQ(shell.GetFramesRun(), 6);
		const std::string events = recorder.Take();
		// Resign active, then nothing of a frame until the restore.
		const size_t lost = events.find("focus{1} input{0} ");
		ASSERT_NE(lost, std::string::npos) << events;
		EXPECT_EQ(events.compare(lost, 36, "focus{1} input{0} focus{0} input{1} "), 0) << events;
		EXPECT_EQ(events.substr(events.size() - 8), "exit{0} ") << events;
		EXPECT_NE(CTestApp::s_Log.find("exit event;app exit;"), std::string::npos) << CTestApp::s_Log;
		// A key is raised once, on its press (a release read as a second
		// back key would close the question the press opened), and lock
		// keys are no modifiers.
		std::string keys;
		for (size_t at = events.find("keyinput{"); at != std::string::npos; at = events.find("keyinput{", at + 1))
			keys += events.substr(at, events.find(' ', at) - at + 1);
		EXPECT_EQ(keys, "keyinput{1,8,0} keyinput{1,8,1} ") << events;
		// Three frames before the minimise, three after the restore.
		size_t updates = 0;
		for (size_t at = events.find("update{"); at < lost; at = events.find("update{", at + 1))
			++updates;
		EXPECT_EQ(updates, 3u) << events;
	}
	SetApplicationFactory(nullptr);
}

