// The sample content holds every definition the simulation reads: the list
// next to this test names them, it covers each definition path of the
// simulation's own table, and each of its lines resolves in the database the
// program builds from data/. A phase that asks for the tutorial recruits and
// one that evacuation advances exist too. The mission layout's palettes and
// enemy enhancements name actors and abilities that exist.
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/scenario/TagList.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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

namespace vorn {
namespace {

// What the mission layout looks up by name in the sample content: every
// enemy enhancement's actors and abilities, and every palette entry's actor.
TEST(SampleContentPaths, MissionPalettesAndEnhancementsNameDefinitionsThatExist) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	app.Init();
	const DBRef game = app.GetDatabase()->GetRoot().FindChild("game");
	const DBRef actors = game.FindChild("actor");
	const auto hasAbility = [&](const String& name) {
		return game.FindChild("ability").FindChild(name).IsValid() || game.FindChild("ability_hxx").FindChild(name).IsValid();
	};
	static const String s_strNone;
	const DBRef enhancements = game.FindChild("enemy_enhancements");
	ASSERT_GT(enhancements.GetChildCount(), 0);
	for (I32 e = 0; e < enhancements.GetChildCount(); ++e) {
		const DBRef enhancement = enhancements.GetChild(e);
		for (UI32 j = 0; j < enhancement.GetParameterCount(); ++j) {
			const String actor = enhancement.GetNode()->GetParamName(j);
			EXPECT_TRUE(actors.FindChild(actor).IsValid()) << enhancement.GetName().GetText() << ": " << actor.GetText();
			const TArray<String> abilities = SplitCommaList(enhancement.GetParameterText(j, s_strNone));
			for (UI32 a = 0; a < abilities.GetCount(); ++a)
				EXPECT_TRUE(hasAbility(abilities[a])) << enhancement.GetName().GetText() << ": " << abilities[a].GetText();
		}
	}
	// Severity entries name a "type", spawn palettes' entries (one level
	// further down) an "actor".
	const DBRef palettes = game.FindChild("scenario_palette");
	ASSERT_GT(palettes.GetChildCount(), 0);
	I32 named = 0;
	const std::function<void(const DBRef&)> check = [&](const DBRef& node) {
		for (const char* key : {"type", "actor"}) {
			const String name = node.GetString(key, s_strNone);
			named += name.IsEmpty() ? 0 : 1;
			EXPECT_TRUE(name.IsEmpty() || actors.FindChild(name).IsValid()) << node.GetName().GetText() << ": " << name.GetText();
		}
		for (I32 c = 0; c < node.GetChildCount(); ++c)
			check(node.GetChild(c));
	};
	check(palettes);
	EXPECT_GT(named, 0);
}

} // namespace
} // namespace vorn
