// The program's entry point. It runs the engine's start-up self test and
// reports the result; then, until the application exists, it is a console on
// a database: `vorn [FOLDER] [--exec LINE]...` loads the text sources at the
// top of FOLDER (none without one), runs each --exec line, or without any
// every line of standard input, in command mode, and prints what the console
// writes.
#include "engine/core/SelfTest.h"
#include "engine/core/String.h"
#include "engine/core/Types.h"
#include "engine/db/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"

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
	std::fprintf(stderr, "usage: vorn [FOLDER] [--exec LINE]...\n");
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
	std::vector<const char*> lines;
	for (int i = 1; i < argc; ++i) {
		if (std::strcmp(argv[i], "--exec") == 0) {
			if (i + 1 >= argc) {
				PrintUsage();
				return 2;
			}
			lines.push_back(argv[++i]);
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
		TSmartPtr<CDatabase> spDatabase(new CDatabase());
		if (folder) {
			spDatabase->Import("*.hxx");
			spDatabase->Import("*.csv");
		}
		CDBConsole console(spDatabase.Get(), 1);
		CConsoleOutput output;
		output.m_Listener.Subscribe(console.m_output, &output, &CConsoleOutput::OnText);
		if (lines.empty())
			RunStandardInput(console);
		for (const char* line : lines)
			console.Execute(line);
	}
	CDBConsole::FreeLexicons();
	return 0;
}
