/*
 * VornRun.h: runs the programs of this build (vorn and the content tools)
 * from tests and collects what they print. The programs sit in the build
 * folder, the folder the fixture folder is made in. Every run of vorn gets a
 * fresh documents folder of its own (XDG_DATA_HOME) unless the arguments
 * name one, so tests never write to the user's home.
 */
#pragma once

#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <cstdio>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace vorn::test {

inline std::string BuildFolder() {
	const std::string path(VORN_FIXTURE_DIR);
	return path.substr(0, path.find_last_of('/') + 1);
}

inline std::string Quoted(const std::string& text) {
	std::string out = "'";
	for (char c : text)
		out += c == '\'' ? std::string("'\\''") : std::string(1, c);
	return out + "'";
}

struct SRun {
	std::string output;
	int exitCode = -1;
};

// A shell command line; its standard output (and whatever it redirects
// there) and its exit code.
inline SRun RunShell(const std::string& command) {
	SRun run;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return run;
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0)
		run.output.append(buf, n);
	const int status = pclose(pipe);
	run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
	return run;
}

// vorn with the arguments (shell text); the input, when given, is printf
// text of the test's own (escapes such as \n) fed to standard input. A
// console-mode run that names no size draws a 320 x 240 view: no console
// run is looked at by its frames, and Mesa's software rasterizer spends five
// sixths of a base-camp frame's time on the default 1280 x 720.
inline SRun RunVorn(const std::string& arguments, const char* input = nullptr) {
	CTempRoots home;
	const bool console = arguments.find("--headless") == std::string::npos &&
						 arguments.find("--window") == std::string::npos && arguments.find("--size") == std::string::npos;
	const char* size = console ? " --size 320x240 " : " ";
	std::string command =
		"XDG_DATA_HOME=" + Quoted(home.Base()) + " " + Quoted(BuildFolder() + "vorn") + size + arguments;
	command = input ? "printf '" + std::string(input) + "' | " + command : command + " </dev/null";
	return RunShell(command);
}

// vorn on the documents folder of the roots.
inline SRun RunVornIn(const CTempRoots& roots, const std::string& arguments) {
	return RunVorn("--documents " + Quoted(roots.Documents()) + " " + arguments);
}

// The text after "key = " on the first line that holds it.
inline std::string ValueOf(const std::string& output, const std::string& key) {
	const size_t at = output.find(key + " = ");
	if (at == std::string::npos)
		return std::string();
	const size_t start = at + key.size() + 3;
	return output.substr(start, output.find('\r', start) - start);
}

// What differs between runs and machines in a transcript: the save-slot
// summary's date (a zero date stays, it is a fault) and the machine named
// in a save.
inline std::string MaskRunDetails(const std::string& text) {
	const std::string dated = std::regex_replace(text, std::regex("date=[1-9][0-9]*"), "date=<date>");
	const std::string named =
		std::regex_replace(dated, std::regex("(APPSAVE_DEVICE_(MODEL|NAME)) = \"[^\"]+\""), "$1 = \"<device>\"");
	// How many saves the cloud's busy gate lets through depends on when the
	// store's thread finishes.
	return std::regex_replace(named, std::regex("APPSAVE_REVISION = [0-9]+"), "APPSAVE_REVISION = <revision>");
}

// A content tool of this build (barpack, dbcompile) with the arguments.
inline SRun RunTool(const char* tool, const std::string& arguments) {
	return RunShell(Quoted(BuildFolder() + "tools/" + tool) + " " + arguments + " 2>&1");
}

} // namespace vorn::test
