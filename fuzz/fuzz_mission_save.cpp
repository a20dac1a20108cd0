// A saved mission from untrusted text: the input runs as a text-database
// source into the save's scenario node of a database holding the mission
// fixture level (tests/fixtures/scenario/mission.hxx); with "state" 1 a
// mission world resumes it on that level and runs 300 frames, then is
// destroyed. Must hold: no crash, hang or leak; set-up fails only when
// "in_state" or "run_state" is a record of the wrong class (or the input
// took the level's environment or the mission camera's definition away),
// the evacuation status answers in -1..3 every frame, and every unit's
// position stays finite.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "fuzz/FuzzHelpers.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioTypes.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/level/GameLocator.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectDef.h"
#include "tests/TestPaths.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vorn;

namespace {

struct SFuzzHost : IScenarioHost {
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef m_Scenario;
};

bool IsWrongRecord(const DBRef& scenario, const char* name, const SClassDesc* pClass) {
	const DBRef record = scenario.FindChild(name);
	return record.IsValid() && !IsKindOf(record.Get(), pClass);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 16384)
		return 0;
	static const std::string s_Bundle = vorn::test::SourcePath("/tests/fixtures/scenario");
	const std::filesystem::path& documents = fuzz::EmptyScratchFolder("mission_save");
	const std::string input(reinterpret_cast<const char*>(data), size);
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
		{
			CDBConsole source(spDb, 0);
			source.SetCurrent(scenario);
			size_t start = 0;
			while (start <= input.size()) {
				const size_t end = input.find('\n', start);
				const std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
				source.Execute(line.c_str());
				if (end == std::string::npos)
					break;
				start = end + 1;
			}
		}
		// The source may have replaced or renamed the node itself.
		if (scenario.GetParent().IsValid()) {
			scenario.SetUI32("state", 1);
			const bool bWrong = IsWrongRecord(scenario, "in_state", &CScenarioIOState::s_ClassDesc) ||
				IsWrongRecord(scenario, "run_state", &CScenarioRunState::s_ClassDesc);
			const DBRef level = spDb->GetRoot().FindChild("level");
			// Without the mission camera's definition no mission can stand.
			const bool bLevelWhole = level.FindChild("environment").IsValid() &&
				IsKindOf(spDb->GetRoot().ResolvePath("/game.class.default_camera.instance").Get(),
						 &CScenarioCamera::s_ClassDesc);
			TSmartPtr<CGameWorldScenario> spWorld = MakeRef<CGameWorldScenario>(scenario);
			const bool bReady = spWorld->Init(level);
			if (bLevelWhole && bReady == bWrong) {
				std::fprintf(stderr, "fuzz_mission_save: set-up answered %d for a wrong record %d\n", int(bReady), int(bWrong));
				std::abort();
			}
			if (bReady) {
				spWorld->GetRunState()->Resume(PAUSE_ANY);
				for (int frame = 0; frame < 300; ++frame) {
					spWorld->Update(1.0f / 30.0f);
					const I32 evac = spWorld->GetRunState()->GetEvacStatus();
					if (evac < -1 || evac > 3) {
						std::fprintf(stderr, "fuzz_mission_save: evacuation status %d\n", int(evac));
						std::abort();
					}
					// A unit never walks to a place that is no place.
					const DBRef records = spWorld->GetRunState()->GetEntityNode();
					for (I32 i = 0; i < records.GetChildCount(); ++i) {
						CDBNode* pNode = records.GetChild(i).GetNode();
						if (!pNode || !IsKindOf(pNode, &CScenarioUnit::s_ClassDesc))
							continue;
						const Vec3f p = static_cast<CScenarioUnit*>(pNode)->GetPosition();
						if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
							std::fprintf(stderr, "fuzz_mission_save: unit %s left the world\n", pNode->GetName().GetText());
							std::abort();
						}
					}
				}
			}
		}
		SetScenarioHost(nullptr);
	}
	return 0;
}
