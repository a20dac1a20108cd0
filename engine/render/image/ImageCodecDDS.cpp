/*
 * Turns DDS files into one-face images and writes an image's top level back out. Decode reads the
 * magic and the 124-byte header, has MapFormat find the engine format, passes over the levels the
 * mip skip drops, then reads the first kept level and attaches the smaller ones to it. Encode
 * looks in the same two format tables from the other side, so an entry added to a table serves
 * reading and writing at once. The reader moves only forward, so sizes have to be halved in step
 * with the levels passed.
 */
#include "engine/render/image/ImageCodecDDS.h"

#include "engine/core/io/ByteOrder.h"

namespace vorn {

namespace {

constexpr UI32 PF_RGB = 0x40;
constexpr UI32 PF_FOURCC = 0x4;

// One uncompressed layout: bits and masks as the engine's format holds its
// bytes (RGBA_8888 is red first in memory, so red's mask is the low byte).
struct SMaskFormat {
	UI32 bits, red, green, blue, alpha;
	EPixelFormat format;
};
// A file matches only when its bit count and all four masks agree. The three 16-bit colour layouts
// with five red bits differ by their masks alone: 0x7C00 for red means RGB_555, while 0xF800 needs
// the green mask to tell RGB_565 from RGBA_5551. A 32-bit file with red at 0x00FF0000 finds no row
// and is refused, because pixel bytes are never reordered here.
constexpr SMaskFormat s_aMaskFormats[] = {
	{32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, RGBA_8888},
	{24, 0x000000FF, 0x0000FF00, 0x00FF0000, 0, RGB_888},
	{16, 0xF000, 0x0F00, 0x00F0, 0x000F, RGBA_4444},
	{16, 0xF800, 0x07E0, 0x001F, 0, RGB_565},
	{16, 0x7C00, 0x03E0, 0x001F, 0, RGB_555},
	{16, 0xF800, 0x07C0, 0x003E, 0x0001, RGBA_5551},
};

struct SFourCCFormat {
	UI32 fourCC;
	EPixelFormat format;
};
constexpr SFourCCFormat s_aFourCCFormats[] = {
	{FourCC("DXT1"), DXT1}, {FourCC("DXT3"), DXT3}, {FourCC("DXT5"), DXT5}};

// Takes the pixel-format block that starts 72 bytes into the header. The mask flag is tested first
// and settles the answer: with PF_RGB set and no matching row, the four-character code is not
// tried.
EPixelFormat MapFormat(const byte* pPixelFormat) {
	const UI32 flags = ReadLE32(pPixelFormat + 4);
	if (flags & PF_RGB) {
		const UI32 bits = ReadLE32(pPixelFormat + 12);
		for (const SMaskFormat& f : s_aMaskFormats)
			if (f.bits == bits && f.red == ReadLE32(pPixelFormat + 16) && f.green == ReadLE32(pPixelFormat + 20) &&
				f.blue == ReadLE32(pPixelFormat + 24) && f.alpha == ReadLE32(pPixelFormat + 28))
				return f.format;
		return PIXELFORMAT_NONE;
	}
	if (flags & PF_FOURCC)
		for (const SFourCCFormat& f : s_aFourCCFormats)
			if (f.fourCC == ReadLE32(pPixelFormat + 8))
				return f.format;
	return PIXELFORMAT_NONE;
}



} // namespace

TSmartPtr<CImage> CImageCodec_DDS::Decode(ISeekableStream* pStream, const String& name) {
	CImageStreamReader reader(pStream);
	// The header is read without the four magic bytes, so each header offset below is four less
	// than the offset in the file: height at 8 here is byte 12 of the file.
	byte aMagic[4], aHeader[HEADER_SIZE];
	if (!reader.Read(aMagic, 4) || ReadLE32(aMagic) != MAGIC || !reader.Read(aHeader, HEADER_SIZE))
		return nullptr;
	UI32 height = ReadLE32(aHeader + 8);
	UI32 width = ReadLE32(aHeader + 12);
	// This count includes the full-size level. A 0 passes the check below and gives the top level
	// alone, as a 1 does.
	UI32 mipCount = ReadLE32(aHeader + 24);
	// The header's sizes and level count are checked before anything is
	// allocated: a small file must not ask for gigabytes or a chain longer
	// than its halvings.
	if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE ||
		mipCount > GetMipLevelLimit(width, height))
		return nullptr;
	const EPixelFormat format = MapFormat(aHeader + 72);
	if (format == PIXELFORMAT_NONE)
		return nullptr;

	// Dropping stops while one level is left, so the image has a face whatever the skip asks. With
	// 256 x 256 DXT1, 9 levels and a skip of 2, 32768 and 8192 bytes are passed over, and reading
	// starts at 64 x 64 with 7 levels.
	for (I32 skip = m_iMipSkip; skip > 0 && mipCount >= 2; --skip) {
		const UI64 size = pixelformat::GetDataSize(format, width, height);
		if (size == 0 || !reader.Skip(size))
			return nullptr;
		width = HalveSide(width);
		height = HalveSide(height);
		--mipCount;
	}

	const UI64 size = pixelformat::GetDataSize(format, width, height);
	// Compared before Create, so a short file is refused before its face is allocated.
	if (size > reader.GetLeft())
		return nullptr;
	TSmartPtr<CImage> pImage = MakeRef<CImage>(name);
	pImage->Create(width, height, format, 1);
	if (!pImage->GetData(0) || !reader.Read(pImage->GetData(0), size))
		return nullptr;
	// Starts at 1 because mipCount includes the level just read.
	for (UI32 level = 1; level < mipCount; ++level) {
		width = HalveSide(width);
		height = HalveSide(height);
		if (pixelformat::GetDataSize(format, width, height) > reader.GetLeft())
			return nullptr; // a file cut inside a level is refused whole
		// The bytes of this level are known to be there, so running out of file is not what ends
		// the chain here; on null the levels attached so far are returned.
		TSmartPtr<CImage> pMip = reader.ReadImage(name, width, height, format);
		if (!pMip)
			return pImage;
		pImage->AddMipImage(0, pMip);
	}
	return pImage;
}

bool CImageCodec_DDS::Encode(ISeekableStream* pStream, CImage* pImage) {
	if (!pStream || !pImage || !pImage->GetData(0))
		return false;
	// Zero-filled, so fields not set below are written as 0. The level count is one of them, and
	// Decode takes that 0 as a single level.
	byte aFile[4 + HEADER_SIZE] = {};
	byte* pHeader = aFile + 4;
	byte* pPixelFormat = pHeader + 72;
	WriteLE32(aFile, MAGIC);
	WriteLE32(pHeader, HEADER_SIZE);
	WriteLE32(pHeader + 4, 0x1007);
	WriteLE32(pHeader + 8, pImage->m_uiHeight);
	WriteLE32(pHeader + 12, pImage->m_uiWidth);
	WriteLE32(pPixelFormat, 32);
	WriteLE32(pHeader + 104, 0x1000);
	// No format stands in both tables, so at most one of the two loops fills the pixel-format
	// block. An image in neither is refused before a byte reaches the stream.
	bool bKnown = false;
	for (const SMaskFormat& f : s_aMaskFormats)
		if (f.format == pImage->m_eFormat) {
			WriteLE32(pPixelFormat + 4, PF_RGB);
			WriteLE32(pPixelFormat + 12, f.bits);
			WriteLE32(pPixelFormat + 16, f.red);
			WriteLE32(pPixelFormat + 20, f.green);
			WriteLE32(pPixelFormat + 24, f.blue);
			WriteLE32(pPixelFormat + 28, f.alpha);
			bKnown = true;
		}
	for (const SFourCCFormat& f : s_aFourCCFormats)
		if (f.format == pImage->m_eFormat) {
			WriteLE32(pPixelFormat + 4, PF_FOURCC);
			WriteLE32(pPixelFormat + 8, f.fourCC);
			bKnown = true;
		}
	if (!bKnown)
		return false;
	const UI64 size = pixelformat::GetDataSize(pImage->m_eFormat, pImage->m_uiWidth, pImage->m_uiHeight);
	// The size worked out from the sides must not exceed what the face holds, or the write would
	// run past its end.
	return size <= pImage->GetDataSize(0) && WriteImageBytes(pStream, aFile, sizeof(aFile)) &&
		   WriteImageBytes(pStream, pImage->GetData(0), size);
}

} // namespace vorn
