/*
 * ImageCodecTGA.h: uncompressed TGA files of 8, 16, 24 or 32 bits per pixel,
 * read and written. The reader takes the pixel data right after the 18-byte
 * header (an identification field or colour map is read as pixels, run-length
 * data as raw bytes) and rows in file order from the top; the writer writes
 * every image as type 2, converting packed and compressed formats first.
 */
#pragma once

#include "engine/render/image/ImageCodec.h"

namespace vorn {

class CImageCodec_TGA : public CImageCodec {
public:
	TSmartPtr<CImage> Decode(ISeekableStream* pStream, const String& name) override;
	bool Encode(ISeekableStream* pStream, CImage* pImage) override;
};

} // namespace vorn
