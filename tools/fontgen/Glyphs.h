/*
 * Glyphs.h: the generator's one door to FreeType: a glyph of a face at a
 * pixel size, rendered to an 8-bit coverage bitmap with its metrics.
 * Faces are opened once and kept for the run. FreeType is the tool's alone;
 * the engine never sees it.
 */
#pragma once

#include "tools/fontgen/FontTable.h"

#include <cstdint>
#include <vector>

namespace fontgen {

struct SGlyphImage {
	int width = 0, rows = 0; // bitmap size
	int left = 0, top = 0;   // bitmap origin from the pen, top measured up from the baseline
	int advance = 0;         // whole pixels
	std::vector<uint8_t> coverage;
};

// False when the face cannot be opened or lacks the code.
bool HasGlyph(const SFace& face, uint16_t code);
bool RenderGlyph(const SFace& face, uint16_t code, SGlyphImage& out);

} // namespace fontgen
