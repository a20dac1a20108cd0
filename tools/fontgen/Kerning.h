/*
 * Kerning.h: the Latin fonts' kerning, authored as class pairs
 * (data/fonts/kerning_classes.csv) and expanded here into each kerned font's
 * pair table: every member of the left class followed by every member of the
 * right class, at k times the font's size rounded, none when that is 0.
 */
#pragma once

#include "tools/fontgen/FontTable.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct SClassPair {
	int left = 0, right = 0; // the classes' first characters
	double k = 0, boldK = 0; // boldK == k unless the bold cut differs
	int rightOnly = 0;		 // 0, or the one member of the right class kept
};

// False with the line and what is wrong with it.
bool ReadClassPairs(const std::string& path, std::vector<SClassPair>& pairs, std::string& error);

// The pair table of a kerned font (key: first code << 16 | second code).
// False when two class pairs give one key, or a key names a code the font lacks.
bool ExpandKerning(const SFont& font, const std::vector<SClassPair>& pairs, std::map<uint32_t, int>& table,
				   std::string& error);

// The members of a class, by side (first or second character).
std::vector<int> ClassMembers(int classCode, bool left);

} // namespace fontgen
