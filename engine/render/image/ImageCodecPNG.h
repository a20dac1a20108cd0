/*
 * ImageCodecPNG.h: PNG files through libpng's simplified reading interface,
 * always decoded to RGBA_8888 (palette, grey and transparency converted by
 * the library). Files above 10 MB are refused; the codec does not write.
 */
#pragma once

#include "engine/render/image/ImageCodec.h"

namespace vorn {

class CImageCodec_PNG : public CImageCodec {
public:
	static constexpr UI32 MAX_FILE_SIZE = 0xA00000;

	TSmartPtr<CImage> Decode(ISeekableStream* pStream, const String& name) override;
	bool Encode(ISeekableStream*, CImage*) override { return false; }
};

} // namespace vorn
