// One 2D batcher pass drawn by the OpenGL ES device on Mesa's headless EGL
// and read back: a nine-slice box, an anti-aliased ring, a clipped bar and
// two lines of text in the "medium" font over the content's font atlas. The
// pages are the content build's, loaded from its frontend.bar into GL
// textures through the engine's texture manager. Also the loading screen,
// and a 3D plane batch seen through a camera that frames the screen.
// The frame is held to tests/golden/draw/ui_frame.png within 2 per channel;
// on a mismatch the frame drawn is written next to the build's tests.
#include "engine/db/Database.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/FontCollection.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/core/io/FileDevice.h"
#include "engine/render/TextureManager.h"
#include "engine/render/image/Image.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw2D.h"
#include "game/draw/Draw3D.h"
#include "game/draw/FontSetup.h"
#include "game/draw/LoadingScreen.h"
#include "game/draw/StageLoadingScreen.h"
#include "game/draw/UIAtlasHandles.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

class CViewPlatform : public CGLTestPlatform {
public:
	CViewPlatform(UI32 w, UI32 h, const char* root) : CGLTestPlatform(w, h, root), m_iW(I32(w)), m_iH(I32(h)) {}
	I32 GetViewWidth() const override { return m_iW; }
	I32 GetViewHeight() const override { return m_iH; }
	I32 m_iW, m_iH;
};

class CGLTestApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return &m_Database; }
	CDatabase m_Database;
};

// Answers one texture made beforehand, whatever the plate names.
class CFixedTextureSource : public CRecordingTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char*, UI32) override { return TSmartPtr<CRefObject>(m_spTexture.Get()); }
	TSmartPtr<CTexture> m_spTexture;
};

// Rows bottom first (GL) to top first (PNG).
std::vector<unsigned char> FlipRows(const std::vector<unsigned char>& rgba, int w, int h) {
	std::vector<unsigned char> out(rgba.size());
	for (int y = 0; y < h; ++y)
		std::copy_n(rgba.begin() + size_t(h - 1 - y) * w * 4, size_t(w) * 4, out.begin() + size_t(y) * w * 4);
	return out;
}

// The bound frame against tests/golden/draw/<name> within 2 per channel; on a
// mismatch the frame drawn is written to OutputPath(name) and named in why.
bool MatchesDrawGolden(const std::string& name, int w, int h, std::string* pWhy) {
	return MatchesGolden(name, ReadPixels(0, 0, w, h), w, h, 2, pWhy, "draw");
}

class DrawFrameGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		Start(256, 128);
	}
	// The device on a screen of w x h over the content build's bundle.
	void Start(UI32 w, UI32 h) {
		TearDown();
		const std::string content = GeneratedDir() + "/../content";
		m_pPlatform = std::make_unique<CViewPlatform>(w, h, content.c_str());
		CFileDevice* pBundle = m_pPlatform->GetFileDevice();
		ASSERT_TRUE(pBundle->Mount("shaders.bar", 0) && pBundle->Mount("frontend.bar", 0))
			<< "no content build in " << content;
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pResources = std::make_unique<CResourceManager>();
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
	}
	void TearDown() override {
		// The handles point into a test's own boxes, which go now.
		BindUIAtlasHandles(nullptr);
		m_spDraw.Release();
		m_Plates.clear();
		m_pResources.reset();
		if (m_pDevice) {
			CRenderGL3::Install(nullptr);
			m_pDevice.reset();
		}
		m_pPlatform.reset();
	}
	IDBTextureSource* Textures() const { return m_pResources->GetTextureSource(); }
	// A plate of the content's frontend with its page as a GL texture.
	bool LoadPlate(const std::string& file, const char* texture, CGenboxCollection* pBoxes) {
		m_Plates.emplace_back(new CDrawPlate());
		return ReadPlateFile(m_Plates.back(), GeneratedDir() + "/frontend/" + file, texture, Textures(), pBoxes);
	}

	std::unique_ptr<CViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CResourceManager> m_pResources;
	std::vector<TSmartPtr<CDrawPlate>> m_Plates;
	TSmartPtr<CDraw2D> m_spDraw;
};

TEST_F(DrawFrameGLTest, OnePassOfBoxesRingBarAndTextMatchesTheGolden) {
	// The batcher's test page is no content: its PNG is decoded here and
	// made a GL texture by the texture manager.
	std::ifstream in(AtlasFixtureDir() + "/draw.png", std::ios::binary);
	const std::vector<char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CConstBufferStream stream(png.data(), UI32(png.size()));
	TSmartPtr<CImage> spImage = CImageCodec_PNG().Decode(&stream, String("draw.png"));
	ASSERT_TRUE(spImage);
	CFixedTextureSource page;
	page.m_spTexture = m_pResources->GetTextureManager()->CreateTextureFromImage(spImage, String("draw.png"), nullptr, 0);
	ASSERT_TRUE(page.m_spTexture);
	TSmartPtr<CGenboxCollection> spBoxes(new CGenboxCollection());
	TSmartPtr<CDrawPlate> spPage(new CDrawPlate());
	ASSERT_TRUE(ReadPlateFile(spPage, AtlasFixtureDir() + "/draw.plate", "draw.png", &page, spBoxes));
	TSmartPtr<CGenboxCollection> spGlyphs(new CGenboxCollection());
	for (int i = 0; i < 3; ++i) {
		const std::string name = "fonts/fonts_" + std::to_string(i);
		ASSERT_TRUE(LoadPlate(name + ".plate", (name + ".png").c_str(), spGlyphs)) << name;
	}
	TSmartPtr<CFontCollection> spFonts(new CFontCollection());
	spFonts->Add(String("medium"), CreateFontDef("medium", spGlyphs, DBRef()), 0, true);
	// The anti-aliasing texture, as the game's data names it.
	CGLTestApp app;
	DBRef aa = app.m_Database.GetRoot().CreateChild("node", "game").CreateChild("node", "ui").CreateChild("node", "aa");
	aa.CreateChild("tex", CDraw2D::AA_RESOURCE).SetString("url", "file:ui/top_bottom.png");
	ASSERT_TRUE(aa.LoadResources(m_pResources.get(), 0));

	m_spDraw = new CDraw2D(2048, true);
	m_spDraw->Init(spFonts, spBoxes, false);
	m_pDevice->SetClearColor(Color4(1.0f, 0.1f, 0.12f, 0.2f));
	m_pDevice->Clear(true, true);

	CDraw2D& d = *m_spDraw;
	d.DrawBeginUntracked();
	auto box = [&](const char* name) { return spBoxes->Find(name).Get(); };
	d.m_auiColors[0] = PackColor(Color4(1.0f, 0.9f, 0.75f, 0.4f));
	const SGenbox* c = box("corner");
	const SGenbox* h = box("edge_h");
	const SGenbox* v = box("edge_v");
	d.DrawNineSlice(Rect(8, 8, 112, 64), c, h, c, v, box("mid"), v, c, h, c, 0);
	d.m_auiColors[0] = PackColor(Color4(1.0f, 0.3f, 0.8f, 1.0f));
	d.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	d.DrawRingAA(0, 190, 40, 14, 26, 6.283f, 1);
	d.m_uiAlign = 0;
	d.m_auiColors[0] = PackColor(Color4(1.0f, 1.0f, 0.2f, 0.2f));
	d.m_auiColors[1] = PackColor(Color4(1.0f, 1.0f, 1.0f, 0.2f));
	d.PushClipRect(Rect(140, 74, 80, 12), false);
	d.DrawBarAt(box("cap"), box("mid"), box("capr"), DRAW_SHADE_H, DRAW_SHADE_H, DRAW_SHADE_H, 128, 72, 110);
	d.PopClipRect();
	d.SetFont(0);
	d.m_auiColors[0] = 0xFFFFFFFF;
	d.DrawTextXYFlags(12, 84, TEXT_SHADOW, u"Quad batcher");
	d.m_auiColors[0] = PackColor(Color4(1.0f, 0.5f, 1.0f, 0.6f));
	d.DrawTextXY(12, 104, u"%s %d", u"frame", 2);
	d.DrawEndUntracked(0);

	std::string why;
	EXPECT_TRUE(MatchesDrawGolden("ui_frame.png", 256, 128, &why)) << why;
}

// Near within 2 per channel, as (r, g, b) from a pixel read as 0xRRGGBBAA.
bool NearRGB(unsigned pixel, int r, int g, int b) {
	return std::abs(int(pixel >> 24) - r) <= 2 && std::abs(int((pixel >> 16) & 0xFF) - g) <= 2 &&
		   std::abs(int((pixel >> 8) & 0xFF) - b) <= 2;
}

TEST_F(DrawFrameGLTest, TheLoadingScreenShowsItsLogoAndBarOnBlack) {
	Start(1280, 720);
	TSmartPtr<CGenboxCollection> spBoxes(new CGenboxCollection());
	ASSERT_TRUE(LoadPlate("ui/loading.plate", "ui/loading.png", spBoxes));
	m_spDraw = new CDraw2D(2048, true);
	m_spDraw->Init(nullptr, spBoxes, false);
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
	m_pDevice->Clear(true, true);
	ASSERT_TRUE(DrawLoadingScreen(*m_spDraw, 0.1f));
	WritePNG(OutputPath("loading_screen.png"), ReadPixels(0, 0, 1280, 720), 1280, 720);
	// Rows from the bottom: the bar {340, 550, 600, 15} spans rows 155..169.
	EXPECT_TRUE(NearRGB(ReadPixel(930, 720 - 557), 49, 33, 48)) << std::hex << ReadPixel(930, 720 - 557) << " " << ReadPixel(500, 720 - 557);
	EXPECT_TRUE(NearRGB(ReadPixel(5, 5), 0, 0, 0));
	EXPECT_TRUE(NearRGB(ReadPixel(1275, 715), 0, 0, 0));
	// The logo box covers x 400..880, y 245..395.
	EXPECT_FALSE(NearRGB(ReadPixel(640, 720 - 320), 0, 0, 0));
	EXPECT_TRUE(NearRGB(ReadPixel(380, 720 - 320), 0, 0, 0));
}

// The fonts of the content's "/game.fonts" list, in its order (the stage
// loading screen draws with 9 and 14).
TSmartPtr<CFontCollection> ContentFonts(CGenboxCollection* pGlyphs) {
	static const char* const s_apszDefs[] = {"editorfont_16", "cjk", "large", "large", "medium", "medium_bold",
		"medium_bold", "medium", "medium_bold", "small", "small_bold", "small", "tiny", "tiny_bold", "large",
		"mail_body"};
	TSmartPtr<CFontCollection> spFonts(new CFontCollection());
	for (const char* pszDef : s_apszDefs)
		spFonts->Add(String(pszDef), CreateFontDef(pszDef, pGlyphs, DBRef()), 0, false);
	return spFonts;
}

TEST_F(DrawFrameGLTest, AHandbookPageWithItsPromptAndTheFadeMatchTheGolden) {
	Start(1280, 720);
	TSmartPtr<CGenboxCollection> spBoxes(new CGenboxCollection());
	ASSERT_TRUE(LoadPlate("ui/loading.plate", "ui/loading.png", spBoxes));
	for (int i = 0; i < 3; ++i) {
		const std::string name = "fonts/fonts_" + std::to_string(i);
		ASSERT_TRUE(LoadPlate(name + ".plate", (name + ".png").c_str(), spBoxes)) << name;
	}
	m_spDraw = new CDraw2D(2048, true);
	m_spDraw->Init(ContentFonts(spBoxes), spBoxes, false);
	ASSERT_TRUE(BindUIAtlasHandles(m_spDraw));
	m_pDevice->SetClearColor(Color4(1.0f, 28.0f / 255.0f, 35.0f / 255.0f, 41.0f / 255.0f));
	m_pDevice->Clear(true, true);
	SStageLoadingScreen page;
	page.m_eKind = SStageLoadingScreen::HANDBOOK;
	page.m_pPicture = LOGO_QUARRELHOUNDS;
	page.m_Heading = u"Field handbook";
	page.m_Line1 = u"Squads of 3 move as one.";
	page.m_Line2 = u"100% of the % signs stay: %s %n";
	page.m_Prompt = u"Tap to start";
	page.m_bLoaded = page.m_bProceed = true;
	page.m_fPulse = 0.5f;
	page.m_fFade = 0.25f;
	ASSERT_TRUE(DrawStageLoadingScreen(*m_spDraw, page));
	std::string why;
	EXPECT_TRUE(MatchesDrawGolden("stage_loading_page.png", 1280, 720, &why)) << why;
}

TEST_F(DrawFrameGLTest, TheLanguageListsNamesShowWholeThroughTheCjkFallback) {
	Start(256, 192);
	TSmartPtr<CGenboxCollection> spGlyphs(new CGenboxCollection());
	for (int i = 0; i < 3; ++i) {
		const std::string name = "fonts/fonts_" + std::to_string(i);
		ASSERT_TRUE(LoadPlate(name + ".plate", (name + ".png").c_str(), spGlyphs)) << name;
	}
	// As the settings screen draws them: "medium", missing characters from "cjk".
	TSmartPtr<CFontCollection> spFonts(new CFontCollection());
	TSmartPtr<CFontBase> spMedium = CreateFontDef("medium", spGlyphs, DBRef());
	TSmartPtr<CFontBase> spCjk = CreateFontDef("cjk", spGlyphs, DBRef());
	spMedium->SetFallback(spCjk);
	spFonts->Add(String("medium"), spMedium, 0, true);
	spFonts->Add(String("cjk"), spCjk, 0, false);
	m_spDraw = new CDraw2D(2048, true);
	m_spDraw->Init(spFonts, spGlyphs, false);
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
	m_pDevice->Clear(true, true);
	const char16_t* const names[] = {u"English", u"Deutsch", u"Fran\u00E7ais", u"\u4E2D\u6587", u"\u65E5\u672C\u8A9E",
		u"\uD55C\uAD6D\uC5B4"};
	CDraw2D& d = *m_spDraw;
	d.DrawBeginUntracked();
	d.SetFont(0);
	d.m_auiColors[0] = 0xFFFFFFFF;
	for (int i = 0; i < 6; ++i)
		d.DrawTextXY(12, 6 + 30.0f * i, u"%s", names[i]);
	d.DrawEndUntracked(0);
	std::string why;
	EXPECT_TRUE(MatchesDrawGolden("language_names.png", 256, 192, &why)) << why;
	// Each character of the three CJK names puts ink into its own cell: a
	// character without a glyph would leave its cell blank.
	const std::vector<unsigned char> frame = FlipRows(ReadPixels(0, 0, 256, 192), 256, 192);
	for (int i = 3; i < 6; ++i) {
		const std::u16string name(names[i]);
		for (size_t k = 0; k < name.size(); ++k) {
			const int x0 = 12 + int(spMedium->GetTextWidth(name.substr(0, k).c_str(), false));
			const int x1 = 12 + int(spMedium->GetTextWidth(name.substr(0, k + 1).c_str(), false));
			int ink = 0;
			for (int y = 6 + 30 * i; y < 6 + 30 * i + 30; ++y)
				for (int x = x0; x < x1; ++x)
					ink += frame[(size_t(y) * 256 + size_t(x)) * 4] > 128;
			EXPECT_GT(ink, 20) << "name " << i << " character " << k;
		}
	}
}

TEST_F(DrawFrameGLTest, APlaneSeenThroughAScreenFillingCameraLandsWhereTheScreenWouldShowIt) {
	TSmartPtr<CGenboxCollection> spBoxes(new CGenboxCollection());
	ASSERT_TRUE(LoadPlate("ui/loading.plate", "ui/loading.png", spBoxes));
	// The framed views' camera: the plane z = 0 of the screen negated fills
	// the view at one unit per pixel.
	TSmartPtr<CSGCamera> spCamera(new CSGCamera());
	spCamera->SetPerspective(2.0f, 53.130104f, 1.0f, 3000.0f);
	spCamera->LookAtPoint(Vec3f(-128, -64, -256), Vec3f(-128, -64, 0));
	TSmartPtr<CDraw3D> spDraw(new CDraw3D(64));
	spDraw->Init(nullptr, spBoxes, false);
	spDraw->SetCustomPlane(Vec3f(1, 0, 0), Vec3f(0, 1, 0), Vec2f(1, 1));
	m_pDevice->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
	m_pDevice->Clear(true, true);
	spDraw->Begin3D(spCamera);
	spDraw->m_auiColors[0] = PackColor(Color4(1.0f, 0.8f, 0.2f, 0.4f));
	spDraw->FillRect(0, 0, 32, 16, 64, 32);
	spDraw->End3D();
	WritePNG(OutputPath("plane_frame.png"), ReadPixels(0, 0, 256, 128), 256, 128);
	// Rows from the bottom: the rectangle spans x 32..96 and rows 80..112.
	EXPECT_TRUE(NearRGB(ReadPixel(64, 128 - 32), 204, 51, 102)) << std::hex << ReadPixel(64, 128 - 32);
	EXPECT_TRUE(NearRGB(ReadPixel(34, 128 - 18), 204, 51, 102));
	EXPECT_TRUE(NearRGB(ReadPixel(94, 128 - 46), 204, 51, 102));
	for (const auto& outside : {std::pair<int, int>(29, 32), {99, 32}, {64, 13}, {64, 51}, {200, 100}})
		EXPECT_TRUE(NearRGB(ReadPixel(outside.first, 128 - outside.second), 0, 0, 0)) << outside.first << " " << outside.second;
}

TEST_F(DrawFrameGLTest, ALockOfOneVertexReachesTheWholeBufferAndTheUnlockUploadsIt) {
	EXPECT_EQ(LastVertexAfterLockOfOne(), 42.0f);
}

} // namespace

// The content's UI atlas drawn by handle: the rounded button frame tinted,
// clear outside its corners; the ring clear in its middle; the vignette's
// corner piece mirrored into the four corners at a quarter of its size,
// dark there and gone 32 pixels away.
TEST_F(DrawFrameGLTest, TheUIAtlasFrameTintsTheRingIsHollowAndTheVignetteDarkensTheCorners) {
	Start(256, 128);
	TSmartPtr<CGenboxCollection> spBoxes(new CGenboxCollection());
	ASSERT_TRUE(LoadPlate("ui/loading.plate", "ui/loading.png", spBoxes));
	ASSERT_TRUE(LoadPlate("ui/atlas/ui_0.plate", "ui/atlas/ui_0.png", spBoxes));
	m_spDraw = new CDraw2D(2048, true);
	m_spDraw->Init(nullptr, spBoxes, false);
	ASSERT_TRUE(BindUIAtlasHandles(m_spDraw));
	m_pDevice->SetClearColor(Color4(1.0f, 0.5f, 0.5f, 0.5f));
	m_pDevice->Clear(true, true);
	CDraw2D& d = *m_spDraw;
	d.DrawBeginUntracked();
	d.m_auiColors[0] = PackColor(Color4(1.0f, 0.2f, 0.6f, 1.0f));
	d.DrawNineSlice(Rect(8, 8, 112, 64), BTNBOX_R10_TL, BTNBOX_R10_T, BTNBOX_R10_TR, BTNBOX_R10_L, BTNBOX_R10_C,
		BTNBOX_R10_R, BTNBOX_R10_BL, BTNBOX_R10_B, BTNBOX_R10_BR, 0);
	d.m_auiColors[0] = 0xFFFFFFFF;
	d.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	d.DrawGenboxAt(EVENTICON_CIRCLE, 0, 0, 190, 40);
	d.m_auiColors[0] = PackColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
	d.m_fDrawScale = 0.25f;
	const struct {
		float x, y;
		UI32 align, flags;
	} corners[] = {{0, 0, 9, 11}, {256, 0, 10, 10}, {256, 128, 34, 8}, {0, 128, 33, 9}};
	for (const auto& c : corners) {
		d.m_uiAlign = c.align;
		d.DrawGenboxAt(VIGNETTE, c.flags, 0, c.x, c.y);
	}
	d.m_fDrawScale = 1.0f;
	d.m_uiAlign = 0;
	d.DrawEndUntracked(0);
	WritePNG(OutputPath("ui_atlas_shapes.png"), ReadPixels(0, 0, 256, 128), 256, 128);
	// Screen (x, y) is read at row 127 - y.
	auto at = [](int x, int y) { return ReadPixel(x, 127 - y); };
	EXPECT_TRUE(NearRGB(at(64, 40), 51, 153, 255)) << std::hex << at(64, 40);
	EXPECT_TRUE(NearRGB(at(118, 9), 128, 128, 128)) << std::hex << at(118, 9);  // outside the rounded corner
	EXPECT_TRUE(NearRGB(at(100, 9), 51, 153, 255)) << std::hex << at(100, 9);   // the top edge beside it
	EXPECT_TRUE(NearRGB(at(190, 40), 128, 128, 128)) << std::hex << at(190, 40); // the ring's middle
	EXPECT_TRUE(NearRGB(at(190 + 28, 40), 255, 255, 255)) << std::hex << at(218, 40);
	for (const auto& c : {std::pair<int, int>{0, 0}, {255, 0}, {255, 127}, {0, 127}})
		EXPECT_LT(at(c.first, c.second) >> 24, 20u) << c.first << " " << c.second;
	EXPECT_TRUE(NearRGB(at(160, 100), 128, 128, 128)) << std::hex << at(160, 100);
}
