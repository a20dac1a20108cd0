// The scaled 3D target and the frosted panels drawn by the OpenGL ES device
// on Mesa and read back: a scaled target cleared to a colour fills the whole
// view at the frame's end, and a panel over a checkerboard shows a blurred
// copy of the squares behind it while the rest of the board stays sharp.
#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "engine/render/gles/GLState.h"
#include "game/app/GraphicsQuality.h"
#include "game/draw/Draw2D.h"
#include "tests/render/gles/GLTestContext.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

class CViewPlatform : public CGLTestPlatform {
public:
	CViewPlatform(UI32 w, UI32 h) : CGLTestPlatform(w, h), m_iW(I32(w)), m_iH(I32(h)) {}
	I32 GetViewWidth() const override { return m_iW; }
	I32 GetViewHeight() const override { return m_iH; }
	I32 m_iW, m_iH;
};

// Statistics of the red channel over a rectangle of RGBA rows.
struct SSpread {
	double mean = 0.0, variance = 0.0;
};
SSpread Spread(const std::vector<unsigned char>& rgba) {
	SSpread s;
	const size_t n = rgba.size() / 4;
	for (size_t i = 0; i < n; ++i)
		s.mean += rgba[i * 4];
	s.mean /= double(n);
	for (size_t i = 0; i < n; ++i)
		s.variance += (rgba[i * 4] - s.mean) * (rgba[i * 4] - s.mean);
	s.variance /= double(n);
	return s;
}

class GraphicsQualityGLTest : public ::testing::Test {
protected:
	static constexpr UI32 W = 160, H = 120;

	void SetUp() override {
		VORN_REQUIRE_GL();
		ResetGraphicsQuality();
		m_pPlatform = std::make_unique<CViewPlatform>(W, H);
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
	}
	void TearDown() override {
		ResetGraphicsQuality();
		m_spDraw.Release();
		if (m_pDevice) {
			CRenderGL3::Install(nullptr);
			m_pDevice.reset();
		}
		m_pPlatform.reset();
	}
	// A checkerboard of 16-pixel squares in a target of the view's size.
	TSmartPtr<GLES20_RenderTarget> MakeBoard() {
		SRenderTargetDesc desc;
		desc.m_uiFlags = 0x5F;
		desc.m_iWidth = I32(W);
		desc.m_iHeight = I32(H);
		desc.m_aAttachments[0].m_iFormat = 1;
		TSmartPtr<GLES20_RenderTarget> spScene(
			static_cast<GLES20_RenderTarget*>(m_pDevice->CreateRenderTarget(desc).Get()));
		if (!spScene)
			return spScene;
		std::vector<unsigned char> board(size_t(W) * H * 4);
		for (UI32 y = 0; y < H; ++y)
			for (UI32 x = 0; x < W; ++x) {
				const unsigned char v = ((x / 16 + y / 16) & 1) ? 255 : 0;
				unsigned char* p = &board[(size_t(y) * W + x) * 4];
				p[0] = p[1] = p[2] = v;
				p[3] = 255;
			}
		glActiveTexture(GL_TEXTURE0);
		glBindTexture(GL_TEXTURE_2D, spScene->m_idTexture);
		glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(W), GLsizei(H), GL_RGBA, GL_UNSIGNED_BYTE, board.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		GLES_ResetCache();
		return spScene;
	}
	// The batcher draws once it has a box; the panel needs no page.
	void MakeBatch() {
		TSmartPtr<CGenboxCollection> spBoxes(new CGenboxCollection());
		spBoxes->Add("box", TSmartPtr<SGenbox>(new SGenbox()).Get());
		m_spDraw = new CDraw2D(256, true);
		m_spDraw->Init(nullptr, spBoxes, false);
	}
	void ApplyResolution(Real resolution) {
		const DBRef settings = m_Database.GetRoot().GetOrCreateChild("settings");
		settings.SetReal("resolution", resolution);
		settings.SetI32("gfx_detaillevel", 1);
		ApplyGraphicsSettings(settings);
	}

	std::unique_ptr<CViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	TSmartPtr<CDraw2D> m_spDraw;
	CDatabase m_Database;
};

TEST_F(GraphicsQualityGLTest, AScaledTargetClearedToAColourFillsTheViewAtTheFramesEnd) {
	ApplyResolution(0.5f);
	m_pDevice->SetClearColor(Color4(1.0f, 0.2f, 0.4f, 0.8f));
	m_pDevice->Clear(true, true);
	BeginScaledFrame(true);
	IRenderTarget* pTarget = GetScaledRenderTarget();
	ASSERT_NE(pTarget, nullptr);
	EXPECT_EQ(pTarget->GetWidth(), 104u); // 160 x 0.65 + 0.5
	EXPECT_EQ(pTarget->GetHeight(), 78u);
	m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 0.5f, 0.0f));
	m_pDevice->Clear(true, true);
	EndScaledFrame();
	const std::vector<unsigned char> view = ReadPixels(0, 0, int(W), int(H));
	WritePNG(OutputPath("scaled_target_clear.png"), view, int(W), int(H));
	for (size_t i = 0; i < view.size(); i += 4) {
		ASSERT_EQ(view[i], 255) << i / 4;
		ASSERT_NEAR(view[i + 1], 128, 1) << i / 4;
		ASSERT_EQ(view[i + 2], 0) << i / 4;
	}
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GraphicsQualityGLTest, APanelOnMediumDetailShowsABlurredCopyOfTheSceneBehindIt) {
	// The scene: a checkerboard of 16-pixel squares in a full-size target.
	ApplyResolution(1.0f);
	InitScaledRendering();
	ASSERT_NE(GetScaledRenderTarget(), nullptr);
	TSmartPtr<GLES20_RenderTarget> spScene = MakeBoard();
	ASSERT_TRUE(spScene);
	MakeBatch();

	BeginScaledFrame(false);
	CompositeToScaledTarget(spScene, nullptr, nullptr);
	m_spDraw->DrawBeginUntracked();
	// The panel covers the middle of the view: x 40..120, y 32..88.
	DrawBlurPanel(*m_spDraw, Rect(40.0f, 32.0f, 80.0f, 56.0f), 8, Color4(1.0f, 1.0f, 1.0f, 1.0f),
		Color4(1.0f, 1.0f, 0.0f, 0.0f));
	m_spDraw->DrawEndUntracked(0);
	EndScaledFrame();

	const std::vector<unsigned char> view = ReadPixels(0, 0, int(W), int(H));
	WritePNG(OutputPath("blur_panel_checks.png"), view, int(W), int(H));
	// Inside the panel (a margin in from its edges, where the blur may take
	// in what lies outside the clip): the squares softened round the board's mean.
	const SSpread inside = Spread(ReadPixels(48, 40, 64, 40));
	const SSpread outside = Spread(ReadPixels(0, 0, 32, 24));
	EXPECT_GT(outside.variance, 15000.0);
	EXPECT_LT(inside.variance, outside.variance / 10.0);
	// A copy, not a flat fill: the squares behind show through in place.
	EXPECT_GT(inside.variance, 100.0);
	EXPECT_LT(ReadPixel(56, 56) >> 24, 128u);
	EXPECT_GT(ReadPixel(72, 56) >> 24, 128u);
	EXPECT_NEAR(inside.mean, 127.5, 20.0);

	// The next frame draws no scene into the target, which still holds the
	// board and the panel: the panel is flat (this batcher has no flat box,
	// so it stays the cleared screen), never a ghost of that frame.
	BeginScaledFrame(false);
	m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
	m_pDevice->Clear(true, true);
	m_spDraw->DrawBeginUntracked();
	DrawBlurPanel(*m_spDraw, Rect(40.0f, 32.0f, 80.0f, 56.0f), 8, Color4(1.0f, 1.0f, 1.0f, 1.0f),
		Color4(1.0f, 1.0f, 0.0f, 0.0f));
	m_spDraw->DrawEndUntracked(0);
	m_pDevice->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
	EndScaledFrame();
	const SSpread flat = Spread(ReadPixels(48, 40, 64, 40));
	EXPECT_LT(flat.variance, 1.0);
	EXPECT_EQ(ReadPixel(72, 56), 0x000000FFu);
	EXPECT_EQ(ReadPixel(8, 8), 0x000000FFu);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GraphicsQualityGLTest, ABackdropThatHidesTheScreenIsKeptForTheNextFrameThatAsksForIt) {
	ApplyResolution(1.0f);
	InitScaledRendering();
	IRenderTarget* pTarget = GetScaledRenderTarget();
	ASSERT_NE(pTarget, nullptr);
	TSmartPtr<GLES20_RenderTarget> spScene = MakeBoard();
	ASSERT_TRUE(spScene);
	MakeBatch();
	const Rect screen(0.0f, 0.0f, float(W), float(H));
	const Color4 tint(1.0f, 0.8f, 0.8f, 0.8f), flat(1.0f, 1.0f, 0.0f, 0.0f);
	// One frame: the scene drawn unless the backdrop asked for is kept, then
	// the backdrop; what the view shows.
	const auto frame = [&](I32 strength, bool bHidesScreen) {
		BeginScaledFrame(false);
		const bool bSkipped = SkipSceneUnderBackdrop(*m_spDraw, screen, strength);
		if (!bSkipped)
			CompositeToScaledTarget(spScene, nullptr, nullptr);
		m_spDraw->DrawBeginUntracked();
		DrawBlurPanel(*m_spDraw, screen, strength, tint, flat, bHidesScreen);
		m_spDraw->DrawEndUntracked(0);
		EndScaledFrame();
		return std::make_pair(bSkipped, ReadPixels(0, 0, int(W), int(H)));
	};

	// A strength a fine copy blurs, so that the squares still show.
	const auto first = frame(4, true);
	EXPECT_FALSE(first.first) << "nothing was kept yet";
	// The target is made to hold something else: a kept backdrop never
	// reads it.
	m_pDevice->SetRenderTarget(pTarget, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	m_pDevice->SetClearColor(Color4(1.0f, 1.0f, 0.0f, 0.0f));
	m_pDevice->Clear(true, true);
	const auto second = frame(4, true);
	EXPECT_TRUE(second.first);
	EXPECT_TRUE(first.second == second.second) << "the same picture";
	EXPECT_GT(Spread(second.second).variance, 100.0) << "the blurred board, not a flat fill";

	// Another strength draws the scene again, and is kept in turn.
	EXPECT_FALSE(frame(5, true).first);
	EXPECT_TRUE(frame(5, true).first);
	// A frame whose panel does not hide the screen, or that has none,
	// keeps nothing.
	const auto sceneFrame = [&](bool bPanel) {
		BeginScaledFrame(false);
		CompositeToScaledTarget(spScene, nullptr, nullptr);
		m_spDraw->DrawBeginUntracked();
		if (bPanel)
			DrawBlurPanel(*m_spDraw, screen, 5, tint, flat, false);
		m_spDraw->DrawEndUntracked(0);
		EndScaledFrame();
	};
	sceneFrame(true);
	EXPECT_FALSE(frame(5, true).first);
	sceneFrame(false);
	EXPECT_FALSE(frame(5, true).first);
	EXPECT_TRUE(frame(5, true).first);
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
