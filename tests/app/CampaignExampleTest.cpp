// The whole sample campaign in examples/campaign.txt, run as its header
// shows (vorn --campaign easy < examples/campaign.txt) on this build's
// content: recruitment, rounds, mail, two expeditions with an ambush and two
// story missions won, the story's acts and a faction's ending with its outro.
// The transcript is the golden one but for the save-slot summary's date.
// The sample content also passes the sanity check without a complaint.
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

using vorn::CTempRoots;
using vorn::test::BuildFolder;
using vorn::test::Quoted;
using vorn::test::MaskRunDetails;
using vorn::test::RunShell;
using vorn::test::RunVorn;

namespace {

std::string ReadWhole(const std::string& path) {
	std::ifstream in(path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(CampaignExample, PlaysFromTheFirstRoundToTheEnding) {
	const std::string source(VORN_SOURCE_DIR);
	const std::string golden = ReadWhole(source + "/tests/golden/examples/campaign.txt");
	ASSERT_FALSE(golden.empty());

	CTempRoots home;
	const auto run = RunShell("XDG_DATA_HOME=" + Quoted(home.Base()) + " " + Quoted(BuildFolder() + "vorn") +
		" --campaign easy < " + Quoted(source + "/examples/campaign.txt"));
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_NE(run.output.find("string world = \"Cutscene_Outro\""), std::string::npos) << run.output;
	EXPECT_EQ(MaskRunDetails(run.output), golden);
}

// The tutorial of a new campaign and a lost expedition, in examples/rescue.txt:
// the missing operative rescued from its place, a loot event, a camp, squad
// speech, an evacuation from the drop point that ends the tutorial, then a
// squad that nobody can walk home left missing and its rescue queued.
TEST(CampaignExample, RescueScriptPrintsTheGoldenTranscript) {
	const std::string source(VORN_SOURCE_DIR);
	const std::string golden = ReadWhole(source + "/tests/golden/examples/rescue.txt");
	ASSERT_FALSE(golden.empty());

	CTempRoots home;
	const auto run = RunShell("XDG_DATA_HOME=" + Quoted(home.Base()) + " " + Quoted(BuildFolder() + "vorn") +
		" --campaign easy < " + Quoted(source + "/examples/rescue.txt"));
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
	EXPECT_EQ(MaskRunDetails(run.output), golden);
}

TEST(CampaignExample, SampleContentPassesTheSanityCheck) {
	const auto run = RunVorn("--campaign easy", "sim sanity\\n");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_NE(run.output.find("<SANITY> sc_outpost_raid: coverage: "), std::string::npos) << run.output;
	for (const char* complaint : {"ERROR", "invalid", "missing description", "WARNING"})
		EXPECT_EQ(run.output.find(complaint), std::string::npos) << complaint << "\n" << run.output;
}
