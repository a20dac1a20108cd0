// The tile map's collision boxes over a generated 128 x 128 map with steps,
// drops, walls, posts and water: every cell built cold (caches emptied
// first), a window that fits the ring built warm (its lists cached), and
// beside them the anchor: the same kinds of boxes built by a plain loop into
// a std::vector per cell, with no cache. Cells per second and ring reclaims
// are reported.
#include "game/world/tilemap/TileMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace vorn;
using namespace vorn::tilemap;
using namespace vorn::tilecol;

namespace {

constexpr int kSize = 128;
// 48 x 48 lists of a few boxes each fit the ring's 10000 slots.
constexpr int kWarm = 48;

CellKey At(int x, int z) { return MakeCellKey(float(x) + 0.5f, float(z) + 0.5f); }

void Generate(CTileMap& map) {
	for (int x = 0; x < kSize; ++x) {
		for (int z = 0; z < kSize; ++z) {
			STileCell& cell = map.GetCell(At(x, z));
			// Terraces of three heights, a step or drop at every edge of them.
			cell.m_iFloorHeight = I16(((x / 4 + z / 6) % 3) * 300 - 300);
			if ((x * 7 + z * 3) % 29 == 0) {
				cell.m_iBlockHeight = 128;
				cell.m_uiBlockSurface = 4;
			} else if ((x + z * 5) % 31 == 0) {
				cell.m_iBlockHeight = 512;
				cell.m_uiFlags |= FLAG_TALL_BLOCK;
			}
			if (x % 8 == 0)
				cell.m_aiEdgeHeight[1] = 384;
			if (z % 10 == 0)
				cell.m_aiEdgeHeight[0] = 256;
			if ((x + z) % 37 == 0)
				cell.m_uiFlags |= FLAG_BARRIER;
		}
	}
}

CTileMap& Map() {
	static CTileMap* s_pMap = [] {
		CTileMap* pMap = new CTileMap();
		Generate(*pMap);
		return pMap;
	}();
	return *s_pMap;
}

void EmptyCaches(CTileMap& map, int size) {
	for (int x = 0; x < size; ++x)
		for (int z = 0; z < size; ++z)
			map.TouchCell(map.GetCell(At(x, z)), true);
}

void BM_BoxesCold(benchmark::State& state) {
	CTileMap& map = Map();
	UI64 boxes = 0;
	const UI32 reclaims = map.GetCollisionRing().GetReclaimCount();
	for (auto _ : state) {
		state.PauseTiming();
		EmptyCaches(map, kSize);
		state.ResumeTiming();
		for (int x = 0; x < kSize; ++x)
			for (int z = 0; z < kSize; ++z)
				boxes += map.BuildCellCollision(At(x, z), 1, 1)->m_uiCount;
	}
	benchmark::DoNotOptimize(boxes);
	state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kSize * kSize, benchmark::Counter::kIsRate);
	state.counters["reclaims/iter"] =
		double(map.GetCollisionRing().GetReclaimCount() - reclaims) / double(state.iterations());
}
BENCHMARK(BM_BoxesCold)->Unit(benchmark::kMillisecond);

void BM_BoxesWarm(benchmark::State& state) {
	CTileMap& map = Map();
	EmptyCaches(map, kWarm);
	for (int x = 0; x < kWarm; ++x)
		for (int z = 0; z < kWarm; ++z)
			map.BuildCellCollision(At(x, z), 1, 1);
	const UI32 reclaims = map.GetCollisionRing().GetReclaimCount();
	UI64 boxes = 0;
	for (auto _ : state)
		for (int x = 0; x < kWarm; ++x)
			for (int z = 0; z < kWarm; ++z)
				boxes += map.BuildCellCollision(At(x, z), 1, 1)->m_uiCount;
	benchmark::DoNotOptimize(boxes);
	state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kWarm * kWarm, benchmark::Counter::kIsRate);
	state.counters["reclaims/iter"] =
		double(map.GetCollisionRing().GetReclaimCount() - reclaims) / double(state.iterations());
}
BENCHMARK(BM_BoxesWarm)->Unit(benchmark::kMicrosecond);

// The anchor: own box, steps, drops and barriers, wall tops and faces and
// neighbour blocks per side into a fresh vector per cell, reading the cells
// anew every time.
void NaiveCell(CTileMap& map, CellKey key, std::vector<STileCollisionBox>& out) {
	const STileCell& cell = map.FindCell(key);
	const float f = float(cell.m_iFloorHeight) / 256.0f;
	const float k = float(cell.m_iBlockHeight) / 256.0f;
	const float top = k > 0 ? f + k : f;
	const Vec3f centre(CellLowX(key) + 0.5f, 0, CellLowZ(key) + 0.5f);
	out.push_back({Vec3f(centre.x, top, centre.z), 0.5f, 0.5f, FACING_UP, key, k > 0 ? BLOCK : FLOOR, 0});
	const int dx[4] = {-1, 1, 0, 0};
	const int dz[4] = {0, 0, -1, 1};
	for (int s = 0; s < 4; ++s) {
		const CellKey nk = KeyOffset(key, dx[s], dz[s]);
		const STileCell& n = map.FindCell(nk);
		const float nf = float(n.m_iFloorHeight) / 256.0f;
		const float nt = nf + float(n.m_iBlockHeight) / 256.0f;
		const Vec3f edge = centre + Vec3f(0.5f * float(dx[s]), 0, 0.5f * float(dz[s]));
		if (top < nf)
			out.push_back({Vec3f(edge.x, (top + nf) * 0.5f, edge.z), 0.5f, (nf - top) * 0.5f, UI32(s), nk, 81, 0});
		else if (nt < top - 1.55f || (n.m_uiFlags & FLAG_BARRIER))
			out.push_back({Vec3f(edge.x, top + 1, edge.z), 0.5f, 1.0f, UI32(s), nk, 209, 0});
		const STileCell& wallCell = dx[s] < 0 || dz[s] < 0 ? n : cell;
		const float h = float(wallCell.m_aiEdgeHeight[dx[s] != 0 ? 1 : 0]) / 256.0f;
		if (h > 0) {
			out.push_back({Vec3f(edge.x, (f > nf ? f : nf) + h, edge.z), 0.1f, 0.5f, FACING_UP, key, WALL_X, 0});
			out.push_back({Vec3f(edge.x, top + h * 0.5f, edge.z), 0.5f, h * 0.5f, UI32(s), key, WALL_X | FACE | SIDE, 0});
		}
		if (n.m_iBlockHeight > 0 && top < nt)
			out.push_back({Vec3f(edge.x, (top + nt) * 0.5f, edge.z), 0.5f, (nt - top) * 0.5f, UI32(s), nk, 82, 0});
	}
}

void BM_BoxesNaiveVector(benchmark::State& state) {
	CTileMap& map = Map();
	UI64 boxes = 0;
	for (auto _ : state) {
		for (int x = 0; x < kSize; ++x)
			for (int z = 0; z < kSize; ++z) {
				std::vector<STileCollisionBox> list;
				NaiveCell(map, At(x, z), list);
				boxes += list.size();
				benchmark::DoNotOptimize(list.data());
			}
	}
	benchmark::DoNotOptimize(boxes);
	state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kSize * kSize, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BoxesNaiveVector)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
