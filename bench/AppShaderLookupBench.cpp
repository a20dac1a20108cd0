// The game's shader lookup by id, as every render call that sets its shader
// by id makes it: known and unknown ids in the main pass and the pre-pass,
// beside a std::unordered_map<uint32_t, CShader*> holding the same entries.
// The allocations of the measured loop are counted (malloc included) and
// reported per lookup: none are expected.
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"

#include "game/world/render/AppShaderFactory.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 Id(const char* s) {
	return UI32(UI8(s[0])) | (UI32(UI8(s[1])) << 8) | (UI32(UI8(s[2])) << 16) | (UI32(UI8(s[3])) << 24);
}

// Every id of the main table, the engine's ids and some nobody knows.
std::vector<int> LookupIds() {
	std::vector<int> ids;
	for (const char* id : {"aMAT", "aMFI", "aMFB", "aNSM", "aMTX", "aMDF", "aNSD", "aSHI", "aNSS", "aSTX", "aGRO", "aWSM",
			 "aWSL", "aWIN", "aGLA", "aPLE", "aPLA", "aPRS", "aPBR", "cPBR", "aPRF", "aFOW", "ARGB", "aBDW", "ALEF",
			 "aFOG", "aACZ", "aPOL", "aAPO", "aSTR", "VCEF", "sRGB", "cTOM", "cTMB", "cTSB", "cBLO", "cABL", "gRID",
			 "zzz1", "zzz2", "xxxx"})
		ids.push_back(int(Id(id)));
	for (int id : {0, 1, 9, 13, 14, 15, 19, 23, 77})
		ids.push_back(id);
	return ids;
}

void BM_AppShaderLookup(benchmark::State& state) {
	CAppShaderFactory factory;
	factory.m_uiMode = UI32(state.range(0));
	const std::vector<int> ids = LookupIds();
	size_t n = 0;
	const size_t before = g_nAllocations.load();
	for (auto _ : state)
		for (int id : ids) {
			benchmark::DoNotOptimize(factory.GetShader(id));
			++n;
		}
	state.counters["allocations/lookup"] = double(g_nAllocations.load() - before) / double(n ? n : 1);
	state.SetItemsProcessed(I64(n));
}
BENCHMARK(BM_AppShaderLookup)->Arg(0)->Arg(3)->ArgName("pass");

void BM_UnorderedMapLookup(benchmark::State& state) {
	CAppShaderFactory factory;
	factory.m_uiMode = UI32(state.range(0));
	const std::vector<int> ids = LookupIds();
	std::unordered_map<uint32_t, CShader*> map;
	for (int id : ids)
		map[uint32_t(id)] = factory.GetShader(id);
	size_t n = 0;
	for (auto _ : state)
		for (int id : ids) {
			auto it = map.find(uint32_t(id));
			benchmark::DoNotOptimize(it == map.end() ? nullptr : it->second);
			++n;
		}
	state.SetItemsProcessed(I64(n));
}
BENCHMARK(BM_UnorderedMapLookup)->Arg(0)->Arg(3)->ArgName("pass");

} // namespace

BENCHMARK_MAIN();
