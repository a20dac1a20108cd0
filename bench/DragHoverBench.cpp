// The drop-target search a drag runs every frame: IUIDragContainer::
// FindDropTarget over an interface tree of 200 items (ten panels of nineteen
// items, two of each panel's controls accepting a drop), for a point over
// empty space (the whole tree is walked) and a point over an accepting
// control in the middle panel; beside it the floor a reader would write by
// hand: a flat std::vector of the same screen rectangles, back to front,
// with one virtual drop query for each rectangle that holds the point. Both
// report the heap allocations of their measured calls (none expected).
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIDragContainer.h"
#include "game/ui/view/UIItem.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace vorn;

namespace {

constexpr float W = 1024.0f, H = 768.0f;
constexpr int kPanels = 10, kPerPanel = 19;

// A control that takes every drop it is asked about.
class CAccepting : public IUICtrl {
public:
	bool OnDrop(IUIItem*, bool) override { return true; }
};

// The floor's element: a screen rectangle and its drop query.
struct SFlatTarget {
	virtual ~SFlatTarget() {}
	virtual bool Accepts() const { return m_bAccepts; }
	Rect m_Rect;
	bool m_bAccepts = false;
};

bool Holds(const Rect& r, const Vec2f& p) { return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.w && p.y <= r.y + r.h; }

// Root, ten panels in two rows, in each a strip of nineteen items: plain
// items, refusing controls and, at places 5 and 12, an accepting one.
TSmartPtr<IUIItem> BuildTree(std::vector<std::unique_ptr<SFlatTarget>>* pFlat) {
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	spRoot->SetRect(Rect(0, 0, W, H));
	for (int p = 0; p < kPanels; ++p) {
		const Rect panel(float(p % 5) * 200.0f, float(p / 5) * 380.0f, 200.0f, 380.0f);
		IUIItem* pPanel = spRoot->AddChild(new IUIItem, "panel", panel);
		for (int i = 0; i < kPerPanel; ++i) {
			const Rect item(10.0f, 10.0f + float(i) * 19.0f, 180.0f, 18.0f);
			const bool bAccepts = i == 5 || i == 12;
			IUIItem* pItem = bAccepts ? new CAccepting : (i % 2 ? static_cast<IUIItem*>(new IUICtrl) : new IUIItem);
			pPanel->AddChild(pItem, "item", item);
			auto flat = std::make_unique<SFlatTarget>();
			flat->m_Rect = Rect(panel.x + item.x, panel.y + item.y, item.w, item.h);
			flat->m_bAccepts = bAccepts;
			pFlat->push_back(std::move(flat));
		}
	}
	return spRoot;
}

// Over empty space (between the rows), or over the middle panel's first
// accepting control.
Vec2f Point(int64_t hit) { return hit ? Vec2f(2.0f * 200.0f + 100.0f, 10.0f + 5.0f * 19.0f + 9.0f) : Vec2f(500.0f, 375.0f); }

void TreeSearch(benchmark::State& state) {
	std::vector<std::unique_ptr<SFlatTarget>> flat;
	TSmartPtr<IUIItem> spRoot = BuildTree(&flat);
	TSmartPtr<IUIDragContainer> spDrag = new IUIDragContainer;
	const Vec2f point = Point(state.range(0));
	const Rect screen(0, 0, W, H);
	IUIItem* pFound = nullptr;
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		pFound = IUIDragContainer::FindDropTarget(spRoot, point, screen, spDrag);
		benchmark::DoNotOptimize(pFound);
	}
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["found"] = pFound ? 1.0 : 0.0;
}

void FlatSearch(benchmark::State& state) {
	std::vector<std::unique_ptr<SFlatTarget>> flat;
	TSmartPtr<IUIItem> spRoot = BuildTree(&flat);
	const Vec2f point = Point(state.range(0));
	const SFlatTarget* pFound = nullptr;
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		pFound = nullptr;
		for (size_t i = flat.size(); i-- > 0;)
			if (Holds(flat[i]->m_Rect, point) && flat[i]->Accepts()) {
				pFound = flat[i].get();
				break;
			}
		benchmark::DoNotOptimize(pFound);
	}
	state.counters["allocations"] = double(g_nAllocations - before);
	state.counters["found"] = pFound ? 1.0 : 0.0;
}

} // namespace

BENCHMARK(TreeSearch)->ArgName("hit")->Arg(0)->Arg(1);
BENCHMARK(FlatSearch)->ArgName("hit")->Arg(0)->Arg(1);
BENCHMARK_MAIN();
