/*
 * Turns kerning written between letter classes into pair tables for single fonts. ReadClassPairs
 * checks and collects the lines of the file, then ExpandKerning scales each class pair to one font
 * and uses ClassMembers to spread it over the characters on both sides. Both stop at the first
 * error and leave in their output what they had gathered.
 */
#include "tools/fontgen/Kerning.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <cstdlib>

namespace fontgen {

namespace {

// The shared classes: a class's first character, then its members on the
// left and on the right (Latin-1 bytes). Every other character is a class
// of its own on either side.
struct SClassDef {
	int code;
	const char* left;
	const char* right;
};

// The sides differ where a letter's two edges do: \xE6 begins like 'a' and ends like 'e', so it is
// in the right list of 'a' and the left list of 'e'.
const SClassDef s_aClasses[] = {
	{'A', "A\xC0\xC1\xC2\xC3\xC4\xC5", "A\xC0\xC1\xC2\xC3\xC4\xC5\xC6"},
	{'C', "C\xC7", "C\xC7"},
	{'D', "D\xD0", "D"},
	{'E', "E", "E\xC8\xC9\xCA\xCB"},
	{'O', "O\xD2\xD3\xD4\xD5\xD6\xD8", "O\xD2\xD3\xD4\xD5\xD6\xD8"},
	{'U', "U\xD9\xDA\xDB\xDC", "U\xD9\xDA\xDB\xDC"},
	{'Y', "Y\xDD", "Y"},
	{'a', "a\xE0\xE1\xE2\xE3\xE4\xE5", "a\xE0\xE1\xE2\xE3\xE4\xE5\xE6"},
	{'c', "c\xE7", "c\xE7"},
	{'e', "e\xE8\xE9\xEA\xEB\xE6", "e\xE8\xE9\xEA\xEB"},
	{'n', "n\xF1", "n\xF1"},
	{'o', "o\xF2\xF3\xF4\xF5\xF6\xF8", "o\xF2\xF3\xF4\xF5\xF6\xF8"},
	{'u', "u", "u\xF9\xFA\xFB\xFC"},
	{'y', "y\xFD", "y\xFD"},
};

// The whole field as a number; false for an empty field or trailing text.
bool Number(const std::string& field, int& out) {
	char* end = nullptr;
	const long v = std::strtol(field.c_str(), &end, 10);
	out = int(v);
	// The empty check is needed because strtol leaves end on the terminator for an empty string,
	// just as after a full parse.
	return !field.empty() && *end == '\0';
}

bool Number(const std::string& field, double& out) {
	char* end = nullptr;
	out = std::strtod(field.c_str(), &end);
	return !field.empty() && *end == '\0';
}

// Nearest whole number, halves away from zero.
int Round(double v) { return int(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5)); }

} // namespace

std::vector<int> ClassMembers(int classCode, bool left) {
	for (const SClassDef& c : s_aClasses)
		if (c.code == classCode) {
			std::vector<int> members;
			// Without the cast a signed char would turn \xC0 into -64 instead of 192.
			for (const char* p = left ? c.left : c.right; *p; ++p)
				members.push_back(uint8_t(*p));
			return members;
		}
	return {classCode};
}

bool ReadClassPairs(const std::string& path, std::vector<SClassPair>& pairs, std::string& error) {
	std::ifstream in(path);
	if (!in) {
		error = "cannot read " + path;
		return false;
	}
	std::string text;
	int number = 0;
	bool header = false;
	while (std::getline(in, text)) {
		++number;
		if (text.empty() || text[0] == '#')
			continue;
		if (!header) { // the column names
			header = true;
			continue;
		}
		std::istringstream line(text);
		std::string left, right, k, boldK, only;
		std::getline(line, left, ',');
		std::getline(line, right, ',');
		std::getline(line, k, ',');
		std::getline(line, boldK, ',');
		std::getline(line, only, ',');
		SClassPair pair;
		// The last two fields are optional: a line that ends early leaves their strings empty.
		if (!Number(left, pair.left) || !Number(right, pair.right) || !Number(k, pair.k) ||
			(!boldK.empty() && !Number(boldK, pair.boldK)) || (!only.empty() && !Number(only, pair.rightOnly)) ||
			pair.left < 32 || pair.left > 255 || pair.right < 32 || pair.right > 255) {
			error = path + ":" + std::to_string(number) + ": not a class pair: " + text;
			return false;
		}
		// Tested on the text, not the value, so a written 0 switches the pair off in bold.
		if (boldK.empty())
			pair.boldK = pair.k;
		pairs.push_back(pair);
	}
	return true;
}

bool ExpandKerning(const SFont& font, const std::vector<SClassPair>& pairs, std::map<uint32_t, int>& table,
				   std::string& error) {
	table.clear();
	// The length test keeps size() - 5 from wrapping around on short names.
	const bool bold = font.registryName.size() > 5 &&
					  font.registryName.compare(font.registryName.size() - 5, 5, "_bold") == 0;
	for (const SClassPair& pair : pairs) {
		// At size 30 a k of -0.05 gives -1.5, hence -2, while 0.01 gives 0.3, hence 0, and is
		// dropped before its codes are checked.
		const int offset = Round((bold ? pair.boldK : pair.k) * font.size);
		if (offset == 0)
			continue;
		for (int first : ClassMembers(pair.left, true))
			for (int second : ClassMembers(pair.right, false)) {
				if (pair.rightOnly && second != pair.rightOnly)
					continue;
				const uint32_t key = uint32_t(first) << 16 | uint32_t(second);
				// binary_search relies on font.codes being in ascending order.
				if (!std::binary_search(font.codes.begin(), font.codes.end(), uint16_t(first)) ||
					!std::binary_search(font.codes.begin(), font.codes.end(), uint16_t(second))) {
					error = font.registryName + ": the kerning pair " + std::to_string(first) + ", " +
							std::to_string(second) + " names a code the font lacks";
					return false;
				}
				// emplace keeps an existing entry, so a pair reached twice is an error even when
				// both offsets agree.
				if (!table.emplace(key, offset).second) {
					error = font.registryName + ": two class pairs give the pair " + std::to_string(first) + ", " +
							std::to_string(second);
					return false;
				}
			}
	}
	return true;
}

} // namespace fontgen
