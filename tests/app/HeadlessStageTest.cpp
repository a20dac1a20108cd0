// The program headless: the example script starts the base camp through
// the start-up state, LOAD and the stage, prints the stage record and ends.
// These runs read the transcript, not the frames, so a small view keeps
// Mesa's software rasterizer from taking most of their time.
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace vorn {
namespace {

TEST(HeadlessStage, TheExampleScriptReachesTheBaseCampAndPrintsItsRecord) {
	const test::SRun run = test::RunVorn("--headless --size 320x240 " + test::Quoted(vorn::test::SourcePath("/examples/headless_basecamp.txt")));
	EXPECT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("string world = \"Basecamp\""), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("string mission = \"Basecamp\""), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("exit code 0"), std::string::npos) << run.output;
}

// The count of "vorn: N frames, exit code 0"; -1 without that line.
int FramesRun(const std::string& output) {
	const size_t end = output.find(" frames, exit code 0");
	const size_t start = end == std::string::npos ? end : output.rfind("vorn: ", end);
	return start == std::string::npos ? -1 : std::atoi(output.c_str() + start + 6);
}

// The frames a run is given count from the end of its scripts; the
// screenshot is taken once they have run.
TEST(HeadlessStage, TheFramesAskedForRunAfterTheScript) {
	const std::string script = test::Quoted(vorn::test::SourcePath("/examples/headless_basecamp.txt"));
	const std::string shot = test::Quoted(test::BuildFolder() + "headless_after_script.tga");
	int frames[2] = {-1, -1};
	for (int i = 0; i < 2; ++i) {
		const test::SRun run =
			test::RunVorn("--headless --size 320x240 " + script + " --frames " + (i ? "30" : "0") + " --screenshot " + shot);
		EXPECT_EQ(run.exitCode, 0) << run.output;
		EXPECT_NE(run.output.find("string mission = \"Basecamp\""), std::string::npos) << run.output;
		EXPECT_NE(run.output.find(" frames, exit code 0\nvorn: screenshot "), std::string::npos) << run.output;
		frames[i] = FramesRun(run.output);
	}
	EXPECT_GT(frames[0], 0);
	EXPECT_EQ(frames[1], frames[0] + 30);
}

TEST(HeadlessStage, TheInGameExampleFindsNoGhostQueuesItsAchievementAndEnds) {
	const test::SRun run = test::RunVorn("--headless --size 320x240 " + test::Quoted(vorn::test::SourcePath("/examples/headless_ingame.txt")));
	EXPECT_EQ(run.exitCode, 0) << run.output;
	const size_t smite = run.output.find("smite : Spawnpoint ghost not found.");
	const size_t queued = run.output.find("node_greater tqv_survive_ambush");
	EXPECT_NE(smite, std::string::npos) << run.output;
	EXPECT_NE(queued, std::string::npos) << run.output;
	EXPECT_LT(smite, queued);
	// "help" in a level lists the in-game commands after the application's.
	const std::string script = test::BuildFolder() + "ingame_help.txt";
	std::ofstream(script) << "go Basecamp\nhelp\n";
	const test::SRun help = test::RunVorn("--headless --size 320x240 " + test::Quoted(script));
	const size_t appCommand = help.output.find(" export_save - ");
	const size_t gameCommand = help.output.find(" fix_error - ");
	ASSERT_NE(gameCommand, std::string::npos) << help.output;
	EXPECT_LT(appCommand, gameCommand) << help.output;
}

} // namespace
} // namespace vorn
