// The tile map's run-time half: touching the objects on edited cells, the
// scene node, what Clear releases, the border mesh after loads, and loads
// that break off (a cut blob, allocations that fail).
#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/Memory.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/scene/GameCuller.h"
#include "game/world/objects/GameObject.h"
#include "game/world/tilemap/TileMap.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::tilemap;

namespace {

// Covers what the tile map does beside storing cells: telling game objects about edits, owning its
// scene node, releasing lists and triggers, and coping with loads that fail. LevelWithTiles writes
// fixture bytes into a database the way Load expects them. CLoggingPlatform records the log so a
// test can compare the text, and the two failing allocators go into a map through SetAllocator.
// GetCell is itself an edit here, as it touches the cell, so the tests keep references or use
// FindCell where they want to look without disturbing.
std::vector<byte> ReadRunTimeFixture(const char* name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/tiles/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), {});
}

// Takes the middle of the cell, away from the borders where rounding would decide.
CellKey KeyAt(int x, int z) { return MakeCellKey(float(x) + 0.5f, float(z) + 0.5f); }

// A test just constructs one before it loads, and the map's messages then arrive in m_Lines in the
// order they were logged. Text beyond 511 characters is cut off.
class CLoggingPlatform : public CPlatform {
public:
	CLoggingPlatform() : CPlatform(VORN_FIXTURE_DIR, VORN_FIXTURE_DIR) {}
	void LogMessagev(const char* format, va_list args) override {
		char text[512];
		std::vsnprintf(text, sizeof(text), format, args);
		m_Lines.push_back(text);
	}
	std::vector<std::string> m_Lines;
};

// Lets a first allocation through, where there is no old block, and refuses to resize an existing
// one. This makes a table that can be created but never grow.
void* FailGrowth(void* p, size_t size) { return p ? nullptr : MemRealloc(p, size); }
void* FailAll(void*, size_t) { return nullptr; }

// Builds level / tiles with a "version" value and a "data" blob, and returns the level, which is
// what Load takes. Callers that share a database pass a different name for each level.
DBRef LevelWithTiles(CDatabase& db, const char* name, UI32 version, const std::vector<byte>& bytes) {
	DBRef level = db.GetRoot().CreateChild("node", name);
	DBRef tiles = level.CreateChild("node", "tiles");
	tiles.SetUI32("version", version);
	DBRef data = tiles.CreateChild("blob", "data");
	data.GetNode()->GetRawData()->Write(bytes.data(), UI32(bytes.size()));
	return level;
}

} // namespace

TEST(TileMapRunTime, ANewMapsGroundWrapAndBorders) {
	CTileMap map;
	const float* ground = map.GetGroundLevel();
	EXPECT_EQ(ground[0], 0.0f);
	EXPECT_EQ(ground[1], 1.0f);
	EXPECT_EQ(ground[2], 0.0f);
	EXPECT_EQ(ground[3], 0.0f);
	const STileWrapRect& wrap = map.GetWrapRect();
	// The four values are joined with OR, so the result is 0 only if each of them is 0.
	EXPECT_EQ(wrap.minX | wrap.minZ | wrap.maxX | wrap.maxZ, 0);
	EXPECT_FALSE(map.GetBorders().IsDirty());
	// Every load hands the map to the border mesh, also one that reads nothing.
	CDatabase db;
	const std::vector<byte> bytes = ReadRunTimeFixture("v512_one_chunk.tiles");
	// Version 2 is read and version 1 is refused, yet both must leave the border mesh dirty and
	// tied to the map.
	for (UI32 version : {2u, 1u}) {
		CTileMap loaded;
		loaded.Load(LevelWithTiles(db, version == 2 ? "l2" : "l1", version, bytes));
		EXPECT_TRUE(loaded.GetBorders().IsDirty()) << version;
		EXPECT_EQ(loaded.GetBorders().GetTileMap(), &loaded);
	}
}

TEST(TileMapRunTime, GetCellTellsTheGameObjectsOnTheCell) {
	CTileMap map;
	TSmartPtr<CGameObject> spOn = MakeRef<CGameObject>();
	TSmartPtr<CGameObject> spDoor = MakeRef<CGameObject>();
	TSmartPtr<CGameObject> spBeside = MakeRef<CGameObject>();
	TSmartPtr<CRefObject> spPlain = MakeRef<CRefObject>();
	STileCell& cell = map.GetCell(KeyAt(2, 2));
	cell.m_pObject.Set(spOn);
	// A plain CRefObject has no tile flag to set, so telling the cell's objects must pass it over.
	cell.m_apEdgeObject[1].Set(spPlain);
	map.SetEdgeObject(KeyAt(2, 2), 0, 1, spDoor);
	map.GetCell(KeyAt(3, 2)).m_pObject.Set(spBeside);
	// The calls above may already have touched these objects, so the flags are cleared before the
	// real checks.
	for (CGameObject* p : {spOn.Get(), spDoor.Get(), spBeside.Get()})
		p->ClearTilesTouched();
	// A quiet touch tells nobody.
	map.TouchCell(map.GetCell(KeyAt(3, 3)), true);
	// Uses the reference taken earlier. Fetching the cell with GetCell would be a loud touch and
	// set the very flags checked next.
	map.TouchCell(cell, true);
	EXPECT_FALSE(spOn->AreTilesTouched());
	map.GetCell(KeyAt(2, 2));
	EXPECT_TRUE(spOn->AreTilesTouched());
	EXPECT_TRUE(spDoor->AreTilesTouched());
	// The neighbour's cache was emptied, its object not told.
	EXPECT_FALSE(spBeside->AreTilesTouched());
	// A dead object is no one to tell.
	spOn->ClearTilesTouched();
	// The map holds its objects weakly, so dropping this pointer ends the door while the cell
	// still refers to it.
	spDoor = nullptr;
	map.GetCell(KeyAt(2, 2));
	EXPECT_TRUE(spOn->AreTilesTouched());
}

TEST(TileMapRunTime, SceneNodeParentsAndClear) {
	CTileMap map;
	TSmartPtr<CGameCuller> spCuller = MakeRef<CGameCuller>();
	map.SetSceneNode(spCuller);
	// A culler serves as the scene node itself, while a plain group, further down, gets a new node
	// as its child.
	EXPECT_EQ(map.GetSceneParent(), spCuller.Get());
	EXPECT_EQ(map.GetSceneNode(), spCuller.Get());
	TSmartPtr<CSGGroup> spGroup = MakeRef<CSGGroup>("scene");
	map.SetSceneNode(spGroup);
	ASSERT_EQ(spGroup->GetChildCount(), 1u);
	CSGGroup* pFirst = map.GetSceneNode();
	ASSERT_NE(pFirst, nullptr);
	EXPECT_TRUE(IsKindOf(pFirst, &CSGNode::s_ClassDesc));
	EXPECT_EQ(pFirst->GetFlags() & 0x2, 0x2u);
	EXPECT_EQ(spGroup->GetChild(0), pFirst);
	map.SetSceneNode(spGroup);
	// Setting the same group again must leave one child, not add a second beside the first.
	ASSERT_EQ(spGroup->GetChildCount(), 1u);
	CSGGroup* pSecond = map.GetSceneNode();
	EXPECT_EQ(spGroup->GetChild(0), pSecond);
	// Clear renews the node under the same parent.
	const TSmartPtr<CSGGroup> spKeep = pSecond;
	map.Clear();
	ASSERT_EQ(spGroup->GetChildCount(), 1u);
	// The old node is still held by spKeep, so its memory cannot be handed to the new one and the
	// addresses can be compared.
	EXPECT_NE(map.GetSceneNode(), spKeep.Get());
	EXPECT_EQ(spGroup->GetChild(0), map.GetSceneNode());
}

TEST(TileMapRunTime, ClearReleasesLinksListsAndTriggers) {
	CTileMap map;
	TSmartPtr<CRefObject> spTrigger = MakeRef<CRefObject>();
	STileCell& cell = map.GetCell(KeyAt(1, 1));
	for (int i = 0; i < 9; ++i)
		cell.m_aTriggers.Add(TWeakRef<CRefObject>(spTrigger));
	// The same trigger was added nine times and no entry was merged. Nine do not fit into eight,
	// so the capacity has gone up to 16.
	EXPECT_EQ(cell.m_aTriggers.GetCapacity(), 16u);
	// This block surface makes the cell build through the water holder, so Clear has that holder
	// to release as well.
	map.GetCell(KeyAt(5, 5)).m_uiBlockSurface = 4;
	map.BuildCellCollision(KeyAt(1, 1), 0, 0);
	map.BuildCellCollision(KeyAt(5, 5), 0, 0);
	ASSERT_NE(map.FindCell(KeyAt(1, 1)).m_pCollisionCache, nullptr);
	ASSERT_NE(map.GetWaterHolder(), nullptr);
	// A cell given up on its own drops its list and triggers.
	map.DestroyCell(cell);
	// DestroyCell empties the cell but leaves it in its chunk, so the reference may still be read.
	EXPECT_EQ(cell.m_pCollisionCache, nullptr);
	EXPECT_EQ(cell.m_aTriggers.GetCapacity(), 0u);
	// Fills the cell once more, so that Clear too has a list and triggers to release.
	map.GetCell(KeyAt(1, 1)).m_aTriggers.Add(TWeakRef<CRefObject>(spTrigger));
	map.BuildCellCollision(KeyAt(1, 1), 0, 0);
	map.Clear();
	EXPECT_EQ(map.GetWaterHolder(), nullptr);
	EXPECT_EQ(map.GetChunkCount(), 0u);
	EXPECT_TRUE(map.GetCollisionRing().CheckConsistency());
	// The next list starts at the beginning of the one free block.
	map.GetCell(KeyAt(1, 1));
	const STileCollisionBlock* pList = map.BuildCellCollision(KeyAt(1, 1), 0, 0);
	ASSERT_NE(pList, nullptr);
	// With everything released, the ring is one free block again. The first list starts at slot 0
	// and its block spans the whole ring.
	EXPECT_EQ(pList->m_uiSlot, 0u);
	EXPECT_EQ(pList->m_uiSize, tilecol::RING_BYTES);
}

TEST(TileMapRunTime, ACutBlobKeepsItsCellsAndSaysWhere) {
	CLoggingPlatform platform;
	const std::vector<byte> bytes = ReadRunTimeFixture("v512_one_chunk.tiles");
	// Header 16, chunk key 4, ten whole cells of 24, then five bytes.
	const size_t cut = 16 + 4 + 10 * 24 + 5;
	CDatabase db;
	CTileMap map;
	const DBRef level = LevelWithTiles(db, "cut", 2, std::vector<byte>(bytes.begin(), bytes.begin() + cut));
	EXPECT_FALSE(map.Load(level));
	EXPECT_EQ(map.GetChunkCount(), 1u);
	// This is cell (0, 9), the tenth and last whole one. Its stored height is 0 * 16 + 9 = 9.
	EXPECT_EQ(map.FindCell((0x7FF0) | (0x8009u << 16)).m_iFloorHeight, 9);
	ASSERT_EQ(platform.m_Lines.size(), 1u);
	EXPECT_EQ(platform.m_Lines[0], "CTileMap::ReadBlob: record cut at byte 260\n");
	// A whole blob says nothing.
	EXPECT_TRUE(map.Load(LevelWithTiles(db, "whole", 2, bytes)));
	EXPECT_EQ(platform.m_Lines.size(), 1u);
}

TEST(TileMapRunTime, FailedAllocationsStopTheLoadAndLeaveTheMapUsable) {
	CDatabase db;
	const DBRef level = LevelWithTiles(db, "level", 2, ReadRunTimeFixture("v512_one_chunk.tiles"));
	CTileMap map;
	map.SetAllocator(FailAll);
	EXPECT_FALSE(map.Load(level));
	EXPECT_EQ(map.GetChunkCount(), 0u);
	// The scratch cell takes the write and is reset each time; reads see nothing.
	STileCell& scratch = map.GetCell(KeyAt(1, 1));
	scratch.m_iFloorHeight = 77;
	EXPECT_EQ(map.GetCell(KeyAt(1, 1)).m_iFloorHeight, 0);
	EXPECT_EQ(map.FindCell(KeyAt(1, 1)).m_iFloorHeight, 0);
	// A table that cannot grow: 256 chunks fit, the next one does not.
	map.SetAllocator(FailGrowth);
	// A chunk is 16 cells wide, so each step of 16 makes a new one.
	for (int i = 0; i < 256; ++i)
		map.GetCell(KeyAt(i * 16, 0)).m_iFloorHeight = 5;
	EXPECT_EQ(map.GetChunkCount(), 256u);
	map.GetCell(KeyAt(0, 4096)).m_iFloorHeight = 5;
	EXPECT_EQ(map.GetChunkCount(), 256u);
	// The write went to the scratch cell and is lost, while the 256 chunks made before keep their
	// values.
	EXPECT_EQ(map.FindCell(KeyAt(0, 4096)).m_iFloorHeight, 0);
	EXPECT_EQ(map.FindCell(KeyAt(255 * 16, 0)).m_iFloorHeight, 5);
	// Null brings back the normal allocator, and the same fetch that failed above now adds chunk
	// 257.
	map.SetAllocator(nullptr);
	map.GetCell(KeyAt(0, 4096)).m_iFloorHeight = 6;
	EXPECT_EQ(map.GetChunkCount(), 257u);
	EXPECT_EQ(map.FindCell(KeyAt(0, 4096)).m_iFloorHeight, 6);
	EXPECT_TRUE(map.Load(level));
}
