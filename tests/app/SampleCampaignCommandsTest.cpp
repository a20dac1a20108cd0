// Commands on a new sample campaign, through the program as a player drives
// it: player tags keep their entries however often the list is rewritten,
// huge amounts saturate, a phase typed in another case keeps the story
// moving, fulfilling the story's first order wins its mission, and a target
// walled off from the squad, off the map or no number is refused.
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <string>

using vorn::test::RunVorn;

namespace {

bool Has(const std::string& output, const char* text) { return output.find(text) != std::string::npos; }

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

// Each coordinate is read whole: a word that is no number, a number with
// more after it, or one beyond the map names no place, and is refused as
// "nan" is, where it once read as 0 or as its first digits ("1e38" as 1).
TEST(SampleCampaignCommands, MovePlanTakesOnlyNumbersThatNameAPlaceOnTheMap) {
	const char* const plotted = "[SIM] INFO: move_plan: plotted path for squad";
	const char* const refused = "[SIM] ERROR: move_plan: location unreachable";
	const char* const tooMany = "[SIM] INFO: Too many arguments for command 'move_plan' (2 arguments taken).";
	const struct {
		const char* pszArgs;
		const char* pszReply;
	} cases[] = {
		{"-660 -564", plotted},
		{"-660.0 -564.0", plotted},
		{"abc def", refused},
		{"12.5 abc", refused},
		// Three words to the console.
		{"12abc 0", tooMany},
		// A number in exponent form is one word, read whole: "1e38" was once
		// the two words "1" and "e38" and "-564e38" planned to -564.
		{"-660e0 -564", plotted},
		{"-6.6e+2 -5.64E2", plotted},
		{"1e38 0", refused},
		{"1e39 0", refused},
		{"-660 -564e38", refused},
		// 10^38, then 10^39: past a float's range.
		{"0 -100000000000000000000000000000000000000", refused},
		{"1000000000000000000000000000000000000000 0", refused},
		{"nan nan", refused},
		{"0 inf", refused},
	};
	std::string lines = "sim deploy dp_0\\n";
	std::string expected;
	for (const auto& c : cases) {
		lines += std::string("sim move_plan ") + c.pszArgs + "\\n";
		expected += std::string(c.pszReply) + "\n";
	}
	lines += "ls gamestate.campaign.simulation.squad.path r\\n";
	const auto run = RunVorn("--campaign easy", lines.c_str());
	std::string replies;
	const std::string mark = "move_plan";
	for (size_t at = run.output.find(mark); at != std::string::npos; at = run.output.find(mark, at + 1)) {
		const size_t begin = run.output.rfind('\n', at) + 1;
		replies += run.output.substr(begin, run.output.find('\n', at) - begin) + "\n";
	}
	EXPECT_EQ(replies, expected) << run.output;
	// The last refusal left the squad without a route.
	EXPECT_FALSE(Has(run.output, "sim_SquadWaypoint")) << run.output;
}

// A command of numbers takes its numbers whole and no more words: "1e309"
// once added 1, and a word after the amount ran on unread.
TEST(SampleCampaignCommands, NumericCommandsRefuseAnExponentFormAndExtraWords) {
	const auto run = RunVorn("--campaign easy",
		"sim funds 1e309\nsim funds 1e3\nsim funds 5 5\nsim funds 12\nsim bio 0x10\n"
		"sim deploy dp_0\nsim move_plan -660 -564 7\n");
	for (const char* line : {"[SIM] ERROR: funds: '1e309' is no whole number\n",
			 "[SIM] ERROR: funds: '1e3' is no whole number\n",
			 "[SIM] INFO: Too many arguments for command 'funds' (1 arguments taken).\n",
			 "[SIM] INFO: funds: added 12, new total is 1012\n", "[SIM] INFO: bio: added 16,",
			 "[SIM] INFO: Too many arguments for command 'move_plan' (2 arguments taken).\n"})
		EXPECT_TRUE(Has(run.output, line)) << line << "\n" << run.output;
	EXPECT_FALSE(Has(run.output, "sim_SquadWaypoint")) << run.output;
}

} // namespace
