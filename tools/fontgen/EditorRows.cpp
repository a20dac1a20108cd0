// The editor font's glyph rows, authored from rules rather than taken from
// FreeType as they come: debug views lay text out against these exact
// numbers. FreeType gives the starting advances and the shapes of the signs;
// the rules fix the letters, the digits and the edges of every box.
#include "tools/fontgen/FontTable.h"
#include "tools/fontgen/Glyphs.h"

#include <algorithm>
#include <map>
#include <set>

namespace fontgen {

namespace {

// The letter an accented letter of Latin-1 is built on ('.' for none), 192 to 255.
const char s_aszBases[] = "AAAAAA.CEEEEIIII.NOOOOO..UUUUY..aaaaaa.ceeeeiiii.nooooo..uuuuy.y";

int BaseLetter(int c) {
	if (c < 192 || c > 255 || s_aszBases[c - 192] == '.')
		return 0;
	return s_aszBases[c - 192];
}

// Boxes that start one pixel left of the pen: shapes that lean or reach out.
const std::set<int> s_LeftOfPen = {65,  86,  87,  88,  89,  84,  74,  192, 193, 194, 195, 196, 197, 221,
								   118, 119, 121, 253, 255, 102, 47,  92,  95,  198, 44,  59,  191, 96};
// Boxes whose right edge lies on the advance (straight right stems); every
// other box reaches one pixel past it.
const std::set<int> s_EndOnAdvance = {66,  68,  69,  70,  72,  73,  75,  76,  77,  78,  80,  82,  85,  200,
									  201, 202, 203, 204, 205, 206, 207, 209, 217, 218, 219, 220, 98,  100,
									  104, 108, 109, 110, 117, 241, 249, 250, 251, 252, 208, 222};

// How many glyphs advance exactly as far as a digit.
const int DIGIT_WIDTH_GLYPHS = 75;

bool IsAccentedCapital(int c) {
	return (c >= 192 && c <= 197) || (c >= 200 && c <= 207) || (c >= 209 && c <= 214) || (c >= 217 && c <= 221);
}

// Top and height of the letters and digits; false for the signs.
bool LetterBox(int c, int& y, int& h) {
	static const std::string s_Short = "acemnorsuvwxz", s_Tall = "bdfhikl", s_Descending = "gpqy";
	if (c == 32 || c == 160) {
		y = 11, h = 3;
	} else if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')) {
		y = 1, h = c == 'Q' ? 12 : 11;
	} else if (c == '@') {
		y = 1, h = 12;
	} else if (c < 128 && s_Short.find(char(c)) != std::string::npos) {
		y = 4, h = 8;
	} else if (c < 128 && s_Tall.find(char(c)) != std::string::npos) {
		y = 1, h = 11;
	} else if (c < 128 && s_Descending.find(char(c)) != std::string::npos) {
		y = 4, h = 10;
	} else if (c == 'j') {
		y = 1, h = 13;
	} else if (c == 't') {
		y = 2, h = 10;
	} else if (IsAccentedCapital(c)) {
		y = -1, h = 13;
	} else if (c == 199 || c == 253 || c == 254 || c == 255) { // Ç ý þ ÿ
		y = 1, h = 13;
	} else if (c == 231) { // ç
		y = 4, h = 10;
	} else if (c == 230 || c == 248) { // æ ø
		y = 4, h = 8;
	} else if (c >= 192) {
		// Capitals without an accent above and the small letters with one:
		// from the cap line down to the baseline.
		y = 1, h = 11;
	} else {
		return false;
	}
	return true;
}

} // namespace

std::vector<SRow> EditorRows(const SFont& font, std::string& error) {
	std::map<int, int> advance;
	std::map<int, int> natural64; // FreeType's advance in 1/64 pixel, for ties
	std::map<int, SGlyphImage> images;
	for (uint16_t code : font.codes) {
		SGlyphImage& image = images[code];
		if (!RenderGlyph(font.latin, DrawnCode(code), image)) {
			error = "editorfont_16: no glyph for code " + std::to_string(code);
			return {};
		}
		advance[code] = std::clamp(image.advance, 2, 10);
	}
	// Fixed advances: the spaces, the digits, the widest two and the letters
	// the debug views measure by.
	std::map<int, int> fixed = {{32, 3}, {160, 3}, {64, 11}, {87, 11}, {65, 7}, {72, 8}, {103, 6},
								{105, 2}, {106, 2}, {120, 5}, {121, 5}, {237, 4}, {238, 4}, {239, 4}};
	for (int c = '0'; c <= '9'; ++c)
		fixed[c] = 6;
	// An accented letter advances as its base letter: they change together.
	std::map<int, std::vector<int>> units;
	for (uint16_t code : font.codes) {
		const int base = BaseLetter(code);
		units[base && !fixed.count(code) ? base : code].push_back(code);
	}
	std::set<int> pinned;
	for (auto& unit : units)
		for (int c : unit.second)
			if (fixed.count(c))
				pinned.insert(unit.first);
	for (auto& f : fixed)
		advance[f.first] = f.second;
	for (auto& unit : units)
		for (int c : unit.second)
			advance[c] = advance[unit.first];

	auto countSix = [&]() {
		int n = 0;
		for (auto& a : advance)
			n += a.second == 6;
		return n;
	};
	// Bring the count of digit-wide glyphs to its mark: the largest units
	// whose advance is nearest first, single signs last to make it exact.
	std::vector<std::pair<int, int>> order; // (-size, base)
	for (auto& unit : units)
		if (!pinned.count(unit.first))
			order.push_back({-int(unit.second.size()), unit.first});
	std::sort(order.begin(), order.end());
	for (auto& entry : order) {
		const int n = countSix();
		const int size = -entry.first;
		const int base = entry.second;
		const int a = advance[base];
		if (n < DIGIT_WIDTH_GLYPHS && (a == 5 || a == 7) && size <= DIGIT_WIDTH_GLYPHS - n) {
			for (int c : units[base])
				advance[c] = 6;
		} else if (n > DIGIT_WIDTH_GLYPHS && a == 6 && size <= n - DIGIT_WIDTH_GLYPHS) {
			const int to = images[base].advance >= 6 ? 7 : 5;
			for (int c : units[base])
				advance[c] = to;
		}
	}
	if (countSix() != DIGIT_WIDTH_GLYPHS) {
		error = "editorfont_16: cannot make the digit-wide glyphs add up";
		return {};
	}

	std::vector<SRow> rows;
	for (uint16_t code : font.codes) {
		const int a = advance[code];
		int x = 0;
		if (code == 32 || code == 160)
			x = -4;
		else if (code == 237)
			x = 1;
		else if (s_LeftOfPen.count(code))
			x = -1;
		int right = a + 1;
		if (s_EndOnAdvance.count(code))
			right = a;
		else if (code == '1')
			right = a - 1;
		else if (code == 32 || code == 160)
			right = a + 4;
		int y = 0, h = 0;
		if (!LetterBox(code, y, h)) {
			const SGlyphImage& image = images[code];
			if (image.rows == 0) {
				y = 11, h = 3;
			} else {
				y = std::clamp(font.latin.baseline - image.top, -1, 13);
				h = std::clamp(std::min(image.rows, 14 - y), 1, 13);
			}
		}
		rows.push_back(SRow{code, right - x, h, x, y, a});
	}
	return rows;
}

} // namespace fontgen
