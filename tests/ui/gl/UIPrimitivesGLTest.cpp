// The interface's drawing value types drawn by the OpenGL ES device on
// Mesa's headless EGL and read back: boxes of kinds 1 to 4 and a pattern
// box, a two-layer icon (one layer half saturated), the vignette and a half
// fade over a checkerboard, held to tests/golden/ui/primitives.png within 2
// per channel; a pattern that stays put on the screen wherever its box is
// drawn; and the transitions' black fade at half cover over white.
#include "engine/draw/DrawPlate.h"
#include "engine/render/TextureManager.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/image/Image.h"
#include "engine/render/image/ImageCodecPNG.h"
#include "engine/scene/ResourceManager.h"
#include "game/draw/Draw2D.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/style/UIBox.h"
#include "game/ui/style/UIIcon.h"
#include "game/ui/text/UIOverlays.h"
#include "game/ui/view/UITransitions.h"
#include "tests/draw/DrawTestSupport.h"
#include "tests/render/gles/GLTestContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vorn::test {
namespace {

class CViewPlatform : public CGLTestPlatform {
public:
	CViewPlatform(UI32 w, UI32 h) : CGLTestPlatform(w, h), m_iW(I32(w)), m_iH(I32(h)) {}
	I32 GetViewWidth() const override { return m_iW; }
	I32 GetViewHeight() const override { return m_iH; }
	I32 m_iW, m_iH;
};

// Answers one texture made beforehand, whatever the plate names.
class CFixedTextureSource : public CRecordingTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char*, UI32) override { return TSmartPtr<CRefObject>(m_spTexture.Get()); }
	TSmartPtr<CTexture> m_spTexture;
};

constexpr int kPatternTile = 16;

// The pattern texel at (x, y) of its tile: every texel of the tile differs.
UI32 PatternTexel(int x, int y) { return UI32(40 + x * 12) << 24 | UI32(40 + y * 12) << 16 | 0xA0u << 8 | 0xFFu; }

// Boxes of the atlas tool's "draw.plate" page on a w x h screen, drawn by a
// 2D batcher through the device.
class UIPrimitivesGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		Start(256, 160);
	}
	void Start(UI32 w, UI32 h) {
		TearDown();
		m_iW = int(w);
		m_iH = int(h);
		m_pPlatform = std::make_unique<CViewPlatform>(w, h);
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pResources = std::make_unique<CResourceManager>();
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		std::ifstream in(AtlasFixtureDir() + "/draw.png", std::ios::binary);
		const std::vector<char> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CConstBufferStream stream(png.data(), UI32(png.size()));
		TSmartPtr<CImage> spImage = CImageCodec_PNG().Decode(&stream, String("draw.png"));
		ASSERT_TRUE(spImage);
		m_Page.m_spTexture = Textures()->CreateTextureFromImage(spImage, String("draw.png"), nullptr, 0);
		ASSERT_TRUE(m_Page.m_spTexture);
		m_spBoxes = new CGenboxCollection();
		m_spPlate = new CDrawPlate();
		ASSERT_TRUE(ReadPlateFile(m_spPlate, AtlasFixtureDir() + "/draw.plate", "draw.png", &m_Page, m_spBoxes));
		m_spDraw = new CDraw2D(2048, true);
		m_spDraw->Init(nullptr, m_spBoxes, false);
		// Repeating, unfiltered: a texel per screen pixel.
		TSmartPtr<CImage> spTile(new CImage(kPatternTile, kPatternTile, RGBA_8888, String("tile")));
		byte* p = spTile->GetData(0);
		for (int y = 0; y < kPatternTile; ++y)
			for (int x = 0; x < kPatternTile; ++x) {
				const UI32 c = PatternTexel(x, y);
				byte* px = p + (y * kPatternTile + x) * 4;
				px[0] = byte(c >> 24);
				px[1] = byte(c >> 16);
				px[2] = byte(c >> 8);
				px[3] = byte(c);
			}
		m_spPattern = Textures()->CreateTextureFromImage(spTile, String("tile"), nullptr, 0);
		ASSERT_TRUE(m_spPattern);
	}
	void TearDown() override {
		m_spDraw.Release();
		m_spPattern.Release();
		m_spPlate.Release();
		m_spBoxes.Release();
		m_Page.m_spTexture.Release();
		m_pResources.reset();
		if (m_pDevice) {
			CRenderGL3::Install(nullptr);
			m_pDevice.reset();
		}
		m_pPlatform.reset();
	}
	CTextureManager* Textures() const { return m_pResources->GetTextureManager(); }
	SGenbox* Box(const char* name) { return m_spBoxes->Find(name).Get(); }
	SUIBox MakeBox(I32 kind, std::initializer_list<const char*> slices) {
		SUIBox box;
		box.m_iKind = kind;
		for (const char* name : slices)
			box.m_aSlices.Add(SUIImage(Box(name)));
		return box;
	}
	SUIBox PatternBox() {
		SUIBox box;
		box.m_spPattern = m_spPattern;
		box.m_PatternOffset = Vec2f(3, 5);
		box.m_PatternSize = Vec2f(kPatternTile, kPatternTile);
		return box;
	}
	void Clear(const Color4& color) {
		m_pDevice->SetClearColor(color);
		m_pDevice->Clear(true, true);
	}
	// The pixel at (x, y) from the top left, as 0xRRGGBBAA.
	unsigned At(int x, int y) const { return ReadPixel(x, m_iH - 1 - y); }

	int m_iW = 0, m_iH = 0;
	std::unique_ptr<CViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CResourceManager> m_pResources;
	CFixedTextureSource m_Page;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDrawPlate> m_spPlate;
	TSmartPtr<CTexture> m_spPattern;
	TSmartPtr<CDraw2D> m_spDraw;
};

bool Near(unsigned pixel, unsigned expected, int tolerance = 2) {
	for (int shift = 8; shift < 32; shift += 8)
		if (std::abs(int((pixel >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
			return false;
	return true;
}

TEST_F(UIPrimitivesGLTest, BoxesIconVignetteAndFadeMatchTheGolden) {
	Clear(Color4(1.0f, 0.25f, 0.3f, 0.35f));
	CDraw2D& d = *m_spDraw;
	d.DrawBeginUntracked();
	MakeBox(SUIBox::KIND_PLAIN, {}).Draw(&d, Rect(8, 8, 48, 24), Color4(1, 0.95f, 0.5f, 0.4f), 1.0f);
	MakeBox(SUIBox::KIND_BAR, {"cap", "mid", "capr"}).Draw(&d, Rect(64, 12, 80, 40), Color4(), 1.0f);
	// Scaled to the height, the bar's width scales too: 36 draws 72 wide.
	MakeBox(SUIBox::KIND_SCALED_BAR, {"cap", "mid", "capr"}).Draw(&d, Rect(152, 8, 36, 32), Color4(), 1.0f);
	SUIBox frame = MakeBox(SUIBox::KIND_FRAME, {"corner", "edge_h", "edge_v"});
	frame.m_bFill = true;
	frame.Draw(&d, Rect(8, 48, 64, 48), Color4(), 1.0f);
	PatternBox().Draw(&d, Rect(80, 48, 64, 48), Color4(), 1.0f);

	// A blue layer at half saturation under the page's blue square.
	SUIIcon icon;
	icon.m_aLayers.Add(SUIIcon::SLayer {SUIImage(Box("box40")), Color4(1, 0.3f, 0.5f, 1.0f), 0.5f});
	icon.m_aLayers.Add(SUIIcon::SLayer {SUIImage(Box("mirrored")), Color4(), 1.0f});
	icon.Draw(&d, Vec2f(196, 72), ALIGN_HCENTER | ALIGN_VCENTER, Color4(), 1.0f, 1.5f);

	// Black and white cells, the right half under a black fade at half its
	// alpha.
	const Rect board(128, 104, 96, 48);
	for (int row = 0; row < 6; ++row)
		for (int col = 0; col < 12; ++col) {
			const float c = (row + col) % 2 ? 1.0f : 0.0f;
			MakeBox(SUIBox::KIND_PLAIN, {})
				.Draw(&d, Rect(board.x + col * 8.0f, board.y + row * 8.0f, 8, 8), Color4(1, c, c, c), 1.0f);
		}
	SUIColorFade fade;
	fade.SetTarget(Color4(1, 0, 0, 0), 0);
	fade.SetTarget(Color4(0, 0, 0, 0), 2);
	fade.Update(1.0f);
	d.PushClipRect(Rect(board.x + 48, board.y, 48, 48), false);
	fade.Draw(&d);
	d.PopClipRect();

	SGenbox* pOldVignette = VIGNETTE;
	VIGNETTE = Box("corner");
	SUIVignette vignette;
	vignette.SetTarget(Color4(0.75f, 0.1f, 0.05f, 0.2f), 3.0f, 0);
	vignette.Draw(&d);
	VIGNETTE = pOldVignette;
	d.DrawEndUntracked(0);

	// The fade halves the white cells and leaves the black ones.
	const int x = int(board.x), y = int(board.y) + 4;
	EXPECT_TRUE(Near(At(x + 12, y), 0xFFFFFFFFu)) << std::hex << At(x + 12, y);
	EXPECT_TRUE(Near(At(x + 60, y), 0x808080FFu)) << std::hex << At(x + 60, y);
	EXPECT_TRUE(Near(At(x + 52, y), 0x000000FFu)) << std::hex << At(x + 52, y);
	std::string why;
	EXPECT_TRUE(MatchesGolden("primitives.png", ReadPixels(0, 0, m_iW, m_iH), m_iW, m_iH, 2, &why, "ui")) << why;
}

TEST_F(UIPrimitivesGLTest, APatternStaysFixedOnTheScreenWhereverItsBoxIsDrawn) {
	const int x0 = 40, y0 = 40, side = 24;
	std::vector<unsigned char> frames[2];
	const Rect places[2] = {Rect(30, 34, 48, 40), Rect(37, 29, 48, 40)};
	for (int i = 0; i < 2; ++i) {
		Clear(Color4(1, 0, 0, 0));
		m_spDraw->DrawBeginUntracked();
		PatternBox().Draw(m_spDraw, places[i], Color4(), 1.0f);
		m_spDraw->DrawEndUntracked(0);
		frames[i] = ReadPixels(x0, m_iH - y0 - side, side, side);
		// Each screen pixel shows the texel its own position picks.
		for (int y = y0; y < y0 + side; y += 5)
			for (int x = x0; x < x0 + side; x += 7) {
				const unsigned expected = PatternTexel((x - 3) % kPatternTile, (y - 5) % kPatternTile);
				EXPECT_TRUE(Near(At(x, y), expected)) << i << ": " << x << "," << y << " " << std::hex << At(x, y)
													  << " not " << expected;
			}
	}
	int worst = 0;
	for (size_t k = 0; k < frames[0].size(); ++k)
		worst = std::max(worst, std::abs(int(frames[0][k]) - int(frames[1][k])));
	EXPECT_LE(worst, 2);
}

TEST_F(UIPrimitivesGLTest, AnOpaqueBlackFadeAtHalfCoverOverWhiteReadsHalfGrey) {
	Clear(Color4(1, 1, 1, 1));
	m_spDraw->DrawBeginUntracked();
	GetTransitionFade()->Set(Color4(1, 0, 0, 0), 1.0f).Draw(m_spDraw, 0.5f);
	m_spDraw->DrawEndUntracked(0);
	for (const auto& [x, y] : {std::pair {0, 0}, std::pair {128, 80}, std::pair {m_iW - 1, m_iH - 1}})
		EXPECT_TRUE(Near(At(x, y), 0x808080FFu)) << x << "," << y << " " << std::hex << At(x, y);
}

} // namespace
} // namespace vorn::test
