// The sample content holds every definition the simulation reads: the list
// next to this test names them, it covers each definition path of the
// simulation's own table, and each of its lines resolves in the database the
// program builds from data/. A phase that asks for the tutorial recruits and
// one that evacuation advances exist too.
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

namespace vorn {
namespace {

std::set<std::string> ReadPathList() {
	std::ifstream in(vorn::test::SourcePath("/tests/app/sample_content_paths.txt"));
	std::set<std::string> paths;
	std::string line;
	while (std::getline(in, line))
		if (!line.empty() && line[0] != '#')
			paths.insert(line);
	return paths;
}

TEST(SampleContentPaths, EveryPathTheSimulationReadsExists) {
	const std::set<std::string> paths = ReadPathList();
	ASSERT_FALSE(paths.empty());
	for (UI32 i = 0; i < CSimulation::DEF_COUNT; ++i) {
		const char* path = CSimulation::GetDefinitionPath(CSimulation::EDefinition(i));
		EXPECT_EQ(paths.count(path), 1u) << path << " is read by the simulation but not listed";
	}

	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	app.Init();
	const DBRef root = app.GetDatabase()->GetRoot();
	for (const std::string& path : paths)
		EXPECT_TRUE(root.ResolvePath(String(path.c_str())).IsValid()) << path;

	const DBRef phases = root.ResolvePath(String("/game.sim.progress"));
	bool bTutorial = false;
	bool bAdvanceOnEvac = false;
	for (I32 i = 0; i < phases.GetChildCount(); ++i) {
		bTutorial |= phases.GetChild(i).GetBool("generate_tutorial_ops", false);
		bAdvanceOnEvac |= phases.GetChild(i).GetBool("advance_on_evac", false);
	}
	EXPECT_TRUE(bTutorial);
	EXPECT_TRUE(bAdvanceOnEvac);
}

} // namespace
} // namespace vorn
