// The world map's destination stack on the headless Mesa context: a frame
// of seven event cards (the pile of five, the peeking card and the incoming
// one, half a swipe back), each drawn in perspective through its own camera
// and 3D batcher inside its own clip, beside the floor: the quads of the
// same seven faces, already in one vertex buffer, drawn by one indexed draw.
// Both wait for the frame (glFinish) and report quads and draw calls per
// frame. The cards have no campaign behind them (no biome picture, empty
// texts), so their faces are the plain card with its boxes.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/GenboxResolver.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/TextureManager.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/shader/ShaderFactory.h"
#include "game/app/EngineKinds.h"
#include "game/app/RegisterTypes.h"
#include "game/draw/Draw2D.h"
#include "game/draw/FontSetup.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "bench/QuadFloor.h"
#include "tests/TestPaths.h"
#include "tests/render/gles/GLTestContext.h"
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>
#include "game/ui/worldmap/UIMapDestinationStack.h"

using namespace vorn;

namespace {

constexpr int W = 1024, H = 768;
constexpr UI32 QUAD_ROOM = 8192;
constexpr int CARDS = 7;

class CViewPlatform : public test::CGLTestPlatform {
public:
	CViewPlatform() : test::CGLTestPlatform(W, H) {}
	I32 GetViewWidth() const override { return W; }
	I32 GetViewHeight() const override { return H; }
};

class CPlainTextures : public IDBTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 flags) override {
		return TSmartPtr<CRefObject>(new CTexture(String(path), flags));
	}
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
};

bool ReadPlate(CDrawPlate* pPlate, const std::string& path, const char* texture, CGenboxCollection* pBoxes) {
	static CPlainTextures s_Textures;
	std::ifstream in(path, std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	return !bytes.empty() && pPlate->ReadPlate(&stream, &s_Textures, String(texture), 0, pBoxes);
}

// The engine application the styles are read through: its database holds
// the interface's source, and it hosts the interface's fonts and atlas.
class CBenchApp : public CEngineGameApp, public IUIAppHost {
public:
	explicit CBenchApp(CPlatform* pPlatform) : CEngineGameApp(pPlatform) {
		InstallEngineNodeKinds();
		m_spDatabase = new CDatabase();
		RegisterAppNodeTypes(*m_spDatabase);
	}
	CDatabase* GetDatabase(const char*) override { return m_spDatabase; }
	CDrawBase* GetUIDraw() override { return m_pDraw; }
	CFontCollection* GetUIFonts() override { return m_pFonts; }
	CGenboxCollection* GetUIGenboxes() override { return m_pBoxes; }
	CDraw3D* GetDraw3D(UI32) const override { return nullptr; }
	SInputDeviceTracker& GetInputDeviceTracker() override { return m_Tracker; }
	double GetClock() const override { return 0.0; }
	void SetClock(double) override {}
	CSimulation* GetSimulation() override { return nullptr; }
	void GoToStage(const String&) override {}
	I32 SaveGame() override { return 0; }
	void ExitToTitle() override {}
	void DrawBlurPanel(CDrawBase&, const Rect&, I32, const Color4&, const Color4&) override {}

	SInputDeviceTracker m_Tracker;
	TSmartPtr<CDatabase> m_spDatabase;
	CDrawBase* m_pDraw = nullptr;
	CFontCollection* m_pFonts = nullptr;
	CGenboxCollection* m_pBoxes = nullptr;
};

struct SScene {
	std::unique_ptr<CViewPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
	std::unique_ptr<CBenchApp> m_pApp;
	std::unique_ptr<CGenboxResolver> m_pResolver;
	TSmartPtr<CGenboxCollection> m_spBoxes, m_spGlyphs;
	std::vector<TSmartPtr<CDrawPlate>> m_Plates;
	TSmartPtr<CFontCollection> m_spFonts;
	TSmartPtr<CDraw2D> m_spDraw;
	TSmartPtr<UIMapDestinationStack> m_spStack;
	SRenderStats m_Stats;

	bool Start() {
		if (!test::MakeGLContext())
			return false;
		m_pPlatform = std::make_unique<CViewPlatform>();
		m_pDevice = std::make_unique<CRenderGL3>();
		CRenderGL3::Install(m_pDevice.get());
		m_pDevice->BeginFrame();
		m_pDevice->SetRenderTarget(nullptr, 1, 1);
		m_pDevice->SetStats(&m_Stats);
		m_spBoxes = new CGenboxCollection();
		m_spGlyphs = new CGenboxCollection();
		const std::string generated = VORN_GENERATED_DIR;
		for (int i = 0;; ++i) {
			const std::string name = "ui_" + std::to_string(i);
			const std::string plate = generated + "/frontend/ui/atlas/" + name + ".plate";
			if (!std::filesystem::exists(plate))
				break;
			m_Plates.emplace_back(new CDrawPlate());
			if (!ReadPlate(m_Plates.back(), plate, ("ui/atlas/" + name + ".png").c_str(), m_spBoxes))
				return false;
		}
		for (int i = 0; i < 3; ++i) {
			m_Plates.emplace_back(new CDrawPlate());
			const std::string name = "fonts_" + std::to_string(i);
			if (!ReadPlate(m_Plates.back(), generated + "/frontend/fonts/" + name + ".plate", (name + ".png").c_str(), m_spGlyphs))
				return false;
		}
		m_spFonts = new CFontCollection();
		m_spFonts->Add(String("medium_bold_upper"), CreateFontDef("medium_bold", m_spGlyphs, DBRef()), 0, true);
		m_spDraw = new CDraw2D(QUAD_ROOM, true);
		m_spDraw->Init(m_spFonts, m_spBoxes, false);
		m_spDraw->SetFont(0);
		BindUIAtlasHandles(m_spDraw);

		m_pApp = std::make_unique<CBenchApp>(m_pPlatform.get());
		m_pApp->m_pDraw = m_spDraw;
		m_pApp->m_pFonts = m_spFonts;
		m_pApp->m_pBoxes = m_spBoxes;
		SetUIAppHost(m_pApp.get());
		m_pResolver = std::make_unique<CGenboxResolver>(m_spBoxes.Get());
		SetDBBoxResolver(m_pResolver.get());
		// The cards find their boxes by name.
		SetDefaultGenboxCollection(m_spBoxes);
		std::ifstream in(vorn::test::SourcePath("/data/bar/data/data/db/uigame.hxx"), std::ios::binary);
		const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CDBConsole console(m_pApp->m_spDatabase, 0);
		console.Execute(source.c_str());
		const DBRef style = m_pApp->m_spDatabase->GetRoot().ResolvePath("/game.ui.styles.event_card");
		if (style.IsNull())
			return false;

		// Seven cards, the stack in the corner, half a swipe back: the pile,
		// the peeking card and the incoming one all show.
		m_spStack = new UIMapDestinationStack(nullptr, style);
		m_spStack->Place(Rect(float(W) - 332.0f, float(H) - 470.0f, 322.0f, 460.0f), String());
		TArray<CSimEvent*> none;
		for (int i = 0; i < CARDS; ++i)
			none.Add(nullptr);
		m_spStack->SetDestinations(none, nullptr);
		SUIUpdateContext update;
		update.m_fDt = 1.0f / 60.0f;
		m_spStack->OnUpdate(update);
		m_spStack->SetExpanded(true);
		for (int i = 0; i < 60; ++i)
			m_spStack->OnUpdate(update);
		m_spStack->SetSwipe(0.0f, 0.0f, -148.0f, 0.0f);
		update.m_fDt = 0.0f;
		m_spStack->OnUpdate(update);
		return m_spStack->GetCardCount() == UI32(CARDS);
	}
	void Frame() {
		SUIRenderContext render;
		render.m_pDraw = m_spDraw;
		m_spDraw->DrawBeginUntracked();
		m_spStack->OnDraw(render);
		m_spDraw->DrawEndUntracked(0);
	}
	// The seven faces flat through the 2D batcher, their corners captured.
	void Faces(PFN_DrawVertexCallback pfnCapture, void* pUser) {
		m_spDraw->DrawBeginUntracked();
		m_spDraw->SetVertexCallback(pfnCapture, pUser);
		for (UI32 i = 0; i < m_spStack->GetCardCount(); ++i)
			m_spStack->GetCard(i)->DrawCard(m_spDraw, Rect(float(i) * 100.0f, 100.0f, 322.0f, 460.0f), 1.0f);
		m_spDraw->ClearVertexCallback();
		m_spDraw->DrawEndUntracked(0);
	}
	void Stop() {
		m_spStack.Release();
		SetDefaultGenboxCollection(nullptr);
		SetDBBoxResolver(nullptr);
		SetUIAppHost(nullptr);
		m_pApp.reset();
		m_pResolver.reset();
		BindUIAtlasHandles(nullptr);
		m_spDraw.Release();
		m_spFonts.Release();
		m_Plates.clear();
		m_spGlyphs.Release();
		m_spBoxes.Release();
		if (m_pDevice) {
			m_pDevice->SetStats(nullptr);
			CRenderGL3::Install(nullptr);
		}
		m_pDevice.reset();
		m_pPlatform.reset();
	}
};

SScene* s_pScene = nullptr;

SScene& Scene() {
	if (!s_pScene) {
		s_pScene = new SScene();
		if (!s_pScene->Start())
			s_pScene->m_spStack.Release();
	}
	return *s_pScene;
}

void CaptureVertex(SDrawVertex* pCorner, void* pUser) {
	static_cast<std::vector<bench::SQuadVertex>*>(pUser)->push_back(
		{pCorner->x, pCorner->y, 0, pCorner->uiColor, pCorner->u, pCorner->v, pCorner->s, pCorner->t, pCorner->w});
}

void BM_DestinationStackOfSevenCards(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spStack) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	scene.Frame();
	UI32 calls = 0, quads = 0;
	for (auto _ : state) {
		scene.m_Stats = SRenderStats();
		scene.Frame();
		glFinish();
		calls = scene.m_Stats.m_DrawCalls.m_uiValue;
		quads = scene.m_Stats.m_Primitives.m_uiValue / 2;
	}
	state.counters["quads"] = double(quads);
	state.counters["calls"] = double(calls);
	state.SetItemsProcessed(state.iterations() * quads);
}
BENCHMARK(BM_DestinationStackOfSevenCards)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SameQuadsInOneDrawElements(benchmark::State& state) {
	SScene& scene = Scene();
	if (!scene.m_spStack) {
		state.SkipWithError("no GL context or no content build");
		return;
	}
	std::vector<bench::SQuadVertex> captured;
	scene.Faces(CaptureVertex, &captured);
	bench::CQuadFloor floor;
	if (!floor.Build(captured, scene.m_spDraw->GetProjection())) {
		state.SkipWithError("the faces' quads do not fit one 16-bit indexed draw");
		return;
	}
	for (auto _ : state) {
		floor.Draw();
		glFinish();
	}
	state.counters["quads"] = double(floor.GetQuads());
	state.counters["calls"] = 1;
	state.SetItemsProcessed(state.iterations() * floor.GetQuads());
}
BENCHMARK(BM_SameQuadsInOneDrawElements)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	benchmark::RunSpecifiedBenchmarks();
	if (s_pScene) {
		s_pScene->Stop();
		delete s_pScene;
		s_pScene = nullptr;
	}
	benchmark::Shutdown();
	return 0;
}
