// The DDS codec: hand-built headers for the reader's rules (mip skip, cuts,
// lying sizes, masks) and every format the writer knows read back unchanged.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/image/ImageCodecDDS.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace vorn {
namespace {

// The seven words go to offsets 80 to 104 of a header in this order, which is also the order of
// the aggregate initialisers below.
struct SPixelFormat {
	UI32 flags, fourCC, bits, red, green, blue, alpha;
};
// Flag 0x4 says that the four-character code names the format, so bit count and masks stay 0.
const SPixelFormat s_DXT1 = {0x4, FourCC("DXT1"), 0, 0, 0, 0, 0};

// Overwrites four bytes, low byte first, and does not grow the vector: at + 4 must not exceed its
// size.
void Put32(std::vector<byte>& out, size_t at, UI32 v) {
	for (int i = 0; i < 4; ++i)
		out[at + i] = byte(v >> (8 * i));
}

// Offsets count from the start of the file, magic included. Height comes before width, and mips is
// stored as given, so a test can make the header lie about its levels.
std::vector<byte> DDSHeader(UI32 width, UI32 height, UI32 mips, const SPixelFormat& pf) {
	std::vector<byte> out(128, 0);
	Put32(out, 0, CImageCodec_DDS::MAGIC);
	Put32(out, 4, 124);
	Put32(out, 8, 0x1007);
	Put32(out, 12, height);
	Put32(out, 16, width);
	Put32(out, 28, mips);
	Put32(out, 76, 32);
	Put32(out, 80, pf.flags);
	Put32(out, 84, pf.fourCC);
	Put32(out, 88, pf.bits);
	Put32(out, 92, pf.red);
	Put32(out, 96, pf.green);
	Put32(out, 100, pf.blue);
	Put32(out, 104, pf.alpha);
	Put32(out, 108, 0x1000);
	return out;
}

// A DXT1 chain whose level n is filled with n + 1.
std::vector<byte> DXT1Chain(UI32 side, UI32 levels, UI32 mipField) {
	std::vector<byte> file = DDSHeader(side, side, mipField, s_DXT1);
	for (UI32 n = 0; n < levels; ++n) {
		// The side stops at 1 once the shift reaches 0. A side of 0 therefore still gets the data
		// of a 1 x 1 level.
		const UI32 s = side >> n ? side >> n : 1;
		file.insert(file.end(), size_t(pixelformat::GetDataSize(DXT1, s, s)), byte(n + 1));
	}
	return file;
}

TSmartPtr<CImage> Decode(const std::vector<byte>& bytes, I32 mipSkip = 0, size_t length = SIZE_MAX) {
	CImageCodec_DDS codec;
	codec.m_iMipSkip = mipSkip;
	// The minimum is taken before the cast to UI32, so the default SIZE_MAX means the whole file
	// and a smaller length cuts it.
	CConstBufferStream stream(bytes.data(), UI32(std::min(length, bytes.size())));
	return codec.Decode(&stream, String("tex"));
}

TEST(DDSCodec, MipSkipDropsTheLargestLevels) {
	const std::vector<byte> file = DXT1Chain(256, 9, 9);
	TSmartPtr<CImage> pImage = Decode(file, 2);
	ASSERT_TRUE(pImage);
	EXPECT_EQ(pImage->m_eFormat, DXT1);
	EXPECT_EQ(pImage->m_uiWidth, 64u);
	EXPECT_EQ(pImage->GetData(0)[0], 3); // 32768 + 8192 bytes skipped
	// Nine levels less two skipped leave level 2 as the image and levels 3 to 8 as its mips, so
	// mip i is filled with 4 + i.
	ASSERT_EQ(pImage->GetMipCount(0), 6u);
	for (UI32 i = 0; i < 6; ++i) {
		EXPECT_EQ(pImage->GetMipImage(0, i)->m_uiWidth, 32u >> i);
		EXPECT_EQ(pImage->GetMipImage(0, i)->GetData(0)[0], byte(4 + i));
		EXPECT_EQ(pImage->GetMipImage(0, i)->GetName(), String("tex"));
	}
	// With one level a larger skip reads the whole file; counts 0 and 1 give one level.
	for (UI32 count : {0u, 1u}) {
		TSmartPtr<CImage> pOne = Decode(DXT1Chain(16, 1, count), 3);
		ASSERT_TRUE(pOne) << count;
		EXPECT_EQ(pOne->m_uiWidth, 16u);
		EXPECT_EQ(pOne->GetMipCount(0), 0u);
	}
}

TEST(DDSCodec, CutsLyingHeadersAndUnknownMasksGiveNull) {
	const std::vector<byte> file = DXT1Chain(16, 5, 5);
	// The file is 128 + 128 + 32 + 8 + 8 + 8 = 312 bytes. Even a cut at 311, which hurts only the
	// 1 x 1 level, must fail the whole decode.
	for (size_t cut = 0; cut < file.size(); ++cut)
		EXPECT_FALSE(Decode(file, 0, cut)) << cut;
	EXPECT_TRUE(Decode(file));

	const SPixelFormat blueFirst = {0x40, 0, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
	// The 16 bytes added below complete the 2 x 2 pixels, so the masks and not a short file cause
	// the refusal.
	std::vector<byte> bgra = DDSHeader(2, 2, 0, blueFirst);
	bgra.resize(bgra.size() + 16);
	EXPECT_FALSE(Decode(bgra));

	EXPECT_FALSE(Decode(DXT1Chain(0, 1, 1)));
	std::vector<byte> wide = DDSHeader(20000, 4, 1, s_DXT1);
	// 20000 x 4 is 5000 blocks of 8 bytes, so the data is complete and the width alone is at
	// fault.
	wide.resize(wide.size() + 40000);
	EXPECT_FALSE(Decode(wide));
	// A side of 16 reaches 1 x 1 after 5 levels, so a count of 40 cannot be true.
	std::vector<byte> deep = DXT1Chain(16, 5, 40);
	EXPECT_FALSE(Decode(deep));
	std::vector<byte> badMagic = file;
	badMagic[3] = 'X';
	EXPECT_FALSE(Decode(badMagic));
}

TEST(DDSCodec, ACubeMapReadsAsItsFirstFaceWithItsChain) {
	std::vector<byte> file = DDSHeader(4, 4, 3, s_DXT1);
	Put32(file, 112, 0xFE00); // caps 2: a cube map with all six faces
	// Each face's chain is stored whole before the next face, and the fill byte tells face and
	// level apart: level 2 of face 0 holds 2, face 1 starts at 16.
	for (UI32 face = 0; face < 6; ++face)
		for (UI32 n = 0; n < 3; ++n)
			file.insert(file.end(), 8, byte(face * 16 + n));
	TSmartPtr<CImage> pImage = Decode(file);
	ASSERT_TRUE(pImage);
	EXPECT_EQ(pImage->m_uiFaceCount, 1u);
	EXPECT_EQ(pImage->GetData(0)[0], 0);
	ASSERT_EQ(pImage->GetMipCount(0), 2u);
	EXPECT_EQ(pImage->GetMipImage(0, 1)->GetData(0)[0], 2);
}

TEST(DDSCodec, EveryWrittenFormatReadsBackUnchanged) {
	const EPixelFormat aFormats[] = {RGB_565, RGB_555, RGB_888, RGBA_8888, RGBA_4444, RGBA_5551, DXT1, DXT3, DXT5};
	for (EPixelFormat format : aFormats) {
		TSmartPtr<CImage> pImage = MakeRef<CImage>(8u, 4u, format, String("a"));
		// The largest image here is 128 bytes and 7 is odd, so no byte value repeats and any
		// shifted or swapped byte shows.
		for (UI64 i = 0; i < pImage->GetDataSize(0); ++i)
			pImage->GetData(0)[i] = byte(i * 7 + 3);
		pImage->AddMipImage(0, MakeRef<CImage>(4u, 2u, format, String("a")));
		CImageCodec_DDS codec;
		CMemoryStream out;
		ASSERT_TRUE(codec.Encode(&out, pImage)) << CImage::GetFormatName(format);
		EXPECT_EQ(out.GetSize(), 128 + pImage->GetDataSize(0)); // no mip levels written
		const std::vector<byte> bytes(out.GetData(), out.GetData() + out.GetSize());
		TSmartPtr<CImage> pBack = Decode(bytes);
		ASSERT_TRUE(pBack) << CImage::GetFormatName(format);
		EXPECT_EQ(pBack->m_eFormat, format);
		EXPECT_EQ(std::memcmp(pBack->GetData(0), pImage->GetData(0), size_t(pImage->GetDataSize(0))), 0);
	}
	CImageCodec_DDS codec;
	CMemoryStream out;
	EXPECT_FALSE(codec.Encode(&out, MakeRef<CImage>(4u, 4u, L_8, String("l"))));
	EXPECT_FALSE(codec.Encode(&out, nullptr));
}

} // namespace
} // namespace vorn
