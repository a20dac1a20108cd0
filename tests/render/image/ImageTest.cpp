// Pixel-format codes, their sizes and names, and the image with its faces,
// mip images and clones.
#include "engine/render/image/Image.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Pins down the rules that the rest of the image code builds on: how many bytes a format needs,
// which formats a group accepts, and what an image owns. The format tests call plain functions on
// format codes. The image tests create a CImage, mark bytes in its buffers and look for the marks
// in its faces, mip images and clones.
TEST(PixelFormat, DataSizeFollowsEachFamilysRule) {
	struct SCase {
		EPixelFormat format;
		UI32 w, h;
		UI64 bytes;
	};
	// Block formats round each side up to whole blocks: ASTC_12x12 at 13 x 1 is 2 x 1 blocks of 16
	// bytes, so 32. PVRTC4 and PVRTC2 have a minimum of 32 bytes even for one pixel, and a side of
	// 0 counts as 1, which gives RGBA_8888 its 4 bytes.
	const SCase aCases[] = {
		{DXT1, 1, 1, 8},		  {DXT5, 2, 2, 16},		   {PVRTC4, 1, 1, 32},	   {PVRTC2, 1, 1, 32},
		{RGB_888, 3, 1, 9},		  {RGBA_8888, 0, 0, 4},	   {ASTC_5x4, 16, 16, 256}, {ASTC_4x4, 256, 256, 65536},
		{PVRTC4_RGB, 4, 4, 32},	  {PVRTCII4, 8, 8, 32},	   {ETC1_RGB, 8, 4, 16},   {RGB_565, 16, 8, 256},
		{ASTC_12x12, 13, 1, 32}, {PVRTCII2, 1, 1, 8},	   {L_8, 5, 3, 15},
	};
	for (const SCase& c : aCases)
		EXPECT_EQ(pixelformat::GetDataSize(c.format, c.w, c.h), c.bytes) << CImage::GetFormatName(c.format);
	// Sizes are 64-bit: a lying header cannot wrap them into a small buffer.
	EXPECT_EQ(pixelformat::GetDataSize(RGBA_8888, 0x10000, 0x10000), 0x400000000ull);
}

TEST(PixelFormat, MatchesAFormatItsFamilyAndItsGroupOnly) {
	EXPECT_TRUE(pixelformat::Matches(RGB_565, G_RGB16));
	EXPECT_TRUE(pixelformat::Matches(RGB_565, G_RGB));
	EXPECT_TRUE(pixelformat::Matches(DXT5, DXT5));
	EXPECT_TRUE(pixelformat::Matches(DXT5, G_DXT));
	EXPECT_FALSE(pixelformat::Matches(RGB_565, RGBA_4444));
	EXPECT_FALSE(pixelformat::Matches(RGB_888, RGBA_8888));
	EXPECT_FALSE(pixelformat::Matches(DXT1, G_ATC));
	EXPECT_FALSE(pixelformat::Matches(L_8, G_RGB16));
	EXPECT_TRUE(pixelformat::IsGroup(G_DXT));
	EXPECT_FALSE(pixelformat::IsFamily(G_RGB16));
	EXPECT_TRUE(pixelformat::IsCompressed(ETC1_RGB));
	EXPECT_FALSE(pixelformat::HasAlpha(RGB_565));
	EXPECT_EQ(pixelformat::GetBytesPerPixel(RGB_888), 3u);
}

TEST(PixelFormat, NamesComeFromTheTable) {
	EXPECT_STREQ(CImage::GetFormatName(EPixelFormat(0x11000202)), "Invalid");
	EXPECT_STREQ(CImage::GetFormatName(EPixelFormat(0x05082001)), "RGBA_8888");
	EXPECT_STREQ(CImage::GetFormatName(G_LUM), "Invalid");
	EXPECT_STREQ(CImage::GetFormatName(G_RGB16), "G_RGB16");
	EXPECT_STREQ(CImage::GetFormatName(ETC1_RGB), "ETC1_RGB");
	// ASTC_8x8 is a declared format and still has no name, so "Invalid" must not be read as proof
	// of a bad code.
	EXPECT_STREQ(CImage::GetFormatName(ASTC_8x8), "Invalid");
}

TEST(Image, CreateSizesEveryFaceAndSetsTheAlphaState) {
	TSmartPtr<CImage> pImage = MakeRef<CImage>(16u, 8u, RGB_565, String("a"));
	EXPECT_EQ(pImage->m_uiFaceCount, 1u);
	EXPECT_EQ(pImage->GetDataSize(0), 256u);
	EXPECT_NE(pImage->GetData(0), nullptr);
	EXPECT_EQ(pImage->m_iAlphaState, -1);
	EXPECT_EQ(pImage->GetMipImage(0, 0), nullptr);
	// A face index past the last one falls back to face 0; with six faces, further down, index 5
	// has a buffer of its own.
	EXPECT_EQ(pImage->GetData(5), pImage->GetData(0));
	EXPECT_TRUE(pImage->IsUploadable());

	pImage->Create(16, 8, RGBA_4444, 6);
	EXPECT_EQ(pImage->m_iAlphaState, 1);
	EXPECT_EQ(pImage->m_uiFaceCount, 6u);
	EXPECT_NE(pImage->GetData(5), pImage->GetData(0));

	TSmartPtr<CImage> pEmpty = MakeRef<CImage>(String("empty"));
	EXPECT_EQ(pEmpty->GetData(0), nullptr);
	EXPECT_EQ(pEmpty->m_iAlphaState, 0);
	pEmpty->AddMipImage(0, pImage); // no face 0: ignored
	EXPECT_EQ(pEmpty->GetMipCount(0), 0u);
}

TEST(Image, DeepCloneCopiesMipImagesAndShallowCloneDropsThem) {
	TSmartPtr<CImage> pImage = MakeRef<CImage>(8u, 8u, RGBA_8888, String("a"));
	pImage->GetData(0)[0] = 42;
	pImage->m_iColorSpace = 1;
	for (UI32 i = 0; i < 3; ++i) {
		// The sides are 4, 2 and 1, and the first byte of each holds its index, so a clone with
		// mixed-up mip images would show.
		TSmartPtr<CImage> pMip = MakeRef<CImage>(4u >> i, 4u >> i, RGBA_8888, String("a_mip"));
		pMip->GetData(0)[0] = byte(i);
		pImage->AddMipImage(0, pMip);
	}
	pImage->AddMipImage(1, pImage->GetMipImage(0, 0)); // beyond the faces: ignored

	TSmartPtr<CImage> pDeep = pImage->Clone(true);
	ASSERT_EQ(pDeep->GetMipCount(0), 3u);
	for (UI32 i = 0; i < 3; ++i) {
		// Both the image object and its pixel buffer must be new, or a write to the clone would
		// reach the original.
		EXPECT_NE(pDeep->GetMipImage(0, i), pImage->GetMipImage(0, i));
		EXPECT_NE(pDeep->GetMipImage(0, i)->GetData(0), pImage->GetMipImage(0, i)->GetData(0));
		EXPECT_EQ(pDeep->GetMipImage(0, i)->GetData(0)[0], byte(i));
	}
	EXPECT_EQ(pDeep->GetData(0)[0], 42);
	EXPECT_EQ(pDeep->m_iColorSpace, 1);
	EXPECT_EQ(pImage->Clone(false)->GetMipCount(0), 0u);
}

} // namespace
} // namespace vorn
