/*
 * ImageCodecJPG.h: JPEG files through libjpeg (libjpeg-turbo), decoded to
 * L_8 for grey files and RGB_888 for colour ones; other component counts,
 * sides above 2048 and files above 5 MB are refused. The library's errors
 * come back as null, never as an exit, and it prints nothing. No writing.
 */
#pragma once

#include "engine/render/image/ImageCodec.h"

namespace vorn {

class CImageCodec_JPG : public CImageCodec {
public:
	static constexpr UI32 MAX_FILE_SIZE = 0x500000;
	static constexpr UI32 MAX_SIDE = 2048;

	TSmartPtr<CImage> Decode(ISeekableStream* pStream, const String& name) override;
	bool Encode(ISeekableStream*, CImage*) override { return false; }
};

} // namespace vorn
