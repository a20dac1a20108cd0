// The program's entry point. It runs the engine's start-up self test and
// reports the result; then, until the application's frame exists, it plays
// the platform and is the application's console:
//
//   vorn [FOLDER] [--documents DIR] [--campaign SETTINGS] [--exec LINE]...
//        [--model ID] [--tablet]
//
// The bundle root is FOLDER, by default the content build next to the
// program ("content/": the archives and db.qdc). The application starts on
// it as the game does (archives mounted, "db.qdc" and "data/db/ios"
// loaded); with FOLDER the text sources at its top are loaded after that.
// The documents root (saves and other written files) is DIR, by default
// $XDG_DATA_HOME/vorn or ~/.local/share/vorn, made when missing. --campaign
// starts a new campaign with the settings of that name; then each --exec
// line, or without any every line of standard input, runs in command mode
// ("sim" commands included), and what the console writes is printed.
// --model identifies the device as that hardware model id (a tester's
// choice, so that any device of the table can be tried; --tablet makes an
// unknown one a tablet) and prints what the identification found.
//
//   vorn --window [--size WxH] [--frames N] [--touch-log] [--screenshot FILE]
//   vorn --headless [SCRIPT]... [--size WxH] [--frames N] [--screenshot FILE] [--metal-record FILE]
//        [--audio-wav FILE]
//
// run the application as on the device, driven by its platform and drawn by
// the OpenGL ES 3 device: in an SDL2 window, or headless on Mesa's EGL with
// a fake clock (frames as fast as they compute). Both print one start line
// and a line with the shader programs built. The lines of each SCRIPT (a
// host file, read once) are the platform's start-up commands. --screenshot
// writes the last frame as a TGA file when the run ends; --audio-wav writes
// a headless run's sound, mixed frame by frame on the fake clock. --ntp HOST names
// the internet-time server (none: no request).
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
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/time/InternetTimer.h"
#include "engine/render/Render.h"
#include "engine/render/metal/MetalRecording.h"
#include "game/app/App.h"
#include "game/app/EngineModules.h"
#include "game/app/GLDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <iterator>
#include <string>
#include <system_error>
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

void PrintUsage() {
	std::fprintf(stderr, "%s",
		"usage: vorn [FOLDER] [--documents DIR] [--campaign SETTINGS] [--exec LINE]... [--model ID] [--tablet]\n"
		"       vorn --window [--size WxH] [--frames N] [--touch-log] [--screenshot FILE] [--ntp HOST]\n"
		"       vorn --headless [SCRIPT]... [--size WxH] [--frames N] [--screenshot FILE] [--ntp HOST] [--metal-record FILE]\n"
		"            [--audio-wav FILE]\n");
}

// Every line of standard input, its line end (LF or CR LF) taken off.
void RunStandardInput(CDBConsole& console) {
	char* pLine = nullptr;
	size_t capacity = 0;
	ssize_t length;
	while ((length = getline(&pLine, &capacity, stdin)) >= 0) {
		while (length > 0 && (pLine[length - 1] == '\n' || pLine[length - 1] == '\r'))
			pLine[--length] = '\0';
		// A NUL would end the line early and run only its first part.
		if (std::memchr(pLine, 0, size_t(length))) {
			console.ReportError(0, CDBConsole::MSG_NUL_IN_LINE);
			continue;
		}
		console.Execute(pLine);
	}
	std::free(pLine);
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

// The touch container's lines, on standard output.
class CStdoutLog : public ILog {
public:
	void Printv(const char* pszFormat, va_list args) override {
		std::vprintf(pszFormat, args);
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
		CMemoryStream stream;
		stream.Write(text.data(), UI32(text.size()));
		stream.Seek(0, 0);
		console.SetCurrent(console.GetDatabase()->GetRoot());
		console.SetTarget(console.GetDatabase()->GetRoot());
		console.RunStream(&stream, false, name.GetText(), 0);
	}
};

// What the engine application reaches above the platform; the run that
// makes the application keeps it until the application is gone.
CGameEngineModules* s_pEngineModules = nullptr;

CEngineGameApp* CreateApp(CPlatform* pPlatform) {
	(void)pPlatform;
	CApp* pApp = new CProgramApp;
	pApp->SetEngineModules(s_pEngineModules);
	return pApp;
}

struct SShellArgs {
	int m_iMode = -1; // EShellMode, -1: the console
	int m_iWidth = 1280;
	int m_iHeight = 720;
	int m_iFrames = -1;
	bool m_bTouchLog = false;
	const char* m_pszNtpHost = nullptr;
	const char* m_pszScreenshot = nullptr;
	// Frames through the Metal device over the recording layer; the last
	// frame's command log goes to this file.
	const char* m_pszMetalRecord = nullptr;
	const char* m_pszAudioWav = nullptr;
	std::vector<const char*> m_aScripts;
};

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

// The frame on the screen as a TGA file; false with a message when it could
// not be read or written.
bool WriteScreenshotFile(const char* path) {
	CMemoryStream image;
	if (!CRender::Get() || !CRender::Get()->WriteScreenshot(nullptr, &image)) {
		std::fprintf(stderr, "vorn: no screenshot: the frame could not be read\n");
		return false;
	}
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out.write(reinterpret_cast<const char*>(image.GetData()), std::streamsize(image.GetSize()));
	out.close();
	if (!out) {
		std::fprintf(stderr, "vorn: cannot write the screenshot '%s'\n", path);
		return false;
	}
	std::printf("vorn: screenshot %s, %u x %u\n", path, unsigned(CRender::Get()->GetScreenWidth()),
		unsigned(CRender::Get()->GetScreenHeight()));
	return true;
}

// Runs the application in a window or headless; the exit code.
int RunShell(const SShellArgs& args, const std::string& bundleRoot, const std::string& documentsRoot) {
	SShellOptions options;
	options.m_iMode = args.m_iMode;
	options.m_iWidth = args.m_iWidth;
	options.m_iHeight = args.m_iHeight;
	for (const char* script : args.m_aScripts) {
		if (!std::ifstream(script)) {
			std::fprintf(stderr, "vorn: cannot read the script '%s'\n", script);
			return 2;
		}
		options.m_aStartupCommands.Add(String(script));
	}
	VORNInternetTimer::sharedInstance().SetHost(args.m_pszNtpHost ? args.m_pszNtpHost : "");

	CLinuxShell shell;
	if (args.m_iMode == SHELL_HEADLESS)
		options.m_pClock = &shell.GetClock();
	if (!shell.Open(args.m_iMode, args.m_iWidth, args.m_iHeight, 3)) {
		std::fprintf(stderr, "vorn: no OpenGL ES drawable: %s\n", shell.GetError().GetText());
		return 1;
	}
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
	int code;
	{
		CPlatformIOS platform(bundleRoot.c_str(), documentsRoot.c_str(), options);
		CAppleOS::SetAudioSessionHooks(StartAudioSession, EndAudioSession);
		// The system's sound in a window; a headless run mixes into memory.
		audio_soft::SAudioOutputChoice choice;
		choice.m_eKind = args.m_iMode == SHELL_WINDOW ? audio_soft::EAudioOutputKind::Sdl
													 : audio_soft::EAudioOutputKind::Capture;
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
			PrepareGLViewTargets(false);
			return 1;
		}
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
		// The view presents once the application's first loading screen is
		// drawn; until its INIT state draws one, the program lets it present
		// from the first frame so a window shows what the device draws.
		platform.EnableDrawing();
		// The start-up state runs the scripts of a headless run at its end;
		// what the application's console writes is printed.
		CConsoleOutput output;
		if (CApp* pApp = App())
			output.m_Listener.Subscribe(pApp->GetConsole().m_output, &output, &CConsoleOutput::OnText);
		code = shell.Run(args.m_iFrames);
		if (recording && !recording->WriteLastFrame(args.m_pszMetalRecord)) {
			std::fprintf(stderr, "vorn: cannot write the Metal recording '%s'\n", args.m_pszMetalRecord);
			code = 1;
		}
		std::printf("vorn: %d frames, exit code %d\n", shell.GetFramesRun(), code);
		if (args.m_pszScreenshot && !WriteScreenshotFile(args.m_pszScreenshot) && code == 0)
			code = 1;
		std::fflush(stdout);
		platform.SetTouchLog(nullptr);
		platform.SetAudioDevice(nullptr);
		platform.SetPlatformAudio(nullptr);
		platform.SetMusicPlayerDevice(nullptr);
	}
	s_pEngineModules = nullptr;
	PrepareGLViewTargets(false);
	return code;
}

} // namespace

namespace {

void StartAudioSession() { VORNAudioSessionIOS::sharedInstance()->startSession(); }
void EndAudioSession() { VORNAudioSessionIOS::sharedInstance()->endSession(); }

} // namespace

int main(int argc, char** argv) {
	vorn::RecordMainThread();
	const bool passed = vorn::RunEngineSelfTest();
	std::printf("vorn: engine self test %s\n", passed ? "passed" : "failed");
	std::fflush(stdout);
	if (!passed)
		return 1;

	const char* folder = nullptr;
	const char* documents = nullptr;
	const char* campaignSettings = nullptr;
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
		if (shellArgs.m_iMode == SHELL_HEADLESS && std::strncmp(arg, "--", 2) != 0) {
			shellArgs.m_aScripts.push_back(arg);
			continue;
		}
		const bool exec = std::strcmp(argv[i], "--exec") == 0;
		const bool campaign = std::strcmp(argv[i], "--campaign") == 0;
		const bool modelOption = std::strcmp(argv[i], "--model") == 0;
		if (std::strcmp(argv[i], "--tablet") == 0) {
			tablet = true;
		} else if (exec || campaign || modelOption || std::strcmp(argv[i], "--documents") == 0) {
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
	const std::string documentsRoot = documents ? std::string(documents) : DefaultDocumentsRoot();
	std::error_code ec;
	if (documentsRoot.empty() || (fs::create_directories(documentsRoot, ec), !fs::is_directory(documentsRoot, ec))) {
		std::fprintf(stderr, "vorn: no writable documents folder '%s'; name one with --documents DIR\n",
			documentsRoot.c_str());
		return 1;
	}

	if ((shellArgs.m_iMode == SHELL_WINDOW && !shellArgs.m_aScripts.empty()) ||
		(shellArgs.m_iMode < 0 && shellArgs.m_pszScreenshot)) {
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
	{
		CPlatform platform(bundleRoot.c_str(), documentsRoot.c_str());
		CAppleOS::SetAudioSessionHooks(StartAudioSession, EndAudioSession);
		CAppleOS::SetTabletIdiom(tablet);
		// The device id is made on the first run and kept with the documents;
		// it is personal and never printed.
		CAppleOS::GetDeviceUUID();
		if (model) {
			CAppleOS::SetHardwareModelOverride(model);
			platform.GetDeviceInfo().IdentifyRunningDevice();
			PrintDevice(platform.GetDeviceInfo().GetDeviceConst());
		}
		CGameEngineModules modules;
		CApp app;
		app.SetEngineModules(&modules);
		CDBConsole& console = app.GetConsole();
		CConsoleOutput output;
		output.m_Listener.Subscribe(console.m_output, &output, &CConsoleOutput::OnText);
		// No drawable in command mode: the settings name no API, so the
		// engine application installs the plain device.
		app.Init();
		if (app.HasDamagedDatabase())
			std::fprintf(stderr, "vorn: the game content '%s/%s' is damaged and was not loaded (rebuild it with: make run)\n",
				bundleRoot.c_str(), CApp::kCompiledDatabase);
		if (folder)
			LoadFolderSources(*app.GetDatabase(), bundleRoot);
		else if (!app.HasCompiledDatabase() && !app.HasDamagedDatabase())
			std::fprintf(stderr, "vorn: no game content in '%s' (build it with: make run)\n", bundleRoot.c_str());
		if (campaignSettings)
			app.StartCampaign(campaignSettings);
		if (lines.empty())
			RunStandardInput(console);
		for (const char* line : lines)
			console.Execute(line);
	}
	CDBConsole::FreeLexicons();
	return 0;
}
