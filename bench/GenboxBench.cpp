// Genbox collection lookups over about 4000 names (the UI boxes and the CJK
// font's 3957 glyph boxes) with queries in mixed letter case, against
// std::unordered_map over the same case-folded names; and the 3957 lookups a
// CJK font makes when it is built. The collection's 64 buckets are fixed, so
// a chain holds about 60 names: the ratio shows what that costs.
#include "engine/draw/Genbox.h"
#include "engine/draw/fonts/cjk.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using namespace vorn;

std::vector<std::string> Names() {
	std::vector<std::string> names = {"LOGO_QUARRELHOUNDS", "LIGHTBLOB", "LIGHTBLOB_ADD", "LIGHTBLOB2_ADD"};
	for (int i = 0; i < 39; ++i)
		names.push_back("HUD_ICON_" + std::to_string(i));
	for (UI32 i = 0; i < font_def::Ccjk::GLYPH_COUNT; ++i)
		names.push_back(std::string(font_def::Ccjk::ENTRY_PREFIX) + std::to_string(font_def::Ccjk::s_aRows[i].uiCode));
	return names;
}

// Every other letter raised or lowered, so queries never match by bytes.
std::string MixCase(std::string s) {
	for (size_t i = 0; i < s.size(); ++i)
		s[i] = char(i % 2 ? std::tolower(UI8(s[i])) : std::toupper(UI8(s[i])));
	return s;
}

std::string Fold(std::string s) {
	for (char& c : s)
		c = char(std::tolower(UI8(c)));
	return s;
}

void BM_CollectionFind(benchmark::State& state) {
	const std::vector<std::string> names = Names();
	TSmartPtr<CGenboxCollection> spC(new CGenboxCollection());
	for (const std::string& n : names)
		spC->Add(n.c_str(), TSmartPtr<SGenbox>(new SGenbox()).Get());
	std::vector<std::string> queries;
	for (const std::string& n : names)
		queries.push_back(MixCase(n));
	for (auto _ : state)
		for (const std::string& q : queries)
			benchmark::DoNotOptimize(spC->Find(q.c_str()).Get());
	state.SetItemsProcessed(state.iterations() * I64(queries.size()));
}
BENCHMARK(BM_CollectionFind);

void BM_UnorderedMapFind(benchmark::State& state) {
	const std::vector<std::string> names = Names();
	std::unordered_map<std::string, SGenbox*> map;
	std::vector<TSmartPtr<SGenbox>> boxes;
	for (const std::string& n : names) {
		boxes.push_back(TSmartPtr<SGenbox>(new SGenbox()));
		map.emplace(Fold(n), boxes.back().Get());
	}
	std::vector<std::string> queries;
	for (const std::string& n : names)
		queries.push_back(MixCase(n));
	for (auto _ : state)
		for (const std::string& q : queries)
			benchmark::DoNotOptimize(map.find(Fold(q)));
	state.SetItemsProcessed(state.iterations() * I64(queries.size()));
}
BENCHMARK(BM_UnorderedMapFind);

// What building the CJK font costs in lookups (its 3957 entry names).
void BM_CjkFontBuild(benchmark::State& state) {
	const std::vector<std::string> names = Names();
	TSmartPtr<CGenboxCollection> spC(new CGenboxCollection());
	for (const std::string& n : names)
		spC->Add(n.c_str(), TSmartPtr<SGenbox>(new SGenbox()).Get());
	for (auto _ : state)
		benchmark::DoNotOptimize(font_def::Ccjk::Create(spC.Get(), DBRef()).Get());
}
BENCHMARK(BM_CjkFontBuild)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
