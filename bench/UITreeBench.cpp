// One frame of the interface's item tree (its update, then its drawing) on
// the plain render device, for trees of 1 000, 5 000 and 20 000 items four
// levels deep whose leaves lie half outside their parent's clip; beside it
// the floor: a flat std::vector of the same leaves with the same overlap
// test against the same clips and one virtual call for each leaf that
// overlaps, which draws the same quad. Both report the heap allocations of
// their measured frames (none expected).
#include "bench/AllocationCounter.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "game/ui/view/UIItem.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace vorn;

namespace {

constexpr float W = 1024.0f, H = 768.0f;

class CViewPlatform : public CPlatform {
public:
	CViewPlatform() : CPlatform(std::filesystem::temp_directory_path().c_str(), std::filesystem::temp_directory_path().c_str()) {}
	I32 GetViewWidth() const override { return I32(W); }
	I32 GetViewHeight() const override { return I32(H); }
};

// A leaf: counts its update and fills its frame.
class CLeaf : public IUIItem {
public:
	void OnUpdate(SUIUpdateContext&) override { ++m_uiUpdates; }
	void OnDraw(SUIRenderContext& ctx) override {
		ctx.m_pDraw->DrawRect(Rect(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h), 0, 0);
	}
	UI32 m_uiUpdates = 0;
};

// The floor's element: a screen rectangle, its clip and one virtual call.
struct SFlatItem {
	virtual ~SFlatItem() {}
	virtual void Draw(CDrawBase& draw) { draw.DrawRect(m_Rect, 0, 0); }
	Rect m_Rect, m_Clip;
};

struct SWorld {
	SWorld() : m_pRender(new CRender()), m_spDraw(new CDrawBase(24000, false)) {
		CRender::Install(m_pRender.get());
		m_spDraw->Init(nullptr, nullptr, false);
	}
	~SWorld() {
		m_spDraw.Release();
		CRender::Install(nullptr);
	}
	CViewPlatform m_Platform;
	std::unique_ptr<CRender> m_pRender;
	TSmartPtr<CDrawBase> m_spDraw;
};

// Root, 8 panels, 8 groups each, then the leaves spread over the 64 groups:
// every second leaf lies beyond its group's right edge.
TSmartPtr<IUIItem> BuildTree(int items, std::vector<std::unique_ptr<SFlatItem>>* pFlat) {
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	spRoot->SetRect(Rect(0, 0, W, H));
	const int leaves = items - 1 - 8 - 64;
	int made = 0;
	for (int p = 0; p < 8; ++p) {
		const Rect panel(float(p % 4) * 256.0f, float(p / 4) * 384.0f, 256.0f, 384.0f);
		IUIItem* pPanel = spRoot->AddChild(new IUIItem, "panel", panel);
		for (int g = 0; g < 8; ++g) {
			const Rect group(float(g % 2) * 128.0f, float(g / 2) * 96.0f, 128.0f, 96.0f);
			IUIItem* pGroup = pPanel->AddChild(new IUIItem, "group", group);
			const Rect clip(panel.x + group.x, panel.y + group.y, group.w, group.h);
			const int count = leaves / 64 + ((p * 8 + g) < leaves % 64 ? 1 : 0);
			for (int i = 0; i < count; ++i, ++made) {
				const float x = (i % 2) ? 130.0f + float(i % 7) : float(i % 100);
				const Rect leaf(x, float(i % 80), 8.0f, 8.0f);
				pGroup->AddChild(new CLeaf, "leaf", leaf);
				auto flat = std::make_unique<SFlatItem>();
				flat->m_Rect = Rect(clip.x + leaf.x, clip.y + leaf.y, leaf.w, leaf.h);
				flat->m_Clip = clip;
				pFlat->push_back(std::move(flat));
			}
		}
	}
	return spRoot;
}

void TreeFrame(benchmark::State& state) {
	SWorld world;
	std::vector<std::unique_ptr<SFlatItem>> flat;
	TSmartPtr<IUIItem> spRoot = BuildTree(int(state.range(0)), &flat);
	SUIUpdateContext update;
	update.m_fDt = 1.0f / 60.0f;
	SUIRenderContext render;
	render.m_pDraw = world.m_spDraw;
	const Rect screen(0, 0, W, H);
	for (int warm = 0; warm < 2; ++warm) {
		world.m_spDraw->DrawBeginUntracked();
		spRoot->Update(update);
		spRoot->Render(render, screen);
		world.m_spDraw->DrawEndUntracked(0);
	}
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		world.m_spDraw->DrawBeginUntracked();
		spRoot->Update(update);
		spRoot->Render(render, screen);
		world.m_spDraw->DrawEndUntracked(0);
	}
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["quads"] = double(world.m_spDraw->GetQuadsWritten());
}

void FlatLoop(benchmark::State& state) {
	SWorld world;
	std::vector<std::unique_ptr<SFlatItem>> flat;
	TSmartPtr<IUIItem> spRoot = BuildTree(int(state.range(0)), &flat);
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		world.m_spDraw->DrawBeginUntracked();
		for (const std::unique_ptr<SFlatItem>& pItem : flat)
			if (UIRectsOverlap(pItem->m_Clip, pItem->m_Rect))
				pItem->Draw(*world.m_spDraw);
		world.m_spDraw->DrawEndUntracked(0);
	}
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["quads"] = double(world.m_spDraw->GetQuadsWritten());
}

} // namespace

BENCHMARK(TreeFrame)->Arg(1000)->Arg(5000)->Arg(20000);
BENCHMARK(FlatLoop)->Arg(1000)->Arg(5000)->Arg(20000);
BENCHMARK_MAIN();
