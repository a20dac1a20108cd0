/*
 * Decodes PVRTC and ETC1 data into 8-bit RGBA in main memory. Both entry points check their input,
 * decode at a padded size, either straight into the output or through a scratch buffer that is
 * then cropped, and return the bytes of input used, or 0 on refusal. An ETC1 block stands alone,
 * while a PVRTC pixel blends colours of four neighbouring words, so that decoder walks the blocks
 * between word centres and gathers four words for each.
 */
#include "engine/render/image/BlockDecoders.h"

#include "engine/render/image/PixelFormat.h"
#include "engine/core/io/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vorn {

namespace {

// ---- PVRTC ---------------------------------------------------------------------

// A word's colour brought to 5-bit channels and a 4-bit alpha.
struct SPVRTCColour {
	I32 r, g, b, a;
};

// Repeats the top bit in the gap so that both ends of the range are kept: 15 becomes 30 | 1 = 31,
// and 8 becomes 17.
inline I32 Widen4To5(UI32 v) { return I32((v << 1) | (v >> 3)); }
inline I32 Widen3To5(UI32 v) { return I32((v << 2) | (v >> 1)); }

// A sits in the low half and gives up bit 0 to the modulation mode, so its blue has one bit fewer
// than B's. Bits 15 and 31 mark A and B opaque separately; a 3-bit alpha of 7 becomes 14, so 15 is
// left to opaque colours.
void UnpackPVRTCColours(UI32 colour, SPVRTCColour& a, SPVRTCColour& b) {
	if (colour & 0x8000u) {
		a.r = I32((colour >> 10) & 31);
		a.g = I32((colour >> 5) & 31);
		a.b = Widen4To5((colour >> 1) & 15);
		a.a = 15;
	} else {
		a.a = I32(((colour >> 12) & 7) << 1);
		a.r = Widen4To5((colour >> 8) & 15);
		a.g = Widen4To5((colour >> 4) & 15);
		a.b = Widen3To5((colour >> 1) & 7);
	}
	if (colour & 0x80000000u) {
		b.r = I32((colour >> 26) & 31);
		b.g = I32((colour >> 21) & 31);
		b.b = I32((colour >> 16) & 31);
		b.a = 15;
	} else {
		b.a = I32(((colour >> 28) & 7) << 1);
		b.r = Widen4To5((colour >> 24) & 15);
		b.g = Widen4To5((colour >> 20) & 15);
		b.b = Widen4To5((colour >> 16) & 15);
	}
}

constexpr I32 s_aRepValues[4] = {0, 3, 5, 8};
// Weights of colour B in eighths; 14 is weight 4 with 10 added as a mark that alpha must be
// cleared.
constexpr I32 s_aPunchValues[4] = {0, 4, 14, 8};

// The modulation of the four words around a block: 2W x 8 values and modes.
struct SModulationGrid {
	// With two modulation bits this holds finished weights; with one it holds 2-bit codes that
	// DecodePVRTC looks up later.
	I32 aValue[8][16];
	I32 aMode[8][16];
};

void ReadPVRTCModulation(UI32 modulation, UI32 colour, UI32 gx, UI32 gy, SModulationGrid& grid, UI32 bits) {
	if (bits != 1) {
		const I32* pTable = (colour & 1) ? s_aPunchValues : s_aRepValues;
		for (UI32 y = 0; y < 4; ++y)
			for (UI32 x = 0; x < 4; ++x) {
				grid.aValue[gy + y][gx + x] = pTable[(modulation >> (2 * (4 * y + x))) & 3];
				grid.aMode[gy + y][gx + x] = I32(colour & 1);
			}
		return;
	}
	if (!(colour & 1)) {
		for (UI32 y = 0; y < 4; ++y)
			for (UI32 x = 0; x < 8; ++x) {
				grid.aValue[gy + y][gx + x] = ((modulation >> (8 * y + x)) & 1) ? 3 : 0;
				grid.aMode[gy + y][gx + x] = 0;
			}
		return;
	}
	// This word stores codes for half its pixels, in a checkerboard. The mode tells how the others
	// are averaged: 1 from four neighbours, 2 from left and right, 3 from above and below. Bit 0,
	// and bit 20 when bit 0 is set, carry the mode, so the codes they belong to get their low bit
	// copied from the high one and become 0 or 3.
	I32 mode = 1;
	if (modulation & 1) {
		mode = (modulation & (1u << 20)) ? 3 : 2;
		if (modulation & (1u << 21))
			modulation |= 1u << 20;
		else
			modulation &= ~(1u << 20);
	}
	if (modulation & 2)
		modulation |= 1;
	else
		modulation &= ~1u;
	for (UI32 y = 0; y < 4; ++y)
		for (UI32 x = 0; x < 8; ++x) {
			grid.aMode[gy + y][gx + x] = mode;
			if (((x + y) & 1) == 0) {
				grid.aValue[gy + y][gx + x] = I32(modulation & 3);
				modulation >>= 2;
			} else {
				grid.aValue[gy + y][gx + x] = 0;
			}
		}
}

// A colour with its four channels in 16-bit lanes (red lowest). The
// bilinear sums and the blend never exceed 16 bits per lane, so one 64-bit
// product does the work of four.
inline UI64 PackLanes(const SPVRTCColour& c) {
	return UI64(UI32(c.r)) | (UI64(UI32(c.g)) << 16) | (UI64(UI32(c.b)) << 32) | (UI64(UI32(c.a)) << 48);
}

constexpr UI64 LaneMask(UI32 bits) {
	return ((UI64(1) << bits) - 1) | ((UI64(1) << bits) - 1) << 16 | ((UI64(1) << bits) - 1) << 32 |
		   ((UI64(1) << bits) - 1) << 48;
}

// Bilinear upscaling of the four words' colours (packed P, Q, R, S) at pixel
// (x, y) of the W x 4 block between their centres, to 8-bit lanes: the
// weights (W - x)(4 - y), x (4 - y), (W - x) y and x y add up to 4 W.
inline UI64 UpscalePVRTCColours(const UI64 aPacked[4], UI32 x, UI32 y, UI32 W) {
	const UI64 v = aPacked[0] * ((W - x) * (4 - y)) + aPacked[1] * (x * (4 - y)) + aPacked[2] * ((W - x) * y) +
				   aPacked[3] * (x * y);
	const UI32 alpha = UI32(v >> 48);
	UI64 out;
	UI32 a8;
	// With W = 8 the weights add up to 32, so a full channel of 31 gives 992, and 992 >> 7 plus
	// 992 >> 2 is 7 + 248 = 255. Alpha has 4 bits, not 5, and needs its own shifts: 480 gives 15 +
	// 240 = 255.
	if (W == 8) {
		out = ((v >> 7) & LaneMask(9)) + ((v >> 2) & LaneMask(14));
		a8 = (alpha >> 5) + (alpha >> 1);
	} else {
		out = ((v >> 6) & LaneMask(10)) + ((v >> 1) & LaneMask(15));
		a8 = (alpha >> 4) + alpha;
	}
	return (out & 0x0000FFFFFFFFFFFFull) | (UI64(a8) << 48);
}

// Interleaves the bits of y (even places) and x (odd places) and puts the leftover high bits of
// the longer side on top. With 8 x 2 words, wx 5 and wy 1 give 1 + 2 + 8 = 11. Both counts must be
// powers of two.
UI32 TwiddleIndex(UI32 wx, UI32 wy, UI32 countX, UI32 countY) {
	const UI32 minCount = std::min(countX, countY);
	UI32 index = 0;
	UI32 b = 0;
	while ((1u << b) < minCount) {
		index |= ((wy >> b) & 1) << (2 * b);
		index |= ((wx >> b) & 1) << (2 * b + 1);
		++b;
	}
	const UI32 larger = countY < countX ? wx : wy;
	return index | ((larger >> b) << (2 * b));
}

} // namespace

// The bits argument is the number of modulation bits per pixel: 1 means words of 8 x 4 pixels,
// other values 4 x 4. A refusal touches neither the output nor the flag.
UI32 DecodePVRTC(const byte* pData, UI64 dataSize, UI32 bits, UI32 width, UI32 height, byte* pOutput,
				 bool flagValue, bool* pFlagDest) {
	if (!pData || !pOutput || width == 0 || height == 0 || !pixelformat::IsPowerOfTwo(width) ||
		!pixelformat::IsPowerOfTwo(height) || width > MAX_IMAGE_SIDE || height > MAX_IMAGE_SIDE)
		return 0;
	const UI32 W = bits == 1 ? 8 : 4;
	// At least two words each way are decoded: a 4 x 4 image with 4 x 4 words is decoded as 8 x 8
	// and needs 32 bytes of input.
	const UI32 decodedW = std::max(width, W == 8 ? 16u : 8u);
	const UI32 decodedH = std::max(height, 8u);
	const UI32 countX = decodedW / W;
	const UI32 countY = decodedH / 4;
	if (dataSize < UI64(countX) * countY * 8)
		return 0;
	if (pFlagDest)
		*pFlagDest = flagValue;

	std::vector<byte> scratch;
	byte* pPixels = pOutput;
	if (decodedW != width || decodedH != height) {
		scratch.resize(size_t(decodedW) * decodedH * 4);
		pPixels = scratch.data();
	}

	SModulationGrid grid;
	// Starts at -1 because the first block lies between the last word and the first, wrapped
	// round. With 4 words down, wy = -1 gives y0 = 3 and y1 = 0, and its rows land on 14, 15, 0
	// and 1.
	for (I32 wy = -1; wy <= I32(countY) - 2; ++wy) {
		for (I32 wx = -1; wx <= I32(countX) - 2; ++wx) {
			// Every count and size is a power of two: wrapping is a mask.
			const UI32 x0 = UI32(wx + I32(countX)) & (countX - 1), x1 = UI32(wx + 1) & (countX - 1);
			const UI32 y0 = UI32(wy + I32(countY)) & (countY - 1), y1 = UI32(wy + 1) & (countY - 1);
			const UI32 aWordX[4] = {x0, x1, x0, x1};
			const UI32 aWordY[4] = {y0, y0, y1, y1};
			UI64 aPackedA[4], aPackedB[4];
			for (UI32 k = 0; k < 4; ++k) {
				const byte* pWord = pData + size_t(TwiddleIndex(aWordX[k], aWordY[k], countX, countY)) * 8;
				const UI32 modulation = ReadLE32(pWord);
				const UI32 colour = ReadLE32(pWord + 4);
				SPVRTCColour a, b;
				UnpackPVRTCColours(colour, a, b);
				aPackedA[k] = PackLanes(a);
				aPackedB[k] = PackLanes(b);
				ReadPVRTCModulation(modulation, colour, (k & 1) ? W : 0, (k & 2) ? 4 : 0, grid, bits);
			}

			for (UI32 y = 0; y < 4; ++y) {
				const UI32 oy = (y0 * 4 + 2 + y) & (decodedH - 1);
				byte* pRow = pPixels + size_t(oy) * decodedW * 4;
				for (UI32 x = 0; x < W; ++x) {
					// The block begins half a word into the grid: with W = 8, gx runs 4..11 and gy
					// 2..5, so the neighbours read below stay inside.
					const UI32 gx = x + W / 2, gy = y + 2;
					I32 m;
					if (bits != 1) {
						m = grid.aValue[gy][gx];
					} else {
						const I32 mode = grid.aMode[gy][gx];
						// Word origins in the grid are even, so parity here matches the parity
						// used when the codes were stored, and the four neighbours of an odd pixel
						// hold stored codes.
						if (mode == 0 || ((gx + gy) & 1) == 0) {
							m = s_aRepValues[grid.aValue[gy][gx] & 3];
						} else {
							const I32 above = s_aRepValues[grid.aValue[gy - 1][gx] & 3];
							const I32 below = s_aRepValues[grid.aValue[gy + 1][gx] & 3];
							const I32 left = s_aRepValues[grid.aValue[gy][gx - 1] & 3];
							const I32 right = s_aRepValues[grid.aValue[gy][gx + 1] & 3];
							if (mode == 1)
								m = (above + below + left + right + 2) / 4;
							else if (mode == 2)
								m = (left + right + 1) / 2;
							else
								m = (above + below + 1) / 2;
						}
					}
					bool bPunch = false;
					if (m > 10) {
						bPunch = true;
						m -= 10;
					}
					// Each lane (A (8 - m) + B m) / 8: at most 2040, inside its 16 bits.
					const UI64 colourA = UpscalePVRTCColours(aPackedA, x, y, W);
					const UI64 colourB = UpscalePVRTCColours(aPackedB, x, y, W);
					UI64 mixed = ((colourA * UI64(8 - m) + colourB * UI64(m)) >> 3) & LaneMask(13);
					if (bPunch)
						mixed &= 0x0000FFFFFFFFFFFFull;
					const UI32 rgba = UI32((mixed & 0xFF) | ((mixed >> 8) & 0xFF00) | ((mixed >> 16) & 0xFF0000) |
										   ((mixed >> 24) & 0xFF000000u));
					const UI32 ox = (x0 * W + W / 2 + x) & (decodedW - 1);
					std::memcpy(pRow + size_t(ox) * 4, &rgba, 4);
				}
			}
		}
	}

	if (pPixels != pOutput)
		for (UI32 y = 0; y < height; ++y)
			std::memcpy(pOutput + size_t(y) * width * 4, pPixels + size_t(y) * decodedW * 4, size_t(width) * 4);
	return bits == 1 ? decodedW * decodedH / 4 : decodedW * decodedH / 2;
}

// ---- ETC1 ----------------------------------------------------------------------

namespace {

// A row is picked by a 3-bit table number from the block; in the column index the high bit means
// negative and the low bit the larger step.
constexpr I32 s_aETC1Modifiers[8][4] = {{2, 8, -2, -8},	   {5, 17, -5, -17},   {9, 29, -9, -29},	 {13, 42, -13, -42},
										{18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183}};

inline byte Clamp255(I32 v) { return byte(v < 0 ? 0 : (v > 255 ? 255 : v)); }

void DecodeETC1Block(const byte* pBlock, byte* pOut, size_t pitch) {
	I32 aColour[2][3];
	const bool bFlip = pBlock[3] & 1;
	if (pBlock[3] & 2) {
		for (I32 c = 0; c < 3; ++c) {
			const I32 first = pBlock[c] >> 3;
			// Three bits read as -4..3: byte 0x87 gives first 16 and diff -1, so second is 15, and
			// they widen to 132 and 123.
			I32 diff = pBlock[c] & 7;
			if (diff >= 4)
				diff -= 8;
			// A sum outside 0..31 breaks the format's rule; keep its low five
			// bits rather than index outside the channel.
			const I32 second = (first + diff) & 31;
			aColour[0][c] = (first << 3) | (first >> 2);
			aColour[1][c] = (second << 3) | (second >> 2);
		}
	} else {
		for (I32 c = 0; c < 3; ++c) {
			aColour[0][c] = (pBlock[c] >> 4) * 17;
			aColour[1][c] = (pBlock[c] & 15) * 17;
		}
	}
	const I32 aTable[2] = {(pBlock[3] >> 5) & 7, (pBlock[3] >> 2) & 7};
	const UI32 high = (UI32(pBlock[4]) << 8) | pBlock[5];
	const UI32 low = (UI32(pBlock[6]) << 8) | pBlock[7];
	for (UI32 y = 0; y < 4; ++y)
		for (UI32 x = 0; x < 4; ++x) {
			// Pixels are numbered down the columns: x = 2, y = 1 is bit 9 of both 16-bit planes.
			const UI32 bit = 4 * x + y;
			const UI32 index = (((high >> bit) & 1) << 1) | ((low >> bit) & 1);
			const UI32 half = bFlip ? (y >> 1) : (x >> 1);
			const I32 modifier = s_aETC1Modifiers[aTable[half]][index];
			byte* p = pOut + y * pitch + x * 4;
			p[0] = Clamp255(aColour[half][0] + modifier);
			p[1] = Clamp255(aColour[half][1] + modifier);
			p[2] = Clamp255(aColour[half][2] + modifier);
			p[3] = 255;
		}
}

void DecodeETC1Blocks(const byte* pBlocks, UI32 width, UI32 height, byte* pOut) {
	const size_t pitch = size_t(width) * 4;
	for (UI32 by = 0; by < height / 4; ++by)
		for (UI32 bx = 0; bx < width / 4; ++bx, pBlocks += 8)
			DecodeETC1Block(pBlocks, pOut + by * 4 * pitch + bx * 16, pitch);
}

} // namespace

UI32 DecodeETC1(const byte* pBlocks, UI64 dataSize, UI32 width, UI32 height, byte* pOutput) {
	if (!pBlocks || !pOutput)
		return 0;
	// Worked in 64 bits so that adding 3 cannot wrap. A 5 x 3 image becomes 8 x 4 and needs 16
	// bytes; a side of 0 becomes 4, so the call can succeed without writing a pixel.
	const UI64 paddedW = std::max<UI64>((UI64(width) + 3) & ~UI64(3), 4);
	const UI64 paddedH = std::max<UI64>((UI64(height) + 3) & ~UI64(3), 4);
	if (paddedW > MAX_IMAGE_SIDE || paddedH > MAX_IMAGE_SIDE || dataSize < paddedW * paddedH / 2)
		return 0;
	if (paddedW == width && paddedH == height) {
		DecodeETC1Blocks(pBlocks, width, height, pOutput);
	} else {
		std::vector<byte> scratch(size_t(paddedW * paddedH * 4));
		DecodeETC1Blocks(pBlocks, UI32(paddedW), UI32(paddedH), scratch.data());
		for (UI32 y = 0; y < height; ++y)
			std::memcpy(pOutput + size_t(y) * width * 4, scratch.data() + size_t(y * paddedW * 4), size_t(width) * 4);
	}
	return UI32(paddedW * paddedH / 2);
}

} // namespace vorn
