/*
 * ActionCardBench.cpp: one frame of six composed action cards on the
 * interface rig's recording device (no GPU in the loop). The fixture
 * campaign's squad of three stands at a drop point; the options of one of
 * its places give cards with portraits, effect chips, a uses badge, and each
 * card is drawn as the stack's front card (shadow and outline). DrawCard:
 * the six faces into the 2D batcher, its heap allocations counted. The floor
 * in the same run: the very quads those faces wrote, captured once and
 * written again with CDrawBase::EmitVertex, without the cards' logic. The
 * figures are for reading; nothing checks them. Built only with the tests
 * (the rig is theirs).
 */
#define VORN_COUNT_MALLOC
#include "bench/AllocationCounter.h"

#include "engine/draw/DrawBase.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/worldmap/UIMapActionCard.h"
#include "tests/ui/worldmap/UIWorldMapCampaign.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr int kCards = 6;

// The card as the stack's front card.
class CFrontActionCard : public UIMapActionCard {
public:
	using UIMapActionCard::UIMapActionCard;
	void Front() {
		m_fCurrentWeight = 1.0f;
		ApplyStyle(GetStyleNode());
	}
};

test::CUIRig* s_pRig = nullptr;
TSmartPtr<CGameWorldMap> s_spMap;
std::vector<TSmartPtr<CFrontActionCard>> s_Cards;
std::string s_Why;

std::string MakeCards(test::CUIRig& rig) {
	if (!rig.IsReady())
		return rig.GetError();
	CSimulation* pSim = test::StartWorldMapCampaign(rig);
	if (!pSim)
		return "the fixture campaign did not start";
	s_spMap = test::MakeWorldMapLevel(rig);
	if (!s_spMap)
		return "the fixture map was not made (run the make_fixtures test once)";
	if (!test::DeploySquadOfThree(rig, pSim, "dp_1"))
		return "the squad was not deployed";
	CSimEvent* pEvent = pSim->FindPointOfInterest("mission_a");
	if (!pEvent)
		return "no place for the options";
	const DBRef effects = CEngineGameApp::GetDBRef("/game.sim.world_map.event_effects");
	effects.GetOrCreateChild("bench_hurt").SetI32("health", 2);
	effects.FindChild("bench_hurt").SetI32("morale", -3);
	effects.FindChild("bench_hurt").SetI32("funds", 50);
	effects.GetOrCreateChild("bench_supplied").SetString("supply", "rations");
	const struct {
		const char *category, *operative, *effect, *consumable;
	} kOptions[kCards] = {
		{"talk", "squad", "bench_hurt", ""},
		{"talk", "op_1", "bench_hurt", ""},
		{"use", "", "bench_supplied", "medkit"},
		{"trait", "op_1", "bench_hurt", "fx_fortify"},
		{"use", "", "bench_hurt", "rations"},
		{"talk", "op_2", "bench_hurt", ""},
	};
	const DBRef style = GetUIStyle("action_card");
	for (const auto& o : kOptions) {
		CSimEventOption* pOption = pEvent->AddOption(String(o.category), String(o.operative), String("opt_camp"),
			String("opt_camp_desc"), String(o.consumable), false, String(), String(o.effect), String());
		if (!pOption)
			return "an option was not made";
		TSmartPtr<CFrontActionCard> spCard = MakeRef<CFrontActionCard>(style, pEvent, pOption, pEvent->GetLocation());
		spCard->Front();
		s_Cards.push_back(spCard);
	}
	return std::string();
}

Rect CardRect(int i) { return Rect(20.0f + float(i % 3) * 330.0f, 20.0f + float(i / 3) * 380.0f, 280.0f, 400.0f); }

void DrawCards(CDrawBase* pDraw) {
	for (int i = 0; i < kCards; ++i)
		s_Cards[size_t(i)]->DrawCard(pDraw, CardRect(i), 1.0f);
}

void BM_ActionCardsDrawCard6(benchmark::State& state) {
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
		DrawCards(pDraw);
		allocations = g_nAllocations.load() - counted;
		quads = pDraw->GetQuadsWritten() - before;
		pDraw->DrawEndUntracked(0);
	}
	state.counters["quads"] = double(quads);
	state.counters["allocs_per_frame"] = double(allocations);
}
BENCHMARK(BM_ActionCardsDrawCard6)->Unit(benchmark::kMicrosecond)->UseRealTime();

void CaptureCorner(SDrawVertex* pCorner, void* pUser) { static_cast<std::vector<SDrawVertex>*>(pUser)->push_back(*pCorner); }

void BM_SameQuadsWithEmitVertex(benchmark::State& state) {
	if (!s_pRig) {
		state.SkipWithError(s_Why.c_str());
		return;
	}
	CDrawBase* pDraw = s_pRig->App().GetUIDraw();
	std::vector<SDrawVertex> corners;
	pDraw->DrawBeginUntracked();
	pDraw->SetVertexCallback(&CaptureCorner, &corners);
	DrawCards(pDraw);
	pDraw->ClearVertexCallback();
	pDraw->DrawEndUntracked(0);
	const size_t quads = corners.size() / 4;
	for (auto _ : state) {
		pDraw->DrawBeginUntracked();
		for (size_t q = 0; q < quads; ++q)
			pDraw->EmitVertex(&corners[q * 4]);
		pDraw->DrawEndUntracked(0);
	}
	state.counters["quads"] = double(quads);
}
BENCHMARK(BM_SameQuadsWithEmitVertex)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
	benchmark::Initialize(&argc, argv);
	std::unique_ptr<test::CUIRig> spRig = std::make_unique<test::CUIRig>();
	s_Why = MakeCards(*spRig);
	if (s_Why.empty())
		s_pRig = spRig.get();
	else
		std::fprintf(stderr, "ActionCardBench: %s\n", s_Why.c_str());
	benchmark::RunSpecifiedBenchmarks();
	s_pRig = nullptr;
	s_Cards.clear();
	s_spMap = nullptr;
	spRig.reset();
	benchmark::Shutdown();
	return 0;
}
