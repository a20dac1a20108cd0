// One frame of the end credits' roll with 200 entries on the plain render
// device, every entry drawn as the roll draws it (no culling): its frame
// box, its portrait, its two texts, with the logos and lines around them;
// beside it the floor: the very quads that frame wrote (read back from the
// device once), written as plain vertices into a std::vector. Each reports
// the quads per frame and the heap allocations of its measured frames.
// Stand-in atlas boxes take the place of the generated atlas; no font pages
// are loaded on the plain device, so the texts place no quads of their own.
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/frontend/UICreditsView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr float W = 1280.0f, H = 720.0f;
constexpr int ENTRIES = 200;

class CViewPlatform : public CPlatform {
public:
	CViewPlatform() : CPlatform(std::filesystem::temp_directory_path().c_str(), std::filesystem::temp_directory_path().c_str()) {}
	I32 GetViewWidth() const override { return I32(W); }
	I32 GetViewHeight() const override { return I32(H); }
};

struct SQuadVertex {
	float x, y, u, v;
	UI32 color;
};

// The plain device, keeping the vertices of what it is handed while asked to.
class CReadBackRender : public CRender {
public:
	void UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) override {
		if (m_bRecord) {
			const auto* p = static_cast<const unsigned char*>(LockVertexBuffer(pBuffer, 0, uiWritten));
			for (UI32 i = 0; p && i < uiWritten; ++i) {
				SQuadVertex vertex;
				std::memcpy(&vertex, p + size_t(i) * CDrawBase::VERTEX_SIZE, sizeof(float) * 4);
				vertex.color = 0xFFFFFFFFu;
				m_Vertices.push_back(vertex);
			}
		}
		CRender::UnlockVertexBuffer(pBuffer, uiWritten);
	}
	bool m_bRecord = false;
	std::vector<SQuadVertex> m_Vertices;
};

TSmartPtr<SGenbox> CreditsBenchBox(UI32 w, UI32 h) {
	TSmartPtr<SGenbox> spBox = new SGenbox();
	spBox->m_uiWidth = w;
	spBox->m_uiHeight = h;
	spBox->m_fDrawWidth = float(w);
	spBox->m_fDrawHeight = float(h);
	return spBox;
}

struct SRollScene {
	SRollScene() : m_spDraw(new CDrawBase(16384, false)), m_spBoxes(new CGenboxCollection()), m_spDb(new CDatabase()) {
		CRender::Install(&m_Render);
		m_spCorner = CreditsBenchBox(10, 10);
		m_spEdge = CreditsBenchBox(1, 10);
		m_spBoxes->Add("BTNBOX_R10_FLAT_TL", m_spCorner);
		m_spBoxes->Add("BTNBOX_R10_FLAT_T", m_spEdge);
		m_spBoxes->Add("BTNBOX_R10_FLAT_L", m_spEdge);
		m_spBoxes->Add("credit_a", CreditsBenchBox(128, 160));
		m_spBoxes->Add("LOGO_QUARRELHOUNDS", CreditsBenchBox(256, 64));
		m_spBoxes->Add("logo_orvenholt", CreditsBenchBox(64, 64));
		m_spDraw->Init(nullptr, m_spBoxes, false);
		SetDefaultGenboxCollection(m_spBoxes);
		m_apSaved[0] = BTNBOX_R10_FLAT_TL;
		m_apSaved[1] = BTNBOX_R10_FLAT_T;
		m_apSaved[2] = BTNBOX_R10_FLAT_L;
		BTNBOX_R10_FLAT_TL = m_spCorner;
		BTNBOX_R10_FLAT_T = m_spEdge;
		BTNBOX_R10_FLAT_L = m_spEdge;
		const DBRef credits = m_spDb->GetRoot().GetOrCreateChild("credits");
		for (int i = 0; i < ENTRIES; ++i) {
			const DBRef entry = credits.GetOrCreateChild(("entry_" + std::to_string(i)).c_str());
			entry.SetString("name", "cred_name_a");
			entry.SetString("work", "cred_work_a");
			entry.SetString("portrait", "credit_a");
		}
		m_spView = new UICreditsView;
		m_spView->SetCreditsNode(credits);
		m_spView->SetRect(Rect(0, 0, W, H));
		// Early in the roll: every entry lies below the screen, and all are drawn.
		m_spView->SetRollOffset(200.0f);
		m_Render2D.m_pDraw = m_spDraw;
	}
	~SRollScene() {
		m_spView.Release();
		BTNBOX_R10_FLAT_TL = m_apSaved[0];
		BTNBOX_R10_FLAT_T = m_apSaved[1];
		BTNBOX_R10_FLAT_L = m_apSaved[2];
		SetDefaultGenboxCollection(nullptr);
		m_spDraw.Release();
		CRender::Install(nullptr);
	}
	void RollFrame() {
		m_spDraw->DrawBeginUntracked();
		m_spView->OnDraw(m_Render2D);
		m_uiQuads = m_spDraw->GetQuadsWritten();
		m_spDraw->DrawEndUntracked(0);
	}

	CViewPlatform m_Platform;
	CReadBackRender m_Render;
	TSmartPtr<CDrawBase> m_spDraw;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<CDatabase> m_spDb;
	TSmartPtr<SGenbox> m_spCorner, m_spEdge;
	SGenbox* m_apSaved[3] = {nullptr, nullptr, nullptr};
	TSmartPtr<UICreditsView> m_spView;
	SUIRenderContext m_Render2D;
	UI32 m_uiQuads = 0;
};

void CreditsRollFrame(benchmark::State& state) {
	SRollScene scene;
	for (int warm = 0; warm < 10; ++warm)
		scene.RollFrame();
	const size_t before = g_nAllocations;
	for (auto _ : state)
		scene.RollFrame();
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["quads"] = double(scene.m_uiQuads);
}

// The floor: the frame's vertices written into a vector as they are.
void SameQuadsIntoVector(benchmark::State& state) {
	SRollScene scene;
	scene.RollFrame();
	scene.m_Render.m_bRecord = true;
	scene.RollFrame();
	scene.m_Render.m_bRecord = false;
	const std::vector<SQuadVertex> source = scene.m_Render.m_Vertices;
	std::vector<SQuadVertex> out;
	out.reserve(source.size());
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		out.clear();
		for (const SQuadVertex& v : source)
			out.push_back(SQuadVertex {v.x, v.y, v.u, v.v, 0xFF1C1C1Cu});
		benchmark::DoNotOptimize(out.data());
	}
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["quads"] = double(source.size() / 4);
}

} // namespace

BENCHMARK(CreditsRollFrame);
BENCHMARK(SameQuadsIntoVector);
BENCHMARK_MAIN();
