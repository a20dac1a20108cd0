/*
 * CampaignRoundBench.cpp: one base-camp round of the sample campaign, as the
 * game runs it ("sim round" on the application's console), and the player-tag
 * list parsed per query. Needs the content build (`make run` or the `content`
 * target) next to the benchmark build: VORN_CONTENT_DIR. Rounds are timed
 * after 100 and after 2,000 rounds played: a round should cost the same
 * however long the campaign has run. The figures are for reading; nothing
 * checks them.
 */
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace vorn;

namespace {

std::string DocumentsFolder() {
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-bench-documents";
	std::filesystem::create_directories(dir);
	return dir.string();
}

// A fresh campaign for every run, played up to the round asked for before
// the timed rounds.
void BM_BaseCampRound(benchmark::State& state) {
	const std::string documents = DocumentsFolder();
	CPlatform platform(VORN_CONTENT_DIR, documents.c_str());
	CApp app;
	app.Init();
	if (!app.HasCompiledDatabase()) {
		state.SkipWithError((std::string("no content build at ") + VORN_CONTENT_DIR).c_str());
		return;
	}
	GetMathDevice()->Seed(1);
	app.StartCampaign("easy");
	CDBConsole& console = app.GetConsole();
	console.Execute("sim generate");
	console.Execute("sim recruit op_4");
	console.Execute("sim recruit op_5");
	console.Execute("sim funds 100000");
	for (int64_t i = 0; i < state.range(0); ++i)
		console.Execute("sim round");
	for (auto _ : state)
		console.Execute("sim round");
	state.counters["rounds"] = double(state.iterations());
}
BENCHMARK(BM_BaseCampRound)->Unit(benchmark::kMicrosecond)->Iterations(200)->Arg(100)->Arg(2000);

void BM_PlayerTagQuery(benchmark::State& state) {
	String tags;
	for (int i = 0; i < 20; ++i) {
		String tag;
		tag.Format("tag_%d%d", i, i % 3 + 1);
		if (i)
			tags.Append(",");
		tags.Append(tag);
	}
	for (auto _ : state)
		benchmark::DoNotOptimize(HasTag(tags, "tag_17"));
}
BENCHMARK(BM_PlayerTagQuery);

} // namespace

BENCHMARK_MAIN();
