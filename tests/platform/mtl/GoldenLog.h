/*
 * GoldenLog.h: compares the Metal-like layer's command log with a golden
 * transcript under tests/golden/metal/ (lines starting with '#' are the
 * transcript's comments). On a difference the actual log is written to
 * metal-actual/ in the build folder; VORN_UPDATE_GOLDEN=1 rewrites the
 * golden instead, keeping its comment lines.
 */
#pragma once

#include "engine/platform/mtl/MTLRecorder.h"
#include "tests/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vorn::test {

inline std::string ReadGoldenLog(const std::string& path, std::string* pComments) {
	std::ifstream in(path);
	std::string line, body;
	while (std::getline(in, line)) {
		if (!line.empty() && line[0] == '#') {
			if (pComments)
				*pComments += line + "\n";
			continue;
		}
		body += line + "\n";
	}
	return body;
}

// Empty when the log matches, else a message naming both files.
inline std::string CompareWithGoldenLog(const char* name) {
	const std::string golden = std::string(VORN_SOURCE_DIR) + "/tests/golden/metal/" + name + ".txt";
	const std::string actual = mtl::Recorder().GetText().GetText();
	std::string comments;
	const std::string expected = ReadGoldenLog(golden, &comments);
	if (actual == expected)
		return std::string();
	const char* update = std::getenv("VORN_UPDATE_GOLDEN");
	if (update && std::string(update) == "1") {
		std::ofstream(golden) << comments << actual;
		return std::string();
	}
	const std::filesystem::path dir = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "metal-actual";
	std::filesystem::create_directories(dir);
	const std::filesystem::path out = dir / (std::string(name) + ".txt");
	std::ofstream(out) << comments << actual;
	return "the command log differs from " + golden + "; the actual log is in " + out.string();
}

} // namespace vorn::test
