// The program's start-up beside a bare one in the same run: the whole
// process of `vorn --headless --frames 1` (content, interface and its first
// frame at the default 1280 x 720; the program builds its shader programs as
// they are first drawn, and that frame draws none), against this benchmark run
// again as a bare EGL start-up that makes Mesa's surfaceless context the way
// the program does, compiles and links N of the game's own programs (its
// shader table's vertex and fragment sources, read from the source tree)
// and draws one cleared frame of the given size. Each iteration starts one
// process; its time is the child's CPU time (user and system, from
// getrusage), reported as the iteration's time. The figures are for
// reading; nothing checks them.
#include "bench/StartupRuns.h"
#include "tests/TestPaths.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace vorn::bench;

// The bare start-up in this process; its exit code is 0 when all n
// programs linked and the frame was read back.
int BareStart(int n, int width, int height) {
	auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	EGLDisplay display = getPlatformDisplay
		? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
		: eglGetDisplay(EGL_DEFAULT_DISPLAY);
	EGLint major = 0, minor = 0;
	if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
		return 2;
	const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT,
		EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24, EGL_NONE};
	EGLConfig config = nullptr;
	EGLint count = 0;
	if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1)
		return 3;
	const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
	EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
	eglBindAPI(EGL_OPENGL_ES_API);
	const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 3, EGL_NONE};
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context))
		return 4;
	const int linked = LinkPrograms(n);
	if (linked < 0)
		return 5;
	glViewport(0, 0, width, height);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	unsigned char pixel[4] = {};
	glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	eglTerminate(display);
	return linked == n ? 0 : 6;
}

std::string s_strSelf;

void TimeChildren(benchmark::State& state, const std::vector<std::string>& args) {
	for (auto _ : state) {
		const double cpu = RunChild(args);
		if (cpu < 0.0) {
			state.SkipWithError(("failed: " + args[0]).c_str());
			return;
		}
		state.SetIterationTime(cpu);
	}
}

void BM_HeadlessFirstFrame(benchmark::State& state) {
	const std::string documents = (std::filesystem::temp_directory_path() / "vorn-bench-startup").string();
	std::filesystem::create_directories(documents);
	TimeChildren(state, {VORN_PROGRAM_PATH, VORN_CONTENT_DIR, "--headless", "--frames", "1", "--documents", documents});
}
BENCHMARK(BM_HeadlessFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

// N programs at a frame of W x H.
void BM_BareEGLStartup(benchmark::State& state) {
	TimeChildren(state, {s_strSelf, "--bare-egl", std::to_string(state.range(0)), std::to_string(state.range(1)),
							std::to_string(state.range(2))});
}
BENCHMARK(BM_BareEGLStartup)
	->Args({20, 1280, 720})
	->Args({62, 1920, 1080})
	->UseManualTime()
	->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
	if (argc == 5 && std::strcmp(argv[1], "--bare-egl") == 0)
		return BareStart(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
	s_strSelf = std::filesystem::canonical("/proc/self/exe").string();
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	return 0;
}
