// One frame of the HUD text layer (update and render) with eleven drawn
// slots of ten lines each, against the 110 reads of the same localised
// texts alone. The batcher is one that cannot draw, so the figures are the
// layer's own work: its lookups, typing, anchors and line walk.
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/Platform.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/text/UIText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace vorn;

constexpr int SLOTS = 11;
constexpr int LINES = 10;

const char* const kSlots[SLOTS] = {"TR", "TL", "BL", "BR", "TC", "BC", "ST", "C", "BA", "BB", "BUBBLE_C"};

std::string Key(int slot, int line) { return "hud_line_" + std::to_string(slot * LINES + line); }

// A bundle folder with "lang/bench.hxx" holding the 110 texts.
struct SBundle {
	SBundle() {
		m_Root = std::filesystem::temp_directory_path() / "vorn-uitext-bench";
		std::filesystem::create_directories(m_Root / "lang");
		std::ofstream out(m_Root / "lang/bench.hxx");
		out << "node strings\n{\n";
		for (int i = 0; i < SLOTS * LINES; ++i)
			out << "\tnode t" << i << "\n\t{\n\t\tstring id = \"hud_line_" << i
				<< "\";\n\t\tstring data = \"Squad two holds the ridge, line " << i << ".\";\n\t}\n";
		out << "}\n";
	}
	~SBundle() {
		std::error_code ec;
		std::filesystem::remove_all(m_Root, ec);
	}
	std::filesystem::path m_Root;
};

struct SLanguage {
	explicit SLanguage(const SBundle& bundle) : m_Platform(bundle.m_Root.c_str(), bundle.m_Root.c_str()) {
		DBRef en = m_Db.GetRoot().CreateChild("node", "languages").CreateChild("node", "en");
		en.SetString("file", "lang/bench.hxx");
		CLocaleManager::Install(&m_Manager);
		m_Manager.Init(en.GetParent(), DBRef());
		m_Manager.SetLanguage(String("en"), false);
	}
	~SLanguage() { CLocaleManager::Install(nullptr); }
	CPlatform m_Platform;
	CDatabase m_Db;
	CLocaleManager m_Manager;
};

void BM_TextLayerFrame(benchmark::State& state) {
	SBundle bundle;
	SLanguage language(bundle);
	TSmartPtr<CUIText> spText = CUIText::Create();
	auto run = [&](const char* command, const char* slot, const std::string& a) {
		const String args[kUITextCommandArgs] = {String(command), String(slot), String(a.c_str()), String(), String(),
												 String()};
		spText->Command(nullptr, nullptr, args);
	};
	for (int s = 0; s < SLOTS; ++s)
		for (int l = 0; l < LINES; ++l)
			run("print", kSlots[s], Key(s, l));
	CDrawBase draw(1024, false);
	SUIUpdateContext update;
	update.m_fDt = 1.0f / 60.0f;
	SUIRenderContext render;
	render.m_pDraw = &draw;
	spText->Update(update);
	spText->Render(render);
	for (auto _ : state) {
		spText->Update(update);
		spText->Render(render);
	}
	state.SetItemsProcessed(state.iterations() * SLOTS * LINES);
}
BENCHMARK(BM_TextLayerFrame);

void BM_SameLocStringReads(benchmark::State& state) {
	SBundle bundle;
	SLanguage language(bundle);
	std::vector<SLocString> strings;
	for (int s = 0; s < SLOTS; ++s)
		for (int l = 0; l < LINES; ++l)
			strings.emplace_back(Key(s, l).c_str());
	for (SLocString& s : strings)
		benchmark::DoNotOptimize(s.GetText());
	for (auto _ : state)
		for (SLocString& s : strings)
			benchmark::DoNotOptimize(s.GetText());
	state.SetItemsProcessed(state.iterations() * SLOTS * LINES);
}
BENCHMARK(BM_SameLocStringReads);

} // namespace

BENCHMARK_MAIN();
