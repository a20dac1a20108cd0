// The program's start-up loads the interface's source from data.bar: the
// colours and styles it lists are those of data/db/uigame.hxx (golden
// transcript tests/golden/ui/start_styles.txt).
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vorn::test {
namespace {

TEST(StartStyles, TheProgramListsTheColoursAndStylesItLoaded) {
	const SRun run = RunVorn("--exec 'ls /game.ui.colors' --exec 'ls /game.ui.styles r'");
	ASSERT_EQ(run.exitCode, 0) << run.output;
	std::ifstream in(vorn::test::SourcePath("/tests/golden/ui/start_styles.txt"), std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (run.output != golden)
		std::ofstream(BuildFolder() + "start_styles_actual.txt", std::ios::binary) << run.output;
	EXPECT_EQ(run.output, golden) << "actual transcript: " << BuildFolder() << "start_styles_actual.txt";
}

} // namespace
} // namespace vorn::test
