// imageconv: converts an image file to another pixel format and file format
// with the engine's own codecs, for the content build and content authors.
//
//   imageconv INPUT OUTPUT [FORMAT]
//
// The extensions of INPUT and OUTPUT choose the codecs (reading tga, pvr, dds,
// png, jpg and ptx; writing tga, pvr, dds and jpg); FORMAT is a name of
// the engine's format table ("ETC1_RGB", "DXT5", "G_RGB16"); without it the
// image keeps its format where the output form can hold it. Prints one line,
// which names the format the written file holds; failures (a format the
// output form has no type for among them) print "imageconv: " and the
// reason and exit with 1.
#include "tools/imageconv/ImageConv.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
	if (argc < 3 || argc > 4) {
		std::fprintf(stderr, "usage: imageconv INPUT OUTPUT [FORMAT]\n");
		return 2;
	}
	std::string summary, error;
	if (!vorn::tools::ConvertImageFile(argv[1], argv[2], argc == 4 ? argv[3] : "", summary, error)) {
		std::fprintf(stderr, "imageconv: %s\n", error.c_str());
		return 1;
	}
	std::printf("%s\n", summary.c_str());
	return 0;
}
