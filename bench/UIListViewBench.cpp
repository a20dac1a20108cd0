// The list view's layout: UIListView::Layout (1/60 s) over a column of 500
// entries, at rest (Arg 0: every entry already at its place) and moving
// (Arg 1: the first entry is shown and hidden in turn, so each call eases
// all the others toward new places); beside it the floor, a flat loop over
// plain records of the same sizes and alphas computing the same rectangles
// into a vector: each entry's target, and while moving the same eased step
// toward it that the list writes. The ratio of the two is the cost of the
// tree: the class test of each child, the virtual size queries and the
// placement. The list runs over entries that answer their own height and
// over entries sized by their style, as the game's are. Counter
// allocs_per_frame: heap allocations a layout.
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"
#include "game/ui/controls/UIListView.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace vorn;

namespace {

constexpr int kEntries = 500;
constexpr float kSpacing = 4.0f;

class CEntry : public IUIListViewItem {
public:
	explicit CEntry(float h) : IUIListViewItem(DBRef(), EmptyString()), m_fH(h) {}
	float GetItemHeight() const override { return m_fH; }
	float m_fH;
};

// The game's own entries take their size from the style: the button's
// height, which the entry does not override.
class CStyledEntry : public IUIListViewItem {
public:
	CStyledEntry() : IUIListViewItem(DBRef(), EmptyString()) {}
	// As a style's "height" would have set it, once the entry is styled.
	void SetStyledHeight(float h) { m_fHeight = h; }
};

float HeightOf(int i) { return 40.0f + float(i % 3) * 10.0f; }

// Arg 0: at rest or moving; Arg 1: entries of their own height (1) or the
// style's (0).
void ListLayout(benchmark::State& state) {
	const bool bMoving = state.range(0) != 0;
	const bool bOwnHeight = state.range(1) != 0;
	TSmartPtr<IUIItem> spRoot = new IUIItem;
	UIListView* pList = static_cast<UIListView*>(spRoot->AddChild(new UIListView(nullptr, DBRef()), "list", Rect(0, 0, 400, 600)));
	std::vector<IUIListViewItem*> entries;
	for (int i = 0; i < kEntries; ++i) {
		if (bOwnHeight) {
			entries.push_back(new CEntry(HeightOf(i)));
			pList->AddItem(entries.back(), String("entry"), false);
			continue;
		}
		CStyledEntry* pEntry = new CStyledEntry();
		entries.push_back(pEntry);
		pList->AddItem(pEntry, String("entry"), false);
		pEntry->SetStyledHeight(HeightOf(i));
	}
	pList->Layout(0.0f);
	bool bShown = true;
	const size_t before = g_nAllocations;
	for (auto _ : state) {
		if (bMoving) {
			bShown = !bShown;
			entries[0]->SetAlpha(bShown ? 1.0f : 0.0f);
		}
		pList->Layout(1.0f / 60.0f);
		benchmark::DoNotOptimize(entries.back()->GetFrame());
	}
	state.counters["allocs_per_frame"] = double(g_nAllocations - before) / double(state.iterations());
	state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

struct SFlatEntry {
	float h;
	float alpha;
};

// The list's easing: a share of the way a frame, and an entry within a tenth
// of a pixel of its target is placed on it.
constexpr float kKeep = 0.8f;
constexpr float kArrived = 0.01f;

void FlatTargets(benchmark::State& state) {
	const bool bMoving = state.range(0) != 0;
	std::vector<SFlatEntry> entries;
	for (int i = 0; i < kEntries; ++i)
		entries.push_back({HeightOf(i), 1.0f});
	std::vector<Rect> frames(kEntries);
	const Rect area(0, 0, 400, 600);
	const float t = 1.0f - std::pow(kKeep, 60.0f * (1.0f / 60.0f));
	auto layout = [&](bool bAnimated) {
		float y = area.y;
		for (size_t i = 0; i < entries.size(); ++i) {
			const Rect target(area.x, y, area.w, entries[i].h);
			if (entries[i].alpha > UIListView::HIDDEN_ALPHA)
				y += kSpacing + entries[i].h;
			Rect& cur = frames[i];
			const float dx = target.x - cur.x, dy = target.y - cur.y;
			const float dw = target.w - cur.w, dh = target.h - cur.h;
			if (bAnimated && (dx * dx + dy * dy > kArrived || dw * dw + dh * dh > kArrived))
				cur = Rect(cur.x + dx * t, cur.y + dy * t, cur.w + dw * t, cur.h + dh * t);
			else
				cur = target;
		}
	};
	layout(false);
	bool bShown = true;
	for (auto _ : state) {
		if (bMoving) {
			bShown = !bShown;
			entries[0].alpha = bShown ? 1.0f : 0.0f;
		}
		layout(true);
		benchmark::DoNotOptimize(frames.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * kEntries);
}

} // namespace

BENCHMARK(ListLayout)->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0});
BENCHMARK(FlatTargets)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
