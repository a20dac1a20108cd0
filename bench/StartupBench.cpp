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
#include "tests/TestPaths.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct SProgramSources {
	std::string vertex, fragment;
};

std::string ReadText(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sources as the program's lookup finds them: "shaders/", then
// "shaders/vorn/".
std::string ShaderSource(const std::string& name) {
	const std::string root = std::string(vorn::test::SourcePath("/data/bar/shaders/shaders/"));
	for (const std::string& path : {root + name, root + "vorn/" + name}) {
		std::string text = ReadText(path);
		if (!text.empty())
			return text;
	}
	return std::string();
}

// The game's shader table (data/db/ios/appshaders.hxx): each program, and a
// skinning family's two bone variants beside it, in table order.
std::vector<SProgramSources> GamePrograms() {
	const std::string table = ReadText(std::string(vorn::test::SourcePath("/data/db/ios/appshaders.hxx")));
	const std::regex entry("node +[a-z0-9_]+ *\\{([^}]*)\\}");
	const std::regex vertex("string vertex = \"([^\"]+)\"");
	const std::regex fragment("string fragment = \"([^\"]+)\"");
	std::vector<SProgramSources> programs;
	for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it) {
		const std::string body = (*it)[1];
		std::smatch v, f;
		if (!std::regex_search(body, v, vertex) || !std::regex_search(body, f, fragment))
			continue;
		if (body.find("bPCOnly = true") != std::string::npos || body.find("bAndroidOnly = true") != std::string::npos)
			continue;
		const std::string vsh = v[1], fsh = f[1];
		programs.push_back({vsh, fsh});
		if (body.find("bSkinning = true") != std::string::npos) {
			const std::string stem = vsh.substr(0, vsh.rfind('.'));
			programs.push_back({stem + "Skinning.vsh", fsh});
			programs.push_back({stem + "SkinningHard.vsh", fsh});
		}
	}
	return programs;
}

GLuint Compile(GLenum kind, const std::string& text) {
	const GLuint shader = glCreateShader(kind);
	const char* source = text.c_str();
	const GLint length = GLint(text.size());
	glShaderSource(shader, 1, &source, &length);
	glCompileShader(shader);
	GLint ok = 0;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	return ok ? shader : 0;
}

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
	const std::vector<SProgramSources> programs = GamePrograms();
	if (programs.empty())
		return 5;
	int linked = 0;
	for (int i = 0; i < n; ++i) {
		const SProgramSources& p = programs[size_t(i) % programs.size()];
		const GLuint vs = Compile(GL_VERTEX_SHADER, ShaderSource(p.vertex));
		const GLuint fs = Compile(GL_FRAGMENT_SHADER, ShaderSource(p.fragment));
		if (!vs || !fs)
			continue;
		const GLuint program = glCreateProgram();
		glAttachShader(program, vs);
		glAttachShader(program, fs);
		glLinkProgram(program);
		GLint ok = 0;
		glGetProgramiv(program, GL_LINK_STATUS, &ok);
		linked += ok ? 1 : 0;
	}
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

double ChildrenCpuSeconds() {
	rusage usage {};
	getrusage(RUSAGE_CHILDREN, &usage);
	return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
		double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs the command to its end, its output thrown away; the child's CPU time,
// or a negative value when it failed.
double RunChild(const std::vector<std::string>& args) {
	std::vector<char*> argv;
	for (const std::string& a : args)
		argv.push_back(const_cast<char*>(a.c_str()));
	argv.push_back(nullptr);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	const double before = ChildrenCpuSeconds();
	pid_t pid = 0;
	const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0)
		return -1.0;
	int status = 0;
	waitpid(pid, &status, 0);
	const double cpu = ChildrenCpuSeconds() - before;
	return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? cpu : -1.0;
}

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
