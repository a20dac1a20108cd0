/*
 * ImageFixtures.h: the image files that tests/tools/make_fixtures.py writes
 * into the fixture folder's "images/", read whole.
 */
#pragma once

#include "engine/core/Types.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn {

inline std::vector<byte> ReadImageFixture(const std::string& name) {
	std::ifstream file(std::string(VORN_FIXTURE_DIR) + "/images/" + name, std::ios::binary);
	EXPECT_TRUE(file.good()) << name;
	return std::vector<byte>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

} // namespace vorn
