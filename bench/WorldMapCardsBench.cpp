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
#include "bench/UIBenchScene.h"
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

struct SScene : bench::SUIBenchScene {
	TSmartPtr<UIMapDestinationStack> m_spStack;
	bool Start() {
		if (!StartUI(W, H, QUAD_ROOM, true))
			return false;
		const DBRef style = FindStyle("/game.ui.styles.event_card");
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
		StopUI();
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
