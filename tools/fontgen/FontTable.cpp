// The ten fonts and their glyph rows. The rows of the Latin fonts and the
// CJK font start from FreeType's metrics of their face at a pixel size whose
// capitals match the font's, with the rows the game's layouts depend on
// pinned; the editor font's rows are authored here from rules (EditorRows).
#include "tools/fontgen/FontTable.h"
#include "tools/fontgen/Glyphs.h"
#include "tools/fontgen/LatinRules.h"

#include <algorithm>
#include <map>

namespace fontgen {

namespace {

const char* const DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const DEJAVU_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const DROID = "/usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf";

typedef std::map<uint16_t, SRow> PinnedRows;

PinnedRows Pins(std::initializer_list<SRow> rows) {
	PinnedRows pins;
	for (const SRow& r : rows)
		pins[r.code] = r;
	return pins;
}

std::vector<uint16_t> Codes(std::initializer_list<std::pair<int, int>> ranges) {
	std::vector<uint16_t> codes;
	for (auto& r : ranges)
		for (int c = r.first; c <= r.second; ++c)
			codes.push_back(uint16_t(c));
	return codes;
}

// The CJK font's boxes keep to the bounds its layouts assume: quads 3 to 28
// wide and 3 to 26 high, x offsets -2 to 12, y offsets -1 to 26, advances 2
// to 25, and Latin and Cyrillic capitals and digits on one cap line at 7.
void FitCjkRow(SRow& r) {
	const bool capital = (r.code >= 'A' && r.code <= 'Z') || (r.code >= '0' && r.code <= '9') ||
						 (r.code >= 0x410 && r.code <= 0x42F);
	if (capital && r.offsetY != 7) {
		const int bottom = r.offsetY + r.height;
		// A capital with a mark above (Й) keeps its mark, drawn smaller.
		r.fitInk = r.offsetY < 7;
		r.offsetY = 7;
		r.height = bottom - 7;
	}
	if (r.height > 26) { // the top row goes
		r.offsetY += r.height - 26;
		r.height = 26;
	}
	if (r.offsetY > 26) { // low signs move up into reach, glyph and box together
		r.drawShiftY = 26 - r.offsetY;
		r.offsetY = 26;
	}
	if (r.offsetY < -1) {
		r.height -= -1 - r.offsetY;
		r.offsetY = -1;
	}
	if (r.offsetX < -2) {
		r.width -= -2 - r.offsetX;
		r.offsetX = -2;
	}
	r.offsetX = std::min(r.offsetX, 12);
	r.width = std::clamp(r.width, 3, 28);
	r.height = std::clamp(r.height, 3, 26);
	r.advance = std::clamp(r.advance, 2, 25);
}

} // namespace

std::vector<SRow> EditorRows(const SFont& font, std::string& error);

uint16_t DrawnCode(uint16_t code) {
	if (code == 0xAD)
		return '-';
	if (code == 0xA0)
		return ' ';
	return code;
}

const SFace& FaceOf(const SFont& font, uint16_t code) {
	if (font.cjk.path && code >= 0x3000)
		return font.cjk;
	if (font.cjk.path && !HasGlyph(font.latin, code))
		return font.cjk;
	return font.latin;
}

bool BuildFonts(std::vector<SFont>& fonts, std::string& error) {
	fonts.clear();
	const std::vector<uint16_t> latin = Codes({{32, 126}, {161, 253}});
	std::vector<uint16_t> cjkCodes;
	if (!BuildCjkCodes(cjkCodes, error))
		return false;

	const SFace none = {nullptr, 0, 0};
	fonts = {
		{"cjk", 33, "CJK_33_", false, {DEJAVU, 27, 27}, {DROID, 25, 27}, cjkCodes, {}, false, {}},
		{"editorfont_16", 13, "EDITORFONT_16_15_", false, {DEJAVU, 15, 12, 0.63}, none, Codes({{32, 126}, {160, 255}}), {}, false, {}},
		{"large", 48, "LARGE_48_", true, {DEJAVU, 40, 37, 0.82}, none, latin, {}, false, {}},
		{"mail_body", 28, "MAIL_BODY_28_", false, {DEJAVU_MONO, 25, 23}, none,
		 Codes({{32, 63}, {65, 126}, {160, 168}, {170, 173}, {176, 177}, {180, 184}, {186, 187}, {191, 253}}), {}, false, {}},
		{"medium", 33, "MEDIUM_33_", true, {DEJAVU, 29, 26, 0.78}, none, latin, {}, false, {}},
		{"medium_bold", 33, "MEDIUM_BOLD_33_", true, {DEJAVU_BOLD, 29, 26, 0.72}, none, latin, {}, false, {}},
		{"small", 22, "SMALL_22_", true, {DEJAVU, 21, 18, 0.72}, none, latin, {}, false, {}},
		{"small_bold", 22, "SMALL_BOLD_22_", true, {DEJAVU_BOLD, 21, 18, 0.66}, none, latin, {}, false, {}},
		{"tiny", 17, "TINY_17_", true, {DEJAVU, 16, 14, 0.72}, none, latin, {}, false, {}},
		{"tiny_bold", 17, "TINY_BOLD_17_", true, {DEJAVU_BOLD, 16, 14, 0.66}, none, latin, {}, false, {}},
	};

	// The rows that layouts measure against, as the fonts must have them.
	std::map<std::string, PinnedRows> pins;
	pins["cjk"] = Pins({{0x20, 3, 3, -1, -1, 7},
						{0x21, 6, 20, 1, 7, 7},
						{0x30, 15, 21, -1, 7, 14},
						{0x41, 20, 20, -1, 7, 16},
						{0x61, 15, 16, -1, 11, 14},
						{0x410, 20, 20, -1, 7, 16},
						// The thin space: the narrowest step of the font.
						{0x2009, 3, 3, -1, -1, 2},
						{0x2014, 28, 5, -1, 17, 25},
						{0x3001, 9, 9, 1, 20, 25},
						{0x3042, 22, 24, 1, 5, 25},
						{0x4E00, 22, 5, 1, 14, 25},
						{0x4E2D, 21, 25, 2, 4, 25},
						{0xAC00, 24, 25, 1, 4, 25},
						{0xFF01, 6, 20, 9, 7, 25},
						{0xFF5E, 15, 7, 4, 14, 25}});
	for (SFont& font : fonts) {
		font.fitGlyphs = font.registryName != "cjk" && font.registryName != "editorfont_16";
		if (font.registryName == "editorfont_16") {
			font.rows = EditorRows(font, error);
		} else if (font.registryName == "large") {
			font.rows = LargeRows(font, error);
		} else if (font.registryName == "mail_body") {
			font.rows = MailBodyRows(font, error);
		} else if (font.registryName == "medium") {
			font.rows = MediumRows(font, error);
		} else if (font.registryName == "medium_bold") {
			font.rows = MediumBoldRows(fonts[4].rows, error);
		} else if (font.registryName == "small") {
			font.rows = SmallRows(font, error);
		} else if (font.registryName == "small_bold") {
			font.rows = SmallBoldRows(fonts[6].rows, error);
		} else if (font.registryName == "tiny") {
			font.rows = TinyRows(font, error);
		} else if (font.registryName == "tiny_bold") {
			font.rows = TinyBoldRows(fonts[8].rows, error);
		} else {
			const PinnedRows& pinned = pins[font.registryName];
			for (uint16_t code : font.codes) {
				auto it = pinned.find(code);
				SRow row = it != pinned.end() ? it->second : NaturalRow(font, code, error);
				if (it == pinned.end() && font.registryName == "cjk")
					FitCjkRow(row);
				font.rows.push_back(row);
			}
		}
		if (!error.empty())
			return false;
		for (const SRow& r : font.rows)
			if (r.width < 1 || r.width > 127 || r.height < 1 || r.height > 127 || r.offsetX < -128 ||
				r.offsetX > 127 || r.offsetY < -128 || r.offsetY > 127 || r.advance < 1 || r.advance > 127) {
				error = font.registryName + ": the row of code " + std::to_string(r.code) + " is out of range";
				return false;
			}
	}
	return true;
}

} // namespace fontgen
