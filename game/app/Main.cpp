// The program's entry point. It runs the engine's start-up self test and
// reports the result; then, until the application's frame exists, it is the
// application's console: `vorn [FOLDER] [--campaign SETTINGS] [--exec LINE]...`
// makes the application, loads the text sources at the top of FOLDER (none
// without one), with --campaign starts a new campaign with the settings of
// that name, runs each --exec line, or without any every line of standard
// input, in command mode ("sim" commands included), and prints what the
// console writes.
#include "engine/core/SelfTest.h"
#include "engine/core/String.h"
#include "engine/core/Types.h"
#include "engine/db/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace vorn;

class CConsoleOutput {
public:
	void OnText(String& text) {
		std::fwrite(text.GetText(), 1, size_t(text.GetLength()), stdout);
		std::fflush(stdout);
	}
	TEventListener<String> m_Listener;
};

void PrintUsage() {
	std::fprintf(stderr, "usage: vorn [FOLDER] [--campaign SETTINGS] [--exec LINE]...\n");
}

// Every line of standard input, its line end (LF or CR LF) taken off.
void RunStandardInput(CDBConsole& console) {
	char* pLine = nullptr;
	size_t capacity = 0;
	ssize_t length;
	while ((length = getline(&pLine, &capacity, stdin)) >= 0) {
		while (length > 0 && (pLine[length - 1] == '\n' || pLine[length - 1] == '\r'))
			pLine[--length] = '\0';
		console.Execute(pLine);
	}
	std::free(pLine);
}

} // namespace

int main(int argc, char** argv) {
	vorn::RecordMainThread();
	const bool passed = vorn::RunEngineSelfTest();
	std::printf("vorn: engine self test %s\n", passed ? "passed" : "failed");
	std::fflush(stdout);
	if (!passed)
		return 1;

	const char* folder = nullptr;
	const char* campaignSettings = nullptr;
	std::vector<const char*> lines;
	for (int i = 1; i < argc; ++i) {
		const bool exec = std::strcmp(argv[i], "--exec") == 0;
		if (exec || std::strcmp(argv[i], "--campaign") == 0) {
			if (i + 1 >= argc) {
				PrintUsage();
				return 2;
			}
			if (exec)
				lines.push_back(argv[++i]);
			else
				campaignSettings = argv[++i];
		} else if (!folder && std::strncmp(argv[i], "--", 2) != 0) {
			folder = argv[i];
		} else {
			PrintUsage();
			return 2;
		}
	}

	{
		// The folder is the root the database's files are read from.
		std::unique_ptr<CPlatform> pPlatform;
		if (folder)
			pPlatform = std::make_unique<CPlatform>(folder, folder);
		CApp app;
		CDatabase* pDatabase = app.GetDatabase();
		if (folder) {
			pDatabase->Import("*.hxx");
			pDatabase->Import("*.csv");
		}
		CDBConsole& console = app.GetConsole();
		CConsoleOutput output;
		output.m_Listener.Subscribe(console.m_output, &output, &CConsoleOutput::OnText);
		if (campaignSettings)
			app.StartScratchCampaign(campaignSettings);
		if (lines.empty())
			RunStandardInput(console);
		for (const char* line : lines)
			console.Execute(line);
	}
	CDBConsole::FreeLexicons();
	return 0;
}
