// The tile ray walk: the cells it visits, the bounded and endless face
// tests, the filters, the face corners and the objects behind faces, on
// small maps edited cell by cell.
#include "game/world/objects/GameObject.h"
#include "game/world/tilemap/TileMap.h"
#include "game/world/tilemap/TileWalk.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vorn;
using namespace vorn::tilemap;
using namespace vorn::tilecol;
using namespace vorn::tilewalk;

namespace {

CellKey WalkKey(int x, int z) { return MakeCellKey(float(x) + 0.5f, float(z) + 0.5f); }

// Heights in units; the cell's other fields stay as they are.
STileCell& WalkSetHeights(CTileMap& map, int x, int z, float floor, float block = 0.0f) {
	STileCell& c = map.GetCell(WalkKey(x, z));
	c.m_iFloorHeight = I16(floor * 256.0f);
	c.m_iBlockHeight = I16(block * 256.0f);
	return c;
}

// Whether the walk asked for the cell's faces (its list is built).
bool WalkBuilt(CTileMap& map, int x, int z) {
	const STileCollisionBlock* p = map.FindCell(WalkKey(x, z)).m_pCollisionCache;
	return p && p->m_uiCount > 0;
}

Vec3f WalkUnit(const Vec3f& v) { return v * (1.0f / v.Length()); }

STileCollisionBox WalkFace(UI32 facing, const Vec3f& centre, float halfU, float halfV, UI32 flags) {
	STileCollisionBox b = {};
	b.m_vCenter = centre;
	b.m_fHalfU = halfU;
	b.m_fHalfV = halfV;
	b.m_uiFacing = facing;
	b.m_uiFlags = flags;
	return b;
}

} // namespace

TEST(TileWalk, TheWalkVisitsTheCellsTheRayCrossesTiesGoingToZ) {
	CTileMap map;
	WalkSetHeights(map, 8, 8, 0.0f); // makes the chunk of x, z 1..16
	STileHit hit;
	STileWalk walk{&map, FILTER_GAME, &hit};
	// Along x only: the row z = 4, eleven cells, nothing above the floor.
	EXPECT_FALSE(WalkTileGrid(walk, Vec3f(2.5f, 1.0f, 4.5f), Vec3f(1, 0, 0), 10.0f));
	EXPECT_EQ(walk.m_uiVisited, 11u);
	for (int x = 2; x <= 12; ++x)
		EXPECT_TRUE(WalkBuilt(map, x, 4)) << x;
	for (int x = 2; x <= 12; ++x)
		EXPECT_FALSE(WalkBuilt(map, x, 3) || WalkBuilt(map, x, 5)) << x;
	// Through a corner from a cell's centre: z is stepped first, then x.
	EXPECT_FALSE(WalkTileGrid(walk, Vec3f(4.5f, 1.0f, 8.5f), WalkUnit(Vec3f(1, 0, 1)), 2.0f));
	EXPECT_EQ(walk.m_uiVisited, 3u);
	EXPECT_TRUE(WalkBuilt(map, 4, 9));
	EXPECT_FALSE(WalkBuilt(map, 5, 8));
	EXPECT_TRUE(WalkBuilt(map, 5, 9));
	// Backwards along both axes: |dx| + |dz| + 1 cells.
	EXPECT_FALSE(WalkTileGrid(walk, Vec3f(12.2f, 1.0f, 12.7f), WalkUnit(Vec3f(-3, 0, -1)), 6.0f));
	EXPECT_EQ(walk.m_uiVisited, UI32(12 - 6) + UI32(12 - 10) + 1);
	// A start that is not a place walks nowhere.
	EXPECT_FALSE(WalkTileGrid(walk, Vec3f(NAN, 1.0f, 4.5f), Vec3f(1, 0, 0), 10.0f));
	EXPECT_EQ(walk.m_uiVisited, 0u);
}

TEST(TileWalk, AWalkStopsAtTheFirstCellWithAHit) {
	CTileMap map;
	WalkSetHeights(map, 9, 4, 0.0f, 2.0f);
	STileHit hit;
	STileWalk walk{&map, FILTER_GAME, &hit};
	ASSERT_TRUE(WalkTileGrid(walk, Vec3f(2.5f, 1.0f, 4.5f), Vec3f(1, 0, 0), 10.0f));
	// The block's -x face, found from the cell before it.
	EXPECT_NEAR(hit.m_fDistance, 6.5f, 1e-5f);
	EXPECT_EQ(hit.m_uiCellKey, WalkKey(8, 4));
	EXPECT_EQ(hit.m_Box.m_uiCellKey, WalkKey(9, 4));
	EXPECT_EQ(hit.m_Box.m_uiFacing, FACING_NEG_X);
	EXPECT_EQ(hit.m_Box.m_uiFlags, BLOCK | FACE | SIDE);
	EXPECT_NEAR(hit.m_fU, 0.0f, 1e-5f); // centre z 4.5
	EXPECT_NEAR(hit.m_fV, 0.0f, 1e-5f); // centre y 1
	EXPECT_EQ(walk.m_uiVisited, 7u);
	// Short of the face: no hit.
	EXPECT_FALSE(WalkTileGrid(walk, Vec3f(2.5f, 1.0f, 4.5f), Vec3f(1, 0, 0), 5.9f));
}

TEST(TileWalk, TheBoundedFaceTestKeepsItsAllowance) {
	// A face looking to -x at x = 5, 1 x 1.
	const STileCollisionBox face = WalkFace(1, Vec3f(5, 0, 0), 0.5f, 0.5f, BLOCK | FACE | SIDE);
	STileFaceCrossing out;
	const Vec3f dir(1, 0, 0);
	EXPECT_TRUE(TestTileWallRecord(face, Vec3f(0, 0, 0), dir, out, 5.0f));
	EXPECT_FLOAT_EQ(out.m_fNumerator / out.m_fDenominator, 5.0f);
	EXPECT_FALSE(TestTileWallRecord(face, Vec3f(0, 0, 0), dir, out, 5.0f - 0.0002f));
	// On its plane, moving into it: distance 0.
	EXPECT_TRUE(TestTileWallRecord(face, Vec3f(5, 0.2f, 0), dir, out, 1.0f));
	EXPECT_EQ(out.m_fNumerator, 0.0f);
	// From behind, or moving away: nothing.
	EXPECT_FALSE(TestTileWallRecord(face, Vec3f(6, 0, 0), Vec3f(-1, 0, 0), out, 10.0f));
	EXPECT_FALSE(TestTileWallRecord(face, Vec3f(0, 0, 0), Vec3f(-1, 0, 0), out, 10.0f));
	// Half sizes bound both offsets, each with the allowance.
	const Vec3f slant = WalkUnit(Vec3f(5, 0, 0.5f));
	EXPECT_TRUE(TestTileWallRecord(face, Vec3f(0, 0, 0), slant, out, 10.0f));
	EXPECT_NEAR(out.m_fU / out.m_fDenominator, 0.5f, 1e-5f);
	EXPECT_FALSE(TestTileWallRecord(face, Vec3f(0, 0, 0), WalkUnit(Vec3f(5, 0, 0.502f)), out, 10.0f));
	EXPECT_FALSE(TestTileWallRecord(face, Vec3f(0, 0.6f, 0), dir, out, 10.0f));
}

TEST(TileWalk, TallWallsAreEndlessAndTallFloorsNeverAnswerTheEndlessTest) {
	const STileCollisionBox wall = WalkFace(1, Vec3f(5, 0.5f, 0), 0.5f, 0.5f, WALL_X | FACE | SIDE | TALL);
	STileFaceCrossing out;
	EXPECT_FALSE(TestTileWallRecord(wall, Vec3f(0, 100, 0), Vec3f(1, 0, 0), out, 10.0f));
	ASSERT_TRUE(TestTileWallSide(wall, Vec3f(0, 100, 0), Vec3f(1, 0, 0), out, false, 10.0f));
	EXPECT_FLOAT_EQ(out.m_fV, 99.5f);
	EXPECT_FALSE(TestTileWallSide(wall, Vec3f(0, 100, 0), Vec3f(1, 0, 0), out, true, 10.0f));
	// No allowance on the side test: just past the edge misses.
	EXPECT_FALSE(TestTileWallSide(wall, Vec3f(0, 0, 0), WalkUnit(Vec3f(5, 0, 0.5005f)), out, false, 10.0f));
	const STileCollisionBox floor = WalkFace(2, Vec3f(0, 0, 0), 0.5f, 0.5f, FLOOR | TALL);
	EXPECT_FALSE(TestTileWallSide(floor, Vec3f(0, 1, 0), Vec3f(0, -1, 0), out, false, 10.0f));
	EXPECT_TRUE(TestTileWallRecord(floor, Vec3f(0, 1, 0), Vec3f(0, -1, 0), out, 10.0f));
}

TEST(TileWalk, TheFirstFaceOfACellThatAnswersEndsIt) {
	CTileMap map;
	WalkSetHeights(map, 5, 5, 0.0f);
	map.SetEdge(WalkKey(5, 5), 1, 0, true, false, 0, 1.0f); // own +x wall, 1 high
	STileHit hit;
	STileWalk walk{&map, FILTER_GAME, &hit};
	// Steeply down past the wall's face (x = 5.9) onto the floor: the face
	// is nearer, but the floor comes first in the list.
	const Vec3f start(5.88f, 0.5f, 5.5f), dir = WalkUnit(Vec3f(1, -10, 0));
	ASSERT_TRUE(TestTileCell(walk, WalkKey(5, 5), 1, -1, start, dir, 5.0f));
	EXPECT_EQ(hit.m_Box.m_uiFlags & 0xF, FLOOR);
	EXPECT_NEAR(hit.m_fDistance, 0.5f * std::sqrt(1.01f), 1e-4f);
	// The wall face alone (sides only) is the nearer hit.
	walk.m_uiFilter = FILTER_GAME | FILTER_SIDES_ONLY;
	ASSERT_TRUE(TestTileCell(walk, WalkKey(5, 5), 1, -1, start, dir, 5.0f));
	EXPECT_EQ(hit.m_Box.m_uiFlags, WALL_X | FACE | SIDE);
	EXPECT_NEAR(hit.m_fDistance, 0.02f * std::sqrt(101.0f), 1e-4f);
}

TEST(TileWalk, FiltersSelectAndSkipFaces) {
	CTileMap map;
	// Row z = 3: a cell 1.6 high with a drop edge towards x = 4; row z = 6:
	// a barrier cell at x = 5; row z = 9: a tall +x wall on x = 4.
	WalkSetHeights(map, 3, 3, 1.6f);
	map.GetCell(WalkKey(5, 6)).m_uiFlags |= FLAG_BARRIER;
	map.SetEdge(WalkKey(4, 9), 1, 0, true, false, 0, 1001.0f);
	struct SCase {
		const char* name;
		UI32 filter;
		Vec3f start, dir;
		int cellX, cellZ;
		UI32 flags; // 0: no hit
	} cases[] = {
		{"drop skipped", FILTER_GAME, {3.5f, 2.1f, 3.5f}, {1, 0, 0}, 3, 3, 0},
		{"drop kept by 0x40", FILTER_GAME | FILTER_KEEP_DROPS, {3.5f, 2.1f, 3.5f}, {1, 0, 0}, 3, 3, 0xD1},
		{"drop kept by 0x80", FILTER_GAME | FILTER_KEEP_ALL, {3.5f, 2.1f, 3.5f}, {1, 0, 0}, 3, 3, 0xD1},
		{"barrier skipped by 0x40", FILTER_GAME | FILTER_KEEP_DROPS, {4.5f, 0.5f, 6.5f}, {1, 0, 0}, 4, 6, 0},
		{"barrier kept by 0x80", FILTER_GAME | FILTER_KEEP_ALL, {4.5f, 0.5f, 6.5f}, {1, 0, 0}, 4, 6, 0x151},
		{"floor", FILTER_GAME, {4.5f, 1.0f, 6.5f}, {0, -1, 0}, 4, 6, FLOOR | FLOOR_ZERO},
		{"floor is no side", FILTER_GAME | FILTER_SIDES_ONLY, {4.5f, 1.0f, 6.5f}, {0, -1, 0}, 4, 6, 0},
		{"tall wall, endless", FILTER_GAME, {4.5f, 50.0f, 9.5f}, {1, 0, 0}, 4, 9, WALL_X | FACE | SIDE | TALL},
		{"tall wall, exact", FILTER_GAME | FILTER_EXACT_TALL, {4.5f, 50.0f, 9.5f}, {1, 0, 0}, 4, 9, 0},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.name);
		STileHit hit;
		STileWalk walk{&map, c.filter, &hit};
		const bool bHit = TestTileCell(walk, WalkKey(c.cellX, c.cellZ), 1, 0, c.start, c.dir, 3.0f);
		EXPECT_EQ(bHit, c.flags != 0);
		if (bHit) {
			EXPECT_EQ(hit.m_Box.m_uiFlags, c.flags);
		}
	}
}

TEST(TileWalk, CornersWindTowardsTheFacingAndTallFacesRise) {
	const float U = 0.25f, V = 0.75f;
	const Vec3f c(1, 2, 3);
	for (UI32 facing = 0; facing < 6; ++facing) {
		SCOPED_TRACE(facing);
		STileCollisionBox face = WalkFace(facing, c, U, V, BLOCK | FACE | SIDE);
		Vec3f p[4];
		for (UI32 i = 0; i < 4; ++i)
			p[i] = GetTileWallCorner(face, i, false);
		// Corner 0 is j = 0 (-U, -V) on facings 0, 2, 5 and j = 3 (+U, -V) on 1, 3, 4.
		const bool bSame = facing == 0 || facing == 2 || facing == 5;
		const float du = bSame ? -U : U, dv = -V;
		const Vec3f want0 = facing < 2 ? Vec3f(c.x, c.y + dv, c.z + du)
			: (facing < 4 ? Vec3f(c.x + du, c.y, c.z + dv) : Vec3f(c.x + du, c.y + dv, c.z));
		EXPECT_NEAR((p[0] - want0).Length(), 0.0f, 1e-6f);
		// Triangles 0, 1, 3 and 2, 3, 1 face the facing and cover 4 U V.
		Vec3f normal(0, 0, 0);
		(facing / 2 == 0 ? normal.x : (facing / 2 == 1 ? normal.y : normal.z)) = facing % 2 ? -1.0f : 1.0f;
		const Vec3f n1 = (p[1] - p[0]).Cross(p[3] - p[0]);
		const Vec3f n2 = (p[3] - p[2]).Cross(p[1] - p[2]);
		EXPECT_NEAR(n1.Dot(normal) * 0.5f + n2.Dot(normal) * 0.5f, 4.0f * U * V, 1e-5f);
		EXPECT_NEAR(n1.Dot(normal), n1.Length(), 1e-5f);
		EXPECT_NEAR(n2.Dot(normal), n2.Length(), 1e-5f);
		// Tall: walls lift their top edge by 10, flat faces lie 10 higher.
		face.m_uiFlags |= TALL;
		for (UI32 i = 0; i < 4; ++i) {
			const Vec3f plain = GetTileWallCorner(face, i, true);
			EXPECT_NEAR((plain - p[i]).Length(), 0.0f, 1e-6f);
			const Vec3f raised = GetTileWallCorner(face, i, false);
			EXPECT_NEAR((raised - GetTileWallCornerRaised(face, i)).Length(), 0.0f, 1e-6f);
			const bool bLifted = facing == 2 || facing == 3 || plain.y > c.y;
			EXPECT_FLOAT_EQ(raised.y - plain.y, bLifted ? 10.0f : 0.0f);
		}
	}
}

TEST(TileWalk, FacesNameTheObjectsOfTheirCellAndWalls) {
	CTileMap map;
	TSmartPtr<CGameObject> spOn = MakeRef<CGameObject>();
	TSmartPtr<CGameObject> spZ = MakeRef<CGameObject>();
	TSmartPtr<CGameObject> spX = MakeRef<CGameObject>();
	map.GetCell(WalkKey(3, 3)).m_pObject.Set(spOn);
	map.SetEdgeObject(WalkKey(3, 3), 0, 1, spZ);
	map.SetEdgeObject(WalkKey(3, 3), 1, 0, spX);
	STileCollisionBox face = WalkFace(2, Vec3f(3.5f, 0, 3.5f), 0.5f, 0.5f, 0);
	face.m_uiCellKey = WalkKey(3, 3);
	struct SKind {
		UI32 flags;
		CRefObject* want;
	} kinds[] = {{BLOCK, spOn}, {BLOCK | FACE | SIDE | TALL, spOn}, {WALL_Z, spZ}, {WALL_X | FACE | SIDE, spX}, {FLOOR, nullptr},
		{FLOOR | FACE | SIDE, nullptr}};
	for (const SKind& k : kinds) {
		face.m_uiFlags = k.flags;
		EXPECT_EQ(FindTileObject(map, face), k.want) << k.flags;
	}
	// A dead link, and a cell whose chunk is missing.
	spZ = nullptr;
	face.m_uiFlags = WALL_Z;
	EXPECT_EQ(FindTileObject(map, face), nullptr);
	face.m_uiFlags = BLOCK;
	face.m_uiCellKey = WalkKey(300, 300);
	EXPECT_EQ(FindTileObject(map, face), nullptr);
}
