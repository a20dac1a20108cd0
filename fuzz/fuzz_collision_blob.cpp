// A definition's collision slot from untrusted bytes: the input is the blob
// "coll0" of a game object definition, stamped, cleared and marked at the
// four headings on a fresh tile map. Must hold: no crash or leak, no read
// past the blob, no cell changed that a record does not name, and after a
// stamp and a clear no cell keeps the obstacle flag with the object as its
// owner.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "game/world/objects/GameObjectDef.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>

using namespace vorn;

namespace {

void CollisionBlobFail(const char* what) {
	std::fprintf(stderr, "fuzz_collision_blob: %s\n", what);
	std::abort();
}

constexpr CellKey kFuzzOrigin = (0x7FFF + 100) | ((0x7FFF + 200) << 16);

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x10000)
		return 0;
	TSmartPtr<CDatabase> spDb(new CDatabase());
	RegisterGameObjectDef(*spDb);
	const DBRef def = spDb->GetRoot().CreateChild("game_obj_def", "crate");
	const DBRef blob = def.CreateChild("blob", "coll0");
	CMemoryStream* pBytes = blob.GetNode() ? blob.GetNode()->GetRawData() : nullptr;
	if (!pBytes || pBytes->Write(data, UI32(size)) != I32(size))
		return 0;
	CDBGameObjectDef& object = *static_cast<CDBGameObjectDef*>(def.GetNode());
	TSmartPtr<CRefObject> spOwner(new CRefObject());
	static const I32 kHeadings[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
	for (const auto& heading : kHeadings) {
		SCollisionPlacement place;
		place.uiOrigin = kFuzzOrigin;
		place.dx = heading[0];
		place.dz = heading[1];

		// The cells the records name, and the neighbours their walls may
		// lie on (a wall towards -x or -z is stored by the cell beyond).
		std::set<CellKey> named;
		CCollisionSlotReader reader;
		if (reader.Open(blob)) {
			SCollisionRecord rec;
			while (reader.Next(rec) > 0) {
				const CellKey key = place.CellOf(rec.uiKey);
				named.insert(key);
				named.insert(tilemap::KeyOffset(key, -1, 0));
				named.insert(tilemap::KeyOffset(key, 0, -1));
			}
		}

		CTileMap map;
		object.ApplyCollision(0, place, map, spOwner, 0.0f);
		object.MarkCollisionCells(0, place, map, spOwner, 0x1000, 0x2000, 0x4000);
		TArray<UI32> chunks;
		map.GetChunkKeys(chunks);
		for (UI32 c = 0; c < chunks.GetCount(); ++c) {
			for (UI32 i = 0; i < tilemap::CHUNK_CELLS; ++i) {
				const CellKey key = ((chunks[c] & 0xFFF) << 4 | (i & 0xF)) |
					((((chunks[c] >> 12) & 0xFFF) << 4 | (i >> 4)) << 16);
				const STileCell& cell = map.FindCell(key);
				const bool bBlank = !cell.m_uiFlags && !cell.m_iFloorHeight && !cell.m_iBlockHeight &&
					!cell.m_aiEdgeHeight[0] && !cell.m_aiEdgeHeight[1] && !cell.m_uiFloorSurface &&
					!cell.m_uiBlockSurface && !cell.m_auiEdgeSurface[0] && !cell.m_auiEdgeSurface[1] &&
					!cell.m_pObject.Get() && !cell.m_apEdgeObject[0].Get() && !cell.m_apEdgeObject[1].Get();
				if (!bBlank && named.find(key) == named.end())
					CollisionBlobFail("a cell changed that no record names");
			}
		}
		object.ClearCollision(0, place, map, spOwner);
		for (CellKey key : named) {
			const STileCell& cell = map.FindCell(key);
			if ((cell.m_uiFlags & tilemap::FLAG_TALL_BLOCK) && cell.m_pObject.Get() == spOwner.Get())
				CollisionBlobFail("the obstacle flag stayed with its owner after the clear");
		}
	}
	return 0;
}
