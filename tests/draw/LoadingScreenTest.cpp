// The loading screen over the content's loading plate on a recording
// device: the logo centred above the viewport's centre, the bar's frame and
// fill below it, the glow around the fill, blend modes back to normal, and
// the loading line in font 8 with its drop shadow above the bar; the stage
// loading screen's band, logo, handbook page and fade.
#include "engine/draw/FontCollection.h"
#include "game/draw/FontSetup.h"
#include "game/draw/LoadingScreen.h"
#include "game/draw/StageLoadingScreen.h"
#include "game/draw/UIAtlasHandles.h"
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
		// The handles point into this test's collection, which goes now.
		BindUIAtlasHandles(nullptr);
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
	// The 480 x 150 logo centred on (640, 320).
	const SBounds logo = Bounds(v, 0);
	EXPECT_EQ(logo.x0, 400.0f);
	EXPECT_EQ(logo.y0, 245.0f);
	EXPECT_EQ(logo.x1, 880.0f);
	EXPECT_EQ(logo.y1, 395.0f);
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

// Without fonts only the quads draw: the text has its own golden frame.
TEST_F(LoadingScreenTest, TheStageScreenPlacesBandLogoPageAndFadeOnTheViewport) {
	ASSERT_TRUE(m_bLoaded);
	ASSERT_TRUE(BindUIAtlasHandles(m_spDraw));
	SStageLoadingScreen page;
	page.m_eKind = SStageLoadingScreen::HANDBOOK;
	page.m_pPicture = LOGO_QUARRELHOUNDS;
	page.m_bLoaded = page.m_bProceed = true;
	page.m_fFade = 0.5f;
	ASSERT_TRUE(DrawStageLoadingScreen(*m_spDraw, page));
	const auto& v = m_Render.Last();
	ASSERT_EQ(v.size(), 5u * 4);
	const struct {
		SBounds bounds;
		UI32 color;
	} quads[] = {
		{{-640, 72, 1920, 648}, 0xFF312C23u}, // the band, twice the width, centred
		{{32, 6, 392, 118.5f}, 0xFFFFFFFFu},  // the logo at three quarters, its corner at (32, 6)
		{{-128, 240, 1408, 340}, 0x7F514B3Fu}, // the panel
		{{400, 185, 880, 335}, 0xFFFFFFFFu},  // the picture, centred 100 above the middle
		{{0, 0, 1280, 720}, 0x7F000000u},     // half faded
	};
	for (size_t i = 0; i < 5; ++i) {
		const SBounds b = Bounds(v, i);
		EXPECT_EQ(b.x0, quads[i].bounds.x0) << i;
		EXPECT_EQ(b.y0, quads[i].bounds.y0) << i;
		EXPECT_EQ(b.x1, quads[i].bounds.x1) << i;
		EXPECT_EQ(b.y1, quads[i].bounds.y1) << i;
		EXPECT_EQ(v[i * 4].color, quads[i].color) << i;
	}
	EXPECT_EQ(m_spDraw->m_fDrawScale, 1.0f);
	EXPECT_EQ(std::string(m_spDraw->GetBeginMarker().GetText()).rfind("AppStateLoad(", 0), 0u);

	// A blank screen is its black clear alone, before it proceeds and while
	// it fades to the black it already is.
	SStageLoadingScreen blank;
	blank.m_bLoaded = true;
	for (const Real fade : {0.0f, 0.5f, 2.0f})
		for (const bool proceed : {false, true}) {
			blank.m_bProceed = proceed;
			blank.m_fFade = fade;
			ASSERT_TRUE(DrawStageLoadingScreen(*m_spDraw, blank));
			EXPECT_TRUE(m_Render.Last().empty()) << fade << " " << proceed;
		}
	TSmartPtr<CDrawBase> spEmpty(new CDrawBase(16, true));
	EXPECT_FALSE(DrawStageLoadingScreen(*spEmpty, page));
}

TEST(StageLoadingScreen, ThePromptGrowsByATenthAtMostAsThePulseFalls) {
	EXPECT_FLOAT_EQ(GetLoadingPromptScale(0.0f), 1.1f);
	EXPECT_FLOAT_EQ(GetLoadingPromptScale(0.5f), 1.0f + 0.1f / 64.0f);
	EXPECT_FLOAT_EQ(GetLoadingPromptScale(1.0f), 1.0f);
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
