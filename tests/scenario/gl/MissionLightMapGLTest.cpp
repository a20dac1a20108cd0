// The mission's fog on the light map, drawn by the OpenGL ES device on Mesa
// and read back as tests/world/gl/GameWorldLightMapGLTest.cpp reads it: the
// beacon of the mission fixture level (fixtures/scenario/mission.hxx), taken
// into the run state, reveals 6 around itself every frame, so the light
// map's alpha is full there and nothing on the far ground. The map's alpha
// goes to the test folder as a PNG for a person to look at.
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
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioHost.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectDef.h"
#include "tests/render/gles/GLTestContext.h"
#include "tests/TestPaths.h"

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

// The mission world with the passes opened to the test.
class CMissionLightMapWorld : public CGameWorldScenario {
public:
	explicit CMissionLightMapWorld(const DBRef& scenario) : CGameWorldScenario(scenario) {}
	using CGameWorld::RenderFogOfWar;
	using CGameWorld::RenderLights;
};

struct SMissionHost : IScenarioHost {
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef m_Scenario;
};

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

// The light map is 128 texels a side over 1 / 0.022 world units around
// the focus (the mission world's fixed scale).
constexpr int kMapSide = 128;
constexpr Real kMapScale = 0.022f;

class MissionLightMapGLTest : public ::testing::Test {
protected:
	void SetUp() override {
		VORN_REQUIRE_GL();
		namespace fs = std::filesystem;
		m_Bundle = fs::temp_directory_path() / ("vorn_mission_lightmap_" + std::to_string(getpid()));
		std::error_code error;
		fs::remove_all(m_Bundle, error);
		fs::create_directories(m_Bundle / "shaders", error);
		fs::copy(SourcePath("/data/bar/shaders/shaders/vorn"), m_Bundle / "shaders" / "vorn", fs::copy_options::recursive, error);
		fs::copy(SourcePath("/tests/fixtures/scenario/mission.hxx"), m_Bundle / "mission.hxx", error);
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

		m_spDb = new CDatabase();
		m_spDb->GetRoot().Rename("SG");
		RegisterWorldClasses(m_spDb);
		RegisterGameObjects(m_spDb);
		CGameCharacter::Register(m_spDb);
		RegisterGameLocatorKinds(*m_spDb);
		RegisterGameObjectDef(*m_spDb);
		RegisterScenarioNodeKinds(*m_spDb);
		ASSERT_EQ(m_spDb->LoadTextInto("mission.hxx", m_spDb->GetRoot()), 1);
		m_MissionHost.m_Scenario = m_spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
		SetScenarioHost(&m_MissionHost);
		// The brush the circles are drawn with, where the game's data keeps it.
		TSmartPtr<CTexture> spBrush = pTextures->CreateTextureFromImage(BrushImage(32), String("fow_blurred"), nullptr, 0);
		ASSERT_TRUE(spBrush);
		DBRef brush = m_spDb->GetRoot().GetOrCreateChild("game").GetOrCreateChild("special").CreateChild("tex", "fow_blurred");
		ASSERT_TRUE(brush.IsValid());
		static_cast<CDBResource*>(brush.GetNode())->SetObject(spBrush);

		m_spWorld = MakeRef<CMissionLightMapWorld>(m_MissionHost.m_Scenario);
		ASSERT_TRUE(m_spWorld->Init(m_spDb->GetRoot().FindChild("level")));
		m_spCamera = new CSGCamera();
		m_spCamera->SetPerspective(1.0f, 60.0f, 1.0f, 200.0f);
		m_spCamera->LookAt(Vec3f(0.0f, 30.0f, -20.0f), Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.0f, 1.0f, 0.0f));
		m_spCamera->UpdateProjection();
	}
	void TearDown() override {
		m_spWorld.Release();
		SetScenarioHost(nullptr);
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
	// One frame's fog and light map around the origin; the map read back.
	std::vector<unsigned char> Frame() {
		m_spWorld->RenderFogOfWar(m_spCamera);
		m_spWorld->RenderLights(m_spCamera, Vec3f(0.0f, 0.0f, 0.0f));
		IRenderTarget* pMap = m_spWorld->GetEnv()->m_spLightMap;
		EXPECT_NE(pMap, nullptr);
		if (!pMap)
			return {};
		m_pDevice->SetRenderTarget(pMap, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		std::vector<unsigned char> texels = ReadPixels(0, 0, kMapSide, kMapSide);
		m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		return texels;
	}
	// The alpha of the texel under the world point (x, z).
	static int Alpha(const std::vector<unsigned char>& map, Real x, Real z) {
		const int col = int(std::floor((0.5f + kMapScale * x) * kMapSide));
		const int row = int(std::floor((0.5f + kMapScale * z) * kMapSide));
		return map[(size_t(row) * kMapSide + size_t(col)) * 4 + 3];
	}

	std::filesystem::path m_Bundle;
	std::unique_ptr<CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CFowShaderFactory> m_pFactory;
	std::unique_ptr<CResourceManager> m_pResources;
	TSmartPtr<CDrawPlate> m_spPlate;
	CLightMapHost m_Host;
	SMissionHost m_MissionHost;
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CMissionLightMapWorld> m_spWorld;
	TSmartPtr<CSGCamera> m_spCamera;
};

TEST_F(MissionLightMapGLTest, TheBeaconRevealsSixAroundItselfAndTheFarGroundStaysDark) {
	m_MissionHost.m_Scenario.SetUI32("state", 1);
	m_spWorld->Update(0.1f);
	const std::vector<unsigned char> map = Frame();
	ASSERT_EQ(map.size(), size_t(kMapSide * kMapSide * 4));
	std::vector<unsigned char> grey(map.size());
	for (size_t i = 0; i < map.size(); i += 4) {
		grey[i] = grey[i + 1] = grey[i + 2] = map[i + 3];
		grey[i + 3] = 255;
	}
	WritePNG(OutputPath("mission_light_map_alpha.png"), grey, kMapSide, kMapSide);
	// The beacon stands at (8.5, 8.5).
	for (const Vec2f& d : {Vec2f(0, 0), Vec2f(2, 0), Vec2f(0, -2), Vec2f(-1.5f, 1.5f)})
		EXPECT_EQ(Alpha(map, 8.5f + d.x, 8.5f + d.y), 255) << d.x << ", " << d.y;
	EXPECT_EQ(Alpha(map, -20.0f, -20.0f), 0);
}

} // namespace
