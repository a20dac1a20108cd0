// Conversion between pixel formats, the DXT and ATC block rules, the
// encoders and the power-of-two resizing.
#include "engine/render/image/Image.h"
#include "engine/render/image/PixelConvert.h"
#include "engine/render/image/ETC1Encoder.h"
#include "tests/render/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vorn {
namespace {

// Tests conversion from single pixels up to whole images. MakeImage fills any format, compressed
// ones included, with a repeatable byte pattern, and MakeGradient draws a smooth RGBA picture for
// tests that need lifelike content. Some tests call the pixelformat functions on raw buffers;
// others go through CImage::Convert, which changes the image in place and picks a member when the
// target is a group. That pick depends on m_iAlphaState, so tests set it after creating the image
// and before converting.
TSmartPtr<CImage> MakeImage(UI32 w, UI32 h, EPixelFormat format, UI32 seed = 1) {
	TSmartPtr<CImage> pImage = MakeRef<CImage>(w, h, format, String("img"));
	byte* p = pImage->GetData(0);
	for (UI64 i = 0; i < pImage->GetDataSize(0); ++i)
		p[i] = byte((i * 37 + seed * 11) ^ (i >> 3));
	return pImage;
}

// A smooth picture: gradients with a soft circle, as most content is.
TSmartPtr<CImage> MakeGradient(UI32 w, UI32 h) {
	TSmartPtr<CImage> pImage = MakeRef<CImage>(w, h, RGBA_8888, String("gradient"));
	byte* p = pImage->GetData(0);
	for (UI32 y = 0; y < h; ++y)
		for (UI32 x = 0; x < w; ++x, p += 4) {
			const float dx = float(x) - w * 0.5f, dy = float(y) - h * 0.5f;
			p[0] = byte(x * 255 / (w - 1));
			p[1] = byte(y * 255 / (h - 1));
			p[2] = byte(std::sqrt(dx * dx + dy * dy) < w * 0.3f ? 200 : 40);
			p[3] = byte((x + y) * 255 / (w + h - 2));
		}
	return pImage;
}


TEST(PixelConvert, ReadersAndWritersOfTheWorkingColour) {
	// The bytes are little-endian, 0xF800, which is full red in 565. The working colour keeps red
	// in its lowest byte and alpha in its highest, hence 0xFF0000FF.
	const byte red565[2] = {0x00, 0xF8};
	EXPECT_EQ(pixelformat::ReadPixel(red565, RGB_565), 0xFF0000FFu);
	byte out[4] = {};
	ASSERT_TRUE(pixelformat::WritePixel(out, L_8, 0xFFFFFFFFu));
	EXPECT_EQ(out[0], 255);
	ASSERT_TRUE(pixelformat::WritePixel(out, L_8, 0xFF5A3C1Eu)); // (30, 60, 90)
	// 60 is the plain mean of 30, 60 and 90; the usual weighted brightness would be about 54.
	EXPECT_EQ(out[0], 60);
	// A block format has no single pixel to address, so writing fails and reading gives 0.
	EXPECT_FALSE(pixelformat::WritePixel(out, DXT1, 0));
	EXPECT_EQ(pixelformat::ReadPixel(out, DXT1), 0u);

	// Every packed format takes back what it wrote of a colour on its grid.
	const EPixelFormat aPacked[] = {RGB_565, RGB_555, RGBA_5551, RGBA_4444, LA_88, RGB_888, RGBA_8888};
	for (EPixelFormat format : aPacked) {
		const UI32 colour = pixelformat::HasAlpha(format) ? 0xFF8844CCu : 0xFF0884C6u;
		byte a[4], b[4];
		ASSERT_TRUE(pixelformat::WritePixel(a, format, colour));
		// The packed bytes are compared, not the colours: write, read back, write again. LA_88
		// folds three channels into one and still passes, because a second pass changes nothing
		// more.
		ASSERT_TRUE(pixelformat::WritePixel(b, format, pixelformat::ReadPixel(a, format)));
		EXPECT_EQ(std::memcmp(a, b, pixelformat::GetBytesPerPixel(format)), 0) << CImage::GetFormatName(format);
	}
	const byte a4444[2] = {0x5A, 0x3C}; // 0x3C5A: r 3, g 12, b 5, a 10
	// Four-bit channels widen by repeating the digit, which is times 17: 3 becomes 0x33 and 12
	// becomes 0xCC.
	EXPECT_EQ(pixelformat::ReadPixel(a4444, RGBA_4444), 0xAA55CC33u);
	// Only the lowest bit is set. It is the alpha bit, so the pixel is opaque black.
	const byte a5551[2] = {0x01, 0x00};
	EXPECT_EQ(pixelformat::ReadPixel(a5551, RGBA_5551), 0xFF000000u);
}

TEST(PixelConvert, UncompressedTargetsAndGroups) {
	TSmartPtr<CImage> p565 = MakeImage(4, 4, RGB_565);
	byte* pBefore = p565->GetData(0);
	EXPECT_TRUE(p565->Convert(G_RGB16, true));
	EXPECT_TRUE(p565->Convert(G_RGB, true));
	EXPECT_EQ(p565->m_eFormat, RGB_565);
	// An image that already belongs to the target group keeps its very buffer, so pointers into it
	// stay valid.
	EXPECT_EQ(p565->GetData(0), pBefore);

	TSmartPtr<CImage> p888 = MakeImage(4, 4, RGB_888);
	ASSERT_TRUE(p888->Convert(G_LUM, false));
	EXPECT_EQ(p888->m_eFormat, L_8);
	TSmartPtr<CImage> pAlpha = MakeImage(4, 4, RGBA_8888);
	ASSERT_TRUE(pAlpha->Convert(G_LUM, false));
	EXPECT_EQ(pAlpha->m_eFormat, LA_88);
	EXPECT_EQ(pAlpha->m_iAlphaState, 1);
}

TEST(PixelConvert, CompressedSourcesDecodeToTheGroupMemberOfTheirAlpha) {
	// A group target lets the source decide. DXT1 counts as a format with alpha and gets RGBA_4444
	// with state 2, while ETC1_RGB gets RGB_565 with state -1.
	TSmartPtr<CImage> pDXT = MakeImage(8, 8, DXT1);
	ASSERT_TRUE(pDXT->Convert(G_RGB16, false));
	EXPECT_EQ(pDXT->m_eFormat, RGBA_4444);
	EXPECT_EQ(pDXT->m_iAlphaState, 2);

	TSmartPtr<CImage> pETC = MakeImage(8, 8, ETC1_RGB);
	ASSERT_TRUE(pETC->Convert(G_RGB16, false));
	EXPECT_EQ(pETC->m_eFormat, RGB_565);
	EXPECT_EQ(pETC->m_iAlphaState, -1);

	TSmartPtr<CImage> pPVR = MakeImage(8, 8, PVRTC4);
	// An exact target is obeyed even when it drops alpha; the group target below keeps it.
	ASSERT_TRUE(pPVR->Convert(RGB_888, false));
	EXPECT_EQ(pPVR->m_eFormat, RGB_888);
	TSmartPtr<CImage> pPVRA = MakeImage(8, 8, PVRTC2);
	ASSERT_TRUE(pPVRA->Convert(G_RGB, false));
	EXPECT_EQ(pPVRA->m_eFormat, RGBA_8888);
	EXPECT_EQ(pPVRA->m_iAlphaState, 2);

	// There is no decoding path from ETC2 or ATC, so Convert reports failure.
	EXPECT_FALSE(MakeImage(8, 8, ETC2_RGB)->Convert(RGBA_8888, false));
	EXPECT_FALSE(MakeImage(8, 8, ATCDX1)->Convert(RGBA_8888, false));
}

TEST(PixelConvert, DXTTargetsFollowTheAlphaState) {
	struct SCase {
		EPixelFormat format;
		I32 alphaState;
		EPixelFormat result;
	};
	// Among these cases only state -2 selects DXT1. State -1, which a fresh RGB_888 image has,
	// still leads to DXT5.
	const SCase aCases[] = {
		{RGBA_8888, -2, DXT1}, {RGBA_8888, 1, DXT5}, {RGBA_8888, 2, DXT5}, {RGB_888, -1, DXT5}};
	for (const SCase& c : aCases) {
		TSmartPtr<CImage> pImage = MakeImage(8, 8, c.format);
		pImage->m_iAlphaState = c.alphaState;
		ASSERT_TRUE(pImage->Convert(G_DXT, false));
		EXPECT_EQ(pImage->m_eFormat, c.result) << CImage::GetFormatName(c.format) << " " << c.alphaState;
	}
	TSmartPtr<CImage> p888 = MakeImage(8, 8, RGB_888);
	EXPECT_FALSE(p888->Convert(DXT3, false));
	// A false result does not mean an untouched image: the step to RGBA_8888 has already happened
	// when DXT3 is refused.
	EXPECT_EQ(p888->m_eFormat, RGBA_8888);
	EXPECT_FALSE(MakeImage(8, 8, RGBA_8888)->Convert(PVRTC4, false));
}

TEST(PixelConvert, ETCTargetsFollowTheAlphaState) {
	TSmartPtr<CImage> pOpaque = MakeImage(8, 8, RGBA_8888);
	pOpaque->m_iAlphaState = -2;
	ASSERT_TRUE(pOpaque->Convert(G_ETC, false));
	EXPECT_EQ(pOpaque->m_eFormat, ETC1_RGB);
	// A fresh RGB_888 image has state -1 and not -2, so it takes the member with alpha although it
	// has none itself.
	TSmartPtr<CImage> pFresh = MakeImage(8, 8, RGB_888);
	ASSERT_TRUE(pFresh->Convert(G_ETC, false));
	EXPECT_EQ(pFresh->m_eFormat, RGBA_4444);
}

TEST(PixelConvert, DXT5ToATCRewritesBlocksWithoutChangingTheirMeaning) {
	TSmartPtr<CImage> pImage = MakeGradient(16, 16);
	ASSERT_TRUE(pImage->Convert(DXT5, false));
	TSmartPtr<CImage> pMip = MakeGradient(8, 8);
	ASSERT_TRUE(pMip->Convert(DXT5, false));
	pImage->AddMipImage(0, pMip);
	pImage->m_iColorSpace = 1;
	// Convert replaces the image's contents, so the DXT5 blocks are copied first to compare
	// against.
	const std::vector<byte> before(pImage->GetData(0), pImage->GetData(0) + pImage->GetDataSize(0));

	// Passing true takes the mip images along. pMip is the same object that the image holds, so
	// its new format shows through this pointer.
	ASSERT_TRUE(pImage->Convert(G_ATC, true));
	EXPECT_EQ(pImage->m_eFormat, ATCDX5);
	EXPECT_EQ(pMip->m_eFormat, ATCDX5);
	EXPECT_EQ(pMip->m_iColorSpace, 1);

	// Per block: the alpha half and colour 1 stay; colour 0 is its 555 form;
	// each index names the same mix of the two colours in ATC's order
	// (c0, 2/3 c0 + 1/3 c1, 1/3 c0 + 2/3 c1, c1).
	static const double s_aDXTWeight[4] = {0.0, 1.0, 1.0 / 3, 2.0 / 3};
	static const double s_aATCWeight[4] = {0.0, 1.0 / 3, 2.0 / 3, 1.0};
	const byte* pATC = pImage->GetData(0);
	// A block is 16 bytes: 8 of alpha, 2 for each of the two colours and 4 of indices, two bits a
	// pixel.
	for (size_t at = 0; at < before.size(); at += 16) {
		const byte* d = before.data() + at;
		const byte* a = pATC + at;
		EXPECT_EQ(std::memcmp(d, a, 8), 0);
		EXPECT_EQ(std::memcmp(d + 10, a + 10, 2), 0);
		const UI32 c0 = d[8] | (d[9] << 8), a0 = a[8] | (a[9] << 8);
		// Red and the upper five green bits move down by one and the lowest green bit is lost;
		// blue stays in place. Thus 0xF800 becomes 0x7C00, and 0xFFFF becomes 0x7FFF.
		EXPECT_EQ(a0, ((c0 >> 1) & 0x7FE0) | (c0 & 0x1F));
		// The top byte is widened to unsigned before the shift, since a value of 128 or more would
		// otherwise run into the sign bit of an int.
		const UI32 di = d[12] | (d[13] << 8) | (d[14] << 16) | (UI32(d[15]) << 24);
		const UI32 ai = a[12] | (a[13] << 8) | (a[14] << 16) | (UI32(a[15]) << 24);
		// The tables hold the share of colour 1, so DXT indices 0, 1, 2, 3 must have become 0, 3,
		// 1, 2. Both sides use the same constants, which makes the exact comparison of doubles
		// sound.
		for (UI32 i = 0; i < 16; ++i)
			EXPECT_EQ(s_aDXTWeight[(di >> (2 * i)) & 3], s_aATCWeight[(ai >> (2 * i)) & 3]);
	}
}

TEST(PixelConvert, TheCommonConversionsGiveWhatThePixelReadersAndWritersGive) {
	// Every channel takes the values at and around each bit boundary the
	// packed formats cut at, in every combination: 21^4 pixels, a count no
	// unrolled or vector loop divides.
	const byte aEdges[] = {0, 1, 2, 3, 4, 7, 8, 15, 16, 63, 64, 127, 128, 191, 192, 247, 248, 251, 252, 254, 255};
	const size_t n = sizeof(aEdges);
	std::vector<byte> source;
	for (byte r : aEdges)
		for (byte g : aEdges)
			for (byte b : aEdges)
				for (byte a : aEdges)
					source.insert(source.end(), {r, g, b, a});
	const UI32 pixels = UI32(n * n * n * n);
	const EPixelFormat aTargets[] = {RGB_565, RGBA_4444, RGBA_5551, RGB_888, L_8, LA_88, RGB_555, RGBA_8888};
	for (EPixelFormat target : aTargets) {
		const UI32 step = pixelformat::GetBytesPerPixel(target);
		// The converted buffer has one spare byte, preset to 0xA5, to catch a loop that writes too
		// far.
		std::vector<byte> expected(size_t(pixels) * step), converted(expected.size() + 1, 0xA5);
		// The expected bytes are made one pixel at a time through ReadPixel and WritePixel, which
		// serve as the reference for the bulk conversion.
		for (UI32 i = 0; i < pixels; ++i)
			ASSERT_TRUE(pixelformat::WritePixel(&expected[size_t(i) * step], target,
				pixelformat::ReadPixel(&source[size_t(i) * 4], RGBA_8888)));
		ASSERT_TRUE(pixelformat::ConvertPixels(converted.data(), target, source.data(), RGBA_8888, pixels, 1));
		EXPECT_EQ(std::memcmp(converted.data(), expected.data(), expected.size()), 0) << CImage::GetFormatName(target);
		EXPECT_EQ(converted.back(), 0xA5) << CImage::GetFormatName(target); // nothing written past the end
		// One pixel, and none.
		byte one[4] = {};
		// The last source pixel is 255 in all four channels, and its expected bytes are the last
		// ones in the buffer.
		ASSERT_TRUE(pixelformat::ConvertPixels(one, target, &source[source.size() - 4], RGBA_8888, 1, 1));
		EXPECT_EQ(std::memcmp(one, &expected[expected.size() - step], step), 0) << CImage::GetFormatName(target);
		// A count of zero is a success, not an error.
		EXPECT_TRUE(pixelformat::ConvertPixels(one, target, source.data(), RGBA_8888, 0, 1));
	}
	// A destination the writer does not know still fails.
	byte out[4];
	EXPECT_FALSE(pixelformat::ConvertPixels(out, DXT1, source.data(), RGBA_8888, 1, 1));
}

TEST(PixelConvert, DXTBlockRules) {
	// c0 = 0x001F (blue) <= c1 = 0xF800 (red): three-colour mode, index 3 black.
	const byte aColour[8] = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
	UI32 aOut[16];
	bool bAlpha = false;
	ASSERT_TRUE(pixelformat::DecodeDXT(reinterpret_cast<byte*>(aOut), aColour, DXT1, 4, 4, &bAlpha));
	EXPECT_FALSE(bAlpha);
	// Every index is 3, so the pixel is black, yet alpha stays 255 and the alpha flag stays false.
	EXPECT_EQ(aOut[0], 0xFF000000u);

	byte aDXT5[16] = {10, 200};
	std::memcpy(aDXT5 + 8, aColour, 8);
	// Pixel 0 takes alpha index 6, pixel 1 index 7.
	aDXT5[2] = 6 | (7 << 3);
	ASSERT_TRUE(pixelformat::DecodeDXT(reinterpret_cast<byte*>(aOut), aDXT5, DXT5, 4, 4, &bAlpha));
	EXPECT_TRUE(bAlpha);
	// 10 is not above 200, so the block is in six-alpha mode, where index 6 means 0 and index 7
	// means 255 whatever the two end values are.
	EXPECT_EQ(aOut[0] >> 24, 0u);
	EXPECT_EQ(aOut[1] >> 24, 255u);
	EXPECT_EQ(aOut[2] >> 24, 10u); // index 0
	// The same colour half in DXT5 is four-colour: index 3 is (c0 + 2 c1) / 3.
	EXPECT_EQ(aOut[0] & 0xFFFFFF, UI32(255 * 2 / 3) | (UI32(255 / 3) << 16));

	// DXT3 stores four bits of alpha a pixel, low half first: pixels 0 to 3 hold 1, 2, 3 and 4.
	// Times 17, pixel 0 gives 17 and pixel 3 gives 68.
	byte aDXT3[16] = {0x21, 0x43};
	std::memcpy(aDXT3 + 8, aColour, 8);
	ASSERT_TRUE(pixelformat::DecodeDXT(reinterpret_cast<byte*>(aOut), aDXT3, DXT3, 4, 4, &bAlpha));
	EXPECT_EQ(aOut[0] >> 24, 17u);
	EXPECT_EQ(aOut[3] >> 24, 68u);

	// A 2 x 2 image keeps the top-left 2 x 2 pixels of its one block.
	const byte aIndexed[8] = {0x00, 0xF8, 0x1F, 0x00, 0x44, 0x00, 0x00, 0x00}; // row 0: 0,1,0,0; row 1: 0,0,...
	// Room for four pixels only, so the decoder has to drop the other twelve of the block instead
	// of writing them.
	UI32 aSmall[4] = {};
	ASSERT_TRUE(pixelformat::DecodeDXT(reinterpret_cast<byte*>(aSmall), aIndexed, DXT1, 2, 2, nullptr));
	EXPECT_EQ(aSmall[0], 0xFF0000FFu);
	EXPECT_EQ(aSmall[1], 0xFFFF0000u);
	EXPECT_EQ(aSmall[2], 0xFF0000FFu);

	// A side of 2 passes as a partial single block, but 6 is neither that nor a whole number of
	// blocks. A format outside the DXT family is refused too.
	EXPECT_FALSE(pixelformat::DecodeDXT(reinterpret_cast<byte*>(aOut), aColour, DXT1, 6, 4, nullptr));
	EXPECT_FALSE(pixelformat::DecodeDXT(reinterpret_cast<byte*>(aOut), aColour, ETC1_RGB, 4, 4, nullptr));
}

TEST(PixelConvert, DXT5AlphaIndicesFollowTheirModesFormula) {
	// Six-alpha mode (alpha 0 not above alpha 1): index i in 2..5 is
	// ((6 - i) a0 + (i - 1) a1) / 5; eight-alpha mode: index i in 2..7 is
	// ((8 - i) a0 + (i - 1) a1) / 7; both truncated.
	const struct {
		byte a0, a1, index;
		UI32 alpha;
	} aCases[] = {
		{13, 251, 0, 13}, {13, 251, 1, 251}, {13, 251, 2, 60}, {13, 251, 3, 108}, {13, 251, 4, 155},
		{13, 251, 5, 203}, {13, 251, 6, 0}, {13, 251, 7, 255}, {77, 77, 3, 77}, {77, 77, 6, 0},
		{251, 13, 2, 217}, {251, 13, 3, 183}, {251, 13, 4, 149}, {251, 13, 5, 115}, {251, 13, 6, 81},
		{251, 13, 7, 47},
	};
	// For 13, 251 and index 2 the result is (4 * 13 + 251) / 5 = 303 / 5 = 60; for 251, 13 and
	// index 7 it is (251 + 6 * 13) / 7 = 329 / 7 = 47. Equal ends, as in 77 and 77, use the
	// six-alpha mode, so index 6 gives 0.
	for (const auto& c : aCases) {
		// The colour half stays zero, as only alpha is checked here.
		byte aBlock[16] = {c.a0, c.a1};
		// Every pixel takes the index: 16 three-bit fields from byte 2 on.
		UI64 bits = 0;
		for (UI32 i = 0; i < 16; ++i)
			bits |= UI64(c.index) << (3 * i);
		// Sixteen indices of three bits are 48 bits, exactly the six bytes 2 to 7, lowest byte
		// first.
		for (UI32 i = 0; i < 6; ++i)
			aBlock[2 + i] = byte(bits >> (8 * i));
		UI32 aOut[16];
		ASSERT_TRUE(pixelformat::DecodeDXT(reinterpret_cast<byte*>(aOut), aBlock, DXT5, 4, 4, nullptr));
		for (UI32 i = 0; i < 16; ++i)
			EXPECT_EQ(aOut[i] >> 24, c.alpha) << "a0 " << int(c.a0) << " a1 " << int(c.a1) << " index " << int(c.index)
											  << " pixel " << i;
	}
}

TEST(PixelConvert, EncodersRefuseSidesThatAreNotWholeBlocks) {
	TSmartPtr<CImage> pImage = MakeImage(6, 8, RGBA_8888);
	std::vector<byte> out(64);
	EXPECT_FALSE(pixelformat::EncodeDXT1(out.data(), pImage->GetData(0), RGBA_8888, 6, 8));
	EXPECT_FALSE(pImage->Convert(DXT1, false));
	// The sides are whole blocks this time; the refusal is for the RGB_888 source.
	EXPECT_FALSE(pixelformat::EncodeDXT1(out.data(), pImage->GetData(0), RGB_888, 4, 4));
	// A 2 x 3 image is one block whose missing pixels repeat the last column
	// and row: it encodes as that 4 x 4 block does.
	TSmartPtr<CImage> pSmall = MakeImage(2, 3, RGBA_8888);
	// The expected block is built by hand by clamping x to 1 and y to 2, so pixel (3, 3) repeats
	// source pixel (1, 2). Alpha is forced to 255 before encoding.
	const UI32* pSource = reinterpret_cast<const UI32*>(pSmall->GetData(0));
	UI32 aBlock[16];
	for (UI32 y = 0; y < 4; ++y)
		for (UI32 x = 0; x < 4; ++x)
			aBlock[y * 4 + x] = pSource[std::min(y, 2u) * 2 + std::min(x, 1u)] | 0xFF000000u;
	byte aExpected[8];
	// The block encoder is called directly here, so its setup comes first.
	InitETC1Encoder();
	EncodeETC1Block(aExpected, reinterpret_cast<const byte*>(aBlock));
	ASSERT_TRUE(pSmall->Convert(ETC1_RGB, false));
	EXPECT_EQ(std::memcmp(pSmall->GetData(0), aExpected, 8), 0);
}

TEST(PixelConvert, DXT5KeepsAGradientAbove30dB) {
	TSmartPtr<CImage> pImage = MakeGradient(64, 64);
	std::vector<byte> blocks(size_t(pixelformat::GetDataSize(DXT5, 64, 64)));
	ASSERT_TRUE(pixelformat::EncodeDXT5(blocks.data(), pImage->GetData(0), RGBA_8888, 64, 64));
	std::vector<byte> back(64 * 64 * 4);
	ASSERT_TRUE(pixelformat::DecodeDXT(back.data(), blocks.data(), DXT5, 64, 64, nullptr));
	// Encoder and decoder are tested as a pair, with alpha included. At 30 dB the root mean square
	// error is about 8 levels out of 255.
	EXPECT_GE(testpictures::PSNR(pImage->GetData(0), 4, back.data(), 4, 64 * 64, 4), 30.0);
}

TEST(PixelConvert, PowerOfTwoScalingAndPadding) {
	TSmartPtr<CImage> pImage = MakeImage(300, 200, RGB_888);
	Rect uv(0, 0, 1, 1);
	ASSERT_TRUE(pImage->PadToPowerOfTwo(2048, uv));
	EXPECT_EQ(pImage->m_uiWidth, 512u);
	EXPECT_EQ(pImage->m_uiHeight, 256u);
	// The picture fills 300 / 512 of the width and 200 / 256 of the height, and the rectangle
	// shrinks to match, so drawing with it leaves the padding out.
	EXPECT_FLOAT_EQ(uv.w, 0.5859375f);
	EXPECT_FLOAT_EQ(uv.h, 0.78125f);

	TSmartPtr<CImage> pWide = MakeImage(3000, 100, L_8);
	ASSERT_TRUE(pWide->ScaleToPowerOfTwo(2048));
	// 3000 is held to the limit of 2048, while 100 goes up to 128; each side is settled on its
	// own.
	EXPECT_EQ(pWide->m_uiWidth, 2048u);
	EXPECT_EQ(pWide->m_uiHeight, 128u);
	// Block data cannot be resampled and would have to be decoded first.
	EXPECT_FALSE(MakeImage(6, 6, DXT1)->Resample(8, 8));
}

TEST(PixelConvert, PaddingRepeatsTheEdgesAndCropsToASmallerLimit) {
	TSmartPtr<CImage> pImage = MakeRef<CImage>(3u, 2u, L_8, String("p"));
	const byte aPixels[6] = {1, 2, 3, 4, 5, 6};
	std::memcpy(pImage->GetData(0), aPixels, 6);
	ASSERT_TRUE(pImage->Pad(4, 4));
	// Each row repeats its last pixel, 3 or 6, and then the last row fills the two rows below.
	const byte aPadded[16] = {1, 2, 3, 3, 4, 5, 6, 6, 4, 5, 6, 6, 4, 5, 6, 6};
	EXPECT_EQ(std::memcmp(pImage->GetData(0), aPadded, 16), 0);

	// A limit below the image copies what fits and covers the whole texture.
	TSmartPtr<CImage> pLarge = MakeImage(300, 5, L_8);
	const byte corner = pLarge->GetData(0)[300 + 1];
	Rect uv(0, 0, 1, 1);
	ASSERT_TRUE(pLarge->PadToPowerOfTwo(100, uv));
	// The limit of 100 is itself taken up to a power of two, 128. The width is cropped to that and
	// fully covered, so uv.w stays 1, while 5 rows in 8 give 0.625.
	EXPECT_EQ(pLarge->m_uiWidth, 128u);
	EXPECT_EQ(pLarge->m_uiHeight, 8u);
	EXPECT_EQ(uv.w, 1.0f);
	EXPECT_EQ(uv.h, 0.625f);
	// Pixel (1, 1) is at 301 in the old rows and at 129 in the new. Finding the same value there
	// shows that the picture was cropped and not shrunk.
	EXPECT_EQ(pLarge->GetData(0)[128 + 1], corner);
}

TEST(PixelConvert, CubeMapFacesConvertAlike) {
	TSmartPtr<CImage> pCube = MakeRef<CImage>(String("cube"));
	pCube->Create(4, 4, RGB_888, 6);
	for (UI32 face = 0; face < 6; ++face)
		std::memset(pCube->GetData(face), int(face * 40), 48);
	ASSERT_TRUE(pCube->Convert(RGBA_8888, false));
	ASSERT_TRUE(pCube->Pad(8, 8));
	for (UI32 face = 0; face < 6; ++face) {
		// Multiplying by 0x010101 copies the grey into three channels: face 5 gives 200, or 0xC8,
		// and so 0xFFC8C8C8.
		const UI32 expected = 0xFF000000u | UI32(face * 40) * 0x010101u;
		// Index 63 is the last pixel of the 8 x 8 face, outside the original 4 x 4, so it is right
		// only if this face was both converted and padded.
		EXPECT_EQ(reinterpret_cast<UI32*>(pCube->GetData(face))[63], expected) << face;
	}
}

} // namespace
} // namespace vorn
