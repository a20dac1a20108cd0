// Abilities, sequences and effects from untrusted text: the input runs as a
// text-database source into "/game" of a database holding the mission
// fixture level (tests/fixtures/scenario/mission.hxx), so it may bring
// "ability", "sequence" and "effect" nodes (any "action" string, negative
// durations, unknown scopes, huge "streaks", sequences of any shape). A
// mission world is laid out on that level; an owner of the squad and a
// mutant three units away are placed, the owner takes every ability under
// "/game.ability", uses each (unaimed, at a point, on the mutant) and the
// mission runs 100 frames. Must hold: no crash, hang or leak; every
// keyframe walk ends (a hang is the failure the fuzzer sees).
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
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vorn;

namespace {

struct SFuzzHost : IScenarioHost {
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef m_Scenario;
};

CScenarioUnit* Place(const DBRef& records, const DBRef& def, const char* name, const Vec3f& at, CGameWorldScenario* pWorld) {
	const DBRef node = records.CreateChild("scenario_unit", name);
	if (!IsKindOf(node.Get(), &CScenarioUnit::s_ClassDesc))
		return nullptr;
	CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(node.Get());
	pUnit->SetPosition(at);
	pUnit->SetDef(def);
	return pUnit->OnSpawn(pWorld) ? pUnit : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 16384)
		return 0;
	static const std::string s_Bundle = vorn::test::SourcePath("/tests/fixtures/scenario");
	const std::filesystem::path& documents = fuzz::EmptyScratchFolder("abilities");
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
		const DBRef game = spDb->GetRoot().FindChild("game");
		// Unit definitions of both sides, beside what the input brings.
		DBRef units = game.GetOrCreateChild("fuzz_units");
		DBRef squad = units.CreateChild("scenario_unit_def", "squad");
		squad.SetUI32("faction", 0);
		squad.SetReal("vision_range", 30.0f);
		DBRef mutant = units.CreateChild("scenario_unit_def", "mutant");
		mutant.SetUI32("faction", 1);
		{
			CDBConsole source(spDb, 0);
			source.SetCurrent(game);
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
		const DBRef scenario = spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
		SFuzzHost host;
		host.m_Scenario = scenario;
		SetScenarioHost(&host);
		scenario.SetUI32("state", 0);
		TSmartPtr<CGameWorldScenario> spWorld = MakeRef<CGameWorldScenario>(scenario);
		if (spWorld->Init(spDb->GetRoot().FindChild("level")) && squad.GetParent().IsValid() && mutant.GetParent().IsValid()) {
			spWorld->GetRunState()->Resume(PAUSE_ANY);
			const DBRef records = spWorld->GetRunState()->GetEntityNode();
			CScenarioUnit* pOwner = Place(records, squad, "fuzz_owner", Vec3f(10, 0, 10), spWorld.Get());
			CScenarioUnit* pMutant = Place(records, mutant, "fuzz_mutant", Vec3f(13, 0, 10), spWorld.Get());
			if (pOwner && pMutant) {
				TSmartPtr<CScenarioUnit> spOwner(pOwner);
				TSmartPtr<CScenarioUnit> spMutant(pMutant);
				pOwner->AddSighting(pMutant, true);
				const DBRef abilities = game.FindChild("ability");
				for (I32 i = 0; i < abilities.GetChildCount() && i < 64; ++i) {
					const String name = abilities.GetChild(i).GetName();
					pOwner->AddAbilities(name);
					pOwner->RebuildAbilities();
					const SAbilityRef ref = SAbilityRef::Find(pOwner, name);
					if (!ref.IsLive())
						continue;
					ref.m_Ability.Get()->Use(ref.m_Data.Get());
					ref.Update(1.0f);
					if (!ref.IsLive())
						continue;
					ref.m_Ability.Get()->UseAt(ref.m_Data.Get(), Vec3f(12, 0, 12));
					ref.Update(1.0f);
					if (ref.IsLive() && !pMutant->IsDestroyed())
						ref.m_Ability.Get()->UseOn(ref.m_Data.Get(), pMutant);
				}
				for (int frame = 0; frame < 100; ++frame)
					spWorld->Update(1.0f / 30.0f);
			}
		}
		spWorld = nullptr;
		SetScenarioHost(nullptr);
	}
	return 0;
}
