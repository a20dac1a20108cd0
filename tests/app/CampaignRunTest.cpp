// The vorn program on the sample content: a new campaign started with
// --campaign answers "sim" command lines, as the README shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string RunVorn(const std::string& arguments) {
	std::string path(VORN_FIXTURE_DIR);
	const std::string command = "'" + path.substr(0, path.find_last_of('/') + 1) + "vorn' " + arguments + " </dev/null";
	std::string output;
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return output;
	char buf[4096];
	size_t n;
	while ((n = fread(buf, 1, sizeof(buf), pipe)) > 0)
		output.append(buf, n);
	pclose(pipe);
	return output;
}

} // namespace

TEST(CampaignRun, SampleContentStartsACampaignThatSimCommandsChange) {
	const std::string output = RunVorn(std::string("'") + VORN_SOURCE_DIR +
		"/data/db/ios' --campaign Hard --exec 'sim funds 100' --exec 'sim bio -1' --exec 'sim Nosuch'");
	EXPECT_EQ(output, "vorn: engine self test passed\n"
					  "[SIM] INFO: state: 1\r\n\n"
					  "[SIM] WARNING: Command_Lock: can't unlock 'dp_0'\n"
					  "[SIM] INFO: funds: added 100, new total is 600\n"
					  "[SIM] ERROR: bio: can't have negative resources\n");
}
