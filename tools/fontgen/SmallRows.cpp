// The small fonts' glyph rows, authored from rules as the medium fonts' are:
// the squeezed face gives each sign its natural box, the rules fix the
// letters' frame, the accents, the digits, how many boxes start left of the
// pen and the table's sums; the bold table is the regular one with the bold
// cut's listed differences (BoldRows.cpp).
#include "tools/fontgen/LatinRules.h"

#include <algorithm>
#include <map>
#include <string>

namespace fontgen {

namespace {

const int WIDTH_SUM = 1951, ADVANCE_SUM = 1628, LEFT_OF_PEN = 135;

const std::map<int, SRow> s_Pinned = {
	{32, {32, 3, 3, -1, -1, 4}},	{39, {39, 4, 6, 0, 3, 3}},		{48, {48, 11, 15, 0, 3, 11}},
	{49, {49, 7, 15, -1, 3, 6}},	{52, {52, 12, 15, -1, 3, 10}},	{65, {65, 13, 15, -1, 3, 11}},
	{72, {72, 11, 15, 0, 3, 11}},	{73, {73, 5, 15, 0, 3, 4}},		{87, {87, 18, 15, -1, 3, 16}},
	{103, {103, 12, 17, -1, 6, 9}}, {105, {105, 5, 14, -1, 4, 3}},	{111, {111, 11, 13, -1, 6, 9}},
	{112, {112, 11, 17, -1, 6, 9}}, {120, {120, 11, 11, -1, 7, 9}}, {189, {189, 18, 15, -1, 3, 16}},
	{190, {190, 19, 15, -1, 3, 17}}, {184, {184, 5, 5, 0, 16, 6}},
	// The I family: wide boxes on the narrow advances of I and i.
	{204, {204, 7, 18, -2, 0, 4}},	{205, {205, 6, 18, -1, 0, 4}},	{206, {206, 9, 18, -2, 0, 4}},
	{207, {207, 8, 18, -2, 0, 4}},	{236, {236, 7, 14, -3, 4, 3}},	{237, {237, 6, 14, -1, 4, 3}},
	{238, {238, 8, 14, -2, 4, 3}},	{239, {239, 9, 14, -3, 4, 3}},
};

const int s_aDigitAdvance[10] = {11, 6, 10, 10, 10, 10, 10, 9, 10, 10};

const std::string s_BoldAdvanceUp = "\"#MYikw\xA1\xB2\xC6\xDD\xEC\xED\xEE\xEF\xF8";
const std::string s_BoldAdvanceDown = "$+.:;C\xA4\xA8\xAC\xB1\xB7\xC7\xF7";
const std::string s_BoldRaised = ",.;@ij~\xB2\xD7\xE3\xE4\xF1\xF5";

bool Frame(int c, int& top, int& bottom) {
	if ((c >= 'A' && c <= 'Z') || c == 198 || c == 208 || c == 222) {
		top = 3, bottom = c == 'Q' ? 21 : In("CGJOSU", c) ? 19 : 18;
	} else if (c >= '0' && c <= '9') {
		top = 3, bottom = (c == '3' || c == '5') ? 19 : 18;
	} else if (c >= 'a' && c <= 'z') {
		top = In("bdfhkl", c) ? 2 : In("ijt", c) ? 4 : In("aceosgpq", c) ? 6 : 7;
		bottom = In("gjpqy", c) ? 23 : In("aceos", c) ? 19 : 18;
	} else if (c == 223 || c == 240) {
		top = 2, bottom = 19;
	} else if (c == 254) {
		top = 2, bottom = 23;
	} else if (c == 230) {
		top = 6, bottom = 19;
	} else if (c == 181) { // micro sign
		top = 7, bottom = 23;
	} else if (c == 161 || c == 191) { // inverted marks hang below the line
		top = 7, bottom = 23;
	} else if (c == 182) { // pilcrow
		top = 3, bottom = 23;
	} else if (In("()[]{}", c)) {
		top = 1, bottom = 22;
	} else {
		return false;
	}
	return true;
}

} // namespace

std::vector<SRow> SmallRows(const SFont& font, std::string& error) {
	std::map<int, size_t> at;
	std::vector<SRow> rows = ShapeRows(font, s_Pinned, at, [&](SRow& r) {
		const int code = r.code;
		r.offsetX = std::clamp(r.offsetX - 1, -1, 0);
		// The at sign is two pixels wider in bold and must stay below the widest quad.
		r.width = std::clamp(r.width + 1, 4, code == '@' ? 16 : 17);
		// Advances that the bold cut widens or narrows keep room for it.
		r.advance = std::clamp(r.advance, In(s_BoldAdvanceDown, code) ? 5 : 4, 15);
		if (code >= '0' && code <= '9')
			r.advance = s_aDigitAdvance[code - '0'];
		int top, bottom;
		if (Frame(code, top, bottom)) {
			Span(r, top, bottom);
		} else {
			r.height = std::clamp(r.height, 3, 18);
			r.offsetY = std::clamp(r.offsetY, In(s_BoldRaised, code) ? 1 : 0, std::min(15, 22 - r.height));
		}
	}, error);
	if (!error.empty())
		return {};
	// Accented letters: the base letter's width, x offset, advance and bottom;
	// capitals 3 rows taller upwards, small letters by their mark.
	for (SRow& r : rows) {
		const SAccent accent = AccentOf(r.code);
		if (!accent.base || s_Pinned.count(r.code))
			continue;
		const SRow& base = rows[at[accent.base]];
		r.width = base.width;
		r.offsetX = base.offsetX;
		r.advance = base.advance;
		const int bottom = base.offsetY + base.height;
		int grow = 3;
		if (accent.kind == EAccent::Cedilla) {
			Span(r, base.offsetY, bottom + 2);
			continue;
		}
		if (accent.kind == EAccent::Stroke)
			grow = 0;
		else if (accent.base >= 'a' && accent.kind == EAccent::Low)
			grow = In("\xE3\xE4\xF1\xF5", r.code) ? 2 : 3;
		else if (r.code == 229 || (r.code >= 249 && r.code <= 251) || r.code == 253)
			grow = 4;
		Span(r, accent.base < 'a' && grow ? base.offsetY - 3 : base.offsetY - grow, bottom);
	}
	// Most boxes start one pixel left of the pen: move single signs' boxes
	// (keeping their right edges) until as many do as the font has.
	auto single = [&](const SRow& r) {
		return !s_Pinned.count(r.code) && !AccentOf(r.code).base && !(r.code >= 'A' && r.code <= 'Z') &&
			   !(r.code >= 'a' && r.code <= 'z') && !(r.code >= '0' && r.code <= '9');
	};
	int left = 0;
	for (const SRow& r : rows)
		left += r.offsetX == -1;
	for (SRow& r : rows) {
		if (left == LEFT_OF_PEN || !single(r))
			continue;
		if (left < LEFT_OF_PEN && r.offsetX == 0)
			r.offsetX = -1, ++r.width, ++left;
		else if (left > LEFT_OF_PEN && r.offsetX == -1 && r.width > 4)
			r.offsetX = 0, --r.width, --left;
	}
	if (left != LEFT_OF_PEN) {
		error = "small: " + std::to_string(left) + " boxes start left of the pen, not " + std::to_string(LEFT_OF_PEN);
		return {};
	}
	if (!FitColumnSum(rows, &SRow::advance, ADVANCE_SUM, 4, 15, [&](const SRow& r) {
			return single(r) && !In(s_BoldAdvanceUp, r.code) && !In(s_BoldAdvanceDown, r.code);
		}) ||
		!FitColumnSum(rows, &SRow::width, WIDTH_SUM, 4, 17, [&](const SRow& r) { return single(r) && r.code != '@'; })) {
		error = "small: the advances and widths cannot sum to " + std::to_string(ADVANCE_SUM) + " and " +
				std::to_string(WIDTH_SUM);
		return {};
	}
	return rows;
}

std::vector<SRow> SmallBoldRows(const std::vector<SRow>& regular, std::string& error) {
	SBoldRules rules;
	rules.name = "small_bold";
	rules.advanceUp = s_BoldAdvanceUp;
	rules.advanceDown = s_BoldAdvanceDown;
	rules.twoWider = "@";
	rules.narrower = "\xAC\xE6\xEC";
	rules.twoWiderLeft = false;
	rules.preferOnPen = true; // the bold boxes that start left of the pen are more

	rules.raised = s_BoldRaised;
	rules.moved = {{236, 1}}; // bold 'ì' starts at -2 as 'î' does
	// The telling rows' letters, the digit that sets the widest-digit metric,
	// and the fraction as wide as 'W' in bold.
	rules.wider = {'0', '1', '4', 'A', 'W', 'x', 189};
	rules.left = {'0'};
	rules.notLeft = {'1', '4', 'A', 'W', 'x', 189};
	rules.sameWidth = {32, 72, 73, 103, 105, 112, 190, 239, 204, 205, 206, 207, 237, 238};
	rules.widerRows = 57;
	rules.changedOtherwiseOnly = 188 - 99 - (57 + 1 + 3);
	rules.leftMeasure = [](const std::vector<SRow>& bold) {
		int count = 0;
		for (const SRow& r : bold)
			count += r.offsetX == -1;
		return count;
	};
	rules.leftTarget = 147;
	return BoldRows(regular, rules, error);
}

} // namespace fontgen
