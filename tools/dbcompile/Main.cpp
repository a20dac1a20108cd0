// dbcompile: compiles the text database sources of a folder into "db.qdc".
//
//   dbcompile OUTPUT.qdc ROOT FOLDER
//
// ROOT stands for the application bundle and FOLDER (relative to it, e.g.
// "data/db") holds the sources. The console's messages go to stderr; any
// error among them fails the compile and leaves no file.
#include "tools/dbcompile/DBCompiler.h"

#include "engine/core/Types.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
	if (argc != 4) {
		std::fprintf(stderr, "%s", "usage: dbcompile OUTPUT.qdc ROOT FOLDER\n");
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
