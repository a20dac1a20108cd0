/*
 * Keeps the map's cells in 16 x 16 chunks found through a hash table, and fills them from a
 * level's blob. Lookups go through LookupChunk, which remembers the last chunk it found; the read
 * path falls back to the default cell, while GetCell makes the chunk. Load clears the map, then
 * the stream reader takes each cell from GetCell and passes its words to SetCellData. Every edit
 * also goes through GetCell, which advances the field revision and empties the nearby box caches
 * before the caller writes. Table entries link to each other by index, so the table can move when
 * it grows, but a chunk never does.
 */
#include "game/world/tilemap/TileMap.h"

#include "engine/core/object/Memory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/scene/GameCuller.h"
#include "game/world/objects/GameObject.h"

#include <cmath>
#include <cstring>
#include <new>

namespace vorn {

namespace tilemap {

UI8 EncodeDistance(float v) {
	float b = (v + 2.0f) * 25.5f;
	// The negated test also catches NaN, which becomes 0 like everything at or below -2.
	if (!(b > 0.0f))
		return 0;
	if (b >= 255.0f)
		return 255;
	// Truncation rounds down in byte steps: 1.5 gives 89.25, is stored as 89 and decodes to about
	// 1.49.
	return UI8(b);
}

bool FarCellCoord(float v, UI32& biased) {
	if (!std::isfinite(v))
		return false;
	// CellCoord accepts this whole range itself, so the two functions cannot call each other
	// endlessly.
	if (std::fabs(v) < 1073741824.0f)
		return CellCoord(v, biased);
	// Floats this large are whole numbers; only their residue matters.
	const double m = std::fmod(double(v), 65536.0);
	// fmod keeps the sign of v, so the sum can be negative; the unsigned conversion and the mask
	// still give the residue modulo 65536. For 2^30 + 128 the remainder is 128 and the result
	// 0x807F.
	biased = UI32(I64(m) + I64(CELL_BIAS)) & 0xFFFF;
	return true;
}

} // namespace tilemap

using namespace tilemap;

namespace {

// Folds the 24-bit chunk key into 8 bits so that both coordinates choose the bucket: 0x800800
// falls in bucket 0, its +x neighbour 0x800801 in 1 and its +z neighbour 0x801800 in 0x41.
UI32 BucketOf(UI32 c) { return (c ^ (c >> 6) ^ (c >> 12) ^ (c >> 18)) & 0xFF; }

} // namespace

// Writes the level data only; the box cache, triggers and object links keep their values.
void STileCell::ResetData() {
	m_iFloorHeight = 0;
	m_iBlockHeight = 0;
	m_aiEdgeHeight[0] = m_aiEdgeHeight[1] = 0;
	m_uiFloorSurface = m_uiBlockSurface = 0;
	m_auiEdgeSurface[0] = m_auiEdgeSurface[1] = 0;
	m_uiFlags = 0;
	MemSet(m_auiDistance, 0xFF, sizeof(m_auiDistance));
}

CTileMap::CTileMap()
	: m_uiCachedKey(0xFFFFFFFF), m_pCachedChunk(nullptr), m_iChunkCount(0), m_uiFreeHead(END_OF_LIST),
	  m_uiEntriesUsed(0), m_uiEntryCapacity(256), m_pEntries(nullptr), m_Extent{0, 0, 0, 0},
	  m_Bounds{-90000.0f, -90000.0f, 180000.0f, 180000.0f} {
	for (UI32& head : m_auiBuckets)
		head = END_OF_LIST;
	m_pEntries = static_cast<STileChunkEntry*>(MemAlloc(sizeof(STileChunkEntry) * m_uiEntryCapacity));
	// With capacity 0 the first GetCell that needs a chunk tries to allocate the table again.
	if (!m_pEntries)
		m_uiEntryCapacity = 0;
	m_DefaultCell.ResetData();
	m_ScratchCell.ResetData();
}

CTileMap::~CTileMap() {
	Clear();
	m_Ring.Release(m_pWaterHolder);
	DestroyCell(m_DefaultCell);
	MemFree(m_pEntries);
	// Clear has just put a fresh node under the parent, so it must be detached here. A culler
	// serves as both parent and node and has nothing to detach.
	if (m_spSceneNode && m_spSceneParent && m_spSceneNode != m_spSceneParent)
		m_spSceneParent->RemoveChild(m_spSceneNode);
}

void* CTileMap::DefaultRealloc(void* p, size_t size) { return MemRealloc(p, size); }

void CTileMap::DestroyCell(STileCell& cell) {
	// The ring block holds the address of this cell's link, so it must be given up before the
	// cell's memory goes.
	m_Ring.Release(cell.m_pCollisionCache);
	cell.m_aTriggers = TArray<TWeakRef<CRefObject>>();
	cell.m_pObject.Reset();
	cell.m_apEdgeObject[0].Reset();
	cell.m_apEdgeObject[1].Reset();
}

void CTileMap::DestroyChunk(STileChunk* pChunk) {
	if (!pChunk)
		return;
	for (UI32 i = CHUNK_CELLS; i-- > 0;)
		DestroyCell(pChunk->m_aCells[i]);
	// The chunk was built by placement new in raw memory, so destruction and freeing are separate
	// steps.
	pChunk->~STileChunk();
	MemFree(pChunk);
}

void CTileMap::TouchCell(STileCell& cell, bool bQuiet) {
	// Only the record count drops to zero; the cell keeps its block in the ring.
	if (cell.m_pCollisionCache)
		cell.m_pCollisionCache->m_uiCount = 0;
	if (bQuiet)
		return;
	CRefObject* apObjects[3] = {cell.m_pObject.Get(), cell.m_apEdgeObject[0].Get(), cell.m_apEdgeObject[1].Get()};
	for (CRefObject* pObject : apObjects) {
		// Only game objects keep track of the tiles under them.
		if (pObject && IsKindOf(pObject, &CGameObject::s_ClassDesc))
			static_cast<CGameObject*>(pObject)->MarkTilesTouched(&cell);
	}
}

void CTileMap::EmptyNeighbourCache(CellKey key) {
	// Looks the chunk up instead of calling GetCell, which would create missing neighbours and
	// call back into this method without end.
	STileChunk* pChunk = LookupChunk(ChunkKeyOf(key));
	STileCell& cell = pChunk ? pChunk->m_aCells[CellIndexOf(key)] : m_DefaultCell;
	if (cell.m_pCollisionCache)
		cell.m_pCollisionCache->m_uiCount = 0;
}

void CTileMap::SetSceneNode(CSGGroup* pGroup) {
	if (pGroup && IsKindOf(pGroup, &CGameCuller::s_ClassDesc)) {
		m_spSceneParent = pGroup;
		m_spSceneNode = pGroup;
		return;
	}
	// The old node has to leave the old parent before the parent link is overwritten below.
	if (m_spSceneNode && m_spSceneNode != m_spSceneParent && m_spSceneParent)
		m_spSceneParent->RemoveChild(m_spSceneNode);
	m_spSceneNode = nullptr;
	m_spSceneParent = pGroup;
	if (!pGroup)
		return;
	TSmartPtr<CSGNode> spNode = MakeRef<CSGNode>("tilemap");
	spNode->SetFlags(spNode->GetFlags() | 0x2);
	m_spSceneNode = spNode.Get();
	pGroup->AddChild(spNode.Get());
}

STileChunk* CTileMap::LookupChunk(UI32 c) {
	// The pointer is tested too because Clear resets it but leaves the key behind.
	if (c == m_uiCachedKey && m_pCachedChunk)
		return m_pCachedChunk;
	// The mask drops the top bit of the link, and END_OF_LIST passes through it unchanged. A miss
	// leaves the remembered chunk as it was.
	for (UI32 i = m_auiBuckets[BucketOf(c)]; i != END_OF_LIST; i = m_pEntries[i].m_uiNext & END_OF_LIST) {
		if (m_pEntries[i].m_uiKey == c) {
			m_uiCachedKey = c;
			m_pCachedChunk = m_pEntries[i].m_pChunk;
			return m_pCachedChunk;
		}
	}
	return nullptr;
}

bool CTileMap::HasChunk(UI32 chunkKey) { return LookupChunk(chunkKey) != nullptr; }

STileCell& CTileMap::GetCell(CellKey key) {
	// Counts every call, even if the caller then writes nothing, since a write through the
	// returned reference cannot be seen here.
	++m_uiFieldRevision;
	UI32 c = ChunkKeyOf(key);
	STileChunk* pChunk = LookupChunk(c);
	if (!pChunk) {
		// Either allocation may fail: the caller then writes into a scratch
		// cell that nothing reads, and the table stays as it was.
		if (m_uiFreeHead == END_OF_LIST && m_uiEntriesUsed >= m_uiEntryCapacity) {
			const UI32 capacity = m_uiEntryCapacity < 256 ? 256 : m_uiEntryCapacity + 64;
			void* pGrown = m_pfnRealloc(m_pEntries, sizeof(STileChunkEntry) * capacity);
			if (!pGrown) {
				m_ScratchCell.ResetData();
				return m_ScratchCell;
			}
			m_pEntries = static_cast<STileChunkEntry*>(pGrown);
			m_uiEntryCapacity = capacity;
		}
		// The chunk's memory is obtained before an entry is taken, so a failure here leaves the
		// count, buckets and entry lists untouched.
		void* pMemory = m_pfnRealloc(nullptr, sizeof(STileChunk));
		if (!pMemory) {
			m_ScratchCell.ResetData();
			return m_ScratchCell;
		}
		pChunk = new (pMemory) STileChunk;
		for (STileCell& cell : pChunk->m_aCells)
			cell.ResetData();
		UI32 index;
		if (m_uiFreeHead != END_OF_LIST) {
			index = m_uiFreeHead;
			m_uiFreeHead = m_pEntries[index].m_uiNext & END_OF_LIST;
		} else {
			index = m_uiEntriesUsed++;
		}
		++m_iChunkCount;
		STileChunkEntry& e = m_pEntries[index];
		e.m_uiKey = c;
		e.m_pChunk = pChunk;
		UI32& head = m_auiBuckets[BucketOf(c)];
		// The new entry goes to the front of its bucket's chain.
		e.m_uiNext = head;
		head = index;
		m_pCachedChunk = pChunk;
	}
	m_uiCachedKey = c;
	// Cell (0, 0) has key 0x7FFF7FFF, hence chunk 0x7FF7FF and index 255, the last cell of its
	// chunk. Its neighbours therefore lie in four different chunks, and each is looked up
	// separately below.
	STileCell& cell = pChunk->m_aCells[CellIndexOf(key)];
	// The boxes of the cell and of every neighbour depend on the cell's data.
	EmptyNeighbourCache(KeyOffset(key, -1, -1));
	EmptyNeighbourCache(KeyOffset(key, 0, -1));
	EmptyNeighbourCache(KeyOffset(key, 1, -1));
	EmptyNeighbourCache(KeyOffset(key, -1, 0));
	// Only this cell's objects are told, and they are told before the caller changes the data.
	TouchCell(cell, false);
	EmptyNeighbourCache(KeyOffset(key, 1, 0));
	EmptyNeighbourCache(KeyOffset(key, -1, 1));
	EmptyNeighbourCache(KeyOffset(key, 0, 1));
	EmptyNeighbourCache(KeyOffset(key, 1, 1));
	return cell;
}

void CTileMap::Clear() {
	++m_uiFieldRevision;
	m_pCachedChunk = nullptr;
	// Unlinks all blocks while the cells that contain the owners' links still exist.
	m_Ring.Reset();
	for (UI32 i = 0; i < m_uiEntriesUsed; ++i) {
		DestroyChunk(m_pEntries[i].m_pChunk);
		m_pEntries[i].m_pChunk = nullptr;
	}
	// The table's memory and capacity stay for the next fill.
	m_uiEntriesUsed = 0;
	m_iChunkCount = 0;
	m_uiFreeHead = END_OF_LIST;
	for (UI32& head : m_auiBuckets)
		head = END_OF_LIST;
	if (m_spSceneParent) {
		// SetSceneNode overwrites the member, so this local reference keeps the group alive during
		// the call. The call replaces the map's own node with an empty one.
		const TSmartPtr<CSGGroup> spParent = m_spSceneParent;
		SetSceneNode(spParent);
	}
}

bool CTileMap::Load(const DBRef& level) {
	// An invalid level returns before Clear and leaves the current map intact; any later failure
	// finds it already emptied.
	if (!level.IsValid() || !level.GetDatabase())
		return false;
	DBRef tiles = level.FindChild("tiles");
	UI32 version = tiles.IsValid() ? tiles.GetUI32("version", 0) : 0;
	Clear();
	// Clear does not touch the default cell, so its data is reset separately.
	m_DefaultCell.ResetData();
	bool bRead = false;
	if (version == TILES_NODE_VERSION)
		bRead = ReadBlob(tiles, &CTileMap::SetCellData);
	// Runs after a failed read as well, because the cells read before the stop remain in the map.
	ComputeBounds();
	m_Borders.SetTileMap(this);
	return bRead;
}

bool CTileMap::ReadBlob(const DBRef& tiles, CellDataFn pfnCallback) {
	DBRef data = tiles.FindChild("data");
	CDBNode* pNode = data.GetNode();
	if (!pNode || !IsKindOf(pNode, &CDBBlob::s_ClassDesc))
		return false;
	CMemoryStream* pStream = pNode->GetRawData();
	if (!pStream || !pStream->Seek(0, SEEK_ORIGIN_START))
		return false;
	return ReadBlobStream(pStream, pfnCallback);
}

bool CTileMap::ReadBlobStream(ISeekableStream* pStream, CellDataFn pfnCallback) {
	CStreamReader reader;
	if (!reader.Begin(pStream, false))
		return false;
	if (reader.GetMagic() != BLOB_MAGIC || reader.GetVersion() > BLOB_MAX_VERSION)
		return false;
	const UI32 version = reader.GetVersion();
	// Bytes per cell: four words, then four bytes that are skipped from version 256, or eight
	// distance bytes at version 512. A chunk record of version 512 thus takes 4 + 256 * 24 = 6148
	// bytes.
	const UI32 size = version >= 512 ? 24 : version >= 256 ? 20 : 16;
	while (!reader.AtEnd()) {
		const UI32 recordStart = reader.Tell();
		byte keyBytes[4];
		if (!reader.Read(keyBytes, 4))
			return ReportCut(recordStart);
		UI32 key = UI32(keyBytes[0]) | (UI32(keyBytes[1]) << 8) | (UI32(keyBytes[2]) << 16) | (UI32(keyBytes[3]) << 24);
		// The blob runs through z fastest (i is x, j is z), while the chunk's array runs through x
		// fastest, so cells are placed by key and not by copying the block.
		for (UI32 i = 0; i < 16; ++i) {
			for (UI32 j = 0; j < 16; ++j) {
				const UI32 cellStart = reader.Tell();
				byte rec[24];
				if (!reader.Read(rec, size))
					return ReportCut(cellStart);
				UI32 w[4];
				for (UI32 n = 0; n < 4; ++n)
					w[n] = UI32(rec[n * 4]) | (UI32(rec[n * 4 + 1]) << 8) | (UI32(rec[n * 4 + 2]) << 16) |
						   (UI32(rec[n * 4 + 3]) << 24);
				// Older versions carry no distances; all ones makes every sample 0xFF, or 8 units.
				UI64 distance = ~UI64(0);
				if (version >= 512) {
					distance = 0;
					for (UI32 n = 0; n < 8; ++n)
						distance |= UI64(rec[16 + n]) << (8 * n);
				}
				// Chunk key 0x7FF7FF with i = j = 15 gives 0x7FFF in both halves, which is cell
				// (0, 0).
				CellKey cellKey = ((((key & 0xFFF) << 4) | i)) | ((((key >> 12) & 0xFFF) << 4 | j) << 16);
				const UI32 chunks = GetChunkCount();
				STileCell& cell = GetCell(cellKey);
				// A chunk that could not be made ends the load: what follows
				// would only land in the scratch cell.
				if (&cell == &m_ScratchCell && chunks == GetChunkCount() && !HasChunk(ChunkKeyOf(cellKey)))
					return false;
				if (pfnCallback)
					pfnCallback(cell, w[0], w[1], w[2], w[3], distance);
			}
		}
	}
	return true;
}

bool CTileMap::ReportCut(UI32 offset) {
	// A cut blob still gives the cells before the cut, but a level that
	// loses part of its map must not pass for whole.
	if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessage("CTileMap::ReadBlob: record cut at byte %u\n", unsigned(offset));
	return false;
}

// The 16-bit halves are signed: w1 = 0xFF000280 gives wall heights 640 and -256, which are 2.5 and
// -1 units at SetEdge's scale of 256.
void CTileMap::SetCellData(STileCell& cell, UI32 w0, UI32 w1, UI32 w2, UI32 w3, UI64 distance) {
	cell.m_iFloorHeight = I16(UI16(w0 & 0xFFFF));
	cell.m_iBlockHeight = I16(UI16(w0 >> 16));
	cell.m_aiEdgeHeight[0] = I16(UI16(w1 & 0xFFFF));
	cell.m_aiEdgeHeight[1] = I16(UI16(w1 >> 16));
	cell.m_uiFloorSurface = UI8(w2);
	cell.m_uiBlockSurface = UI8(w2 >> 8);
	cell.m_auiEdgeSurface[0] = UI8(w2 >> 16);
	cell.m_auiEdgeSurface[1] = UI8(w2 >> 24);
	cell.m_uiFlags = w3;
	for (UI32 n = 0; n < 8; ++n)
		cell.m_auiDistance[n / 4][n % 4] = UI8(distance >> (8 * n));
}

void CTileMap::ComputeBounds() {
	// An empty map keeps its previous extent.
	if (m_iChunkCount <= 0)
		return;
	bool bFirst = true;
	I32 minX = 0, minZ = 0, maxX = 0, maxZ = 0;
	for (UI32 i = 0; i < m_uiEntriesUsed; ++i) {
		if (!m_pEntries[i].m_pChunk)
			continue;
		UI32 key = m_pEntries[i].m_uiKey;
		I32 x0 = I32(key & 0xFFF) * 16 - I32(CELL_BIAS);
		I32 z0 = I32((key >> 12) & 0xFFF) * 16 - I32(CELL_BIAS);
		if (bFirst) {
			minX = maxX = x0;
			minZ = maxZ = z0;
			bFirst = false;
			continue;
		}
		minX = x0 < minX ? x0 : minX;
		maxX = x0 > maxX ? x0 : maxX;
		minZ = z0 < minZ ? z0 : minZ;
		maxZ = z0 > maxZ ? z0 : maxZ;
	}
	// The maxima are low corners, so one chunk width is added. Chunk columns 0x7FF and 0x800 start
	// at -15 and 1, giving a width of 1 + 15 + 16 = 32.
	m_Extent = {minX, minZ, maxX - minX + 16, maxZ - minZ + 16};
}

// Appends in table order without emptying the array first.
void CTileMap::GetChunkKeys(TArray<UI32>& out) const {
	for (UI32 i = 0; i < m_uiEntriesUsed; ++i)
		if (m_pEntries[i].m_pChunk)
			out.Add(m_pEntries[i].m_uiKey);
}

// Compares the biased coordinates in steps of 8 cells: 3221 * 8 - 32767 = -6999, so a cell is far
// when its x or z is -7000 or lower. There is no test on the high side.
bool CTileMap::IsFarCell(CellKey key) { return ((key >> 3) & 0x1FFF) < 3221 || (key >> 19) < 3221; }

// The order of the tests settles diagonals: -x wins over either z direction, and (1, -1) names the
// -z wall. Each wall is stored once, by the cell on its low side.
bool CTileMap::EdgeOf(CellKey key, I32 dx, I32 dz, CellKey& storing, UI32& edge) {
	if (dx == -1) {
		storing = KeyOffset(key, -1, 0);
		edge = 1;
	} else if (dz == -1) {
		storing = KeyOffset(key, 0, -1);
		edge = 0;
	} else if (dx == 1) {
		storing = key;
		edge = 1;
	} else if (dz == 1) {
		storing = key;
		edge = 0;
	} else {
		return false;
	}
	return true;
}

CRefObject* CTileMap::GetEdgeObject(CellKey key, I32 dx, I32 dz) {
	CellKey storing;
	UI32 edge;
	if (!EdgeOf(key, dx, dz, storing, edge))
		return nullptr;
	// Reads through FindCell, so a query neither makes a chunk nor empties a cache.
	return FindCell(storing).m_apEdgeObject[edge].Get();
}

void CTileMap::SetEdgeObject(CellKey key, I32 dx, I32 dz, CRefObject* pObject) {
	CellKey storing;
	UI32 edge;
	if (!EdgeOf(key, dx, dz, storing, edge))
		return;
	// GetCell notifies the object now on the wall before it is replaced below.
	STileCell& cell = GetCell(storing);
	// The wall's door flag is dropped whether an object is set or removed, so a caller that wants
	// it must set it afterwards.
	cell.m_uiFlags &= ~(edge == 0 ? FLAG_DOOR_WALL_Z : FLAG_DOOR_WALL_X);
	if (pObject)
		cell.m_apEdgeObject[edge].Set(pObject);
	else
		cell.m_apEdgeObject[edge].Reset();
}

void CTileMap::SetEdge(CellKey key, I32 dx, I32 dz, bool bSetHeight, bool bSetSurface, UI8 surface, float height) {
	CellKey storing;
	UI32 edge;
	if (!EdgeOf(key, dx, dz, storing, edge))
		return;
	STileCell& cell = GetCell(storing);
	if (bSetHeight) {
		const UI32 tall = edge == 0 ? FLAG_TALL_WALL_Z : FLAG_TALL_WALL_X;
		// Heights above 1000 carry the tall mark: 1002.5 sets the flag and stores 2.5 * 256 = 640.
		// Exactly 1000 is not tall and clamps to 127.
		if (height > 1000.0f) {
			cell.m_uiFlags |= tall;
			height -= 1000.0f;
		} else {
			cell.m_uiFlags &= ~tall;
		}
		// NaN clamps to 0 rather than reaching the integer conversion.
		float h = height >= -128.0f ? (height <= 127.0f ? height : 127.0f) : (height < -128.0f ? -128.0f : 0.0f);
		// The clamp keeps the product between -32768 and 32512, which fits 16 bits.
		cell.m_aiEdgeHeight[edge] = I16(I32(h * 256.0f));
	}
	if (bSetSurface)
		cell.m_auiEdgeSurface[edge] = surface;
}

} // namespace vorn
