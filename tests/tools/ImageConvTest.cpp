// The image content tool, and the test card the content build ships: read
// back from the frontend archive through the engine's file device and codecs.
#include "tools/imageconv/ImageConv.h"

#include "engine/core/io/Archive.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/render/image/ImageCodecDDS.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/render/image/ImageCodecPVR.h"
#include "engine/render/image/ImageCodecTGA.h"

#include "tests/platform/TempRoots.h"
#include "tests/render/TestPictures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorn;

namespace {

TSmartPtr<CImage> DecodeFile(CImageCodec& codec, CFile* pFile) {
	if (!pFile)
		return nullptr;
	return codec.Decode(pFile->GetStream(), String("card"));
}

TEST(ImageConv, ConvertsWithTheEngineCodecsAndReportsOneLine) {
	CTempRoots roots;
	const std::string input = std::string(VORN_FIXTURE_DIR) + "/images/rgba32.tga";
	const std::string output = roots.Base() + "/out.pvr";
	std::string summary, error;
	ASSERT_TRUE(tools::ConvertImageFile(input, output, "G_DXT", summary, error)) << error;
	EXPECT_EQ(summary, input + ": 2x2 RGBA_8888, 1 face, 0 mip images to DXT5: " + output + ", 68 bytes");
	EXPECT_EQ(std::filesystem::file_size(output), 68u);

	const std::string back = roots.Base() + "/back.tga";
	ASSERT_TRUE(tools::ConvertImageFile(output, back, "", summary, error)) << error;
	EXPECT_EQ(std::filesystem::file_size(back), 18u + 16);

	struct SFailure {
		const char* pszInput;
		const char* pszOutput;
		const char* pszFormat;
		std::string reason;
	};
	const SFailure aFailures[] = {
		{"a.tga", "b.pvr", "NOPE", "unknown format NOPE"},
		{"a.gif", "b.pvr", "", "no codec reads a.gif"},
		{"a.tga", "b.png", "", "no codec writes b.png"},
		{"missing.tga", "b.pvr", "", "cannot read missing.tga"},
	};
	for (const SFailure& f : aFailures) {
		EXPECT_FALSE(tools::ConvertImageFile(f.pszInput, f.pszOutput, f.pszFormat, summary, error));
		EXPECT_EQ(error, f.reason);
	}
	EXPECT_FALSE(tools::ConvertImageFile(input, roots.Base() + "/c.pvr", "PVRTC4", summary, error));
	EXPECT_EQ(error, "cannot convert RGBA_8888 to PVRTC4");
}

TEST(ImageConv, TheContentShipsTheTestCardInEveryForm) {
	CTempRoots roots;
	ios::CFileDeviceIOS device(VORN_CONTENT_DIR, roots.Documents().c_str());
	ASSERT_TRUE(device.Mount("frontend.bar", 0));
	CImageCodec_TGA tga;
	CImageCodec_PVR pvr;
	TSmartPtr<CImage> pCard = DecodeFile(tga, device.Open("ui/test_card.tga", 0));
	TSmartPtr<CImage> p4444 = DecodeFile(pvr, device.Open("ui/test_card.pvr", 0));
	TSmartPtr<CImage> pETC1 = DecodeFile(pvr, device.Open("ui/test_card_etc1.pvr", 0));
	CImageCodec_PNG png;
	CImageCodec_DDS dds;
	TSmartPtr<CImage> pPNG = DecodeFile(png, device.Open("ui/test_card.png", 0));
	TSmartPtr<CImage> pDDS = DecodeFile(dds, device.Open("ui/test_card.dds", 0));
	ASSERT_TRUE(pCard && p4444 && pETC1 && pPNG && pDDS);
	EXPECT_EQ(pPNG->m_eFormat, RGBA_8888);
	EXPECT_EQ(pDDS->m_eFormat, RGBA_8888);
	// PNG and DDS hold the card's own bytes: alpha included, they agree exactly.
	EXPECT_EQ(std::memcmp(pPNG->GetData(0), pDDS->GetData(0), 256 * 256 * 4), 0);
	EXPECT_EQ(pCard->m_eFormat, RGB_888);
	EXPECT_EQ(p4444->m_eFormat, RGBA_4444);
	EXPECT_EQ(pETC1->m_eFormat, ETC1_RGB);
	ASSERT_TRUE(pCard->Convert(RGBA_8888, false));
	ASSERT_TRUE(p4444->Convert(RGBA_8888, false));
	ASSERT_TRUE(pETC1->Convert(RGBA_8888, false));
	EXPECT_GE(testpictures::PSNR(pCard->GetData(0), 4, p4444->GetData(0), 4, 256 * 256, 3), 30.0);
	EXPECT_GE(testpictures::PSNR(pCard->GetData(0), 4, pETC1->GetData(0), 4, 256 * 256, 3), 30.0);
	EXPECT_GE(testpictures::PSNR(pCard->GetData(0), 4, pPNG->GetData(0), 4, 256 * 256, 3), 99.0);
}

TEST(ImageConv, PNGToDXT5DDSAndBack) {
	CTempRoots roots;
	const std::string card = std::string(VORN_GENERATED_DIR) + "/frontend/ui/test_card.png";
	const std::string dds = roots.Base() + "/card_dxt5.dds";
	std::string summary, error;
	ASSERT_TRUE(tools::ConvertImageFile(card, dds, "DXT5", summary, error)) << error;
	EXPECT_EQ(summary, card + ": 256x256 RGBA_8888, 1 face, 0 mip images to DXT5: " + dds + ", 65664 bytes");
	const std::string tga = roots.Base() + "/card.tga";
	ASSERT_TRUE(tools::ConvertImageFile(dds, tga, "", summary, error)) << error;
	EXPECT_EQ(std::filesystem::file_size(tga), 18u + 256 * 256 * 4);

	// A JPEG (libjpeg-turbo's compressor, as the image tests make them)
	// converts the same way, and so does a "ptx" holding it.
	const std::vector<byte> jpeg = testpictures::MakeJPEG(64, 32, 3, std::vector<byte>(64 * 32 * 3, 120), 90);
	for (const char* pszName : {"/pic.jpg", "/pic.ptx"}) {
		const std::string input = roots.Base() + pszName;
		CTempRoots::Write(input, std::string(jpeg.begin(), jpeg.end()));
		ASSERT_TRUE(tools::ConvertImageFile(input, roots.Base() + "/pic.dds", "G_DXT", summary, error)) << error;
		EXPECT_EQ(summary, input + ": 64x32 RGB_888, 1 face, 0 mip images to DXT5: " + roots.Base() + "/pic.dds, 2176 bytes");
	}
}

} // namespace
