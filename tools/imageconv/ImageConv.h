/*
 * ImageConv.h: the content tool that converts an image file to another pixel
 * format and file format through the engine's own codecs and conversions, so
 * that what the content ships is exactly what the engine reads.
 * Failures come back as a reason; nothing here exits or prints.
 */
#pragma once

#include "engine/render/image/PixelFormat.h"

#include <string>

namespace vorn {
namespace tools {

// The code of a format name as the engine's format table spells it
// ("ETC1_RGB", "G_RGB16", "ASTC_8x8"); PIXELFORMAT_NONE when unknown.
EPixelFormat ParseFormatName(const std::string& name);
const char* FormatName(EPixelFormat format);

// Decodes input with the codec of its extension, converts it (with its mip
// images) unless format is empty, and writes output with the codec of its
// extension (JPEG with the tool's own writer). The output is read back
// before it is written: the report names the format the file holds, and a
// file that would not read back is refused. On success summary is the
// one-line report; on failure error holds the reason.
bool ConvertImageFile(const std::string& input, const std::string& output, const std::string& format,
					  std::string& summary, std::string& error);

} // namespace tools
} // namespace vorn
