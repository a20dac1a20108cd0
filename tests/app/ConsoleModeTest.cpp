// The vorn program as a command-line console: lines from --exec arguments or
// standard input run in command mode, and the console's text is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

// The program sits at the top of the build folder, the folder that the
// fixture folder is made in.
std::string ProgramPath() {
	std::string path(VORN_FIXTURE_DIR);
	return path.substr(0, path.find_last_of('/') + 1) + "vorn";
}

struct SRun {
	std::string output;
	int exitCode = -1;
};

// The input, when given, is printf text of the test's own (escapes such as \n).
SRun RunProgram(const std::string& arguments, const char* input = nullptr) {
	std::string command = "'" + ProgramPath() + "' " + arguments;
	command = input ? "printf '" + std::string(input) + "' | " + command : command + " </dev/null";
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

const char kSelfTest[] = "vorn: engine self test passed\n";
const char kInvalid[] = " warning DBCONSOLE: Invalid command.\r\n";

} // namespace

TEST(ConsoleMode, ExecLinesRunInCommandModeAndUnknownCommandsAreReported) {
	const SRun run = RunProgram("--exec 'echo hi 5' --exec 'node a'");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_EQ(run.output, std::string(kSelfTest) + kInvalid + kInvalid);
}

TEST(ConsoleMode, StandardInputIsReadLineByLine) {
	const SRun run = RunProgram("", "echo hi\\r\\n{\\n");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_EQ(run.output, std::string(kSelfTest) + kInvalid + kInvalid);
}

TEST(ConsoleMode, AnUnknownOptionShowsTheUsage) {
	const SRun run = RunProgram("--nosuch 2>&1");
	EXPECT_EQ(run.exitCode, 2);
	EXPECT_NE(run.output.find("usage: vorn"), std::string::npos);
}
