/*
 * ImageCodecPTEX.h: the engine's "ptx" files, which hold a PNG or a JPEG
 * image; the codec looks at the first bytes and hands the stream to its own
 * PNG or JPEG codec. It does not write.
 */
#pragma once

#include "engine/render/image/ImageCodec.h"

namespace vorn {

class CImageCodec_JPG;
class CImageCodec_PNG;

class CImageCodec_PTEX : public CImageCodec {
public:
	CImageCodec_PTEX();
	~CImageCodec_PTEX() override;

	TSmartPtr<CImage> Decode(ISeekableStream* pStream, const String& name) override;
	bool Encode(ISeekableStream*, CImage*) override { return false; }

private:
	TSmartPtr<CImageCodec_JPG> m_pJPG;
	TSmartPtr<CImageCodec_PNG> m_pPNG;
};

} // namespace vorn
