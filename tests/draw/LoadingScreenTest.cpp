// The loading screen over the content's loading plate on a recording
// device: the logo centred above the viewport's centre, the bar's frame and
// fill below it, the glow around the fill, blend modes back to normal, and
// the loading line in font 8 with its drop shadow above the bar.
#include "engine/draw/FontCollection.h"
#include "game/draw/FontSetup.h"
#include "game/draw/LoadingScreen.h"
#include "tests/draw/DrawRecorder.h"
#include "tests/draw/FontFixtures.h"

using namespace vorn;
using namespace vorn::test;

namespace {

class LoadingScreenTest : public ::testing::Test {
protected:
	LoadingScreenTest()
		: m_Platform(AtlasFixtureDir().c_str(), m_Roots.Documents().c_str(), 1280, 720), m_spBoxes(new CGenboxCollection()),
		  m_spPlate(new CDrawPlate()), m_spDraw(new CDrawBase(2048, true)) {
		CRender::Install(&m_Render);
		m_bLoaded = ReadPlateFile(m_spPlate, GeneratedDir() + "/frontend/ui/loading.plate", "ui/loading.png", &m_Source, m_spBoxes);
		m_spDraw->Init(nullptr, m_spBoxes, false);
	}
	~LoadingScreenTest() override {
		m_spDraw.Release();
		CRender::Install(nullptr);
	}
	CTempRoots m_Roots;
	CSizedPlatform m_Platform;
	CRecordingRender m_Render;
	CNamedTextureSource m_Source;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDrawPlate> m_spPlate;
	TSmartPtr<CDrawBase> m_spDraw;
	bool m_bLoaded = false;
};

TEST_F(LoadingScreenTest, LogoAboveTheCentreAndTheBarBelowIt) {
	ASSERT_TRUE(m_bLoaded) << "no loading plate under " << GeneratedDir() << " (the content target writes it)";
	ASSERT_TRUE(DrawLoadingScreen(*m_spDraw, 0.25f));
	const auto& v = m_Render.Last();
	ASSERT_EQ(v.size(), 5u * 4);
	// The 256 x 64 logo centred on (640, 320).
	const SBounds logo = Bounds(v, 0);
	EXPECT_EQ(logo.x0, 512.0f);
	EXPECT_EQ(logo.y0, 288.0f);
	EXPECT_EQ(logo.x1, 768.0f);
	EXPECT_EQ(logo.y1, 352.0f);
	EXPECT_EQ(v[0].color, 0xFFFFFFFFu);
	// The frame {340, 550, 600, 15} in (49, 33, 48); the fill a quarter of 598.
	const SBounds frame = Bounds(v, 1);
	EXPECT_EQ(frame.x0, 340.0f);
	EXPECT_EQ(frame.y0, 550.0f);
	EXPECT_EQ(frame.x1, 940.0f);
	EXPECT_EQ(frame.y1, 565.0f);
	EXPECT_EQ(v[4].color, 0xFF302131u);
	const SBounds fill = Bounds(v, 2);
	EXPECT_EQ(fill.x0, 341.0f);
	EXPECT_EQ(fill.x1, 341.0f + 598.0f * 0.25f);
	EXPECT_EQ(v[8].color, 0xFF69F08Eu);
	// The added glow: three fills wide plus 40, centred on the fill.
	const SBounds glow = Bounds(v, 4);
	EXPECT_EQ(glow.x0, 341.0f - 149.5f - 20.0f);
	EXPECT_EQ(glow.x1 - glow.x0, 3 * 149.5f + 40.0f);
	ASSERT_EQ(m_Render.m_Calls.size(), 2u);
	EXPECT_EQ(m_Render.m_Calls[0].blend, 1u);
	EXPECT_EQ(m_Render.m_Calls[1].blend, 3u);
	EXPECT_EQ(m_spDraw->GetBlendMode(), 0u);
	const std::string marker = m_spDraw->GetBeginMarker().GetText();
	EXPECT_EQ(marker.rfind("AppStateInit(", 0), 0u) << marker;
	EXPECT_EQ(marker.substr(marker.size() - 10), " : OnEvent");
}

TEST_F(LoadingScreenTest, AnEmptyBarHasAGlowOf40OnItsLeftEdgeAndNothingDrawsWithoutBoxes) {
	ASSERT_TRUE(m_bLoaded);
	ASSERT_TRUE(DrawLoadingScreen(*m_spDraw, -3.0f));
	const SBounds glow = Bounds(m_Render.Last(), 4);
	EXPECT_EQ(glow.x0, 321.0f);
	EXPECT_EQ(glow.x1, 361.0f);
	TSmartPtr<CDrawBase> spEmpty(new CDrawBase(16, true));
	EXPECT_FALSE(DrawLoadingScreen(*spEmpty, 0.5f));
}

TEST_F(LoadingScreenTest, TheLoadingLineIsCentredAboveTheBarInFontEightWithItsShadow) {
	ASSERT_TRUE(m_bLoaded);
	// Eight fonts before the line's, as in the game's font list.
	TSmartPtr<CGenboxCollection> spGlyphs = MakeFontAtlas();
	TSmartPtr<CFontCollection> spFonts(new CFontCollection());
	for (int i = 0; i < LOADING_FONT; ++i)
		spFonts->Add(String("tiny"), CreateFontDef("tiny", spGlyphs, DBRef()), 0, false);
	spFonts->Add(String("loading"), CreateFontDef("medium_bold", spGlyphs, DBRef()), 0, false);
	m_spDraw->Init(spFonts, m_spBoxes, false);
	ASSERT_TRUE(DrawLoadingScreen(*m_spDraw, 0.25f));
	EXPECT_EQ(m_spDraw->GetCurrentFontIndex(), LOADING_FONT);
	// Without a language the key shows as itself: ten glyphs, shadow first.
	const auto& v = m_Render.Last();
	ASSERT_EQ(v.size(), (5u + 2 * 10) * 4);
	const size_t firstShadow = 5, firstMain = 15;
	for (size_t q = 0; q < 10; ++q) {
		const SRecordedVertex& shadow = v[(firstShadow + q) * 4];
		const SRecordedVertex& main = v[(firstMain + q) * 4];
		EXPECT_EQ(shadow.x, main.x + 2.0f);
		EXPECT_EQ(shadow.y, main.y + 2.0f);
		EXPECT_EQ(shadow.color & 0x00FFFFFFu, 0u);
		EXPECT_EQ(main.color, 0xFF69F08Eu); // the bar's fill colour
	}
	// Centred on (640, 530), within the line's 33 pixels, above the bar's 550.
	const SBounds line = Bounds(v, firstMain, 10);
	EXPECT_NEAR((line.x0 + line.x1) * 0.5f, 640.0f, 1.0f);
	EXPECT_GE(line.y0, 530.0f - 16.5f);
	EXPECT_LE(line.y1, 530.0f + 16.5f);
}

} // namespace
