// Reads the input as the blob of a level's tile map, then asks the loaded
// map the distance queries that path finding asks.
#include "engine/core/io/MemoryStream.h"
#include "game/world/tilemap/TileMap.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x400000)
		return 0;
	vorn::CConstBufferStream stream(data, vorn::UI32(size));
	vorn::CTileMap map;
	map.ReadBlobStream(&stream, &vorn::CTileMap::SetCellData);
	map.ComputeBounds();
	const vorn::STileExtent& extent = map.GetExtent();
	const vorn::Vec3f centre(float(extent.x) + float(extent.width) * 0.5f, 0.0f,
							 float(extent.z) + float(extent.depth) * 0.5f);
	(void)map.SampleDistance(centre, 0);
	(void)map.RayMarch(centre, vorn::Vec3f(1.0f, 0.0f, 0.0f), 0, 1, 40.0f, 0.25f);
	float value = 0.0f;
	(void)map.GetSlopeGradient(centre, 1, value);
	// The rebuild is costly; a few chunks show what it does with the data.
	if (map.GetChunkCount() <= 4)
		map.RebuildDistanceField();
	return 0;
}
