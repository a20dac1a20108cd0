// The application's console commands from untrusted lines: words from the
// 45 command names with paths, numbers (0x forms, huge ones), quotes and
// "%" text, on an application started on the test content, while INIT is
// current or after its hand-over. Must hold: no crash, and nothing written
// outside the documents folder (the bundle keeps its files as they were).
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/app/AppCommands.h"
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

const char* const kArgs[] = {"/", ".", "/game.current", "/game.current.world", "/keybind", "/dev.hide_stuff", "..",
	"../x", "a/b", "Basecamp", "Worldmap", "Scenario_Jungle_A", "_Empty_world_map", "cutscene_title", "0", "1", "-1",
	"0x1", "0xFFFFFFFF", "99999999999999999999", "\"a b\"", "\"%s%n%d\"", "%s", "%%", "TITLE", "LOAD", "BASECAMP",
	"r", "R", "s", "m", "mipmap_debug", "wolf", "\"Wolf Red-7!\"", "*.*", "round", "nosuch", "\"go Basecamp\"", ""};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static const std::filesystem::path s_Bundle = vorn::test::SourcePath("/tests/fixtures");
	static const std::string s_Before = fuzz::DescribeFolder(s_Bundle);
	const std::filesystem::path& documents = fuzz::EmptyScratchFolder("app_commands");
	CSteer steer(data, size);
	{
		CPlatform platform(s_Bundle.c_str(), documents.c_str());
		CApp app;
		if (!app.Init())
			std::abort();
		// After the hand-over, or still in INIT.
		if (steer.Next() & 1)
			for (int i = 0; i < 8; ++i) {
				Event_Update update{};
				update.m_fDt = 1.0f / 30.0f;
				app.OnUpdate(update);
				Event_Render render{};
				app.OnRender(render);
			}
		CDBConsole console(&app.GetConsole());
		for (int lines = 0; lines < 8 && steer.More(); ++lines) {
			std::string line = kAppCommands[steer.Next() % kAppCommandCount].pszName;
			if (steer.Next() & 1)
				line[0] = char(line[0] - 'a' + 'A');
			const int args = steer.Next() % 4;
			for (int i = 0; i < args; ++i) {
				line += ' ';
				line += kArgs[steer.Next() % (sizeof(kArgs) / sizeof(kArgs[0]))];
			}
			console.Execute(line.c_str());
		}
	}
	if (fuzz::DescribeFolder(s_Bundle) != s_Before) {
		std::fprintf(stderr, "fuzz_app_commands: the bundle changed\n");
		std::abort();
	}
	return 0;
}
