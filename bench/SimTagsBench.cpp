/*
 * SimTagsBench.cpp: the cost of keeping tag lists as texts and decks as
 * database nodes. HasTag and AddTags re-parse a 50-tag list on every call;
 * they are measured against a plain split of the same text (the floor of any
 * text-based list). A weighted draw over a 200-card deck rebuilds its
 * candidates from the nodes and the discards counters on every draw; it is
 * measured against std::discrete_distribution over the same weights, once
 * prepared and once rebuilt per draw. The figures are for reading; nothing
 * checks them.
 */

#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimTags.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace vorn;

namespace {

// "tag_00,tag_01 3,..." with counts on every third tag, spaces on some.
String MakeTagList(int count) {
	std::string text;
	char buf[32];
	for (int i = 0; i < count; ++i) {
		if (i % 3 == 0)
			std::snprintf(buf, sizeof(buf), "%stag_%02d%d", i ? "," : "", i, i % 7 + 1);
		else
			std::snprintf(buf, sizeof(buf), "%s%stag_%02d", i ? "," : "", i % 5 == 0 ? " " : "", i);
		text += buf;
	}
	return String(text.c_str());
}

void BM_HasTag50(benchmark::State& state) {
	const String list = MakeTagList(50);
	const String hit("TAG_48"), miss("absent");
	for (auto _ : state) {
		benchmark::DoNotOptimize(HasTag(list, hit));
		benchmark::DoNotOptimize(HasTag(list, miss));
	}
	state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_HasTag50);

// The floor: cut the text at commas and compare each piece, no counts.
void BM_PlainSplitBaseline50(benchmark::State& state) {
	const String list = MakeTagList(50);
	const std::string_view text(list.GetText(), size_t(list.GetLength()));
	auto holds = [&](std::string_view name) {
		size_t start = 0;
		while (start <= text.size()) {
			size_t end = text.find(',', start);
			if (end == std::string_view::npos)
				end = text.size();
			std::string_view piece = text.substr(start, end - start);
			while (!piece.empty() && piece.front() == ' ')
				piece.remove_prefix(1);
			if (piece.size() >= name.size() && piece.compare(0, name.size(), name) == 0)
				return true;
			start = end + 1;
		}
		return false;
	};
	for (auto _ : state) {
		benchmark::DoNotOptimize(holds("tag_48"));
		benchmark::DoNotOptimize(holds("absent"));
	}
	state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PlainSplitBaseline50);

// The engine's own split into strings, as SplitCommaList callers see it.
void BM_EngineSplit50(benchmark::State& state) {
	const String list = MakeTagList(50);
	for (auto _ : state)
		benchmark::DoNotOptimize(list.Split(",").GetCount());
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EngineSplit50);

void BM_AddTags50(benchmark::State& state) {
	const String list = MakeTagList(50);
	const String deltas("tag_25+1,tag_03-1,fresh");
	for (auto _ : state) {
		String changed(list);
		AddTags(changed, deltas);
		benchmark::DoNotOptimize(changed.GetLength());
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddTags50);

std::vector<UI32> DeckWeights(int count) {
	std::vector<UI32> weights;
	for (int i = 0; i < count; ++i)
		weights.push_back(UI32(i % 5 + 1));
	return weights;
}

void BM_DeckDraw200(benchmark::State& state) {
	CDatabase db;
	db.RegisterCreator(&CSimCard::s_Creator);
	const DBRef deck = db.GetRoot().GetOrCreateChild("deck");
	const std::vector<UI32> weights = DeckWeights(200);
	char name[16];
	for (size_t i = 0; i < weights.size(); ++i) {
		std::snprintf(name, sizeof(name), "card_%03d", int(i));
		deck.CreateChild("sim_Card", name).SetUI32("card_count", weights[i]);
	}
	const DBRef discards = db.GetRoot().GetOrCreateChild("discards");
	GetMathDevice()->Seed(1);
	for (auto _ : state) {
		CSimCardDeck draw(deck, discards);
		benchmark::DoNotOptimize(draw.Draw(nullptr));
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeckDraw200);

void BM_DiscreteDistributionPrepared200(benchmark::State& state) {
	const std::vector<UI32> weights = DeckWeights(200);
	std::mt19937 engine(1);
	std::discrete_distribution<int> dist(weights.begin(), weights.end());
	for (auto _ : state)
		benchmark::DoNotOptimize(dist(engine));
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiscreteDistributionPrepared200);

// Rebuilt per draw, as the deck rebuilds its candidates.
void BM_DiscreteDistributionRebuilt200(benchmark::State& state) {
	const std::vector<UI32> weights = DeckWeights(200);
	std::mt19937 engine(1);
	for (auto _ : state) {
		std::discrete_distribution<int> dist(weights.begin(), weights.end());
		benchmark::DoNotOptimize(dist(engine));
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiscreteDistributionRebuilt200);

} // namespace

BENCHMARK_MAIN();
