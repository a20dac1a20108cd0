// The ETC1 encoder, and the ETC1 and PVRTC decoders, checked against
// hand-computed blocks and against android-libetc1.
#include "engine/render/image/BlockDecoders.h"
#include "engine/render/image/ETC1Encoder.h"
#include "tests/render/TestPictures.h"

#include <android/ETC1/etc1.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace vorn {
namespace {

struct SBlock {
	byte a[8];
};

SBlock Encode(const byte aPixels[64], UI32* pError) {
	InitETC1Encoder();
	SBlock block;
	*pError = EncodeETC1Block(block.a, aPixels);
	return block;
}

UI32 DecodedError(const SBlock& block, const byte aPixels[64]) {
	byte aOut[64];
	EXPECT_EQ(DecodeETC1(block.a, 8, 4, 4, aOut), 8u);
	UI32 error = 0;
	for (UI32 i = 0; i < 16; ++i)
		for (UI32 c = 0; c < 3; ++c) {
			const I32 d = I32(aOut[i * 4 + c]) - I32(aPixels[i * 4 + c]);
			error += UI32(d * d);
		}
	return error;
}

void Fill(byte aPixels[64], byte r, byte g, byte b) {
	for (UI32 i = 0; i < 16; ++i) {
		aPixels[i * 4] = r;
		aPixels[i * 4 + 1] = g;
		aPixels[i * 4 + 2] = b;
		aPixels[i * 4 + 3] = 255;
	}
}

TEST(ETC1Encoder, SingleColourBlocksHitTheirTableEntries) {
	struct SCase {
		byte grey;
		byte aExpected[8];
	};
	const SCase aCases[] = {
		{0, {0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
		{255, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00}},
		{128, {0x88, 0x88, 0x88, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
	};
	for (const SCase& c : aCases) {
		byte aPixels[64];
		Fill(aPixels, c.grey, c.grey, c.grey);
		UI32 error = 1;
		const SBlock block = Encode(aPixels, &error);
		EXPECT_EQ(error, 0u);
		EXPECT_EQ(std::memcmp(block.a, c.aExpected, 8), 0) << int(c.grey);
	}
}

TEST(ETC1Encoder, AColourNoConfigurationReachesCostsSixteenTimesItsBestTrial) {
	byte aPixels[64];
	Fill(aPixels, 3, 131, 250);
	UI32 error = 0;
	SBlock block = Encode(aPixels, &error);
	ASSERT_GT(error, 0u);
	EXPECT_EQ(error % 16, 0u);
	EXPECT_EQ(error, DecodedError(block, aPixels));
	// The single-colour path writes one selector for every pixel.
	EXPECT_TRUE((block.a[4] == 0 || block.a[4] == 0xFF) && block.a[4] == block.a[5]);
	EXPECT_TRUE((block.a[6] == 0 || block.a[6] == 0xFF) && block.a[6] == block.a[7]);

	aPixels[5 * 4] = 90; // one pixel differs: the general path
	block = Encode(aPixels, &error);
	EXPECT_EQ(error, DecodedError(block, aPixels));
	EXPECT_FALSE(block.a[4] == block.a[5] && block.a[6] == block.a[7] && (block.a[4] == 0 || block.a[4] == 0xFF));
}

TEST(ETC1Encoder, FarApartHalvesNeverGetAnOutOfRangeDifference) {
	byte aPixels[64];
	for (UI32 y = 0; y < 4; ++y)
		for (UI32 x = 0; x < 4; ++x) {
			const byte v = x < 2 ? 10 : 245;
			byte* p = aPixels + (y * 4 + x) * 4;
			p[0] = v, p[1] = byte(255 - v), p[2] = v, p[3] = 255;
		}
	UI32 error = 0;
	const SBlock block = Encode(aPixels, &error);
	const bool bDifferential = block.a[3] & 2;
	EXPECT_TRUE(!bDifferential || (block.a[3] & 1)) << "differential mode must have been flipped";
	if (bDifferential)
		for (UI32 c = 0; c < 3; ++c) {
			const I32 first = block.a[c] >> 3;
			I32 diff = block.a[c] & 7;
			diff = diff >= 4 ? diff - 8 : diff;
			EXPECT_TRUE(first + diff >= 0 && first + diff <= 31);
		}
	EXPECT_EQ(error, DecodedError(block, aPixels));
}

TEST(ETC1Encoder, ReturnedErrorIsTheDecodedErrorAndTheLibraryDecodesTheSame) {
	std::mt19937 random(7);
	byte aPixels[64];
	for (UI32 n = 0; n < 10000; ++n) {
		// Half the blocks are smooth (a base colour with small offsets), as
		// most texture blocks are; the rest are noise.
		const bool bSmooth = n & 1;
		const UI32 base = random();
		for (UI32 i = 0; i < 64; ++i)
			aPixels[i] = bSmooth ? byte(((base >> (8 * (i & 3))) & 0xC0) + (random() & 0x3F)) : byte(random());
		for (UI32 i = 0; i < 16; ++i)
			aPixels[i * 4 + 3] = 255;
		UI32 error = 0;
		const SBlock block = Encode(aPixels, &error);
		ASSERT_EQ(error, DecodedError(block, aPixels)) << n;
		byte aLibrary[48], aOurs[64];
		etc1_decode_block(block.a, aLibrary);
		DecodeETC1(block.a, 8, 4, 4, aOurs);
		for (UI32 i = 0; i < 16; ++i)
			ASSERT_EQ(std::memcmp(aLibrary + i * 3, aOurs + i * 4, 3), 0) << n;
	}
}

TEST(ETC1Encoder, PhotographQualityIsNearTheLibrarys) {
	const UI32 size = 256;
	const std::vector<byte> picture = testpictures::MakePhotograph(size, size);
	std::vector<byte> rgb(size * size * 3);
	for (UI32 i = 0; i < size * size; ++i)
		std::memcpy(&rgb[i * 3], &picture[i * 4], 3);

	std::vector<byte> libraryBlocks(etc1_get_encoded_data_size(size, size));
	ASSERT_EQ(etc1_encode_image(rgb.data(), size, size, 3, size * 3, libraryBlocks.data()), 0);
	std::vector<byte> libraryPixels(size * size * 3);
	ASSERT_EQ(etc1_decode_image(libraryBlocks.data(), libraryPixels.data(), size, size, 3, size * 3), 0);

	InitETC1Encoder();
	std::vector<byte> ourPixels(size * size * 4);
	byte aBlock[64], aCode[8], aDecoded[64];
	for (UI32 by = 0; by < size / 4; ++by)
		for (UI32 bx = 0; bx < size / 4; ++bx) {
			for (UI32 y = 0; y < 4; ++y)
				std::memcpy(aBlock + y * 16, &picture[((by * 4 + y) * size + bx * 4) * 4], 16);
			EncodeETC1Block(aCode, aBlock);
			DecodeETC1(aCode, 8, 4, 4, aDecoded);
			for (UI32 y = 0; y < 4; ++y)
				std::memcpy(&ourPixels[((by * 4 + y) * size + bx * 4) * 4], aDecoded + y * 16, 16);
		}
	const double library = testpictures::PSNR(picture.data(), 4, libraryPixels.data(), 3, size * size, 3);
	const double ours = testpictures::PSNR(picture.data(), 4, ourPixels.data(), 4, size * size, 3);
	EXPECT_GE(ours, library - 0.5) << "ours " << ours << " dB, android-libetc1 " << library << " dB";
}

TEST(ETC1Encoder, RadixSortIsStable) {
	const UI16 aKeys[8] = {300, 5, 300, 0, 65535, 5, 256, 1};
	UI8 aIndices[8];
	SortIndicesByKey(aKeys, aIndices);
	const UI8 aExpected[8] = {3, 7, 1, 5, 6, 0, 2, 4};
	EXPECT_EQ(std::memcmp(aIndices, aExpected, 8), 0);
}

TEST(ETC1Decoder, MatchesTheLibraryOnRandomBlocks) {
	std::mt19937 random(11);
	for (UI32 n = 0; n < 10000; ++n) {
		byte aBlock[8];
		for (byte& b : aBlock)
			b = byte(random());
		if (aBlock[3] & 2) // keep differential colours in the format's range
			for (UI32 c = 0; c < 3; ++c) {
				const I32 first = aBlock[c] >> 3;
				I32 diff = aBlock[c] & 7;
				diff = diff >= 4 ? diff - 8 : diff;
				if (first + diff < 0 || first + diff > 31)
					aBlock[c] &= 0xF8;
			}
		byte aLibrary[48], aOurs[64];
		etc1_decode_block(aBlock, aLibrary);
		ASSERT_EQ(DecodeETC1(aBlock, 8, 4, 4, aOurs), 8u);
		for (UI32 i = 0; i < 16; ++i) {
			ASSERT_EQ(std::memcmp(aLibrary + i * 3, aOurs + i * 4, 3), 0) << n;
			ASSERT_EQ(aOurs[i * 4 + 3], 255);
		}
	}
}

TEST(ETC1Decoder, SmallAndOddSizesGoThroughWholeBlocks) {
	// Individual mode, rows 1 and 2, every index 0 (+a): 17 c + 5 and 17 c + 9.
	const byte aBlock[8] = {0x12, 0x34, 0x56, (1 << 5) | (2 << 2), 0, 0, 0, 0};
	byte aFull[64];
	ASSERT_EQ(DecodeETC1(aBlock, 8, 4, 4, aFull), 8u);
	EXPECT_EQ(aFull[0], 17 * 1 + 5);
	EXPECT_EQ(aFull[1], 17 * 3 + 5);
	EXPECT_EQ(aFull[2], 17 * 5 + 5);
	EXPECT_EQ(aFull[3 * 4 + 0], 17 * 2 + 9);
	EXPECT_EQ(aFull[3 * 4 + 2], 17 * 6 + 9);

	byte aSmall[2 * 2 * 4 + 4];
	aSmall[16] = 0xEE;
	ASSERT_EQ(DecodeETC1(aBlock, 8, 2, 2, aSmall), 8u);
	EXPECT_EQ(std::memcmp(aSmall, aFull, 8), 0);
	EXPECT_EQ(std::memcmp(aSmall + 8, aFull + 16, 8), 0);
	EXPECT_EQ(aSmall[16], 0xEE);

	// 6 x 5 needs 2 x 2 blocks; with fewer bytes the decoder refuses.
	std::vector<byte> blocks(32, 0), pixels(6 * 5 * 4);
	EXPECT_EQ(DecodeETC1(blocks.data(), 32, 6, 5, pixels.data()), 32u);
	EXPECT_EQ(DecodeETC1(blocks.data(), 31, 6, 5, pixels.data()), 0u);
}

// PVRTC words: the modulation word, then the colour word.
void PutWord(std::vector<byte>& data, UI32 index, UI32 modulation, UI32 colour) {
	for (UI32 i = 0; i < 4; ++i) {
		data[index * 8 + i] = byte(modulation >> (8 * i));
		data[index * 8 + 4 + i] = byte(colour >> (8 * i));
	}
}

TEST(PVRTCDecoder, TwoBitImageWrapsSoTheCornerMixesAllFourWords) {
	// 16 x 8 at 2 bpp: 2 x 2 words, twiddled index = wy | wx << 1. Colour A
	// opaque: word 0 red, word 1 green, word 2 blue, word 3 white; B black;
	// modulation 0 everywhere, so each pixel shows the interpolated A.
	std::vector<byte> data(32);
	PutWord(data, 0, 0, 0x80000000u | 0xFC00u);
	PutWord(data, 1, 0, 0x80000000u | 0x83E0u);
	PutWord(data, 2, 0, 0x80000000u | 0x801Eu);
	PutWord(data, 3, 0, 0x80000000u | 0xFFFEu);
	std::vector<byte> pixels(16 * 8 * 4);
	bool bAlpha = false;
	ASSERT_EQ(DecodePVRTC(data.data(), data.size(), 1, 16, 8, pixels.data(), true, &bAlpha), 32u);
	EXPECT_TRUE(bAlpha);
	// (0, 0) lies between the centres of all four words, at equal weights:
	// red (31 + 0 + 0 + 31) x 8 = 496 -> (496 >> 7) + (496 >> 2) = 127.
	const byte aCorner[4] = {127, 127, 127, 255};
	EXPECT_EQ(std::memcmp(&pixels[0], aCorner, 4), 0);
	// (4, 2) is word 0's centre: its colour alone.
	const byte aCentre[4] = {255, 0, 0, 255};
	EXPECT_EQ(std::memcmp(&pixels[(2 * 16 + 4) * 4], aCentre, 4), 0);
	// (12, 2) is the centre of word 2 (wx 1, wy 0): blue.
	const byte aBlue[4] = {0, 0, 255, 255};
	EXPECT_EQ(std::memcmp(&pixels[(2 * 16 + 12) * 4], aBlue, 4), 0);
}

TEST(PVRTCDecoder, SmallImagesDecodeThroughTheMinimumSize) {
	std::vector<byte> data(32);
	for (UI32 k = 0; k < 4; ++k)
		PutWord(data, k, 0x1B1B1B1Bu * (k + 1), 0x80008000u | (k << 10) | (k << 26));
	std::vector<byte> full(8 * 8 * 4), small(4 * 4 * 4 + 4, 0xEE);
	ASSERT_EQ(DecodePVRTC(data.data(), 32, 0, 8, 8, full.data(), false, nullptr), 32u);
	ASSERT_EQ(DecodePVRTC(data.data(), 32, 0, 4, 4, small.data(), false, nullptr), 32u);
	for (UI32 y = 0; y < 4; ++y)
		EXPECT_EQ(std::memcmp(&small[y * 16], &full[y * 32], 16), 0) << y;
	EXPECT_EQ(small[64], 0xEE);
	// Data shorter than the size rule, or a side that is not a power of two.
	EXPECT_EQ(DecodePVRTC(data.data(), 31, 0, 4, 4, small.data(), false, nullptr), 0u);
	EXPECT_EQ(DecodePVRTC(data.data(), 32, 0, 6, 4, small.data(), false, nullptr), 0u);
}

TEST(PVRTCDecoder, TranslucentAndPunchThroughColours) {
	std::vector<byte> data(32);
	// Colour A translucent with alpha bits 0 and red 15; B opaque white.
	for (UI32 k = 0; k < 4; ++k)
		PutWord(data, k, 0, 0xFFFF0000u | 0x0F00u);
	std::vector<byte> pixels(8 * 8 * 4);
	ASSERT_EQ(DecodePVRTC(data.data(), 32, 0, 8, 8, pixels.data(), true, nullptr), 32u);
	for (UI32 i = 0; i < 64; ++i) {
		EXPECT_EQ(pixels[i * 4 + 3], 0) << i;
		EXPECT_EQ(pixels[i * 4 + 0], 255) << i;
	}
	// Mode flag set, every value 2: half A (black) and half B (white), alpha 0.
	for (UI32 k = 0; k < 4; ++k)
		PutWord(data, k, 0xAAAAAAAAu, 0xFFFF8001u);
	ASSERT_EQ(DecodePVRTC(data.data(), 32, 0, 8, 8, pixels.data(), true, nullptr), 32u);
	const byte aHalf[4] = {127, 127, 127, 0};
	for (UI32 i = 0; i < 64; ++i)
		EXPECT_EQ(std::memcmp(&pixels[i * 4], aHalf, 4), 0) << i;
}

} // namespace
} // namespace vorn
