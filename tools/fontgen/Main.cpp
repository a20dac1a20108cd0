// fontgen: the bitmap-font generator.
//   fontgen tables FONTS_DIR CODES_FILE KERNING_FILE
//                                         writes the font classes and the CJK code list
//   fontgen atlas OUT_DIR                 draws the atlas pages and their plate files
#include "tools/fontgen/AtlasWriter.h"
#include "tools/fontgen/Glyphs.h"
#include "tools/fontgen/Kerning.h"
#include "tools/fontgen/SourceWriter.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
	using namespace fontgen;
	const bool tables = argc == 5 && std::strcmp(argv[1], "tables") == 0;
	const bool atlas = argc == 3 && std::strcmp(argv[1], "atlas") == 0;
	if (!tables && !atlas) {
		std::fprintf(stderr, "usage: fontgen tables FONTS_DIR CODES_FILE KERNING_FILE\n       fontgen atlas OUT_DIR\n");
		return 2;
	}
	std::vector<SFont> fonts;
	std::string error;
	if (!BuildFonts(fonts, error)) {
		std::fprintf(stderr, "fontgen: %s\n", error.c_str());
		return 1;
	}
	// Every chosen code must be drawn by the face its box is drawn from.
	for (const SFont& font : fonts)
		for (uint16_t code : font.codes)
			if (!HasGlyph(FaceOf(font, code), DrawnCode(code))) {
				std::fprintf(stderr, "fontgen: %s: code U+%04X has no glyph in %s\n", font.registryName.c_str(), code,
							 FaceOf(font, code).path);
				return 1;
			}
	if (tables) {
		std::vector<SClassPair> pairs;
		if (!ReadClassPairs(argv[4], pairs, error)) {
			std::fprintf(stderr, "fontgen: %s\n", error.c_str());
			return 1;
		}
		for (SFont& font : fonts)
			if (font.kerned && !ExpandKerning(font, pairs, font.kerning, error)) {
				std::fprintf(stderr, "fontgen: %s\n", error.c_str());
				return 1;
			}
		if (!WriteSources(fonts, argv[2], argv[3], error)) {
			std::fprintf(stderr, "fontgen: %s\n", error.c_str());
			return 1;
		}
		return 0;
	}
	int pages = 0;
	if (!WriteAtlas(fonts, argv[2], pages, error)) {
		std::fprintf(stderr, "fontgen: %s\n", error.c_str());
		return 1;
	}
	return 0;
}
