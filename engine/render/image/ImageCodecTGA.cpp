/*
 * Reads and writes TGA images whose pixels follow the 18-byte header directly. Decode picks the
 * format from the bits per pixel alone; Encode works on a clone, converts it when needed and
 * writes header and pixels. Both use SwapRedBlue for 24-bit data.
 */
#include "engine/render/image/ImageCodecTGA.h"

#include "engine/core/io/Stream.h"

#include <utility>

namespace vorn {

namespace {

constexpr UI32 TGA_HEADER_SIZE = 18;

// Three-byte pixels are stored blue first in the file and red first in memory. The swap undoes
// itself, so one function serves both directions: 01 02 03 becomes 03 02 01.
void SwapRedBlue(byte* p, UI64 pixels) {
	for (UI64 i = 0; i < pixels; ++i, p += 3)
		std::swap(p[0], p[2]);
}

} // namespace

TSmartPtr<CImage> CImageCodec_TGA::Decode(ISeekableStream* pStream, const String& name) {
	CImageStreamReader reader(pStream);
	byte aHeader[TGA_HEADER_SIZE];
	if (!reader.Read(aHeader, sizeof(aHeader)))
		return nullptr;
	// The sides are 16-bit, low byte first: bytes 00 04 give 1024.
	const UI32 width = aHeader[12] | (UI32(aHeader[13]) << 8);
	const UI32 height = aHeader[14] | (UI32(aHeader[15]) << 8);
	if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
		return nullptr;
	EPixelFormat format;
	switch (aHeader[16]) {
	case 8: format = L_8; break;
	case 16: format = LA_88; break;
	case 24: format = RGB_888; break;
	case 32: format = RGBA_8888; break;
	default: return nullptr;
	}
	const UI64 size = pixelformat::GetDataSize(format, width, height);
	if (size > reader.GetLeft())
		return nullptr;
	TSmartPtr<CImage> pImage = MakeRef<CImage>(name);
	pImage->Create(width, height, format, 1);
	byte* pData = pImage->GetData(0);
	if (!pData || !reader.Read(pData, size))
		return nullptr;
	if (format == RGB_888)
		SwapRedBlue(pData, UI64(width) * height);
	return pImage;
}

bool CImageCodec_TGA::Encode(ISeekableStream* pStream, CImage* pImage) {
	if (!pImage || !pStream)
		return false;
	// The conversion and the swap below change pixels in place, so they are done on the clone and
	// not on the caller's image.
	TSmartPtr<CImage> pCopy = pImage->Clone(false);
	const EPixelFormat format = pImage->m_eFormat;
	// These four are the formats Decode can name from a bit count. RGB_565 left as it is would be
	// stored with 16 bits and read back as LA_88, so it becomes RGB_888, and RGBA_4444 becomes
	// RGBA_8888.
	if (format != L_8 && format != LA_88 && format != RGB_888 && format != RGBA_8888) {
		if (!pCopy->Convert(pixelformat::HasAlpha(format) ? RGBA_8888 : RGB_888, false))
			return false;
	}
	byte* pData = pCopy->GetData(0);
	if (!pData)
		return false;
	// Taken from the clone, because a conversion changes the bytes per pixel.
	const UI64 size = pixelformat::GetDataSize(pCopy->m_eFormat, pCopy->m_uiWidth, pCopy->m_uiHeight);
	if (pCopy->m_eFormat == RGB_888)
		SwapRedBlue(pData, UI64(pCopy->m_uiWidth) * pCopy->m_uiHeight);
	// Zero-filled, so the header announces no identification field or colour map, and the pixels
	// can follow at once.
	byte aHeader[TGA_HEADER_SIZE] = {};
	aHeader[2] = 2;
	aHeader[12] = byte(pCopy->m_uiWidth);
	aHeader[13] = byte(pCopy->m_uiWidth >> 8);
	aHeader[14] = byte(pCopy->m_uiHeight);
	aHeader[15] = byte(pCopy->m_uiHeight >> 8);
	aHeader[16] = byte(pixelformat::GetBitsPerPixel(pCopy->m_eFormat));
	aHeader[17] = 0x20;
	return WriteImageBytes(pStream, aHeader, sizeof(aHeader)) && WriteImageBytes(pStream, pData, size);
}

} // namespace vorn
