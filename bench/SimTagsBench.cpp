/*
 * SimTagsBench.cpp: the cost of keeping tag lists as texts and decks as
 * database nodes. HasTag and AddTags re-parse a 50-tag list on every call;
 * they are measured against a plain split of the same text (the floor of any
 * text-based list). A weighted draw over a 200-card deck rebuilds its
 * candidates from the nodes and the discards counters on every draw; it is
 * measured against std::discrete_distribution over the same weights, once
 * prepared and once rebuilt per draw, and at 20, 200 and 2000 cards against
 * a plain deck of the same semantics (drawn counts, reshuffle threshold,
 * linear pick). AddTags on a 500-tag list is measured against a split,
 * apply and join with std::string. The figures are for reading; nothing
 * checks them.
 */

#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/content/SimCard.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/SimLookup.h"
#include "game/scenario/TagList.h"

#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <unordered_map>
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

// 500 tags, half of them touched by the deltas (up, down, to zero) and
// 50 new ones appended.
String MakeDeltas500() {
	std::string text;
	char buf[32];
	for (int i = 0; i < 500; i += 2) {
		std::snprintf(buf, sizeof(buf), "%stag_%02d%s", i ? "," : "", i, i % 4 == 0 ? "+2" : "-1");
		text += buf;
	}
	for (int i = 0; i < 50; ++i) {
		std::snprintf(buf, sizeof(buf), ",fresh_%d", i);
		text += buf;
	}
	return String(text.c_str());
}

void BM_AddTags500(benchmark::State& state) {
	const String list = MakeTagList(500);
	const String deltas = MakeDeltas500();
	for (auto _ : state) {
		String changed(list);
		AddTags(changed, deltas);
		benchmark::DoNotOptimize(changed.GetLength());
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddTags500);

// The yardstick: split both lists, apply the deltas through a hash map,
// join again, all with std::string.
void BM_StdAddTags500(benchmark::State& state) {
	const String listText = MakeTagList(500);
	const String deltaText = MakeDeltas500();
	const std::string list(listText.GetText()), deltas(deltaText.GetText());
	struct STagEntry {
		std::string name;
		int count;
	};
	auto split = [](const std::string& text) {
		std::vector<STagEntry> out;
		size_t start = 0;
		while (start <= text.size()) {
			size_t end = text.find(',', start);
			if (end == std::string::npos)
				end = text.size();
			std::string piece = text.substr(start, end - start);
			while (!piece.empty() && piece.front() == ' ')
				piece.erase(0, 1);
			size_t cut = piece.size();
			while (cut > 0 && (std::isdigit(UI8(piece[cut - 1])) || piece[cut - 1] == '+' || piece[cut - 1] == '-'))
				--cut;
			const int count = cut < piece.size() ? std::atoi(piece.c_str() + cut) : 1;
			out.push_back({piece.substr(0, cut), count});
			start = end + 1;
		}
		return out;
	};
	for (auto _ : state) {
		std::vector<STagEntry> held = split(list);
		std::unordered_map<std::string, size_t> at;
		for (size_t i = 0; i < held.size(); ++i)
			at.emplace(held[i].name, i);
		for (const STagEntry& delta : split(deltas)) {
			auto it = at.find(delta.name);
			if (it == at.end()) {
				at.emplace(delta.name, held.size());
				held.push_back(delta);
			} else {
				held[it->second].count += delta.count;
			}
		}
		std::string joined;
		for (const STagEntry& entry : held) {
			if (entry.count <= 0)
				continue;
			if (!joined.empty())
				joined += ',';
			joined += entry.name;
			if (entry.count != 1)
				joined += std::to_string(entry.count);
		}
		benchmark::DoNotOptimize(joined.size());
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdAddTags500);

std::vector<UI32> DeckWeights(int count) {
	std::vector<UI32> weights;
	for (int i = 0; i < count; ++i)
		weights.push_back(UI32(i % 5 + 1));
	return weights;
}

void BM_DeckDraw(benchmark::State& state) {
	CDatabase db;
	db.RegisterCreator(&CSimCard::s_Creator);
	const DBRef deck = db.GetRoot().GetOrCreateChild("deck");
	const std::vector<UI32> weights = DeckWeights(int(state.range(0)));
	char name[16];
	for (size_t i = 0; i < weights.size(); ++i) {
		std::snprintf(name, sizeof(name), "card_%04d", int(i));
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
BENCHMARK(BM_DeckDraw)->Arg(20)->Arg(200)->Arg(2000);

// The yardstick: the same deck semantics on plain arrays. Every draw
// rebuilds the remaining copies from the weights and drawn counts,
// reshuffles at the threshold and picks linearly.
void BM_PlainDeckDraw(benchmark::State& state) {
	const std::vector<UI32> weights = DeckWeights(int(state.range(0)));
	std::vector<UI32> drawn(weights.size(), 0), remaining(weights.size(), 0);
	std::mt19937 engine(1);
	const float threshold = 0.2f;
	for (auto _ : state) {
		UI32 total = 0, valid = 0;
		for (size_t i = 0; i < weights.size(); ++i) {
			valid += weights[i];
			remaining[i] = weights[i] > drawn[i] ? weights[i] - drawn[i] : 0;
			total += remaining[i];
		}
		if (valid != 0 && float(total) / float(valid) <= threshold) {
			std::fill(drawn.begin(), drawn.end(), 0u);
			total = valid;
			for (size_t i = 0; i < weights.size(); ++i)
				remaining[i] = weights[i];
		}
		const UI32 r = total ? UI32(engine() % total) : 0;
		UI32 running = 0;
		for (size_t i = 0; i < weights.size(); ++i) {
			running += remaining[i];
			if (running > r) {
				++drawn[i];
				break;
			}
		}
		benchmark::DoNotOptimize(drawn.data());
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainDeckDraw)->Arg(20)->Arg(200)->Arg(2000);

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
