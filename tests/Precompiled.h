/*
 * Precompiled.h: GoogleTest and the standard headers the tests
 * use most, compiled once per test program as CMake's precompiled header
 * together with the engine's (see engine/core/Precompiled.h). Nothing
 * includes it by name.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
