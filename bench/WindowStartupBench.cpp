// The program's start-up in a window beside a bare one in the same run: the
// whole process of `vorn --window --size 1280x720 --frames N` to the first
// frame that passes the window's title check, against this benchmark run again as a bare SDL2 window with
// an EGL context on it, made current, cleared and swapped once, the way a
// user of the two libraries would start one (and, as a second yardstick, the
// same window linking the programs the title's frames build).
//
// N is found before the timing: the smallest count of frames whose last
// frame matches. The window's clock is the wall's, so the start-up's fade
// takes fewer frames on a slow run and more on a quick one; every timed
// run's last frame is checked again (the "frames" counter is the mean count
// the timed runs took).
//
// Each iteration starts one process; its time is the child's CPU time (user
// and system, from getrusage). Run it under an X server of 24-bit colour:
//   xvfb-run -a -s "-screen 0 1600x900x24" taskset -c 9 build/bench/WindowStartupBench
// `--program=PATH` (repeatable) times another build of the program beside
// this one's in the same run, e.g. the commit before a change. The figures
// are for reading; nothing checks them.
#include "bench/StartupRuns.h"
#include "tests/TestPaths.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_syswm.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vorn::bench;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kMostFrames = 120;
constexpr int kMoreFrames = 6;

// ---- the title's check -------------------------------------------------

struct SPicture {
	int width = 0, height = 0;
	std::vector<unsigned char> rgb; // rows from the top

	const unsigned char* At(int x, int y) const { return rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3; }

	template <typename T> int Count(int x0, int y0, int x1, int y1, T test) const {
		int n = 0;
		for (int y = y0; y < y1; ++y)
			for (int x = x0; x < x1; ++x)
				n += test(At(x, y)) ? 1 : 0;
		return n;
	}
};

// A 24-bit TGA as the program's screenshot writes it: BGR rows from the bottom.
bool ReadTga(const std::string& path, SPicture& out) {
	const std::string data = ReadText(path);
	if (data.size() < 18 || data[2] != 2 || data[16] != 24)
		return false;
	const size_t skip = 18 + size_t(static_cast<unsigned char>(data[0]));
	out.width = static_cast<unsigned char>(data[12]) | (static_cast<unsigned char>(data[13]) << 8);
	out.height = static_cast<unsigned char>(data[14]) | (static_cast<unsigned char>(data[15]) << 8);
	const size_t stride = size_t(out.width) * 3;
	if (data.size() < skip + stride * size_t(out.height))
		return false;
	out.rgb.resize(stride * size_t(out.height));
	for (int y = 0; y < out.height; ++y) {
		const char* row = data.data() + skip + stride * size_t(out.height - 1 - y);
		unsigned char* to = out.rgb.data() + stride * size_t(y);
		for (int x = 0; x < out.width; ++x) {
			to[x * 3 + 0] = static_cast<unsigned char>(row[x * 3 + 2]);
			to[x * 3 + 1] = static_cast<unsigned char>(row[x * 3 + 1]);
			to[x * 3 + 2] = static_cast<unsigned char>(row[x * 3 + 0]);
		}
	}
	return true;
}

// The window's title check (tests/shell/check_title.py) at 1280 x 720: the
// lit sky, the logo's gold, the menu button's frame and the change-log icon.
// The loading screens before it are black and fail the sky; the title
// shows whole from its first frame, which is the same as its hundredth.
bool ShowsTitle(const SPicture& f) {
	if (f.width != kWidth || f.height != kHeight)
		return false;
	const unsigned char* s = f.At(4, 4);
	if (!(int(s[0]) + s[1] + s[2] > 300 && s[2] > s[0] + 10))
		return false;
	auto logo = [](const unsigned char* c) {
		return (c[0] > 180 && c[1] > 130 && c[2] < 90) || (c[0] < 60 && c[1] < 60 && c[2] < 60);
	};
	auto accent = [](const unsigned char* c) { return c[0] > 180 && c[1] > 100 && c[2] < 90; };
	auto icon = [](const unsigned char* c) {
		return (c[2] > c[0] + 20 && c[2] > c[1]) || (c[0] > 200 && c[1] > 200 && c[2] > 200);
	};
	return f.Count(585, 35, 700, 72, logo) >= 1000 && f.Count(430, 500, 850, 537, accent) >= 12000 &&
		f.Count(1215, 655, 1252, 692, icon) >= 400;
}

// ---- the bare window ----------------------------------------------------


// In this process: 0 when the window showed its one cleared frame (and all
// n programs linked).
int BareWindow(int n, int width, int height) {
	SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
		return 2;
	SDL_Window* window =
		SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_SHOWN);
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
		return 3;
	auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	EGLDisplay display =
		getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_X11_KHR, info.info.x11.display, nullptr) : EGL_NO_DISPLAY;
	if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_ES_API))
		return 4;
	const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
		EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
	EGLConfig config = nullptr;
	EGLint count = 0;
	if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
		return 5;
	EGLSurface surface = eglCreateWindowSurface(display, config, EGLNativeWindowType(info.info.x11.window), nullptr);
	const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context))
		return 6;
	SDL_PumpEvents();
	const int linked = LinkPrograms(n);
	glViewport(0, 0, width, height);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	const bool swapped = eglSwapBuffers(display, surface) == EGL_TRUE;
	eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	eglDestroyContext(display, context);
	eglDestroySurface(display, surface);
	eglTerminate(display);
	SDL_DestroyWindow(window);
	SDL_Quit();
	return swapped && linked == n ? 0 : 7;
}

// ---- the runs -----------------------------------------------------------

std::string s_strSelf;

struct STitleRun {
	std::string program, documents, shot;

	// A fresh documents folder each run: a first start, with no profile or
	// campaign, goes to the title.
	double Run(int frames) const {
		std::filesystem::remove_all(documents);
		std::filesystem::create_directories(documents);
		std::filesystem::remove(shot);
		return RunChild({program, VORN_CONTENT_DIR, "--window", "--size", std::to_string(kWidth) + "x" +
						 std::to_string(kHeight), "--documents", documents, "--frames", std::to_string(frames),
			"--screenshot", shot});
	}

	bool ShowsTitle() const {
		SPicture frame;
		return ReadTga(shot, frame) && ::ShowsTitle(frame);
	}

	int FirstTitleFrame() const {
		for (int n = 1; n <= kMostFrames; ++n)
			if (Run(n) >= 0.0 && ShowsTitle())
				return n;
		return -1;
	}
};

void BM_WindowTitle(benchmark::State& state, const std::string& program, int index) {
	const std::filesystem::path temp = std::filesystem::temp_directory_path();
	const std::string tag = "vorn-bench-window-" + std::to_string(getpid()) + "-" + std::to_string(index);
	const STitleRun run {program, (temp / tag).string(), (temp / (tag + ".tga")).string()};
	static std::vector<int> s_aFrames;
	if (s_aFrames.size() <= size_t(index))
		s_aFrames.resize(size_t(index) + 1, 0);
	if (s_aFrames[size_t(index)] == 0)
		s_aFrames[size_t(index)] = run.FirstTitleFrame();
	const int frames = s_aFrames[size_t(index)];
	if (frames < 0) {
		state.SkipWithError(("no frame up to " + std::to_string(kMostFrames) + " shows the title: " + program).c_str());
		return;
	}
	// A run whose frames came faster than the search's needs a frame or two
	// more for the fade: it is run again with them, and only the run that
	// shows the title is timed.
	double framesRun = 0.0;
	for (auto _ : state) {
		double cpu = -1.0;
		int n = frames;
		for (; n < frames + kMoreFrames; ++n)
			if ((cpu = run.Run(n)) >= 0.0 && run.ShowsTitle())
				break;
		if (n == frames + kMoreFrames) {
			state.SkipWithError(("no frame up to " + std::to_string(n - 1) + " showed the title this run: " + program).c_str());
			return;
		}
		framesRun += n;
		state.SetIterationTime(cpu);
	}
	state.counters["frames"] = benchmark::Counter(framesRun, benchmark::Counter::kAvgIterations);
	std::filesystem::remove_all(run.documents);
	std::filesystem::remove(run.shot);
}

// N programs linked in a window of W x H.
void BM_BareWindowStartup(benchmark::State& state) {
	const std::vector<std::string> args = {s_strSelf, "--bare-window", std::to_string(state.range(0)),
		std::to_string(state.range(1)), std::to_string(state.range(2))};
	for (auto _ : state) {
		const double cpu = RunChild(args);
		if (cpu < 0.0) {
			state.SkipWithError("the bare window did not start");
			return;
		}
		state.SetIterationTime(cpu);
	}
}
// The title's frames build 6 programs (the run's closing programs line).
BENCHMARK(BM_BareWindowStartup)
	->Args({0, kWidth, kHeight})
	->Args({6, kWidth, kHeight})
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
	if (argc == 5 && std::strcmp(argv[1], "--bare-window") == 0)
		return BareWindow(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
	s_strSelf = std::filesystem::canonical("/proc/self/exe").string();
	std::vector<std::string> programs = {VORN_PROGRAM_PATH};
	std::vector<char*> rest;
	for (int i = 0; i < argc; ++i) {
		if (std::strncmp(argv[i], "--program=", 10) == 0)
			programs.push_back(argv[i] + 10);
		else
			rest.push_back(argv[i]);
	}
	for (size_t i = 0; i < programs.size(); ++i) {
		const std::string name = i == 0 ? std::string("BM_WindowTitle/this") : "BM_WindowTitle/" + std::to_string(i);
		benchmark::RegisterBenchmark(name.c_str(), BM_WindowTitle, programs[i], int(i))
			->UseManualTime()
			->Unit(benchmark::kMillisecond);
		if (i > 0)
			std::printf("BM_WindowTitle/%zu: %s\n", i, programs[i].c_str());
	}
	int restCount = int(rest.size());
	benchmark::Initialize(&restCount, rest.data());
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
