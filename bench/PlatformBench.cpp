/*
 * PlatformBench.cpp: the cost of drawing random numbers through the
 * platform's math device (a virtual call and the helpers' range checks over
 * the C library's 48-bit generator) against a raw lrand48 loop, the
 * physical floor of these calls. 100M draws each, side by side in one run;
 * the figures are for reading, nothing checks them.
 */
#include "engine/platform/MathDevice.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

using namespace vorn;

namespace {

constexpr benchmark::IterationCount DRAWS = 100000000;

void BM_RawLrand48(benchmark::State& state) {
	srand48(1);
	long sum = 0;
	for (auto _ : state)
		sum += lrand48();
	benchmark::DoNotOptimize(sum);
}

void BM_Random31(benchmark::State& state) {
	CMathDevice* pDevice = GetMathDevice();
	pDevice->Seed(1);
	long sum = 0;
	for (auto _ : state)
		sum += pDevice->Random31();
	benchmark::DoNotOptimize(sum);
}

void BM_RandomUnit(benchmark::State& state) {
	CMathDevice* pDevice = GetMathDevice();
	pDevice->Seed(1);
	Real sum = 0;
	for (auto _ : state)
		sum += pDevice->RandomUnit();
	benchmark::DoNotOptimize(sum);
}

void BM_RandIntRange(benchmark::State& state) {
	GetMathDevice()->Seed(1);
	long sum = 0;
	for (auto _ : state)
		sum += RandIntRange(0, 99);
	benchmark::DoNotOptimize(sum);
}

} // namespace

BENCHMARK(BM_RawLrand48)->Iterations(DRAWS);
BENCHMARK(BM_Random31)->Iterations(DRAWS);
BENCHMARK(BM_RandomUnit)->Iterations(DRAWS);
BENCHMARK(BM_RandIntRange)->Iterations(DRAWS);

BENCHMARK_MAIN();
