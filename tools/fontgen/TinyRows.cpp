// The tiny fonts' glyph rows, authored from rules as the other Latin fonts'
// are. Most tiny boxes reach one pixel past the advance on either side (x
// offset -1, width = advance + 2); the rules fix which do not, the letters'
// frame and accents, the digits and the table's sums, and the bold table is
// the regular one with the bold cut's listed differences (BoldRows.cpp).
#include "tools/fontgen/LatinRules.h"

#include <algorithm>
#include <map>
#include <string>

namespace fontgen {

namespace {

const int ADVANCE_SUM = 1265, CAPITALS_SUM = 204, SMALL_LETTERS_SUM = 168, WIDTH_SUM = 1638, TYPICAL = 143;

const std::map<int, SRow> s_Pinned = {
	{32, {32, 3, 3, -1, -1, 3}},	{39, {39, 4, 5, -1, 2, 2}},	{40, {40, 7, 17, -1, 0, 4}},	{41, {41, 7, 17, -1, 0, 4}},
	{45, {45, 7, 4, -1, 7, 5}},		{46, {46, 4, 4, 0, 10, 3}},		{48, {48, 10, 12, -1, 2, 8}},
	{49, {49, 6, 12, -1, 2, 5}},	{50, {50, 10, 12, -1, 2, 8}},	{51, {51, 9, 12, -1, 2, 8}},
	{52, {52, 10, 12, -1, 2, 8}},	{53, {53, 10, 12, -1, 2, 8}},	{54, {54, 10, 12, -1, 2, 8}},
	{55, {55, 9, 12, -1, 2, 7}},	{56, {56, 10, 12, -1, 2, 8}},	{57, {57, 10, 12, -1, 2, 8}},
	{65, {65, 11, 12, -1, 2, 9}},	{69, {69, 9, 12, -1, 2, 7}},	{72, {72, 10, 12, -1, 2, 8}},
	{73, {73, 5, 12, -1, 2, 3}},	{87, {87, 15, 12, -1, 2, 12}},	{95, {95, 8, 3, -1, 11, 6}},
	{101, {101, 9, 10, -1, 5, 7}},	{103, {103, 9, 13, -1, 5, 7}},	{105, {105, 4, 11, -1, 3, 3}},
	{112, {112, 9, 13, -1, 5, 7}},	{120, {120, 9, 9, -1, 5, 7}},	{173, {173, 7, 4, -1, 7, 5}},
	{189, {189, 15, 12, -1, 2, 12}}, {190, {190, 15, 12, -1, 2, 13}},
	// The I family: boxes wider than I's and i's on their advances.
	{204, {204, 6, 15, -2, -1, 3}}, {205, {205, 6, 15, -1, -1, 3}}, {206, {206, 7, 14, -2, 0, 3}},
	{207, {207, 7, 14, -2, 0, 3}},	{236, {236, 5, 12, -2, 2, 2}},	{237, {237, 5, 12, -1, 2, 2}},
	{238, {238, 6, 12, -2, 2, 2}},	{239, {239, 7, 11, -2, 3, 2}},
};

// Narrow signs whose boxes start on the pen (one pixel past the advance on the right).
const std::string s_OnPen = "\",.:;[|\xA1\xA6\xB5\xB7";
const std::string s_BoldAdvanceUp = "'()/\\MPSTWk\xBD\xEC\xED\xEE\xEF";
const std::string s_BoldAdvanceDown = "+;~\xAC\xF7";
const std::string s_BoldRaised = "_ij\xC2\xC8\xC9\xCA\xCE\xD4\xDB";
// The bold cut lengthens signs whose advance it changes as well.
const std::string s_BoldLonger = "'/\\~\xAC\xF7";

bool IsCapital(int c) { return c >= 'A' && c <= 'Z'; }
bool IsSmall(int c) { return c >= 'a' && c <= 'z'; }
bool Typical(const SRow& r) { return r.offsetX == -1 && r.width == r.advance + 2; }

bool Frame(int c, int& top, int& bottom) {
	if (IsCapital(c) || c == 198 || c == 208 || c == 222) {
		top = 2, bottom = c == 'Q' ? 16 : In("CGJOSU", c) ? 15 : 14;
	} else if (IsSmall(c)) {
		top = In("bdfhkl", c) ? 2 : In("ijt", c) ? 3 : 5;
		bottom = In("gjpqy", c) ? 18 : In("aceost", c) ? 15 : 14;
	} else if (c == 223 || c == 240) {
		top = 2, bottom = 15;
	} else if (c == 254 || c == 182) {
		top = 2, bottom = 18;
	} else if (c == 230) {
		top = 5, bottom = 15;
	} else if (c == 181 || c == 161 || c == 191) {
		top = 5, bottom = 18;
	} else if (In("[]{}", c)) {
		top = 0, bottom = 16;
	} else {
		return false;
	}
	return true;
}

} // namespace

std::vector<SRow> TinyRows(const SFont& font, std::string& error) {
	std::map<int, size_t> at;
	std::vector<SRow> rows = ShapeRows(font, s_Pinned, at, [&](SRow& r) {
		const int code = r.code;
		r.advance = std::clamp(r.advance, In(s_BoldAdvanceDown, code) ? 4 : 3, 11);
		int top, bottom;
		if (Frame(code, top, bottom)) {
			Span(r, top, bottom);
		} else {
			r.height = std::clamp(r.height, 4, code == 184 ? 4 : 13);
			r.offsetY = code == 184 ? 12 : std::clamp(r.offsetY, 1, std::min(11, (In(s_BoldLonger, code) ? 16 : 17) - r.height));
		}
	}, error);
	if (!error.empty())
		return {};
	auto fixed = [&](const SRow& r) { return s_Pinned.count(r.code) || AccentOf(r.code).base; };
	// The letters' advances sum as the font's do, capitals and small letters apart.
	if (!FitColumnSum(rows, &SRow::advance, CAPITALS_SUM, 5, 11,
					  [&](const SRow& r) { return !fixed(r) && !In(s_BoldAdvanceUp, r.code); },
					  [](const SRow& r) { return IsCapital(r.code); }) ||
		!FitColumnSum(rows, &SRow::advance, SMALL_LETTERS_SUM, 3, 10,
					  [&](const SRow& r) { return !fixed(r) && !In(s_BoldAdvanceUp, r.code); },
					  [](const SRow& r) { return IsSmall(r.code); })) {
		error = "tiny: the letters' advances cannot sum to " + std::to_string(CAPITALS_SUM) + " and " +
				std::to_string(SMALL_LETTERS_SUM);
		return {};
	}
	// Accented letters: the base letter's advance and box; capitals start
	// higher by their mark, small letters by theirs.
	for (SRow& r : rows) {
		const SAccent accent = AccentOf(r.code);
		if (!accent.base || s_Pinned.count(r.code))
			continue;
		const SRow& base = rows[at[accent.base]];
		const int bottom = base.offsetY + base.height;
		r = SRow{r.code, base.width, base.height, base.offsetX, base.offsetY, base.advance};
		if (accent.kind == EAccent::Cedilla) {
			Span(r, base.offsetY, bottom + 2);
		} else if (accent.kind == EAccent::Stroke) {
			continue;
		} else if (accent.base < 'a') {
			Span(r, In("\xC0\xC1\xC5\xD2\xD3\xD9\xDA\xDD", r.code) ? -1 : 0, bottom);
		} else {
			Span(r, r.code == 229 ? 1 : accent.kind == EAccent::Low ? 3 : 2, bottom);
		}
	}
	// Boxes: one pixel past the advance on either side, but the signs on the pen.
	for (SRow& r : rows) {
		if (s_Pinned.count(r.code) || AccentOf(r.code).base)
			continue;
		r.offsetX = In(s_OnPen, r.code) ? 0 : -1;
		r.width = r.advance + (In(s_OnPen, r.code) ? 1 : 2);
	}
	for (SRow& r : rows)
		if (AccentOf(r.code).base && !s_Pinned.count(r.code) && AccentOf(r.code).base != 'I' &&
			AccentOf(r.code).base != 'i') {
			const SRow& base = rows[at[AccentOf(r.code).base]];
			r.width = base.width, r.offsetX = base.offsetX, r.advance = base.advance;
		}
	auto sign = [&](const SRow& r) {
		return !fixed(r) && !IsCapital(r.code) && !IsSmall(r.code) && !In(s_OnPen, r.code);
	};
	if (!FitColumnSum(rows, &SRow::advance, ADVANCE_SUM, 3, 11, [&](const SRow& r) {
			return sign(r) && !In(s_BoldAdvanceUp, r.code) && !In(s_BoldAdvanceDown, r.code);
		})) {
		error = "tiny: the advances cannot sum to " + std::to_string(ADVANCE_SUM);
		return {};
	}
	for (SRow& r : rows)
		if (sign(r))
			r.width = r.advance + 2;
	// As many boxes as the font has that do not reach past both sides: signs
	// whose box ends on the advance instead.
	int typical = 0;
	for (const SRow& r : rows)
		typical += Typical(r);
	for (SRow& r : rows)
		if (typical > TYPICAL && sign(r) && Typical(r) && r.width < 13 && !In(s_BoldAdvanceUp, r.code))
			++r.width, --typical;
	// The widths' sum: signs that do not reach past both sides reach one
	// pixel further on the right, end on the advance or one pixel past it
	// (never two, which would make them typical; the bold cut allows no more).
	int widths = 0;
	for (const SRow& r : rows)
		widths += r.width;
	for (int pass = 0; pass < 3 && widths != WIDTH_SUM; ++pass)
		for (SRow& r : rows) {
			if (widths == WIDTH_SUM || !sign(r) || Typical(r))
				continue;
			const int past = r.width - r.advance, step = widths < WIDTH_SUM ? 1 : -1;
			const int to = past + step == 2 ? past + 2 * step : past + step;
			if (to >= 0 && to <= 3 && std::abs(WIDTH_SUM - widths) >= std::abs(to - past) && r.advance + to >= 4 &&
				r.advance + to <= 13)
				widths += to - past, r.width = r.advance + to;
		}
	if (typical != TYPICAL || widths != WIDTH_SUM) {
		error = "tiny: " + std::to_string(typical) + " typical boxes (of " + std::to_string(TYPICAL) +
				") and a widths' sum of " + std::to_string(widths) + " (of " + std::to_string(WIDTH_SUM) +
				") cannot both hold";
		return {};
	}
	return rows;
}

std::vector<SRow> TinyBoldRows(const std::vector<SRow>& regular, std::string& error) {
	SBoldRules rules;
	rules.name = "tiny_bold";
	rules.advanceUp = s_BoldAdvanceUp;
	rules.advanceDown = s_BoldAdvanceDown;
	rules.twoWider = "\"[";
	rules.narrower = "+\xB1\xF7";
	rules.raised = s_BoldRaised;
	rules.longer = s_BoldLonger;
	for (char c : s_OnPen)
		rules.toOffsetX[uint8_t(c)] = -1;
	rules.wider = {'.', 'i', 236};
	// Boxes that may not widen: the widest three, the digits (the same in both
	// cuts), the telling rows' and those already four past their advance.
	rules.sameWidth = {32, 40, 48, 65, 69, 72, 87, 103, 112, 120, 173, 45, 189, 190, 192};
	for (int c = '0'; c <= '9'; ++c)
		rules.sameWidth.insert(c);
	for (const SRow& r : regular)
		if (r.width - r.advance + In(s_BoldAdvanceDown, r.code) - In(s_BoldAdvanceUp, r.code) >= 4 || r.width >= 14)
			rules.sameWidth.insert(r.code);
	rules.minOffsetX = -1;
	rules.widerRows = 28;
	rules.changedOtherwiseOnly = 56 - (28 + 2 + 3);
	rules.widerMeasure = [](const std::vector<SRow>& bold) {
		int count = 0;
		for (const SRow& r : bold)
			count += Typical(r);
		return count;
	};
	rules.widerTarget = 152;
	return BoldRows(regular, rules, error);
}

} // namespace fontgen
