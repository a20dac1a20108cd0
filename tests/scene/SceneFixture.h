// The loader of the scene fixtures, shared by the culler and animation rigs
// (a test may use both).
#pragma once

#include "engine/core/Types.h"
#include "tests/TestPaths.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::test {

inline std::vector<byte> SceneFixture(const std::string& name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/scene/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace vorn::test
