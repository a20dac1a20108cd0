// dbcompile: compiles the text database sources of a folder into "db.qdc".
//
//   dbcompile OUTPUT.qdc ROOT FOLDER
//   dbcompile --check ROOT FOLDER [ROOT FOLDER]...
//
// The second form runs the text sources of each folder in order into one
// database and fails on any error or warning, writing nothing: the content
// build uses it for the sources the application reads as text at start-up.
//
// ROOT stands for the application bundle and FOLDER (relative to it, e.g.
// "data/db") holds the sources. The console's messages go to stderr; any
// error among them fails the compile and leaves no file.
#include "tools/dbcompile/DBCompiler.h"

#include "engine/core/Types.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
	if (argc >= 4 && std::string(argv[1]) == "--check" && argc % 2 == 0) {
		vorn::RecordMainThread();
		std::vector<vorn::tools::SSourceFolder> folders;
		for (int i = 2; i + 1 < argc; i += 2)
			folders.push_back({argv[i], argv[i + 1]});
		vorn::tools::SDBCompileResult result;
		const bool bOk = vorn::tools::CheckSources(folders, result);
		if (!result.m_Diagnostics.empty())
			std::fprintf(stderr, "%s", result.m_Diagnostics.c_str());
		if (!bOk) {
			std::fprintf(stderr, "dbcompile --check: %s\n", result.m_Failure.c_str());
			return 1;
		}
		return 0;
	}
	if (argc != 4) {
		std::fprintf(stderr, "%s", "usage: dbcompile OUTPUT.qdc ROOT FOLDER | dbcompile --check ROOT FOLDER [ROOT FOLDER]...\n");
		return 2;
	}
	vorn::RecordMainThread();
	const std::string output = argv[1];
	vorn::tools::SDBCompileResult result;
	const bool bOk = vorn::tools::CompileDatabase(argv[2], argv[3], result);
	if (!result.m_Diagnostics.empty())
		std::fprintf(stderr, "%s", result.m_Diagnostics.c_str());
	if (!bOk) {
		std::fprintf(stderr, "dbcompile: %s: %s\n", output.c_str(), result.m_Failure.c_str());
		return 1;
	}
	const std::string temporary = output + ".tmp";
	FILE* f = std::fopen(temporary.c_str(), "wb");
	bool bWritten = f && std::fwrite(result.m_aCompiled.data(), 1, result.m_aCompiled.size(), f) ==
		result.m_aCompiled.size();
	if (f && std::fclose(f) != 0)
		bWritten = false;
	if (!bWritten || std::rename(temporary.c_str(), output.c_str()) != 0) {
		std::remove(temporary.c_str());
		std::fprintf(stderr, "dbcompile: cannot write %s\n", output.c_str());
		return 1;
	}
	return 0;
}
