// A new mission's layout from untrusted text: the input's lines up to one
// reading "---" run as a text-database source in the save's scenario node
// (its "in_state": tags, severity, setting, squad), the rest in
// "/game.scenario_palette" of a database holding the mission fixture level
// (tests/fixtures/scenario/mission.hxx). A mission world lays the mission
// out on that level ("state" 0) and runs 100 frames, then is destroyed.
// Must hold: no crash, hang or leak; no record without a definition; no
// more copies of a palette type than 20 for each entry naming it, the 25
// an objective may ask for and the level's spawn points together.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "fuzz/FuzzHelpers.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioTypes.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectDef.h"
#include "tests/TestPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

using namespace vorn;

namespace {

struct SFuzzHost : IScenarioHost {
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef m_Scenario;
};

void RunSource(CDatabase* pDb, const DBRef& current, const std::string& text) {
	CDBConsole source(pDb, 0);
	source.SetCurrent(current);
	size_t start = 0;
	while (start <= text.size()) {
		const size_t end = text.find('\n', start);
		const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
		source.Execute(line.c_str());
		if (end == std::string::npos)
			break;
		start = end + 1;
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 16384)
		return 0;
	static const std::string s_Bundle = vorn::test::SourcePath("/tests/fixtures/scenario");
	const std::filesystem::path& documents = fuzz::EmptyScratchFolder("mission_generate");
	const std::string input(reinterpret_cast<const char*>(data), size);
	const size_t split = input.find("\n---\n");
	const std::string handOver = input.substr(0, split);
	const std::string palettes = split == std::string::npos ? std::string() : input.substr(split + 5);
	{
		CPlatform platform(s_Bundle.c_str(), documents.c_str());
		TSmartPtr<CDatabase> spDb(new CDatabase());
		spDb->GetRoot().Rename("SG");
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		CGameCharacter::Register(spDb);
		RegisterGameLocatorKinds(*spDb);
		RegisterGameObjectDef(*spDb);
		RegisterScenarioNodeKinds(*spDb);
		if (spDb->LoadTextInto("mission.hxx", spDb->GetRoot()) != 1)
			std::abort();
		const DBRef scenario = spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
		SFuzzHost host;
		host.m_Scenario = scenario;
		SetScenarioHost(&host);
		RunSource(spDb, scenario, handOver);
		RunSource(spDb, spDb->GetRoot().FindChild("game").GetOrCreateChild("scenario_palette"), palettes);
		// What the palettes could ask for at most, by type, before the layout.
		std::map<std::string, int> allowed;
		const DBRef all = spDb->GetRoot().ResolvePath("/game.scenario_palette");
		for (I32 p = 0; p < all.GetChildCount(); ++p)
			for (I32 s = 0; s < all.GetChild(p).GetChildCount(); ++s)
				for (I32 e = 0; e < all.GetChild(p).GetChild(s).GetChildCount(); ++e) {
					static const String s_strNone;
					const String& type = all.GetChild(p).GetChild(s).GetChild(e).GetString("type", s_strNone);
					if (!type.IsEmpty())
						allowed[type.GetText()] += 20;
				}
		if (scenario.GetParent().IsValid()) {
			scenario.SetUI32("state", 0);
			TSmartPtr<CGameWorldScenario> spWorld = MakeRef<CGameWorldScenario>(scenario);
			if (spWorld->Init(spDb->GetRoot().FindChild("level"))) {
				spWorld->GetRunState()->Resume(PAUSE_ANY);
				std::map<std::string, int> made;
				const DBRef records = spWorld->GetRunState()->GetEntityNode();
				for (I32 i = 0; i < records.GetChildCount(); ++i) {
					CDBNode* pNode = records.GetChild(i).GetNode();
					if (!pNode || !IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
						continue;
					const DBRef def = static_cast<CScenarioEntity*>(pNode)->GetDef();
					if (def.IsNull()) {
						std::fprintf(stderr, "fuzz_mission_generate: record %s has no definition\n", pNode->GetName().GetText());
						std::abort();
					}
					if (++made[def.GetName().GetText()] > allowed[def.GetName().GetText()] + 25 + 16) {
						std::fprintf(stderr, "fuzz_mission_generate: too many %s\n", def.GetName().GetText());
						std::abort();
					}
				}
				for (int frame = 0; frame < 100; ++frame)
					spWorld->Update(1.0f / 30.0f);
			}
		}
		SetScenarioHost(nullptr);
	}
	return 0;
}
