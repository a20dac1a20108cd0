// Pair kerning of the generated fonts (one switch over the pair key) against
// what a user would write instead over the same table: std::lower_bound over
// the sorted 32-bit keys, and a std::unordered_map<uint32_t, int8_t>. Each
// run makes 10M look-ups over the adjacent pairs of English text, in large,
// medium and tiny. A replaced operator new counts allocations: the generated
// look-up must make none.
#include "bench/AllocationCounter.h"
#include "engine/draw/Font.h"
#include "engine/draw/fonts/large.h"
#include "engine/draw/fonts/medium.h"
#include "engine/draw/fonts/tiny.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

using namespace vorn;

const size_t CALLS = 10000000;

std::vector<UI32> PairKeys() {
	const char* text = "The squad reached the drop point at dawn; two operatives were wounded, one missing. "
					   "Victory, Tomorrow: Yes. Wave AVATAR offers a Type-7 'Falcon' to every pilot.";
	std::vector<UI32> keys;
	for (const char* p = text; p[1]; ++p)
		keys.push_back(UI32(UI8(p[0])) << 16 | UI8(p[1]));
	return keys;
}

// The font's own table, read back through GetKerning over every Latin-1 pair.
std::vector<std::pair<UI32, int8_t>> TableOf(const CFontBase& font) {
	std::vector<std::pair<UI32, int8_t>> table;
	for (UI32 a = 0; a < 256; ++a)
		for (UI32 b = 0; b < 256; ++b)
			if (const I32 k = font.GetKerning(a << 16 | b))
				table.push_back({a << 16 | b, int8_t(k)});
	return table;
}

TSmartPtr<CFontBase> MakeFont(int which) {
	switch (which) {
	case 0: return font_def::Clarge::Create(nullptr, nullptr);
	case 1: return font_def::Cmedium::Create(nullptr, nullptr);
	default: return font_def::Ctiny::Create(nullptr, nullptr);
	}
}

const char* const NAMES[] = {"large", "medium", "tiny"};

void Finish(benchmark::State& state, int64_t sum, size_t allocations) {
	benchmark::DoNotOptimize(sum);
	state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(CALLS));
	state.SetLabel(NAMES[state.range(0)]);
	if (allocations)
		state.SkipWithError("the look-up allocated");
}

void BM_GeneratedSwitch(benchmark::State& state) {
	TSmartPtr<CFontBase> font = MakeFont(int(state.range(0)));
	const std::vector<UI32> keys = PairKeys();
	const CFontBase* f = font.Get();
	int64_t sum = 0;
	const size_t before = g_nAllocations;
	for (auto _ : state)
		for (size_t i = 0, k = 0; i < CALLS; ++i, k = k + 1 == keys.size() ? 0 : k + 1)
			sum += f->GetKerning(keys[k]); // the virtual call the text code makes
	Finish(state, sum, g_nAllocations - before);
}

void BM_LowerBound(benchmark::State& state) {
	TSmartPtr<CFontBase> font = MakeFont(int(state.range(0)));
	const std::vector<std::pair<UI32, int8_t>> table = TableOf(*font);
	std::vector<UI32> sortedKeys;
	std::vector<int8_t> offsets;
	for (const auto& e : table)
		sortedKeys.push_back(e.first), offsets.push_back(e.second);
	const std::vector<UI32> keys = PairKeys();
	int64_t sum = 0;
	const size_t before = g_nAllocations;
	for (auto _ : state)
		for (size_t i = 0, k = 0; i < CALLS; ++i, k = k + 1 == keys.size() ? 0 : k + 1) {
			auto it = std::lower_bound(sortedKeys.begin(), sortedKeys.end(), keys[k]);
			sum += it != sortedKeys.end() && *it == keys[k] ? offsets[size_t(it - sortedKeys.begin())] : 0;
		}
	Finish(state, sum, g_nAllocations - before);
}

void BM_UnorderedMap(benchmark::State& state) {
	TSmartPtr<CFontBase> font = MakeFont(int(state.range(0)));
	const std::vector<std::pair<UI32, int8_t>> table = TableOf(*font);
	const std::unordered_map<uint32_t, int8_t> map(table.begin(), table.end());
	const std::vector<UI32> keys = PairKeys();
	int64_t sum = 0;
	const size_t before = g_nAllocations;
	for (auto _ : state)
		for (size_t i = 0, k = 0; i < CALLS; ++i, k = k + 1 == keys.size() ? 0 : k + 1) {
			auto it = map.find(keys[k]);
			sum += it != map.end() ? it->second : 0;
		}
	Finish(state, sum, g_nAllocations - before);
}

BENCHMARK(BM_GeneratedSwitch)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowerBound)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMap)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
