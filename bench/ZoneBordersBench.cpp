// The zone borders' rebuild (tracing, smoothing and the mesh) on a 256 x 256
// map of 16 zones in 64 x 64 squares and on a 300 x 300 checkerboard, each
// beside its yardstick in the same run: one linear pass reading every cell's
// ground, top and zone, the least any tracing must do. The figures are for
// reading; nothing checks them.
#include "game/world/render/ZoneBorders.h"
#include "game/world/tilemap/TileMap.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace vorn;

namespace {

enum EBorderBenchMap { kBorderBenchZones = 0, kBorderBenchChecker = 1 };

int BorderBenchSize(int form) { return form == kBorderBenchZones ? 256 : 300; }

void FillBorderBenchMap(CTileMap& map, int form) {
	const int size = BorderBenchSize(form);
	for (int x = 0; x < size; ++x)
		for (int z = 0; z < size; ++z) {
			const UI32 zone = form == kBorderBenchZones ? UI32((x / 64) + 4 * (z / 64)) : UI32((x + z) & 1);
			STileCell& cell = map.GetCell(tilemap::MakeCellKey(float(x) + 1.5f, float(z) + 1.5f));
			cell.m_uiFlags = zone << tilemap::ZONE_SHIFT;
		}
}

void BM_ZoneBordersRebuild(benchmark::State& state) {
	CTileMap map;
	FillBorderBenchMap(map, int(state.range(0)));
	CZoneBorders& borders = map.GetBorders();
	for (auto _ : state) {
		borders.SetTileMap(&map);
		borders.Rebuild();
		benchmark::DoNotOptimize(borders.GetList(1).GetCount());
	}
	UI32 lines = 0;
	for (UI32 i = 0; i < CZoneBorders::LIST_COUNT; ++i)
		lines += borders.GetList(i).GetCount();
	state.counters["lines"] = double(lines);
}

void BM_ZoneBordersCellPass(benchmark::State& state) {
	CTileMap map;
	FillBorderBenchMap(map, int(state.range(0)));
	TArray<UI32> chunks;
	map.GetChunkKeys(chunks);
	for (auto _ : state) {
		UI32 sum = 0;
		for (UI32 chunk : chunks) {
			const UI32 baseX = (chunk & 0xFFF) << 4, baseZ = ((chunk >> 12) & 0xFFF) << 4;
			for (UI32 lx = 0; lx < 16; ++lx)
				for (UI32 lz = 0; lz < 16; ++lz) {
					const STileCell& cell = map.FindCell((baseX | lx) | ((baseZ | lz) << 16));
					const float ground = float(cell.m_iFloorHeight) / 256.0f;
					const float top = ground + float(cell.m_iBlockHeight) / 256.0f;
					sum += cell.GetZone() + (std::fabs(ground) < 0.01f) + (std::fabs(top) > 0.2f);
				}
		}
		benchmark::DoNotOptimize(sum);
	}
}

} // namespace

BENCHMARK(BM_ZoneBordersRebuild)->Arg(kBorderBenchZones)->Arg(kBorderBenchChecker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoneBordersCellPass)->Arg(kBorderBenchZones)->Arg(kBorderBenchChecker)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
