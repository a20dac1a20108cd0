/*
 * Starts the whole game application inside a test process and steers its state machine to an
 * interface the test can drive. The application and its modules are made through plain functions
 * and engine callbacks that receive no rig, so they find it through file-wide pointers set by the
 * constructor and cleared by the destructor. Each frame sets the fake clock, runs the platform
 * and, in quads mode, turns the vertex batches recorded while the interface drew into quads. The
 * constructor reports failure as an error text, so a test has to ask IsReady before it uses the
 * accessors.
 */
#include "tests/ui/rig/UIRig.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/console/KeptScans.h"
#include "engine/db/console/Token.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/os/PlatformCallbackHub.h"
#include "engine/platform/view/EAGLContext.h"
#include "engine/render/image/KeptDecodes.h"
#include "game/app/App.h"
#include "game/app/EngineModules.h"
#include "game/app/GLDevice.h"
#include "game/app/states/AppStateGame.h"
#include "game/ui/gameplay/UIBase.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/audio/AudioTestRig.h"
#include "tests/draw/DrawRecorder.h"
#include "tests/platform/linux/ShellFixture.h"
#include "tests/render/gles/GLTestContext.h"

#include <filesystem>

namespace vorn::test {

namespace {

// The live rig, or null. The application's line hook, the mark listener and the interface's draw
// all reach the rig through it.
CUIRig* s_pRig = nullptr;
// A copy of the current rig's options, for the modules and the application, which hold no rig.
SUIRigOptions s_Options;

// The recording device in quads mode; OpenGL ES otherwise.
class CRigModules : public CGameEngineModules {
public:
	// Called here because a base class destructor no longer reaches this override, and the
	// recorder would stay installed and allocated.
	~CRigModules() override { DestroyRenderDevice(); }
	bool InstallRenderDevice(I32 api) override {
		if (s_Options.m_eMode != EUIRigMode::Quads)
			return CGameEngineModules::InstallRenderDevice(api);
		// A recorder from an earlier install is released first; otherwise the new pointer would
		// overwrite the only one that can delete it.
		DestroyRenderDevice();
		m_pRecorder = new CRecordingRender();
		CRender::Install(m_pRecorder);
		return true;
	}
	void DestroyRenderDevice() override {
		CGameEngineModules::DestroyRenderDevice();
		// Uninstalled before it is deleted, so that CRender is not left with a dead device. The
		// pointer is then cleared, which lets this run again from the destructor without a second
		// delete.
		if (m_pRecorder) {
			CRender::Install(nullptr);
			delete m_pRecorder;
			m_pRecorder = nullptr;
		}
	}
	CRecordingRender* m_pRecorder = nullptr;
};

// The game application with the rig's view size at 60 frames a second,
// and every line it runs seen by the rig.
class CRigApp : public CApp {
public:
	SPlatformSettings GetPlatformSettings(I32 platformType, const CDeviceInfo& device) override {
		SPlatformSettings settings = CApp::GetPlatformSettings(platformType, device);
		settings.m_iScreenWidth = settings.m_iViewWidth = s_Options.m_iWidth;
		settings.m_iScreenHeight = settings.m_iViewHeight = s_Options.m_iHeight;
		// Matches the step of 1/60 s by which RunFrame moves the clock.
		settings.m_iFrameRate = 60;
		settings.m_bPortrait = false;
		return settings;
	}
	void ExecuteCommand(const char* line) override {
		// Noted before it runs: a line that runs others through here is listed ahead of them.
		if (s_pRig)
			s_pRig->OnLineRun(line);
		CApp::ExecuteCommand(line);
	}
};

// Points into the current rig's SImpl. The factory is a plain function, so it can get the modules
// only from here.
CRigModules* s_pModules = nullptr;

CEngineGameApp* CreateRigApp(CPlatform*) {
	CApp* pApp = new CRigApp;
	pApp->SetEngineModules(s_pModules);
	return pApp;
}

// The rig's level state: the fixture level and the rig's interface.
class CRigState : public CAppStateGame {
public:
	explicit CRigState(CApp* pApp) : CAppStateGame("UIRIG", pApp) {}
	// Whatever level is asked for, the world is built from the fixture level, so the fixtures must
	// be in the database before this state is entered. A world that fails to initialise gives a
	// null pointer.
	TSmartPtr<CGameWorld> CreateWorld(const DBRef& level) override {
		(void)level;
		TSmartPtr<CRigWorld> spWorld = MakeRef<CRigWorld>();
		if (!spWorld->Init(GetApp()->GetDatabase()->GetRoot().ResolvePath("/ui_rig.level")))
			return TSmartPtr<CGameWorld>();
		return TSmartPtr<CGameWorld>(spWorld.Get());
	}
	TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) override { return MakeRef<UITestGameplay>(pWorld); }
};

constexpr I32 kRigMarkId = 0x7269; // "ri"

} // namespace

void UITestGameplay::OnEvent(Event_Render& e) {
	m_DrawLog.clear();
	// The empty level draws nothing: the screen is cleared to black so
	// that nothing of an earlier state shows under the interface.
	if (CRender* pRender = CRender::Get()) {
		pRender->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
		pRender->SetRenderTarget(nullptr, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
		pRender->Clear(true, true);
	}
	// Only batches recorded between these two calls count as the interface's. The title and
	// mission roads run other interface classes, so there RunFrame brackets the whole frame
	// instead.
	if (CUIRig* pRig = CUIRig::Current())
		pRig->BeginInterfaceDraw();
	CUIGameplay::OnEvent(e);
	if (CUIRig* pRig = CUIRig::Current())
		pRig->EndInterfaceDraw();
}

// What the application borrows while it runs. Members are destroyed in reverse order, so the mixer
// would go before the platform that was given its device; the rig's destructor therefore resets
// the platform explicitly. Modules, clock and folders are declared ahead of the platform and
// outlive it in any case.
struct CUIRig::SImpl {
	CTempRoots m_Roots;
	CFakeClock m_Clock;
	CRigModules m_Modules;
	std::unique_ptr<CPlatformIOS> m_pPlatform;
	TEventListener<Event_UserCommand> m_MarkListener;
	std::unique_ptr<audio_test::CRenderRig> m_pMixer;

	// Joins the words after the command word: for "rig_mark a b", index 1 adds "a" and index 2
	// adds " b", giving "a b". Without arguments the mark is an empty text.
	void OnMark(Event_UserCommand& e) {
		std::string args;
		for (UI32 i = 1; e.args && i < e.args->GetCount(); ++i)
			args += (i > 1 ? " " : "") + std::string((*e.args)[i].text.GetText());
		if (s_pRig)
			s_pRig->OnMark(args);
	}
};

CUIRig* CUIRig::Current() { return s_pRig; }

// A failed step sets m_Error and returns instead of throwing, so the object counts as constructed
// and its destructor still undoes the global settings. The order matters: modules, factory and
// audio device have to be in place before InitApp.
CUIRig::CUIRig(const SUIRigOptions& options) : m_pImpl(new SImpl), m_Options(options) {
	s_Options = options;
	s_pRig = this;
	// Every rig starts the game on the same sources: scanned once a
	// process, each start still builds its own database from the tokens.
	kept_scans::Enable(true);
	// The textures' files too: each start still makes its own images.
	kept_decodes::Enable(true);
	s_pModules = &m_pImpl->m_Modules;
	SShellFixture::ResetOS();
	if (options.m_pszHardwareModel)
		CAppleOS::SetHardwareModelOverride(options.m_pszHardwareModel);
	// The list belongs to the process, not to the rig; emptying it makes Haptics start with this
	// rig.
	CPlatformCallbackHub::sharedInstance().m_aFeedbackPlayed.RemoveAll();
	VORNEAGLContext& holder = VORNEAGLContext::sharedInstance();
	if (!holder.IsOpen()) {
		holder.setAPI(3);
		if (!holder.OpenHeadless(64, 64)) {
			m_Error = std::string("no EGL context: ") + holder.GetError().GetText();
			return;
		}
	}
	// The bundle is this build's content with the fixtures beside it.
	namespace fs = std::filesystem;
	const std::string content = BuildFolder() + "content";
	std::error_code ec;
	// Given an error code, the iterator does not throw: a missing content folder yields an empty
	// walk and leaves the reason in ec.
	for (const fs::directory_entry& entry : fs::directory_iterator(content, ec))
		fs::create_directory_symlink(entry.path(), fs::path(m_pImpl->m_Roots.Bundle()) / entry.path().filename(), ec);
	if (ec) {
		m_Error = "the content folder '" + content + "' cannot be linked: " + ec.message();
		return;
	}
	fs::create_directory_symlink(fs::path(VORN_SOURCE_DIR) / "tests/fixtures/ui", fs::path(m_pImpl->m_Roots.Bundle()) / "ui_fixtures", ec);

	PrepareGLViewTargets(options.m_eMode == EUIRigMode::Pixels);
	SetApplicationFactory(CreateRigApp);
	SShellOptions shell;
	shell.m_iMode = SHELL_OFFSCREEN;
	shell.m_iWidth = options.m_iWidth;
	shell.m_iHeight = options.m_iHeight;
	shell.m_pClock = &m_pImpl->m_Clock;
	m_pImpl->m_pPlatform.reset(new CPlatformIOS(m_pImpl->m_Roots.Bundle().c_str(), m_pImpl->m_Roots.Documents().c_str(), shell));
	if (options.m_bMixer) {
		m_pImpl->m_pMixer.reset(new audio_test::CRenderRig());
		m_pImpl->m_pPlatform->SetAudioDevice(&m_pImpl->m_pMixer->Device());
	}
	if (!m_pImpl->m_pPlatform->InitApp()) {
		m_Error = std::string("the start-up failed: ") + m_pImpl->m_pPlatform->GetInitError().GetText();
		return;
	}
	// INIT to its end: its last step asks for the next state.
	TStateMachine<CAppState>& machine = App().GetStateMachine();
	// The wanted end is INIT still current with a next state pending. Stopping there leaves room
	// to load the fixtures and choose the road before that state is entered. The limit of 2000
	// frames is about 33 s of the rig's clock.
	for (int i = 0; i < 2000 && machine.IsCurrent("INIT") && !machine.GetPending(); ++i)
		RunFrame();
	if (!machine.IsCurrent("INIT")) {
		m_Error = "INIT was left before the rig could take over";
		return;
	}
	if (!machine.GetPending()) {
		m_Error = "INIT did not end";
		return;
	}
	CDatabase* pDatabase = App().GetDatabase();
	for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VORN_SOURCE_DIR) / "tests/fixtures/ui", ec)) {
		const std::string name = "ui_fixtures/" + entry.path().filename().string();
		// A fixture that fails does not stop the start-up, but the rig then reports itself as not
		// ready. With several failures the last name is kept.
		if (entry.path().extension() == ".hxx" && !pDatabase->LoadText(name.c_str()))
			m_Error = "the fixture '" + name + "' did not load";
	}
	pDatabase->RegisterCommand(kRigMarkId, "rig_mark", "Records its arguments for the interface tests.", m_pImpl->m_MarkListener,
		m_pImpl.get(), &SImpl::OnMark);
	if (options.m_pszMission) {
		// As the console program does: each step waits until no stage loads
		// or waits to, and the campaign until the saves are listed.
		auto settle = [&]() {
			// Gives up silently after 600 frames, ten seconds of the rig's clock; the checks that
			// follow report a road that did not get through.
			for (int i = 0; i < 600 && (machine.IsCurrent("INIT") || machine.IsCurrent("LOAD") || machine.GetPending() ||
											App().IsCloudBusy());
				 ++i)
				RunFrame();
		};
		settle();
		if (!App().StartCampaign("easy")) {
			m_Error = "no campaign could be started for the mission";
			return;
		}
		App().ResumeCampaign();
		settle();
		const std::string reply = Console((std::string("go ") + options.m_pszMission).c_str());
		// The state can be current before its interface exists, so both are awaited. The console's
		// reply is kept only for the error text.
		for (int i = 0; i < 600 && (!machine.IsCurrent("SCENARIO") || machine.GetPending() || !CurrentGameplay()); ++i)
			RunFrame();
		if (!machine.IsCurrent("SCENARIO") || !CurrentGameplay()) {
			const CAppState* pState = machine.GetCurrent();
			m_Error = std::string("the mission '") + options.m_pszMission + "' was not entered (state " +
				(pState ? static_cast<const TState<CAppState>*>(pState)->GetName().GetText() : "none") + "; go: " + reply + ")";
			return;
		}
		// Set only now, so that frames of the loading states are not captured.
		m_bCaptureFrame = true;
		if (options.m_bUncover)
			RunFrames(20);
		// Drops the lines run by the start-up, so a test sees only those that came after it.
		m_Commands.clear();
		return;
	}
	// A mission returns above, so it wins when both roads are asked for. Here INIT's own request
	// for the next state is left standing.
	if (options.m_bTitle) {
		if (options.m_fnBeforeTitle)
			options.m_fnBeforeTitle(App());
		for (int i = 0; i < 2000 && (!machine.IsCurrent("TITLE") || machine.GetPending() || !CurrentGameplay()); ++i)
			RunFrame();
		if (!machine.IsCurrent("TITLE") || !CurrentGameplay()) {
			m_Error = "the title was not entered";
			return;
		}
		m_bCaptureFrame = true;
		if (options.m_bUncover)
			RunFrames(20);
		m_Commands.clear();
		return;
	}
	machine.AddState(new CRigState(&App()));
	// Asked for while INIT's request is still pending, so that the next frame enters the rig's
	// state instead of the title road.
	machine.SetState("UIRIG", 0);
	RunFrame();
	if (!machine.IsCurrent("UIRIG") || !static_cast<CRigState*>(machine.GetCurrent())->GetUI()) {
		m_Error = "the rig's state was not entered";
		return;
	}
	if (options.m_bUncover)
		RunFrames(20);
	m_Commands.clear();
}

// The listener lives in SImpl, so it is removed while the database still exists. The platform is
// then terminated and destroyed before the rig pointer is cleared, so lines run during the
// shutdown still find a live rig.
CUIRig::~CUIRig() {
	if (m_pImpl->m_pPlatform) {
		if (CDatabase* pDatabase = App().GetDatabase())
			pDatabase->RemoveCommandListener(m_pImpl->m_MarkListener);
		m_pImpl->m_pPlatform->Terminate();
	}
	m_pImpl->m_pPlatform.reset();
	SetApplicationFactory(nullptr);
	PrepareGLViewTargets(false);
	SShellFixture::ResetOS();
	s_pRig = nullptr;
	s_pModules = nullptr;
}

// The cast holds because the factory set by the constructor makes a CRigApp.
CApp& CUIRig::App() const { return *static_cast<CApp*>(EngineApp()); }

CPlatformIOS& CUIRig::Platform() const { return *m_pImpl->m_pPlatform; }

UIViewController& CUIRig::Root() const {
	if ((m_Options.m_bTitle || m_Options.m_pszMission) && CurrentGameplay())
		return CurrentGameplay()->GetRoot();
	return Gameplay().GetRoot();
}

// The class descriptors are checked before each cast, since states such as INIT need not be game
// states and a game state may have no interface yet.
CUIGameplay* CUIRig::CurrentGameplay() const {
	CAppState* pState = App().GetStateMachine().GetCurrent();
	if (!pState || !IsKindOf(pState, &CAppStateGame::s_ClassDesc))
		return nullptr;
	CUIBase* pUI = static_cast<CAppStateGame*>(pState)->GetUI();
	return pUI && IsKindOf(pUI, &CUIGameplay::s_ClassDesc) ? static_cast<CUIGameplay*>(pUI) : nullptr;
}

// Valid only on the rig's own road: the title and mission roads return before the UIRIG state is
// added.
UITestGameplay& CUIRig::Gameplay() const {
	CAppStateGame* pState = static_cast<CAppStateGame*>(App().GetStateMachine().FindState("UIRIG"));
	return *static_cast<UITestGameplay*>(pState->GetUI());
}

CRigWorld& CUIRig::World() const {
	CAppStateGame* pState = static_cast<CAppStateGame*>(App().GetStateMachine().FindState("UIRIG"));
	return *static_cast<CRigWorld*>(pState->GetWorld());
}

// The fake clock and the platform's timestamp get the same time, starting from 100 s, so the first
// frame runs at about 100.017. The recordings are emptied first, so batch indices count within one
// frame and Quads holds the last frame only.
void CUIRig::RunFrame() {
	m_dClock += 1.0 / 60.0;
	m_pImpl->m_Clock.m_dSeconds = m_dClock;
	m_pImpl->m_pPlatform->SetFrameTimestamp(m_dClock);
	m_Quads.clear();
	if (CRecordingRender* pRecorder = m_pImpl->m_Modules.m_pRecorder) {
		pRecorder->m_Unlocks.clear();
		pRecorder->m_Calls.clear();
		pRecorder->m_Log.clear();
	}
	if (m_bCaptureFrame)
		BeginInterfaceDraw();
	m_pImpl->m_pPlatform->RunFrame();
	if (m_bCaptureFrame)
		EndInterfaceDraw();
}

void CUIRig::RunFrames(int count) {
	for (int i = 0; i < count; ++i)
		RunFrame();
}

// The finger's id sits above the low 16 bits, which carry the action: id 2 adds 0x20000 to the
// code.
void CUIRig::TouchDown(float x, float y, I32 id) { m_pImpl->m_pPlatform->InjectTouch(TOUCH_CODE_DOWN | (id << 16), x, y); }
void CUIRig::TouchMove(float x, float y, I32 id) { m_pImpl->m_pPlatform->InjectTouch(TOUCH_CODE_MOVED | (id << 16), x, y); }
void CUIRig::TouchUp(float x, float y, I32 id) { m_pImpl->m_pPlatform->InjectTouch(TOUCH_CODE_UP | (id << 16), x, y); }

// The frame between the two makes the press and the release arrive in separate frames; the last
// one has the release handled before this returns.
void CUIRig::Tap(float x, float y, I32 id) {
	TouchDown(x, y, id);
	RunFrame();
	TouchUp(x, y, id);
	RunFrame();
}

// Raised at once, within this call, where a touch waits for the next frame.
void CUIRig::GameKey(UI16 key, bool bPressed) {
	Event_GameKey e {key, UI16(bPressed ? 1 : 0), 3};
	m_pImpl->m_pPlatform->m_evGameKey.Raise(e);
}

std::string CUIRig::Console(const char* line) {
	CDBConsole& console = App().GetConsole();
	console.Execute(line);
	return console.GetResult().GetText();
}

// Stored before the callback runs, so the callback already finds it in Marks.
void CUIRig::OnMark(const std::string& args) {
	m_Marks.push_back(args);
	if (m_OnMark)
		m_OnMark(args);
}

std::vector<std::string> CUIRig::PlayingSounds() const {
	std::vector<std::string> names;
	if (CAudioManager* pAudio = App().GetAudioManager())
		for (CSound* pSound = pAudio->GetPlaying().GetFirst(); pSound; pSound = pSound->GetNext()) {
			const CSample* pSample = pSound->GetSample();
			// A sound without a sample adds an empty name, so the list's length is still the
			// number of sounds playing.
			names.push_back(pSample ? pSample->GetName().GetText() : "");
		}
	return names;
}

std::vector<std::string> CUIRig::Haptics() const {
	std::vector<std::string> played;
	for (const String& text : CPlatformCallbackHub::sharedInstance().m_aFeedbackPlayed)
		played.push_back(text.GetText());
	return played;
}

// Remembers how many batches exist already; EndInterfaceDraw starts reading there. Without a
// recorder, as in pixels mode, it is zero.
void CUIRig::BeginInterfaceDraw() {
	CRecordingRender* pRecorder = m_pImpl->m_Modules.m_pRecorder;
	m_uiUnlocksBefore = pRecorder ? pRecorder->m_Unlocks.size() : 0;
}

// Takes each new batch four vertices at a time, one quad for each four. A batch of 10 gives quads
// at q = 0 and 4, passed to Bounds as 0 and 1; the loop ends at 8 because 12 exceeds 10, so a
// short rest is left out.
void CUIRig::EndInterfaceDraw() {
	CRecordingRender* pRecorder = m_pImpl->m_Modules.m_pRecorder;
	if (!pRecorder)
		return;
	for (size_t u = m_uiUnlocksBefore; u < pRecorder->m_Unlocks.size(); ++u) {
		const std::vector<SRecordedVertex>& v = pRecorder->m_Unlocks[u];
		for (size_t q = 0; q + 4 <= v.size(); q += 4) {
			const SBounds b = Bounds(v, q / 4, 1);
			m_Quads.push_back({b.x0, b.y0, b.x1, b.y1, v[q].color});
		}
	}
}

std::vector<unsigned char> CUIRig::ReadFrame() const { return ReadPixels(0, 0, m_Options.m_iWidth, m_Options.m_iHeight); }

} // namespace vorn::test
