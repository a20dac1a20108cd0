/*
 * Draws single glyphs through FreeType and tells whether a face has a code. Both public functions
 * get their face from OpenFace, whose static cache keeps each result, so a face's state outlives
 * the call that set it. RenderGlyph therefore sets the transform anew before each load.
 */
#include "tools/fontgen/Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <string>

namespace fontgen {

namespace {

struct SLibrary {
	FT_Library library = nullptr;
	std::map<std::string, FT_Face> faces;

	SLibrary() { FT_Init_FreeType(&library); }
	~SLibrary() {
		for (auto& entry : faces)
			if (entry.second)
				FT_Done_Face(entry.second);
		if (library)
			FT_Done_FreeType(library);
	}
};

FT_Face OpenFace(const SFace& face) {
	static SLibrary s_Library;
	// The pixel size belongs in the key because it is set on the face itself; xScale is left to
	// RenderGlyph.
	const std::string key = std::string(face.path) + "@" + std::to_string(face.pixelSize);
	auto it = s_Library.faces.find(key);
	if (it != s_Library.faces.end())
		return it->second;
	FT_Face ftFace = nullptr;
	if (!s_Library.library || FT_New_Face(s_Library.library, face.path, 0, &ftFace) != 0)
		ftFace = nullptr;
	else if (FT_Set_Pixel_Sizes(ftFace, 0, FT_UInt(face.pixelSize)) != 0) {
		FT_Done_Face(ftFace);
		ftFace = nullptr;
	}
	// Null is stored too, so a face that failed to open is not tried again.
	s_Library.faces[key] = ftFace;
	return ftFace;
}

} // namespace

bool HasGlyph(const SFace& face, uint16_t code) {
	FT_Face ftFace = OpenFace(face);
	return ftFace && FT_Get_Char_Index(ftFace, code) != 0;
}

bool RenderGlyph(const SFace& face, uint16_t code, SGlyphImage& out) {
	FT_Face ftFace = OpenFace(face);
	if (!ftFace)
		return false;
	const FT_UInt index = FT_Get_Char_Index(ftFace, code);
	// 16.16 fixed point: an xScale of 0.75 becomes 49152, while 0x10000 keeps the height at 1.
	FT_Matrix squeeze = {FT_Fixed(face.xScale * 65536.0 + 0.5), 0, 0, 0x10000};
	FT_Set_Transform(ftFace, face.xScale != 1.0 ? &squeeze : nullptr, nullptr);
	if (index == 0 || FT_Load_Glyph(ftFace, index, FT_LOAD_DEFAULT) != 0 ||
		FT_Render_Glyph(ftFace->glyph, FT_RENDER_MODE_NORMAL) != 0)
		return false;
	const FT_GlyphSlot slot = ftFace->glyph;
	const FT_Bitmap& bitmap = slot->bitmap;
	out.width = int(bitmap.width);
	out.rows = int(bitmap.rows);
	out.left = slot->bitmap_left;
	out.top = slot->bitmap_top;
	// 26.6 fixed point, rounded: 611 (about 9.55 pixels) gives 643 >> 6 = 10.
	out.advance = int((slot->advance.x + 32) >> 6);
	out.coverage.assign(size_t(out.width) * size_t(out.rows), 0);
	// Copied row by row, since pitch may exceed the width.
	for (int y = 0; y < out.rows; ++y)
		for (int x = 0; x < out.width; ++x)
			out.coverage[size_t(y) * size_t(out.width) + size_t(x)] = bitmap.buffer[y * bitmap.pitch + x];
	return true;
}

} // namespace fontgen
