// The image content tool, and the test card the content build ships: read
// back from the frontend archive through the engine's file device and codecs.
#include "tools/imageconv/ImageConv.h"

#include "engine/core/io/Archive.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/render/image/ImageCodecDDS.h"
#include "engine/render/image/ImageCodecJPG.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/render/image/ImageCodecPVR.h"
#include "engine/render/image/ImageCodecTGA.h"

#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"
#include "tests/render/TestPictures.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// The caller picks the codec; the file name plays no part. A missing file gives a null image, so
// the tests can open several files and assert on all the results at once.
TSmartPtr<CImage> DecodeFile(CImageCodec& codec, CFile* pFile) {
	if (!pFile)
		return nullptr;
	return codec.Decode(pFile->GetStream(), String("card"));
}

// The path has no extension; the tests append .tga, .png or .pvr to pick a form of the card.
const std::string CARD = std::string(VORN_GENERATED_DIR) + "/frontend/ui/test_card";

// Runs the built imageconv; its exit code, with what it printed on each stream.
int RunImageConv(const CTempRoots& roots, const std::string& args, std::string& out, std::string& err) {
	// The command goes through the shell, which splits args at spaces and sends the two streams to
	// separate files, so paths in args must hold no spaces. Each run overwrites the files of the
	// run before.
	const std::string outPath = roots.Base() + "/stdout.txt", errPath = roots.Base() + "/stderr.txt";
	const int status = std::system((std::string(VORN_IMAGECONV) + " " + args + " >" + outPath + " 2>" + errPath).c_str());
	out = CTempRoots::Read(outPath);
	err = CTempRoots::Read(errPath);
	// A program ended by a signal has no exit code and gives -1, which cannot be mistaken for a
	// real code from 0 to 255.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ImageConv, ConvertsWithTheEngineCodecsAndReportsOneLine) {
	CTempRoots roots;
	const std::string input = std::string(VORN_FIXTURE_DIR) + "/images/rgba32.tga";
	const std::string output = roots.Base() + "/out.pvr";
	std::string summary, error;
	ASSERT_TRUE(tools::ConvertImageFile(input, output, "G_DXT", summary, error)) << error;
	// G_DXT resolves to DXT5 here. A 2x2 picture still takes one whole 4x4 block of 16 bytes, and
	// with the 52-byte PVR header that makes 68.
	EXPECT_EQ(summary, input + ": 2x2 RGBA_8888, 1 face, 0 mip images to DXT5: " + output + ", 68 bytes");
	EXPECT_EQ(std::filesystem::file_size(output), 68u);

	const std::string back = roots.Base() + "/back.tga";
	ASSERT_TRUE(tools::ConvertImageFile(output, back, "", summary, error)) << error;
	// An 18-byte TGA header and 2 x 2 pixels of 4 bytes: the DXT5 picture is written back as
	// 32-bit pixels.
	EXPECT_EQ(std::filesystem::file_size(back), 18u + 16);

	struct SFailure {
		const char* pszInput;
		const char* pszOutput;
		const char* pszFormat;
		std::string reason;
	};
	// The order of the checks matters: the first three cases name inputs this test never creates,
	// yet the reason is the format or the extension. Only the last one gets as far as reading the
	// file.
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
	// The format name is known and the input is readable, so this reaches the conversion step and
	// fails there.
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
	CImageCodec_JPG jpg;
	TSmartPtr<CImage> pJPEG = DecodeFile(jpg, device.Open("ui/test_card.jpg", 0));
	ASSERT_TRUE(pCard && p4444 && pETC1 && pPNG && pDDS && pJPEG);
	EXPECT_EQ(pJPEG->m_eFormat, RGB_888);
	// Must run before the card is converted below, while both pictures still have 3 bytes per
	// pixel. JPEG is lossy, so the test asks for closeness, not equality.
	EXPECT_GE(testpictures::PSNR(pCard->GetData(0), 3, pJPEG->GetData(0), 3, 256 * 256, 3), 38.0);
	EXPECT_EQ(pPNG->m_eFormat, RGBA_8888);
	EXPECT_EQ(pDDS->m_eFormat, RGBA_8888);
	// PNG and DDS hold the card's own bytes: alpha included, they agree exactly.
	EXPECT_EQ(std::memcmp(pPNG->GetData(0), pDDS->GetData(0), 256 * 256 * 4), 0);
	EXPECT_EQ(pCard->m_eFormat, RGB_888);
	EXPECT_EQ(p4444->m_eFormat, RGBA_4444);
	EXPECT_EQ(pETC1->m_eFormat, ETC1_RGB);
	// Convert changes the image in place, so from here on every picture is read with 4 bytes per
	// pixel. The format checks above have to come first.
	ASSERT_TRUE(pCard->Convert(RGBA_8888, false));
	ASSERT_TRUE(p4444->Convert(RGBA_8888, false));
	ASSERT_TRUE(pETC1->Convert(RGBA_8888, false));
	// Four bits per channel put the levels 17 apart, so rounding to the nearest errs by at most 8
	// of 255; by the usual formula even that worst case gives about 30.1 dB.
	EXPECT_GE(testpictures::PSNR(pCard->GetData(0), 4, p4444->GetData(0), 4, 256 * 256, 3), 30.0);
	EXPECT_GE(testpictures::PSNR(pCard->GetData(0), 4, pETC1->GetData(0), 4, 256 * 256, 3), 30.0);
	// Only the three colour channels are compared, as the RGB card has no alpha of its own. By the
	// usual formula 99 dB over 196608 samples leaves room for no more than one sample off by one.
	EXPECT_GE(testpictures::PSNR(pCard->GetData(0), 4, pPNG->GetData(0), 4, 256 * 256, 3), 99.0);
}

TEST(ImageConv, TheContentShipsTheGameWorldsFogBrushAndEnvironmentMap) {
	CTempRoots roots;
	ios::CFileDeviceIOS device(VORN_CONTENT_DIR, roots.Documents().c_str());
	ASSERT_TRUE(device.Mount("frontend.bar", 0));
	CImageCodec_PNG png;
	CImageCodec_PVR pvr;
	TSmartPtr<CImage> pBrush = DecodeFile(png, device.Open("textures/fow_blurred.png", 0));
	TSmartPtr<CImage> pEnv = DecodeFile(pvr, device.Open("textures/Env_Default.pvr", 0));
	ASSERT_TRUE(pBrush && pEnv);
	// The brush: opaque white over its middle, fading to nothing at its rim
	// in colour and alpha alike (the fog target keeps no alpha).
	ASSERT_EQ(pBrush->m_eFormat, RGBA_8888);
	ASSERT_EQ(pBrush->m_uiWidth, 32u);
	ASSERT_EQ(pBrush->m_uiHeight, 32u);
	const byte* b = static_cast<const byte*>(pBrush->GetData(0));
	// Rows are 32 pixels of 4 bytes with alpha last, so alpha(16, 8) reads byte (8 * 32 + 16) * 4
	// + 3 = 1091.
	auto alpha = [b](UI32 x, UI32 y) { return b[(y * 32 + x) * 4 + 3]; };
	EXPECT_EQ(alpha(16, 16), 255);
	EXPECT_EQ(alpha(16, 8), 255);
	EXPECT_EQ(alpha(0, 0), 0);
	EXPECT_LT(alpha(0, 16), 8);
	EXPECT_GT(alpha(16, 3), 0);
	EXPECT_LT(alpha(16, 3), 255);
	// Colour must equal alpha at every pixel, as in white multiplied by its alpha. ASSERT stops at
	// the first mismatch instead of printing up to 3072 failures.
	for (UI32 y = 0; y < 32; ++y)
		for (UI32 x = 0; x < 32; ++x)
			for (UI32 c = 0; c < 3; ++c)
				ASSERT_EQ(b[(y * 32 + x) * 4 + c], alpha(x, y));
	// The environment map: 64 x 64 RGBA_8888, sky above the middle, ground below.
	ASSERT_EQ(pEnv->m_eFormat, RGBA_8888);
	ASSERT_EQ(pEnv->m_uiWidth, 64u);
	ASSERT_EQ(pEnv->m_uiHeight, 64u);
	const byte* e = static_cast<const byte*>(pEnv->GetData(0));
	// Row 4, column 32 starts at byte (4 * 64 + 32) * 4 = 1152. Bytes 0 and 2 of a pixel are red
	// and blue, so the sky must lean to blue and the ground, sampled in row 60, to red.
	const byte* sky = e + (4 * 64 + 32) * 4;
	const byte* ground = e + (60 * 64 + 32) * 4;
	EXPECT_GT(sky[2], sky[0]);
	EXPECT_GT(ground[0], ground[2]);
	EXPECT_EQ(sky[3], 255);
}

TEST(ImageConv, TheProgramRefusesAFormatTheOutputFormHasNoTypeFor) {
	CTempRoots roots;
	for (const char* pszForm : {"x.pvr", "x.dds"}) {
		const std::string output = roots.Base() + "/" + pszForm;
		std::string out, err;
		// ATCDX5 is a name the tool knows, so the refusal is about writing it, not "unknown
		// format". The message goes to the error stream only, and no output file is left behind.
		EXPECT_EQ(RunImageConv(roots, CARD + ".tga " + output + " ATCDX5", out, err), 1) << pszForm;
		EXPECT_EQ(err, "imageconv: cannot write ATCDX5 as " + output + "\n");
		EXPECT_EQ(out, "");
		EXPECT_FALSE(std::filesystem::exists(output));
	}
}

TEST(ImageConv, WithoutATargetFormatTheLineNamesWhatTheFileHolds) {
	CTempRoots roots;
	// The source's format where the output form keeps it, else the one it writes.
	const struct {
		const char* pszInput;
		const char* pszOutput;
		const char* pszFrom;
		const char* pszTo;
	} aCases[] = {
		{".pvr", "x.tga", "RGBA_4444", "RGBA_8888"},
		{".pvr", "x.pvr", "RGBA_4444", "RGBA_4444"},
		{".png", "x.jpg", "RGBA_8888", "RGB_888"},
		{".tga", "x.jpg", "RGB_888", "RGB_888"},
		{".tga", "x.dds", "RGB_888", "RGB_888"},
	};
	for (const auto& c : aCases) {
		const std::string input = CARD + c.pszInput, output = roots.Base() + "/" + c.pszOutput;
		std::string out, err;
		ASSERT_EQ(RunImageConv(roots, input + " " + output, out, err), 0) << err;
		// The expected text stops before the byte count, which for a JPEG depends on the encoder.
		const std::string expected = input + ": 256x256 " + c.pszFrom + ", 1 face, 0 mip images to " + c.pszTo + ": " + output + ", ";
		// rfind with position 0 can only match at the start, so this is a prefix test. The next
		// check covers the last 7 characters, leaving just the number between them unchecked.
		EXPECT_EQ(out.rfind(expected, 0), 0u) << out;
		EXPECT_EQ(out.substr(out.size() - 7), " bytes\n") << out;
	}
}

TEST(ImageConv, PNGToDXT5DDSAndBack) {
	CTempRoots roots;
	const std::string card = std::string(VORN_GENERATED_DIR) + "/frontend/ui/test_card.png";
	const std::string dds = roots.Base() + "/card_dxt5.dds";
	std::string summary, error;
	ASSERT_TRUE(tools::ConvertImageFile(card, dds, "DXT5", summary, error)) << error;
	// 256x256 pixels are 64 x 64 blocks of 16 bytes, 65536 in all; the DDS magic and header add
	// 128, giving 65664.
	EXPECT_EQ(summary, card + ": 256x256 RGBA_8888, 1 face, 0 mip images to DXT5: " + dds + ", 65664 bytes");
	const std::string tga = roots.Base() + "/card.tga";
	ASSERT_TRUE(tools::ConvertImageFile(dds, tga, "", summary, error)) << error;
	EXPECT_EQ(std::filesystem::file_size(tga), 18u + 256 * 256 * 4);

	// A JPEG (libjpeg-turbo's compressor, as the image tests make them)
	// converts the same way, and so does a "ptx" holding it.
	const std::vector<byte> jpeg = testpictures::MakeJPEG(64, 32, 3, std::vector<byte>(64 * 32 * 3, 120), 90);
	// Both names hold the same JPEG bytes, and the second pass overwrites the first one's pic.dds.
	for (const char* pszName : {"/pic.jpg", "/pic.ptx"}) {
		const std::string input = roots.Base() + pszName;
		CTempRoots::Write(input, std::string(jpeg.begin(), jpeg.end()));
		ASSERT_TRUE(tools::ConvertImageFile(input, roots.Base() + "/pic.dds", "G_DXT", summary, error)) << error;
		// G_DXT gives DXT5 even for a source without alpha. The size is 16 x 8 blocks of 16 bytes
		// plus the 128 bytes in front: 2176.
		EXPECT_EQ(summary, input + ": 64x32 RGB_888, 1 face, 0 mip images to DXT5: " + roots.Base() + "/pic.dds, 2176 bytes");
	}
}

} // namespace
