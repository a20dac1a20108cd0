/*
 * UICurveBench.cpp: an eased value read from a curve table beside the sine
 * a caller would otherwise compute, over the same ten million inputs. The
 * figures are for reading; nothing checks them.
 */

#include "game/ui/view/UICurves.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace vorn;

namespace {

constexpr int COUNT = 10'000'000;

void BM_CurveEvaluate(benchmark::State& state) {
	const auto* pCurve = GetCurveEaseOut2();
	for (auto _ : state) {
		float fSum = 0.0f;
		for (int i = 0; i < COUNT; ++i)
			fSum += pCurve->Evaluate(static_cast<float>(i) * (1.0f / COUNT));
		benchmark::DoNotOptimize(fSum);
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_CurveEvaluate)->Unit(benchmark::kMillisecond);

// The anchor: the ease shape's sine computed per call.
void BM_StdSin(benchmark::State& state) {
	for (auto _ : state) {
		float fSum = 0.0f;
		for (int i = 0; i < COUNT; ++i)
			fSum += std::sin(static_cast<float>(i) * (1.57075f / COUNT));
		benchmark::DoNotOptimize(fSum);
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_StdSin)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
