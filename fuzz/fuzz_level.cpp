// A level from untrusted text: the input runs as a text-database source into
// the node "/level" of a fresh database that knows the world's object,
// locator, light and environment kinds; a game world is set up on it,
// restarted twice, and given "set_detaillevel" and "set_3dres" with the
// input's last line as their arguments; the level's triggers are brushed
// with that line's words, and a mission world on the same level checks it
// and repairs every entry. Must hold: no crash, hang or leak, set-up fails
// only for a level without an "environment", and the repairs detach
// nothing outside the level's locators.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "game/world/env/EnvironmentNodes.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "fuzz/FuzzHelpers.h"
#include "tests/TestPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 16384)
		return 0;
	static const std::string s_Bundle = vorn::test::SourcePath("/tests/fixtures/world");
	const std::filesystem::path& documents = fuzz::EmptyScratchFolder("level");
	const std::string input(reinterpret_cast<const char*>(data), size);
	const size_t lastBreak = input.find_last_of('\n');
	const std::string arguments = lastBreak == std::string::npos ? input : input.substr(lastBreak + 1);
	{
		CPlatform platform(s_Bundle.c_str(), documents.c_str());
		TSmartPtr<CDatabase> spDb(new CDatabase());
		RegisterWorldClasses(spDb);
		RegisterGameObjects(spDb);
		RegisterGameLocatorKinds(*spDb);
		RegisterGameLightKinds(*spDb);
		RegisterGameWorldNodeTypes(*spDb);
		const DBRef level = spDb->GetRoot().GetOrCreateChild("level");
		{
			CDBConsole source(spDb, 0);
			source.SetCurrent(level);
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
		TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
		const DBRef environment = level.FindChild("environment");
		const bool bHasEnvironment = environment.IsValid() && environment.GetDatabase() != nullptr;
		if (spWorld->Init(level) != bHasEnvironment) {
			std::fprintf(stderr, "fuzz_level: set-up answered against the environment\n");
			std::abort();
		}
		if (bHasEnvironment) {
			spWorld->LoadLevel();
			spWorld->LoadLevel();
		}
		CDBConsole console(spDb, 1);
		console.Execute(("set_detaillevel " + arguments).c_str());
		console.Execute(("set_3dres " + arguments).c_str());
		if (bHasEnvironment) {
			TArray<String> words = String(arguments.c_str()).Split(" ");
			String mode = words.GetCount() > 1 ? words[1] : String("expand");
			const DBRef triggers = spWorld->GetTriggers().GetSource();
			for (I32 i = 0; i < triggers.GetChildCount() && i < 16; ++i) {
				IDBGameInstance* pTrigger = AsGameInstance(triggers.GetChild(i));
				spWorld->GetTriggers().ApplyBrush(pTrigger, mode, words);
				spWorld->GetTriggers().ToggleBrushMode(mode);
				spWorld->GetTriggers().ApplyBrush(pTrigger, mode, words);
			}
		}
		spWorld = nullptr;

		// The checks and repairs of a mission world on the same level.
		RegisterScenarioNodeKinds(*spDb);
		const DBRef sentinel = spDb->GetRoot().GetOrCreateChild("sentinel").GetOrCreateChild("kept");
		const DBRef scenario = spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
		TSmartPtr<CGameWorldScenario> spMission = MakeRef<CGameWorldScenario>(scenario);
		spMission->Init(level);
		spMission->CheckLevel();
		spMission->FixAllErrors();
		const DBRef errors = spMission->GetErrorsNode();
		for (I32 i = 0; i < errors.GetChildCount(); ++i)
			spMission->FixErrors(errors.GetChild(i));
		spMission->CheckLevel();
		if (sentinel.GetParent().GetParent().Get() != spDb->GetRoot().Get() ||
			level.GetParent().Get() != spDb->GetRoot().Get() || scenario.GetParent().GetParent().Get() != spDb->GetRoot().Get()) {
			std::fprintf(stderr, "fuzz_level: a repair detached a node outside the level's locators\n");
			std::abort();
		}
		spMission = nullptr;
	}
	return 0;
}
