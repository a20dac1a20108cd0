/*
 * JpegWriter.h: the content tool's JPEG writer over libjpeg-turbo's
 * compressor. The engine only reads JPEG (its codec has no writer), so the
 * content's JPEG forms are written here. Grey images stay grey; every other
 * format is written as 24-bit RGB, alpha dropped.
 */
#pragma once

#include "engine/render/image/Image.h"

#include <vector>

namespace vorn {
namespace tools {

// Quality 1..100; chroma is kept at full resolution. False when the image
// has no pixels, its format cannot be turned into RGB or the compressor fails.
bool WriteJPEG(const CImage& image, int iQuality, std::vector<byte>& out);

} // namespace tools
} // namespace vorn
