// The in-game console commands from untrusted lines: words from the 44
// command names with prefix patterns, "mission" and "light", numbers in 0x
// and signed forms, huge floats, paths, ";" and quotes, on a small level or
// on a world that failed to initialise. Must hold: no crash, and the bundle
// keeps its files as they were.
#include "engine/db/DBResource.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/app/InGameCommands.h"
#include "engine/world/WorldMessage.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorld.h"
#include "fuzz/FuzzHelpers.h"
#include "tests/TestPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vorn;
using fuzz::CSteer;

namespace {

// Several words match what the level holds, such as "door_1", "lamp_3", "gate" and "/fx.sparks",
// so commands get past their lookups; "/nope" and "nosuch" match nothing. Rename them here and in
// the level together. "1e39" lies above the largest float, about 3.4e38.
const char* const kWords[] = {"*", "\"*\"", "\"door_*\"", "door_1", "lamp_post", "_last", "0", "7", "999999999999",
	"mission", "light", "lamp_3", "on", "TOGGLE", "off", "OnDoorOpen", "gate", "open", "true", "1", "-1", "0x10",
	"0xFFFFFFFF", "-2147483648", "1e39", "340282366920938463463374607431768211456.5", "/fx.sparks", "/snd.bang",
	"/nope", "/", "..", "all", "ALL", "\"a;quit_nice\"", "\"x\\\"y\"", "%s%n", "Player", "Mutant", "Bandits", "",
	"dormant", "anim", "rumble", "emissive_fx", "nosuch", "door_*"};

DBRef MakeLevel(CApp& app) {
	const DBRef root = app.GetDatabase()->GetRoot();
	root.GetOrCreateChild("defs").CreateChild("game_obj_def", "door").SetI32("hp", 1);
	root.GetOrCreateChild("fx").GetOrCreateChild("sparks").SetI32("count", 1);
	root.GetOrCreateChild("snd").GetOrCreateChild("bang").SetI32("volume", 1);
	const DBRef level = root.GetOrCreateChild("level");
	const DBRef locators = level.GetOrCreateChild("locators");
	// All three share the one definition made above, and "door_*" fits two of them, so a pattern
	// can select some objects and leave others.
	for (const char* name : {"door_1", "door_2", "lamp_post"})
		locators.CreateChild("gloc", name).SetString("def", "/defs.door");
	level.GetOrCreateChild("lights").CreateChild("glight", "lamp_3");
	level.GetOrCreateChild("script").GetOrCreateChild("mission").GetOrCreateChild("OnDoorOpen");
	return level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static const std::filesystem::path s_Bundle = vorn::test::SourcePath("/tests/fixtures");
	// Taken once, before the first input runs any command, and compared after every input. It must
	// stay below s_Bundle, which it reads.
	static const std::string s_Before = fuzz::DescribeFolder(s_Bundle);
	const std::filesystem::path& documents = fuzz::EmptyScratchFolder("game_commands");
	CSteer steer(data, size);
	{
		// Destruction runs in reverse order of declaration: the world's reference goes before the
		// commands, then the app they refer to, and the platform last.
		CPlatform platform(s_Bundle.c_str(), documents.c_str());
		CApp app;
		CInGameCommands commands(app);
		TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
		TSmartPtr<CSGAnimation> spGate = MakeRef<CSGAnimation>("gate");
		TSmartPtr<CAnimationData> spClip = MakeRef<CAnimationData>();
		spClip->m_fRate = 30;
		spClip->m_uiFrameCount = 2;
		// Only the gate is handed this raw pointer; nothing here deletes it.
		CAnimationInstance* pOpen = new CAnimationInstance("open");
		pOpen->SetClip(spClip);
		spGate->AddAnimation(pOpen);
		// A level whose scene holds the gate, or a world whose initialisation
		// failed (and so has no scene).
		if (steer.Next() & 1) {
			// With the bit clear none of this runs: Init and SetWorld are not called, and the gate
			// stays outside any scene.
			const DBRef level = MakeLevel(app);
			TSmartPtr<CSGGroup> spScene = MakeRef<CSGGroup>("scene");
			spScene->AddChild(spGate);
			TSmartPtr<CDBResource> spResource(new CDBResource());
			spResource->SetName("scene");
			spResource->SetObject(spScene);
			// The scene must hang below "environment" before Init reads the level.
			level.GetOrCreateChild("environment").AddChild(DBRef(spResource.Get()), false);
			RegisterWorldClasses(level.GetDatabase());
			RegisterGameObjects(level.GetDatabase());
			if (spWorld->Init(level))
				commands.SetWorld(spWorld);
		}
		RegisterInGameCommands(app, commands);
		CDBConsole console(&app.GetConsole());
		for (int lines = 0; lines < 8 && steer.More(); ++lines) {
			std::string line = kInGameCommands[steer.Next() % kInGameCommandCount].pszName;
			// Up to four words follow the command: byte 7 gives two.
			const int args = steer.Next() % 5;
			for (int i = 0; i < args; ++i) {
				line += ' ';
				// Words are joined as they are, with any quotes coming from the table itself. The
				// empty word leaves just a space.
				line += kWords[steer.Next() % (sizeof(kWords) / sizeof(kWords[0]))];
			}
			console.Execute(line.c_str());
		}
		// Stopping and unregistering come while the app, the commands and the world still exist,
		// before the scope ends.
		commands.StopPlayedFx();
		commands.StopPlayedSounds();
		UnregisterInGameCommands(app, commands);
	}
	// Compared outside the scope, so that files written while the app and platform shut down count
	// as well.
	if (fuzz::DescribeFolder(s_Bundle) != s_Before) {
		std::fprintf(stderr, "fuzz_game_commands: the bundle changed\n");
		std::abort();
	}
	return 0;
}
