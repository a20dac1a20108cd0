/*
 * TileMap.h: the tile map of a game world: a sparse grid of 1 x 1 ground
 * cells in 16 x 16 chunks with floor and block heights, two walls per cell,
 * surface bytes, flags (zone id on the world map, evacuation, doors) and two
 * layers of a signed distance field. Level loading fills it from the blob of
 * the level's "tiles" node; path finding, the world-map squads and the
 * campaign's zone and biome lookups read it.
 * Each cell caches its collision boxes in the map's ring (TileCollision.h);
 * fetching a cell for writing (GetCell) empties its cache and its eight
 * neighbours', so the boxes always follow the data.
 * Cells never move while their chunk lives: a reference from GetCell or
 * FindCell stays valid until Clear. Reads of a missing chunk answer the
 * default cell. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/Types.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"
#include "game/world/render/ZoneBorders.h"
#include "game/world/tilemap/TileCollision.h"

namespace vorn {

class CSGGroup;
class ISeekableStream;

// Key of one cell: bits 0..15 floor(x) + 0x7fff, bits 16..31 floor(z) + 0x7fff.
typedef UI32 CellKey;

namespace tilemap {

inline constexpr UI32 BLOB_MAGIC = 0xB10BDA7A;
inline constexpr UI32 BLOB_MAX_VERSION = 512;
// Version of the "tiles" node whose blob the loader reads.
inline constexpr UI32 TILES_NODE_VERSION = 2;
inline constexpr UI32 CELL_BIAS = 0x7FFF;
inline constexpr UI32 CHUNK_CELLS = 256;
inline constexpr UI32 END_OF_LIST = 0x7FFFFFFF;

// Cell flags.
inline constexpr UI32 FLAG_INDOOR = 0x1;
inline constexpr UI32 FLAG_BARRIER = 0x8;
inline constexpr UI32 FLAG_EVACUATION = 0x40;
inline constexpr UI32 FLAG_TALL_BLOCK = 0x100;
inline constexpr UI32 FLAG_TALL_WALL_Z = 0x200;
inline constexpr UI32 FLAG_TALL_WALL_X = 0x400;
inline constexpr UI32 FLAG_DOOR_CELL = 0x1000;
inline constexpr UI32 FLAG_DOOR_WALL_Z = 0x2000;
inline constexpr UI32 FLAG_DOOR_WALL_X = 0x4000;
inline constexpr UI32 FLAG_FOOTPRINT_FLOOR = 0x10000;
inline constexpr UI32 ZONE_SHIFT = 20;
inline constexpr UI32 ZONE_MASK = 0xF;

// Distance samples: a byte b is b / 25.5 - 2 units, so -2 .. 8.
inline constexpr float DISTANCE_SCALE = 0.039215688f;
inline constexpr float DISTANCE_MIN = -2.0f;
inline constexpr float DISTANCE_MAX = 8.0f;
// A sample closer than this (two byte steps) to an obstacle stops a ray.
inline constexpr float RAY_THRESHOLD = 0.078431375f;

inline float DecodeDistance(UI8 b) { return float(b) * DISTANCE_SCALE - 2.0f; }
UI8 EncodeDistance(float v);

// CellCoord's answer for coordinates of 2^30 and more, NaN and infinity.
bool FarCellCoord(float v, UI32& biased);
// The biased 16-bit cell coordinate of a world coordinate, floor rounding
// towards minus infinity and taken modulo 65536. False for NaN or infinity,
// which name no cell. Inline: sight lines and path searches ask it for
// every distance sample.
inline bool CellCoord(float v, UI32& biased) {
	// NaN fails the test and goes the far way, which refuses it.
	if (!(v > -1073741824.0f && v < 1073741824.0f))
		return FarCellCoord(v, biased);
	// floor without the library call: a float this small converts to an
	// integer exactly, and truncation is one too high only below zero.
	I64 cell = I64(v);
	if (float(cell) > v)
		--cell;
	biased = UI32(cell + I64(CELL_BIAS)) & 0xFFFF;
	return true;
}
// The key of the cell under (x, z); a non-finite coordinate gives the key of
// the far corner cell (0, 0), which no level uses.
inline CellKey MakeCellKey(float x, float z) {
	UI32 bx = 0;
	UI32 bz = 0;
	if (!CellCoord(x, bx) || !CellCoord(z, bz))
		return 0;
	return bx | (bz << 16);
}
inline UI32 ChunkKeyOf(CellKey k) { return ((k >> 4) & 0xFFF) | ((k >> 8) & 0xFFF000); }
inline UI32 CellIndexOf(CellKey k) { return (k & 0xF) | ((k >> 12) & 0xF0); }
inline CellKey KeyOffset(CellKey k, I32 dx, I32 dz) {
	return (((k & 0xFFFF) + UI32(dx)) & 0xFFFF) | ((((k >> 16) + UI32(dz)) & 0xFFFF) << 16);
}
// World coordinates of the cell's low corner.
inline float CellLowX(CellKey k) { return float(I32(k & 0xFFFF) - I32(CELL_BIAS)); }
inline float CellLowZ(CellKey k) { return float(I32(k >> 16) - I32(CELL_BIAS)); }

} // namespace tilemap

struct STileCell {
	// Level data, 24 bytes in blob order.
	I16 m_iFloorHeight;
	I16 m_iBlockHeight;
	I16 m_aiEdgeHeight[2]; // +z wall, +x wall
	UI8 m_uiFloorSurface;  // the biome id on the world map
	UI8 m_uiBlockSurface;
	UI8 m_auiEdgeSurface[2];
	UI32 m_uiFlags;
	UI8 m_auiDistance[2][4]; // layer, sample (0,0) (0.5,0) (0.5,0.5) (0,0.5)

	// Run time: the cell's block of collision boxes (null when not built),
	// the triggers covering the cell, the object standing on it and those on
	// its two walls.
	STileCollisionBlock* m_pCollisionCache = nullptr;
	TArray<TWeakRef<CRefObject>> m_aTriggers;
	TWeakRef<CRefObject> m_pObject;
	TWeakRef<CRefObject> m_apEdgeObject[2];

	UI32 GetZone() const { return (m_uiFlags >> tilemap::ZONE_SHIFT) & tilemap::ZONE_MASK; }
	// The room acoustics of the cell: the top byte of its flags, 0 for none.
	UI32 GetAudioPresetId() const { return m_uiFlags >> 24; }
	// Zero data, distance bytes 0xFF (8 units: free), no links.
	void ResetData();
};

struct STileChunk {
	STileCell m_aCells[tilemap::CHUNK_CELLS];
};

struct STileChunkEntry {
	UI32 m_uiKey;
	STileChunk* m_pChunk;
	UI32 m_uiNext;
};

struct STileBounds {
	float x, z, width, depth;
};

// Lowest x and z, width and depth of the loaded chunks, in cells.
struct STileExtent {
	I32 x, z, width, depth;
};

// Minimum x, minimum z, maximum x, maximum z in cells.
struct STileWrapRect {
	I32 minX, minZ, maxX, maxZ;
};

// One side of a cell as the box builder sees it: where it lies, whether the
// view sees it, the neighbour beyond it and the wall on it.
struct STileSideInfo {
	Vec3f vOffset;
	UI32 uiFacing;
	bool bVisible;
	CellKey uiKey;
	const STileCell* pCell;
	float fFloor;
	float fTop;
	float fStanding;
	float fWallHeight;
	UI32 uiWallFlags;
	float fWallHalfX;
	float fWallHalfZ;
	CellKey uiWallKey;
	UI32 uiWallSurface;
};

class CTileMap {
public:
	// The callback of ReadBlob: the cell (already made), words 0..3 and the
	// eight distance bytes, byte 0 in the lowest bits.
	typedef void (*CellDataFn)(STileCell& cell, UI32 w0, UI32 w1, UI32 w2, UI32 w3, UI64 distance);
	// The map's allocations of chunks and of its chunk table; MemRealloc
	// unless a test fails them.
	typedef void* (*ReallocFn)(void* p, size_t size);

	CTileMap();
	~CTileMap();
	CTileMap(const CTileMap&) = delete;
	CTileMap& operator=(const CTileMap&) = delete;

	// ---- storage -----------------------------------------------------------
	// The cell, made with its chunk when missing; its cache and its eight
	// neighbours' are emptied and its objects told (TouchCell). When the
	// chunk cannot be made, a scratch cell linked nowhere (reset each time).
	STileCell& GetCell(CellKey key);
	// Empties the cell's collision cache; unless quiet, tells the live game
	// objects on the cell and its two walls.
	void TouchCell(STileCell& cell, bool bQuiet);
	// Releases the cell's run-time links.
	void DestroyCell(STileCell& cell);
	// The cell, or the default cell when its chunk does not exist.
	const STileCell& FindCell(CellKey key) {
		// The last chunk found is asked first without a call: runs of samples
		// stay within one chunk.
		const UI32 chunkKey = tilemap::ChunkKeyOf(key);
		STileChunk* pChunk = chunkKey == m_uiCachedKey && m_pCachedChunk ? m_pCachedChunk : LookupChunk(chunkKey);
		return pChunk ? pChunk->m_aCells[tilemap::CellIndexOf(key)] : m_DefaultCell;
	}
	const STileCell& GetDefaultCell() const { return m_DefaultCell; }
	// The audio-preset id of the cell under (x, z), the default cell's when
	// its chunk does not exist.
	UI32 GetAudioPresetId(float x, float z) { return FindCell(tilemap::MakeCellKey(x, z)).GetAudioPresetId(); }
	bool HasChunk(UI32 chunkKey);
	UI32 GetChunkCount() const { return UI32(m_iChunkCount); }
	void Clear();

	// Replaces the content by the level's "tiles" blob, then hands the map
	// to the border mesh. False when nothing or only part of the blob was
	// read (what was read stays).
	bool Load(const DBRef& level);
	// Reads the blob of the node's "data" child; see ReadBlobStream.
	bool ReadBlob(const DBRef& tiles, CellDataFn pfnCallback);
	// Reads chunk records to the end of the stream. False for another magic,
	// a version above 512, a record cut short (logged with its byte offset)
	// or a chunk that could not be made; cells before the stop stay.
	bool ReadBlobStream(ISeekableStream* pStream, CellDataFn pfnCallback);
	static void SetCellData(STileCell& cell, UI32 w0, UI32 w1, UI32 w2, UI32 w3, UI64 distance);

	void ComputeBounds();
	const STileExtent& GetExtent() const { return m_Extent; }
	void GetChunkKeys(TArray<UI32>& out) const;
	void SetBounds(float x, float z, float width, float depth) {
		m_Bounds = {x, z, width, depth};
		++m_uiFieldRevision;
	}
	const STileBounds& Bounds() const { return m_Bounds; }
	static bool IsFarCell(CellKey key);

	// ---- run time -----------------------------------------------------------
	// The ground plane (normal, offset): view rays meet the ground there.
	const float* GetGroundLevel() const { return m_afGroundLevel; }
	// The rectangle the world's collision wraps cells into when its width or
	// depth is positive; the map itself never changes it.
	const STileWrapRect& GetWrapRect() const { return m_WrapRect; }
	void SetWrapRect(const STileWrapRect& rect) { m_WrapRect = rect; }
	// A game culler is both parent and node; any other group gets a fresh
	// node of the map's own (replacing the previous one).
	void SetSceneNode(CSGGroup* pGroup);
	CSGGroup* GetSceneParent() const { return m_spSceneParent; }
	CSGGroup* GetSceneNode() const { return m_spSceneNode; }
	CZoneBorders& GetBorders() { return m_Borders; }
	// The in-game tile brush ("edit.brush"), set by the world's set-up.
	void SetEditBrush(const DBRef& brush) { m_EditBrush = brush; }
	const DBRef& GetEditBrush() const { return m_EditBrush; }
	void SetAllocator(ReallocFn pfnRealloc) { m_pfnRealloc = pfnRealloc ? pfnRealloc : DefaultRealloc; }
	static void* DefaultRealloc(void* p, size_t size);

	// ---- collision boxes (TileCollision.cpp) --------------------------------
	// The cell's box list, from its cache when built; water cells answer the
	// map's scratch holder, which the next water cell refills. View x and z
	// tell which sides the view sees. Null only when the ring gave nothing.
	const STileCollisionBlock* BuildCellCollision(CellKey key, I32 viewX, I32 viewZ);
	const STileCollisionBlock* BuildWaterCollision(CellKey key, I32 viewX, I32 viewZ);
	STileCollisionBox* AllocCollisionBox(STileCollisionBlock*& pHolder) { return m_Ring.Alloc(pHolder); }
	const STileCollisionBox& GetCollisionBox(const STileCollisionBlock& block, UI32 index) const {
		return m_Ring.Record(block, index);
	}
	void DescribeNeighbour(STileSideInfo& info, CellKey neighbour, UI32 facing, bool bVisible, const Vec3f& offset);
	const CTileCollisionRing& GetCollisionRing() const { return m_Ring; }
	const STileCollisionBlock* GetWaterHolder() const { return m_pWaterHolder; }
	// ---- walls -------------------------------------------------------------
	// A direction (-1, any) names the -x wall (the +x wall of the cell at
	// x - 1), (any, -1) the -z wall, (1, any) the +x and (any, 1) the +z wall.
	CRefObject* GetEdgeObject(CellKey key, I32 dx, I32 dz);
	void SetEdgeObject(CellKey key, I32 dx, I32 dz, CRefObject* pObject);
	void SetEdge(CellKey key, I32 dx, I32 dz, bool bSetHeight, bool bSetSurface, UI8 surface, float height);

	// ---- distance field (TileMapQuery.cpp) -----------------------------------
	bool IsObstacle(CellKey key, UI32 layer);
	float SampleDistance(const Vec3f& point, UI32 layer);
	// Free length along the ray (direction not normalised); bit 0 of flags
	// lets a ray that starts in an obstacle step on while room grows.
	float RayMarch(const Vec3f& start, const Vec3f& direction, UI32 layer, UI32 flags, float maxLength, float radius);
	// The point of the point's cell towards its largest nearby sample.
	Vec3f GetSlopeGradient(const Vec3f& point, UI32 layer, float& value);
	void RebuildDistanceField();
	void RebuildChunkDistance(UI32 chunkKey);
	void ComputeSampleDistances(CellKey key, UI32 layer, float out[4]);
	// Built once for the program; later calls do nothing.
	static void BuildOffsetTable();
	// Changes with anything that may change a distance sample or the bounds
	// (a cell handed out for writing, a rebuild, a clear, new bounds): what
	// was read from the field holds while it stays the same.
	UI64 GetFieldRevision() const { return m_uiFieldRevision; }

private:
	STileChunk* LookupChunk(UI32 chunkKey);
	// Empties the collision cache of the cell, or of the default cell when
	// its chunk is missing.
	void EmptyNeighbourCache(CellKey key);
	void DestroyChunk(STileChunk* pChunk);
	// Logs where a blob was cut; false.
	static bool ReportCut(UI32 offset);
	// The cell that stores the named wall and the wall's index; false for no wall.
	static bool EdgeOf(CellKey key, I32 dx, I32 dz, CellKey& storing, UI32& edge);
	float SampleOf(CellKey key, UI32 layer, UI32 sample);

	UI32 m_uiCachedKey;
	STileChunk* m_pCachedChunk;
	I32 m_iChunkCount;
	UI32 m_uiFreeHead;
	UI32 m_auiBuckets[256];
	UI32 m_uiEntriesUsed;
	UI32 m_uiEntryCapacity;
	STileChunkEntry* m_pEntries;
	STileCell m_DefaultCell;
	STileExtent m_Extent;
	STileBounds m_Bounds;
	UI64 m_uiFieldRevision = 0;
	// Answered by GetCell when a chunk cannot be made.
	STileCell m_ScratchCell;
	float m_afGroundLevel[4] = {0.0f, 1.0f, 0.0f, 0.0f};
	STileWrapRect m_WrapRect = {0, 0, 0, 0};
	CTileCollisionRing m_Ring;
	STileCollisionBlock* m_pWaterHolder = nullptr;
	TSmartPtr<CSGGroup> m_spSceneParent;
	TSmartPtr<CSGGroup> m_spSceneNode;
	CZoneBorders m_Borders;
	DBRef m_EditBrush;
	ReallocFn m_pfnRealloc = DefaultRealloc;
};

} // namespace vorn
