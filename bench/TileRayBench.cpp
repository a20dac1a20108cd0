// Rays through the tile grid over a generated 256 x 256 map of terraces,
// walls and blocks: the game world's walk (crossings compared without a
// division per step) beside the anchor, a textbook two-dimensional DDA
// (one division per axis, then additions of the per-axis step lengths) that
// visits the same cells and tests them with the same face lists and the
// same exact face test. Rays stay in a window whose lists are warm in the
// ring. Both report rays per second; the anchor also counts rays whose
// first hit differs from the walk's (it must stay 0). The game world's
// candidate queries are timed for bodies of radius 0.5 and 2.0 (report only).
#include "engine/world/collision/StaticCollision.h"
#include "game/world/collision/GameWorldCollision.h"
#include "game/world/GameWorld.h"
#include "game/world/tilemap/TileMap.h"
#include "game/world/tilemap/TileWalk.h"

#include <benchmark/benchmark.h>

#include <cfloat>
#include <cmath>
#include <vector>

using namespace vorn;
using namespace vorn::tilemap;

namespace {

constexpr int kTileRaySize = 256;
// The window the rays start and end in: its lists fit the ring.
constexpr int kTileRayWindow = 40;
constexpr int kTileRayCount = 4096;

CellKey TileRayKey(int x, int z) { return MakeCellKey(float(x) + 0.5f, float(z) + 0.5f); }

void GenerateTileRayMap(CTileMap& map) {
	for (int x = 0; x < kTileRaySize; ++x) {
		for (int z = 0; z < kTileRaySize; ++z) {
			STileCell& cell = map.GetCell(TileRayKey(x, z));
			cell.m_iFloorHeight = I16(((x / 5 + z / 7) % 3) * 256);
			if ((x * 7 + z * 3) % 23 == 0)
				cell.m_iBlockHeight = 384;
			if (x % 9 == 0 && z % 4 != 0)
				cell.m_aiEdgeHeight[1] = 512;
			if (z % 11 == 0 && x % 3 != 0)
				cell.m_aiEdgeHeight[0] = 256;
			if ((x + z * 5) % 41 == 0)
				cell.m_uiFlags |= FLAG_TALL_WALL_X;
		}
	}
}

struct STileRayWorld {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	TSmartPtr<CGameWorldCollision> spCollision;
	std::vector<Vec3f> starts, dirs;
	std::vector<float> lengths;

	STileRayWorld() {
		GenerateTileRayMap(spWorld->GetTileMap());
		spCollision = MakeRef<CGameWorldCollision>(spWorld.Get());
		TSmartPtr<CStaticCollision> spStatic = MakeRef<CStaticCollision>();
		spStatic->SetupGrid(Vec3f(5, 5, 5), Vec3f(-10, -20, -10), Vec3f(300, 20, 300));
		spCollision->SetStaticCollision(spStatic);
		// Fixed pseudo-random rays inside the window, level or falling.
		UI32 seed = 12345;
		auto next = [&seed]() {
			seed = seed * 1664525u + 1013904223u;
			return float(seed >> 8) / float(1u << 24);
		};
		const float lo = 100.0f;
		for (int i = 0; i < kTileRayCount; ++i) {
			const Vec3f a(lo + next() * kTileRayWindow, 0.5f + next() * 3.0f, lo + next() * kTileRayWindow);
			const Vec3f b(lo + next() * kTileRayWindow, next() * 2.0f, lo + next() * kTileRayWindow);
			const Vec3f d = b - a;
			const float L = d.Length();
			if (L < 0.01f)
				continue;
			starts.push_back(a);
			dirs.push_back(d * (1.0f / L));
			lengths.push_back(L);
		}
		// Warm the window's lists.
		for (int x = int(lo) - 1; x <= int(lo) + kTileRayWindow + 1; ++x)
			for (int z = int(lo) - 1; z <= int(lo) + kTileRayWindow + 1; ++z)
				spWorld->GetTileMap().BuildCellCollision(TileRayKey(x, z), 1, 1);
	}
};

STileRayWorld& TileRayWorld() {
	static STileRayWorld* s_pWorld = new STileRayWorld();
	return *s_pWorld;
}

// The anchor: a textbook DDA with the crossing distances along the ray.
bool TextbookTileWalk(STileWalk& walk, const Vec3f& s, const Vec3f& d, float L) {
	const int x0 = int(std::floor(s.x)), z0 = int(std::floor(s.z));
	const int x1 = int(std::floor(s.x + d.x * L)), z1 = int(std::floor(s.z + d.z * L));
	const int stepX = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
	const int stepZ = z1 > z0 ? 1 : (z1 < z0 ? -1 : 0);
	const float dx = std::fabs(d.x), dz = std::fabs(d.z);
	const float deltaX = stepX ? 1.0f / dx : FLT_MAX;
	const float deltaZ = stepZ ? 1.0f / dz : FLT_MAX;
	float nextX = stepX > 0 ? (float(x0 + 1) - s.x) * deltaX : (stepX < 0 ? (s.x - float(x0)) * deltaX : FLT_MAX);
	float nextZ = stepZ > 0 ? (float(z0 + 1) - s.z) * deltaZ : (stepZ < 0 ? (s.z - float(z0)) * deltaZ : FLT_MAX);
	int leftX = std::abs(x1 - x0), leftZ = std::abs(z1 - z0);
	CellKey key = MakeCellKey(s.x, s.z);
	for (;;) {
		if (TestTileCell(walk, key, stepX, stepZ, s, d, L))
			return true;
		if (!leftX && !leftZ)
			return false;
		if ((nextX < nextZ && leftX) || !leftZ) {
			key = KeyOffset(key, stepX, 0);
			nextX += deltaX;
			--leftX;
		} else {
			key = KeyOffset(key, 0, stepZ);
			nextZ += deltaZ;
			--leftZ;
		}
	}
}

void BM_TileWalk(benchmark::State& state) {
	STileRayWorld& w = TileRayWorld();
	STileHit hit;
	STileWalk walk{&w.spWorld->GetTileMap(), tilewalk::FILTER_GAME, &hit};
	UI64 hits = 0;
	for (auto _ : state)
		for (size_t i = 0; i < w.starts.size(); ++i)
			hits += w.spCollision->WalkTiles(walk, w.starts[i], w.dirs[i], w.lengths[i]) ? 1 : 0;
	benchmark::DoNotOptimize(hits);
	state.counters["rays/s"] = benchmark::Counter(double(state.iterations()) * double(w.starts.size()), benchmark::Counter::kIsRate);
	state.counters["hit share"] = double(hits) / (double(state.iterations()) * double(w.starts.size()));
}
BENCHMARK(BM_TileWalk);

void BM_TileWalkTextbookDDA(benchmark::State& state) {
	STileRayWorld& w = TileRayWorld();
	STileHit hit, ours;
	STileWalk walk{&w.spWorld->GetTileMap(), tilewalk::FILTER_GAME, &hit};
	STileWalk ourWalk{&w.spWorld->GetTileMap(), tilewalk::FILTER_GAME, &ours};
	// Both walks must agree on every ray's first hit.
	UI32 differ = 0;
	for (size_t i = 0; i < w.starts.size(); ++i) {
		const bool a = TextbookTileWalk(walk, w.starts[i], w.dirs[i], w.lengths[i]);
		const bool b = w.spCollision->WalkTiles(ourWalk, w.starts[i], w.dirs[i], w.lengths[i]);
		if (a != b || (a && (hit.m_uiCellKey != ours.m_uiCellKey || hit.m_fDistance != ours.m_fDistance)))
			++differ;
	}
	UI64 hits = 0;
	for (auto _ : state)
		for (size_t i = 0; i < w.starts.size(); ++i)
			hits += TextbookTileWalk(walk, w.starts[i], w.dirs[i], w.lengths[i]) ? 1 : 0;
	benchmark::DoNotOptimize(hits);
	state.counters["rays/s"] = benchmark::Counter(double(state.iterations()) * double(w.starts.size()), benchmark::Counter::kIsRate);
	state.counters["first hits differing"] = double(differ);
}
BENCHMARK(BM_TileWalkTextbookDDA);

void BM_TileCandidates(benchmark::State& state) {
	STileRayWorld& w = TileRayWorld();
	const float radius = float(state.range(0)) / 10.0f;
	UI64 triangles = 0;
	size_t i = 0;
	for (auto _ : state) {
		CStaticCollision::ICandidates::Ptr sp = w.spCollision->QueryCandidates(w.starts[i], GATHER_PRIMARY | GATHER_SECONDARY, radius);
		triangles += sp ? sp->GetTriangleCount() : 0;
		i = (i + 1) % w.starts.size();
	}
	benchmark::DoNotOptimize(triangles);
	state.counters["queries/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
	state.counters["triangles/query"] = double(triangles) / double(state.iterations());
}
BENCHMARK(BM_TileCandidates)->Arg(5)->Arg(20);

} // namespace

BENCHMARK_MAIN();
