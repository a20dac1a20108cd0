/*
 * PathFinderBench.cpp: the grid A* over the tile map's distance field on
 * 256 x 256 maps (open ground, a serpentine maze, a goal walled in), in
 * nodes made per second and time per search, against a plain textbook
 * 8-neighbour A* (cell centres, octile estimate, std::priority_queue) that
 * asks the same distance field whether a cell is free; and the cost of one
 * RayMarch. The game's finder stops after 800 nodes, so on the maze and the
 * walled-in goal it returns a partial path where the textbook search walks
 * the whole reachable map. The figures are for reading; nothing checks them.
 */

#include "game/scenario/PathFinderAStar.h"
#include "game/world/GameWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <queue>
#include <random>
#include <vector>

using namespace vorn;

namespace {

constexpr int kSize = 256;
constexpr float kRadius = 0.5f;

enum EMap { MAP_OPEN, MAP_MAZE, MAP_WALLED_GOAL };

bool Blocked(EMap kind, int x, int z) {
	if (x == 0 || z == 0 || x == kSize - 1 || z == kSize - 1)
		return true;
	switch (kind) {
	case MAP_MAZE:
		// Walls every 16 columns, open alternately at the far and near end.
		if (x % 16 == 8)
			return (x / 16) % 2 == 0 ? z < kSize - 8 : z >= 8;
		return false;
	case MAP_WALLED_GOAL:
		// A closed ring around the goal's corner.
		return (x == 230 || z == 230) && x >= 230 && z >= 230;
	default:
		return false;
	}
}

TSmartPtr<CGameWorld> MakeWorld(EMap kind) {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	CTileMap& map = spWorld->GetTileMap();
	for (int z = 0; z < kSize; ++z)
		for (int x = 0; x < kSize; ++x)
			map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = Blocked(kind, x, z) ? 512 : 0;
	map.SetBounds(0.0f, 0.0f, float(kSize), float(kSize));
	map.RebuildDistanceField();
	return spWorld;
}

CGameWorld* World(EMap kind) {
	static TSmartPtr<CGameWorld> s_aspWorlds[3];
	if (!s_aspWorlds[kind])
		s_aspWorlds[kind] = MakeWorld(kind);
	return s_aspWorlds[kind];
}

const Vec3f kStart(4.5f, 0.0f, 4.5f);
const Vec3f kGoal(245.5f, 0.0f, 245.5f);

// ---- the reference: a textbook grid A* ------------------------------------------------

struct SOpenEntry {
	float f;
	int index;
	bool operator<(const SOpenEntry& o) const { return f > o.f; }
};

// Nodes pushed on the open list; the path itself is not rebuilt.
size_t TextbookAStar(CTileMap& map, const Vec3f& start, const Vec3f& goal, bool& bFound) {
	const int sx = int(start.x), sz = int(start.z), gx = int(goal.x), gz = int(goal.z);
	std::vector<float> g(kSize * kSize, FLT_MAX);
	std::vector<char> closed(kSize * kSize, 0);
	std::vector<signed char> free(kSize * kSize, -1); // -1 not asked yet
	std::priority_queue<SOpenEntry> open;
	auto heuristic = [&](int x, int z) {
		const float dx = std::fabs(float(x - gx)), dz = std::fabs(float(z - gz));
		return dx + dz + (1.41421356f - 2.0f) * std::min(dx, dz);
	};
	g[sz * kSize + sx] = 0.0f;
	open.push({heuristic(sx, sz), sz * kSize + sx});
	size_t pushed = 1;
	bFound = false;
	static const int s_aNeighbours[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
	while (!open.empty()) {
		const int index = open.top().index;
		open.pop();
		if (closed[index])
			continue;
		closed[index] = 1;
		const int x = index % kSize, z = index / kSize;
		if (x == gx && z == gz) {
			bFound = true;
			break;
		}
		for (const auto& n : s_aNeighbours) {
			const int nx = x + n[0], nz = z + n[1];
			if (nx < 0 || nz < 0 || nx >= kSize || nz >= kSize)
				continue;
			const int ni = nz * kSize + nx;
			if (closed[ni])
				continue;
			if (free[ni] < 0)
				free[ni] = map.SampleDistance(Vec3f(nx + 0.5f, 0.0f, nz + 0.5f), 0) - kRadius >= pathfinder::MIN_CLEARANCE;
			if (!free[ni])
				continue;
			const float cost = g[index] + (n[0] && n[1] ? 1.41421356f : 1.0f);
			if (cost < g[ni]) {
				g[ni] = cost;
				open.push({cost + heuristic(nx, nz), ni});
				++pushed;
			}
		}
	}
	return pushed;
}

// ---- benchmarks ------------------------------------------------------------------------------

void BM_GridAStar(benchmark::State& state) {
	CGameWorld* pWorld = World(EMap(state.range(0)));
	AIPF_AStar_GridSDF finder;
	double nodes = 0;
	for (auto _ : state) {
		finder.Reset();
		finder.StartSearch(pWorld, kStart, kGoal, nullptr, kRadius);
		while (!finder.IsDone())
			finder.Step(1000);
		nodes += finder.GetNodeCount();
		benchmark::DoNotOptimize(finder.GetEndPoint());
	}
	state.counters["nodes/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsRate);
	state.counters["nodes"] = benchmark::Counter(nodes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GridAStar)->Arg(MAP_OPEN)->Arg(MAP_MAZE)->Arg(MAP_WALLED_GOAL)->Unit(benchmark::kMicrosecond);

void BM_TextbookAStar(benchmark::State& state) {
	CGameWorld* pWorld = World(EMap(state.range(0)));
	double nodes = 0;
	bool bFound = false;
	for (auto _ : state) {
		nodes += double(TextbookAStar(pWorld->GetTileMap(), kStart, kGoal, bFound));
		benchmark::DoNotOptimize(bFound);
	}
	state.counters["nodes/s"] = benchmark::Counter(nodes, benchmark::Counter::kIsRate);
	state.counters["nodes"] = benchmark::Counter(nodes, benchmark::Counter::kAvgIterations);
	state.counters["found"] = bFound ? 1 : 0;
}
BENCHMARK(BM_TextbookAStar)->Arg(MAP_OPEN)->Arg(MAP_MAZE)->Arg(MAP_WALLED_GOAL)->Unit(benchmark::kMicrosecond);

// Rays of 1 to 60 units in random directions from random free points of
// the maze, as the finders and the travelling squads cast them.
void BM_RayMarch(benchmark::State& state) {
	CTileMap& map = World(MAP_MAZE)->GetTileMap();
	std::mt19937 random(7);
	std::uniform_real_distribution<float> coord(2.0f, float(kSize) - 2.0f), angle(0.0f, 6.2831853f),
		length(1.0f, 60.0f);
	struct SRay {
		Vec3f start, dir;
		float length;
	};
	std::vector<SRay> rays;
	while (rays.size() < 1024) {
		const Vec3f p(coord(random), 0.0f, coord(random));
		if (map.SampleDistance(p, 0) < 0.5f)
			continue;
		const float a = angle(random);
		rays.push_back({p, Vec3f(std::cos(a), 0.0f, std::sin(a)), length(random)});
	}
	size_t i = 0;
	for (auto _ : state) {
		const SRay& r = rays[i++ & 1023];
		benchmark::DoNotOptimize(map.RayMarch(r.start, r.dir, 0, 1, r.length, 0.25f));
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RayMarch);

} // namespace

BENCHMARK_MAIN();
