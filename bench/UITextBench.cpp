// One frame of the HUD text layer (update and render) with eleven drawn
// slots of ten lines each, on a batcher that draws: the plain render device
// with the content build's "medium" font, so the frame writes every
// line's background box and glyph quads. Beside it, the floor of drawing
// the same lines: the batcher's own text entry (DrawTextXYFlags) and box
// over the same 110 texts read, measured and placed beforehand, in the same
// alignments; and the 110 reads of the localised texts alone. Counters:
// the quads each frame wrote (the same on the two drawing rows) and the heap
// allocations a frame.
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"

#include "engine/db/Database.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/FontCollection.h"
#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "game/draw/FontSetup.h"
#include "game/ui/style/UILabel.h"
#include "tests/TestPaths.h"
#include "engine/draw/locale/LocString.h"
#include "engine/draw/locale/LocaleManager.h"
#include "engine/platform/Platform.h"
#include "game/ui/view/UIContext.h"
#include "game/ui/text/UIText.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

class CPlainTextures : public IDBTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 flags) override {
		return TSmartPtr<CRefObject>(new CTexture(String(path), flags));
	}
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
};

// The plain device and a batcher over the content build's font pages, with
// "medium" its only font: every font index the layer names falls back to it.
struct SBatcher {
	SBatcher() {
		CRender::Install(&m_Render);
		m_spGlyphs = new CGenboxCollection();
		const std::string generated = VORN_GENERATED_DIR;
		for (int i = 0; i < 3; ++i) {
			const std::string name = "fonts_" + std::to_string(i);
			if (!ReadPlate(generated + "/frontend/fonts/" + name + ".plate", (name + ".png").c_str()))
				return;
		}
		m_spFonts = new CFontCollection();
		m_spFonts->Add(String("medium"), CreateFontDef("medium", m_spGlyphs, DBRef()), 0, true);
		m_spDraw = new CDrawBase(8192, false);
		m_spDraw->Init(m_spFonts, m_spGlyphs, false);
		m_spDraw->SetFont(0);
	}
	~SBatcher() {
		m_spDraw.Release();
		m_spFonts.Release();
		m_Plates.clear();
		m_spGlyphs.Release();
		CRender::Install(nullptr);
	}
	bool ReadPlate(const std::string& path, const char* texture) {
		static CPlainTextures s_Textures;
		std::ifstream in(path, std::ios::binary);
		const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		m_Plates.emplace_back(new CDrawPlate());
		return !bytes.empty() && m_Plates.back()->ReadPlate(&stream, &s_Textures, String(texture), 0, m_spGlyphs);
	}

	CRender m_Render;
	TSmartPtr<CGenboxCollection> m_spGlyphs;
	std::vector<TSmartPtr<CDrawPlate>> m_Plates;
	TSmartPtr<CFontCollection> m_spFonts;
	TSmartPtr<CDrawBase> m_spDraw;
};

void SetFrameCounters(benchmark::State& state, UI32 quads, size_t allocations) {
	state.SetItemsProcessed(state.iterations() * SLOTS * LINES);
	state.counters["quads"] = quads;
	state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}

void BM_TextLayerFrame(benchmark::State& state) {
	SBundle bundle;
	SLanguage language(bundle);
	SBatcher batcher;
	if (!batcher.m_spDraw) {
		state.SkipWithError("no content build");
		return;
	}
	TSmartPtr<CUIText> spText = CUIText::Create();
	auto run = [&](const char* command, const char* slot, const std::string& a) {
		const String args[kUITextCommandArgs] = {String(command), String(slot), String(a.c_str()), String(), String(),
												 String()};
		spText->Command(nullptr, nullptr, args);
	};
	for (int s = 0; s < SLOTS; ++s)
		for (int l = 0; l < LINES; ++l)
			run("print", kSlots[s], Key(s, l));
	CDrawBase& draw = *batcher.m_spDraw;
	SUIUpdateContext update;
	update.m_fDt = 1.0f / 60.0f;
	SUIRenderContext render;
	render.m_pDraw = &draw;
	UI32 quads = 0;
	auto frame = [&] {
		draw.DrawBeginUntracked();
		spText->Update(update);
		spText->Render(render);
		quads = draw.GetQuadsWritten();
		draw.DrawEndUntracked(0);
	};
	frame();
	const size_t before = g_nAllocations;
	for (auto _ : state)
		frame();
	SetFrameCounters(state, quads, g_nAllocations - before);
}
BENCHMARK(BM_TextLayerFrame);

// The floor: the lines the layer's frame draws, each as its box and its
// text through the batcher's text entry, with the texts, their widths and
// their places taken beforehand from the same slots (the slot's pen and
// alignment).
void BM_BatcherTextEntry(benchmark::State& state) {
	SBundle bundle;
	SLanguage language(bundle);
	SBatcher batcher;
	if (!batcher.m_spDraw) {
		state.SkipWithError("no content build");
		return;
	}
	CDrawBase& draw = *batcher.m_spDraw;
	struct SLine {
		std::u16string text;
		float x, y, boxX, boxW;
		UI32 align;
	};
	std::vector<SLine> lines;
	// The layer's alignment of each slot, and its pen: a layer with the same
	// lines answers where each slot starts.
	static const UI32 kAlign[kUITextSlots] = {0, 10, 9, 9, 10, 12, 12, 12, 12, 12, 12, 12};
	TSmartPtr<CUIText> spLayout = CUIText::Create();
	for (int s = 0; s < SLOTS; ++s)
		for (int l = 0; l < LINES; ++l) {
			const String args[kUITextCommandArgs] = {String("print"), String(kSlots[s]), String(Key(s, l).c_str()),
													 String(), String(), String()};
			spLayout->Command(nullptr, nullptr, args);
		}
	for (int s = 0; s < SLOTS; ++s) {
		const I32 slot = CUIText::FindSlot(String(kSlots[s]));
		const Vec2f p = spLayout->GetPoint(slot, 0, nullptr, nullptr, &draw);
		const UI32 align = kAlign[slot];
		for (int l = 0; l < LINES; ++l) {
			SLocString loc(Key(s, l).c_str());
			SLine line;
			line.text = loc.GetText();
			line.x = p.x;
			line.y = p.y;
			line.boxX = (align & ALIGN_HCENTER) ? p.x : (align & ALIGN_RIGHT) ? p.x + 4.0f : p.x - 4.0f;
			line.boxW = draw.GetTextWidth(line.text.c_str(), false) + 8.0f;
			line.align = align;
			lines.push_back(line);
		}
	}
	const float h = float(draw.GetFontHeight(0));
	UI32 quads = 0;
	auto frame = [&] {
		draw.DrawBeginUntracked();
		for (const SLine& line : lines) {
			draw.m_uiAlign = line.align;
			draw.m_auiColors[0] = 0x80000000u;
			draw.FillRect(0, 0, line.boxX, line.y, line.boxW, h);
			draw.m_auiColors[0] = 0xFFFFFFFFu;
			draw.DrawTextXYFlags(line.x, line.y, 0, u"%s", line.text.c_str());
		}
		quads = draw.GetQuadsWritten();
		draw.DrawEndUntracked(0);
	};
	frame();
	const size_t before = g_nAllocations;
	for (auto _ : state)
		frame();
	SetFrameCounters(state, quads, g_nAllocations - before);
}
BENCHMARK(BM_BatcherTextEntry);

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
