// The program headless: the example script starts the base camp through
// the start-up state, LOAD and the stage, prints the stage record and ends.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vorn {
namespace {

TEST(HeadlessStage, TheExampleScriptReachesTheBaseCampAndPrintsItsRecord) {
	const test::SRun run = test::RunVorn("--headless " + test::Quoted(VORN_SOURCE_DIR "/examples/headless_basecamp.txt"));
	EXPECT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("string world = \"Basecamp\""), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("string mission = \"Basecamp\""), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("exit code 0"), std::string::npos) << run.output;
}

TEST(HeadlessStage, TheInGameExampleFindsNoGhostQueuesItsAchievementAndEnds) {
	const test::SRun run = test::RunVorn("--headless " + test::Quoted(VORN_SOURCE_DIR "/examples/headless_ingame.txt"));
	EXPECT_EQ(run.exitCode, 0) << run.output;
	const size_t smite = run.output.find("smite : Spawnpoint ghost not found.");
	const size_t queued = run.output.find("node_greater tqv_survive_ambush");
	EXPECT_NE(smite, std::string::npos) << run.output;
	EXPECT_NE(queued, std::string::npos) << run.output;
	EXPECT_LT(smite, queued);
	// "help" in a level lists the in-game commands after the application's.
	const std::string script = test::BuildFolder() + "ingame_help.txt";
	std::ofstream(script) << "go Basecamp\nhelp\n";
	const test::SRun help = test::RunVorn("--headless " + test::Quoted(script));
	const size_t appCommand = help.output.find(" export_save - ");
	const size_t gameCommand = help.output.find(" fix_error - ");
	ASSERT_NE(gameCommand, std::string::npos) << help.output;
	EXPECT_LT(appCommand, gameCommand) << help.output;
}

} // namespace
} // namespace vorn
