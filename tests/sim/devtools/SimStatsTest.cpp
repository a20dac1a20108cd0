// The event statistics: "stats a,b b,c" writes the twelve files of the four
// decks under sim_stats_log on the documents device, zones outer and biomes
// inner in the header, a 1-in-20 card's min, max and average, a card bound to
// one biome at 0 elsewhere; the scratch history goes; arguments that try to
// leave the folder stay inside it; a folder that is missing fails each deck
// with a message and still drops the scratch node; without a campaign the
// chances are written all the same.
#include "tests/sim/SimToolsWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace vorn {
namespace {

namespace fs = std::filesystem;

std::set<std::string> FilesUnder(const std::string& root) {
	std::set<std::string> names;
	std::error_code ec;
	for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
		if (it->is_regular_file())
			names.insert(it->path().lexically_relative(root).generic_string());
	return names;
}

TEST(SimStats, WritesMinMaxAndAverageOfEveryDeck) {
	CSimToolsWorld world;
	fs::create_directories(world.Documents() + "/sim_stats_log");
	EXPECT_EQ(world.Run({"sim stats a,b b,c"}), "=> 1\n");

	std::set<std::string> expected;
	for (const char* deck : {"travel", "camp", "loot", "mia"})
		for (const char* kind : {"min", "max", "avg"})
			expected.insert(std::string("sim_stats_log/a_b_c__") + deck + "_events__" + kind + ".csv");
	EXPECT_EQ(FilesUnder(world.Documents()), expected);

	const std::string folder = world.Documents() + "/sim_stats_log/a_b_c__";
	const std::string header = "event_id;z1a_jungle;z1a_swamp;z1a_mountain;z1a_Corrupted;z1a_INACCESSIBLE;"
							   "z2b_jungle;z2b_swamp;z2b_mountain;z2b_Corrupted;z2b_INACCESSIBLE\n";
	// In the jungle the rare card weighs 1 of 20: n = trunc(0.2 x 20) + 1 = 5.
	// Elsewhere only the common card (19) is a candidate: n = 4, so it is certain at the cycle's end.
	EXPECT_EQ(CTempRoots::Read(folder + "travel_events__min.csv"),
		header +
			"ev_rare;0.0500000;0.0000000;0.0000000;0.0000000;0.0000000;0.0500000;0.0000000;0.0000000;0.0000000;0.0000000\n"
			"ev_common;0.9500000;1.0000000;1.0000000;1.0000000;1.0000000;0.9500000;1.0000000;1.0000000;1.0000000;1.0000000\n");
	EXPECT_EQ(CTempRoots::Read(folder + "travel_events__max.csv"),
		header +
			"ev_rare;0.2000000;0.0000000;0.0000000;0.0000000;0.0000000;0.2000000;0.0000000;0.0000000;0.0000000;0.0000000\n"
			"ev_common;1.0000000;1.0000000;1.0000000;1.0000000;1.0000000;1.0000000;1.0000000;1.0000000;1.0000000;1.0000000\n");
	EXPECT_EQ(CTempRoots::Read(folder + "travel_events__avg.csv"),
		header +
			"ev_rare;0.1250000;0.0000000;0.0000000;0.0000000;0.0000000;0.1250000;0.0000000;0.0000000;0.0000000;0.0000000\n"
			"ev_common;0.9750000;1.0000000;1.0000000;1.0000000;1.0000000;0.9750000;1.0000000;1.0000000;1.0000000;1.0000000\n");
	EXPECT_EQ(CTempRoots::Read(folder + "camp_events__max.csv"),
		header +
			"ev_camp;1.0000000;1.0000000;1.0000000;1.0000000;1.0000000;0.0000000;0.0000000;0.0000000;0.0000000;0.0000000\n");
	EXPECT_EQ(CTempRoots::Read(folder + "loot_events__avg.csv"), header);
	EXPECT_FALSE(world.Sim().GetCampaignNode().FindChild("slask").IsValid());
}

TEST(SimStats, NoArgumentsNameFilesWithAnEmptyTagPart) {
	CSimToolsWorld world;
	fs::create_directories(world.Documents() + "/sim_stats_log");
	EXPECT_EQ(world.Run({"sim stats"}), "=> 1\n");
	EXPECT_TRUE(fs::exists(world.Documents() + "/sim_stats_log/__travel_events__min.csv"));
}

TEST(SimStats, ArgumentsNeverLeaveTheFolder) {
	CSimToolsWorld world;
	fs::create_directories(world.Documents() + "/sim_stats_log");
	EXPECT_EQ(world.Run({"sim stats ../x"}), "=> 1\n");
	// The same words as one argument, as a caller with an argument array passes them.
	TArray<String> args;
	args.Add(String("../../x\\y"));
	EXPECT_EQ(world.Sim().ExecuteCommand(String("stats"), args), 1);
	const std::set<std::string> files = FilesUnder(world.m_Roots.Base());
	EXPECT_EQ(files.size(), 24u);
	for (const std::string& name : files)
		EXPECT_EQ(name.rfind("documents/sim_stats_log/", 0), 0u) << name;
	EXPECT_TRUE(files.count("documents/sim_stats_log/______x_y__mia_events__avg.csv"));
	// The tag part is cut at 64 characters.
	args[0] = String(std::string(100, 'k').c_str());
	world.Sim().ExecuteCommand(String("stats"), args);
	EXPECT_TRUE(fs::exists(world.Documents() + "/sim_stats_log/" + std::string(64, 'k') + "__mia_events__avg.csv"));
}

TEST(SimStats, AFileThatCannotOpenSkipsItsDeck) {
	CSimToolsWorld world;
	// A plain file where the folder belongs: no folder can be made, nothing opens.
	CTempRoots::Write(world.Documents() + "/sim_stats_log", "not a folder");
	EXPECT_EQ(world.Run({"sim stats"}),
		"[SIM] ERROR: stats: cannot open sim_stats_log/__travel_events__min.csv\n"
		"[SIM] ERROR: stats: cannot open sim_stats_log/__camp_events__min.csv\n"
		"[SIM] ERROR: stats: cannot open sim_stats_log/__loot_events__min.csv\n"
		"[SIM] ERROR: stats: cannot open sim_stats_log/__mia_events__min.csv\n=> 1\n");
	EXPECT_FALSE(world.Sim().GetCampaignNode().FindChild("slask").IsValid());
	EXPECT_EQ(CTempRoots::Read(world.Documents() + "/sim_stats_log"), "not a folder");
}

TEST(SimStats, WithoutCampaignTheChancesAreStillWritten) {
	// The folder is made on first use.
	CSimToolsWorld world(false);
	EXPECT_EQ(world.Run({"sim stats"}), "=> 1\n");
	const std::string avg = CTempRoots::Read(world.Documents() + "/sim_stats_log/__travel_events__avg.csv");
	EXPECT_NE(avg.find("\nev_rare;0.1250000;"), std::string::npos) << avg;
}

} // namespace
} // namespace vorn
