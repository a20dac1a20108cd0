// The TGA and PVR codecs over the independent writer's fixtures: formats,
// byte order, cube faces, mip chains and skips, and every truncation.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/image/ImageCodecPVR.h"
#include "engine/render/image/ImageCodecTGA.h"
#include "tests/TestPaths.h"
#include "tests/render/image/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vorn {
namespace {

std::vector<byte> ReadFixture(const std::string& name) { return ReadImageFixture(name); }

// The length is separate from the vector so that a test can present a shortened file; it must not
// exceed bytes.size().
TSmartPtr<CImage> DecodeBytes(CImageCodec& codec, const std::vector<byte>& bytes, size_t length) {
	CConstBufferStream stream(bytes.data(), UI32(length));
	return codec.Decode(&stream, String("card"));
}

TSmartPtr<CImage> DecodeFixture(CImageCodec& codec, const std::string& name) {
	const std::vector<byte> bytes = ReadFixture(name);
	return DecodeBytes(codec, bytes, bytes.size());
}

// Returns whatever reached the stream even when the encoder fails, which lets a caller check that
// a refusal wrote nothing. pbOk must not be null.
std::vector<byte> Encode(CImageCodec& codec, CImage* pImage, bool* pbOk) {
	CMemoryStream stream;
	*pbOk = codec.Encode(&stream, pImage);
	return std::vector<byte>(stream.GetData(), stream.GetData() + stream.GetSize());
}

TEST(TGACodec, FormatsAndByteOrder) {
	CImageCodec_TGA codec;
	TSmartPtr<CImage> p24 = DecodeFixture(codec, "rgb24.tga");
	ASSERT_TRUE(p24);
	EXPECT_EQ(p24->m_eFormat, RGB_888);
	// All four pixels are compared, so an exchange of the outer bytes that stops after the first
	// pixel would fail.
	const byte aSwapped[12] = {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1};
	EXPECT_EQ(std::memcmp(p24->GetData(0), aSwapped, 12), 0);
	EXPECT_EQ(p24->GetName(), String("card"));

	TSmartPtr<CImage> p32 = DecodeFixture(codec, "rgba32.tga");
	ASSERT_TRUE(p32);
	EXPECT_EQ(p32->m_eFormat, RGBA_8888);
	const byte aKept[4] = {1, 2, 3, 4};
	EXPECT_EQ(std::memcmp(p32->GetData(0), aKept, 4), 0);

	TSmartPtr<CImage> p8 = DecodeFixture(codec, "lum8.tga");
	ASSERT_TRUE(p8);
	EXPECT_EQ(p8->m_eFormat, L_8);
	EXPECT_EQ(p8->m_uiWidth, 3u);
	// Index 5 is x 2, y 1 only when rows of three bytes follow each other without padding.
	EXPECT_EQ(p8->GetData(0)[5], 15);
	TSmartPtr<CImage> p16 = DecodeFixture(codec, "lumalpha16.tga");
	ASSERT_TRUE(p16);
	EXPECT_EQ(p16->m_eFormat, LA_88);

	EXPECT_FALSE(DecodeFixture(codec, "bits15.tga"));
	EXPECT_FALSE(DecodeFixture(codec, "bits12.tga"));
}

TEST(TGACodec, RunLengthAndIdentificationBytesAreReadAsPixels) {
	CImageCodec_TGA codec;
	TSmartPtr<CImage> pRLE = DecodeFixture(codec, "rle.tga");
	// These expectations pin a reader that takes what follows the 18-byte header as raw pixels.
	// Expanding runs or stepping over the identification field would change them.
	ASSERT_TRUE(pRLE);
	EXPECT_EQ(pRLE->GetData(0)[0], 2);
	EXPECT_EQ(pRLE->GetData(0)[2], 0);
	EXPECT_FALSE(DecodeFixture(codec, "rle_short.tga"));
	TSmartPtr<CImage> pIdent = DecodeFixture(codec, "ident.tga");
	ASSERT_TRUE(pIdent);
	const byte aFirst[3] = {'C', 'B', 'A'};
	EXPECT_EQ(std::memcmp(pIdent->GetData(0), aFirst, 3), 0);
}

TEST(TGACodec, EncodesUncompressedAndWidensTheRest) {
	CImageCodec_TGA codec;
	// A width of 5 gives rows of 15 bytes in the 24-bit file, so padding to a multiple of four
	// would break the size check of 18 + 45 = 63 bytes.
	TSmartPtr<CImage> p565 = MakeRef<CImage>(5u, 3u, RGB_565, String("a"));
	std::memset(p565->GetData(0), 0, 30);
	// Pixels are 16-bit words with the low byte first, so 0xF8 in byte 1 sets the five red bits.
	// The full value 31 must widen to 255, not to 248.
	p565->GetData(0)[1] = 0xF8; // pixel 0 red
	bool bOk = false;
	const std::vector<byte> file = Encode(codec, p565, &bOk);
	ASSERT_TRUE(bOk);
	ASSERT_EQ(file.size(), 18u + 3 * 5 * 3);
	EXPECT_EQ(file[2], 2);
	EXPECT_EQ(file[16], 24);
	EXPECT_EQ(file[17], 0x20);
	EXPECT_EQ(file[18 + 2], 255); // red written last (blue, green, red)
	EXPECT_EQ(p565->m_eFormat, RGB_565); // the image itself is untouched

	// One 16-byte block decodes to 16 pixels of four bytes, hence 64 bytes after the header and a
	// depth of 32.
	TSmartPtr<CImage> pDXT = MakeRef<CImage>(4u, 4u, DXT5, String("d"));
	std::memset(pDXT->GetData(0), 0, 16);
	const std::vector<byte> dxtFile = Encode(codec, pDXT, &bOk);
	ASSERT_TRUE(bOk);
	EXPECT_EQ(dxtFile[16], 32);
	EXPECT_EQ(dxtFile.size(), 18u + 64);

	// A 32-bit image written and read back keeps its bytes.
	TSmartPtr<CImage> pBack = DecodeBytes(codec, Encode(codec, DecodeFixture(codec, "rgba32.tga"), &bOk), 34);
	// The length 34 passed above is the 18-byte header plus four pixels of four bytes.
	ASSERT_TRUE(pBack);
	const byte aKept[4] = {1, 2, 3, 4};
	EXPECT_EQ(std::memcmp(pBack->GetData(0), aKept, 4), 0);
	EXPECT_FALSE(codec.Encode(nullptr, p565));
}

TEST(PVRCodec, Version3MipSkipDropsTopLevels) {
	CImageCodec_PVR codec;
	codec.m_iMipSkip = 2;
	TSmartPtr<CImage> pImage = DecodeFixture(codec, "pvrtc4_256_levels9.pvr");
	ASSERT_TRUE(pImage);
	EXPECT_EQ(pImage->m_eFormat, PVRTC4);
	EXPECT_EQ(pImage->m_uiWidth, 64u);
	EXPECT_EQ(pImage->m_uiHeight, 64u);
	EXPECT_EQ(pImage->GetData(0)[0], 3); // level 2's bytes
	ASSERT_EQ(pImage->GetMipCount(0), 6u);
	// Level n holds the byte n + 1. With levels 0 and 1 skipped and level 2 as the image, mip i is
	// level 3 + i: width 32 >> i and byte 4 + i.
	for (UI32 i = 0; i < 6; ++i) {
		CImage* pMip = pImage->GetMipImage(0, i);
		EXPECT_EQ(pMip->GetName(), String("card_mip"));
		EXPECT_EQ(pMip->m_uiWidth, 32u >> i);
		EXPECT_EQ(pMip->GetData(0)[0], byte(4 + i));
	}
}

TEST(PVRCodec, Version3FormatsFacesAndMetadata) {
	CImageCodec_PVR codec;
	EXPECT_FALSE(DecodeFixture(codec, "predefined8.pvr"));
	TSmartPtr<CImage> p555 = DecodeFixture(codec, "rgb555_coded.pvr");
	ASSERT_TRUE(p555);
	EXPECT_EQ(p555->m_eFormat, RGB_565);
	EXPECT_FALSE(DecodeFixture(codec, "rgb555_wrong_type.pvr"));

	TSmartPtr<CImage> pCube = DecodeFixture(codec, "cube_levels2.pvr");
	ASSERT_TRUE(pCube);
	EXPECT_EQ(pCube->m_uiFaceCount, 6u);
	EXPECT_EQ(pCube->m_iColorSpace, 1);
	// PVR version 3 stores every face of one level before the next level, unlike DDS, where each
	// face keeps its chain together. The two value ranges, 0 to 5 and 0x10 to 0x15, expose a
	// reader that mixes up faces and levels.
	for (UI32 face = 0; face < 6; ++face) {
		EXPECT_EQ(pCube->GetData(face)[63], byte(face));
		ASSERT_EQ(pCube->GetMipCount(face), 1u);
		EXPECT_EQ(pCube->GetMipImage(face, 0)->GetData(0)[0], byte(0x10 + face));
	}
	TSmartPtr<CImage> pEight = DecodeFixture(codec, "cube_faces8.pvr");
	ASSERT_TRUE(pEight);
	// Faces beyond the sixth are dropped and do not make the file fail; face 5 must still hold its
	// own data.
	EXPECT_EQ(pEight->m_uiFaceCount, 6u);
	EXPECT_EQ(pEight->GetData(5)[0], 5);

	TSmartPtr<CImage> pMeta = DecodeFixture(codec, "metadata.pvr");
	ASSERT_TRUE(pMeta);
	// Metadata lies between header and pixels, so a reader that did not step over it would find
	// another byte at index 15.
	EXPECT_EQ(pMeta->GetData(0)[15], 15);
	// A level count beyond the chain down to 1 x 1 is refused at once.
	EXPECT_FALSE(DecodeFixture(codec, "levels_huge.pvr"));
}

TEST(PVRCodec, Version2TypesAndShortMipLevels) {
	CImageCodec_PVR codec;
	EXPECT_FALSE(DecodeFixture(codec, "v2_pvrtc4_100x64.pvr"));
	// Same 100 x 64 size as the refused file above: a width that is no power of two rules out
	// PVRTC but not an uncompressed format.
	TSmartPtr<CImage> p565 = DecodeFixture(codec, "v2_rgb565_100x64.pvr");
	ASSERT_TRUE(p565);
	EXPECT_EQ(p565->m_eFormat, RGB_565);
	EXPECT_EQ(p565->m_uiWidth, 100u);

	EXPECT_FALSE(DecodeFixture(codec, "v2_mip_count_huge.pvr"));
	TSmartPtr<CImage> pShort = DecodeFixture(codec, "v2_short_mip.pvr");
	ASSERT_TRUE(pShort);
	// In a version 2 file a level that is cut short ends the chain, and the levels before it are
	// kept. The DDS reader gives null in that case.
	ASSERT_EQ(pShort->GetMipCount(0), 1u);
	EXPECT_EQ(pShort->GetMipImage(0, 0)->GetData(0)[0], 2);

	// The codec keeps this setting for later decodes, so it is set only after the cases that need
	// every level.
	codec.m_iMipSkip = 1;
	TSmartPtr<CImage> pSkipped = DecodeFixture(codec, "v2_rgba4444_mips.pvr");
	ASSERT_TRUE(pSkipped);
	// With one level skipped, the level of width 2, filled with 2, becomes the image and a single
	// smaller level remains.
	EXPECT_EQ(pSkipped->m_uiWidth, 2u);
	EXPECT_EQ(pSkipped->GetData(0)[0], 2);
	EXPECT_EQ(pSkipped->GetMipCount(0), 1u);
}

TEST(PVRCodec, EncodesVersion2WithTheMipChain) {
	TSmartPtr<CImage> pImage = MakeRef<CImage>(4u, 2u, RGBA_4444, String("a"));
	std::memset(pImage->GetData(0), 0xA1, 16);
	TSmartPtr<CImage> pMip1 = MakeRef<CImage>(2u, 1u, RGBA_4444, String("a"));
	// At two bytes a pixel the levels take 16, 4 and 2 bytes. Each has its own fill value, so the
	// comparison shows their order as well as their sizes.
	std::memset(pMip1->GetData(0), 0xB2, 4);
	TSmartPtr<CImage> pMip2 = MakeRef<CImage>(1u, 1u, RGBA_4444, String("a"));
	std::memset(pMip2->GetData(0), 0xC3, 2);
	pImage->AddMipImage(0, pMip1);
	pImage->AddMipImage(0, pMip2);
	CImageCodec_PVR codec;
	bool bOk = false;
	const std::vector<byte> file = Encode(codec, pImage, &bOk);
	ASSERT_TRUE(bOk);
	// The first word is the header's own size, 13 x 4 = 52 bytes. The fourth counts only the
	// levels below the base, hence 2 for a chain of three.
	const UI32 aWords[13] = {52, 2, 4, 2, 0x10, 16, 8, 0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu,
							 0x21525650u, 3};
	// The words are compared as they lie in memory, which matches the file's low-byte-first order
	// on a little-endian host.
	std::vector<byte> golden(reinterpret_cast<const byte*>(aWords), reinterpret_cast<const byte*>(aWords) + 52);
	// Levels follow the header from largest to smallest without padding, 52 + 22 = 74 bytes in
	// all.
	golden.insert(golden.end(), 16, 0xA1);
	golden.insert(golden.end(), 4, 0xB2);
	golden.insert(golden.end(), 2, 0xC3);
	EXPECT_EQ(file, golden);

	// What the encoder writes, the decoder reads back whole.
	TSmartPtr<CImage> pBack = DecodeBytes(codec, file, file.size());
	ASSERT_TRUE(pBack);
	EXPECT_EQ(pBack->m_eFormat, RGBA_4444);
	EXPECT_EQ(pBack->GetMipCount(0), 2u);
	EXPECT_FALSE(codec.Encode(nullptr, pImage));
}

TEST(PVRCodec, FormatsWithoutAVersion2TypeAreRefusedAndWriteNothing) {
	CImageCodec_PVR codec;
	// RGB_565 has its own type; every format below has none.
	const struct {
		EPixelFormat format;
		bool bWritten;
	} aCases[] = {{RGB_565, true}, {ATCDX1, false}, {ATCDX5, false}, {ETC2_RGB, false}, {ETC2_RGBA, false},
				  {ASTC_4x4, false}, {PVRTCII4, false}, {PVRTC4_RGB, false}};
	for (const auto& c : aCases) {
		TSmartPtr<CImage> pImage = MakeRef<CImage>(4u, 4u, c.format, String("x"));
		bool bOk = false;
		const std::vector<byte> file = Encode(codec, pImage, &bOk);
		EXPECT_EQ(bOk, c.bWritten) << CImage::GetFormatName(c.format);
		if (!c.bWritten) {
			// The encoder has to settle the format before it writes the header, or a refused image
			// would leave bytes in the stream.
			EXPECT_TRUE(file.empty()) << CImage::GetFormatName(c.format);
			continue;
		}
		ASSERT_GE(file.size(), 20u);
		// Byte 16 is the low byte of the fifth header word, which carries the pixel type: 0x13
		// here, 0x10 for RGBA_4444 in the test above.
		EXPECT_EQ(file[16], 0x13);
		TSmartPtr<CImage> pBack = DecodeBytes(codec, file, file.size());
		ASSERT_TRUE(pBack);
		EXPECT_EQ(pBack->m_eFormat, c.format);
	}
}

TEST(ImageCodecs, EveryTruncationGivesNullOrAPartialMipChain) {
	CImageCodec_TGA tga;
	CImageCodec_PVR pvr;
	// Every .tga and .pvr file in the directory takes part, so a new fixture is covered without a
	// change here.
	for (const auto& entry : std::filesystem::directory_iterator(std::string(VORN_FIXTURE_DIR) + "/images")) {
		const std::string name = entry.path().filename().string();
		const bool bPVR = entry.path().extension() == ".pvr";
		if (!bPVR && entry.path().extension() != ".tga")
			continue;
		// The casts give both branches one type, which the conditional operator needs to yield a
		// reference. Both codecs serve all files and cuts, so state left behind by a failed decode
		// would show in later ones.
		CImageCodec& codec = bPVR ? static_cast<CImageCodec&>(pvr) : static_cast<CImageCodec&>(tga);
		const std::vector<byte> bytes = ReadFixture(name);
		TSmartPtr<CImage> pWhole = DecodeBytes(codec, bytes, bytes.size());
		// Some fixtures are meant to be refused and give null even when whole; none of their cuts
		// may then decode either.
		const UI32 wholeMips = pWhole ? pWhole->GetMipCount(0) : 0;
		for (size_t cut = 0; cut < bytes.size(); ++cut) {
			TSmartPtr<CImage> pCut = DecodeBytes(codec, bytes, cut);
			if (!pCut)
				continue;
			// A cut may only drop bytes the reader never takes (the tail of an
			// identification field read as pixels, faces beyond six) or, in a
			// PVR file, smaller levels.
			ASSERT_TRUE(pWhole) << name << " cut at " << cut;
			// For a TGA file the limit is exact: 12 bytes of pixels need a cut of at least 18 + 12
			// = 30. A PVR file may lose levels but never gain one.
			if (bPVR)
				EXPECT_LE(pCut->GetMipCount(0), wholeMips) << name << " cut at " << cut;
			else
				EXPECT_GE(cut, 18 + pWhole->GetDataSize(0)) << name;
		}
	}
}

} // namespace
} // namespace vorn
