// The sample content's textures on Mesa: the "texture_paths" of data/db/ios
// and the test card resource of /game.textures (from this build's data.bar),
// loaded from its frontend.bar through the scene's resource manager into GL
// textures.
#include "engine/core/io/FileDevice.h"
#include "engine/db/Database.h"
#include "engine/render/TextureManagerVORN.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/gles/TextureGLES.h"
#include "engine/scene/ResourceManager.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <algorithm>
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
