/*
 * StationScreenBench.cpp: the operative list's refresh, the station screens'
 * answer to every command line that changes a station: 40 operatives in the
 * barracks, one of them replaced between refreshes, so 39 cards stay and one
 * is made; beside a plain loop that matches the same 40 ids against the
 * previous ones through a std::unordered_map<std::string, int> in the same
 * run. Each run also counts the cards made for operatives that stayed (it
 * must be 0). Needs the content build next to the benchmark build
 * (VORN_CONTENT_DIR). The figures are for reading; nothing checks them.
 */
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIOperativeList.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

using namespace vorn;

namespace {

constexpr int kCards = 40;

std::string DocumentsFolder() {
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-bench-documents";
	std::filesystem::create_directories(dir);
	return dir.string();
}

// The sample campaign with 40 operatives in the barracks and two more kept
// aside, which take turns as the 40th.
struct SCamp {
	std::string documents = DocumentsFolder();
	CPlatform platform{VORN_CONTENT_DIR, documents.c_str()};
	CApp app;
	CSimulation* pSim = nullptr;
	DBRef barracks;
	DBRef aside;

	bool Start() {
		app.Init();
		if (!app.HasCompiledDatabase())
			return false;
		GetMathDevice()->Seed(1);
		app.StartCampaign("easy");
		pSim = app.GetSimulation();
		if (!pSim)
			return false;
		barracks = DBRef(pSim->GetBarracksStation());
		barracks.RemoveChildren(nullptr);
		aside = app.GetDatabase()->GetRoot().GetOrCreateChild("bench_aside");
		for (int i = 0; i < kCards + 1; ++i) {
			char id[16];
			std::snprintf(id, sizeof(id), "bench_op%02d", i);
			const DBRef op = (i < kCards ? barracks : aside).CreateChild("sim_Operative", id);
			op.SetString("role", "marine");
			op.SetString("station", "barracks");
			op.SetUI32("level", 1 + i % 3);
			op.SetUI32("health", 100);
			op.SetUI32("morale", 50);
		}
		return barracks.GetChildCount() == kCards;
	}
	// The barracks' last operative and the one aside change places.
	void Swap() {
		DBRef last = barracks.GetChild(barracks.GetChildCount() - 1);
		DBRef waiting = aside.GetChild(0);
		const DBRef out = last.RemoveFromParent();
		const DBRef in = waiting.RemoveFromParent();
		barracks.AddChild(in, false);
		aside.AddChild(out, false);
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

void BM_OperativeListRefresh(benchmark::State& state) {
	std::unique_ptr<SCamp> camp = StartCamp(state);
	if (!camp)
		return;
	TSmartPtr<UIOperativeList> spList(new UIOperativeList(camp->pSim->GetBarracksStation(), nullptr,
		GetUIStyle("cardview_barracks"), 0, nullptr, false, nullptr));
	spList->ReapplyStyle();
	spList->Refresh();
	// One replacement looked at before the timing: the 39 staying cards must
	// be the same objects.
	camp->Swap();
	std::vector<const IUIItem*> before;
	for (UI32 i = 0; i + 1 < spList->GetChildCount(); ++i)
		before.push_back(spList->GetChild(i));
	spList->Refresh();
	int madeForStaying = 0;
	for (UI32 i = 0; i < before.size() && i < spList->GetChildCount(); ++i)
		madeForStaying += spList->GetChild(i) != before[i] ? 1 : 0;
	for (auto _ : state) {
		state.PauseTiming();
		camp->Swap();
		state.ResumeTiming();
		spList->Refresh();
	}
	state.counters["cards"] = double(spList->CountCards());
	state.counters["made_for_staying"] = double(madeForStaying);
}
BENCHMARK(BM_OperativeListRefresh)->Unit(benchmark::kMicrosecond);

// The same 40 ids matched against the previous 40 through a hash map: the
// least a refresh that keeps its cards has to do.
void BM_MatchIdsInAMap(benchmark::State& state) {
	std::unique_ptr<SCamp> camp = StartCamp(state);
	if (!camp)
		return;
	const CSimStation* pBarracks = camp->pSim->GetBarracksStation();
	std::unordered_map<std::string, int> previous;
	for (UI32 i = 0; i < pBarracks->GetHeldOperativeCount(); ++i)
		previous.emplace(pBarracks->GetOperative(i)->GetId().GetText(), int(i));
	for (auto _ : state) {
		state.PauseTiming();
		camp->Swap();
		state.ResumeTiming();
		std::unordered_map<std::string, int> next;
		int kept = 0;
		for (UI32 i = 0; i < pBarracks->GetHeldOperativeCount(); ++i) {
			const CSimOperative* pOp = pBarracks->GetOperative(i);
			if (!pOp)
				continue;
			const std::string id = pOp->GetId().GetText();
			kept += previous.count(id) ? 1 : 0;
			next.emplace(id, int(i));
		}
		previous.swap(next);
		benchmark::DoNotOptimize(kept);
	}
}
BENCHMARK(BM_MatchIdsInAMap)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
