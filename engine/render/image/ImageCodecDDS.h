/*
 * ImageCodecDDS.h: DirectDraw Surface files with 16-, 24- or 32-bit pixels or
 * DXT1, DXT3 and DXT5 blocks, read with their mip chain (the mip skip drops
 * the largest levels) and written back as their top level only.
 * The channel masks on both sides describe the bytes as the engine's pixel
 * formats lay them out in memory, so what the encoder writes reads back;
 * pixel bytes are copied unchanged. A cube map reads as its first face.
 */
#pragma once

#include "engine/render/image/ImageCodec.h"

namespace vorn {

class CImageCodec_DDS : public CImageCodec {
public:
	static constexpr UI32 MAGIC = 0x20534444; // "DDS "
	static constexpr UI32 HEADER_SIZE = 124;

	TSmartPtr<CImage> Decode(ISeekableStream* pStream, const String& name) override;
	bool Encode(ISeekableStream* pStream, CImage* pImage) override;
};

} // namespace vorn
