/*
 * StartupRuns.h: what the start-up benchmarks share. The game's shader
 * programs as a bare start-up would build them (the shader table's
 * vertex and fragment sources, read from the source tree), and a child
 * process run to its end with its CPU time read back from getrusage.
 */
#pragma once

#include "tests/TestPaths.h"

#include <GLES3/gl3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

extern char** environ;

namespace vorn::bench {

struct SProgramSources {
	std::string vertex, fragment;
};

inline std::string ReadText(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The sources as the program's lookup finds them: "shaders/", then
// "shaders/vorn/".
inline std::string ShaderSource(const std::string& name) {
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
inline std::vector<SProgramSources> GamePrograms() {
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

inline GLuint Compile(GLenum kind, const std::string& text) {
	const GLuint shader = glCreateShader(kind);
	const char* source = text.c_str();
	const GLint length = GLint(text.size());
	glShaderSource(shader, 1, &source, &length);
	glCompileShader(shader);
	GLint ok = 0;
	glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
	return ok ? shader : 0;
}

// Compiles and links n of the game's programs in the current context, the
// table taken round again past its end; the count that linked, or -1 when
// the table gave none and some were asked for.
inline int LinkPrograms(int n) {
	const std::vector<SProgramSources> programs = GamePrograms();
	if (programs.empty())
		return n == 0 ? 0 : -1;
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
	return linked;
}

inline double ChildrenCpuSeconds() {
	rusage usage {};
	getrusage(RUSAGE_CHILDREN, &usage);
	return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
		double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Runs the command to its end, its output thrown away; the child's CPU time,
// or a negative value when it failed.
inline double RunChild(const std::vector<std::string>& args) {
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

} // namespace vorn::bench
