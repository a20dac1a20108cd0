/*
 * FontTable.h: what the font generator knows of the game's ten bitmap fonts:
 * their registry names, sizes, entry-name prefixes, character codes and the
 * faces their glyphs are drawn from, and the glyph rows it computes for them.
 * Both of the generator's steps (the sources and the atlas) start from here,
 * so the rows a class carries and the boxes the atlas holds cannot disagree.
 */
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace fontgen {

struct SRow {
	uint16_t code;
	int width, height, offsetX, offsetY, advance;
	// Drawing only: how far the glyph is moved down inside its box when the
	// box could not stay where the face puts the glyph.
	int drawShiftY = 0;
	// Drawing only: the glyph's ink is shrunk into the box rather than cut by
	// it (a capital whose mark rises above the font's cap line).
	bool fitInk = false;
};

// Where a glyph's image comes from: a face file at a pixel size, the line's
// baseline in the box's coordinates.
struct SFace {
	const char* path;
	int pixelSize;
	int baseline;
	// Horizontal squeeze of the outlines (and advances): the editor font is
	// far narrower for its height than any free face.
	double xScale = 1.0;
};

struct SFont {
	std::string registryName; // "large"
	int size;                 // the line height the class gives its base
	std::string prefix;       // "LARGE_48_"
	bool kerned;
	SFace latin;              // Latin, Cyrillic, general punctuation
	SFace cjk;                // kana, ideographs, Hangul, fullwidth (cjk only)
	std::vector<uint16_t> codes;
	std::vector<SRow> rows;   // one per code, in code order
	// Rows authored by rules: the atlas shrinks a glyph into its box rather
	// than cut it (AtlasWriter).
	bool fitGlyphs = false;
	// The pair table of a kerned font (first code << 16 | second code), filled
	// by the table step from the class pairs (Kerning.h).
	std::map<uint32_t, int> kerning;
};

// The ten fonts in the order the font set-up compares their names, rows filled.
// Empty with a message when a face is missing or the code list cannot be made.
bool BuildFonts(std::vector<SFont>& fonts, std::string& error);

// The CJK font's codes, ascending; error names the first rule that failed.
bool BuildCjkCodes(std::vector<uint16_t>& codes, std::string& error);

// The face and the code a glyph is drawn with (the soft hyphen is drawn as
// the hyphen-minus, the no-break space as the space).
const SFace& FaceOf(const SFont& font, uint16_t code);
uint16_t DrawnCode(uint16_t code);

} // namespace fontgen
