/*
 * ImageCodecPVR.h: PVR texture files, version 3 and the older version 2
 * header, with cube-map faces and mip chains; written as version 2, which
 * has no type for some formats (ATC, ETC2, ASTC among them): those are refused.
 * The mip skip drops that many top levels while reading. A file whose
 * smaller levels are cut short still gives the levels read before them.
 */
#pragma once

#include "engine/render/image/ImageCodec.h"

namespace vorn {

class CImageCodec_PVR : public CImageCodec {
public:
	TSmartPtr<CImage> Decode(ISeekableStream* pStream, const String& name) override;
	bool Encode(ISeekableStream* pStream, CImage* pImage) override;

	static constexpr UI32 VERSION3 = 0x03525650; // "PVR\3"
	static constexpr UI32 VERSION2_HEADER_SIZE = 52;
	static constexpr UI32 VERSION2_TAG = 0x21525650; // "PVR!"

private:
	TSmartPtr<CImage> DecodeVersion3(CImageStreamReader& reader, const String& name);
	TSmartPtr<CImage> DecodeVersion2(CImageStreamReader& reader, const String& name, UI32 headerSize);
};

} // namespace vorn
