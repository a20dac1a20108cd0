/*
 * Works on raw buffers at two levels. Uncompressed formats go through a reader and a writer that
 * meet in the working colour; ConvertPixels picks a loop specialised for the source, or a direct
 * one from RGBA_8888. Block formats are handled 4x4 pixels at a time: the encoders gather a block,
 * filling it up for small images, and pass it to a block encoder, and ATC is made as DXT with its
 * colour half rewritten. PVRTC and ETC1 decoding is passed on to decoders in the outer namespace.
 */
#include "engine/render/image/PixelConvert.h"

#include "engine/core/io/ByteOrder.h"
#include "engine/render/image/BlockDecoders.h"
#include "engine/render/image/ETC1Encoder.h"

#include <stb/stb_dxt.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vorn {
namespace pixelformat {

namespace {

// Repeats the top bits in the low ones so that the full range is reached: 31 gives 255 and 16
// gives 132.
inline UI32 Widen5(UI32 v) { return (v << 3) | (v >> 2); }
inline UI32 Widen6(UI32 v) { return (v << 2) | (v >> 4); }
inline UI32 Pack(UI32 r, UI32 g, UI32 b, UI32 a) { return r | (g << 8) | (b << 16) | (a << 24); }

// Whether an encoder may cut the image into whole blocks: each side at most 4
// or a multiple of 4, and something to read.
bool CanEncode(const byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height) {
	return pDest && pSource && sourceFormat == RGBA_8888 && width > 0 && height > 0 && (width <= 4 || width % 4 == 0) &&
		   (height <= 4 || height % 4 == 0);
}

// The 4x4 block at block column bx, row by as 16 RGBA pixels; a block that
// reaches past a smaller image repeats its last column and row.
void GatherBlock(byte aBlock[64], const byte* pSource, UI32 width, UI32 height, UI32 bx, UI32 by) {
	// Clamping the coordinates does the repeating: for an image 2 wide, the columns read are 0, 1,
	// 1, 1.
	for (UI32 y = 0; y < 4; ++y) {
		const UI32 sy = std::min(by * 4 + y, height - 1);
		for (UI32 x = 0; x < 4; ++x) {
			const UI32 sx = std::min(bx * 4 + x, width - 1);
			std::memcpy(aBlock + (y * 4 + x) * 4, pSource + (size_t(sy) * width + sx) * 4, 4);
		}
	}
}

// DXT colour-block order to ATC: colour 0 in its 555 form, indices remapped.
void TranscodeColourBlock(byte* p) {
	const UI32 c0 = ReadLE16(p);
	// Red and green move down one bit, green loses its lowest and blue stays: 0xF800, pure red,
	// becomes 0x7C00. Colour 1 keeps its 565 form.
	WriteLE16(p, ((c0 >> 1) & 0x7FE0) | (c0 & 0x1F));
	// DXT numbers the two end colours 0 and 1 and the blends 2 and 3; ATC numbers all four in
	// order from one end to the other, so 1 becomes 3, 2 becomes 1 and 3 becomes 2.
	static constexpr UI32 s_aMap[4] = {0, 3, 1, 2};
	const UI32 indices = ReadLE32(p + 4);
	UI32 out = 0;
	for (UI32 i = 0; i < 16; ++i)
		out |= s_aMap[(indices >> (2 * i)) & 3] << (2 * i);
	WriteLE32(p + 4, out);
}

// Shared body of the DXT and ATC encoders. Blocks are written row by row, 8 bytes each, or 16 with
// alpha, where the alpha half comes first; hence the colour half starts 8 bytes before the block's
// end. ATC blocks are made as DXT and then rewritten where they lie.
bool EncodeBlocks(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height, bool bAlpha,
				  bool bATC) {
	if (!CanEncode(pDest, pSource, sourceFormat, width, height))
		return false;
	// Sides of 1 to 3 divide to 0 but still need one block.
	const UI32 blocksX = std::max(width / 4, 1u), blocksY = std::max(height / 4, 1u);
	const UI32 blockSize = bAlpha ? 16 : 8;
	byte aBlock[64];
	for (UI32 by = 0; by < blocksY; ++by)
		for (UI32 bx = 0; bx < blocksX; ++bx, pDest += blockSize) {
			GatherBlock(aBlock, pSource, width, height, bx, by);
			stb_compress_dxt_block(pDest, aBlock, bAlpha ? 1 : 0, STB_DXT_NORMAL);
			if (bATC)
				TranscodeColourBlock(pDest + blockSize - 8);
		}
	return true;
}

// Approximates 255 * v / 31 with shifts. It is not interchangeable with Widen5: 3 gives 25 here
// and 24 there.
inline UI32 Widen565Channel5(UI32 v) {
	const UI32 t = 255 * v + 16;
	return (t + (t >> 5)) >> 5;
}
inline UI32 Widen565Channel6(UI32 v) {
	const UI32 t = 255 * v + 32;
	return (t + (t >> 6)) >> 6;
}

// The four colours of a DXT colour block as working colours (alpha 255).
void DecodeColourBlock(const byte* p, bool bAlwaysFour, UI32 aPixels[16]) {
	const UI32 c0 = ReadLE16(p), c1 = ReadLE16(p + 2);
	UI32 aColour[4][3];
	const UI32 aEnds[2] = {c0, c1};
	for (UI32 k = 0; k < 2; ++k) {
		aColour[k][0] = Widen565Channel5(aEnds[k] >> 11);
		aColour[k][1] = Widen565Channel6((aEnds[k] >> 5) & 63);
		aColour[k][2] = Widen565Channel5(aEnds[k] & 31);
	}
	for (UI32 c = 0; c < 3; ++c) {
		// The order of the end colours selects the mode. With four colours, channel ends of 255
		// and 0 give blends of 170 and 85; otherwise there is one blend halfway, 127, and index 3
		// is black. DXT3 and DXT5 use four colours whatever the order.
		if (bAlwaysFour || c0 > c1) {
			aColour[2][c] = (2 * aColour[0][c] + aColour[1][c]) / 3;
			aColour[3][c] = (aColour[0][c] + 2 * aColour[1][c]) / 3;
		} else {
			aColour[2][c] = (aColour[0][c] + aColour[1][c]) / 2;
			aColour[3][c] = 0;
		}
	}
	const UI32 indices = ReadLE32(p + 4);
	for (UI32 i = 0; i < 16; ++i) {
		const UI32* pC = aColour[(indices >> (2 * i)) & 3];
		aPixels[i] = Pack(pC[0], pC[1], pC[2], 255);
	}
}

void DecodeDXTBlock(const byte* pBlock, EPixelFormat format, UI32 aPixels[16]) {
	if (format == DXT1) {
		DecodeColourBlock(pBlock, false, aPixels);
		return;
	}
	// DXT3 and DXT5 blocks hold 8 bytes of alpha before the colour; the 255 set by
	// DecodeColourBlock is replaced at the end.
	DecodeColourBlock(pBlock + 8, true, aPixels);
	UI32 aAlpha[16];
	if (format == DXT3) {
		// Two pixels share a byte, the even one in its low half; times 17 spreads 0-15 over 0-255,
		// so 8 gives 136.
		for (UI32 i = 0; i < 16; ++i)
			aAlpha[i] = ((pBlock[i / 2] >> (4 * (i & 1))) & 15) * 17;
	} else {
		const UI32 a0 = pBlock[0], a1 = pBlock[1];
		UI32 aTable[8] = {a0, a1};
		// The order of the ends selects the table: a0 above a1 gives six steps between them,
		// otherwise four steps plus fixed 0 and 255. With 255 and 0, entry 2 is 6 * 255 / 7 = 218
		// and entry 7 is 36.
		if (a0 > a1) {
			for (UI32 i = 2; i < 8; ++i)
				aTable[i] = ((8 - i) * a0 + (i - 1) * a1) / 7;
		} else {
			for (UI32 i = 2; i < 6; ++i)
				aTable[i] = ((6 - i) * a0 + (i - 1) * a1) / 5;
			aTable[6] = 0;
			aTable[7] = 255;
		}
		// Indices of 3 bits cross byte borders (pixel 2 uses bits 6 to 8), so the six bytes are
		// joined into one number first.
		UI64 bits = 0;
		for (UI32 i = 0; i < 6; ++i)
			bits |= UI64(pBlock[2 + i]) << (8 * i);
		for (UI32 i = 0; i < 16; ++i)
			aAlpha[i] = aTable[(bits >> (3 * i)) & 7];
	}
	for (UI32 i = 0; i < 16; ++i)
		aPixels[i] = (aPixels[i] & 0x00FFFFFFu) | (aAlpha[i] << 24);
}

// The bodies of ReadPixel and WritePixel, inlined into the converter's loop:
// it still dispatches on the format per pixel, but the branches predict.
__attribute__((always_inline)) inline UI32 ReadPixelInline(const byte* p, EPixelFormat format) {
	switch (format) {
	case RGB_888: return Pack(p[0], p[1], p[2], 255);
	// Read low byte first, the bytes R, G, B, A already form the working colour.
	case RGBA_8888: return ReadLE32(p);
	case L_8: return Pack(p[0], p[0], p[0], 255);
	case LA_88: return Pack(p[0], p[0], p[0], p[1]);
	case RGB_565: {
		const UI32 w = ReadLE16(p);
		return Pack(Widen5(w >> 11), Widen6((w >> 5) & 63), Widen5(w & 31), 255);
	}
	case RGB_555: {
		const UI32 w = ReadLE16(p);
		return Pack(Widen5((w >> 10) & 31), Widen5((w >> 5) & 31), Widen5(w & 31), 255);
	}
	case RGBA_5551: {
		const UI32 w = ReadLE16(p);
		return Pack(Widen5(w >> 11), Widen5((w >> 6) & 31), Widen5((w >> 1) & 31), (w & 1) ? 255 : 0);
	}
	case RGBA_4444: {
		const UI32 w = ReadLE16(p);
		return Pack((w >> 12) * 17, ((w >> 8) & 15) * 17, ((w >> 4) & 15) * 17, (w & 15) * 17);
	}
	default: return 0;
	}
}

// Narrows channels by dropping low bits, without rounding. The bits that the reader widened come
// back unchanged, so reading a pixel and writing it in the same format loses nothing. An unknown
// format writes nothing and gives false.
__attribute__((always_inline)) inline bool WritePixelInline(byte* p, EPixelFormat format, UI32 colour) {
	const UI32 r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF, a = colour >> 24;
	switch (format) {
	case RGB_888:
		p[0] = byte(r);
		p[1] = byte(g);
		p[2] = byte(b);
		return true;
	case RGBA_8888: WriteLE32(p, colour); return true;
	case L_8: p[0] = byte((r + g + b) / 3); return true;
	case LA_88:
		p[0] = byte((r + g + b) / 3);
		p[1] = byte(a);
		return true;
	case RGB_565: WriteLE16(p, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); return true;
	case RGB_555: WriteLE16(p, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); return true;
	// One bit of alpha: 128 and above counts as opaque.
	case RGBA_5551: WriteLE16(p, ((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (a >> 7)); return true;
	case RGBA_4444: WriteLE16(p, ((r >> 4) << 12) | ((g >> 4) << 8) | ((b >> 4) << 4) | (a >> 4)); return true;
	default: return false;
	}
}

} // namespace

UI32 ReadPixel(const byte* p, EPixelFormat format) { return ReadPixelInline(p, format); }
bool WritePixel(byte* p, EPixelFormat format, UI32 colour) { return WritePixelInline(p, format, colour); }

namespace {

// One converter loop per source format, so the reader is resolved once; the
// writer still dispatches on the destination format per pixel.
template <EPixelFormat SOURCE>
bool ConvertFrom(byte* pDest, EPixelFormat destFormat, const byte* pSource, UI64 count) {
	const UI32 destStep = GetBytesPerPixel(destFormat), sourceStep = GetBytesPerPixel(SOURCE);
	for (UI64 i = 0; i < count; ++i, pDest += destStep, pSource += sourceStep)
		if (!WritePixelInline(pDest, destFormat, ReadPixelInline(pSource, SOURCE)))
			return false;
	return true;
}

// Direct loops for the conversions the loaders make most, from RGBA_8888:
// the same arithmetic as the reader and writer above with nothing around
// it, so the compiler can keep the loop tight (and vectorise it).
template <class F>
inline void EachFrom8888(byte* pDest, UI32 destStep, const byte* pSource, UI64 count, F write) {
	for (UI64 i = 0; i < count; ++i, pDest += destStep, pSource += 4)
		write(pDest, pSource[0], pSource[1], pSource[2], pSource[3]);
}

// Must give the same bits as WritePixelInline for the formats it lists, since ConvertPixels uses
// it in place of the general loop. For another format it returns false with nothing written.
bool ConvertFrom8888Direct(byte* pDest, EPixelFormat destFormat, const byte* pSource, UI64 count) {
	switch (destFormat) {
	case RGB_565:
		EachFrom8888(pDest, 2, pSource, count, [](byte* p, UI32 r, UI32 g, UI32 b, UI32) {
			WriteLE16(p, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
		});
		return true;
	case RGBA_4444:
		EachFrom8888(pDest, 2, pSource, count, [](byte* p, UI32 r, UI32 g, UI32 b, UI32 a) {
			WriteLE16(p, (r >> 4) << 12 | (g >> 4) << 8 | (b >> 4) << 4 | a >> 4);
		});
		return true;
	case RGBA_5551:
		EachFrom8888(pDest, 2, pSource, count, [](byte* p, UI32 r, UI32 g, UI32 b, UI32 a) {
			WriteLE16(p, (r >> 3) << 11 | (g >> 3) << 6 | (b >> 3) << 1 | a >> 7);
		});
		return true;
	case RGB_888:
		EachFrom8888(pDest, 3, pSource, count, [](byte* p, UI32 r, UI32 g, UI32 b, UI32) {
			p[0] = byte(r);
			p[1] = byte(g);
			p[2] = byte(b);
		});
		return true;
	case L_8:
		EachFrom8888(pDest, 1, pSource, count, [](byte* p, UI32 r, UI32 g, UI32 b, UI32) { p[0] = byte((r + g + b) / 3); });
		return true;
	default: return false;
	}
}

} // namespace

bool ConvertPixels(byte* pDest, EPixelFormat destFormat, const byte* pSource, EPixelFormat sourceFormat, UI32 width,
				   UI32 height) {
	if (!pDest || !pSource || IsCompressed(sourceFormat))
		return false;
	// Widened before multiplying, so that the product cannot wrap in 32 bits.
	const UI64 count = UI64(width) * height;
	// False here only means that destFormat has no direct loop; the general ones below then take
	// over.
	if (sourceFormat == RGBA_8888 && ConvertFrom8888Direct(pDest, destFormat, pSource, count))
		return true;
	switch (sourceFormat) {
	case RGB_888: return ConvertFrom<RGB_888>(pDest, destFormat, pSource, count);
	case RGBA_8888: return ConvertFrom<RGBA_8888>(pDest, destFormat, pSource, count);
	case L_8: return ConvertFrom<L_8>(pDest, destFormat, pSource, count);
	case LA_88: return ConvertFrom<LA_88>(pDest, destFormat, pSource, count);
	case RGB_565: return ConvertFrom<RGB_565>(pDest, destFormat, pSource, count);
	case RGB_555: return ConvertFrom<RGB_555>(pDest, destFormat, pSource, count);
	case RGBA_5551: return ConvertFrom<RGBA_5551>(pDest, destFormat, pSource, count);
	case RGBA_4444: return ConvertFrom<RGBA_4444>(pDest, destFormat, pSource, count);
	default: break;
	}
	// A code without a layout reads as 0 and advances by its own step.
	const UI32 destStep = GetBytesPerPixel(destFormat), sourceStep = GetBytesPerPixel(sourceFormat);
	for (UI64 i = 0; i < count; ++i, pDest += destStep, pSource += sourceStep)
		if (!WritePixelInline(pDest, destFormat, ReadPixelInline(pSource, sourceFormat)))
			return false;
	return true;
}

bool DecodeDXT(byte* pDest, const byte* pSource, EPixelFormat format, UI32 width, UI32 height, bool* pbAlpha) {
	if (!pDest || !pSource || (format != DXT1 && format != DXT3 && format != DXT5))
		return false;
	// The block counts below truncate: a width of 6 would give one block and leave two columns
	// unwritten.
	if ((width > 4 && width % 4 != 0) || (height > 4 && height % 4 != 0))
		return false;
	if (format != DXT1 && pbAlpha)
		*pbAlpha = true;
	const UI32 blockSize = format == DXT1 ? 8 : 16;
	const UI32 blocksX = std::max(width / 4, 1u), blocksY = std::max(height / 4, 1u);
	UI32 aPixels[16];
	for (UI32 by = 0; by < blocksY; ++by)
		for (UI32 bx = 0; bx < blocksX; ++bx, pSource += blockSize) {
			DecodeDXTBlock(pSource, format, aPixels);
			// Images smaller than a block take just its top left part: 2x1 keeps two of the
			// sixteen pixels.
			const UI32 w = std::min(4u, width - bx * 4), h = std::min(4u, height - by * 4);
			for (UI32 y = 0; y < h; ++y)
				for (UI32 x = 0; x < w; ++x)
					WriteLE32(pDest + ((size_t(by) * 4 + y) * width + bx * 4 + x) * 4, aPixels[y * 4 + x]);
		}
	return true;
}

// Anything but DXT1, DXT3 or DXT5 comes back as RGBA_8888, not as an error.
EPixelFormat DXTToATC(EPixelFormat format) {
	switch (format) {
	case DXT1: return ATCDX1;
	case DXT3: return ATCDX3;
	case DXT5: return ATCDX5;
	default: return RGBA_8888;
	}
}

// Works in place because the blocks keep their size and only the colour half is rewritten; alpha
// halves stay as they are. format changes only on success, and passing the changed value in again
// is refused, as it no longer names a DXT format.
bool TranscodeDXTToATC(byte* pData, EPixelFormat& format, UI32 width, UI32 height) {
	if (!pData || (format != DXT1 && format != DXT3 && format != DXT5))
		return false;
	const UI32 blockSize = format == DXT1 ? 8 : 16;
	const UI64 blocks = UI64(std::max(width / 4, 1u)) * std::max(height / 4, 1u);
	for (UI64 i = 0; i < blocks; ++i, pData += blockSize)
		TranscodeColourBlock(pData + blockSize - 8);
	format = DXTToATC(format);
	return true;
}

bool EncodeDXT1(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height) {
	return EncodeBlocks(pDest, pSource, sourceFormat, width, height, false, false);
}
bool EncodeDXT5(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height) {
	return EncodeBlocks(pDest, pSource, sourceFormat, width, height, true, false);
}
bool EncodeATCDX1(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height) {
	return EncodeBlocks(pDest, pSource, sourceFormat, width, height, false, true);
}
bool EncodeATCDX5(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height) {
	return EncodeBlocks(pDest, pSource, sourceFormat, width, height, true, true);
}

bool EncodeETC1(byte* pDest, const byte* pSource, EPixelFormat sourceFormat, UI32 width, UI32 height) {
	if (!CanEncode(pDest, pSource, sourceFormat, width, height))
		return false;
	InitETC1Encoder();
	const UI32 blocksX = std::max(width / 4, 1u), blocksY = std::max(height / 4, 1u);
	byte aBlock[64];
	for (UI32 by = 0; by < blocksY; ++by)
		for (UI32 bx = 0; bx < blocksX; ++bx, pDest += 8) {
			GatherBlock(aBlock, pSource, width, height, bx, by);
			// ETC1 stores no alpha, so the encoder is handed opaque pixels.
			for (UI32 i = 0; i < 16; ++i)
				aBlock[i * 4 + 3] = 255;
			EncodeETC1Block(pDest, aBlock);
		}
	return true;
}

bool DecodePVRTCToRGBA(byte* pDest, const byte* pSource, UI64 sourceSize, EPixelFormat format, UI32 width,
					   UI32 height, bool* pbAlpha) {
	if (!pDest || !pSource || !IsPVRTC(format))
		return false;
	bool bAlpha = false;
	if (::vorn::DecodePVRTC(pSource, sourceSize, GetBitsPerPixel(format) == 2 ? 1 : 0, width, height, pDest, true,
							&bAlpha) == 0)
		return false;
	if (pbAlpha)
		*pbAlpha = bAlpha;
	return true;
}

bool DecodePVRTCToRGB(byte* pDest, const byte* pSource, UI64 sourceSize, EPixelFormat format, UI32 width,
					  UI32 height) {
	if (!pDest || !pSource || !IsPVRTC(format) || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
		return false;
	// The decoder's output has four bytes a pixel, so it needs a buffer of its own before
	// ConvertPixels drops the alpha. The limit on the sides above bounds its size.
	std::vector<byte> rgba(size_t(width) * height * 4);
	bool bAlpha = false;
	if (::vorn::DecodePVRTC(pSource, sourceSize, GetBitsPerPixel(format) == 2 ? 1 : 0, width, height, rgba.data(),
							false, &bAlpha) == 0)
		return false;
	return ConvertPixels(pDest, RGB_888, rgba.data(), RGBA_8888, width, height);
}

bool DecodeETC1(byte* pDest, const byte* pSource, UI64 sourceSize, EPixelFormat format, UI32 width, UI32 height) {
	if (!pDest || !pSource || format != ETC1_RGB)
		return false;
	// The qualifier is needed: a plain DecodeETC1 would find this function, which hides the outer
	// one.
	return ::vorn::DecodeETC1(pSource, sourceSize, width, height, pDest) != 0;
}

bool DecodeETC2(byte*, const byte*, UI64, EPixelFormat, UI32, UI32) { return false; }

} // namespace pixelformat
} // namespace vorn
