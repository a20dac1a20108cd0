// Reads the input as the blob of a level's tile map, then asks the loaded
// map the distance queries that path finding asks, and builds the collision
// boxes of the first chunks' cells and borders from every view direction
// while cells around them are edited: no list may pass 30 boxes or carry
// flags the builder never makes, and the ring must stay whole.
#include "engine/core/io/MemoryStream.h"
#include "game/world/tilemap/TileMap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

	vorn::TArray<vorn::UI32> chunks;
	map.GetChunkKeys(chunks);
	size_t next = 0;
	for (vorn::UI32 c = 0; c < chunks.GetCount() && c < 4; ++c) {
		const vorn::UI32 x0 = (chunks[c] & 0xFFF) << 4;
		const vorn::UI32 z0 = ((chunks[c] >> 12) & 0xFFF) << 4;
		for (vorn::UI32 i = 0; i < 18; ++i) {
			for (vorn::UI32 j = 0; j < 18; ++j) {
				const vorn::CellKey key = ((x0 + i - 1) & 0xFFFF) | (((z0 + j - 1) & 0xFFFF) << 16);
				for (int view = 0; view < 9; ++view) {
					const vorn::STileCollisionBlock* pList = map.BuildCellCollision(key, view % 3 - 1, view / 3 - 1);
					if (!pList)
						continue;
					if (pList->m_uiCount > vorn::tilecol::MAX_BOXES_PER_LIST)
						std::abort();
					for (vorn::UI32 b = 0; b < pList->m_uiCount; ++b)
						if (!vorn::tilecol::IsKnownFlagSet(map.GetCollisionBox(*pList, b).m_uiFlags))
							std::abort();
				}
				// An edit of a neighbour the input picks, with a height it gives.
				if (size > 0) {
					const uint8_t pick = data[next++ % size];
					const vorn::CellKey edited = vorn::tilemap::KeyOffset(key, int(pick % 3) - 1, int(pick / 3 % 3) - 1);
					map.GetCell(edited).m_iFloorHeight = vorn::I16(vorn::I16(pick) * 37 - 4000);
				}
			}
		}
		if (!map.GetCollisionRing().CheckConsistency())
			std::abort();
	}
	map.Clear();
	if (!map.GetCollisionRing().CheckConsistency())
		std::abort();
	return 0;
}
