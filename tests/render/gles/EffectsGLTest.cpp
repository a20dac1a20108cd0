// Full-screen passes and the effects on Mesa, read back: a plain pass
// copies a target exactly, the fast blur spreads a single white pixel
// evenly in every direction at every level, the clip blur takes the
// rectangle it was given (turned so the 2D batcher shows it upright), and
// the outline pass draws into its own cleared target without disturbing the
// device's clear colour; and the effects let go of their targets on both
// OpenGL ES devices.
#include "engine/render/RenderEffect.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/shader/ShaderFactory.h"
#include "tests/render/EffectTargets.h"
#include "tests/render/gles/GLTestContext.h"

#include <GLES3/gl31.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vorn;
using namespace vorn::test;

namespace {

typedef std::function<UI32(int x, int y)> PixelFunc; // 0xRRGGBBAA, y from the bottom

class EffectsGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		m_pScreen = std::make_unique<SGLTestScreen>(64, 64);
		m_pDevice = m_pScreen->m_pDevice.get();
	}

	// A filtered colour target holding the picture.
	TSmartPtr<GLES20_RenderTarget> Picture(int w, int h, const PixelFunc& pixel) {
		SRenderTargetDesc desc;
		desc.m_uiFlags = 0x5F;
		desc.m_iWidth = w;
		desc.m_iHeight = h;
		desc.m_aAttachments[0].m_iFormat = 1;
		TSmartPtr<GLES20_RenderTarget> spTarget(static_cast<GLES20_RenderTarget*>(m_pDevice->CreateRenderTarget(desc).Get()));
		if (!spTarget)
			return spTarget;
		std::vector<unsigned char> rgba(size_t(w) * h * 4);
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x) {
				const UI32 p = pixel(x, y);
				for (int c = 0; c < 4; ++c)
					rgba[(size_t(y) * w + x) * 4 + c] = (unsigned char)(p >> (24 - 8 * c));
			}
		glActiveTexture(GL_TEXTURE0);
		glBindTexture(GL_TEXTURE_2D, spTarget->m_idTexture);
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		GLES_ResetCache();
		return spTarget;
	}

	// The target's pixels, RGBA, bottom row first.
	std::vector<unsigned char> Read(IRenderTarget* pTarget) {
		m_pDevice->SetRenderTarget(pTarget, 1, 1);
		return ReadPixels(0, 0, int(pTarget->GetWidth()), int(pTarget->GetHeight()));
	}

	std::unique_ptr<SGLTestScreen> m_pScreen;
	CRenderGL3* m_pDevice = nullptr;
};

UI32 Pattern(int x, int y) { return UI32(x * 4) << 24 | UI32(y * 4) << 16 | UI32((x ^ y) * 3 & 0xFF) << 8 | 0xFFu; }

// The largest difference between a picture and its mirror image.
int Asymmetry(const std::vector<unsigned char>& rgba, int w, int h, bool bAcross) {
	int worst = 0;
	for (int y = 0; y < h; ++y)
		for (int x = 0; x < w; ++x) {
			const int mx = bAcross ? w - 1 - x : x, my = bAcross ? y : h - 1 - y;
			for (int c = 0; c < 4; ++c) {
				const int d = std::abs(int(rgba[(size_t(y) * w + x) * 4 + c]) - int(rgba[(size_t(my) * w + mx) * 4 + c]));
				worst = d > worst ? d : worst;
			}
		}
	return worst;
}

} // namespace

TEST_F(EffectsGLTest, ThePlainPassCopiesATargetPixelForPixel) {
	TSmartPtr<GLES20_RenderTarget> spSource = Picture(64, 64, Pattern);
	TSmartPtr<GLES20_RenderTarget> spCopy = Picture(64, 64, [](int, int) { return 0u; });
	ASSERT_TRUE(spSource && spCopy);
	m_pDevice->ApplyShader(spSource, spCopy, nullptr, 0, nullptr, nullptr);
	const std::vector<unsigned char> copied = Read(spCopy);
	EXPECT_EQ(copied, Read(spSource));
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
	WritePNG(OutputPath("pass_copy.png"), copied, 64, 64);
}

TEST_F(EffectsGLTest, TheFastBlurSpreadsADotEvenlyAtEveryLevel) {
	// 65 pixels: the dot is the picture's centre, and so is each level's.
	TSmartPtr<GLES20_RenderTarget> spDot = Picture(65, 65, [](int x, int y) { return x == 32 && y == 32 ? 0xFFFFFFFFu : 0xFFu; });
	ASSERT_TRUE(spDot);
	CRenderBlurFast blur;
	blur.SetSize(65, 65);
	blur.SetSource(spDot);
	blur.SetEnabled(1);
	blur.Apply(nullptr, nullptr);
	for (UI32 level = 0; level < CRenderBlurFast::LEVELS; ++level) {
		IRenderTarget* pLevel = blur.GetLevel(level);
		ASSERT_NE(pLevel, nullptr);
		const int w = int(pLevel->GetWidth()), h = int(pLevel->GetHeight());
		const std::vector<unsigned char> rgba = Read(pLevel);
		EXPECT_LE(Asymmetry(rgba, w, h, true), 1) << "level " << level;
		EXPECT_LE(Asymmetry(rgba, w, h, false), 1) << "level " << level;
		if (level == 0) {
			// Spread: the centre keeps 0.375², its neighbours get some.
			const unsigned centre = ReadPixel(32, 32) >> 24, near = ReadPixel(33, 32) >> 24, far = ReadPixel(35, 32) >> 24;
			EXPECT_NEAR(int(centre), 36, 2);
			EXPECT_GT(near, 0u);
			EXPECT_EQ(far, 0u);
			std::string why;
			EXPECT_TRUE(MatchesGolden("blur_fast_dot.png", rgba, w, h, 1, &why)) << why;
		}
	}
}

TEST_F(EffectsGLTest, TheClipBlurTakesItsRectangleUprightForTheBatcher) {
	// Quadrants seen the usual way up: red top left, green top right, blue
	// bottom left, white bottom right (the rows are stored bottom first).
	TSmartPtr<GLES20_RenderTarget> spSource = Picture(64, 64, [](int x, int y) {
		if (y >= 32)
			return x < 32 ? 0xFF0000FFu : 0x00FF00FFu;
		return x < 32 ? 0x0000FFFFu : 0xFFFFFFFFu;
	});
	ASSERT_TRUE(spSource);
	CRenderBlurClip blur;
	// The left half; radius 1 keeps the copy unblurred.
	blur.SetSource(spSource, Rect(0.0f, 0.0f, 32.0f, 64.0f));
	blur.SetRadius(1);
	blur.Apply();
	IRenderTarget* pResult = blur.GetResult();
	ASSERT_NE(pResult, nullptr);
	const std::vector<unsigned char> rgba = Read(pResult);
	WritePNG(OutputPath("blur_clip_left_half.png"), rgba, 32, 64);
	// The texture's first rows are the picture's top, as in an image file.
	for (int x : {1, 16, 30}) {
		EXPECT_EQ(ReadPixel(x, 2), 0xFF0000FFu) << x;
		EXPECT_EQ(ReadPixel(x, 61), 0x0000FFFFu) << x;
	}

	// A wider blur of a fine checkerboard smooths it.
	TSmartPtr<GLES20_RenderTarget> spChecks = Picture(64, 64, [](int x, int y) { return ((x / 2 + y / 2) & 1) ? 0xFFFFFFFFu : 0xFFu; });
	ASSERT_TRUE(spChecks);
	blur.SetSource(spChecks, Rect(16.0f, 16.0f, 32.0f, 32.0f));
	blur.SetRadius(8);
	blur.Apply();
	const std::vector<unsigned char> smooth = Read(blur.GetResult());
	WritePNG(OutputPath("blur_clip_checks.png"), smooth, 32, 32);
	int lowest = 255, highest = 0;
	for (size_t i = 0; i < smooth.size(); i += 4) {
		lowest = std::min(lowest, int(smooth[i]));
		highest = std::max(highest, int(smooth[i]));
	}
	EXPECT_GT(lowest, 64);
	EXPECT_LT(highest, 192);
}

// The game's outline program comes with its content; a copy stands in, so
// a pass that runs shows its source in its result.
struct COutlineCopyFactory : CShaderFactory {
	CShader* GetShader(int id) override {
		return id == CRenderOutlines::OUTLINE_SHADER_ID ? &m_Outline : CShaderFactory::GetShader(id);
	}
	CShaderCopyRect m_Outline;
};

TEST_F(EffectsGLTest, TheOutlinePassDrawsIntoItsTargetAndLeavesTheClearColour) {
	COutlineCopyFactory factory;
	CShaderFactory::SetActive(&factory);
	TSmartPtr<GLES20_RenderTarget> spSource = Picture(64, 64, Pattern);
	ASSERT_TRUE(spSource);
	const Color4 green(1.0f, 0.0f, 1.0f, 0.0f);
	m_pDevice->SetClearColor(green);
	CRenderOutlines outlines;
	outlines.SetSource(spSource);
	outlines.SetSize(64, 64);
	outlines.Apply(nullptr);
	ASSERT_NE(outlines.GetResult(), nullptr);
	EXPECT_EQ(Read(outlines.GetResult()), Read(spSource));

	// The clear colour is green again, in the device and in GL.
	EXPECT_EQ(m_pDevice->GetClearColor().g, 1.0f);
	EXPECT_EQ(m_pDevice->GetClearColor().r, 0.0f);
	m_pDevice->SetRenderTarget(nullptr, 0, 0);
	EXPECT_EQ(ReadPixel(5, 5), 0x00FF00FFu);
	outlines.SetSource(nullptr);
	factory.ReleaseShaders();
	CShaderFactory::ResetActive();
}

TEST_F(EffectsGLTest, AnOutlineSourceHoldingOnlyItsClearOutlinesNothing) {
	// A pass that is skipped leaves the cleared target.
	COutlineCopyFactory factory;
	CShaderFactory::SetActive(&factory);
	TSmartPtr<GLES20_RenderTarget> spPattern = Picture(64, 64, Pattern);
	TSmartPtr<GLES20_RenderTarget> spSource = Picture(64, 64, [](int, int) { return 0u; });
	ASSERT_TRUE(spPattern && spSource);
	CRenderOutlines outlines;
	outlines.SetSource(spSource);
	outlines.SetSize(64, 64);
	const std::vector<unsigned char> blank(64 * 64 * 4, 0);
	struct SCase {
		const char* what;
		std::function<void()> fill;
		bool bOutlined;
	};
	const SCase cases[] = {
		{"cleared whole", [&] { m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 1.0f, 1.0f)); m_pDevice->SetRenderTarget(spSource, 0, 0); }, false},
		{"drawn into after its clear", [&] { m_pDevice->ApplyShader(spPattern, spSource, nullptr, 0, nullptr, nullptr); }, true},
		{"cleared again", [&] { m_pDevice->SetRenderTarget(spSource, 0, 0); }, false},
		{"cleared under a scissor", [&] {
			m_pDevice->ApplyShader(spPattern, spSource, nullptr, 0, nullptr, nullptr);
			m_pDevice->SetRenderTarget(spSource, 1, 1);
			m_pDevice->SetScissor(0, 0, 8, 8);
			m_pDevice->SetRenderTarget(spSource, 0, 1);
			m_pDevice->DisableScissor();
		}, true},
	};
	for (const SCase& c : cases) {
		c.fill();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		outlines.Apply(nullptr);
		const std::vector<unsigned char> result = Read(outlines.GetResult());
		if (c.bOutlined)
			EXPECT_EQ(result, Read(spSource)) << c.what;
		else
			EXPECT_EQ(result, blank) << c.what;
	}
	outlines.SetSource(nullptr);
	factory.ReleaseShaders();
	CShaderFactory::ResetActive();
}

TEST_F(EffectsGLTest, EffectsLetGoOfEveryTargetTheyMadeOnBothDevices) {
	TSmartPtr<GLES20_RenderTarget> spSource = Picture(32, 32, Pattern);
	ASSERT_TRUE(spSource);
	// The test's reference and the device's pool's.
	EXPECT_EQ(spSource->GetRefCount(), 2u);
	UI32 made = 0;
	EXPECT_EQ(EffectTargetsLeftAfterDestruction(spSource, &made, 1), 0u);
	EXPECT_EQ(made, 14u);
	{
		// The OpenGL ES 2 device over the same context.
		CRenderGL2 device2;
		CRenderGL2::Install(&device2);
		device2.BeginFrame();
		EXPECT_EQ(EffectTargetsLeftAfterDestruction(spSource, &made, 1), 0u);
		EXPECT_EQ(made, 14u);
		CRenderGL2::Install(nullptr);
	}
	CRenderGL3::Install(m_pDevice);
}
