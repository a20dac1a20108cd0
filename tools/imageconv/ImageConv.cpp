/*
 * Converts one image file into another, with the codec for each side chosen by file extension and
 * the pixel format optionally changed on the way. ConvertImageFile drives it: it settles the
 * format and both codecs first, then reads the whole input, decodes it, converts it and encodes it
 * in memory. The encoded bytes are decoded again as a check, and only then is the output file
 * opened. The two name functions share one table, so a format name printed in the summary can be
 * given back as a target.
 */
#include "tools/imageconv/ImageConv.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/render/image/ImageCodecDDS.h"
#include "engine/render/image/ImageCodecJPG.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/render/image/ImageCodecPTEX.h"
#include "engine/render/image/ImageCodecPVR.h"
#include "engine/render/image/ImageCodecTGA.h"
#include "tools/imageconv/JpegWriter.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace vorn {
namespace tools {

namespace {

// High enough that the test card's grid and edges stay within a few levels.
constexpr int JPEG_QUALITY = 95;

struct SFormatName {
	const char* pszName;
	EPixelFormat format;
};

// Searched from the top in both directions, by exact, case-sensitive name or by value. A format
// missing here cannot be asked for and prints as "Invalid".
constexpr SFormatName s_aFormats[] = {
	{"G_RGB", G_RGB},		   {"RGB_888", RGB_888},	 {"RGBA_8888", RGBA_8888},	 {"G_LUM", G_LUM},
	{"L_8", L_8},			   {"LA_88", LA_88},		 {"G_RGB16", G_RGB16},		 {"RGB_565", RGB_565},
	{"RGB_555", RGB_555},	   {"RGBA_5551", RGBA_5551}, {"RGBA_4444", RGBA_4444},	 {"G_PVRTC", G_PVRTC},
	{"PVRTC2_RGB", PVRTC2_RGB}, {"PVRTC4_RGB", PVRTC4_RGB}, {"PVRTC2", PVRTC2},		 {"PVRTCII2", PVRTCII2},
	{"PVRTC4", PVRTC4},		   {"PVRTCII4", PVRTCII4},	 {"G_DXT", G_DXT},			 {"DXT1", DXT1},
	{"DXT3", DXT3},			   {"DXT5", DXT5},			 {"G_ATC", G_ATC},			 {"ATCDX1", ATCDX1},
	{"ATCDX3", ATCDX3},		   {"ATCDX5", ATCDX5},		 {"G_ETC", G_ETC},			 {"ETC1_RGB", ETC1_RGB},
	{"G_ETC2", G_ETC2},		   {"ETC2_RGB", ETC2_RGB},	 {"ETC2_RGBA1", ETC2_RGBA1}, {"ETC2_RGBA", ETC2_RGBA},
	{"ASTC_4x4", ASTC_4x4},	   {"ASTC_5x4", ASTC_5x4},	 {"ASTC_5x5", ASTC_5x5},	 {"ASTC_6x5", ASTC_6x5},
	{"ASTC_6x6", ASTC_6x6},	   {"ASTC_8x5", ASTC_8x5},	 {"ASTC_8x6", ASTC_8x6},	 {"ASTC_8x8", ASTC_8x8},
	{"ASTC_10x5", ASTC_10x5},  {"ASTC_10x6", ASTC_10x6}, {"ASTC_10x8", ASTC_10x8},	 {"ASTC_10x10", ASTC_10x10},
	{"ASTC_12x10", ASTC_12x10}, {"ASTC_12x12", ASTC_12x12},
};

// Lower-case text after the last dot, or empty if there is none: "a/Card.TGA" gives "tga". A dot
// before the last slash belongs to a directory, so "out.v2/card" gives an empty string.
std::string Extension(const std::string& path) {
	const size_t dot = path.rfind('.');
	const size_t slash = path.find_last_of("/\\");
	if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
		return std::string();
	std::string ext = path.substr(dot + 1);
	// The cast matters because tolower is undefined for negative values, which a plain char above
	// 0x7F can be.
	for (char& c : ext)
		c = char(std::tolower(static_cast<unsigned char>(c)));
	return ext;
}

// The codec of a file name's extension, as the texture manager picks them.
TSmartPtr<CImageCodec> CodecFor(const std::string& path) {
	const std::string ext = Extension(path);
	if (ext == "tga")
		return MakeRef<CImageCodec_TGA>();
	if (ext == "pvr")
		return MakeRef<CImageCodec_PVR>();
	if (ext == "dds")
		return MakeRef<CImageCodec_DDS>();
	if (ext == "png")
		return MakeRef<CImageCodec_PNG>();
	if (ext == "jpg" || ext == "jpeg")
		return MakeRef<CImageCodec_JPG>();
	if (ext == "ptx")
		return MakeRef<CImageCodec_PTEX>();
	// Null tells the caller that the extension is unknown; ConvertImageFile tests for it on both
	// sides.
	return nullptr;
}

// Appends to bytes, so the caller passes an empty vector.
bool ReadFile(const std::string& path, std::vector<byte>& bytes) {
	FILE* pFile = std::fopen(path.c_str(), "rb");
	if (!pFile)
		return false;
	byte buffer[65536];
	size_t got;
	while ((got = std::fread(buffer, 1, sizeof(buffer), pFile)) > 0)
		bytes.insert(bytes.end(), buffer, buffer + got);
	// fread returns 0 at the end of the file and on an error alike; ferror tells them apart and
	// has to be asked before the file is closed.
	const bool bOk = !std::ferror(pFile);
	std::fclose(pFile);
	// The size limit keeps the later narrowing to UI32 from losing bits.
	return bOk && bytes.size() < 0x80000000u;
}

bool WriteFile(const std::string& path, const byte* pBytes, size_t size) {
	FILE* pFile = std::fopen(path.c_str(), "wb");
	if (!pFile)
		return false;
	const bool bOk = std::fwrite(pBytes, 1, size, pFile) == size;
	// fclose flushes what is still buffered, so its failure counts as a failed write. It stands
	// first in the test so that the file is closed even after a short fwrite.
	return std::fclose(pFile) == 0 && bOk;
}

} // namespace

EPixelFormat ParseFormatName(const std::string& name) {
	for (const SFormatName& f : s_aFormats)
		if (name == f.pszName)
			return f.format;
	return PIXELFORMAT_NONE;
}

const char* FormatName(EPixelFormat format) {
	for (const SFormatName& f : s_aFormats)
		if (f.format == format)
			return f.pszName;
	return "Invalid";
}

// On failure error holds the reason. A failure after decoding leaves summary with its first half,
// the description of the input.
bool ConvertImageFile(const std::string& input, const std::string& output, const std::string& format,
					  std::string& summary, std::string& error) {
	EPixelFormat target = PIXELFORMAT_NONE;
	// An empty format keeps the one the decoder produced.
	if (!format.empty()) {
		target = ParseFormatName(format);
		if (target == PIXELFORMAT_NONE) {
			error = "unknown format " + format;
			return false;
		}
	}
	TSmartPtr<CImageCodec> pDecoder = CodecFor(input);
	if (!pDecoder) {
		error = "no codec reads " + input;
		return false;
	}
	// The codec that reads the output back; the engine's own writes it,
	// except JPEG, which the tool writes itself.
	TSmartPtr<CImageCodec> pEncoder = CodecFor(output);
	const std::string outExt = Extension(output);
	const bool bJPEG = outExt == "jpg" || outExt == "jpeg";
	// PNG and PTX have codecs in CodecFor but are accepted as input only.
	if (!pEncoder || outExt == "png" || outExt == "ptx") {
		error = "no codec writes " + output;
		return false;
	}
	std::vector<byte> bytes;
	if (!ReadFile(input, bytes)) {
		error = "cannot read " + input;
		return false;
	}
	CConstBufferStream source(bytes.data(), UI32(bytes.size()));
	TSmartPtr<CImage> pImage = pDecoder->Decode(&source, String(input.c_str()));
	if (!pImage) {
		error = input + " is not an image its codec reads";
		return false;
	}
	// Kept from before Convert, so that the failure message can name the format the image started
	// in.
	const EPixelFormat from = pImage->m_eFormat;
	char line[512];
	std::snprintf(line, sizeof(line), "%s: %ux%u %s, %u face%s, %u mip image%s", input.c_str(), pImage->m_uiWidth,
				  pImage->m_uiHeight, FormatName(from), pImage->m_uiFaceCount, pImage->m_uiFaceCount == 1 ? "" : "s",
				  pImage->GetMipCount(0), pImage->GetMipCount(0) == 1 ? "" : "s");
	summary = line;
	if (target != PIXELFORMAT_NONE && !pImage->Convert(target, true)) {
		error = std::string("cannot convert ") + FormatName(from) + " to " + format;
		return false;
	}
	CMemoryStream encoded;
	std::vector<byte> jpeg;
	const bool bEncoded = bJPEG ? WriteJPEG(*pImage, JPEG_QUALITY, jpeg) : pEncoder->Encode(&encoded, pImage);
	// Points into jpeg or encoded, so both buffers must stay alive and unchanged until WriteFile
	// has run.
	const byte* pBytes = bJPEG ? jpeg.data() : encoded.GetData();
	const UI32 uiSize = bJPEG ? UI32(jpeg.size()) : encoded.GetSize();
	// The file says what it holds, which is not always the image's format
	// (a TGA of a 16-bit image holds 24 or 32 bits); one that does not read
	// back is not written.
	CConstBufferStream written(pBytes, uiSize);
	TSmartPtr<CImage> pWritten = bEncoded ? pEncoder->Decode(&written, String(output.c_str())) : TSmartPtr<CImage>();
	if (!pWritten) {
		error = "cannot write " + std::string(FormatName(pImage->m_eFormat)) + " as " + output;
		return false;
	}
	// The first touch of the output path: earlier failures leave an existing file there as it was.
	if (!WriteFile(output, pBytes, uiSize)) {
		error = "cannot write " + output;
		return false;
	}
	std::snprintf(line, sizeof(line), " to %s: %s, %u bytes", FormatName(pWritten->m_eFormat), output.c_str(), uiSize);
	summary += line;
	return true;
}

} // namespace tools
} // namespace vorn
