// Reads the input as the blob of a level's tile map, then asks the loaded
// map the distance queries that path finding asks, and builds the collision
// boxes of the first chunks' cells and borders from every view direction
// while cells around them are edited: no list may pass 30 boxes or carry
// flags the builder never makes, and the ring must stay whole. Then a bare
// game world takes the input as its tile map and its collision casts rays
// (road and walls on or off, lengths up to 300, starts on and off faces)
// and gathers candidates around the chunks: every fraction in 0..1 or the
// largest float, never more than 1022 scratch triangles, and every walk
// that hits nothing visits exactly the cells between its ends.
#include "engine/core/io/MemoryStream.h"
#include "game/world/collision/GameWorldCollision.h"
#include "game/world/GameWorld.h"
#include "game/world/tilemap/TileMap.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Input bytes in turn (cycling), for the ray and query parameters.
struct SFuzzTileBytes {
	const uint8_t* data;
	size_t size;
	size_t next = 0;
	float Unit() { return size ? float(data[next++ % size]) / 255.0f : 0.5f; }
	uint8_t Byte() { return size ? data[next++ % size] : 0; }
};

void FuzzTileRays(const uint8_t* data, size_t size) {
	vorn::TSmartPtr<vorn::CGameWorld> spWorld = vorn::MakeRef<vorn::CGameWorld>();
	vorn::CTileMap& map = spWorld->GetTileMap();
	vorn::CConstBufferStream stream(data, vorn::UI32(size));
	map.ReadBlobStream(&stream, &vorn::CTileMap::SetCellData);
	map.ComputeBounds();
	vorn::TSmartPtr<vorn::CGameWorldCollision> spCol = vorn::MakeRef<vorn::CGameWorldCollision>(spWorld.Get());
	vorn::TSmartPtr<vorn::CStaticCollision> spStatic = vorn::MakeRef<vorn::CStaticCollision>();
	spStatic->SetupGrid(vorn::Vec3f(5, 5, 5), vorn::Vec3f(-500, -20, -500), vorn::Vec3f(500, 20, 500));
	spCol->SetStaticCollision(spStatic);
	const vorn::STileExtent& e = map.GetExtent();
	SFuzzTileBytes in{data, size};
	auto place = [&]() {
		// Cell corners, centres and face heights come up often: starts on faces.
		const float x = float(e.x) + float(in.Byte() % 64) * 0.5f - 8.0f;
		const float z = float(e.z) + float(in.Byte() % 64) * 0.5f - 8.0f;
		const float y = float(int(in.Byte() % 32) - 8) * 0.25f;
		return vorn::Vec3f(x, y, z);
	};
	for (int i = 0; i < 32; ++i) {
		const uint8_t kinds = in.Byte();
		const vorn::Vec3f start = place();
		vorn::Vec3f dir(in.Unit() * 2.0f - 1.0f, in.Unit() * 2.0f - 1.0f, in.Unit() * 2.0f - 1.0f);
		if (dir.Length() < 0.01f)
			dir = vorn::Vec3f(1, 0, 0);
		dir = dir * (1.0f / dir.Length());
		const float length = in.Unit() * 300.0f;
		vorn::SColRay ray;
		ray.m_vStart = start;
		ray.m_vEnd = start + dir * length;
		ray.m_bTestRoad = kinds & 1;
		ray.m_bTestWalls = (kinds >> 1) & 1;
		if (spCol->RayCast(ray) && !(ray.m_fFraction >= 0.0f && ray.m_fFraction <= 1.0f))
			std::abort();
		if (!(ray.m_fFraction >= 0.0f && ray.m_fFraction <= 1.0f) && ray.m_fFraction != FLT_MAX && ray.m_fFraction != 0.0f)
			std::abort();
		if (spCol->SegmentHit(ray.m_vStart, ray.m_vEnd, kinds & 1, (kinds >> 2) & 1) &&
			!(spCol->m_Hit.m_fDepth >= 0.0f && spCol->m_Hit.m_fDepth <= 1.0f))
			std::abort();
		vorn::STileHit hit;
		vorn::STileWalk walk;
		walk.m_pHit = &hit;
		const bool bHit = spCol->WalkTiles(walk, start, dir, length);
		const double cells = std::fabs(std::floor(double(start.x + dir.x * length)) - std::floor(double(start.x))) +
			std::fabs(std::floor(double(start.z + dir.z * length)) - std::floor(double(start.z))) + 1.0;
		if (bHit ? double(walk.m_uiVisited) > cells : double(walk.m_uiVisited) != cells)
			std::abort();
	}
	for (int i = 0; i < 8; ++i) {
		const uint8_t kinds = in.Byte();
		const float radius = in.Unit() * 20.0f;
		vorn::CStaticCollision::ICandidates::Ptr sp = spCol->QueryCandidates(place(), kinds & 7, radius);
		if (spCol->GetScratchInUse() > vorn::CGameWorldCollision::MAX_TILE_TRIANGLES ||
			(sp && sp->GetTriangleCount() > vorn::CGameWorldCollision::MAX_TILE_TRIANGLES))
			std::abort();
	}
	spCol->Clear();
}

} // namespace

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
	FuzzTileRays(data, size);
	return 0;
}
