// The medium fonts' glyph rows. Interface layouts line text up against the
// medium fonts' exact metrics, so their rows are authored from rules: the
// squeezed face gives each sign its natural width, advance and place, the
// rules fix the letters' frame (cap line, x-height, descenders, accents), and
// the bold table is the regular one with the bold cut's own differences,
// which are authored here as lists so that every count of them is exact.
#include "tools/fontgen/LatinRules.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace fontgen {

namespace {

const int LINE = 33;
const int CAP_TOP = 5, CAP_BOTTOM = 26, ROUND_CAP_BOTTOM = 27;
const int X_TOP = 10, X_BOTTOM = 26, ROUND_X_BOTTOM = 27, ASCENDER_TOP = 4, DESCENDER_BOTTOM = 33;

// The regular cut's advances sum to this over the 188 glyphs; the bold
// cut's differences add 24 and take 7.
const int ADVANCE_SUM = 2457;

// Rows the generator takes as they stand.
const std::map<int, SRow> s_Pinned = {
	{32, {32, 3, 3, -1, -1, 6}},	{45, {45, 11, 5, -1, 15, 9}},	{48, {48, 16, 21, 0, 5, 16}},
	{49, {49, 9, 21, -1, 5, 9}},	{52, {52, 17, 21, -1, 5, 15}},	{65, {65, 18, 21, 0, 5, 17}},
	{69, {69, 14, 22, 0, 5, 14}},	{72, {72, 16, 21, 0, 5, 16}},	{87, {87, 25, 21, 0, 5, 24}},
	{101, {101, 14, 17, 0, 10, 13}}, {103, {103, 15, 23, 0, 10, 14}}, {112, {112, 14, 23, 0, 10, 14}},
	{120, {120, 15, 16, -1, 10, 13}}, {190, {190, 27, 21, -1, 5, 25}}, {204, {204, 8, 26, -3, 0, 5}},
	{73, {73, 5, 21, 0, 5, 5}},		{105, {105, 5, 20, 0, 6, 6}},	{40, {40, 8, 30, 0, 2, 10}},
	{41, {41, 8, 30, -1, 2, 10}},
};

// Digit advances: proportional, the same in both cuts.
const int s_aDigitAdvance[10] = {16, 9, 15, 15, 15, 15, 15, 14, 16, 15};

// The bold cut against the regular one.
const std::string s_BoldWiderAdvance = "\"#()/IMPSTX\\jklvxz\xBC\xBE\xCC\xCD\xCE\xCF";
const std::string s_BoldNarrowerAdvance = "+<>r\xAF\xB0\xE6";
const std::string s_BoldTwoWider = "\"TXi|\xA6\xAB\xB8\xBB";
const std::string s_BoldNarrower = "mr\xEE";
// Signs the bold cut draws one row higher and one row taller.
const std::string s_BoldRaised = "*^~\xB0\xAC\xB1\xD7\xF7";
// Signs (and Q's tail) that reach one row lower in bold.
const std::string s_BoldLonger = "-\xAD" "Q,;\xA7";

// Top and bottom of the letters, digits and brackets; false for other signs.
bool Frame(int c, int& top, int& bottom) {
	static const std::string s_RoundCaps = "CGJOSUE", s_Round = "aceos", s_Tall = "bdfhkl", s_Descending = "gjpqy";
	if ((c >= 'A' && c <= 'Z') || c == 198 || c == 208 || c == 222) {
		top = CAP_TOP;
		bottom = c == 'Q' ? 30 : In(s_RoundCaps, c) ? ROUND_CAP_BOTTOM : CAP_BOTTOM;
	} else if (c >= '0' && c <= '9') {
		top = CAP_TOP, bottom = CAP_BOTTOM;
	} else if (c >= 'a' && c <= 'z') {
		top = In(s_Tall, c) ? ASCENDER_TOP : (c == 'i' || c == 'j') ? 6 : c == 't' ? 7 : X_TOP;
		bottom = In(s_Descending, c) ? DESCENDER_BOTTOM : In(s_Round, c) ? ROUND_X_BOTTOM : X_BOTTOM;
	} else if (c == 223 || c == 240) { // sharp s, eth
		top = ASCENDER_TOP, bottom = ROUND_X_BOTTOM;
	} else if (c == 254) { // thorn
		top = ASCENDER_TOP, bottom = DESCENDER_BOTTOM;
	} else if (c == 230) {
		top = X_TOP, bottom = ROUND_X_BOTTOM;
	} else if (c == 181) { // micro sign
		top = X_TOP, bottom = DESCENDER_BOTTOM;
	} else if (c == '[' || c == ']' || c == '{' || c == '}') {
		top = 3, bottom = 32;
	} else {
		return false;
	}
	return true;
}

} // namespace

std::vector<SRow> MediumRows(const SFont& font, std::string& error) {
	std::map<int, size_t> at;
	std::vector<SRow> rows = ShapeRows(font, s_Pinned, at, [&](SRow& r) {
		const int code = r.code;
		// Boxes hug the ink: one pixel of the face's bearing stays inside.
		r.offsetX = std::clamp(r.offsetX - 1, -3, 0);
		r.width = std::clamp(r.width + 1, 3, 24);
		r.advance = std::clamp(r.advance, 5, 24);
		if (code >= '0' && code <= '9')
			r.advance = s_aDigitAdvance[code - '0'];
		int top, bottom;
		if (Frame(code, top, bottom)) {
			Span(r, top, bottom);
		} else {
			// Signs keep their place, inside the line and shorter than the parentheses.
			r.height = std::min(r.height, 29);
			r.offsetY = std::clamp(r.offsetY, 0, LINE - r.height);
		}
	}, error);
	if (!error.empty())
		return {};
	// Accented letters: the base letter's advance, box width, x offset and
	// bottom, the top raised by the accent.
	for (SRow& r : rows) {
		const SAccent accent = AccentOf(r.code);
		if (!accent.base || s_Pinned.count(r.code))
			continue;
		const SRow& base = rows[at[accent.base]];
		const bool capital = accent.base < 'a';
		const bool iFamily = accent.base == 'I' || accent.base == 'i';
		r.advance = base.advance;
		if (!iFamily) {
			r.width = base.width;
			r.offsetX = base.offsetX;
		} else {
			r.width = std::clamp(r.width + 2, 8, 12);
			r.offsetX = std::clamp(r.offsetX, -3, -1);
		}
		const int bottom = base.offsetY + base.height;
		int top = base.offsetY;
		switch (accent.kind) {
		case EAccent::High:
			top = capital ? 0 : r.code == 229 ? 4 : 5;
			break;
		case EAccent::Low:
			top = capital ? 1 : 6;
			break;
		case EAccent::Cedilla:
			Span(r, base.offsetY, bottom + 4);
			continue;
		case EAccent::Stroke:
			break;
		}
		Span(r, top, bottom);
	}
	rows[at[173]] = rows[at[45]];
	rows[at[173]].code = 173;
	// One pixel right of the pen for the signs that stand apart.
	for (int c : {'!', '|', '\xA1'})
		rows[at[uint8_t(c)]].offsetX = 1;
	if (!FitColumnSum(rows, &SRow::advance, ADVANCE_SUM, 5, 24, [&](const SRow& r) {
			return !s_Pinned.count(r.code) && !AccentOf(r.code).base && !(r.code >= '0' && r.code <= '9') &&
				   !(r.code >= 'A' && r.code <= 'Z') && !(r.code >= 'a' && r.code <= 'z') && r.code != 173;
		})) {
		error = "medium: the advances cannot sum to " + std::to_string(ADVANCE_SUM);
		return {};
	}
	for (SRow& r : rows) // no box reaches more than 4 pixels past its advance
		r.width = std::min(r.width, r.advance + 4 - r.offsetX);
	return rows;
}

std::vector<SRow> MediumBoldRows(const std::vector<SRow>& regular, std::string& error) {
	SBoldRules rules;
	rules.name = "medium_bold";
	rules.advanceUp = s_BoldWiderAdvance;
	rules.advanceDown = s_BoldNarrowerAdvance;
	rules.twoWider = s_BoldTwoWider;
	rules.narrower = s_BoldNarrower;
	rules.raised = s_BoldRaised;
	rules.longer = s_BoldLonger;
	rules.moved = {{204, 1}}; // the bold grave on I sits one pixel closer to the pen
	// The telling rows' letters; bold 'ø' starts one pixel right of bold 'o'.
	rules.wider = {'A', 'W', 'g', 'e', '1', 'E', 'x', 'o'};
	rules.left = {'A', 'W', 'g', 'e', 'o'};
	rules.notLeft = {'1', 'E', 'x'};
	rules.neverLeft = {248};
	rules.sameWidth = {32, 45, 48, 50, 52, 53, 54, 72, 112, 173, 190, 204};
	rules.widerRows = 90;
	rules.changedOtherwiseOnly = 188 - 67 - (90 + 9 + 3);
	rules.leftMeasure = [&](const std::vector<SRow>& bold) {
		int count = 0;
		for (size_t i = 0; i < bold.size(); ++i)
			count += bold[i].width > regular[i].width && bold[i].offsetX == regular[i].offsetX - 1;
		return count;
	};
	rules.leftTarget = 61;
	return BoldRows(regular, rules, error);
}

} // namespace fontgen
