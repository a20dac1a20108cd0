// The OpenGL ES devices on Mesa: start-up, drawing read back, clears,
// screenshots, multisampling and shader reloads.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/GLSLProgram.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace vorn;
using namespace vorn::test;

namespace {

struct SColorVertex {
	float x, y, z;
	UI8 r, g, b, a;
};

// A 64 x 64 screen with the OpenGL ES 3 device installed and a frame begun.
class RenderGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		Start(64, 64);
	}

	void Start(UI32 w, UI32 h) {
		m_pPlatform = std::make_unique<CGLTestPlatform>(w, h);
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
	}

	void TearDown() override {
		if (m_pDevice) {
			CRenderGL3::Install(nullptr);
			m_pDevice.reset();
		}
		m_pPlatform.reset();
	}

	void ClearTo(float r, float g, float b) {
		m_pDevice->SetClearColor(Color4(1.0f, r, g, b));
		m_pDevice->Clear(true, true);
	}

	// Saves the screen for a person to look at.
	void Save(const char* name) {
		const UI32 w = m_pDevice->GetScreenWidth(), h = m_pDevice->GetScreenHeight();
		WritePNG(OutputPath(name), ReadPixels(0, 0, int(w), int(h)), int(w), int(h));
	}

	std::unique_ptr<CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
};

bool Near(unsigned actual, unsigned expected, int tolerance = 1) {
	for (int shift = 0; shift < 32; shift += 8) {
		const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
		if (a - e > tolerance || e - a > tolerance)
			return false;
	}
	return true;
}

} // namespace

TEST_F(RenderGLTest, StartsOnMesaWithItsExtensionsLimitsAndQueries) {
	EXPECT_EQ(GLVersion().rfind("OpenGL ES 3.", 0), 0u) << GLVersion();
	std::string ids;
	for (UI32 id = 0; id < 12; ++id)
		if (m_pDevice->GetExtensions()->HasExtension(id))
			ids += std::to_string(id) + " ";
	EXPECT_EQ(ids, "0 1 2 5 6 8 9 10 11 ");
	EXPECT_FALSE(m_pDevice->GetExtensions()->HasExtension(12));
	EXPECT_FALSE(m_pDevice->GetExtensions()->HasExtension(0xFFFFFFFF));
	EXPECT_EQ(m_pDevice->GetLimits().m_uiMaxElementIndices, 3000u);
	EXPECT_EQ(m_pDevice->GetLimits().m_uiMaxVertexAttributes, 16u);
	EXPECT_EQ(m_pDevice->IsDepthRangeZeroToOne(), 0);
	EXPECT_EQ(m_pDevice->IsRenderTargetFlippedY(), 1);
	EXPECT_EQ(m_pDevice->GetShaderLanguage(), 0);
	m_pDevice->SetClearColor(Color4(0.25f, 0.5f, 0.75f, 1.0f));
	EXPECT_EQ(m_pDevice->GetClearColor(), Color4(0.25f, 0.5f, 0.75f, 1.0f));
	EXPECT_EQ(m_pDevice->CreateRenderTarget(SRenderTargetDesc()), nullptr);
	EXPECT_EQ(CRenderGL2::GetDevice(), m_pDevice.get());
	EXPECT_EQ(CRenderGL3::GetDevice(), m_pDevice.get());
}

TEST_F(RenderGLTest, TheES2PathParsesWithoutAMajorVersion) {
	CRenderGL3::Install(nullptr);
	m_pDevice = std::make_unique<CRenderGL3>();
	m_pDevice->m_bParseAsES2 = true;
	CRenderGL3::Install(m_pDevice.get());
	EXPECT_FALSE(m_pDevice->GetExtensions()->HasExtension(6));
	EXPECT_TRUE(m_pDevice->GetExtensions()->HasExtension(5));
	EXPECT_NE(m_pDevice->GetWhiteTexture(), 0u);
}

TEST_F(RenderGLTest, EveryEngineProgramBuildsFromTheContent) {
	static const char* const s_aPrograms[][2] = {
		{"default_ucolor.vsh", "default_ucolor.fsh"}, {"default_dynlight.vsh", "default_vcolor.fsh"},
		{"default_vcolor.vsh", "default_vcolor.fsh"}, {"default_vcolor.vsh", "default_vcolor_add.fsh"},
		{"default_ucolor.vsh", "default_alphatest_ucolor.fsh"}, {"default_vcolor.vsh", "default_alphatest_vcolor.fsh"},
		{"default_vcolor.vsh", "default_alphatest_vcolor_add.fsh"}, {"default_pos.vsh", "default_pos.fsh"},
		{"default_vcolor_sat.vsh", "default_vcolor_sat.fsh"}, {"default_vcolor_sat2layer.vsh", "default_vcolor_sat2layer.fsh"},
		{"lightmap_dynlight.vsh", "lightmap_vcolor.fsh"}, {"lightmap_vcolor.vsh", "lightmap_vcolor.fsh"},
		{"dropshadow.vsh", "dropshadow.fsh"}, {"lightmap_dropshadow.vsh", "lightmap_dropshadow.fsh"},
		{"copy.vsh", "copy.fsh"}, {"copyrect.vsh", "copy.fsh"}, {"copyrect.vsh", "gaussian_blur.fsh"},
		{"copyrect.vsh", "gaussian_blur55.fsh"}, {"clear.vsh", "clear.fsh"},
	};
	CGLSLFactory* pFactory = m_pDevice->GetGLSLFactory();
	const UI32 failedBefore = pFactory->GetFailedCount();
	for (const auto& p : s_aPrograms)
		EXPECT_NE(pFactory->GetProgram(0, p[0], p[1]), nullptr) << p[0] << " " << p[1] << ": " << pFactory->GetLastInfoLog();
	EXPECT_EQ(pFactory->GetFailedCount(), failedBefore);
	EXPECT_EQ(pFactory->GetFailedCount(), 0u) << pFactory->GetLastInfoLog();
	EXPECT_TRUE(m_pPlatform->m_Log.empty());
}

TEST_F(RenderGLTest, AVertexColouredTriangleReadsBackItsColourAndTheClearColour) {
	ClearTo(0.0f, 0.0f, 1.0f);
	SVertexBuffer vb;
	vb.Create(0x101, 3, PRIM_TRIANGLES, 0);
	ASSERT_EQ(vb.m_uiVertexSize, sizeof(SColorVertex));
	auto* v = static_cast<SColorVertex*>(vb.Lock(0, 3));
	ASSERT_NE(v, nullptr);
	v[0] = {-1, -1, 0, 200, 50, 25, 255};
	v[1] = {1, -1, 0, 200, 50, 25, 255};
	v[2] = {0, 1, 0, 200, 50, 25, 255};
	vb.Unlock(3);
	SRenderCall call;
	call.m_pVertexBuffer = &vb;
	call.m_iColorMode = 0;
	call.m_pShader = CShaderFactory::GetShaderByID(SHADER_DEFAULT);
	m_pDevice->SubmitCall(call, 0, 3, PRIM_TRIANGLES, 1);
	Save("triangle.png");
	EXPECT_TRUE(Near(ReadPixel(32, 21), 0xC83219FF)) << std::hex << ReadPixel(32, 21);
	EXPECT_TRUE(Near(ReadPixel(1, 62), 0x0000FFFF)) << std::hex << ReadPixel(1, 62);
}

TEST_F(RenderGLTest, ClearRectChangesOnlyItsRectangle) {
	ClearTo(0.0f, 0.0f, 0.0f);
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 1.0f, 0.0f));
	m_pDevice->ClearRect(Rect(16, 16, 32, 32), true, true, 1.0f);
	Save("clear_rect.png");
	// Top-left origin: the rectangle covers rows 16..47 from the bottom too.
	EXPECT_TRUE(Near(ReadPixel(16, 16), 0x00FF00FF));
	EXPECT_TRUE(Near(ReadPixel(47, 47), 0x00FF00FF));
	EXPECT_TRUE(Near(ReadPixel(15, 32), 0x000000FF));
	EXPECT_TRUE(Near(ReadPixel(48, 32), 0x000000FF));
	EXPECT_TRUE(Near(ReadPixel(32, 15), 0x000000FF));
	EXPECT_TRUE(Near(ReadPixel(32, 48), 0x000000FF));
}

TEST_F(RenderGLTest, AScreenshotIsA24BitTGAOfTheView) {
	TearDown();
	Start(2, 2);
	ClearTo(1.0f, 0.5f, 0.0f);
	CMemoryStream stream;
	ASSERT_EQ(m_pDevice->WriteScreenshot(nullptr, &stream), 1);
	ASSERT_EQ(stream.GetSize(), 30u);
	const byte* p = stream.GetData();
	const byte header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0x18, 0};
	EXPECT_EQ(std::memcmp(p, header, 18), 0);
	for (int i = 0; i < 4; ++i) {
		EXPECT_EQ(p[18 + i * 3 + 0], 0x00);
		EXPECT_NEAR(p[18 + i * 3 + 1], 0x80, 1);
		EXPECT_EQ(p[18 + i * 3 + 2], 0xFF);
	}
	CMemoryStream tooSmall(8, false, 0);
	EXPECT_EQ(m_pDevice->WriteScreenshot(nullptr, &tooSmall), 0);
}
