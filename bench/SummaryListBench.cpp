/*
 * SummaryListBench.cpp: one frame of a round report on the plain render
 * device: 50 operative blocks of four lines and five faction blocks (the
 * sample campaign knows two factions; the other three are looked up and
 * skipped, as a report of factions the campaign does not know is), drawn by
 * the summary list with its per-frame lookups, translations and column
 * splits; beside it the anchor: the very quads that frame wrote (taken down
 * once through the batcher's vertex callback), written from a prebuilt
 * array as plain boxes in the same run. Needs the content build next to the
 * benchmark build (VORN_CONTENT_DIR). The figures are for reading; nothing
 * checks them.
 */
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/ui/mission/UIRoundDebriefingCtrl.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kOperatives = 50;
const char* const kFactions[5] = {"brakmoor", "saltmarch", "bench_f2", "bench_f3", "bench_f4"};

std::string DocumentsFolder() {
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-bench-documents";
	std::filesystem::create_directories(dir);
	return dir.string();
}

struct SQuad {
	Rect rect;
	UI32 color;
};

// The sample campaign with 50 operatives, each healed, cleansed and worked
// on twice in the last round, and five factions' influence changed.
struct SCamp {
	std::string documents = DocumentsFolder();
	CPlatform platform{VORN_CONTENT_DIR, documents.c_str()};
	CApp app;
	CSimulation* pSim = nullptr;
	TSmartPtr<UIRoundDebriefingCtrl> spReport;

	bool Start() {
		app.Init();
		if (!app.HasCompiledDatabase())
			return false;
		GetMathDevice()->Seed(1);
		app.StartCampaign("easy");
		pSim = app.GetSimulation();
		if (!pSim || !app.GetUIDraw())
			return false;
		const DBRef barracks(pSim->GetBarracksStation());
		barracks.RemoveChildren(nullptr);
		CSimRoundOutput* pOutput = pSim->ModRoundOutput(pSim->RoundProgress());
		if (!pOutput)
			return false;
		pOutput->AddCashIncrease(200);
		for (int i = 0; i < kOperatives; ++i) {
			char id[16];
			std::snprintf(id, sizeof(id), "bench_op%02d", i);
			const DBRef op = barracks.CreateChild("sim_Operative", id);
			op.SetString("role", "marine");
			op.SetString("station", "barracks");
			op.SetUI32("level", 1 + i % 3);
			op.SetUI32("health", 100);
			op.SetUI32("morale", 50);
			op.SetUI32("trauma", 2);
			pOutput->AddCommandEvent(String("hospital"), String("heal"), 1, String(id));
			pOutput->AddCommandEvent(String("treatment"), String("cleanse"), 0, String(id));
			pOutput->AddCommandEvent(String("x"), String("x"), 5, String(id));
			pOutput->AddCommandEvent(String("x"), String("x"), -3, String(id));
		}
		for (const char* faction : kFactions) {
			pSim->GetFactionRef(faction);
			DBRef(pOutput).GetOrCreateChild("auto_faction").CreateChild("node", faction).SetI32("amount", 3);
			pOutput->AddOpFaction(String(faction), String("bench_op00"), String("tough"), -2, true);
		}
		spReport = MakeRef<UIRoundDebriefingCtrl>(DBRef());
		spReport->SetRect(Rect(0.0f, 0.0f, 1024.0f, 768.0f));
		return spReport->GetOperativeBlocks().GetCount() == UI32(kOperatives);
	}

	UI32 Frame() {
		CDrawBase* pDraw = app.GetUIDraw();
		SUIRenderContext ctx;
		ctx.m_pDraw = pDraw;
		pDraw->DrawBeginUntracked();
		spReport->OnDraw(ctx);
		const UI32 quads = pDraw->GetQuadsWritten();
		pDraw->DrawEndUntracked(0);
		return quads;
	}
};

std::unique_ptr<SCamp> StartCamp(benchmark::State& state) {
	std::unique_ptr<SCamp> camp(new SCamp());
	if (!camp->Start()) {
		state.SkipWithError((std::string("no content build at ") + VORN_CONTENT_DIR).c_str());
		return nullptr;
	}
	return camp;
}

void BM_RoundReportFrame(benchmark::State& state) {
	std::unique_ptr<SCamp> camp = StartCamp(state);
	if (!camp)
		return;
	UI32 quads = 0;
	for (auto _ : state)
		quads = camp->Frame();
	state.counters["quads"] = double(quads);
}
BENCHMARK(BM_RoundReportFrame)->Unit(benchmark::kMicrosecond);

// Takes down each quad's bounds and first colour as the batcher writes it.
struct SRecorder {
	std::vector<SDrawVertex> corners;
	static void OnVertex(SDrawVertex* pCorner, void* pUser) {
		static_cast<SRecorder*>(pUser)->corners.push_back(*pCorner);
	}
	std::vector<SQuad> Quads() const {
		std::vector<SQuad> quads;
		for (size_t i = 0; i + 4 <= corners.size(); i += 4) {
			float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
			for (size_t k = i; k < i + 4; ++k) {
				x0 = std::min(x0, corners[k].x);
				y0 = std::min(y0, corners[k].y);
				x1 = std::max(x1, corners[k].x);
				y1 = std::max(y1, corners[k].y);
			}
			quads.push_back({Rect(x0, y0, x1 - x0, y1 - y0), corners[i].uiColor});
		}
		return quads;
	}
};

void BM_SameQuadsFromAnArray(benchmark::State& state) {
	std::unique_ptr<SCamp> camp = StartCamp(state);
	if (!camp)
		return;
	CDrawBase* pDraw = camp->app.GetUIDraw();
	SRecorder recorder;
	pDraw->SetVertexCallback(&SRecorder::OnVertex, &recorder);
	camp->Frame();
	pDraw->ClearVertexCallback();
	const std::vector<SQuad> quads = recorder.Quads();
	const SGenbox* pBox = BTNBOX_R10_FLAT_TL;
	UI32 written = 0;
	for (auto _ : state) {
		pDraw->DrawBeginUntracked();
		pDraw->m_uiAlign = 0;
		for (const SQuad& q : quads) {
			pDraw->m_auiColors[0] = q.color;
			pDraw->DrawGenboxRect(q.rect, pBox, 0, 0);
		}
		written = pDraw->GetQuadsWritten();
		pDraw->DrawEndUntracked(0);
	}
	state.counters["quads"] = double(written);
}
BENCHMARK(BM_SameQuadsFromAnArray)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
