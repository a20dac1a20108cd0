// barpack: packs folders into one ".bar" archive for the engine to mount.
//
//   barpack [-z PATTERN]... OUTPUT.bar FOLDER[=PREFIX]...
//
// Every file below each FOLDER becomes an entry named PREFIX/its path from
// FOLDER ("/" separators; without PREFIX the path alone). Entries whose name
// matches a -z PATTERN ('*' wildcard, case ignored) are stored compressed.
#include "tools/barpack/BarWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Usage() {
	std::fprintf(stderr, "%s",
		"usage: barpack [-z PATTERN]... OUTPUT.bar FOLDER[=PREFIX]...\n"
		"  -z PATTERN  store entries whose name matches PATTERN compressed\n");
	return 2;
}

} // namespace

int main(int argc, char** argv) {
	vorn::tools::CBarWriter writer;
	int i = 1;
	for (; i < argc && argv[i][0] == '-'; ++i) {
		if (std::strcmp(argv[i], "-z") == 0 && i + 1 < argc)
			writer.AddCompressRule(argv[++i]);
		else
			return Usage();
	}
	if (argc - i < 2)
		return Usage();
	const std::string output = argv[i++];
	std::string error;
	for (; i < argc; ++i) {
		const std::string source = argv[i];
		const size_t split = source.find('=');
		const std::string folder = split == std::string::npos ? source : source.substr(0, split);
		const std::string prefix = split == std::string::npos ? std::string() : source.substr(split + 1);
		if (!writer.AddFolder(folder, prefix, error)) {
			std::fprintf(stderr, "barpack: %s\n", error.c_str());
			return 1;
		}
	}
	if (!writer.WriteFile(output, error)) {
		std::fprintf(stderr, "barpack: %s: %s\n", output.c_str(), error.c_str());
		return 1;
	}
	return 0;
}
