// The fog of war's frame, beside a yardstick in the same run: ten units each
// add a reveal circle to a world whose explored list holds 5 000 circles,
// then 100 points ask whether they are in sight; the yardstick does the same
// distance tests as plain loops over packed float arrays.
//
// The units stand on ground they explored a moment ago, which the list holds
// last: each new circle is tested against nearly the whole list before it
// finds the explored circle that makes it redundant, so the list stays at
// 5 000 and every frame does the same work.
#include "game/world/GameWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace vorn;

namespace {

constexpr I32 kFogBenchColumns = 100;
constexpr I32 kFogBenchRows = 50;			   // 5 000 explored circles
constexpr Real kFogBenchSpacing = 5.0f;		   // within (8 + 8) / 4 of a neighbour anywhere inside
constexpr Real kFogBenchRadius = 8.0f;
constexpr UI32 kFogBenchUnits = 10;
constexpr UI32 kFogBenchPoints = 100;

struct SFogBenchFrame {
	Real aUnitX[kFogBenchUnits];
	Real aUnitZ[kFogBenchUnits];
	Real aPointX[kFogBenchPoints];
	Real aPointZ[kFogBenchPoints];
};

// The explored field, row after row, so that the last row is the newest.
void ForEachExploredCircle(auto&& add) {
	for (I32 row = 0; row < kFogBenchRows; ++row)
		for (I32 column = 0; column < kFogBenchColumns; ++column)
			add(Real(column) * kFogBenchSpacing, Real(row) * kFogBenchSpacing, kFogBenchRadius);
}

// Frame n: the units walk along the last row; the points are scattered over
// the field, a few of them near a unit.
SFogBenchFrame MakeFogBenchFrame(UI32 n) {
	SFogBenchFrame frame;
	const Real lastRow = Real(kFogBenchRows - 1) * kFogBenchSpacing;
	const Real width = Real(kFogBenchColumns - 1) * kFogBenchSpacing;
	for (UI32 u = 0; u < kFogBenchUnits; ++u) {
		const Real along = std::fmod(Real(u) * 47.0f + Real(n) * 0.37f, width);
		frame.aUnitX[u] = along;
		frame.aUnitZ[u] = lastRow - std::fmod(Real(n + u) * 0.13f, kFogBenchSpacing * 0.5f);
	}
	for (UI32 p = 0; p < kFogBenchPoints; ++p) {
		frame.aPointX[p] = std::fmod(Real(p) * 29.3f + Real(n) * 1.1f, width);
		frame.aPointZ[p] = std::fmod(Real(p) * 17.9f + Real(n) * 0.7f, lastRow);
	}
	return frame;
}

constexpr UI32 kFogBenchFrameCount = 64;

std::vector<SFogBenchFrame> MakeFogBenchFrames() {
	std::vector<SFogBenchFrame> frames;
	for (UI32 n = 0; n < kFogBenchFrameCount; ++n)
		frames.push_back(MakeFogBenchFrame(n));
	return frames;
}

void BM_GameWorldFogFrame(benchmark::State& state) {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	spWorld->SetupFogOfWar(250, 125, 512, 256);
	ForEachExploredCircle([&](Real x, Real z, Real r) { spWorld->AddRevealCircle(x, 0.0f, z, r); });
	const std::vector<SFogBenchFrame> frames = MakeFogBenchFrames();
	UI32 n = 0;
	UI64 revealed = 0;
	for (auto _ : state) {
		const SFogBenchFrame& frame = frames[n++ % kFogBenchFrameCount];
		spWorld->ClearRevealNow();
		for (UI32 u = 0; u < kFogBenchUnits; ++u)
			spWorld->AddRevealCircle(frame.aUnitX[u], 0.0f, frame.aUnitZ[u], kFogBenchRadius);
		for (UI32 p = 0; p < kFogBenchPoints; ++p)
			revealed += spWorld->IsRevealed(frame.aPointX[p], 0.0f, frame.aPointZ[p], 1.0f);
	}
	benchmark::DoNotOptimize(revealed);
	state.counters["explored"] = double(spWorld->GetRevealExplored().GetCount());
	state.counters["revealed_per_frame"] = double(revealed) / double(state.iterations());
}
BENCHMARK(BM_GameWorldFogFrame)->Unit(benchmark::kMicrosecond);

// The same tests over packed x, z, radius triples.
void BM_PlainFogFrame(benchmark::State& state) {
	std::vector<float> explored;
	ForEachExploredCircle([&](Real x, Real z, Real r) {
		explored.push_back(x);
		explored.push_back(z);
		explored.push_back(r);
	});
	std::vector<float> now;
	now.reserve(kFogBenchUnits * 3);
	const std::vector<SFogBenchFrame> frames = MakeFogBenchFrames();
	UI32 n = 0;
	UI64 revealed = 0;
	for (auto _ : state) {
		const SFogBenchFrame& frame = frames[n++ % kFogBenchFrameCount];
		now.clear();
		for (UI32 u = 0; u < kFogBenchUnits; ++u) {
			const float x = frame.aUnitX[u], z = frame.aUnitZ[u], r = kFogBenchRadius;
			now.insert(now.end(), {x, z, r});
			bool bCovered = false;
			for (size_t i = 0; i < explored.size() && !bCovered; i += 3) {
				const float dx = x - explored[i], dz = z - explored[i + 1], reach = (explored[i + 2] + r) * 0.25f;
				bCovered = dx * dx + dz * dz <= reach * reach;
			}
			if (!bCovered)
				explored.insert(explored.end(), {x, z, r});
		}
		for (UI32 p = 0; p < kFogBenchPoints; ++p) {
			bool bSeen = false;
			for (size_t i = 0; i < now.size() && !bSeen; i += 3) {
				const float dx = now[i] - frame.aPointX[p], dz = now[i + 1] - frame.aPointZ[p], reach = now[i + 2] + 1.0f;
				bSeen = dx * dx + dz * dz <= reach * reach;
			}
			revealed += bSeen;
		}
	}
	benchmark::DoNotOptimize(revealed);
	state.counters["explored"] = double(explored.size() / 3);
	state.counters["revealed_per_frame"] = double(revealed) / double(state.iterations());
}
BENCHMARK(BM_PlainFogFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
