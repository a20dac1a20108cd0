// The definition checks of the console: "sanity" over a fixture with places
// no mission fits, barred biomes in odd letter case, unknown and counted
// mission tags, an objective tag naming no objective and broken effect
// cards, read against a golden transcript;
// "test_deck" draws only tag_b cards, names a deck without them, ignores a
// count that is no number and refuses a bad path and a missing campaign.
#include "tests/TestPaths.h"
#include "tests/sim/SimToolsWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorn {
namespace {

std::string ReadGolden(const char* name) {
	std::ifstream file(std::string(vorn::test::SourcePath("/tests/golden/sim/")) + name, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

TEST(SimSanity, ReportsEveryPlaceCoverageTagAndEffectCard) {
	CSimToolsWorld world;
	const std::string transcript = world.Run({"sim sanity"});
	EXPECT_EQ(transcript, ReadGolden("sanity.txt")) << transcript;
}

TEST(SimSanity, DeckTestDrawsOnlyTagBCards) {
	CSimToolsWorld world;
	const std::string transcript = world.Run({"sim test_deck /game.sim.tests.deck 5"});
	std::istringstream lines(transcript);
	std::string line;
	int cards = 0;
	while (std::getline(lines, line)) {
		if (line.rfind("[SIM] INFO: test_deck: card ", 0) != 0)
			continue;
		++cards;
		EXPECT_TRUE(line.find(": card_b") != std::string::npos || line.find(": card_c") != std::string::npos) << line;
	}
	EXPECT_EQ(cards, 5) << transcript;
	EXPECT_NE(transcript.find("[SIM] INFO: test_deck: card 4: "), std::string::npos) << transcript;
	EXPECT_EQ(transcript.substr(transcript.size() - 5), "=> 1\n");
}

TEST(SimSanity, DeckTestEdgeCases) {
	CSimToolsWorld world;
	const std::string null = "[SIM] INFO: test_deck: received a NULL card\n";
	EXPECT_EQ(world.Run({"sim test_deck /game.sim.tests.deck_without_b 3"}), null + null + null + "=> 1\n");
	EXPECT_EQ(world.Run({"sim test_deck /game.sim.tests.deck abc"}), "=> 1\n");
	EXPECT_EQ(world.Run({"sim test_deck /game.sim.tests.deck 0"}), "=> 1\n");
	EXPECT_EQ(world.Run({"sim test_deck /game.sim.tests.nothing 2"}),
		"[SIM] ERROR: test_deck: invalid deck reference\n=> 0\n");
	// Relative to the campaign node.
	world.Sim().GetCampaignNode().CreateChild("node", "mine").CreateChild("sim_Card", "only_b").SetString("tags", "tag_b");
	EXPECT_EQ(world.Run({"sim test_deck mine 1"}), "[SIM] INFO: test_deck: card 0: only_b\n=> 1\n");
}

TEST(SimSanity, DeckTestWithoutCampaignIsRefused) {
	CSimToolsWorld world(false);
	EXPECT_EQ(world.Run({"sim test_deck /game.sim.tests.deck 2"}), "[SIM] ERROR: test_deck: no campaign\n=> 0\n");
}

} // namespace
} // namespace vorn
