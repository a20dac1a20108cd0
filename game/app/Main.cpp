// The program's entry point. It runs the engine's start-up self test and
// reports the result; then it runs the application:
//
//   vorn [FOLDER] [--documents DIR] [--campaign SETTINGS | --resume NAME]
//        [--exec LINE]... [--frames N] [--model ID] [--tablet]
//
// is the console mode: the headless application with its console attached.
// The bundle root is FOLDER, by default the content build next to the
// program ("content/": the archives and db.qdc); a FOLDER that is no folder
// ends the run with code 1. The application starts on it as the game does
// (archives mounted, "db.qdc" and "data/db/ios" loaded); with FOLDER the
// text sources at its top are loaded after that. The documents root (saves
// and other written files) is DIR, by default $XDG_DATA_HOME/vorn or
// ~/.local/share/vorn, made when missing. Once the start-up has handed
// over, --campaign starts a new campaign with the settings of that name
// (saved as "console"), --resume continues a saved one; then each --exec
// line, or without any every line of standard input, runs in command mode,
// one a frame, and what the console writes is printed. At the end of the
// input N more frames run (a squad can travel) and the application quits,
// saving its campaign. --model identifies the device as that hardware model
// id (a tester's choice, so that any device of the table can be tried;
// --tablet makes an unknown one a tablet) and prints what the
// identification found.
//
//   vorn --window [SCRIPT]... [--size WxH] [--frames N] [--touch-log] [--screenshot FILE]
//   vorn --headless [SCRIPT]... [--size WxH] [--frames N] [--screenshot FILE] [--metal-record FILE]
//        [--audio-wav FILE]
//
// run the application as on the device, driven by its platform and drawn by
// the OpenGL ES 3 device: in an SDL2 window, or headless on Mesa's EGL with
// a fake clock (frames as fast as they compute). Both print one start line
// and a line with the shader programs built, and that line again at the
// end of the run: programs are built when first drawn. The lines of each SCRIPT (a
// host file, read once) are the platform's start-up commands, which the
// start-up state runs at its end; a headless run then ends (once the stage
// a script went to is entered and drawn), a window stays open. --frames N runs N frames, after the scripts when there are any;
// --screenshot writes the last frame drawn as a TGA file when the run ends;
// --audio-wav writes a headless run's sound, mixed frame by frame on the
// fake clock. --ntp HOST names the internet-time server (none: no request).
// --campaign, --resume and --exec belong to the console mode and are
// refused here, as --screenshot is there.
#include "engine/audio/AudioSessionIOS.h"
#include "engine/audio/output/AudioDeviceSoftIOS.h"
#include "engine/audio/output/AudioOutput.h"
#include "engine/audio/output/CaptureAudioOutput.h"
#include "engine/audio/output/MusicPlayerDeviceIOS.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/SelfTest.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/linux/Shell.h"
#include "engine/platform/Platform.h"
#include "engine/platform/net/TelnetDevice.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/time/InternetTimer.h"
#include "engine/render/Render.h"
#include "engine/render/metal/MetalRecording.h"
#include "engine/render/shader/Shader.h"
#include "game/app/App.h"
#include "game/app/EngineModules.h"
#include "game/app/GLDevice.h"
#include "game/app/states/AppStateGame.h"
#include "game/sim/SimRandom.h"
#include "game/ui/gameplay/UIGameplay.h"

#include <algorithm>
#include "engine/online/LocalGameKit.h"
#include "engine/platform/PlatformBridge.h"
#include "engine/render/image/Image.h"
#include "engine/render/image/ImageCodecPNG.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace vorn;
namespace fs = std::filesystem;

class CConsoleOutput {
public:
	void OnText(String& text) {
		std::fwrite(text.GetText(), 1, size_t(text.GetLength()), stdout);
		std::fflush(stdout);
	}
	TEventListener<String> m_Listener;
};

// What the options are, for --help: every option with what it does.
constexpr const char* kHelpText =
	"usage: vorn [FOLDER] [--documents DIR] [--campaign SETTINGS | --resume NAME] [--exec LINE]... [--frames N]\n"
	"            [--model ID] [--tablet] [--seed N]\n"
	"       vorn --window [SCRIPT]... [--size WxH] [--frames N] [--touch-log] [--screenshot FILE] [--ntp HOST]\n"
	"            [--telnet PORT] [--frame-log] [--frame-sleep SECONDS] [--seed N]\n"
	"       vorn --headless [SCRIPT]... [--size WxH] [--frames N] [--screenshot FILE] [--ntp HOST] [--metal-record FILE]\n"
	"            [--audio-wav FILE] [--telnet PORT] [--frame-log] [--frame-sleep SECONDS] [--seed N]\n"
	"\n"
	"Without --window or --headless the game runs in the console mode: its console reads lines from --exec or\n"
	"standard input.\n"
	"\n"
	"  FOLDER                 the content folder (default: content/ next to the program)\n"
	"  --documents DIR        where saves and written files go (default: $XDG_DATA_HOME/vorn)\n"
	"  --campaign SETTINGS    console mode: start a new campaign with these settings (easy, normal, ...)\n"
	"  --resume NAME          console mode: continue the saved campaign of that name\n"
	"  --exec LINE            console mode: run this console line (repeatable); then standard input is not read\n"
	"  --model ID             identify the device as this hardware model id and print what was found\n"
	"  --tablet               an unknown device model counts as a tablet\n"
	"  --seed N               the seed of what the campaign draws (0 to 4294967295)\n"
	"  --window               run in a window, the mouse as the finger; it fits the display and can be resized\n"
	"  --headless             run without a display on Mesa's EGL, frames on a fake clock\n"
	"  SCRIPT                 with --window or --headless: a file of console lines run after the start-up\n"
	"  --size WxH             the window's or the headless frame's size in pixels (headless default 1280x720)\n"
	"  --frames N             run N frames (after the scripts), then end\n"
	"  --touch-log            print every touch the platform reports\n"
	"  --screenshot FILE      write the last frame when the run ends: FILE.png as PNG, any other name as TGA\n"
	"  --ntp HOST             ask this internet-time server for the time (default: none)\n"
	"  --telnet PORT          open the console over telnet on the loopback address (0: any free port)\n"
	"  --frame-log            print the frames drawn in each second\n"
	"  --frame-sleep SECONDS  make every frame last at least this long (0 to 10)\n"
	"  --metal-record FILE    headless: draw through the Metal recording and write the last frame's commands\n"
	"  --audio-wav FILE       headless: write the run's sound as a WAV file\n"
	"  --help, -h             print this help and end\n"
	"  --version              print the program's version and end\n";

// A command line the program cannot take: the usage, and where the help is.
void PrintUsage() {
	const char* pszOptions = std::strstr(kHelpText, "\n\n");
	std::fwrite(kHelpText, 1, pszOptions ? size_t(pszOptions - kHelpText) + 1 : std::strlen(kHelpText), stderr);
	std::fprintf(stderr, "vorn --help lists every option with what it does\n");
}

// The content build sits next to the program, as the bundle does on the
// device.
std::string DefaultBundleRoot(const char* argv0) {
	std::error_code ec;
	fs::path program = fs::read_symlink("/proc/self/exe", ec);
	if (ec)
		program = fs::absolute(fs::path(argv0), ec);
	return (program.parent_path() / "content").string();
}

// Empty when neither variable gives an absolute folder.
std::string DefaultDocumentsRoot() {
	const char* pszData = std::getenv("XDG_DATA_HOME");
	if (pszData && pszData[0] == '/')
		return (fs::path(pszData) / "vorn").string();
	const char* pszHome = std::getenv("HOME");
	if (pszHome && pszHome[0] == '/')
		return (fs::path(pszHome) / ".local" / "share" / "vorn").string();
	return std::string();
}

// The text sources at the top of the folder, by name: first ".hxx", then
// ".csv", as a folder import runs them.
void LoadFolderSources(CDatabase& database, const std::string& folder) {
	for (const char* extension : {".hxx", ".csv"}) {
		std::vector<std::string> names;
		std::error_code ec;
		for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
			std::error_code typeEc;
			const std::string name = it->path().filename().string();
			if (!it->is_regular_file(typeEc) || name.size() < 4)
				continue;
			std::string tail = name.substr(name.size() - 4);
			std::transform(tail.begin(), tail.end(), tail.begin(),
				[](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
			if (tail == extension)
				names.push_back(name);
		}
		std::sort(names.begin(), names.end());
		for (const std::string& name : names)
			database.LoadText(name.c_str());
	}
}

// What the identification of the device found, one line.
void PrintDevice(const SDeviceModel& device) {
	const String& family = device.m_Family.IsEmpty() ? device.m_Description : device.m_Family;
	std::printf("vorn: device %s, family %s, model number %d, 3D scale %g x %g\n", device.m_ModelId.GetText(),
		family.GetText(), int(device.m_iModelNumber), double(device.m_a3DScale[0]), double(device.m_a3DScale[1]));
	std::fflush(stdout);
}

void StartAudioSession();
void EndAudioSession();

// The touch container's reports, on standard output, one a line (the
// container writes each without a line end).
class CStdoutLog : public ILog {
public:
	void Printv(const char* pszFormat, va_list args) override {
		std::vprintf(pszFormat, args);
		std::fputc('\n', stdout);
		std::fflush(stdout);
	}
};

// The software mixer as the platform's frame drives it: its output starts
// at start-up, it mixes every frame and stops at termination.
// With a WAV capture of a headless run, every frame also mixes its own
// share of sound (dt x rate samples), so the file keeps the fake clock's
// time rather than the wall clock's.
class CPlatformAudio : public IPlatformAudio {
public:
	void StartOutput(I32 zero) override { m_Device.Init(zero); }
	void Update(Real dt) override {
		m_Device.Update(dt);
		audio_soft::IAudioOutput* pOutput = m_Device.GetOutput();
		if (!m_bPumpPerFrame || !pOutput || pOutput->GetKind() != audio_soft::EAudioOutputKind::Capture || !(dt > 0.0f))
			return;
		auto* pCapture = static_cast<audio_soft::CCaptureAudioOutput*>(pOutput);
		m_dPending += double(dt) * m_Device.GetSampleRate();
		const UI32 frames = m_dPending < 1e7 ? UI32(m_dPending) : 0;
		m_dPending -= frames;
		pCapture->Pump(frames);
	}
	void Stop() override { m_Device.StopOutput(); }
	audio_soft::CAudioDeviceSoft_iOS m_Device;
	bool m_bPumpPerFrame = false;
	double m_dPending = 0.0;
};

// A window or headless run given --frames: with start-up scripts the
// frames count from the end of the scripts, which then end no headless run.
// Whether the application takes a line: the start-up has handed over and
// no stage is loading or waiting to.
bool IsAppSettled(CApp& app) {
	TStateMachine<CAppState>& machine = app.GetStateMachine();
	return !machine.IsCurrent("INIT") && !machine.IsCurrent("LOAD") && !machine.GetPending();
}

// A script's next line waits while the stage opens from black: a line that
// starts a transition of its own would take over a screen still covered.
bool IsStageFading(CApp& app) {
	const CAppStateGame* pState = dynamic_cast<const CAppStateGame*>(app.GetStateMachine().GetCurrent());
	const CUIBase* pUI = pState ? pState->GetUI() : nullptr;
	const CUIGameplay* pGameplay =
		pUI && IsKindOf(pUI, &CUIGameplay::s_ClassDesc) ? static_cast<const CUIGameplay*>(pUI) : nullptr;
	return pGameplay && pGameplay->GetTransition() && pGameplay->GetTargetStage().Equals(pGameplay->GetCurrentStage(), true);
}

// A headless script that asked for another stage, run without --frames,
// ends once that stage is entered and has drawn this many frames (half a
// second on the fixed step): a level opens with a third of a second's fade
// from black, so the last frame shows what the script went to.
constexpr int kScriptStageFramesShown = 30;
// A stage that never settles ends the run with this many frames waited.
constexpr int kScriptStageFrameLimit = 3000;

struct SScriptedFrames {
	bool m_bCounting = false; // --frames was given
	bool m_bScripts = false;
	bool m_bScriptsRun = false;
	int m_iFramesLeft = 0;
	// Set when a headless script without --frames changed the stage.
	bool m_bAwaitStage = false;
	int m_iStageFrames = 0;
	int m_iAwaitFrames = 0;
	CPlatform* m_pPlatform = nullptr;
	// A window's script lines: a windowed frame is not the script's to
	// run, so a stage a line asks for loads in the frames that follow, and
	// the next line waits for it, as a console line does.
	std::deque<std::string> m_Lines;

	void Frame() {
		RunLines();
		if (m_bCounting && m_bScripts && m_bScriptsRun && m_Lines.empty() && m_iFramesLeft-- <= 0 && m_pPlatform)
			m_pPlatform->RequestExit(0);
		if (m_bAwaitStage && m_pPlatform)
			AwaitStage();
	}

	void AwaitStage() {
		CApp* pApp = App();
		// The lines that waited for the stage run first; the frames shown
		// count once the stage has opened.
		if (pApp && IsAppSettled(*pApp) && m_Lines.empty() && !IsStageFading(*pApp)) {
			if (++m_iStageFrames > kScriptStageFramesShown)
				m_pPlatform->RequestExit(0);
		} else if (++m_iAwaitFrames > kScriptStageFrameLimit) {
			std::fprintf(stderr, "vorn: the stage the scripts asked for was not entered after %d frames\n",
				kScriptStageFrameLimit);
			m_pPlatform->RequestExit(3);
		}
	}

	void RunLines() {
		CApp* pApp = App();
		while (pApp && !m_Lines.empty() && IsAppSettled(*pApp) && !IsStageFading(*pApp)) {
			const std::string line = m_Lines.front();
			m_Lines.pop_front();
			pApp->GetConsole().Execute(line.c_str());
		}
	}
};

// The frames drawn in each second of the run, a line a second, for a person
// or a script that measures how smoothly the game draws.
struct SFrameRateLog {
	bool m_bOn = false;
	int m_iSecond = 0;
	int m_iFrames = 0;
	std::chrono::steady_clock::time_point m_Start;

	void Frame() {
		if (!m_bOn)
			return;
		const auto now = std::chrono::steady_clock::now();
		if (m_iSecond == 0 && m_iFrames == 0)
			m_Start = now;
		const int second = int(std::chrono::duration_cast<std::chrono::seconds>(now - m_Start).count());
		if (m_iSecond < second) {
			// A second without a frame (a long load) is a second of none.
			for (; m_iSecond < second; ++m_iSecond, m_iFrames = 0)
				std::printf("vorn: second %d: %d frames\n", m_iSecond, m_iFrames);
			std::fflush(stdout);
		}
		++m_iFrames;
	}
};

// The run that makes the application keeps it while the application lives.
SScriptedFrames* s_pScriptedFrames = nullptr;

// The program's scripts are files of the host named on its command line,
// not files of the bundle.
class CProgramApp : public CApp {
public:
	void RunStartupScript(CDBConsole& console, const String& name) override {
		std::ifstream in(name.GetText(), std::ios::binary);
		if (!in) {
			console.Printf("cannot read the script '%s'\r\n", name.GetText());
			return;
		}
		const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CPlatform* pPlatform = Platform();
		if (s_pScriptedFrames && pPlatform && !pPlatform->IsHeadless()) {
			QueueLines(text);
			return;
		}
		// Headless, the lines run inside the start-up until one asks for a
		// stage; the rest wait for that stage, as in a window, so a line
		// meant for the stage's interface finds it.
		for (size_t start = 0; start < text.size();) {
			if (s_pScriptedFrames && GetStateMachine().GetPending()) {
				QueueLines(text.substr(start));
				return;
			}
			size_t end = text.find('\n', start);
			end = end == std::string::npos ? text.size() : end + 1;
			CMemoryStream stream;
			stream.Write(text.data() + start, UI32(end - start));
			stream.Seek(0, 0);
			console.SetCurrent(console.GetDatabase()->GetRoot());
			console.SetTarget(console.GetDatabase()->GetRoot());
			console.RunStream(&stream, false, name.GetText(), 0);
			start = end;
		}
	}
	static void QueueLines(const std::string& text) {
		size_t start = 0;
		while (start < text.size()) {
			size_t end = text.find('\n', start);
			if (end == std::string::npos)
				end = text.size();
			std::string line = text.substr(start, end - start);
			start = end + 1;
			while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
				line.pop_back();
			// A NUL would end the line early and run only its first part.
			if (!line.empty() && !std::memchr(line.data(), 0, line.size()))
				s_pScriptedFrames->m_Lines.push_back(line);
		}
	}
	void OnStartupScriptsRun() override {
		if (s_pScriptedFrames && s_pScriptedFrames->m_bCounting) {
			s_pScriptedFrames->m_bScriptsRun = true;
			return;
		}
		// The scripts run inside the start-up: a stage they asked for loads
		// in the frames that follow, which the run then shows.
		CPlatform* pPlatform = Platform();
		TStateMachine<CAppState>& machine = GetStateMachine();
		if (s_pScriptedFrames && pPlatform && pPlatform->IsHeadless() &&
			(machine.GetPending() || !machine.IsCurrent("INIT"))) {
			s_pScriptedFrames->m_bAwaitStage = true;
			return;
		}
		CApp::OnStartupScriptsRun();
	}
};

// What the engine application reaches above the platform; the run that
// makes the application keeps it until the application is gone.
CGameEngineModules* s_pEngineModules = nullptr;

// What the application's console writes is printed from its start on; the
// run that makes the application keeps the printer.
CConsoleOutput* s_pConsoleOutput = nullptr;

CEngineGameApp* CreateApp(CPlatform* pPlatform) {
	(void)pPlatform;
	CApp* pApp = new CProgramApp;
	pApp->SetEngineModules(s_pEngineModules);
	if (s_pConsoleOutput)
		s_pConsoleOutput->m_Listener.Subscribe(pApp->GetConsole().m_output, s_pConsoleOutput, &CConsoleOutput::OnText);
	return pApp;
}

// The console mode: the lines of --exec, then those of standard input, run
// through the application's console between frames, one a frame, once the
// start-up has handed over and no stage is loading. A terminal is read as
// it is typed while the frames keep the application's rate; a file or a
// pipe is read line by line on the fixed headless step, so a script runs
// the same every time. At the end of input the run waits the tail frames
// and leaves through the application's quit path.
class CConsoleSession {
public:
	std::vector<const char*> m_aLines;
	const char* m_pszFolder = nullptr; // text sources loaded at the start
	std::string m_BundleRoot;
	const char* m_pszCampaign = nullptr;
	const char* m_pszResume = nullptr;
	bool m_bInteractive = false;
	bool m_bPrintDevice = false; // --model: what the identification found
	int m_iTailFrames = 0;
	CPlatform* m_pPlatform = nullptr;

	void Frame();

private:
	bool Begin(CApp& app);
	// The next line of input; false when there is none yet (a terminal) or
	// no more (m_bEnded).
	bool NextLine(std::string& line);
	void Pace(const CApp& app);

	bool m_bPrepared = false;
	bool m_bBegun = false;
	bool m_bEnded = false;
	size_t m_uiNextExec = 0;
	std::string m_Pending; // a terminal's partial line
	std::chrono::steady_clock::time_point m_LastFrame{};
};

bool CConsoleSession::Begin(CApp& app) {
	if (m_pszResume) {
		CAppSave* pSave = app.GetAppSave();
		if (!app.ResumeSavedCampaign(m_pszResume)) {
			std::fprintf(stderr, "vorn: no saved campaign '%s' could be loaded from the documents folder\n", m_pszResume);
			pSave->CloseCampaign();
			return false;
		}
		app.ResumeCampaign();
		return true;
	}
	if (m_pszCampaign) {
		const DBConstRef settings = app.GetSimulation()->GetBasecampDefs().FindChild("settings");
		if (settings.IsValid() && !settings.FindChild(m_pszCampaign).IsValid())
			std::fprintf(stderr, "vorn: no campaign settings '%s'; the campaign falls back to \"easy\"\n", m_pszCampaign);
		CAppSave* pSave = app.GetAppSave();
		pSave->RefreshLocalList();
		if (pSave->GetLocalList().HasParameter(CApp::kConsoleCampaign))
			std::fprintf(stderr, "vorn: the new campaign replaces the saved campaign '%s'\n", CApp::kConsoleCampaign);
		if (!app.StartCampaign(m_pszCampaign)) {
			std::fprintf(stderr, "vorn: the campaign '%s' could not be started\n", m_pszCampaign);
			return false;
		}
		app.ResumeCampaign();
	}
	return true;
}

bool CConsoleSession::NextLine(std::string& line) {
	if (m_uiNextExec < m_aLines.size()) {
		line = m_aLines[m_uiNextExec++];
		return true;
	}
	// With --exec lines the input is theirs alone.
	if (!m_aLines.empty() || m_bEnded) {
		m_bEnded = true;
		return false;
	}
	if (m_bInteractive) {
		for (;;) {
			const size_t end = m_Pending.find('\n');
			if (end != std::string::npos) {
				line = m_Pending.substr(0, end);
				m_Pending.erase(0, end + 1);
				return true;
			}
			pollfd fd{0, POLLIN, 0};
			if (poll(&fd, 1, 0) <= 0)
				return false;
			char buffer[4096];
			const ssize_t got = read(0, buffer, sizeof buffer);
			if (got <= 0) {
				m_bEnded = true;
				if (m_Pending.empty())
					return false;
				line.swap(m_Pending);
				m_Pending.clear();
				return true;
			}
			m_Pending.append(buffer, size_t(got));
		}
	}
	char* pLine = nullptr;
	size_t capacity = 0;
	const ssize_t length = getline(&pLine, &capacity, stdin);
	if (length >= 0)
		line.assign(pLine, size_t(length));
	std::free(pLine);
	if (length < 0) {
		m_bEnded = true;
		return false;
	}
	if (!line.empty() && line.back() == '\n')
		line.pop_back();
	return true;
}

void CConsoleSession::Pace(const CApp& app) {
	if (!m_bInteractive)
		return;
	const int rate = app.GetFrameRate() > 0 ? app.GetFrameRate() : 60;
	const auto period = std::chrono::microseconds(1000000 / rate);
	const auto now = std::chrono::steady_clock::now();
	if (m_LastFrame.time_since_epoch().count() != 0 && now < m_LastFrame + period)
		std::this_thread::sleep_for(m_LastFrame + period - now);
	m_LastFrame = std::chrono::steady_clock::now();
}

void CConsoleSession::Frame() {
	CApp* pApp = App();
	if (!pApp)
		return;
	CApp& app = *pApp;
	Pace(app);
	if (!m_bPrepared) {
		m_bPrepared = true;
		if (app.HasDamagedDatabase())
			std::fprintf(stderr, "vorn: the game content '%s/%s' is damaged and was not loaded (rebuild it with: make run)\n",
				m_BundleRoot.c_str(), CApp::kCompiledDatabase);
		if (m_pszFolder)
			LoadFolderSources(*app.GetDatabase(), m_BundleRoot);
		else if (!app.HasCompiledDatabase() && !app.HasDamagedDatabase())
			std::fprintf(stderr, "vorn: no game content in '%s' (build it with: make run)\n", m_BundleRoot.c_str());
	}
	if (m_bEnded) {
		// The platform's exit, not the application's: while a level is
		// current the application's exit request goes to the editor
		// command, which ignores it, and the run would never end. The exit
		// event's save point still writes the campaign.
		if (m_iTailFrames-- <= 0 && m_pPlatform)
			m_pPlatform->RequestExit(0);
		return;
	}
	if (!IsAppSettled(app))
		return;
	if (!m_bBegun) {
		// The title lists the saves as it opens; a cloud listing still
		// pending would refuse the campaign the session starts or resumes.
		if (app.IsCloudBusy())
			return;
		m_bBegun = true;
		// A campaign that cannot start ends the run as a failure.
		if (!Begin(app) && m_pPlatform)
			m_pPlatform->RequestExit(1);
		return;
	}
	// On the title and in the intro a line waits while the saves are listed
	// or a campaign's cloud copy is read: the save manager refuses to make or
	// load a campaign then, and a script's "create_campaign" would resume the
	// old one instead. In a campaign the cloud only takes its saves, and a
	// line held for an upload would land a frame later than the screens it
	// was written against.
	TStateMachine<CAppState>& machine = app.GetStateMachine();
	if ((machine.IsCurrent("TITLE") || machine.IsCurrent("CUTSCENE")) && app.IsCloudBusy())
		return;
	std::string line;
	// The end of input is seen the next frame, which counts as the tail's.
	if (!NextLine(line))
		return;
	while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
		line.pop_back();
	CDBConsole& console = app.GetConsole();
	// A NUL would end the line early and run only its first part.
	if (std::memchr(line.data(), 0, line.size())) {
		console.ReportError(0, CDBConsole::MSG_NUL_IN_LINE);
		return;
	}
	console.Execute(line.c_str());
}

struct SShellArgs {
	int m_iMode = -1; // EShellMode, -1: the console
	// 0 x 0: not given; a window then fits the display, a headless frame
	// takes the default.
	int m_iWidth = 0;
	int m_iHeight = 0;
	int m_iFrames = -1;
	bool m_bTouchLog = false;
	const char* m_pszNtpHost = nullptr;
	const char* m_pszScreenshot = nullptr;
	// Frames through the Metal device over the recording layer; the last
	// frame's command log goes to this file.
	const char* m_pszMetalRecord = nullptr;
	const char* m_pszAudioWav = nullptr;
	// The telnet console's port on the loopback address (0: any free one);
	// -1: none is opened.
	int m_iTelnetPort = -1;
	bool m_bFrameLog = false;
	// Every frame lasts at least this many seconds (0: as fast as it runs).
	double m_dFrameSleep = 0;
	std::vector<const char*> m_aScripts;
	// The console mode: the session's frame hook feeds the console.
	CConsoleSession* m_pConsole = nullptr;
};

// A headless frame without --size.
constexpr int kDefaultHeadlessWidth = 1280;
constexpr int kDefaultHeadlessHeight = 720;

// "WxH" with both sides 1..16384.
bool ParseSize(const char* text, int& width, int& height) {
	char tail = 0;
	if (std::sscanf(text, "%dx%d%c", &width, &height, &tail) != 2)
		return false;
	return width >= 1 && width <= 16384 && height >= 1 && height <= 16384;
}

// The device the engine application installed for the settings' API.
const char* DescribeRenderAPI(I32 api) {
	switch (api) {
	case GRAPHICS_API_GLES2:
		return "OpenGL ES 2 (kind 0)";
	case GRAPHICS_API_GLES3:
		return "OpenGL ES 3 (kind 1)";
	case GRAPHICS_API_METAL:
		return "Metal (kind 2)";
	default:
		return "plain (kind 4)";
	}
}

// Whether the file name ends in ".png" (any case).
bool IsPNGName(const char* path) {
	const size_t length = std::strlen(path);
	if (length < 4)
		return false;
	char tail[5] = {};
	for (int i = 0; i < 4; ++i) {
		const char c = path[length - 4 + size_t(i)];
		tail[i] = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
	}
	return std::strcmp(tail, ".png") == 0;
}

// The frame on the screen as a PNG file when the name ends in ".png", else
// as a TGA file; false with a message when it could not be read or written.
bool WriteScreenshotFile(const char* path) {
	CMemoryStream image;
	if (!CRender::Get() || !CRender::Get()->WriteScreenshot(nullptr, &image)) {
		std::fprintf(stderr, "vorn: no screenshot: the frame could not be read\n");
		return false;
	}
	const byte* pBytes = reinterpret_cast<const byte*>(image.GetData());
	size_t size = size_t(image.GetSize());
	// The frame comes as an uncompressed 24-bit TGA: its 18-byte header
	// holds the size, its pixels follow bottom row first.
	std::vector<byte> png;
	if (IsPNGName(path)) {
		const UI32 w = size >= 18 ? UI32(pBytes[12]) | UI32(pBytes[13]) << 8 : 0;
		const UI32 h = size >= 18 ? UI32(pBytes[14]) | UI32(pBytes[15]) << 8 : 0;
		if (size < 18 + size_t(w) * h * 3 || !EncodePNG(pBytes + 18, w, h, png)) {
			std::fprintf(stderr, "vorn: no screenshot: the frame could not be made a PNG file\n");
			return false;
		}
		pBytes = png.data();
		size = png.size();
	}
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(pBytes), std::streamsize(size));
	out.close();
	if (!out) {
		std::fprintf(stderr, "vorn: cannot write the screenshot '%s'\n", path);
		return false;
	}
	std::printf("vorn: screenshot %s, %u x %u\n", path, unsigned(CRender::Get()->GetScreenWidth()),
		unsigned(CRender::Get()->GetScreenHeight()));
	return true;
}

// The start line (what the shell opened, what the application asked of the
// platform: its render size, frame rate and render API, and the render
// device) and the line of shader programs built.
void PrintStartLines(CLinuxShell& shell, CPlatformIOS& platform) {
	const I32 language = CRender::Get() ? CRender::Get()->GetShaderLanguage() : -1;
	// What the application asked of the platform: its render size, frame
	// rate and render API.
	String settings;
	if (const CApp* pApp = App())
		settings.Format(", render %d x %d, %d fps, API %d", int(pApp->GetRenderWidth()), int(pApp->GetRenderHeight()),
			int(pApp->GetFrameRate()), int(pApp->GetGraphicsAPI()));
	std::printf("vorn: %s%s, render device %s, shader language: %s%s\n", shell.DescribeStart().GetText(),
		settings.GetText(), DescribeRenderAPI(platform.GetSettings().m_iGraphicsAPI),
		language == 0 ? "GLSL" : language == 1 ? "Metal" : "none", DescribeGLExtensions().GetText());
	const String programs = DescribeGLPrograms();
	if (!programs.IsEmpty())
		std::printf("vorn: %s\n", programs.GetText());
	std::fflush(stdout);
}

// A token no other program can guess: sixteen bytes of the system's
// randomness in hexadecimal; empty when there is none.
String MakeTelnetToken() {
	unsigned char bytes[16];
	std::ifstream random("/dev/urandom", std::ios::binary);
	if (!random.read(reinterpret_cast<char*>(bytes), sizeof(bytes)))
		return String();
	String token;
	for (unsigned char b : bytes) {
		char pair[3];
		std::snprintf(pair, sizeof(pair), "%02x", b);
		token.Append(pair);
	}
	return token;
}

// The development console over telnet: a client on the loopback address
// types the application's console lines and reads what it writes. Only the
// machine itself reaches it, and there any program or web page could: the
// lines run any command, so a client's first line is the token printed
// here, on a line of its own after the address.
bool OpenTelnetConsole(CPlatform& platform, int port) {
	CTelnetDevice* pTelnet = platform.GetTelnetDevice();
	CApp* pApp = App();
	const String token = MakeTelnetToken();
	if (!pTelnet || !pApp || token.IsEmpty() || !pTelnet->Open(port))
		return false;
	pTelnet->SetToken(token);
	pTelnet->ListenTo(pApp->GetConsole().m_output);
	pApp->GetConsole().AttachInput(pTelnet->m_OnLine);
	std::printf("vorn: telnet console on %s port %d\n", pTelnet->GetAddress().GetText(), pTelnet->GetPort());
	std::printf("vorn: telnet token %s\n", token.GetText());
	std::fflush(stdout);
	return true;
}

// Runs the application in a window or headless; the exit code.
int RunShell(const SShellArgs& args, const std::string& bundleRoot, const std::string& documentsRoot) {
	SShellOptions options;
	options.m_iMode = args.m_iMode;
	int width = args.m_iWidth, height = args.m_iHeight;
	if (args.m_iMode != SHELL_WINDOW && (width <= 0 || height <= 0)) {
		width = kDefaultHeadlessWidth;
		height = kDefaultHeadlessHeight;
	}
	for (const char* script : args.m_aScripts) {
		if (!std::ifstream(script)) {
			std::fprintf(stderr, "vorn: cannot read the script '%s'\n", script);
			return 2;
		}
		options.m_aStartupCommands.Add(String(script));
	}
	VORNInternetTimer::sharedInstance().SetHost(args.m_pszNtpHost ? args.m_pszNtpHost : "");

	CLinuxShell shell;
	shell.SetFrameSleep(args.m_dFrameSleep);
	CConsoleSession* pConsole = args.m_pConsole;
	SScriptedFrames scripted;
	SFrameRateLog frameLog;
	scripted.m_bCounting = !pConsole && args.m_iFrames >= 0;
	scripted.m_bScripts = !args.m_aScripts.empty();
	scripted.m_iFramesLeft = args.m_iFrames;
	// The frames after the scripts end the run; the shell's own bound stays
	// as a guard for a start-up that never finishes, unless the count
	// itself would reach it.
	int maxFrames = args.m_iFrames;
	if (pConsole)
		maxFrames = 0x7FFFFFFF;
	else if (scripted.m_bCounting && scripted.m_bScripts)
		maxFrames = args.m_iFrames < CLinuxShell::HEADLESS_FRAME_LIMIT / 2 ? -1 : 0x7FFFFFFF;
	// Programs wait for their first draw: on a software rasteriser building
	// every one of them was the largest part of the first frame, most of
	// them are not drawn until a world is, and some (a console session's
	// every one) never are.
	CShaderProgramExtension::SetBuildOnFirstUse(true);
	// A person typing sees the application run in real time.
	if (args.m_iMode == SHELL_HEADLESS && !(pConsole && pConsole->m_bInteractive))
		options.m_pClock = &shell.GetClock();
	if (!shell.Open(args.m_iMode, width, height, 3)) {
		// The shell's own reasons start with what is missing (a window,
		// OpenGL ES); the others are steps of the drawable's making.
		const String& error = shell.GetError();
		std::fprintf(stderr, "vorn: %s%s\n", std::strncmp(error.GetText(), "no ", 3) == 0 ? "" : "no OpenGL ES drawable: ",
			error.GetText());
		return 1;
	}
	// The window's size is the one the display allowed.
	options.m_iWidth = shell.GetWidth();
	options.m_iHeight = shell.GetHeight();
	CGameEngineModules modules;
	s_pEngineModules = &modules;
	// The view the platform makes hands its framebuffer to the device's
	// render target, which the engine application's OpenGL ES device draws into.
	PrepareGLViewTargets(true);
	// The development recording of Metal frames: the engine application
	// installs the Metal device for the forced API.
	std::unique_ptr<CMetalRecording> recording;
	if (args.m_pszMetalRecord) {
		options.m_iForcedGraphicsAPI = GRAPHICS_API_METAL;
		recording = std::make_unique<CMetalRecording>();
	}
	// The game service the platform's Game Center device talks to: our own
	// local one, installed before the platform makes its devices (the
	// application binds it to its database); each view it opens closes in
	// the next frame, as a person would close it.
	gamekit::CLocalGameKit gameService;
	gameService.SetAutoCloseViews(true);
	gameService.Install();
	// Player photos become engine images here, render being above the
	// platform.
	SetBridgedImageMaker([](const byte* pPixels, I32 width, I32 height) {
		TSmartPtr<CImage> image(new CImage(UI32(width), UI32(height), RGBA_8888, String("UIImageConV")));
		if (image->GetData(0u))
			std::memcpy(image->GetData(0u), pPixels, size_t(width) * size_t(height) * 4);
		return TSmartPtr<CRefObject>(image.Get());
	});
	int code;
	{
		CPlatformIOS platform(bundleRoot.c_str(), documentsRoot.c_str(), options);
		CConsoleOutput output;
		s_pConsoleOutput = &output;
		scripted.m_pPlatform = &platform;
		s_pScriptedFrames = &scripted;
		CAppleOS::SetAudioSessionHooks(StartAudioSession, EndAudioSession);
		// The system's sound in a window; a headless or console run mixes it
		// and drops it, or records it with --audio-wav. Nothing reads a run's
		// sound back from memory, where an hour would hold some 600 MiB.
		audio_soft::SAudioOutputChoice choice;
		choice.m_eKind = args.m_iMode == SHELL_WINDOW ? audio_soft::EAudioOutputKind::Sdl
													 : audio_soft::EAudioOutputKind::Capture;
		choice.m_bKeepCaptured = false;
		const bool bWav = args.m_iMode == SHELL_HEADLESS && args.m_pszAudioWav;
		if (bWav) {
			choice.m_strWavPath = String(args.m_pszAudioWav);
			choice.m_bCaptureThread = false;
		}
		audio_soft::SetAudioOutputChoice(choice);
		CPlatformAudio audio;
		audio.m_bPumpPerFrame = bWav;
		ios::CMusicPlayerDeviceIOS musicPlayer;
		platform.SetPlatformAudio(&audio);
		platform.SetAudioDevice(&audio.m_Device);
		platform.SetMusicPlayerDevice(&musicPlayer);
		CStdoutLog touchLog;
		if (args.m_bTouchLog)
			platform.SetTouchLog(&touchLog);
		SetApplicationFactory(CreateApp);
		if (!shell.Start(platform)) {
			std::fprintf(stderr, "vorn: start-up failed: %s\n", platform.GetInitError().GetText());
			s_pScriptedFrames = nullptr;
			s_pConsoleOutput = nullptr;
			s_pEngineModules = nullptr;
			PrepareGLViewTargets(false);
			return 1;
		}
		if (pConsole) {
			if (CApp* pApp = App())
				pApp->SetConsoleSession(true);
			if (pConsole->m_bPrintDevice)
				PrintDevice(platform.GetDeviceInfo().GetDeviceConst());
			pConsole->m_pPlatform = &platform;
			shell.SetFrameHook([pConsole] { pConsole->Frame(); });
		} else {
			PrintStartLines(shell, platform);
			frameLog.m_bOn = args.m_bFrameLog;
			shell.SetFrameHook([&scripted, &frameLog] {
				scripted.Frame();
				frameLog.Frame();
			});
		}
		if (args.m_iTelnetPort >= 0 && !OpenTelnetConsole(platform, args.m_iTelnetPort)) {
			std::fprintf(stderr, "vorn: cannot open the telnet console on port %d\n", args.m_iTelnetPort);
			platform.RequestExit(1);
		}
		// The console ends its run itself, however long a person types.
		code = shell.Run(maxFrames);
		if (recording && !recording->WriteLastFrame(args.m_pszMetalRecord)) {
			std::fprintf(stderr, "vorn: cannot write the Metal recording '%s'\n", args.m_pszMetalRecord);
			code = 1;
		}
		if (!pConsole) {
			// Programs are built as they are first drawn: the start line's
			// count is the start-up's, this one the whole run's.
			const String programs = DescribeGLPrograms();
			if (!programs.IsEmpty())
				std::printf("vorn: %s\n", programs.GetText());
			std::printf("vorn: %d frames, exit code %d\n", shell.GetFramesRun(), code);
		}
		if (args.m_pszScreenshot && !WriteScreenshotFile(args.m_pszScreenshot) && code == 0)
			code = 1;
		std::fflush(stdout);
		platform.SetTouchLog(nullptr);
		platform.SetAudioDevice(nullptr);
		platform.SetPlatformAudio(nullptr);
		platform.SetMusicPlayerDevice(nullptr);
	}
	s_pEngineModules = nullptr;
	s_pConsoleOutput = nullptr;
	s_pScriptedFrames = nullptr;
	PrepareGLViewTargets(false);
	return code;
}

} // namespace

namespace {

void StartAudioSession() { VORNAudioSessionIOS::sharedInstance()->startSession(); }
void EndAudioSession() { VORNAudioSessionIOS::sharedInstance()->endSession(); }

} // namespace

int main(int argc, char** argv) {
	// Asked anywhere on the line, the help and the version are all the run
	// does: no self test, no content.
	static const char* const s_apszValued[] = {"--documents", "--campaign", "--resume", "--exec", "--model", "--seed",
		"--size", "--frames", "--screenshot", "--ntp", "--telnet", "--frame-sleep", "--metal-record", "--audio-wav"};
	for (int i = 1; i < argc; ++i) {
		// An option's value (--exec --help) is the option's.
		if (std::any_of(std::begin(s_apszValued), std::end(s_apszValued),
				[&](const char* pszOption) { return std::strcmp(argv[i], pszOption) == 0; })) {
			++i;
			continue;
		}
		if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
			std::fputs(kHelpText, stdout);
			return 0;
		}
		if (std::strcmp(argv[i], "--version") == 0) {
			std::printf("vorn %s\n", vorn::CAppleOS::GetAppVersionText().GetText());
			return 0;
		}
	}
	vorn::RecordMainThread();
	const bool passed = vorn::RunEngineSelfTest();
	std::printf("vorn: engine self test %s\n", passed ? "passed" : "failed");
	std::fflush(stdout);
	if (!passed)
		return 1;

	const char* folder = nullptr;
	const char* documents = nullptr;
	const char* campaignSettings = nullptr;
	const char* resume = nullptr;
	const char* model = nullptr;
	bool tablet = false;
	std::vector<const char*> lines;
	SShellArgs shellArgs;
	for (int i = 1; i < argc; ++i) {
		const char* arg = argv[i];
		if (std::strcmp(arg, "--window") == 0 || std::strcmp(arg, "--headless") == 0) {
			shellArgs.m_iMode = arg[2] == 'w' ? SHELL_WINDOW : SHELL_HEADLESS;
			continue;
		}
		if (std::strcmp(arg, "--touch-log") == 0) {
			shellArgs.m_bTouchLog = true;
			continue;
		}
		if (std::strcmp(arg, "--frame-log") == 0) {
			shellArgs.m_bFrameLog = true;
			continue;
		}
		if (std::strcmp(arg, "--metal-record") == 0) {
			if (i + 1 >= argc) {
				PrintUsage();
				return 2;
			}
			shellArgs.m_pszMetalRecord = argv[++i];
			continue;
		}
		if (std::strcmp(arg, "--size") == 0 || std::strcmp(arg, "--frames") == 0 || std::strcmp(arg, "--ntp") == 0 ||
			std::strcmp(arg, "--screenshot") == 0 || std::strcmp(arg, "--audio-wav") == 0) {
			if (i + 1 >= argc) {
				PrintUsage();
				return 2;
			}
			const char* value = argv[++i];
			char* end = nullptr;
			if (std::strcmp(arg, "--size") == 0 && !ParseSize(value, shellArgs.m_iWidth, shellArgs.m_iHeight)) {
				std::fprintf(stderr, "vorn: --size wants WxH, each side 1 to 16384, not '%s'\n", value);
				return 2;
			}
			if (arg[2] == 'f') {
				const long frames = std::strtol(value, &end, 10);
				if (!*value || *end || frames < 0 || frames > 0x7FFFFFFF) {
					std::fprintf(stderr, "vorn: --frames wants a count of frames, not '%s'\n", value);
					return 2;
				}
				shellArgs.m_iFrames = int(frames);
			}
			if (arg[2] == 'n')
				shellArgs.m_pszNtpHost = value;
			if (arg[2] == 's' && arg[3] == 'c')
				shellArgs.m_pszScreenshot = value;
			if (arg[2] == 'a')
				shellArgs.m_pszAudioWav = value;
			continue;
		}
		if (std::strcmp(arg, "--frame-sleep") == 0) {
			char* end = nullptr;
			const double seconds = i + 1 < argc ? std::strtod(argv[i + 1], &end) : -1;
			// NaN fails both comparisons.
			if (i + 1 >= argc || !*argv[i + 1] || *end || !(seconds >= 0 && seconds <= 10)) {
				std::fprintf(stderr, "vorn: --frame-sleep wants seconds, 0 to 10\n");
				return 2;
			}
			shellArgs.m_dFrameSleep = seconds;
			++i;
			continue;
		}
		if (std::strcmp(arg, "--seed") == 0) {
			char* end = nullptr;
			const char* value = i + 1 < argc ? argv[i + 1] : "";
			const unsigned long long seed = std::strtoull(value, &end, 10);
			if (!*value || *value == '-' || *end || seed > 0xFFFFFFFFull) {
				std::fprintf(stderr, "vorn: --seed wants a number, 0 to 4294967295\n");
				return 2;
			}
			SetCampaignSeed(UI32(seed));
			++i;
			continue;
		}
		if (std::strcmp(arg, "--telnet") == 0) {
			char* end = nullptr;
			const long port = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
			if (i + 1 >= argc || !*argv[i + 1] || *end || port < 0 || port > 65535) {
				std::fprintf(stderr, "vorn: --telnet wants a port, 0 to 65535\n");
				return 2;
			}
			shellArgs.m_iTelnetPort = int(port);
			++i;
			continue;
		}
		if (shellArgs.m_iMode >= 0 && std::strncmp(arg, "--", 2) != 0) {
			shellArgs.m_aScripts.push_back(arg);
			continue;
		}
		const bool exec = std::strcmp(argv[i], "--exec") == 0;
		const bool campaign = std::strcmp(argv[i], "--campaign") == 0;
		const bool resumeOption = std::strcmp(argv[i], "--resume") == 0;
		const bool modelOption = std::strcmp(argv[i], "--model") == 0;
		if (std::strcmp(argv[i], "--tablet") == 0) {
			tablet = true;
		} else if (exec || campaign || resumeOption || modelOption || std::strcmp(argv[i], "--documents") == 0) {
			if (i + 1 >= argc) {
				PrintUsage();
				return 2;
			}
			const char* value = argv[++i];
			if (exec)
				lines.push_back(value);
			else if (modelOption)
				model = value;
			else if (campaign)
				campaignSettings = value;
			else if (resumeOption)
				resume = value;
			else
				documents = value;
		} else if (!folder && std::strncmp(argv[i], "--", 2) != 0) {
			folder = argv[i];
		} else {
			PrintUsage();
			return 2;
		}
	}

	const std::string bundleRoot = folder ? std::string(folder) : DefaultBundleRoot(argv[0]);
	std::error_code folderEc;
	if (folder && !fs::is_directory(folder, folderEc)) {
		std::fprintf(stderr, "vorn: no content folder '%s'\n", folder);
		return 1;
	}
	const std::string documentsRoot = documents ? std::string(documents) : DefaultDocumentsRoot();
	std::error_code ec;
	if (documentsRoot.empty() || (fs::create_directories(documentsRoot, ec), !fs::is_directory(documentsRoot, ec))) {
		std::fprintf(stderr, "vorn: no writable documents folder '%s'; name one with --documents DIR\n",
			documentsRoot.c_str());
		return 1;
	}

	// An option that the mode does not take is refused, never dropped.
	const char* refused = nullptr;
	if (shellArgs.m_iMode >= 0)
		refused = campaignSettings ? "--campaign" : resume ? "--resume" : !lines.empty() ? "--exec" : nullptr;
	if (shellArgs.m_iMode == SHELL_WINDOW && shellArgs.m_pszAudioWav)
		refused = "--audio-wav";
	if (shellArgs.m_iMode < 0 && shellArgs.m_bFrameLog) {
		std::fprintf(stderr, "vorn: --frame-log is taken with --window or --headless\n");
		PrintUsage();
		return 2;
	}
	if (shellArgs.m_iMode < 0 && shellArgs.m_dFrameSleep > 0) {
		std::fprintf(stderr, "vorn: --frame-sleep is taken with --window or --headless\n");
		PrintUsage();
		return 2;
	}
	if (shellArgs.m_iMode < 0 && shellArgs.m_iTelnetPort >= 0) {
		std::fprintf(stderr, "vorn: --telnet is taken with --window or --headless\n");
		PrintUsage();
		return 2;
	}
	if (refused) {
		std::fprintf(stderr, "vorn: %s is not taken with %s\n", refused,
			shellArgs.m_iMode == SHELL_WINDOW ? "--window" : "--headless");
		PrintUsage();
		return 2;
	}
	if ((shellArgs.m_iMode < 0 && shellArgs.m_pszScreenshot) || (campaignSettings && resume)) {
		PrintUsage();
		return 2;
	}
	if (shellArgs.m_iMode >= 0) {
		CAppleOS::SetTabletIdiom(tablet);
		if (model)
			CAppleOS::SetHardwareModelOverride(model);
		const int code = RunShell(shellArgs, bundleRoot, documentsRoot);
		CDBConsole::FreeLexicons();
		return code;
	}
	// The console mode is the headless application with the console
	// attached.
	CConsoleSession session;
	session.m_aLines = lines;
	session.m_pszFolder = folder;
	session.m_BundleRoot = bundleRoot;
	session.m_pszCampaign = campaignSettings;
	session.m_pszResume = resume;
	session.m_bInteractive = lines.empty() && isatty(0);
	session.m_bPrintDevice = model != nullptr;
	session.m_iTailFrames = shellArgs.m_iFrames > 0 ? shellArgs.m_iFrames : 0;
	shellArgs.m_iMode = SHELL_HEADLESS;
	shellArgs.m_pConsole = &session;
	CAppleOS::SetTabletIdiom(tablet);
	if (model)
		CAppleOS::SetHardwareModelOverride(model);
	const int code = RunShell(shellArgs, bundleRoot, documentsRoot);
	CDBConsole::FreeLexicons();
	return code;
}
