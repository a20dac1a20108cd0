/*
 * Chooses between the PNG and JPEG codecs by the file's first bytes.
 */
#include "engine/render/image/ImageCodecPTEX.h"

#include "engine/core/io/Stream.h"
#include "engine/render/image/ImageCodecJPG.h"
#include "engine/render/image/ImageCodecPNG.h"

#include <png.h>

namespace vorn {

CImageCodec_PTEX::CImageCodec_PTEX() : m_pJPG(MakeRef<CImageCodec_JPG>()), m_pPNG(MakeRef<CImageCodec_PNG>()) {}

// Defined here because releasing the two codecs needs their full types, which the header only
// declares.
CImageCodec_PTEX::~CImageCodec_PTEX() {}

TSmartPtr<CImage> CImageCodec_PTEX::Decode(ISeekableStream* pStream, const String& name) {
	byte aSignature[8];
	// Peeked, not read: the chosen codec reads from the stream's position and needs these bytes
	// too. A stream that cannot give eight is refused.
	if (!pStream || !pStream->Peek(aSignature, sizeof(aSignature)))
		return nullptr;
	if (png_sig_cmp(aSignature, 0, sizeof(aSignature)) == 0)
		return m_pPNG->Decode(pStream, name);
	if (aSignature[0] == 0xFF && aSignature[1] == 0xD8)
		return m_pJPG->Decode(pStream, name);
	return nullptr;
}

} // namespace vorn
