// Binding the 792 UI atlas handles through a batcher, beside 792 lookups
// of the same names in a std::unordered_map<std::string, SGenbox*>: over a
// collection of the 792 boxes alone, and over one that also holds the CJK
// font's 3957 glyph boxes, as the application's does. The collection's 64
// buckets are fixed, so its chains grow with the collection.
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/fonts/cjk.h"
#include "game/draw/UIAtlasHandles.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace vorn;

const char* const kNames[] = {
#define VORN_UI_ATLAS_NAME(name) #name,
#include "game/draw/UIAtlasNames.inl"
#undef VORN_UI_ATLAS_NAME
};

TSmartPtr<CGenboxCollection> MakeCollection(bool bGlyphs) {
	TSmartPtr<CGenboxCollection> spBoxes(new CGenboxCollection());
	for (const char* pszName : kNames)
		spBoxes->Add(pszName, TSmartPtr<SGenbox>(new SGenbox()).Get());
	if (bGlyphs)
		for (UI32 i = 0; i < font_def::Ccjk::GLYPH_COUNT; ++i) {
			const std::string name =
				std::string(font_def::Ccjk::ENTRY_PREFIX) + std::to_string(font_def::Ccjk::s_aRows[i].uiCode);
			spBoxes->Add(name.c_str(), TSmartPtr<SGenbox>(new SGenbox()).Get());
		}
	return spBoxes;
}

void BindHandles(benchmark::State& state, bool bGlyphs) {
	TSmartPtr<CGenboxCollection> spBoxes = MakeCollection(bGlyphs);
	TSmartPtr<CDrawBase> spDraw(new CDrawBase(16, true));
	spDraw->Init(nullptr, spBoxes, false);
	for (auto _ : state) {
		benchmark::DoNotOptimize(BindUIAtlasHandles(spDraw));
		benchmark::ClobberMemory();
	}
	if (!VIGNETTE)
		state.SkipWithError("a handle stayed null");
	BindUIAtlasHandles(nullptr);
	state.SetItemsProcessed(state.iterations() * I64(std::size(kNames)));
}

void BM_BindUIAtlasHandles(benchmark::State& state) { BindHandles(state, false); }
BENCHMARK(BM_BindUIAtlasHandles);

void BM_BindUIAtlasHandlesBesideGlyphs(benchmark::State& state) { BindHandles(state, true); }
BENCHMARK(BM_BindUIAtlasHandlesBesideGlyphs);

// The anchor: the same 792 names looked up in a standard hash map, each
// result stored in its own slot.
void BM_UnorderedMapLookups(benchmark::State& state) {
	std::unordered_map<std::string, SGenbox*> map;
	std::vector<TSmartPtr<SGenbox>> boxes;
	std::vector<std::string> names;
	for (const char* pszName : kNames) {
		boxes.push_back(TSmartPtr<SGenbox>(new SGenbox()));
		map.emplace(pszName, boxes.back().Get());
		names.emplace_back(pszName);
	}
	std::vector<SGenbox*> handles(names.size());
	for (auto _ : state) {
		for (size_t i = 0; i < names.size(); ++i) {
			const auto it = map.find(names[i]);
			handles[i] = it == map.end() ? nullptr : it->second;
		}
		benchmark::DoNotOptimize(handles.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * I64(names.size()));
}
BENCHMARK(BM_UnorderedMapLookups);

} // namespace

BENCHMARK_MAIN();
