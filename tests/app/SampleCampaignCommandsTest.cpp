// Commands on a new sample campaign, through the program as a player drives
// it: player tags keep their entries however often the list is rewritten,
// huge amounts saturate, a phase typed in another case keeps the story
// moving, fulfilling the story's first order wins its mission, and a target
// walled off from the squad is refused.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <string>

using vorn::test::RunVorn;

namespace {

bool Has(const std::string& output, const char* text) { return output.find(text) != std::string::npos; }
size_t Count(const std::string& output, const std::string& text) {
	size_t n = 0;
	for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
		++n;
	return n;
}

TEST(SampleCampaignCommands, PlayerTagsReadBackAsWritten) {
	std::string lines = "sim tag player a\\nsim tag player b\\nsim tag player -zzz\\n";
	for (int i = 0; i < 10; ++i)
		lines += "sim tag player -zzz\\n";
	lines += "ls gamestate.campaign.simulation\\n";
	const auto run = RunVorn("--campaign easy", lines.c_str());
	EXPECT_TRUE(Has(run.output, "string player_tags = \"a1,b1\"")) << run.output;
}

TEST(SampleCampaignCommands, HugeAmountsSaturate) {
	const auto run = RunVorn("--campaign easy", "sim funds 4294967295\\nsim recruit op_1\\nsim heal op_1 99999999999\\n");
	EXPECT_TRUE(Has(run.output, "funds: added 2147483647, new total is 2147483647")) << run.output;
	EXPECT_TRUE(Has(run.output, "heal: op_1 healed by 2147483647")) << run.output;
}

TEST(SampleCampaignCommands, APhaseInAnotherCaseIsStoredAsDefined) {
	const auto run = RunVorn("--campaign easy", "sim advance ACT3\\nsim advance\\nls gamestate.campaign.simulation\\n");
	EXPECT_TRUE(Has(run.output, "string story_phase = \"endgame_brakmoor\"")) << run.output;
}

TEST(SampleCampaignCommands, FulfillingTheRelayOrderWinsItsMission) {
	const auto run = RunVorn("--campaign easy",
		"sim advance act1\\nsim round\\nsim fulfill mail_story_relay\\n"
		"ls gamestate.campaign.simulation.drop_points\\nls gamestate.campaign.simulation.completed_missions\\n"
		"sim claim mail_story_relay\\nsim funds 0\\nls gamestate.campaign.simulation\\n");
	EXPECT_TRUE(Has(run.output, "sim_EventRef dp_1")) << run.output;
	EXPECT_TRUE(Has(run.output, "   node m_relay")) << run.output;
	EXPECT_TRUE(Has(run.output, "string story_phase = \"act2\"")) << run.output;
}

TEST(SampleCampaignCommands, AWalledOffTargetIsUnreachable) {
	const auto run = RunVorn("--campaign easy",
		"sim deploy dp_0\\nsim move_plan 1356 1356\\nls gamestate.campaign.simulation.squad.path r\\n");
	EXPECT_TRUE(Has(run.output, "[SIM] ERROR: move_plan: location unreachable\n")) << run.output;
	EXPECT_TRUE(Has(run.output, "vec2 destination = 0.000000 0.000000")) << run.output;
	EXPECT_FALSE(Has(run.output, "sim_SquadWaypoint")) << run.output;
}

TEST(SampleCampaignCommands, ATargetThatIsNoNumberIsUnreachable) {
	const auto run = RunVorn("--campaign easy",
		"sim deploy dp_0\\nsim move_plan nan nan\\nsim move_plan 0 inf\\nls gamestate.campaign.simulation.squad.path r\\n");
	EXPECT_EQ(Count(run.output, "[SIM] ERROR: move_plan: location unreachable\n"), 2u) << run.output;
	EXPECT_FALSE(Has(run.output, "sim_SquadWaypoint")) << run.output;
}

} // namespace
