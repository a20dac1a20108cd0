// The vorn program as a command-line console: lines from --exec arguments or
// standard input run in command mode, and the console's text is printed.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

using vorn::test::RunVorn;
using vorn::test::SRun;

namespace {

const char kSelfTest[] = "vorn: engine self test passed\n";
const char kInvalid[] = " warning DBCONSOLE: Invalid command.\r\n";

} // namespace

TEST(ConsoleMode, ExecLinesRunInCommandModeAndUnknownCommandsAreReported) {
	const SRun run = RunVorn("--exec 'nosuch hi 5' --exec 'node a'");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_EQ(run.output, std::string(kSelfTest) + kInvalid + kInvalid);
}

TEST(ConsoleMode, StandardInputIsReadLineByLine) {
	const SRun run = RunVorn("", "nosuch hi\\r\\n{\\n");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_EQ(run.output, std::string(kSelfTest) + kInvalid + kInvalid);
}

TEST(ConsoleMode, AnUnknownOptionShowsTheUsage) {
	for (const char* arguments : {"--nosuch", "--documents", "a b"}) {
		const SRun run = RunVorn(std::string(arguments) + " 2>&1");
		EXPECT_EQ(run.exitCode, 2) << arguments;
		EXPECT_NE(run.output.find("usage: vorn"), std::string::npos) << arguments;
	}
}

// What only the console mode takes is refused by the platform's modes,
// never dropped; the usage follows the line that says why.
TEST(ConsoleMode, TheWindowAndHeadlessModesRefuseTheConsolesOptions) {
	struct SCase {
		const char* arguments;
		const char* line;
	} const cases[] = {
		{"--headless --campaign easy", "vorn: --campaign is not taken with --headless\n"},
		{"--window --resume console", "vorn: --resume is not taken with --window\n"},
		{"--exec help --headless", "vorn: --exec is not taken with --headless\n"},
		{"--window --audio-wav run.wav", "vorn: --audio-wav is not taken with --window\n"},
	};
	for (const SCase& c : cases) {
		const SRun run = RunVorn(std::string(c.arguments) + " 2>&1");
		EXPECT_EQ(run.exitCode, 2) << c.arguments;
		EXPECT_NE(run.output.find(std::string(c.line) + "usage: vorn"), std::string::npos) << c.arguments << "\n"
																							<< run.output;
	}
}

// The frame sleep and the campaign's seed take only what they can use.
TEST(ConsoleMode, TheFrameSleepAndTheSeedRefuseWhatTheyCannotUse) {
	struct SCase {
		const char* arguments;
		const char* line;
	} const cases[] = {
		{"--headless --frame-sleep -0.1", "vorn: --frame-sleep wants seconds, 0 to 10\n"},
		{"--headless --frame-sleep 11", "vorn: --frame-sleep wants seconds, 0 to 10\n"},
		{"--window --frame-sleep nan", "vorn: --frame-sleep wants seconds, 0 to 10\n"},
		{"--headless --frame-sleep", "vorn: --frame-sleep wants seconds, 0 to 10\n"},
		{"--frame-sleep 0.3", "vorn: --frame-sleep is taken with --window or --headless\nusage: vorn"},
		{"--seed -1", "vorn: --seed wants a number, 0 to 4294967295\n"},
		{"--seed 4294967296", "vorn: --seed wants a number, 0 to 4294967295\n"},
		{"--headless --seed 12x", "vorn: --seed wants a number, 0 to 4294967295\n"},
	};
	for (const SCase& c : cases) {
		// Built by appending: the release compiler warns falsely of a sum.
		std::string arguments(c.arguments);
		arguments.append(" 2>&1");
		const SRun run = RunVorn(arguments);
		EXPECT_EQ(run.exitCode, 2) << c.arguments;
		EXPECT_NE(run.output.find(c.line), std::string::npos) << c.arguments << "\n" << run.output;
	}
}

// What a start prints, on either stream, is the program's own output: no
// developer's trace of the plates it loaded, and no line left empty by a
// message that brought its own line end.
TEST(ConsoleMode, AStartPrintsNoPlateTraceAndNoEmptyLine) {
	for (const char* arguments : {"--exec help", "--headless --size 160x120 --frames 2"}) {
		const SRun run = RunVorn(std::string(arguments) + " 2>&1");
		EXPECT_EQ(run.exitCode, 0) << arguments;
		std::istringstream lines(run.output);
		std::string line, before;
		while (std::getline(lines, line)) {
			EXPECT_FALSE(line.empty() || line == "\r") << arguments << ": an empty line after\n" << before;
			EXPECT_NE(line.rfind("plate ", 0), 0u) << arguments << ": " << line;
			before += line + "\n";
		}
	}
}

// A script that runs itself ("exec" runs each file in a console of its own)
// stops at the console's nesting bound of 64 files with one error, where it
// ran until the stack was gone.
TEST(ConsoleMode, AScriptThatRunsItselfStopsAtTheNestingBoundWithOneError) {
	vorn::CTempRoots roots;
	std::filesystem::create_directories(roots.Bundle());
	vorn::CTempRoots::Write(roots.Bundle() + "/self.txt", "exec \"self.txt\"\n");
	const SRun run = RunVorn(vorn::test::Quoted(roots.Bundle()) + " --exec 'exec \"self.txt\"'");
	EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 400);
	auto count = [&](const std::string& text) {
		int n = 0;
		for (size_t at = run.output.find(text); at != std::string::npos; at = run.output.find(text, at + 1))
			++n;
		return n;
	};
	// The typed line's run and the 64 nested ones each announce the file.
	EXPECT_EQ(count("exec : 'self.txt'\r\n"), 65);
	EXPECT_EQ(count(" error DBCONSOLE: Files nested too deep! - File ignored.\r\n"), 1);
	EXPECT_EQ(count("done.\r\n"), 65);
}
