/*
 * ImageCodecPNG.h: PNG files through libpng's simplified reading interface,
 * always decoded to RGBA_8888 (palette, grey and transparency converted by
 * the library). Files above 10 MB are refused; the codec does not write
 * images, but EncodePNG writes a frame read back (a screenshot).
 */
#pragma once

#include "engine/render/image/ImageCodec.h"

#include <vector>

namespace vorn {

class CImageCodec_PNG : public CImageCodec {
public:
	static constexpr UI32 MAX_FILE_SIZE = 0xA00000;

	TSmartPtr<CImage> Decode(ISeekableStream* pStream, const String& name) override;
	bool Encode(ISeekableStream*, CImage*) override { return false; }
};

// Three bytes a pixel in blue, green, red order, rows bottom first (as a
// frame is read back from OpenGL) into a PNG file's bytes, top row first;
// false when libpng refuses (a size of 0).
bool EncodePNG(const byte* pBGR, UI32 uiWidth, UI32 uiHeight, std::vector<byte>& out);

} // namespace vorn
