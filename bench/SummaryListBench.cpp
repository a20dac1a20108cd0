/*
 * SummaryListBench.cpp: one frame of a round report on the plain render
 * device, through a batcher over the generated UI atlas and font pages
 * (every font index the rows use is the content's "medium_bold"): 50
 * operative blocks of four lines and five faction blocks (the sample
 * campaign knows two factions; the other three are looked up and skipped,
 * as a report's blocks of factions the campaign does not know are), drawn
 * by the summary list with its per-frame lookups, translations and column
 * splits. Beside it the anchor: the very quads that frame wrote (read back
 * once from the device), written from a prebuilt array as plain boxes in
 * the same run. The batcher's view is tall enough for the whole report, so
 * neither side is culled. Needs the content build next to the benchmark
 * build (VORN_CONTENT_DIR). The figures are for reading; nothing checks
 * them.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBResourceLoaders.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/DrawPlate.h"
#include "engine/draw/FontCollection.h"
#include "engine/draw/Genbox.h"
#include "engine/render/Render.h"
#include "engine/render/TextureManager.h"
#include "game/draw/FontSetup.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/sim/Simulation.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/mission/UIRoundDebriefingCtrl.h"
#include "tests/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kOperatives = 50;
const char* const kFactions[5] = {"brakmoor", "saltmarch", "bench_f2", "bench_f3", "bench_f4"};

std::string DocumentsFolder() {
	const std::filesystem::path dir = std::filesystem::temp_directory_path() / "vorn-bench-documents";
	std::filesystem::create_directories(dir);
	return dir.string();
}

class CPlainTextures : public IDBTextureSource {
public:
	TSmartPtr<CRefObject> LoadTexture(const char* path, UI32 flags) override {
		return TSmartPtr<CRefObject>(new CTexture(String(path), flags));
	}
	void SetLoadFlag(bool) override {}
	void SetResourceList(TArray<CProxyObject*>*) override {}
	void ClearResourceList() override {}
};

bool ReadPlate(CDrawPlate* pPlate, const std::string& path, const char* texture, CGenboxCollection* pBoxes) {
	static CPlainTextures s_Textures;
	std::ifstream in(path, std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	return !bytes.empty() && pPlate->ReadPlate(&stream, &s_Textures, String(texture), 0, pBoxes);
}

struct SQuad {
	Rect rect;
	UI32 color;
};

// The plain device, keeping each quad's bounds and first colour while asked
// to: every quad the batcher hands it, glyphs and boxes alike.
class CReadBackRender : public CRender {
public:
	void UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) override {
		if (m_bRecord) {
			const auto* p = static_cast<const unsigned char*>(LockVertexBuffer(pBuffer, 0, uiWritten));
			for (UI32 i = 0; p && i + 4 <= uiWritten; i += 4) {
				SDrawVertex corners[4];
				for (UI32 k = 0; k < 4; ++k)
					std::memcpy(&corners[k], p + size_t(i + k) * CDrawBase::VERTEX_SIZE, sizeof(SDrawVertex));
				float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
				for (const SDrawVertex& c : corners) {
					x0 = std::min(x0, c.x);
					y0 = std::min(y0, c.y);
					x1 = std::max(x1, c.x);
					y1 = std::max(y1, c.y);
				}
				m_Quads.push_back({Rect(x0, y0, x1 - x0, y1 - y0), corners[0].uiColor});
			}
		}
		CRender::UnlockVertexBuffer(pBuffer, uiWritten);
	}
	bool m_bRecord = false;
	std::vector<SQuad> m_Quads;
};

// The sample campaign with 50 operatives, each healed, cleansed and worked
// on twice in the last round, and five factions' influence changed.
struct SCamp {
	std::string documents = DocumentsFolder();
	CPlatform platform{VORN_CONTENT_DIR, documents.c_str()};
	CApp app;
	CReadBackRender render;
	CSimulation* pSim = nullptr;
	TSmartPtr<CGenboxCollection> spBoxes, spGlyphs;
	std::vector<TSmartPtr<CDrawPlate>> plates;
	TSmartPtr<CFontCollection> spFonts;
	TSmartPtr<CDrawBase> spDraw;
	TSmartPtr<UIRoundDebriefingCtrl> spReport;

	~SCamp() {
		spReport.Release();
		spDraw.Release();
		CRender::Install(nullptr);
	}

	// The plain device and a batcher over the generated pages.
	bool StartDraw() {
		CRender::Install(&render);
		spBoxes = new CGenboxCollection();
		spGlyphs = new CGenboxCollection();
		const std::string generated = VORN_GENERATED_DIR;
		for (int i = 0;; ++i) {
			const std::string name = "ui_" + std::to_string(i);
			const std::string plate = generated + "/frontend/ui/atlas/" + name + ".plate";
			if (!std::filesystem::exists(plate))
				break;
			plates.emplace_back(new CDrawPlate());
			if (!ReadPlate(plates.back(), plate, ("ui/atlas/" + name + ".png").c_str(), spBoxes))
				return false;
		}
		for (int i = 0; i < 3; ++i) {
			plates.emplace_back(new CDrawPlate());
			const std::string name = "fonts_" + std::to_string(i);
			if (!ReadPlate(plates.back(), generated + "/frontend/fonts/" + name + ".plate", (name + ".png").c_str(), spGlyphs))
				return false;
		}
		spFonts = new CFontCollection();
		for (int i = 0; i < 16; ++i)
			spFonts->Add(String(("font_" + std::to_string(i)).c_str()), CreateFontDef("medium_bold", spGlyphs, DBRef()), 0,
				true);
		spDraw = new CDrawBase(16384, false);
		spDraw->Init(spFonts, spBoxes, false);
		// Tall enough for the whole report: the anchor's boxes are culled off the view.
		spDraw->SetView(Rect(0.0f, 0.0f, 1024.0f, 8192.0f), false);
		return spDraw->CanDraw() && BindUIAtlasHandles(spDraw);
	}

	bool Start() {
		app.Init();
		if (!app.HasCompiledDatabase() || !StartDraw())
			return false;
		GetMathDevice()->Seed(1);
		app.StartCampaign("easy");
		pSim = app.GetSimulation();
		if (!pSim)
			return false;
		const DBRef barracks(pSim->GetBarracksStation());
		barracks.RemoveChildren(nullptr);
		CSimRoundOutput* pOutput = pSim->ModRoundOutput(pSim->RoundProgress());
		if (!pOutput)
			return false;
		pOutput->AddCashIncrease(200);
		for (int i = 0; i < kOperatives; ++i) {
			char id[16];
			std::snprintf(id, sizeof(id), "bench_op%02d", i);
			const DBRef op = barracks.CreateChild("sim_Operative", id);
			op.SetString("role", "marine");
			op.SetString("station", "barracks");
			op.SetUI32("level", 1 + i % 3);
			op.SetUI32("health", 100);
			op.SetUI32("morale", 50);
			op.SetUI32("trauma", 2);
			pOutput->AddCommandEvent(String("hospital"), String("heal"), 1, String(id));
			pOutput->AddCommandEvent(String("treatment"), String("cleanse"), 0, String(id));
			pOutput->AddCommandEvent(String("x"), String("x"), 5, String(id));
			pOutput->AddCommandEvent(String("x"), String("x"), -3, String(id));
		}
		for (const char* faction : kFactions) {
			pSim->GetFactionRef(faction);
			DBRef(pOutput).GetOrCreateChild("auto_faction").CreateChild("node", faction).SetI32("amount", 3);
			pOutput->AddOpFaction(String(faction), String("bench_op00"), String("tough"), -2, true);
		}
		spReport = MakeRef<UIRoundDebriefingCtrl>(DBRef());
		spReport->SetRect(Rect(0.0f, 0.0f, 1024.0f, 768.0f));
		return spReport->GetOperativeBlocks().GetCount() == UI32(kOperatives);
	}

	UI32 Frame() {
		CDrawBase* pDraw = spDraw;
		SUIRenderContext ctx;
		ctx.m_pDraw = pDraw;
		pDraw->DrawBeginUntracked();
		spReport->OnDraw(ctx);
		const UI32 quads = pDraw->GetQuadsWritten();
		pDraw->DrawEndUntracked(0);
		return quads;
	}
};

std::unique_ptr<SCamp> StartCamp(benchmark::State& state) {
	std::unique_ptr<SCamp> camp(new SCamp());
	if (!camp->Start()) {
		state.SkipWithError((std::string("no content build at ") + VORN_CONTENT_DIR).c_str());
		return nullptr;
	}
	return camp;
}

void BM_RoundReportFrame(benchmark::State& state) {
	std::unique_ptr<SCamp> camp = StartCamp(state);
	if (!camp)
		return;
	UI32 quads = 0;
	for (auto _ : state)
		quads = camp->Frame();
	state.counters["quads"] = double(quads);
}
BENCHMARK(BM_RoundReportFrame)->Unit(benchmark::kMicrosecond);

void BM_SameQuadsFromAnArray(benchmark::State& state) {
	std::unique_ptr<SCamp> camp = StartCamp(state);
	if (!camp)
		return;
	CDrawBase* pDraw = camp->spDraw;
	camp->Frame();
	camp->render.m_bRecord = true;
	camp->Frame();
	camp->render.m_bRecord = false;
	const std::vector<SQuad> quads = camp->render.m_Quads;
	const SGenbox* pBox = BTNBOX_R10_FLAT_TL;
	UI32 written = 0;
	for (auto _ : state) {
		pDraw->DrawBeginUntracked();
		pDraw->m_uiAlign = 0;
		for (const SQuad& q : quads) {
			pDraw->m_auiColors[0] = q.color;
			pDraw->DrawGenboxRect(q.rect, pBox, 0, 0);
		}
		written = pDraw->GetQuadsWritten();
		pDraw->DrawEndUntracked(0);
	}
	state.counters["quads"] = double(written);
	state.counters["recorded"] = double(quads.size());
}
BENCHMARK(BM_SameQuadsFromAnArray)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
