// The fog of war and the light map drawn by the OpenGL ES device on Mesa and
// read back: the light map's alpha is what the squad sees (full in this
// frame's circles, three quarters on ground explored earlier, nothing on
// unexplored ground or outside the level), its colour the cleared light
// (bluish during a lightning flash); the fog target keeps its circles from
// frame to frame until a new fog size makes it again; and the texture matrix
// the shaders read the map through; the game's ground program draws
// revealed ground brighter than the fog. The maps go to the test folder as
// PNGs for a person to look at. Game lights add themselves into the map.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/db/DBResource.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/Genbox.h"
#include "engine/render/image/Image.h"
#include "engine/render/shader/Shader.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw2D.h"
#include "game/draw/Draw3D.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/effects/GameFX.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameLights.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/render/AppShaderFactory.h"
#include "engine/db/console/DBConsole.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderContext.h"
#include "engine/render/VertexBuffer.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace vorn;
using namespace vorn::test;

namespace {

constexpr I32 kFowShaderId = 0x574F4661; // "aFOW"

// The fog shader's stand-in: it writes the texture's red channel times the
// vertex alpha into alpha (the fog target has no alpha channel of its own).
// The device's additive blend weighs the source by its own alpha, so the
// stand-in hands out the square root of the vertex alpha: the explored
// ground then reads the 0.75 the game's fog shader gives it, and the
// maximum and replace blends, which take the alpha as it is, see 0 or 1.
const char* const kFowFragment = R"(#version 100
precision mediump float;
uniform sampler2D u_texture0;
varying vec4 v_color;
varying vec2 v_uv;
varying float v_saturation;
void main() {
	vec4 t = texture2D(u_texture0, v_uv);
	gl_FragColor = vec4(v_color.rgb * t.rgb, sqrt(v_color.a) * t.r);
}
)";

class CFowTestShader : public CShader {
public:
	CFowTestShader() : CShader(3) {}
	~CFowTestShader() override { ReleasePrograms(); }
	void CreatePrograms() override {
		if (!m_pProgram && HasProgramLanguage())
			m_pProgram = MakeProgram("tfow", "default_vcolor_sat.vsh", "fow_alpha_test.fsh", nullptr, nullptr);
	}
	void ReleasePrograms() override {
		delete m_pProgram;
		m_pProgram = nullptr;
	}
	int BindProgram(UI32, const SRenderCall&) override {
		CreatePrograms();
		return BindExtension(m_pProgram) ? 1 : 0;
	}

private:
	CShaderProgramExtension* m_pProgram = nullptr;
};

class CFowShaderFactory : public CShaderFactory {
public:
	CShader* GetShader(int id) override { return id == kFowShaderId ? &m_Fow : CShaderFactory::GetShader(id); }
	CFowTestShader m_Fow;
};

// Answers one texture, whatever the plate asks for.
class CWhiteTextureSource : public IDBTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char*, UI32) override { return TSmartPtr<CRefObject>(m_spTexture.Get()); }
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
	TSmartPtr<CTexture> m_spTexture;
};

void PutWord(std::vector<char>& out, UI32 w) {
	for (int s = 0; s < 32; s += 8)
		out.push_back(char(w >> s));
}

// A plate of one 4 x 4 page holding the flat box the batcher fills
// rectangles with, and one more box (a batcher without boxes draws nothing).
std::vector<char> FlatPlateBytes() {
	std::vector<char> out;
	for (UI32 w : {0x42504C54u, 4u, 4u, 4u, 0u, 0u, 1u, 1u, 0u, 2u, 0u})
		PutWord(out, w);
	for (const char* name : {"flatbox", "box"}) {
		for (UI32 w : {0u, 0u, 0x10000u, 0x10000u})
			PutWord(out, w);
		out.insert(out.end(), {0, 0, 0, 0});
		PutWord(out, 0);
		const UI16 count = UI16(std::strlen(name) + 1);
		out.push_back(char(count));
		out.push_back(char(count >> 8));
		out.insert(out.end(), name, name + count);
	}
	return out;
}

// A square image: grey value 255 within half the radius, falling to 0 at
// the edge, alpha 255 everywhere.
TSmartPtr<CImage> BrushImage(UI32 side) {
	TSmartPtr<CImage> spImage(new CImage(side, side, RGBA_8888, String("fow_blurred")));
	byte* p = spImage->GetData(0);
	const float centre = 0.5f * float(side), radius = 0.5f * float(side);
	for (UI32 y = 0; y < side; ++y)
		for (UI32 x = 0; x < side; ++x) {
			const float d = std::hypot(float(x) + 0.5f - centre, float(y) + 0.5f - centre);
			const float v = std::fmin(std::fmax((radius - d) / (0.5f * radius), 0.0f), 1.0f);
			byte* q = p + (size_t(y) * side + x) * 4;
			q[0] = q[1] = q[2] = byte(v * 255.0f + 0.5f);
			q[3] = 255;
		}
	return spImage;
}

TSmartPtr<CImage> WhiteImage() {
	TSmartPtr<CImage> spImage(new CImage(4, 4, RGBA_8888, String("white")));
	std::memset(spImage->GetData(0), 0xFF, 64);
	return spImage;
}

// The game world with the members these passes read opened to the test.
class CLightMapWorld : public CGameWorld {
public:
	using CGameWorld::RenderCurrentFogOfWar;
	using CGameWorld::RenderFogOfWar;
	using CGameWorld::RenderLights;
	void SetLevelBounds(const SLevelBounds& bounds) { m_rcLevelBounds = bounds; }
	void SetLightMapScale(Real c) { m_fLightMapScale = c; }
	void SetLightningIntensity(Real i) { m_fLightningIntensity = i; }
};

} // namespace

namespace {

class CLightMapHost : public IGameWorldAppHost {
public:
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 1; }
	void SetGfxDetailLevel(I32) override {}
	CDraw3D* GetDraw3D(UI32 uiIndex) const override { return uiIndex == 0 ? m_spDraw3D.Get() : nullptr; }
	TSmartPtr<CDraw2D> CreateDraw2D(I32 iMode, I32 iQuads) override {
		TSmartPtr<CDraw2D> spDraw(new CDraw2D(UI32(iQuads), iMode == 1));
		spDraw->Init(nullptr, m_spBoxes, false);
		return spDraw;
	}
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDraw3D> m_spDraw3D;
};

// The light map is 128 texels a side (medium detail) over 64 world units
// around the focus at the origin: two texels per unit.
constexpr int kMapSide = 128;
constexpr Real kMapScale = 1.0f / 64.0f;

class GameWorldLightMapGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		namespace fs = std::filesystem;
		// The engine's shader sources with the fog shader's stand-in beside
		// them, one folder per process: the tests run side by side.
		m_Bundle = fs::temp_directory_path() / ("vorn_lightmap_bundle_" + std::to_string(getpid()));
		std::error_code error;
		fs::remove_all(m_Bundle, error);
		fs::create_directories(m_Bundle / "shaders", error);
		fs::copy(SourcePath("/data/bar/shaders/shaders/vorn"), m_Bundle / "shaders" / "vorn", fs::copy_options::recursive, error);
		ASSERT_FALSE(error) << error.message();
		std::ofstream(m_Bundle / "shaders" / "fow_alpha_test.fsh") << kFowFragment;

		m_pPlatform = std::make_unique<CGLTestPlatform>(64, 64, m_Bundle.c_str());
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pFactory = std::make_unique<CFowShaderFactory>();
		CShaderFactory::SetActive(m_pFactory.get());
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		m_pResources = std::make_unique<CResourceManager>();
		CTextureManager* pTextures = m_pResources->GetTextureManager();

		CWhiteTextureSource white;
		white.m_spTexture = pTextures->CreateTextureFromImage(WhiteImage(), String("white"), nullptr, 0);
		ASSERT_TRUE(white.m_spTexture);
		m_Host.m_spBoxes = new CGenboxCollection();
		m_spPlate = new CDrawPlate();
		const std::vector<char> plate = FlatPlateBytes();
		CConstBufferStream stream(plate.data(), UI32(plate.size()));
		ASSERT_TRUE(m_spPlate->ReadPlate(&stream, &white, String("white"), 0, m_Host.m_spBoxes));
		m_Host.m_spDraw3D = new CDraw3D(64);
		m_Host.m_spDraw3D->Init(nullptr, m_Host.m_spBoxes, false);
		SetGameWorldAppHost(&m_Host);

		m_spDb = MakeWorldDatabase();
		m_spWorld = MakeInitialisedWorld<CLightMapWorld>(m_spDb);
		m_spWorld->SetLightMapScale(kMapScale);
		// The brush the circles are drawn with, where the game's data keeps it.
		TSmartPtr<CTexture> spBrush = pTextures->CreateTextureFromImage(BrushImage(32), String("fow_blurred"), nullptr, 0);
		ASSERT_TRUE(spBrush);
		DBRef brush = m_spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("special").CreateChild("tex", "fow_blurred");
		ASSERT_TRUE(brush.IsValid());
		static_cast<CDBResource*>(brush.GetNode())->SetObject(spBrush);

		m_spCamera = new CSGCamera();
		m_spCamera->SetPerspective(1.0f, 60.0f, 1.0f, 200.0f);
		m_spCamera->LookAt(Vec3f(0.0f, 30.0f, -20.0f), Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.0f, 1.0f, 0.0f));
		m_spCamera->UpdateProjection();
	}
	void TearDown() override {
		m_spWorld.Release();
		m_spDb.Release();
		SetGameWorldAppHost(nullptr);
		m_spCamera.Release();
		m_spPlate.Release();
		m_Host.m_spDraw3D.Release();
		m_Host.m_spBoxes.Release();
		m_pResources.reset();
		if (m_pFactory) {
			CShaderFactory::SetActive(nullptr);
			m_pFactory.reset();
		}
		if (m_pDevice) {
			CRenderGL3::Install(nullptr);
			m_pDevice.reset();
		}
		m_pPlatform.reset();
		std::error_code ignored;
		std::filesystem::remove_all(m_Bundle, ignored);
	}
	// One frame's fog and light map around the focus; the map read back.
	std::vector<unsigned char> Frame(const Vec3f& focus = Vec3f(0.0f, 0.0f, 0.0f)) {
		m_spWorld->RenderFogOfWar(m_spCamera);
		m_spWorld->RenderLights(m_spCamera, focus);
		IRenderTarget* pMap = m_spWorld->GetEnv()->m_spLightMap;
		EXPECT_NE(pMap, nullptr);
		if (!pMap)
			return {};
		m_pDevice->SetRenderTarget(pMap, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		std::vector<unsigned char> texels = ReadPixels(0, 0, kMapSide, kMapSide);
		m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		return texels;
	}
	// The texel under the world point (x, z), focus at the origin: u = 0.5
	// + c x, v = 0.5 + c z, rows from the bottom as GL reads them.
	static const unsigned char* Texel(const std::vector<unsigned char>& map, Real x, Real z) {
		const int col = int(std::floor((0.5f + kMapScale * x) * kMapSide));
		const int row = int(std::floor((0.5f + kMapScale * z) * kMapSide));
		return &map[(size_t(row) * kMapSide + size_t(col)) * 4];
	}
	static int Alpha(const std::vector<unsigned char>& map, Real x, Real z) { return Texel(map, x, z)[3]; }
	// The alpha as a grey picture, for a person to look at.
	static void WriteAlpha(const std::string& name, const std::vector<unsigned char>& map) {
		std::vector<unsigned char> grey(map.size());
		for (size_t i = 0; i < map.size(); i += 4) {
			grey[i] = grey[i + 1] = grey[i + 2] = map[i + 3];
			grey[i + 3] = 255;
		}
		WritePNG(OutputPath(name), grey, kMapSide, kMapSide);
	}

	std::filesystem::path m_Bundle;
	std::unique_ptr<CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CFowShaderFactory> m_pFactory;
	std::unique_ptr<CResourceManager> m_pResources;
	TSmartPtr<CDrawPlate> m_spPlate;
	CLightMapHost m_Host;
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CLightMapWorld> m_spWorld;
	TSmartPtr<CSGCamera> m_spCamera;
};

bool NearRGB(const unsigned char* texel, int r, int g, int b) {
	return std::abs(texel[0] - r) <= 2 && std::abs(texel[1] - g) <= 2 && std::abs(texel[2] - b) <= 2;
}

TEST_F(GameWorldLightMapGLTest, WithoutFogEveryTexelIsInSightAndALightningFlashClearsBluish) {
	m_spWorld->SetFogOfWar(false);
	m_spWorld->SetupFogOfWar(0, 0, 64, 64);
	m_spWorld->AddRevealCircle(10.0f, 0.0f, 0.0f, 4.0f); // ignored with the fog off
	std::vector<unsigned char> map = Frame();
	ASSERT_EQ(map.size(), size_t(kMapSide * kMapSide * 4));
	for (size_t i = 0; i < map.size(); i += 4)
		ASSERT_EQ(map[i + 3], 255) << "texel " << i / 4;
	EXPECT_TRUE(NearRGB(Texel(map, 0.0f, 0.0f), 0, 0, 0));

	m_spWorld->SetLightningIntensity(0.5f);
	map = Frame();
	WritePNG(OutputPath("light_map_lightning.png"), map, kMapSide, kMapSide);
	for (const Vec2f& p : {Vec2f(0.0f, 0.0f), Vec2f(-30.0f, 30.0f), Vec2f(31.0f, -31.0f)}) {
		EXPECT_TRUE(NearRGB(Texel(map, p.x, p.y), 38, 38, 64)) << p.x << ", " << p.y;
		EXPECT_EQ(Alpha(map, p.x, p.y), 255);
	}
}

TEST_F(GameWorldLightMapGLTest, WithFogTheAlphaIsSightExploredGroundAndDarkOutsideTheLevel) {
	m_spWorld->SetLevelBounds({-24.0f, -24.0f, 24.0f, 24.0f});
	m_spWorld->SetupFogOfWar(0, 0, 64, 64);
	// An earlier frame explores (10, 0); this one sees (-10, 0) and a circle
	// astride the level's edge at x = -24.
	m_spWorld->AddRevealCircle(10.0f, 0.0f, 0.0f, 4.0f);
	Frame();
	m_spWorld->ClearRevealNow();
	m_spWorld->AddRevealCircle(-10.0f, 0.0f, 0.0f, 4.0f);
	m_spWorld->AddRevealCircle(-24.5f, 0.0f, 12.0f, 4.0f);
	// A flash lights the map; the fog's pass, bound again onto it, writes
	// only the alpha and keeps that colour.
	m_spWorld->SetLightningIntensity(1.0f);
	const std::vector<unsigned char> map = Frame();
	WriteAlpha("light_map_fog_alpha.png", map);
	EXPECT_EQ(Alpha(map, -10.0f, 0.0f), 255);
	// Kept in the fog target from the frame before: three quarters.
	EXPECT_NEAR(Alpha(map, 10.0f, 0.0f), 191, 2);
	// Round, not the brush's square: its corner beyond the radius stays dark.
	EXPECT_EQ(Alpha(map, 13.6f, 3.6f), 0);
	EXPECT_EQ(Alpha(map, 0.0f, 16.0f), 0);
	EXPECT_EQ(Alpha(map, 20.0f, -20.0f), 0);
	// Inside the level the edge circle is in full sight; past the edge,
	// under the same circle, nothing is.
	EXPECT_GE(Alpha(map, -23.5f, 12.0f), 250);
	EXPECT_EQ(Alpha(map, -25.5f, 12.0f), 0);
	EXPECT_EQ(Alpha(map, 0.0f, 26.0f), 0);
	for (const Vec2f& p : {Vec2f(-10.0f, 0.0f), Vec2f(10.0f, 0.0f), Vec2f(-25.5f, 12.0f), Vec2f(0.0f, 16.0f)})
		EXPECT_TRUE(NearRGB(Texel(map, p.x, p.y), 38, 38, 64)) << p.x << ", " << p.y;
}

TEST_F(GameWorldLightMapGLTest, ANewFogSizeMakesTheFogTargetAgainEmptyUntilASaveIsRead) {
	m_spWorld->SetupFogOfWar(0, 0, 64, 64);
	m_spWorld->AddRevealCircle(10.0f, 0.0f, 0.0f, 4.0f);
	Frame();
	IRenderTarget* pFirst = m_spWorld->GetEnv()->m_spFogTarget;
	ASSERT_NE(pFirst, nullptr);
	m_spWorld->ClearRevealNow();
	EXPECT_NEAR(Alpha(Frame(), 10.0f, 0.0f), 191, 2);
	EXPECT_EQ(m_spWorld->GetEnv()->m_spFogTarget.Get(), pFirst);

	m_spWorld->SetupFogOfWar(0, 0, 64, 48);
	m_spWorld->AddRevealCircle(-10.0f, 0.0f, 0.0f, 4.0f);
	std::vector<unsigned char> map = Frame();
	EXPECT_EQ(Alpha(map, 10.0f, 0.0f), 0);
	EXPECT_EQ(Alpha(map, -10.0f, 0.0f), 255);
	EXPECT_EQ(m_spWorld->GetRevealExplored().GetCount(), 2u);

	// A save read back asks for every explored circle once more.
	const DBRef save = m_spDb->GetRoot().GetOrCreateChild("save");
	m_spWorld->WriteFogOfWar(save);
	ASSERT_TRUE(m_spWorld->ReadFogOfWar(save));
	map = Frame();
	WriteAlpha("light_map_fog_reread.png", map);
	EXPECT_NEAR(Alpha(map, 10.0f, 0.0f), 191, 2);
	EXPECT_NEAR(Alpha(map, -10.0f, 0.0f), 191, 2);
	EXPECT_FALSE(m_spWorld->IsFogRedrawAll());
}

TEST_F(GameWorldLightMapGLTest, TheWorldSeenFromAboveLandsWhereTheMatrixReadsIt) {
	// A red patch on the ground at x 8..12, z 2..6, queued on the first 3D
	// batcher, which the light pass opens for its camera and draws.
	CDraw3D& draw = *m_Host.m_spDraw3D;
	draw.Begin3D(m_spCamera);
	draw.SetCustomPlane(Vec3f(-1.0f, 0.0f, 0.0f), Vec3f(0.0f, 0.0f, -1.0f), Vec2f(1.0f, 1.0f));
	draw.SetOrigin(Vec3f(0.0f, 0.0f, 0.0f));
	draw.SetDepthMode(false, false, false);
	draw.m_auiColors[0] = PackColor(255, 0, 0, 255);
	draw.FillRect(0, 0, 8.0f, 2.0f, 4.0f, 4.0f);
	m_spWorld->SetFogOfWar(false);
	const std::vector<unsigned char> map = Frame();
	WritePNG(OutputPath("light_map_patch.png"), map, kMapSide, kMapSide);
	EXPECT_TRUE(NearRGB(Texel(map, 10.0f, 4.0f), 255, 0, 0));
	// Not mirrored in either direction, and nothing around it.
	for (const Vec2f& p : {Vec2f(-10.0f, 4.0f), Vec2f(10.0f, -4.0f), Vec2f(14.0f, 4.0f), Vec2f(10.0f, 8.0f)})
		EXPECT_TRUE(NearRGB(Texel(map, p.x, p.y), 0, 0, 0)) << p.x << ", " << p.y;
}

TEST_F(GameWorldLightMapGLTest, TheFocusSnapsToTexelsAndTheMatrixMapsWorldPointsIntoTheMap) {
	// 0.022 units a world unit on 128 texels: steps of 1 / 2.816 units.
	m_spWorld->SetLightMapScale(0.022f);
	const Real step = 1.0f / 2.816f;
	struct SCase {
		Real x, z, fx, fz;
	};
	for (const SCase& c : {SCase {0.35f, -0.35f, 0.0f, 0.0f}, SCase {0.36f, -0.36f, step, -step},
			 SCase {1.0f, 2.0f, 2.0f * step, 5.0f * step}, SCase {-1.0f, 7.0f, -2.0f * step, 19.0f * step}}) {
		Frame(Vec3f(c.x, 3.0f, c.z));
		const TMatrix44<float>& m = m_spWorld->GetEnv()->m_mLightMap;
		EXPECT_FLOAT_EQ(m(0, 0), 0.022f);
		EXPECT_FLOAT_EQ(m(2, 1), 0.022f); // GL targets: +c
		EXPECT_NEAR(m(3, 0), 0.5f - 0.022f * c.fx, 1e-5f) << c.x;
		EXPECT_NEAR(m(3, 1), 0.5f - 0.022f * c.fz, 1e-5f) << c.z;
		EXPECT_FLOAT_EQ(m(3, 2), -3.0f);
	}
}

TEST_F(GameWorldLightMapGLTest, AFocusOnTheCameraKeepsTheLastMatrix) {
	m_spWorld->SetLightMapScale(0.0f);
	Frame();
	// 0.52 / (distance x projection scale), the scale of a 60 degree view.
	const Real c = 0.52f / (std::sqrt(30.0f * 30.0f + 20.0f * 20.0f) * (1.0f / std::tan(0.5235988f)));
	const TMatrix44<float> before = m_spWorld->GetEnv()->m_mLightMap;
	EXPECT_NEAR(before(0, 0), c, 1e-6f);
	Frame(m_spCamera->GetWorldPosition());
	const TMatrix44<float>& after = m_spWorld->GetEnv()->m_mLightMap;
	for (int r = 0; r < 4; ++r)
		for (int k = 0; k < 4; ++k)
			EXPECT_EQ(after(r, k), before(r, k)) << r << ", " << k;
	EXPECT_NE(m_spWorld->GetEnv()->m_spLightMap.Get(), nullptr);
}

} // namespace

namespace {

// The game's ground program over the fog of war: the light map's alpha
// darkens unrevealed ground. The ground (64 units a side about the origin)
// is drawn straight onto the screen from above, one pixel a world unit.
TEST_F(GameWorldLightMapGLTest, TheGroundProgramDrawsRevealedGroundBrighterThanTheFog) {
	namespace fs = std::filesystem;
	for (const char* source : {"Ground.vsh", "GroundLayers1.fsh"})
		fs::copy_file(std::string(SourcePath("/data/bar/shaders/shaders/")) + source, m_Bundle / "shaders" / source);
	{
		CDBConsole console(m_spDb, 0);
		console.Execute("node game { node appshaders { node programs { node groundlayers1 { string type = \"PE_Ground\"; "
						"string vertex = \"Ground.vsh\"; string fragment = \"GroundLayers1.fsh\"; } } } }");
		CDBConsole::FreeLexicons();
	}
	CAppShaderFactory game(m_spDb);
	ASSERT_NE(game.m_Ground.m_apPrograms[0], nullptr);

	m_spWorld->SetLevelBounds({-32.0f, -32.0f, 32.0f, 32.0f});
	m_spWorld->SetupFogOfWar(0, 0, 64, 64);
	m_spWorld->AddRevealCircle(-10.0f, 0.0f, 0.0f, 6.0f);
	Frame();

	struct SVertex {
		float p[3], n[3];
		UI32 colour;
		float uv[2];
	};
	const SVertex corners[4] = {{{-32, 0, -32}, {0, 1, 0}, 0xFFFFFFFFu, {0, 0}}, {{32, 0, -32}, {0, 1, 0}, 0xFFFFFFFFu, {1, 0}},
		{{32, 0, 32}, {0, 1, 0}, 0xFFFFFFFFu, {1, 1}}, {{-32, 0, 32}, {0, 1, 0}, 0xFFFFFFFFu, {0, 1}}};
	SVertexBuffer vertices;
	vertices.Create(0x2121u, 4, PRIM_TRIANGLES, 1);
	std::memcpy(vertices.Lock(0, 4), corners, sizeof(corners));
	vertices.Unlock(4);
	SIndexBuffer indices;
	indices.Create(SIndexBuffer::INDEX_16, 6, PRIM_TRIANGLES, 1);
	const UI16 order[6] = {0, 1, 2, 0, 2, 3};
	std::memcpy(indices.Lock(0, 6), order, sizeof(order));
	indices.Unlock();

	// World x and z straight to clip x and y; the light map's own matrix
	// places the ground in the map.
	TMatrix44<> view;
	view(0, 0) = 1.0f / 32.0f;
	view(2, 1) = 1.0f / 32.0f;
	view(3, 2) = 0.5f;
	view(3, 3) = 1.0f;
	m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	m_pDevice->SetViewMatrix(view);
	m_pDevice->SetProjectionMatrix(TMatrix44<>::Identity());
	SSGRenderContext context;
	TSmartPtr<CTexture> spWhite = m_pResources->GetTextureManager()->CreateTextureFromImage(WhiteImage(), String("white"), nullptr, 0);
	context.m_PassState.m_apOverrideTextures[0] = spWhite;
	SRenderCall call;
	call.m_pVertexBuffer = &vertices;
	call.m_pIndexBuffer = &indices;
	call.m_uiFlags = RCF_NO_DEPTH_TEST | RCF_NO_DEPTH_WRITE;
	call.m_ContextLink = m_spWorld->GetInstanceEnv();
	ASSERT_EQ(call.SetShader(&game.m_Ground, &context), 1);
	m_pDevice->SubmitCall(call, 0, 6, PRIM_TRIANGLES, 1);
	const std::vector<unsigned char> frame = ReadPixels(0, 0, 64, 64);
	WritePNG(OutputPath("ground_fog_of_war.png"), frame, 64, 64);
	// Pixel (x + 32, z + 32) shows the world point (x, z).
	auto Grey = [&](int x, int z) { return int(frame[(size_t(z + 32) * 64 + size_t(x + 32)) * 4]); };
	const int inside = Grey(-10, 0), outside = Grey(12, 16);
	EXPECT_GT(inside - outside, 40) << inside << " inside, " << outside << " outside";
}

} // namespace

namespace {

// Game lights add themselves into the map: a white light of intensity 1
// raises its texels by two thirds of full, nothing beyond its rectangle,
// and two overlapping lights add up.
TEST_F(GameWorldLightMapGLTest, PointLightsAddThemselvesIntoTheMap) {
	SGenbox* pSaved = LIGHTBLOB2_ADD;
	LIGHTBLOB2_ADD = m_Host.m_spBoxes->Find("box").Get();
	m_spWorld->SetFogOfWar(false);
	m_spWorld->SetupFogOfWar(0, 0, 64, 64);
	DBRef lights = m_spDb->GetRoot().GetOrCreateChild("level").GetOrCreateChild("lights");
	m_spWorld->GetLights().SetLightsNode(lights);
	const auto add = [&](const char* name, const Vec3f& at, Real intensity) {
		db::CDBGameLight* pLight = new db::CDBGameLight();
		CDBNodePtr spNode(pLight);
		spNode->SetName(name);
		EXPECT_TRUE(lights.GetNode()->AddChild(spNode));
		pLight->SetPosition(at);
		pLight->SetRadius(4.0f);
		pLight->m_fIntensity = intensity;
	};
	add("one", Vec3f(-10.0f, 0.0f, 0.0f), 1.0f);
	add("left", Vec3f(10.0f, 0.0f, -1.0f), 0.5f);
	add("right", Vec3f(10.0f, 0.0f, 1.0f), 0.5f);
	const std::vector<unsigned char> map = Frame();
	LIGHTBLOB2_ADD = pSaved;
	ASSERT_EQ(map.size(), size_t(kMapSide * kMapSide * 4));
	WritePNG(OutputPath("light_map_lights.png"), map, kMapSide, kMapSide);
	const unsigned char* centre = Texel(map, -10.0f, 0.0f);
	for (int c = 0; c < 3; ++c)
		EXPECT_NEAR(centre[c], 169, 3) << c;
	for (const Vec2f& p : {Vec2f(-10.0f, 4.6f), Vec2f(-10.0f, -4.6f), Vec2f(-14.6f, 0.0f), Vec2f(-5.4f, 0.0f)})
		EXPECT_LE(Texel(map, p.x, p.y)[0], 2) << p.x << ", " << p.y;
	// A half light carries half the alpha too, and the additive blend
	// weighs it by that alpha: a quarter of the full light each, and where
	// the two overlap they add up.
	EXPECT_NEAR(Texel(map, 10.0f, -4.5f)[0], 42, 3);
	EXPECT_NEAR(Texel(map, 10.0f, 4.5f)[0], 42, 3);
	EXPECT_NEAR(Texel(map, 10.0f, 0.0f)[0], 84, 4);
}

// A fire's effect carries its light: played in the world and drawn, the
// effect adds its light into the map where it burns, as a camp fire lights
// the ground round it.
TEST_F(GameWorldLightMapGLTest, AFiresEffectAddsItsLightIntoTheMap) {
	SGenbox* pSaved = LIGHTBLOB2_ADD;
	LIGHTBLOB2_ADD = m_Host.m_spBoxes->Find("box").Get();
	m_spWorld->SetFogOfWar(false);
	m_spWorld->SetupFogOfWar(0, 0, 64, 64);
	m_spWorld->GetLights().SetLightsNode(m_spDb->GetRoot().GetOrCreateChild("level").GetOrCreateChild("lights"));
	const DBRef fx = m_spDb->GetRoot().GetOrCreateChild("fx");
	TSmartPtr<db::CDBGameLight> spFlame(new db::CDBGameLight());
	spFlame->SetName("flame");
	spFlame->SetRadius(4.0f);
	ASSERT_TRUE(fx.GetNode()->AddChild(CDBNodePtr(spFlame.Get())));
	DBRef fire = fx.GetOrCreateChild("fire");
	TSmartPtr<CDBGameFX_Simple> spTemplate(new CDBGameFX_Simple());
	spTemplate->SetName("instance");
	spTemplate->m_strLight = String("/fx.flame");
	ASSERT_TRUE(fire.GetNode()->AddChild(CDBNodePtr(spTemplate.Get())));

	TSmartPtr<CDBGameFX> spEffect = m_spWorld->GetEffects().CreateFX(fire);
	ASSERT_NE(spEffect.Get(), nullptr);
	spEffect->SetPosition(Vec3f(-10.0f, 0.0f, 0.0f));
	m_spWorld->GetEffects().Update(0.1f);
	ASSERT_NE(static_cast<CDBGameFX_Simple*>(spEffect.Get())->GetLight(), nullptr);
	m_spWorld->GetEffects().Draw(m_spCamera, m_spWorld->GetRenderContext());
	const std::vector<unsigned char> map = Frame();
	LIGHTBLOB2_ADD = pSaved;
	ASSERT_EQ(map.size(), size_t(kMapSide * kMapSide * 4));
	WritePNG(OutputPath("light_map_fire.png"), map, kMapSide, kMapSide);
	EXPECT_GT(Texel(map, -10.0f, 0.0f)[0], 100);
	// Lit where it burns only (the brush here is the plain box).
	for (const Vec2f& p : {Vec2f(-10.0f, 12.0f), Vec2f(-10.0f, -12.0f), Vec2f(10.0f, 0.0f)})
		EXPECT_LE(Texel(map, p.x, p.y)[0], 2) << p.x << ", " << p.y;
}

} // namespace

namespace {

// A lens flare over the frame: the flare program adds the light's glow in a
// square of r pixels centred on its projected point, and nothing beyond. (The
// test platform's view is wider than the 64-pixel target, so the square is
// narrower than it is tall.)
TEST_F(GameWorldLightMapGLTest, AFlareGlowsCentredOnTheLightsProjectedPoint) {
	namespace fs = std::filesystem;
	for (const char* source : {"LensFlare.vsh", "LensFlare.fsh"})
		fs::copy_file(std::string(SourcePath("/data/bar/shaders/shaders/")) + source, m_Bundle / "shaders" / source);
	{
		CDBConsole console(m_spDb, 0);
		console.Execute("node game { node appshaders { node programs { "
						"node lensflare { string vertex = \"LensFlare.vsh\"; string fragment = \"LensFlare.fsh\"; } "
						"node lensflarefloat { string vertex = \"LensFlare.vsh\"; string fragment = \"LensFlare.fsh\"; } } } }");
		CDBConsole::FreeLexicons();
	}
	CAppShaderFactory game(m_spDb);
	ASSERT_NE(game.m_LensFlare.m_pProgram, nullptr);
	CShaderFactory::SetActive(&game);
	SGenbox* pSaved = LIGHTBLOB_ADD;
	LIGHTBLOB_ADD = m_Host.m_spBoxes->Find("box").Get();
	m_spWorld->SetFogOfWar(false);
	m_spWorld->GetInstanceEnv()->m_WorldEnv = m_spWorld->GetEnv();
	m_spWorld->GetRenderContext().m_pEnvironment = m_spWorld->GetInstanceEnv();
	DBRef lights = m_spDb->GetRoot().GetOrCreateChild("level").GetOrCreateChild("lights");
	m_spWorld->GetLights().SetLightsNode(lights);
	db::CDBGameLight* pLight = new db::CDBGameLight();
	CDBNodePtr spNode(pLight);
	spNode->SetName("gate");
	ASSERT_TRUE(lights.GetNode()->AddChild(spNode));
	// A flare of 4 at signal 0.1: r = 85 x 64 / 1080 x 4 = 20 pixels, S 0.4
	// (no streak), each channel 0.28 + (0.4 - 0.28) x 0.1 = 0.292 of full.
	pLight->m_fFlare = 4.0f;
	pLight->m_iChannel = 5;
	m_spWorld->SetSignal(5, 0.1f);
	m_spCamera->Apply();
	m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	const std::vector<unsigned char> before = ReadPixels(0, 0, 64, 64);
	m_spWorld->GetLights().Render3D(m_spCamera, nullptr);
	const std::vector<unsigned char> after = ReadPixels(0, 0, 64, 64);
	CShaderFactory::SetActive(m_pFactory.get());
	LIGHTBLOB_ADD = pSaved;
	WritePNG(OutputPath("lens_flare.png"), after, 64, 64);
	const auto rise = [&](int x, int y) {
		const size_t i = (size_t(y) * 64 + size_t(x)) * 4;
		return int(after[i]) - int(before[i]);
	};
	EXPECT_NEAR(rise(32, 32), 74, 4);
	EXPECT_NEAR(rise(32, 40), 74, 4);
	EXPECT_NEAR(rise(32, 24), 74, 4);
	for (const auto& p : {std::pair(32, 45), std::pair(32, 19), std::pair(19, 32), std::pair(45, 32)})
		EXPECT_EQ(rise(p.first, p.second), 0) << p.first << ", " << p.second;
}

} // namespace
