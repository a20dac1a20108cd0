// The faction relations of the run state as one table for factions 0 to 10
// (golden/scenario/relations.csv: one row per asking faction, each cell the
// letters H, F, A of the relations that hold, "-" for none), and the cases
// that single out the exceptions.
#include "game/scenario/ScenarioState.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

using namespace vorn;

namespace {

std::string RelationTable() {
	std::string csv = "a\\b";
	for (UI32 b = 0; b <= 10; ++b)
		csv += "," + std::to_string(b);
	csv += "\n";
	for (UI32 a = 0; a <= 10; ++a) {
		csv += std::to_string(a);
		for (UI32 b = 0; b <= 10; ++b) {
			std::string cell;
			if (CScenarioRunState::IsHostile(a, b))
				cell += "H";
			if (CScenarioRunState::IsFriendly(a, b))
				cell += "F";
			if (CScenarioRunState::IsAllied(a, b))
				cell += "A";
			csv += "," + (cell.empty() ? std::string("-") : cell);
		}
		csv += "\n";
	}
	return csv;
}

TEST(ScenarioRelations, TableMatchesItsGolden) {
	const std::string path = std::string(VORN_SOURCE_DIR) + "/tests/golden/scenario/relations.csv";
	const std::string actual = RelationTable();
	std::ifstream in(path, std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (actual != golden && std::getenv("VORN_UPDATE_GOLDEN"))
		std::ofstream(path, std::ios::binary) << actual;
	EXPECT_EQ(actual, golden);
}

TEST(ScenarioRelations, ExceptionsHold) {
	EXPECT_EQ(CScenarioRunState::IsHostile(7, 1), CScenarioRunState::IsHostile(0, 1));
	EXPECT_TRUE(CScenarioRunState::IsHostile(7, 1));
	EXPECT_TRUE(CScenarioRunState::IsHostile(4, 1));
	EXPECT_FALSE(CScenarioRunState::IsHostile(4, 2));
	EXPECT_FALSE(CScenarioRunState::IsFriendly(10, 10));
	EXPECT_TRUE(CScenarioRunState::IsFriendly(7, 0));
	EXPECT_TRUE(CScenarioRunState::IsAllied(6, 1));
	EXPECT_FALSE(CScenarioRunState::IsAllied(1, 6));
}

} // namespace
