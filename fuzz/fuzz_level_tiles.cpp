// The tile map as a level node loads it. The first byte picks the form:
// even, the rest is a whole node stream read as a save or a stage is (the
// level with its "tiles" node, its version and its "data" blob come from
// the bytes); odd, the rest is the blob's bytes inside a level node built
// here. The loaded map then answers the queries path finding asks, and
// its zone borders are traced and meshed within 16-bit indices.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/world/render/ZoneBorders.h"
#include "game/world/tilemap/TileMap.h"

#include <cstdlib>

#include <cstddef>
#include <cstdint>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size < 1 || size > 0x100000)
		return 0;
	TSmartPtr<CDatabase> spDb(new CDatabase());
	DBRef level;
	if (data[0] & 1) {
		level = spDb->GetRoot().CreateChild("node", "level");
		const DBRef tiles = level.CreateChild("node", "tiles");
		tiles.SetUI32("version", tilemap::TILES_NODE_VERSION);
		const DBRef blob = tiles.CreateChild("blob", "data");
		CMemoryStream* pBytes = blob.GetNode() ? blob.GetNode()->GetRawData() : nullptr;
		if (!pBytes || pBytes->Write(data + 1, UI32(size - 1)) != I32(size - 1))
			return 0;
	} else {
		CConstBufferStream stream(data + 1, UI32(size - 1));
		CDBNodePtr spRead = spDb->ReadNode(&stream);
		if (!spRead || !spDb->GetRootNode()->AddChild(spRead))
			return 0;
		level = DBRef(spRead);
	}
	CTileMap map;
	map.Load(level);
	const STileExtent& extent = map.GetExtent();
	const Vec3f centre(float(extent.x) + float(extent.width) * 0.5f, 0.0f, float(extent.z) + float(extent.depth) * 0.5f);
	(void)map.SampleDistance(centre, 0);
	(void)map.RayMarch(centre, Vec3f(0.0f, 0.0f, 1.0f), 0, 1, 40.0f, 0.25f);
	float value = 0.0f;
	(void)map.GetSlopeGradient(centre, 1, value);
	CZoneBorders& borders = map.GetBorders();
	borders.Rebuild();
	TArray<SZoneBorderLine> lists[CZoneBorders::LIST_COUNT];
	for (UI32 i = 0; i < CZoneBorders::LIST_COUNT; ++i)
		lists[i] = borders.GetList(i);
	Color4 ribbon[CZoneBorders::LIST_COUNT], curtain[CZoneBorders::LIST_COUNT];
	TArray<SZoneBorderVertex> vertices;
	TArray<UI16> indices;
	CZoneBorders::BuildGeometry(lists, ribbon, curtain, vertices, indices);
	if (vertices.GetCount() > CZoneBorders::MAX_VERTICES)
		std::abort();
	for (UI16 index : indices)
		if (UI32(index) >= vertices.GetCount())
			std::abort();
	return 0;
}
