// The vorn program on the sample content: a new campaign started with
// --campaign answers "sim" command lines, as docs/console.md shows.
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <string>

using vorn::test::RunVorn;

TEST(CampaignRun, SampleContentStartsACampaignThatSimCommandsChange) {
	const vorn::test::SRun run = RunVorn(std::string("'") + VORN_SOURCE_DIR +
		"/data/db/ios' --campaign Hard --exec 'sim funds 100' --exec 'sim bio -1' --exec 'sim Nosuch'");
	EXPECT_EQ(run.exitCode, 0);
	const std::string& output = run.output;
	// What the new campaign reports in between (recruits drawn from the
	// sample content) grows with the content.
	// A new campaign starts in the tutorial, whose first recruit joins at once.
	const std::string start = "vorn: engine self test passed\n"
							  "[SIM] INFO: state: 1\r\n\n"
							  "[SIM] INFO: recruit: op_0 recruited (free force transfer)\n";
	const std::string lines = "[SIM] INFO: funds: added 100, new total is 600\n"
							  "[SIM] ERROR: bio: can't have negative resources\n";
	EXPECT_EQ(output.substr(0, start.size()), start) << output;
	ASSERT_GE(output.size(), lines.size()) << output;
	// An unknown sim word says nothing.
	EXPECT_EQ(output.substr(output.size() - lines.size()), lines) << output;
}
