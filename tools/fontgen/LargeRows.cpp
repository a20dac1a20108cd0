// The large and mail-body fonts' glyph rows, authored from rules as the
// other Latin fonts' are: the face gives each sign its natural box, the
// rules fix the letters' and digits' frame, the accents and the bounds.
// Neither font has a bold cut.
#include "tools/fontgen/LatinRules.h"

#include <algorithm>
#include <map>
#include <string>

namespace fontgen {

namespace {

// 198, 208 and 222 have no base letter in AccentOf, so they are framed as capitals in their own
// right.
bool IsCapital(int c) { return (c >= 'A' && c <= 'Z') || c == 198 || c == 208 || c == 222; }
bool IsSmall(int c) { return c >= 'a' && c <= 'z'; }

// Each row is code, width, height, x offset, y offset, advance, and repeats its key because
// ShapeRows copies it unchanged. 'A' is 29 rows high from row 8, so it ends at 37, the bottom
// LargeRows gives plain capitals.
const std::map<int, SRow> s_LargePinned = {
	{32, {32, 3, 3, -1, -1, 9}},	{33, {33, 7, 29, 1, 8, 10}},	{48, {48, 21, 29, 1, 8, 23}},	 {49, {49, 12, 29, 0, 8, 13}},
	{52, {52, 23, 29, 0, 8, 22}},	{65, {65, 25, 29, 0, 8, 24}},	 {69, {69, 19, 30, 1, 8, 20}},
	{72, {72, 21, 29, 1, 8, 23}},	{73, {73, 5, 29, 2, 8, 8}},		 {87, {87, 35, 29, 0, 8, 35}},
	{103, {103, 21, 32, 0, 15, 20}}, {105, {105, 5, 28, 1, 9, 7}},	 {112, {112, 19, 32, 1, 15, 20}},
	{120, {120, 20, 22, -1, 15, 19}}, {190, {190, 36, 29, 0, 8, 37}}, {95, {95, 22, 3, -2, 36, 19}},
	// The accented i's: the advance and bottom of I and i, boxes of their own.
	{204, {204, 10, 36, -3, 1, 8}},	 {205, {205, 11, 36, 1, 1, 8}},	 {206, {206, 13, 36, -2, 1, 8}},
	{207, {207, 16, 35, -4, 2, 8}},	 {236, {236, 10, 29, -4, 8, 7}}, {237, {237, 10, 29, 1, 8, 7}},
	{238, {238, 13, 29, -3, 8, 7}},	 {239, {239, 15, 28, -4, 9, 7}},
};
const int s_aLargeDigitAdvance[10] = {23, 13, 22, 21, 22, 22, 23, 20, 23, 23};

// The advance is 15 throughout, as MailBodyRows sets it for the other rows, so wide letters
// overhang: 'M' starts at -2 and is 19 wide, ending 2 pixels past its advance.
const std::map<int, SRow> s_MailPinned = {
	{32, {32, 3, 3, -1, -1, 15}},	{33, {33, 6, 18, 4, 5, 15}},	 {48, {48, 14, 18, 0, 5, 15}},
	{49, {49, 9, 18, 3, 5, 15}},	{56, {56, 15, 18, 0, 5, 15}},	 {65, {65, 16, 18, -1, 5, 15}},
	{69, {69, 15, 18, 0, 5, 15}},	{72, {72, 17, 18, -1, 5, 15}},	 {87, {87, 17, 18, -1, 5, 15}},
	{103, {103, 15, 18, 0, 10, 15}}, {112, {112, 14, 18, 0, 10, 15}}, {120, {120, 17, 14, -1, 10, 15}},
	{124, {124, 4, 24, 5, 4, 15}},	{160, {160, 3, 3, -1, -1, 15}},	 {201, {201, 15, 25, 0, -1, 15}},
	{95, {95, 19, 4, -2, 25, 15}},	{177, {177, 19, 19, -2, 10, 15}}, {184, {184, 6, 6, 5, 23, 15}},
	{77, {77, 19, 18, -2, 5, 15}},	{109, {109, 18, 14, -2, 10, 15}}, {119, {119, 18, 14, -2, 10, 15}},
};

} // namespace

// Works in two passes, since an accented letter copies the finished box of its base letter. error
// must be empty on entry, because ShapeRows takes text in it as a failure; it then returns no
// rows, both loops do nothing and the result is empty.
std::vector<SRow> LargeRows(const SFont& font, std::string& error) {
	std::map<int, size_t> at;
	std::vector<SRow> rows = ShapeRows(font, s_LargePinned, at, [](SRow&) {}, error);
	for (SRow& r : rows) {
		const int c = r.code;
		if (s_LargePinned.count(c) || AccentOf(c).base)
			continue;
		r.offsetX = std::clamp(r.offsetX, -4, 2);
		r.width = std::clamp(r.width, 3, 34);
		r.advance = std::clamp(r.advance, 7, 35);
		if (c >= '0' && c <= '9') {
			r.advance = s_aLargeDigitAdvance[c - '0'];
			r.width = std::min(r.width, 22);
			Span(r, 8, (c == '3' || c == '5') ? 38 : 37);
		} else if (IsCapital(c)) {
			// Span takes a bottom, not a height: 'Q' gets 35 rows for its tail, round capitals 30,
			// the others 29.
			Span(r, 8, c == 'Q' ? 43 : In("CEGJOSU", c) ? 38 : 37);
		} else if (IsSmall(c)) {
			Span(r, In("bdfhkl", c) ? 6 : In("ij", c) ? 9 : c == 't' ? 10 : 15,
				 In("gjpqy", c) ? 47 : In("aceos", c) ? 38 : 37);
		} else if (In("()[]{}", c)) {
			Span(r, 4, 45);
		} else if (c == 223 || c == 240) {
			Span(r, 6, 38);
		} else if (c == 254) {
			Span(r, 6, 47);
		} else if (c == 230) {
			Span(r, 15, 38);
		} else {
			// Signs keep their place, inside the line and below the brackets' height.
			r.height = std::clamp(r.height, 3, 40);
			// The height is limited first because the offset's ceiling depends on it: 40 rows may
			// start no lower than 7, 3 rows no lower than 35, so no sign passes row 47.
			r.offsetY = std::clamp(r.offsetY, 0, std::min(35, 47 - r.height));
		}
	}
	for (SRow& r : rows) {
		const SAccent accent = AccentOf(r.code);
		if (!accent.base || s_LargePinned.count(r.code))
			continue;
		// The base letter must be among the font's codes: for an absent one at[] would insert
		// index 0 and pick the first row.
		const SRow& base = rows[at[accent.base]];
		const int bottom = base.offsetY + base.height;
		// A stroked letter keeps this copy as it is; the others are stretched. 'e' spans 15 to 38,
		// so with an acute it spans 8 to 38.
		r = SRow{r.code, base.width, base.height, base.offsetX, base.offsetY, base.advance};
		if (accent.kind == EAccent::Cedilla)
			Span(r, base.offsetY, bottom + 6);
		else if (accent.kind == EAccent::High)
			Span(r, base.offsetY - (r.code == 229 ? 8 : 7), bottom);
		else if (accent.kind == EAccent::Low)
			Span(r, base.offsetY - 6, bottom);
	}
	return rows;
}

std::vector<SRow> MailBodyRows(const SFont& font, std::string& error) {
	std::map<int, size_t> at;
	std::vector<SRow> rows = ShapeRows(font, s_MailPinned, at, [](SRow&) {}, error);
	// Digits' rows, top and bottom.
	const int digitRows[10][2] = {{5, 23}, {5, 23}, {5, 23}, {6, 26}, {5, 26}, {5, 25}, {3, 24}, {5, 25}, {5, 23}, {5, 25}};
	for (SRow& r : rows) {
		const int c = r.code;
		if (s_MailPinned.count(c) || AccentOf(c).base)
			continue;
		r.advance = 15;
		r.offsetX = std::clamp(r.offsetX, -1, 5);
		// Keeps the right edge within the advance of 15, so the offset must be clamped first: -1
		// allows 16 pixels, 5 only 10.
		r.width = std::clamp(r.width, 3, std::min(16, 15 - r.offsetX));
		if (c >= '0' && c <= '9') {
			r.width = std::min(r.width, 14);
			Span(r, digitRows[c - '0'][0], digitRows[c - '0'][1]);
		} else if (IsCapital(c)) {
			Span(r, 5, c == 'Q' ? 26 : In("CGNS", c) ? 24 : 23);
		} else if (IsSmall(c)) {
			Span(r, In("bdfhkl", c) ? 5 : In("it", c) ? 6 : c == 'j' ? 6 : 10,
				 In("gjpqy", c) ? 28 : In("bdfhkl", c) ? 23 : 24);
		} else if (c == 223 || c == 240 || c == 254) {
			Span(r, 5, c == 254 ? 28 : 24);
		} else if (c == 230) {
			Span(r, 10, 24);
		} else {
			r.height = std::clamp(r.height, 3, 24);
			r.offsetY = std::clamp(r.offsetY, 0, std::min(25, 28 - r.height));
		}
	}
	for (SRow& r : rows) {
		const SAccent accent = AccentOf(r.code);
		if (!accent.base || s_MailPinned.count(r.code))
			continue;
		const SRow& base = rows[at[accent.base]];
		const int bottom = base.offsetY + base.height;
		r = SRow{r.code, base.width, base.height, base.offsetX, base.offsetY, 15};
		const bool ring = r.code == 197 || r.code == 229;
		if (accent.kind == EAccent::Cedilla) {
			Span(r, base.offsetY, bottom + 5);
		} else if (accent.kind == EAccent::Stroke) {
			// The stroke sticks out of the letter: 'O' spans 5 to 23 and becomes 3 to 26, 'o'
			// spans 10 to 24 and becomes 9 to 25.
			Span(r, accent.base == 'O' ? 3 : 9, accent.base == 'O' ? 26 : 25);
		} else if (accent.base < 'a') {
			// Low covers tilde and diaeresis alike, so the three tilde capitals are listed to tell
			// them apart: they start at -1, the diaeresis at 1.
			const bool diaeresis = accent.kind == EAccent::Low && !In("\xC3\xD1\xD5", r.code);
			Span(r, diaeresis || ring ? 1 : -1, 24);
		} else if (accent.kind == EAccent::High && !ring) {
			Span(r, 3, r.code == 253 ? 28 : 23);
		} else {
			Span(r, 4, 24);
		}
	}
	return rows;
}

} // namespace fontgen
