// The program headless: the example script starts the base camp through
// the start-up state, LOAD and the stage, prints the stage record and ends.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(HeadlessStage, TheExampleScriptReachesTheBaseCampAndPrintsItsRecord) {
	const test::SRun run = test::RunVorn("--headless " + test::Quoted(VORN_SOURCE_DIR "/examples/headless_basecamp.txt"));
	EXPECT_EQ(run.exitCode, 0) << run.output;
	EXPECT_NE(run.output.find("string world = \"Basecamp\""), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("string mission = \"Basecamp\""), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("exit code 0"), std::string::npos) << run.output;
}

} // namespace
} // namespace vorn
