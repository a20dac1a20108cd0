/*
 * Reads PVR textures with either of two headers and writes the older one. Decode takes the first
 * word and hands the same reader to DecodeVersion3 or DecodeVersion2, so both start just behind
 * that word. Each checks the header, maps the stored format number to an engine format, passes
 * over the levels dropped by the mip skip, then reads the first kept level and the smaller ones
 * after it. The two headers count levels differently, and the limits and loops differ to match.
 */
#include "engine/render/image/ImageCodecPVR.h"

#include "engine/core/io/ByteOrder.h"
#include "engine/core/io/Stream.h"

namespace vorn {

namespace {

// Version 3 predefined pixel-format numbers (upper 32 bits zero).
EPixelFormat MapPredefined(UI32 number) {
	static constexpr EPixelFormat s_aASTC[14] = {ASTC_4x4, ASTC_5x4,  ASTC_5x5,  ASTC_6x5,	 ASTC_6x6,	 ASTC_8x5,	 ASTC_8x6,
												 ASTC_8x8, ASTC_10x5, ASTC_10x6, ASTC_10x8, ASTC_10x10, ASTC_12x10, ASTC_12x12};
	switch (number) {
	case 0: return PVRTC2_RGB;
	case 1: return PVRTC2;
	case 2: return PVRTC4_RGB;
	case 3: return PVRTC4;
	case 4: return PVRTCII2;
	case 5: return PVRTCII4;
	case 6: return ETC1_RGB;
	case 7: return DXT1;
	case 9: return DXT3;
	case 11: return DXT5;
	case 22: return ETC2_RGB;
	case 23: return ETC2_RGBA;
	case 24: return ETC2_RGBA1;
	default: break;
	}
	// The table index is the number less 27, so 30 gives entry 3, ASTC_6x5. The range and the 14
	// entries must change together. Numbers in the gaps, such as 8 or 26, give no format.
	if (number >= 27 && number <= 40)
		return s_aASTC[number - 27];
	return PIXELFORMAT_NONE;
}

// Version 3 channel-coded formats: letters in the low bytes, widths in the high.
EPixelFormat MapChannels(UI64 value, UI32 channelType) {
	struct SEntry {
		UI64 value;
		UI32 channelType;
		EPixelFormat format;
	};
	// The lowest byte is the first channel's letter, and its width sits four bytes higher. In
	// 0x0005060500626772 the letters are 72, 67, 62 (r, g, b) with widths 5, 6, 5. The channel
	// type must match as well, so the same value with type 0 is refused.
	static constexpr SEntry s_aEntries[] = {
		{0x0005050500626772ull, 4, RGB_565}, // r5 g5 b5 is read as 565, as it always was
		{0x0005060500626772ull, 4, RGB_565},   {0x0105050561626772ull, 4, RGBA_5551},
		{0x0404040461626772ull, 4, RGBA_4444}, {0x000000080000006Cull, 0, L_8},
		{0x000008080000616Cull, 0, LA_88},	   {0x0008080800626772ull, 0, RGB_888},
		{0x0808080861626772ull, 0, RGBA_8888},
	};
	for (const SEntry& e : s_aEntries)
		if (e.value == value && e.channelType == channelType)
			return e.format;
	return PIXELFORMAT_NONE;
}

// The exact inverse of Version2Type: a type added to one needs its partner in the other, or
// written files would not read back.
EPixelFormat MapVersion2Type(UI32 type) {
	switch (type) {
	case 0x10: return RGBA_4444;
	case 0x11: return RGBA_5551;
	case 0x12: return RGBA_8888;
	case 0x13: return RGB_565;
	case 0x14: return RGB_555;
	case 0x15: return RGB_888;
	case 0x16: return L_8;
	case 0x17: return LA_88;
	case 0x18: return PVRTC2;
	case 0x19: return PVRTC4;
	case 0x20: return DXT1;
	case 0x22: return DXT3;
	case 0x24: return DXT5;
	case 0x36: return ETC1_RGB;
	default: return PIXELFORMAT_NONE;
	}
}

// 0 serves as "no type", which works because no format in the list has that number; Encode tests
// for it before it writes.
UI32 Version2Type(EPixelFormat format) {
	switch (format) {
	case RGB_888: return 0x15;
	case RGBA_8888: return 0x12;
	case L_8: return 0x16;
	case LA_88: return 0x17;
	case RGB_555: return 0x14;
	case RGBA_5551: return 0x11;
	case RGBA_4444: return 0x10;
	case PVRTC2: return 0x18;
	case PVRTC4: return 0x19;
	case DXT1: return 0x20;
	case DXT3: return 0x22;
	case DXT5: return 0x24;
	case ETC1_RGB: return 0x36;
	case RGB_565: return 0x13;
	// No version 2 type: labelling it as another would write a file whose
	// pixels read back as something else.
	default: return 0;
	}
}


// floor(log2(max(w, h))) + 1: the levels a chain of halvings down to 1 x 1 holds.

} // namespace

TSmartPtr<CImage> CImageCodec_PVR::Decode(ISeekableStream* pStream, const String& name) {
	CImageStreamReader reader(pStream);
	byte aWord[4];
	if (!reader.Read(aWord, 4))
		return nullptr;
	const UI32 first = ReadLE32(aWord);
	if (first == VERSION3)
		return DecodeVersion3(reader, name);
	// In a version 2 file the first word is the header's own size. It is passed on because the
	// reader cannot step back, and DecodeVersion2 refuses any value but 52.
	return DecodeVersion2(reader, name, first);
}

TSmartPtr<CImage> CImageCodec_PVR::DecodeVersion3(CImageStreamReader& reader, const String& name) {
	byte aHeader[48];
	if (!reader.Read(aHeader, sizeof(aHeader)))
		return nullptr;
	// The 64-bit format is stored low half first. Offsets count from behind the version word, and
	// the height comes before the width.
	const UI64 pixelFormat = UI64(ReadLE32(aHeader + 4)) | (UI64(ReadLE32(aHeader + 8)) << 32);
	const UI32 colourSpace = ReadLE32(aHeader + 12);
	const UI32 channelType = ReadLE32(aHeader + 16);
	UI32 height = ReadLE32(aHeader + 20);
	UI32 width = ReadLE32(aHeader + 24);
	const UI32 headerFaces = ReadLE32(aHeader + 36);
	UI32 levels = ReadLE32(aHeader + 40);
	const UI32 metadataSize = ReadLE32(aHeader + 44);
	if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
		return nullptr;
	if (channelType != 0 && channelType != 4)
		return nullptr;
	// A count beyond the chain down to 1 x 1 is a lying header. The full-size
	// level is always there, so 0 reads as 1.
	if (levels > GetMipLevelLimit(width, height))
		return nullptr;
	if (levels == 0)
		levels = 1;
	// Pixels start behind the metadata, so it has to be passed before any level is skipped or
	// measured against the bytes left.
	if (metadataSize != 0 && !reader.Skip(metadataSize))
		return nullptr;

	// An upper half of zero marks a predefined number; otherwise it carries the channel widths.
	const EPixelFormat format = (pixelFormat >> 32) == 0 ? MapPredefined(UI32(pixelFormat))
														 : MapChannels(pixelFormat, channelType);
	if (format == PIXELFORMAT_NONE)
		return nullptr;
	if (pixelformat::IsCompressed(format) &&
		(!pixelformat::IsPowerOfTwo(width) || !pixelformat::IsPowerOfTwo(height)))
		return nullptr;

	// A level holds its data for all faces together, so one skip passes them all. For six
	// RGBA_8888 faces of 64 x 64 that is 16384 * 6 = 98304 bytes. The last level is never dropped.
	for (I32 skip = m_iMipSkip; skip > 0 && levels >= 2; --skip) {
		const UI64 size = pixelformat::GetDataSize(format, width, height) * UI64(headerFaces);
		if (size == 0 || !reader.Skip(size))
			return nullptr;
		width = HalveSide(width);
		height = HalveSide(height);
		--levels;
	}

	// Brings the count into 1 to 6: 0 becomes 1 and 9 becomes 6.
	const UI32 faces = headerFaces == 0 ? 1 : (headerFaces > 6 ? 6 : headerFaces);
	const UI64 faceSize = pixelformat::GetDataSize(format, width, height);
	// The first kept level must be there for all faces before any is allocated; only the smaller
	// levels may be cut short.
	if (faceSize == 0 || faceSize * faces > reader.GetLeft())
		return nullptr;
	TSmartPtr<CImage> pImage = MakeRef<CImage>(name);
	pImage->Create(width, height, format, faces);
	// Only the value 1 is carried over; any other colour space becomes 0.
	pImage->m_iColorSpace = colourSpace == 1 ? 1 : 0;
	for (UI32 face = 0; face < faces; ++face) {
		byte* pData = pImage->GetData(face);
		if (!pData || !reader.Read(pData, faceSize))
			return nullptr;
	}
	// Smaller levels: the first that cannot be read ends the chain.
	const String mipName = name + "_mip";
	UI32 levelW = width, levelH = height;
	for (UI32 level = 1; level < levels; ++level) {
		levelW = HalveSide(levelW);
		levelH = HalveSide(levelH);
		// The file is ordered by level, then by face, so the face loop must be the inner one.
		for (UI32 face = 0; face < faces; ++face) {
			TSmartPtr<CImage> pMip = reader.ReadImage(mipName, levelW, levelH, format);
			// Leaves both loops at once; a break would end only the faces of this level and go on
			// with the next smaller one.
			if (!pMip)
				return pImage;
			pImage->AddMipImage(face, pMip);
		}
	}
	return pImage;
}

TSmartPtr<CImage> CImageCodec_PVR::DecodeVersion2(CImageStreamReader& reader, const String& name, UI32 headerSize) {
	byte aHeader[48];
	if (!reader.Read(aHeader, sizeof(aHeader)) || headerSize != VERSION2_HEADER_SIZE)
		return nullptr;
	UI32 height = ReadLE32(aHeader + 0);
	UI32 width = ReadLE32(aHeader + 4);
	// Unlike version 3, this count leaves out the full-size level. A 256 x 256 image has 9 levels,
	// so 8 is the highest count allowed, which is why the check below uses >= where version 3 uses
	// >.
	UI32 mipCount = ReadLE32(aHeader + 8);
	const UI32 flags = ReadLE32(aHeader + 12);
	if (width == 0 || height == 0 || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
		return nullptr;
	// As in version 3, a chain longer than the halvings down to 1 x 1 is a
	// lying header; left alone, every byte pair of a long file would become
	// a 1 x 1 image of its own.
	if (mipCount >= GetMipLevelLimit(width, height))
		return nullptr;
	// Only the low byte names the format; the higher flag bits are ignored.
	const EPixelFormat format = MapVersion2Type(flags & 0xFF);
	if (format == PIXELFORMAT_NONE)
		return nullptr;
	// Narrower than the version 3 rule: DXT and ETC1 files with other sides pass here.
	if ((format == PVRTC2 || format == PVRTC4) &&
		(!pixelformat::IsPowerOfTwo(width) || !pixelformat::IsPowerOfTwo(height)))
		return nullptr;

	// Runs down to 0 because the count excludes the level being dropped. With 256 x 256, a count
	// of 8 and a skip of 2, reading starts at 64 x 64 with 6 smaller levels to follow.
	for (I32 skip = m_iMipSkip; skip > 0 && mipCount != 0; --skip) {
		const UI64 size = pixelformat::GetDataSize(format, width, height);
		if (size == 0 || !reader.Skip(size))
			return nullptr;
		width = HalveSide(width);
		height = HalveSide(height);
		--mipCount;
	}

	const UI64 size = pixelformat::GetDataSize(format, width, height);
	if (size == 0 || size > reader.GetLeft())
		return nullptr;
	TSmartPtr<CImage> pImage = MakeRef<CImage>(name);
	pImage->Create(width, height, format, 1);
	byte* pData = pImage->GetData(0);
	if (!pData || !reader.Read(pData, size))
		return nullptr;
	const String mipName = name + "_mip";
	// Starts at 0, since each count here is a level below the one already read.
	for (UI32 level = 0; level < mipCount; ++level) {
		width = HalveSide(width);
		height = HalveSide(height);
		TSmartPtr<CImage> pMip = reader.ReadImage(mipName, width, height, format);
		if (!pMip)
			break;
		pImage->AddMipImage(0, pMip);
	}
	return pImage;
}

bool CImageCodec_PVR::Encode(ISeekableStream* pStream, CImage* pImage) {
	if (!pImage || !pStream || Version2Type(pImage->m_eFormat) == 0)
		return false;
	const UI32 mipCount = pImage->GetMipCount(0);
	const UI64 dataSize = pixelformat::GetDataSize(pImage->m_eFormat, pImage->m_uiWidth, pImage->m_uiHeight);
	// Thirteen words of four bytes make the 52-byte header. The first five must keep the order in
	// which Decode and DecodeVersion2 read them: size, height, width, smaller levels, type.
	const UI32 aWords[13] = {VERSION2_HEADER_SIZE, pImage->m_uiHeight, pImage->m_uiWidth, mipCount,
							 Version2Type(pImage->m_eFormat), UI32(dataSize), 8, 0xFF000000u, 0x00FF0000u,
							 0x0000FF00u, 0x000000FFu, VERSION2_TAG, mipCount + 1};
	byte aHeader[VERSION2_HEADER_SIZE];
	for (UI32 i = 0; i < 13; ++i)
		WriteLE32(aHeader + 4 * i, aWords[i]);
	if (!WriteImageBytes(pStream, aHeader, sizeof(aHeader)))
		return false;
	if (!pImage->GetData(0) || !WriteImageBytes(pStream, pImage->GetData(0), pImage->GetDataSize(0)))
		return false;
	// The levels follow the top one with nothing between them, as the reader expects. Only face 0
	// is written.
	for (UI32 i = 0; i < mipCount; ++i) {
		CImage* pMip = pImage->GetMipImage(0, i);
		if (pMip && !WriteImageBytes(pStream, pMip->GetData(0), pMip->GetDataSize(0)))
			return false;
	}
	return true;
}

} // namespace vorn
