// The scripted newcomer's game in examples/basecamp.txt, run as docs/console.md
// shows (vorn --campaign easy < examples/basecamp.txt) on this build's
// content, prints the whole transcript in tests/golden/examples; so does the
// mission quick start. The random
// source is seeded, so the transcript is the same at every run but for the
// save-slot summary's date, which is the clock's: the golden file holds a mask in its place.
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

using vorn::test::BuildFolder;
using vorn::CTempRoots;
using vorn::test::Quoted;
using vorn::test::RunShell;

namespace {

std::string ReadExampleFile(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


} // namespace

TEST(ExampleGame, BasecampScriptPrintsTheGoldenTranscript) {
	const std::string source(VORN_SOURCE_DIR);
	const std::string golden = ReadExampleFile(source + "/tests/golden/examples/basecamp.txt");
	ASSERT_FALSE(golden.empty());

	CTempRoots home;
	const auto run = RunShell("XDG_DATA_HOME=" + Quoted(home.Base()) + " " + Quoted(BuildFolder() + "vorn") +
		" --campaign easy < " + Quoted(source + "/examples/basecamp.txt"));
	EXPECT_EQ(run.exitCode, 0);
	// The campaign runs in the application's states, where save points
	// write: the campaign carries its save-slot summary.
	EXPECT_NE(run.output.find("meta_info"), std::string::npos) << run.output;
	EXPECT_EQ(vorn::test::MaskRunDetails(run.output), golden);
}

// The mission quick start (examples/headless_mission.txt): the editor's
// squad in "in_state", the beacon taken into "run_state" and its flavoured
// twin left out.
TEST(ExampleGame, MissionScriptPrintsTheGoldenTranscript) {
	const std::string source(VORN_SOURCE_DIR);
	const std::string golden = ReadExampleFile(source + "/tests/golden/examples/headless_mission.txt");
	ASSERT_FALSE(golden.empty());

	CTempRoots home;
	const auto run = RunShell("XDG_DATA_HOME=" + Quoted(home.Base()) + " " + Quoted(BuildFolder() + "vorn") +
		" --campaign easy < " + Quoted(source + "/examples/headless_mission.txt"));
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_EQ(vorn::test::MaskRunDetails(run.output), golden);
}
