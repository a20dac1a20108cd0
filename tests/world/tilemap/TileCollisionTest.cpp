// Tile collision boxes against the fixture writer's box table, the cache
// that edits empty, and the ring that reclaims old lists.
#include "engine/core/io/MemoryStream.h"
#include "game/world/tilemap/TileMap.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::tilemap;
using namespace vorn::tilecol;

namespace {

// Checks the collision boxes CTileMap builds for a cell, and the CTileCollisionRing that stores
// them. Most tests load the box table fixture, ask BuildCellCollision for a cell's block, copy its
// records out with Boxes and compare them with a written list. An ordinary cell caches its block
// until GetCell is called on it or a neighbour, water cells share one holder, and cells of missing
// chunks use the default cell. The last two tests fill the ring until it must take old lists back,
// and check that it stays consistent and clears the holders of the lists it took.
std::vector<byte> ReadBoxFixture(const char* name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/tiles/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), {});
}

// Returns void because gtest's fatal assertions leave the function they stand in with a plain
// return.
void LoadBoxTable(CTileMap& map) {
	const std::vector<byte> bytes = ReadBoxFixture("boxes.tiles");
	ASSERT_FALSE(bytes.empty());
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	ASSERT_TRUE(map.ReadBlobStream(&stream, &CTileMap::SetCellData));
}

// Aims at the middle of the cell, so the key does not depend on how a point on a cell border is
// rounded.
CellKey At(int x, int z) { return MakeCellKey(float(x) + 0.5f, float(z) + 0.5f); }

struct STileBox {
	float x, y, z, halfU, halfV;
	UI32 facing;
	CellKey key;
	UI32 flags;
	UI32 surface;
};

// Copies the records by value, since a later build may reuse the same block. A null block gives an
// empty list.
std::vector<STileBox> Boxes(CTileMap& map, const STileCollisionBlock* pBlock) {
	std::vector<STileBox> out;
	if (!pBlock)
		return out;
	for (UI32 i = 0; i < pBlock->m_uiCount; ++i) {
		const STileCollisionBox& b = map.GetCollisionBox(*pBlock, i);
		out.push_back({b.m_vCenter.x, b.m_vCenter.y, b.m_vCenter.z, b.m_fHalfU, b.m_fHalfV, b.m_uiFacing, b.m_uiCellKey,
			b.m_uiFlags, b.m_uiSurface});
	}
	return out;
}

// The order of the boxes counts as well as their values. The sizes must match before the loop may
// index both lists.
void ExpectBoxes(const std::vector<STileBox>& got, const std::vector<STileBox>& want) {
	ASSERT_EQ(got.size(), want.size());
	for (size_t i = 0; i < want.size(); ++i) {
		SCOPED_TRACE(i);
		EXPECT_NEAR(got[i].x, want[i].x, 1e-4f);
		EXPECT_NEAR(got[i].y, want[i].y, 1e-4f);
		EXPECT_NEAR(got[i].z, want[i].z, 1e-4f);
		EXPECT_NEAR(got[i].halfU, want[i].halfU, 1e-4f);
		EXPECT_NEAR(got[i].halfV, want[i].halfV, 1e-4f);
		EXPECT_EQ(got[i].facing, want[i].facing);
		EXPECT_EQ(got[i].key, want[i].key);
		EXPECT_EQ(got[i].flags, want[i].flags);
		EXPECT_EQ(got[i].surface, want[i].surface);
	}
}

} // namespace

TEST(TileCollision, TheBoxTableCases) {
	CTileMap map;
	LoadBoxTable(map);
	// Heights are stored in steps of 1/256, so 1.6 becomes 410/256 = 1.6015625. The table sets it
	// against a cell raised by exactly 1.5, which gets no edge boxes.
	const float raised = 410.0f / 256.0f;
	// Each row names a cell and its boxes in build order, with the cell's own floor first. In the
	// pit, the floor is at -2 and the side boxes have centre -1 and half height 1, so they reach
	// from -2 up to 0. Those side boxes carry the key of the neighbour they border, not of the pit
	// cell.
	const struct {
		const char* what;
		int x, z;
		std::vector<STileBox> boxes;
	} cases[] = {
		{"flat at 0", 3, 3, {{3.5f, 0, 3.5f, 0.5f, 0.5f, 2, At(3, 3), 33, 0}}},
		{"pit 2 down", 7, 3,
			{{7.5f, -2, 3.5f, 0.5f, 0.5f, 2, At(7, 3), 1, 3}, {7, -1, 3.5f, 0.5f, 1, 0, At(6, 3), 81, 0},
				{8, -1, 3.5f, 0.5f, 1, 1, At(8, 3), 81, 0}, {7.5f, -1, 3, 0.5f, 1, 4, At(7, 2), 81, 0},
				{7.5f, -1, 4, 0.5f, 1, 5, At(7, 4), 81, 0}}},
		{"raised 1.6: drop edges", 11, 3,
			{{11.5f, raised, 3.5f, 0.5f, 0.5f, 2, At(11, 3), 1, 5}, {11, raised + 1, 3.5f, 0.5f, 1, 0, At(10, 3), 209, 5},
				{12, raised + 1, 3.5f, 0.5f, 1, 1, At(12, 3), 209, 5}, {11.5f, raised + 1, 3, 0.5f, 1, 4, At(11, 2), 209, 5},
				{11.5f, raised + 1, 4, 0.5f, 1, 5, At(11, 4), 209, 5}}},
		{"raised 1.5: none", 15, 3, {{15.5f, 1.5f, 3.5f, 0.5f, 0.5f, 2, At(15, 3), 1, 0}}},
		{"neighbour 1.5 below zero", 3, 7,
			{{3.5f, 0, 7.5f, 0.5f, 0.5f, 2, At(3, 7), 33, 0}, {4, 1, 7.5f, 0.5f, 1, 1, At(4, 7), 209, 0}}},
		{"barrier neighbour", 7, 7,
			{{7.5f, 0, 7.5f, 0.5f, 0.5f, 2, At(7, 7), 33, 0}, {8, 1, 7.5f, 0.5f, 1, 1, At(8, 7), 337, 0}}},
		{"own tall +x wall", 11, 7,
			{{11.5f, 0, 7.5f, 0.5f, 0.5f, 2, At(11, 7), 33, 0}, {12, 1, 7.5f, 0.1f, 0.5f, 2, At(11, 7), 0x208, 9},
				{11.9f, 0.5f, 7.5f, 0.5f, 0.5f, 1, At(11, 7), 0x258, 9}}},
		{"post of the -x neighbour's tall +z wall", 15, 7,
			{{15.5f, 0, 7.5f, 0.5f, 0.5f, 2, At(15, 7), 33, 0}, {15, 0.5f, 7.95f, 0.05f, 0.5f, 0, At(14, 7), 0x254, 6}}},
		{"tall block on the +x neighbour", 11, 11,
			{{11.5f, 0, 11.5f, 0.5f, 0.5f, 2, At(11, 11), 33, 0}, {12, 0.5f, 11.5f, 0.5f, 0.5f, 1, At(12, 11), 594, 2}}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		ExpectBoxes(Boxes(map, map.BuildCellCollision(At(c.x, c.z), 0, 0)), c.boxes);
	}
	// The wall top on the edge shows only while its side is seen.
	map.GetCell(At(11, 7));
	// The GetCell before this emptied the list built in the loop, so this call builds anew. With
	// -1 as the x side, the 0x208 box of the table row is gone and two of the three boxes remain.
	const std::vector<STileBox> away = Boxes(map, map.BuildCellCollision(At(11, 7), -1, 0));
	ASSERT_EQ(away.size(), 2u);
	EXPECT_EQ(away[1].flags, 0x258u);
}

TEST(TileCollision, WaterCellsShareTheScratchHolder) {
	CTileMap map;
	LoadBoxTable(map);
	const STileCollisionBlock* pFirst = map.BuildCellCollision(At(3, 11), 0, 0);
	EXPECT_EQ(pFirst, map.GetWaterHolder());
	// The boxes are checked before the next water cell is built, because that build overwrites
	// this same block.
	ExpectBoxes(Boxes(map, pFirst),
		{{3.5f, 0, 11.5f, 0.5f, 0.5f, 2, At(3, 11), 33, 1}, {3.5f, 0.5f, 11.5f, 0.5f, 0.5f, 2, At(3, 11), 0x402, 4}});
	const STileCollisionBlock* pSecond = map.BuildCellCollision(At(7, 11), 0, 0);
	EXPECT_EQ(pSecond, pFirst);
	ExpectBoxes(Boxes(map, pSecond),
		{{7.5f, 0, 11.5f, 0.5f, 0.5f, 2, At(7, 11), 33, 1}, {7.5f, 1, 11.5f, 0.5f, 0.5f, 2, At(7, 11), 0x402, 7}});
	// A water cell keeps no list of its own.
	EXPECT_EQ(map.FindCell(At(7, 11)).m_pCollisionCache, nullptr);
}

TEST(TileCollision, EditsEmptyTheCacheAndTheDefaultCellRebuildsEveryCall) {
	CTileMap map;
	LoadBoxTable(map);
	const STileCollisionBlock* pList = map.BuildCellCollision(At(3, 3), 0, 0);
	ASSERT_EQ(pList->m_uiCount, 1u);
	// The same pointer comes back: with no edit in between, the cached list is handed out again.
	EXPECT_EQ(map.BuildCellCollision(At(3, 3), 0, 0), pList);
	// Fetching any neighbour for writing empties the list.
	for (int dx = -1; dx <= 1; ++dx) {
		for (int dz = -1; dz <= 1; ++dz) {
			// Built again in each round, because the previous GetCell left the list empty and the
			// check needs one with boxes in it.
			map.BuildCellCollision(At(3, 3), 0, 0);
			ASSERT_GT(map.FindCell(At(3, 3)).m_pCollisionCache->m_uiCount, 0u);
			map.GetCell(At(3 + dx, 3 + dz));
			// Read through FindCell, which leaves the cache alone. GetCell would empty the list
			// itself and prove nothing.
			EXPECT_EQ(map.FindCell(At(3, 3)).m_pCollisionCache->m_uiCount, 0u) << dx << "," << dz;
		}
	}
	// The fetch empties the list of (3, 3) and the height is written before the next build.
	// 512/256 = 2 units up, so the floor box is joined by one side box.
	map.GetCell(At(4, 3)).m_iFloorHeight = 512;
	const std::vector<STileBox> stepped = Boxes(map, map.BuildCellCollision(At(3, 3), 0, 0));
	ASSERT_EQ(stepped.size(), 2u);
	EXPECT_EQ(stepped[1].flags, 81u);
	// Cells of missing chunks build into the default cell, afresh each time.
	const CellKey far1 = At(-500, -500);
	// A second key tells a fresh build from a kept one: a list kept on the shared default cell
	// would still carry the first key.
	const CellKey far2 = At(-501, -500);
	EXPECT_EQ(Boxes(map, map.BuildCellCollision(far1, 0, 0))[0].key, far1);
	const std::vector<STileBox> again = Boxes(map, map.BuildCellCollision(far2, 0, 0));
	ASSERT_EQ(again.size(), 1u);
	EXPECT_EQ(again[0].key, far2);
}

TEST(TileCollision, TheRingReclaimsOldListsAndRebuildsThemAlike) {
	// 150 x 150 cells of varied heights: more lists than the ring holds.
	auto height = [](int x, int z) { return I16(((x * 7 + z * 13) % 5 - 2) * 256); };
	CTileMap map;
	// All heights are written before the first build, since each GetCell empties the lists around
	// it.
	for (int x = 0; x < 150; ++x)
		for (int z = 0; z < 150; ++z)
			map.GetCell(At(x, z)).m_iFloorHeight = height(x, z);
	for (int x = 0; x < 150; ++x)
		for (int z = 0; z < 150; ++z)
			ASSERT_NE(map.BuildCellCollision(At(x, z), 1, 1), nullptr);
	// A list takes a header and at least one record, so at most 5000 of the 22500 lists fit into
	// the 10000 slots at once.
	EXPECT_GT(map.GetCollisionRing().GetReclaimCount(), 10000u);
	EXPECT_TRUE(map.GetCollisionRing().CheckConsistency());
	for (const auto& cell : {std::pair {0, 0}, std::pair {75, 20}, std::pair {149, 149}, std::pair {3, 140}}) {
		// A small map with the same heights around the cell serves as the reference, as its few
		// boxes come nowhere near filling the ring. Cells outside 0 to 149 are left at their
		// default, as in the large map.
		CTileMap fresh;
		for (int dx = -1; dx <= 2; ++dx)
			for (int dz = -1; dz <= 2; ++dz) {
				const int x = cell.first + dx;
				const int z = cell.second + dz;
				if (x >= 0 && x < 150 && z >= 0 && z < 150)
					fresh.GetCell(At(x, z)).m_iFloorHeight = height(x, z);
			}
		const std::vector<STileBox> want = Boxes(fresh, fresh.BuildCellCollision(At(cell.first, cell.second), 1, 1));
		SCOPED_TRACE(cell.first * 1000 + cell.second);
		ExpectBoxes(Boxes(map, map.BuildCellCollision(At(cell.first, cell.second), 1, 1)), want);
		for (const STileBox& box : want)
			EXPECT_TRUE(IsKnownFlagSet(box.flags)) << box.flags;
	}
	EXPECT_TRUE(map.GetCollisionRing().CheckConsistency());
}

TEST(TileCollision, ARingOfOneListStopsAddingWhenFull) {
	CTileCollisionRing ring;
	ring.Reset(); // before its first record the ring is one free block
	EXPECT_TRUE(ring.CheckConsistency());
	STileCollisionBlock* pHolder = nullptr;
	UI32 added = 0;
	// RING_SLOTS + 5 calls are six more than the RING_SLOTS - 1 records that fit. The extra calls
	// still return a box but no longer raise the count.
	while (added < RING_SLOTS + 5) {
		STileCollisionBox* pBox = ring.Alloc(pHolder);
		ASSERT_NE(pBox, nullptr);
		++added;
	}
	// The whole ring: one header and 9999 records; further records reuse the first.
	ASSERT_NE(pHolder, nullptr);
	EXPECT_EQ(pHolder->m_uiCount, RING_SLOTS - 1);
	EXPECT_TRUE(ring.CheckConsistency());
	STileCollisionBlock* pOther = nullptr;
	ASSERT_NE(ring.Alloc(pOther), nullptr);
	// The new list needed room, so the ring took the old one back and cleared its holder. The ring
	// writes to the holder variable long after Alloc returned, so that variable must live as long
	// as its list.
	EXPECT_EQ(pHolder, nullptr);
	ring.Reset();
	EXPECT_EQ(pOther, nullptr);
	EXPECT_TRUE(ring.CheckConsistency());
}
