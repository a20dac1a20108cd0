// The sample content's textures on Mesa: the "texture_paths" of data/db/ios
// and the test card resource of /game.textures (from this build's data.bar),
// loaded from its frontend.bar through the scene's resource manager into GL
// textures; and every form the content ships the test card in, loaded by
// name, drawn and read back against the PNG.
#include "engine/core/io/FileDevice.h"
#include "engine/db/Database.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/gles/TextureGLES.h"
#include "engine/scene/ResourceManager.h"
#include "tests/TestPaths.h"
#include "tests/render/TestPictures.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// One line per cached texture data: path, size, format, GL name and users.
std::vector<std::string> ListCache(const CTextureManagerVORN& manager) {
	std::vector<std::string> lines;
	for (const auto& link : manager.GetCache()) {
		const CTextureDataGLES* pData = CTextureDataGLES::Of(link.m_Value);
		char line[256];
		std::snprintf(line, sizeof(line), "%s %dx%d %s gl %u users %d", link.m_Key.GetText(), link.m_Value->m_iWidth,
			link.m_Value->m_iHeight, pData ? CImage::GetFormatName(pData->m_eUploadedFormat) : "?",
			pData ? pData->m_uiTexture : 0u, link.m_Value->m_iCount);
		lines.push_back(line);
	}
	std::sort(lines.begin(), lines.end());
	return lines;
}

} // namespace

TEST(TextureContent, TheTestCardResourceLoadsThroughTheContentsSearchPaths) {
	VORN_REQUIRE_GL();
	const std::filesystem::path content = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "content";
	if (!std::filesystem::exists(content / "frontend.bar"))
		GTEST_SKIP() << "no content build at " << content;
	CGLTestPlatform platform(16, 16, content.c_str());
	ASSERT_TRUE(platform.GetFileDevice()->Mount("data.bar", 0));
	ASSERT_TRUE(platform.GetFileDevice()->Mount("frontend.bar", 0));
	CRenderGL3 device;
	CRenderGL3::Install(&device);
	{
		TSmartPtr<CDatabase> spDatabase(new CDatabase());
		ASSERT_TRUE(spDatabase->LoadText("data/db/ios/textures.hxx"));
		CResourceManager resources;
		CTextureManager* pTextures = resources.GetTextureManager();
		const DBRef paths = spDatabase->GetRoot().FindChild("texture_paths");
		const String none;
		for (I32 i = 0; i < paths.GetChildCount(); ++i)
			pTextures->AddTexturePath(paths.GetChild(i).GetString("path", none).GetText());
		EXPECT_EQ(pTextures->GetTexturePaths().GetCount(), 2u);
		EXPECT_TRUE(pTextures->HasTexturePath("ui/"));

		const DBRef card = spDatabase->GetRoot().ResolvePath("/game.textures");
		ASSERT_TRUE(card.LoadResources(&resources, 0));
		const std::vector<std::string> lines = ListCache(*static_cast<CTextureManagerVORN*>(pTextures));
		ASSERT_EQ(lines.size(), 1u);
		EXPECT_EQ(lines[0].rfind("ui/test_card.png 256x256 RGBA_8888 gl ", 0), 0u) << lines[0];
		EXPECT_NE(lines[0].find(" users 1"), std::string::npos) << lines[0];
		// A name the content does not have is reported once, as "TEXTURE".
		EXPECT_EQ(pTextures->CreateTexture(String("nosuch.png"), 0).Get(), nullptr);
		EXPECT_EQ(platform.GetMissingResources().GetCount(), 1u);
	}
	CRenderGL3::Install(nullptr);
}

TEST(TextureContent, EveryFormOfTheTestCardLoadsByNameAndShowsThePNGsPicture) {
	VORN_REQUIRE_GL();
	const std::filesystem::path content = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "content";
	if (!std::filesystem::exists(content / "frontend.bar"))
		GTEST_SKIP() << "no content build at " << content;
	CGLTestPlatform platform(256, 256, content.c_str());
	ASSERT_TRUE(platform.GetFileDevice()->Mount("frontend.bar", 0));
	ASSERT_TRUE(platform.GetFileDevice()->Mount("shaders.bar", 0));
	CRenderGL3 device;
	CRenderGL3::Install(&device);
	{
		CResourceManager resources;
		CTextureManager* pTextures = resources.GetTextureManager();
		pTextures->AddTexturePath("ui/");
		SRenderTargetDesc desc;
		desc.m_uiFlags = 0x41;
		desc.m_iWidth = desc.m_iHeight = 256;
		desc.m_aAttachments[0].m_iFormat = 1;
		const TSmartPtr<IRenderTarget> spTarget = device.CreateRenderTarget(desc);
		ASSERT_TRUE(spTarget);
		// Each form drawn the same way, one texel a pixel, and read back.
		auto Draw = [&](const char* pszName) {
			TSmartPtr<CTexture> spTexture = pTextures->CreateTexture(String(pszName), TEXTURE_FULL_COLOR);
			if (!spTexture)
				return std::vector<unsigned char>();
			device.BeginFrame();
			device.ApplyShaderFromTexture(spTexture, spTarget, nullptr, 0, nullptr, nullptr);
			device.SetRenderTarget(spTarget, 1, 1);
			return ReadPixels(0, 0, 256, 256);
		};
		const std::vector<unsigned char> png = Draw("test_card.png");
		ASSERT_EQ(png.size(), 256u * 256 * 4);
		WritePNG(OutputPath("test_card_png.png"), png, 256, 256);
		// The PNG's own pixels, row 0 at the bottom of the target.
		const TSmartPtr<CImage> spCard = pTextures->LoadImage(String("test_card.png"), 0);
		ASSERT_TRUE(spCard);
		ASSERT_EQ(spCard->GetDataSize(0), UI64(png.size()));
		EXPECT_EQ(std::memcmp(spCard->GetData(0), png.data(), png.size()), 0);
		// Each form's error: none for the lossless ones (alpha included),
		// the codec's own for ETC1 and JPEG, which hold no alpha.
		const struct {
			const char* pszName;
			UI32 uiChannels;
			double dMinPSNR;
			int iMaxError;
		} aForms[] = {
			{"test_card.dds", 4, 99.0, 0},
			{"test_card_etc1.pvr", 3, 33.0, 96},
			{"test_card.jpg", 3, 42.0, 32},
		};
		for (const auto& form : aForms) {
			const std::vector<unsigned char> drawn = Draw(form.pszName);
			ASSERT_EQ(drawn.size(), png.size()) << form.pszName;
			int worst = 0;
			for (size_t i = 0; i < drawn.size(); ++i)
				if (i % 4 < form.uiChannels)
					worst = std::max(worst, std::abs(int(drawn[i]) - int(png[i])));
			const double psnr = testpictures::PSNR(drawn.data(), 4, png.data(), 4, 256 * 256, form.uiChannels);
			EXPECT_GE(psnr, form.dMinPSNR) << form.pszName;
			EXPECT_LE(worst, form.iMaxError) << form.pszName;
			WritePNG(OutputPath(std::string(form.pszName) + ".png"), drawn, 256, 256);
		}
	}
	CRenderGL3::Install(nullptr);
}
