// Localised strings read the way screens read them: 500 reads a frame over a
// language of 5000 texts, against copying a std::u16string of the same text,
// with a replaced operator new counting allocations after the first frame;
// and loading the 5000-text language file against loading the same file into
// a plain database.
#include "bench/AllocationCounter.h"
#include "engine/db/Database.h"
#include "engine/draw/locale/LocString.h"
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/Platform.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

namespace {

using namespace vorn;

constexpr int TEXTS = 5000;
constexpr int READS = 500;

// A bundle folder with "lang/bench.hxx" and the language list.
struct SBundle {
	SBundle() {
		m_Root = std::filesystem::temp_directory_path() / "vorn-locstring-bench";
		std::filesystem::create_directories(m_Root / "lang");
		std::ofstream out(m_Root / "lang/bench.hxx");
		out << "node strings\n{\n";
		for (int i = 0; i < TEXTS; ++i)
			out << "\tnode t" << i << "\n\t{\n\t\tstring id = \"ui_text_" << i
				<< "\";\n\t\tstring data = \"The squad reached point " << i << " at dawn.\";\n\t}\n";
		out << "}\n";
	}
	~SBundle() {
		std::error_code ec;
		std::filesystem::remove_all(m_Root, ec);
	}
	std::filesystem::path m_Root;
};

void BM_LocStringReads(benchmark::State& state) {
	SBundle bundle;
	CPlatform platform(bundle.m_Root.c_str(), bundle.m_Root.c_str());
	CDatabase db;
	DBRef en = db.GetRoot().CreateChild("node", "languages").CreateChild("node", "en");
	en.SetString("file", "lang/bench.hxx");
	CLocaleManager manager;
	CLocaleManager::Install(&manager);
	manager.Init(en.GetParent(), DBRef());
	manager.SetLanguage(String("en"), false);
	std::vector<SLocString> strings;
	for (int i = 0; i < READS; ++i)
		strings.emplace_back(("ui_text_" + std::to_string(i * 7)).c_str());
	for (SLocString& s : strings)
		benchmark::DoNotOptimize(s.GetText()); // the first frame resolves
	const size_t before = g_nAllocations;
	for (auto _ : state)
		for (SLocString& s : strings)
			benchmark::DoNotOptimize(s.GetText());
	state.counters["allocations_after_first_frame"] = double(g_nAllocations - before);
	state.SetItemsProcessed(state.iterations() * READS);
	CLocaleManager::Install(nullptr);
}
BENCHMARK(BM_LocStringReads);

void BM_U16StringCopies(benchmark::State& state) {
	std::vector<std::u16string> texts;
	for (int i = 0; i < READS; ++i) {
		const std::string t = "The squad reached point " + std::to_string(i * 7) + " at dawn.";
		texts.emplace_back(t.begin(), t.end());
	}
	std::u16string copy;
	copy.reserve(64);
	for (auto _ : state)
		for (const std::u16string& t : texts) {
			copy = t;
			benchmark::DoNotOptimize(copy.data());
		}
	state.SetItemsProcessed(state.iterations() * READS);
}
BENCHMARK(BM_U16StringCopies);

void BM_LoadLanguage(benchmark::State& state) {
	SBundle bundle;
	CPlatform platform(bundle.m_Root.c_str(), bundle.m_Root.c_str());
	for (auto _ : state)
		benchmark::DoNotOptimize(CLocaleManager::LoadLanguageData(String("lang/bench.hxx")).Get());
}
BENCHMARK(BM_LoadLanguage)->Unit(benchmark::kMillisecond);

void BM_LoadPlainDatabase(benchmark::State& state) {
	SBundle bundle;
	CPlatform platform(bundle.m_Root.c_str(), bundle.m_Root.c_str());
	for (auto _ : state) {
		CDatabase db;
		benchmark::DoNotOptimize(db.LoadText("lang/bench.hxx"));
	}
}
BENCHMARK(BM_LoadPlainDatabase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
