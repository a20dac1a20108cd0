// The PNG and JPEG decoders over libpng and libjpeg-turbo, and the "ptx"
// codec that sends its bytes to one of them. PNG fixtures come from the
// Python writer; JPEG files are made here with libjpeg-turbo's compressor.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/image/ImageCodecJPG.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/render/image/ImageCodecPTEX.h"
#include "engine/render/image/KeptDecodes.h"
#include "tests/render/TestPictures.h"
#include "tests/render/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>


namespace vorn {
namespace {

// Checks that encoded bytes come out of the PNG, JPEG and ptx codecs as the right pixels, or as
// null when the input is too large, cut short or damaged. Both Decode overloads wrap a byte vector
// in a stream and hand it to whichever codec the test passes in. PNG input is read from fixture
// files, while SmoothPixels and MakeJPEG build JPEG input in memory. Kept decodes are state shared
// beyond one codec object, so the test that enables them clears and disables them at its end.
std::vector<byte> ReadDecodeFixture(const std::string& name) { return ReadImageFixture(name); }

// A cut file is tested by passing a smaller length over the same bytes. The length must not exceed
// bytes.size(), since the stream is given only a pointer and a count.
TSmartPtr<CImage> Decode(CImageCodec& codec, const std::vector<byte>& bytes, size_t length) {
	CConstBufferStream stream(bytes.data(), UI32(length));
	return codec.Decode(&stream, String("pic"));
}
TSmartPtr<CImage> Decode(CImageCodec& codec, const std::vector<byte>& bytes) {
	return Decode(codec, bytes, bytes.size());
}

// The pixels a JPEG fixture is made from: smooth, so a good quality keeps
// them within a few levels.
std::vector<byte> SmoothPixels(UI32 width, UI32 height, int components) {
	std::vector<byte> pixels(size_t(width) * height * components);
	// Values stay within 40 to 239, so the cast to byte loses nothing. The sum wraps at 200: a 24
	// x 16 picture of 3 components peaks at 23 * 3 + 15 * 2 + 2 * 50 = 199 and has no jump, while
	// a 64 x 64 one passes 200 and gets hard edges.
	for (UI32 y = 0; y < height; ++y)
		for (UI32 x = 0; x < width; ++x)
			for (int c = 0; c < components; ++c)
				pixels[(size_t(y) * width + x) * components + c] = byte(40 + (x * 3 + y * 2 + c * 50) % 200);
	return pixels;
}

std::vector<byte> MakeJPEG(UI32 width, UI32 height, int components, const std::vector<byte>& pixels) {
	return testpictures::MakeJPEG(width, height, components, pixels, 98);
}

TEST(PNGCodec, PaletteGreyAndTransparencyBecomeRGBA) {
	CImageCodec_PNG codec;
	TSmartPtr<CImage> pPalette = Decode(codec, ReadDecodeFixture("palette.png"));
	ASSERT_TRUE(pPalette);
	EXPECT_EQ(pPalette->m_eFormat, RGBA_8888);
	// Four pixels, red, green, blue and (10, 20, 30); a palette without transparency must still
	// come out with alpha 255.
	const byte aPalette[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
	EXPECT_EQ(std::memcmp(pPalette->GetData(0), aPalette, 16), 0);

	TSmartPtr<CImage> pTransparent = Decode(codec, ReadDecodeFixture("palette_trns.png"));
	ASSERT_TRUE(pTransparent);
	// Bytes 3, 7 and 11 are the alphas of pixels 0, 1 and 2, one each of clear, half and opaque.
	EXPECT_EQ(pTransparent->GetData(0)[3], 0);
	EXPECT_EQ(pTransparent->GetData(0)[7], 128);
	EXPECT_EQ(pTransparent->GetData(0)[11], 255);

	TSmartPtr<CImage> pGrey = Decode(codec, ReadDecodeFixture("grey.png"));
	ASSERT_TRUE(pGrey);
	const byte aGrey[12] = {0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255};
	EXPECT_EQ(std::memcmp(pGrey->GetData(0), aGrey, 12), 0);

	TSmartPtr<CImage> pRGBA = Decode(codec, ReadDecodeFixture("rgba.png"));
	ASSERT_TRUE(pRGBA);
	EXPECT_EQ(pRGBA->m_uiWidth, 4u);
	// Offset 44 is pixel 11, the last of a 4 x 3 picture. Its alpha of 195 shows that stored alpha
	// is carried through and not set to 255.
	const byte aLast[4] = {120, 120, 200, 255 - 60};
	EXPECT_EQ(std::memcmp(pRGBA->GetData(0) + 44, aLast, 4), 0);
	// Encoding is refused with or without a stream, and a refused call leaves the stream empty.
	EXPECT_FALSE(codec.Encode(nullptr, pRGBA));
	CMemoryStream out;
	EXPECT_FALSE(codec.Encode(&out, pRGBA));
	EXPECT_EQ(out.GetSize(), 0u);
}

TEST(PNGCodec, SizeLimitCorruptionAndLyingHeaders) {
	CImageCodec_PNG codec;
	EXPECT_TRUE(Decode(codec, ReadDecodeFixture("padded_limit.png")));
	EXPECT_FALSE(Decode(codec, ReadDecodeFixture("padded_over.png")));
	EXPECT_FALSE(Decode(codec, std::vector<byte>()));
	EXPECT_FALSE(Decode(codec, ReadDecodeFixture("crc_error.png")));
	// 1 000 000 x 1 000 000 is refused before any face is made.
	EXPECT_FALSE(Decode(codec, ReadDecodeFixture("huge_header.png")));
	// Every cut before the end chunk gives null; inside the end chunk the
	// pixels are all there and the library may finish them.
	const std::vector<byte> bytes = ReadDecodeFixture("rgba.png");
	TSmartPtr<CImage> pWhole = Decode(codec, bytes);
	ASSERT_TRUE(pWhole);
	for (size_t cut = 0; cut < bytes.size(); ++cut) {
		TSmartPtr<CImage> pCut = Decode(codec, bytes, cut);
		// The end chunk is 12 bytes: a 4-byte length, a 4-byte type, no data and a 4-byte CRC. A
		// cut at size - 12 or later has therefore kept all the pixel data.
		if (cut < bytes.size() - 12) {
			EXPECT_FALSE(pCut) << cut;
		} else if (pCut) {
			EXPECT_EQ(std::memcmp(pCut->GetData(0), pWhole->GetData(0), 48), 0) << cut;
		}
	}
}

// With decodes kept, a file read again gives what its first decode gave, in
// an image of the read's own that a change to an earlier one leaves alone;
// a file that did not decode is refused again, and other bytes decode as
// themselves.
TEST(PNGCodec, AKeptDecodeGivesEachReadTheFirstDecodesPixelsInAnImageOfItsOwn) {
	CImageCodec_PNG codec;
	const std::vector<byte> bytes = ReadDecodeFixture("rgba.png");
	// The reference is decoded before keeping is turned on, so it cannot come from a kept copy.
	TSmartPtr<CImage> pPlain = Decode(codec, bytes);
	ASSERT_TRUE(pPlain);
	kept_decodes::Enable(true);
	TSmartPtr<CImage> pFirst = Decode(codec, bytes);
	ASSERT_TRUE(pFirst);
	// Flipping every bit is sure to change the byte. If the next read shared this buffer, the
	// comparison with pPlain would fail.
	pFirst->GetData(0)[0] ^= 0xFF;
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	// A different name from the first read's, so the name has to come from this call and not from
	// the kept decode.
	TSmartPtr<CImage> pAgain = codec.Decode(&stream, String("again"));
	ASSERT_TRUE(pAgain);
	EXPECT_EQ(std::string(pAgain->GetName().GetText()), "again");
	EXPECT_EQ(pAgain->m_eFormat, RGBA_8888);
	EXPECT_EQ(pAgain->m_uiWidth, pPlain->m_uiWidth);
	EXPECT_EQ(pAgain->m_uiHeight, pPlain->m_uiHeight);
	ASSERT_EQ(pAgain->GetDataSize(0), pPlain->GetDataSize(0));
	EXPECT_EQ(std::memcmp(pAgain->GetData(0), pPlain->GetData(0), size_t(pPlain->GetDataSize(0))), 0);
	// The first run meets each file for the first time with keeping on, the second meets it again;
	// both must agree, for the refused file as well.
	for (int run = 0; run < 2; ++run) {
		EXPECT_FALSE(Decode(codec, ReadDecodeFixture("crc_error.png"))) << run;
		TSmartPtr<CImage> pGrey = Decode(codec, ReadDecodeFixture("grey.png"));
		ASSERT_TRUE(pGrey) << run;
		const byte aGrey[12] = {0, 0, 0, 255, 100, 100, 100, 255, 255, 255, 255, 255};
		EXPECT_EQ(std::memcmp(pGrey->GetData(0), aGrey, 12), 0) << run;
	}
	// Leaves nothing kept and keeping off for the tests that run after this one.
	kept_decodes::Clear();
	kept_decodes::Enable(false);
}

TEST(JPEGCodec, GreyAndColourAndFourComponents) {
	CImageCodec_JPG codec;
	const std::vector<byte> grey = SmoothPixels(16, 8, 1);
	TSmartPtr<CImage> pGrey = Decode(codec, MakeJPEG(16, 8, 1, grey));
	ASSERT_TRUE(pGrey);
	EXPECT_EQ(pGrey->m_eFormat, L_8);

	const std::vector<byte> colour = SmoothPixels(24, 16, 3);
	TSmartPtr<CImage> pColour = Decode(codec, MakeJPEG(24, 16, 3, colour));
	ASSERT_TRUE(pColour);
	EXPECT_EQ(pColour->m_eFormat, RGB_888);
	int worst = 0;
	// The largest error of any single channel, so one bad sample cannot hide in an average.
	for (size_t i = 0; i < colour.size(); ++i)
		worst = std::max(worst, std::abs(int(pColour->GetData(0)[i]) - int(colour[i])));
	EXPECT_LE(worst, 2);

	EXPECT_FALSE(Decode(codec, MakeJPEG(8, 8, 4, SmoothPixels(8, 8, 4))));
	CMemoryStream out;
	EXPECT_FALSE(codec.Encode(&out, pColour));
	EXPECT_EQ(out.GetSize(), 0u);
}

TEST(JPEGCodec, SideAndFileSizeLimits) {
	CImageCodec_JPG codec;
	EXPECT_TRUE(Decode(codec, MakeJPEG(2048, 2048, 1, std::vector<byte>(2048 * 2048, 90))));
	// This picture has far fewer pixels than the one accepted above, 32 784 against 4 194 304, so
	// the limit is on the side and not on the area.
	EXPECT_FALSE(Decode(codec, MakeJPEG(2049, 16, 1, std::vector<byte>(2049 * 16, 90))));
	std::vector<byte> padded = MakeJPEG(8, 8, 3, SmoothPixels(8, 8, 3));
	// Zeros after the end of the picture make the file exactly 5 242 880 bytes, which still
	// decodes; one byte more is refused.
	padded.resize(0x500000, 0);
	EXPECT_TRUE(Decode(codec, padded));
	padded.push_back(0);
	EXPECT_FALSE(Decode(codec, padded));
	EXPECT_FALSE(Decode(codec, std::vector<byte>()));
}

TEST(JPEGCodec, BrokenFilesGiveNullOrWhatTheLibraryCompletes) {
	CImageCodec_JPG codec;
	const std::vector<byte> whole = MakeJPEG(64, 64, 3, SmoothPixels(64, 64, 3));
	// Garbage after the header: a library error, caught, nothing printed.
	size_t scan = 0;
	// FF DA is the start-of-scan marker; what comes before it is headers and tables, what follows
	// is compressed picture data.
	for (size_t i = 0; i + 1 < whole.size(); ++i)
		if (whole[i] == 0xFF && whole[i + 1] == 0xDA) {
			scan = i;
			break;
		}
	ASSERT_GT(scan, 0u);
	std::vector<byte> garbage(whole.begin(), whole.begin() + ptrdiff_t(scan));
	for (int i = 0; i < 300; ++i)
		garbage.push_back(byte(i * 37 + 11));
	// libjpeg's default error handler prints to stderr, so an empty capture shows that the codec
	// has replaced it.
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	EXPECT_FALSE(Decode(codec, garbage));
	// Cut inside the scan: the library warns, fills the rest, and that counts.
	TSmartPtr<CImage> pCut = Decode(codec, whole, scan + (whole.size() - scan) / 2);
	const std::string printed = testing::internal::GetCapturedStderr() + testing::internal::GetCapturedStdout();
	EXPECT_EQ(printed, "");
	ASSERT_TRUE(pCut);
	EXPECT_EQ(pCut->m_uiWidth, 64u);
	// With no scan at all there is nothing for the library to complete, so each of these cuts
	// gives null.
	for (size_t cut = 0; cut < scan; ++cut)
		EXPECT_FALSE(Decode(codec, whole, cut)) << cut;
}

TEST(PTEXCodec, SendsPNGAndJPEGBytesToTheirCodecs) {
	CImageCodec_PTEX codec;
	CImageCodec_PNG png;
	CImageCodec_JPG jpg;
	const std::vector<byte> pngBytes = ReadDecodeFixture("rgba.png");
	TSmartPtr<CImage> pFromPTX = Decode(codec, pngBytes);
	TSmartPtr<CImage> pFromPNG = Decode(png, pngBytes);
	ASSERT_TRUE(pFromPTX && pFromPNG);
	EXPECT_EQ(std::memcmp(pFromPTX->GetData(0), pFromPNG->GetData(0), size_t(pFromPNG->GetDataSize(0))), 0);

	const std::vector<byte> jpgBytes = MakeJPEG(16, 16, 3, SmoothPixels(16, 16, 3));
	TSmartPtr<CImage> pJPEGPTX = Decode(codec, jpgBytes);
	TSmartPtr<CImage> pJPEG = Decode(jpg, jpgBytes);
	ASSERT_TRUE(pJPEGPTX && pJPEG);
	EXPECT_EQ(pJPEGPTX->m_eFormat, RGB_888);
	EXPECT_EQ(std::memcmp(pJPEGPTX->GetData(0), pJPEG->GetData(0), size_t(pJPEG->GetDataSize(0))), 0);

	// Seven bytes are one short of the 8-byte PNG signature.
	EXPECT_FALSE(Decode(codec, pngBytes, 7));
	std::vector<byte> unknown = pngBytes;
	// With its first byte changed the data carries neither the PNG signature nor the JPEG one (FF
	// D8), so there is no codec to send it to.
	unknown[0] = 'X';
	EXPECT_FALSE(Decode(codec, unknown));
	CMemoryStream out;
	EXPECT_FALSE(codec.Encode(&out, pFromPNG));
}

} // namespace
} // namespace vorn
