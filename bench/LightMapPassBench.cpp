// The world's light-map pass on the headless Mesa context: the map at 256 x
// 256 texels, cleared, and 200 point lights of radius 3 added into it through
// the light-map batcher (BM_LightMapPass256), beside its unit of work, one
// full-screen quad drawn into the same target by the device's copy pass
// (BM_FullScreenQuad256). Both are timed to the finish of every run.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/Genbox.h"
#include "engine/render/TextureManager.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/image/Image.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw2D.h"
#include "game/draw/Draw3D.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/objects/GameLights.h"
#include "tests/render/gles/GLTestContext.h"

#include <GLES3/gl31.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace vorn;

namespace {

// The side serves the platform's view, the world's light map and the quad's source target alike,
// so the two benchmarks fill the same number of texels. The texel read back in BM_LightMapPass256
// is worked out for 256 and has to move if this changes.
constexpr I32 kPassBenchSide = 256;
constexpr UI32 kPassBenchLights = 200;

// The using-declaration makes RenderLights callable from the benchmarks, so the light pass is
// timed without the rest of a frame.
class CPassBenchWorld : public CGameWorld {
public:
	using CGameWorld::RenderLights;
	void SetLightMapScale(Real c) { m_fLightMapScale = c; }
};

// The world reaches its drawing objects through this host. Start fills both pointers before it
// hands the host over, and the host has to outlive the world.
class CPassBenchHost : public IGameWorldAppHost {
public:
	DBRef GetProfileSettings() override { return DBRef(); }
	I32 GetGfxDetailLevel() override { return 2; }
	void SetGfxDetailLevel(I32) override {}
	CDraw3D* GetDraw3D(UI32 uiIndex) const override { return uiIndex == 0 ? m_spDraw3D.Get() : nullptr; }
	// The batcher is initialised with the shared box collection, so m_spBoxes must hold the
	// plate's boxes before the world asks for one.
	TSmartPtr<CDraw2D> CreateDraw2D(I32 iMode, I32 iQuads) override {
		TSmartPtr<CDraw2D> spDraw(new CDraw2D(UI32(iQuads), iMode == 1));
		spDraw->Init(nullptr, m_spBoxes, false);
		return spDraw;
	}
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDraw3D> m_spDraw3D;
};

// Answers one texture, whatever the plate asks for.
class CPassBenchTextures : public IDBTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char*, UI32) override { return TSmartPtr<CRefObject>(m_spTexture.Get()); }
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
	TSmartPtr<CTexture> m_spTexture;
};

// A plate of one 4 x 4 white page holding two full boxes: the batcher's
// flat box and the light's blob.
std::vector<char> PassBenchPlate() {
	std::vector<char> out;
	// Writes a word low byte first, whatever the machine's own order: 0x10000 goes out as 00 00 01
	// 00.
	const auto put = [&](UI32 w) {
		for (int s = 0; s < 32; s += 8)
			out.push_back(char(w >> s));
	};
	for (UI32 w : {0x42504C54u, 4u, 4u, 4u, 0u, 0u, 1u, 1u, 0u, 2u, 0u})
		put(w);
	for (const char* name : {"flatbox", "box"}) {
		for (UI32 w : {0u, 0u, 0x10000u, 0x10000u})
			put(w);
		out.insert(out.end(), {0, 0, 0, 0});
		put(0);
		// The length counts the closing zero, which is copied too: "flatbox" gives 8 and "box"
		// gives 4. With the 24 bytes before it and the two length bytes, the records take 34 and
		// 30 bytes, and the plate 108 with its 44-byte head.
		const UI16 count = UI16(std::strlen(name) + 1);
		out.push_back(char(count));
		out.push_back(char(count >> 8));
		out.insert(out.end(), name, name + count);
	}
	return out;
}

// Holds what one benchmark call needs. The world host and the box global point into this object,
// so it must stay where it is from Start until its destructor has run.
struct SPassBenchScene {
	std::unique_ptr<test::CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CResourceManager> m_pResources;
	TSmartPtr<CDrawPlate> m_spPlate;
	CPassBenchHost m_Host;
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<CPassBenchWorld> m_spWorld;
	TSmartPtr<CSGCamera> m_spCamera;
	TSmartPtr<IRenderTarget> m_spSource;
	SGenbox* m_pSavedBlob = nullptr;
	bool m_bReady = false;

	// Builds from the bottom up: context, platform, device, texture, plate, host, level, world,
	// camera, source target. The first step that fails returns early and leaves m_bReady false,
	// which is what TimePass tests.
	bool Start() {
		if (!test::MakeGLContext())
			return false;
		m_pPlatform = std::make_unique<test::CGLTestPlatform>(kPassBenchSide, kPassBenchSide, test::SourcePath("/data/bar/shaders"));
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		m_pResources = std::make_unique<CResourceManager>();
		TSmartPtr<CImage> spWhite(new CImage(4, 4, RGBA_8888, String("white")));
		// 4 x 4 texels of 4 bytes are 64 bytes; all 0xFF makes them opaque white, so the texture
		// leaves the light colours unchanged when multiplied in.
		std::memset(spWhite->GetData(0), 0xFF, 64);
		CPassBenchTextures white;
		white.m_spTexture = m_pResources->GetTextureManager()->CreateTextureFromImage(spWhite, String("white"), nullptr, 0);
		if (!white.m_spTexture)
			return false;
		m_Host.m_spBoxes = new CGenboxCollection();
		m_spPlate = new CDrawPlate();
		const std::vector<char> plate = PassBenchPlate();
		CConstBufferStream stream(plate.data(), UI32(plate.size()));
		if (!m_spPlate->ReadPlate(&stream, &white, String("white"), 0, m_Host.m_spBoxes))
			return false;
		m_Host.m_spDraw3D = new CDraw3D(64);
		m_Host.m_spDraw3D->Init(nullptr, m_Host.m_spBoxes, false);
		SetGameWorldAppHost(&m_Host);
		// The global is a raw pointer into this scene's box collection. The old value is kept so
		// that the destructor can put it back before the collection goes.
		m_pSavedBlob = LIGHTBLOB2_ADD;
		LIGHTBLOB2_ADD = m_Host.m_spBoxes->Find("box").Get();

		m_spDb = new CDatabase();
		RegisterGameLightKinds(*m_spDb);
		const DBRef level = m_spDb->GetRoot().GetOrCreateChild("level");
		level.GetOrCreateChild("environment");
		const DBRef lights = level.GetOrCreateChild("lights");
		// A 20 x 10 grid over the 64 units the map covers.
		for (UI32 i = 0; i < kPassBenchLights; ++i) {
			db::CDBGameLight* pLight = new db::CDBGameLight();
			// The smart pointer owns the new node before it is named and joined to the tree, where
			// the parent keeps it.
			CDBNodePtr spNode(pLight);
			char name[16];
			std::snprintf(name, sizeof(name), "l%03u", i);
			spNode->SetName(name);
			lights.GetNode()->AddChild(spNode);
			// Light 0 stands at (-28.5, -27) and light 199 at (28.5, 27). With radius 3 the
			// outermost reach is 31.5, just inside the 32 units on either side of the centre.
			pLight->SetPosition(Vec3f(Real(i % 20) * 3.0f - 28.5f, 0.0f, Real(i / 20) * 6.0f - 27.0f));
			pLight->SetRadius(3.0f);
		}
		m_spWorld = MakeRef<CPassBenchWorld>();
		if (!m_spWorld->Init(level) || !m_spWorld->GetEnv())
			return false;
		m_spWorld->GetEnv()->m_iLightMapSize = kPassBenchSide;
		// One unit is 1/64 of the map, so 256 texels give 4 texels per unit and a light of radius
		// 3 covers 24 texels across.
		m_spWorld->SetLightMapScale(1.0f / 64.0f);
		m_spWorld->SetFogOfWar(false);
		m_spWorld->GetLights().SetLightsNode(lights);

		m_spCamera = new CSGCamera();
		m_spCamera->SetPerspective(1.0f, 60.0f, 1.0f, 200.0f);
		m_spCamera->LookAt(Vec3f(0.0f, 30.0f, -20.0f), Vec3f(0.0f, 0.0f, 0.0f), Vec3f(0.0f, 1.0f, 0.0f));
		m_spCamera->UpdateProjection();

		SRenderTargetDesc desc;
		desc.m_uiFlags = 0x25F;
		desc.m_iWidth = kPassBenchSide;
		desc.m_iHeight = kPassBenchSide;
		desc.m_aAttachments[0].m_iFormat = 1;
		desc.m_aAttachments[0].m_bFilter = true;
		// The quad reads from this target, which has the map's size, so the copy is one texel to
		// one. It comes last in Start, and its success is what sets m_bReady.
		m_spSource = m_pDevice->CreateRenderTarget(desc);
		m_bReady = m_spSource != nullptr;
		return m_bReady;
	}

	// Null until RenderLights has run once, because the pass itself makes the map.
	IRenderTarget* Map() const { return m_spWorld ? m_spWorld->GetEnv()->m_spLightMap.Get() : nullptr; }

	// The order matters: the box global is restored while the boxes still exist, the world goes
	// before the database and host it uses, and the graphics objects go before the resource
	// manager. The device is uninstalled here but destroyed afterwards with the members, followed
	// by the platform.
	~SPassBenchScene() {
		LIGHTBLOB2_ADD = m_pSavedBlob;
		m_spSource.Release();
		m_spWorld.Release();
		m_spDb.Release();
		SetGameWorldAppHost(nullptr);
		m_spCamera.Release();
		m_spPlate.Release();
		m_Host.m_spDraw3D.Release();
		m_Host.m_spBoxes.Release();
		m_pResources.reset();
		if (m_pDevice)
			CRenderGL3::Install(nullptr);
	}
};

// Runs the work once untimed, so that first-use costs such as making the map stay out of the
// figures. The glFinish inside the loop makes every iteration wait for its drawing; without it
// mostly the queuing of commands would be timed.
template <class F> void TimePass(benchmark::State& state, const SPassBenchScene& scene, F work) {
	if (!scene.m_bReady) {
		state.SkipWithError("no OpenGL ES context or targets");
		return;
	}
	work();
	glFinish();
	for (auto _ : state) {
		work();
		glFinish();
	}
	state.SetItemsProcessed(state.iterations());
}

void BM_LightMapPass256(benchmark::State& state) {
	// The library may call this function several times while it settles the iteration count, and
	// each call builds and tears down a whole scene outside the timed loop. Start's result can be
	// dropped because TimePass reads m_bReady.
	SPassBenchScene scene;
	scene.Start();
	TimePass(state, scene, [&] { scene.m_spWorld->RenderLights(scene.m_spCamera, Vec3f(0.0f, 0.0f, 0.0f)); });
	if (IRenderTarget* pMap = scene.Map()) {
		state.counters["map_side"] = double(pMap->GetWidth());
		// The red of the texel under the light at (1.5, 3): lit, not the
		// cleared 0, shows the lights went in.
		scene.m_pDevice->SetRenderTarget(pMap, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		unsigned char texel[4] = {};
		// The map's centre is texel 128 and a unit is 4 texels, so x is 128 + 1.5 * 4 = 134 and y
		// is 128 + 3 * 4 = 140. That is light 110, in column 10 of row 5.
		glReadPixels(134, 140, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
		scene.m_pDevice->SetRenderTarget(nullptr, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
		state.counters["lit_red"] = double(texel[0]);
	}
}
BENCHMARK(BM_LightMapPass256)->Unit(benchmark::kMicrosecond);

void BM_FullScreenQuad256(benchmark::State& state) {
	SPassBenchScene scene;
	scene.Start();
	// The pass once makes the map; the quad then goes into that target.
	if (scene.m_bReady)
		scene.m_spWorld->RenderLights(scene.m_spCamera, Vec3f(0.0f, 0.0f, 0.0f));
	// Still null when Start failed, in which case the benchmark is reported as skipped before any
	// timing.
	IRenderTarget* pMap = scene.Map();
	if (!pMap) {
		state.SkipWithError("no light map");
		return;
	}
	state.counters["map_side"] = double(pMap->GetWidth());
	TimePass(state, scene, [&] { scene.m_pDevice->ApplyShader(scene.m_spSource, pMap, nullptr, 0, nullptr, nullptr); });
}
BENCHMARK(BM_FullScreenQuad256)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
