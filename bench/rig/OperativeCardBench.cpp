/*
 * OperativeCardBench.cpp: the operative card's two per-frame costs on the
 * interface rig's Mesa context. DrawCard: 40 cards' faces into the 2D
 * batcher, flushed through the OpenGL ES device (glFinish), beside the
 * floor in the same run: as many quads written with CDrawBase::FillRect over
 * the same cards' rectangles and flushed the same way; the card loop's heap
 * allocations are counted.
 * Refresh: 40 cards read their operatives again, beside a loop reading the
 * same stored parameters with DBRef::GetI32; the refresh's heap allocations
 * are counted too. The figures are for reading;
 * nothing checks them. Built only with the tests (the rig is theirs).
 */
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"

#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "game/app/App.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/ui/operative/UIOperative.h"
#include "game/ui/style/UIStyles.h"
#include "tests/ui/rig/UIRig.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kCards = 40;
constexpr UI32 kFlags = OPCARD_NAME_LABEL | OPCARD_HEALTH_BAR | OPCARD_MORALE_BAR | OPCARD_EXPOSURE_BAR |
	OPCARD_RECRUIT_PRICE | OPCARD_STATUS_ICONS;

test::CUIRig* s_pRig = nullptr;
std::vector<TSmartPtr<UIOperative>> s_Cards;
std::vector<CSimOperative*> s_Operatives;
std::string s_Why;

// 40 operatives under a node of their own and a card for each.
std::string MakeCards(test::CUIRig& rig) {
	if (!rig.IsReady())
		return rig.GetError();
	const DBRef holder = rig.App().GetDatabase()->GetRoot().GetOrCreateChild("bench_operatives");
	const DBRef style = GetUIStyle("cardview_operative_hlist").FindChild("operative_unrecruitable");
	for (int i = 0; i < kCards; ++i) {
		char id[24];
		std::snprintf(id, sizeof(id), "op_bench%02d", i);
		const DBRef op = holder.CreateChild("sim_Operative", id);
		op.SetString("role", i % 2 ? "marine" : "ranger");
		op.SetString("station", "recruitment");
		op.SetUI32("level", 1 + UI32(i % 3));
		op.SetUI32("health", 60 + UI32(i));
		op.SetUI32("morale", 40);
		op.SetUI32("exposure", UI32(i * 2));
		CDBNode* pNode = op.GetNode();
		if (!pNode || !IsKindOf(pNode, &CSimOperative::s_ClassDesc))
			return "the operatives were not made";
		CSimOperative* pOp = static_cast<CSimOperative*>(pNode);
		TSmartPtr<UIOperative> card = new UIOperative(pOp, style, kFlags);
		card->ReapplyStyle();
		card->SetPrice(-100 - i);
		s_Cards.push_back(card);
		s_Operatives.push_back(pOp);
	}
	return std::string();
}

Rect CardRect(int i) { return Rect(float(i % 8) * 120.0f, float(i / 8) * 150.0f, 110.0f, 140.0f); }

void BM_DrawCard40(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	CDrawBase* pDraw = s_pRig->App().GetUIDraw();
	size_t allocations = 0;
	UI32 quads = 0;
	for (auto _ : state) {
		pDraw->DrawBeginUntracked();
		const UI32 before = pDraw->GetQuadsWritten();
		const size_t counted = g_nAllocations.load();
		for (int i = 0; i < kCards; ++i)
			s_Cards[size_t(i)]->DrawCard(pDraw, CardRect(i), 1.0f);
		allocations = g_nAllocations.load() - counted;
		quads = pDraw->GetQuadsWritten() - before;
		pDraw->DrawEndUntracked(0);
		glFinish();
	}
	state.counters["quads"] = double(quads);
	state.counters["allocs_per_card"] = double(allocations) / kCards;
}
BENCHMARK(BM_DrawCard40)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SameQuadsWithFillRect(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	CDrawBase* pDraw = s_pRig->App().GetUIDraw();
	// As many quads as the cards wrote, each card's share in tenths of its
	// own rectangle: about the three or four layers a card's face covers.
	pDraw->DrawBeginUntracked();
	const UI32 before = pDraw->GetQuadsWritten();
	for (int i = 0; i < kCards; ++i)
		s_Cards[size_t(i)]->DrawCard(pDraw, CardRect(i), 1.0f);
	const UI32 quads = pDraw->GetQuadsWritten() - before;
	pDraw->DrawEndUntracked(0);
	const UI32 perCard = quads / kCards;
	for (auto _ : state) {
		pDraw->DrawBeginUntracked();
		for (int i = 0; i < kCards; ++i) {
			const Rect r = CardRect(i);
			for (UI32 q = 0; q < perCard + (UI32(i) < quads % kCards ? 1u : 0u); ++q)
				pDraw->FillRect(0, 0, r.x, r.y + r.h * 0.1f * float(q % 10), r.w, r.h * 0.1f);
		}
		pDraw->DrawEndUntracked(0);
		glFinish();
	}
	state.counters["quads"] = double(quads);
}
BENCHMARK(BM_SameQuadsWithFillRect)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Refresh40(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	const size_t before = g_nAllocations.load();
	for (auto _ : state)
		for (int i = 0; i < kCards; ++i)
			s_Cards[size_t(i)]->Refresh(s_Operatives[size_t(i)]);
	state.counters["allocs_per_card"] =
		double(g_nAllocations.load() - before) / double(state.iterations()) / double(kCards);
}
BENCHMARK(BM_Refresh40)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SameParametersWithGetI32(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	static const char* const kKeys[] = {"level", "health", "morale", "trauma", "exposure", "status", "weapon_level",
		"armor_level", "happiness"};
	std::vector<DBRef> nodes;
	for (CSimOperative* pOp : s_Operatives)
		nodes.push_back(DBRef(pOp));
	for (auto _ : state) {
		I64 sum = 0;
		for (const DBRef& node : nodes)
			for (const char* key : kKeys)
				sum += node.GetI32(key, 0);
		benchmark::DoNotOptimize(sum);
	}
}
BENCHMARK(BM_SameParametersWithGetI32)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	test::SUIRigOptions options;
	options.m_eMode = test::EUIRigMode::Pixels;
	std::unique_ptr<test::CUIRig> spRig = std::make_unique<test::CUIRig>(options);
	s_Why = MakeCards(*spRig);
	if (s_Why.empty())
		s_pRig = spRig.get();
	else
		std::fprintf(stderr, "OperativeCardBench: %s\n", s_Why.c_str());
	benchmark::RunSpecifiedBenchmarks();
	s_pRig = nullptr;
	s_Cards.clear();
	s_Operatives.clear();
	spRig.reset();
	benchmark::Shutdown();
	return 0;
}
