// One frame of a card stack of 100 cards on the plain render device: the
// stack's update (its motion and every card's update, which the tree runs
// for all 100) and its drawing, 24 cards each through its own per-vertex
// transform and clip rectangle, plus the card background; the drawing
// alone; and beside them the floor: the very quads that frame wrote (read
// back from the device once), written as plain boxes without a vertex
// callback or a clip. Each reports the quads per frame and the heap
// allocations of its measured frames.
#include "bench/AllocationCounter.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UICardStack.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using namespace vorn;

namespace {

constexpr float W = 1024.0f, H = 768.0f;
constexpr int CARDS = 100;

class CViewPlatform : public CPlatform {
public:
	CViewPlatform() : CPlatform(std::filesystem::temp_directory_path().c_str(), std::filesystem::temp_directory_path().c_str()) {}
	I32 GetViewWidth() const override { return I32(W); }
	I32 GetViewHeight() const override { return I32(H); }
};

// The plain device, keeping the corners of what it is handed while asked to.
class CReadBackRender : public CRender {
public:
	void UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) override {
		if (m_bRecord) {
			const auto* p = static_cast<const unsigned char*>(LockVertexBuffer(pBuffer, 0, uiWritten));
			for (UI32 i = 0; p && i + 4 <= uiWritten; i += 4) {
				Rect bounds;
				float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
				for (UI32 k = 0; k < 4; ++k) {
					float xy[2];
					std::memcpy(xy, p + size_t(i + k) * CDrawBase::VERTEX_SIZE, sizeof(xy));
					x0 = std::min(x0, xy[0]);
					y0 = std::min(y0, xy[1]);
					x1 = std::max(x1, xy[0]);
					y1 = std::max(y1, xy[1]);
				}
				m_Quads.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
			}
		}
		CRender::UnlockVertexBuffer(pBuffer, uiWritten);
	}
	bool m_bRecord = false;
	std::vector<Rect> m_Quads;
};

// A card that stretches its face over its rectangle, as the simplest real
// card does.
class CBenchCard : public IUICardStackItem {
public:
	explicit CBenchCard(const SGenbox* pFace) : IUICardStackItem(DBRef()), m_pFace(pFace) {}
	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) override {
		pDraw->m_auiColors[0] = PackColor(200, 180, 40, UI32(alpha * 255.0f));
		pDraw->DrawGenboxRect(rect, m_pFace, 0, 0);
	}
	Vec2f GetCardSize() const override { return Vec2f(280.0f, 400.0f); }
	const SGenbox* m_pFace;
};

struct SWorld {
	SWorld() : m_spDraw(new CDrawBase(8192, false)), m_spBoxes(new CGenboxCollection()) {
		CRender::Install(&m_Render);
		// The card background gives the stack its 280 x 400 card area; a
		// batcher draws only once it has a box.
		m_spCardBg = new SGenbox();
		m_spCardBg->m_uiWidth = 280;
		m_spCardBg->m_uiHeight = 400;
		m_spCardBg->m_fDrawWidth = 280;
		m_spCardBg->m_fDrawHeight = 400;
		m_spBoxes->Add("ACTIVE_CARD_BG", m_spCardBg);
		m_spDraw->Init(nullptr, m_spBoxes, false);
		m_pSavedCardBg = ACTIVE_CARD_BG;
		ACTIVE_CARD_BG = m_spCardBg;
		m_spRoot = new IUIItem;
		m_spRoot->SetRect(Rect(0, 0, W, H));
		m_pStack = static_cast<UICardStackCtrl*>(
			m_spRoot->AddChild(new UICardStackCtrl(nullptr, DBRef()), "stack", Rect(112, 84, 800, 600)));
		for (int i = 0; i < CARDS; ++i)
			m_pStack->AddCard(new CBenchCard(m_spCardBg), "card");
		m_pStack->SetCurrentCard(CARDS / 2);
		m_Update.m_fDt = 1.0f / 60.0f;
		m_Render2D.m_pDraw = m_spDraw;
	}
	~SWorld() {
		m_spRoot.Release();
		ACTIVE_CARD_BG = m_pSavedCardBg;
		m_spDraw.Release();
		CRender::Install(nullptr);
	}
	void StackFrame() {
		m_spDraw->DrawBeginUntracked();
		m_spRoot->Update(m_Update);
		m_spRoot->Render(m_Render2D, Rect(0, 0, W, H));
		m_uiQuads = m_spDraw->GetQuadsWritten();
		m_spDraw->DrawEndUntracked(0);
	}

	CViewPlatform m_Platform;
	CReadBackRender m_Render;
	TSmartPtr<CDrawBase> m_spDraw;
	TSmartPtr<CGenboxCollection> m_spBoxes;
	TSmartPtr<SGenbox> m_spCardBg;
	SGenbox* m_pSavedCardBg = nullptr;
	TSmartPtr<IUIItem> m_spRoot;
	UICardStackCtrl* m_pStack = nullptr;
	SUIUpdateContext m_Update;
	SUIRenderContext m_Render2D;
	UI32 m_uiQuads = 0;
};

void CardStackFrame(benchmark::State& state) {
	SWorld world;
	for (int warm = 0; warm < 30; ++warm)
		world.StackFrame();
	const size_t before = g_nAllocations;
	for (auto _ : state)
		world.StackFrame();
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["quads"] = double(world.m_uiQuads);
}

// The drawing alone: what the per-vertex transforms and clips cost.
void CardStackDraw(benchmark::State& state) {
	SWorld world;
	for (int warm = 0; warm < 30; ++warm)
		world.StackFrame();
	CDrawBase& draw = *world.m_spDraw;
	UI32 uiQuads = 0;
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		draw.DrawBeginUntracked();
		world.m_spRoot->Render(world.m_Render2D, Rect(0, 0, W, H));
		uiQuads = draw.GetQuadsWritten();
		draw.DrawEndUntracked(0);
	}
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["quads"] = double(uiQuads);
}

void SameQuadsFlat(benchmark::State& state) {
	SWorld world;
	for (int warm = 0; warm < 30; ++warm)
		world.StackFrame();
	world.m_Render.m_bRecord = true;
	world.StackFrame();
	world.m_Render.m_bRecord = false;
	const std::vector<Rect> quads = world.m_Render.m_Quads;
	CDrawBase& draw = *world.m_spDraw;
	UI32 uiQuads = 0;
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		draw.DrawBeginUntracked();
		for (const Rect& r : quads) {
			draw.m_auiColors[0] = PackColor(200, 180, 40, 255);
			draw.DrawGenboxRect(r, world.m_spCardBg, 0, 0);
		}
		uiQuads = draw.GetQuadsWritten();
		draw.DrawEndUntracked(0);
	}
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["quads"] = double(uiQuads);
}

} // namespace

BENCHMARK(CardStackFrame);
BENCHMARK(CardStackDraw);
BENCHMARK(SameQuadsFlat);
BENCHMARK_MAIN();
