// The tile map: cell keys, the stored blob against the fixture writer's
// files, edits of walls, and the distance field with its queries.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/world/tilemap/TileMap.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::tilemap;

namespace {

// Tests the tile map from its cell keys up to its distance queries. The blob tests load fixture
// files whose cell values follow from the cell's position, so any cell can be checked by formula,
// also after a cut. The cell tests cover default cells, stable references and walls shared by two
// neighbours. The distance tests either set block heights and call RebuildDistanceField, or write
// encoded samples straight into cells, and then query through SampleDistance, RayMarch and
// GetSlopeGradient. A rebuild would replace samples written by hand, so no test does both on one
// cell.
std::vector<byte> ReadFixture(const char* name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/tiles/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(in), {});
}

// The size is separate from the vector so that a test can hand over just the first part of a file.
bool LoadBytes(CTileMap& map, const std::vector<byte>& bytes, size_t size) {
	CConstBufferStream stream(bytes.data(), UI32(size));
	return map.ReadBlobStream(&stream, &CTileMap::SetCellData);
}

// The sample chunk of the fixture writer: cell (i, j) at biased x 0x7FF0 + i, z 0x8000 + j.
CellKey SampleKey(UI32 i, UI32 j) { return (0x7FF0 + i) | ((0x8000 + j) << 16); }

// Each field is computed from i and j. Cell (5, 6) has floor height 86, block height -5, edge
// heights 6 and 105, and flags 5 << 20 | 6. The eight distances are i + j + n, four to a layer.
// Blobs without distances must leave them at 0xFF.
void ExpectSampleCell(CTileMap& map, UI32 i, UI32 j, bool bDistance) {
	const STileCell& c = map.FindCell(SampleKey(i, j));
	EXPECT_EQ(c.m_iFloorHeight, I16(i * 16 + j));
	EXPECT_EQ(c.m_iBlockHeight, -I16(i));
	EXPECT_EQ(c.m_aiEdgeHeight[0], I16(j));
	EXPECT_EQ(c.m_aiEdgeHeight[1], I16(100 + i));
	EXPECT_EQ(c.m_uiFloorSurface, UI8(i * 16 + j));
	EXPECT_EQ(c.m_uiBlockSurface, 1);
	EXPECT_EQ(c.m_auiEdgeSurface[0], 2);
	EXPECT_EQ(c.m_auiEdgeSurface[1], 3);
	EXPECT_EQ(c.m_uiFlags, (i << 20) | j);
	for (UI32 n = 0; n < 8; ++n)
		EXPECT_EQ(c.m_auiDistance[n / 4][n % 4], bDistance ? UI8(i + j + n) : 0xFF) << n;
}

} // namespace

TEST(TileMapKeys, CellsOfWorldPoints) {
	// Cell 0 is stored as 0x7FFF, with x in the low half and z in the high half. Coordinates round
	// down, not towards zero, so -0.0001 falls into cell -1, which is 0x7FFE.
	EXPECT_EQ(MakeCellKey(-0.0001f, 0.0f), 0x7FFFu << 16 | 0x7FFE);
	EXPECT_EQ(MakeCellKey(0.0f, 0.0f), 0x7FFF7FFFu);
	EXPECT_EQ(MakeCellKey(-0.5f, 0.5f) & 0xFFFF, 0x7FFEu);
	EXPECT_EQ(MakeCellKey(1.0f, -1.0f), 0x7FFE8000u);
	UI32 biased = 123;
	// NaN and infinity are refused and the output is left as it was, which the 123 shows.
	EXPECT_FALSE(CellCoord(NAN, biased));
	EXPECT_FALSE(CellCoord(INFINITY, biased));
	EXPECT_EQ(biased, 123u);
	// Whole floats this large are multiples of 65536.
	ASSERT_TRUE(CellCoord(1e30f, biased));
	EXPECT_EQ(biased, 0x7FFFu);
	// Cell x 0x7FF3 and z 0x8004 lose their low four bits, giving 0x7FF and 0x800, and the chunk's
	// z sits 12 bits up.
	EXPECT_EQ(ChunkKeyOf(SampleKey(3, 4)), 0x8007FFu);
	// The low four bits pick the cell inside the chunk, with x running fastest. The blob stores
	// its cells the other way round, with z running fastest.
	EXPECT_EQ(CellIndexOf(SampleKey(3, 4)), 3u + 16 * 4);
	EXPECT_TRUE(CTileMap::IsFarCell(MakeCellKey(-7000.0f, 0.0f)));
	EXPECT_FALSE(CTileMap::IsFarCell(MakeCellKey(-6999.0f, -6999.0f)));
}

TEST(TileMapBlob, VersionsAgainstTheFixtureWriter) {
	struct SCase {
		const char* file;
		size_t size;
		bool bLoads;
		bool bDistance;
	};
	// The sizes spell out the layout: a header of 16 bytes, or 8 in the legacy form, a chunk key
	// of 4, then 256 cells of 16, 20 or 24 bytes depending on the version.
	const SCase cases[] = {
		{"v100_one_chunk.tiles", 16 + 4 + 256 * 16, true, false},
		{"v300_one_chunk.tiles", 16 + 4 + 256 * 20, true, false},
		{"v512_one_chunk.tiles", 16 + 4 + 256 * 24, true, true},
		{"v512_legacy.tiles", 8 + 4 + 256 * 24, true, true},
		{"v513_one_chunk.tiles", 16 + 4 + 256 * 24, false, false},
		{"bad_magic.tiles", 16 + 4 + 256 * 24, false, false},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(c.file);
		const std::vector<byte> bytes = ReadFixture(c.file);
		ASSERT_EQ(bytes.size(), c.size);
		CTileMap map;
		EXPECT_EQ(LoadBytes(map, bytes, bytes.size()), c.bLoads);
		// A blob with a wrong version or magic must be refused before it adds a chunk.
		EXPECT_EQ(map.GetChunkCount(), c.bLoads ? 1u : 0u);
		if (!c.bLoads)
			continue;
		// Steps of 5 and 3 both end on 15, so the sample includes the four corners of the chunk.
		for (UI32 i = 0; i < 16; i += 5)
			for (UI32 j = 0; j < 16; j += 3)
				ExpectSampleCell(map, i, j, c.bDistance);
		map.ComputeBounds();
		// The extent is in world cells without the bias: 0x7FF0 - 0x7FFF = -15 and 0x8000 - 0x7FFF
		// = 1.
		EXPECT_EQ(map.GetExtent().x, -15);
		EXPECT_EQ(map.GetExtent().z, 1);
		EXPECT_EQ(map.GetExtent().width, 16);
		EXPECT_EQ(map.GetExtent().depth, 16);
	}
}

TEST(TileMapBlob, ARepeatedChunkRewritesItsCells) {
	const std::vector<byte> bytes = ReadFixture("v512_twice.tiles");
	CTileMap map;
	EXPECT_TRUE(LoadBytes(map, bytes, bytes.size()));
	EXPECT_EQ(map.GetChunkCount(), 1u);
	// The sample formula would give height 86 here and, below, distance 5 + 6 + 7 = 18. The zeros
	// come from the chunk's later appearance.
	EXPECT_EQ(map.FindCell(SampleKey(5, 6)).m_iFloorHeight, 0);
	EXPECT_EQ(map.FindCell(SampleKey(5, 6)).m_auiDistance[1][3], 0);
}

// Every cut keeps the cells read before it and refuses the rest.
TEST(TileMapBlob, EveryTruncationKeepsTheEarlierCells) {
	const std::vector<byte> bytes = ReadFixture("v512_one_chunk.tiles");
	ASSERT_FALSE(bytes.empty());
	for (size_t size = 0; size < bytes.size(); ++size) {
		CTileMap map;
		// The header alone is a whole blob of no chunks.
		ASSERT_EQ(LoadBytes(map, bytes, size), size == 16) << size;
		// Header and chunk key take 20 bytes. Shorter cuts are handled apart because the unsigned
		// subtraction would wrap around. A cut at 75 leaves 55 bytes, which is two whole cells.
		const size_t whole = size < 20 ? 0 : (size - 20) / 24;
		if (whole == 0) {
			// The chunk key alone makes no chunk. It takes one whole cell.
			EXPECT_EQ(map.GetChunkCount(), 0u) << size;
			continue;
		}
		// Turns the count of whole cells back into i and j in the blob's order. After 20 cells the
		// last index is 19, which is cell (1, 3).
		const UI32 last = UI32(whole - 1);
		EXPECT_EQ(map.FindCell(SampleKey(last / 16, last % 16)).m_uiFlags, ((last / 16) << 20) | (last % 16)) << size;
		if (whole < 256) {
			// The next cell stays as a new chunk makes it.
			const STileCell& next = map.FindCell(SampleKey(UI32(whole) / 16, UI32(whole) % 16));
			EXPECT_EQ(next.m_uiFlags, 0u) << size;
			EXPECT_EQ(next.m_auiDistance[0][0], 0xFF) << size;
		}
	}
}

TEST(TileMapBlob, LoadsOnlyATilesNodeOfVersionTwo) {
	CDatabase db;
	const std::vector<byte> bytes = ReadFixture("v512_one_chunk.tiles");
	for (UI32 version : {2u, 1u}) {
		SCOPED_TRACE(version);
		DBRef level = db.GetRoot().CreateChild("node", version == 2 ? "level2" : "level1");
		DBRef tiles = level.CreateChild("node", "tiles");
		tiles.SetUI32("version", version);
		DBRef data = tiles.CreateChild("blob", "data");
		ASSERT_TRUE(data.IsValid());
		data.GetNode()->GetRawData()->Write(bytes.data(), UI32(bytes.size()));
		CTileMap map;
		// This chunk is not the sample's, so a count of 1 after a good load, or 0 after a refused
		// one, shows that it went.
		map.GetCell(MakeCellKey(100.0f, 100.0f));
		EXPECT_EQ(map.Load(level), version == 2);
		// Load always starts from an empty map.
		EXPECT_EQ(map.GetChunkCount(), version == 2 ? 1u : 0u);
		if (version == 2)
			ExpectSampleCell(map, 7, 9, true);
	}
	// A "data" child that is no blob loads nothing.
	DBRef level = db.GetRoot().CreateChild("node", "plain");
	DBRef tiles = level.CreateChild("node", "tiles");
	tiles.SetUI32("version", 2);
	tiles.CreateChild("node", "data");
	CTileMap map;
	EXPECT_FALSE(map.Load(level));
	EXPECT_EQ(map.GetChunkCount(), 0u);
}

TEST(TileMapCells, MissingChunksReadTheDefaultCell) {
	CTileMap map;
	const STileCell& c = map.FindCell(MakeCellKey(12.5f, -3.0f));
	// The addresses are compared: every missing cell reads the one shared default, and reading
	// adds no chunk.
	EXPECT_EQ(&c, &map.GetDefaultCell());
	EXPECT_EQ(c.m_iFloorHeight, 0);
	EXPECT_EQ(c.m_uiFlags, 0u);
	EXPECT_EQ(map.GetChunkCount(), 0u);
	for (UI32 layer = 0; layer < 2; ++layer)
		for (UI32 s = 0; s < 4; ++s)
			EXPECT_FLOAT_EQ(DecodeDistance(c.m_auiDistance[layer][s]), 8.0f);
	// References stay put while chunks are added.
	STileCell& made = map.GetCell(MakeCellKey(12.5f, -3.0f));
	made.m_uiFlags = 77;
	// 600 more chunks go well beyond the 256 that fit before the chunk table has to grow. The cell
	// must not move when it does.
	for (int n = 0; n < 600; ++n)
		map.GetCell(MakeCellKey(float(n * 16), 500.0f));
	EXPECT_EQ(map.FindCell(MakeCellKey(12.5f, -3.0f)).m_uiFlags, 77u);
	EXPECT_EQ(&made, &map.FindCell(MakeCellKey(12.5f, -3.0f)));
	EXPECT_EQ(map.GetChunkCount(), 601u);
	TArray<UI32> keys;
	map.GetChunkKeys(keys);
	EXPECT_EQ(keys.GetCount(), 601u);
	map.Clear();
	EXPECT_EQ(map.GetChunkCount(), 0u);
	// Looked up afresh, because Clear gave up the chunk that the earlier reference points into.
	EXPECT_EQ(map.FindCell(MakeCellKey(12.5f, -3.0f)).m_uiFlags, 0u);
}

TEST(TileMapCells, WallsAndTheirObjects) {
	CTileMap map;
	const CellKey k57 = MakeCellKey(5.0f, 7.0f);
	// A cell stores its own +z wall in slot 0 and its +x wall in slot 1. The -x wall of (5, 7) is
	// therefore the +x wall of (4, 7).
	map.SetEdge(k57, -1, 0, true, true, 9, 1002.5f);
	const STileCell& c47 = map.FindCell(MakeCellKey(4.0f, 7.0f));
	// A height from the 1000 range marks a tall wall: 1000 is taken off and the flag is set, and
	// the remaining 2.5 is stored as 2.5 * 256 = 640.
	EXPECT_EQ(c47.m_aiEdgeHeight[1], 640);
	EXPECT_EQ(c47.m_auiEdgeSurface[1], 9);
	EXPECT_EQ(c47.m_uiFlags & FLAG_TALL_WALL_X, FLAG_TALL_WALL_X);
	map.SetEdge(k57, -1, 0, true, false, 0, -300.0f);
	// -300 is clamped to -128 units, the lowest value 16 bits can hold. The second flag is false,
	// so the surface stays 9 although 0 was passed.
	EXPECT_EQ(c47.m_aiEdgeHeight[1], -128 * 256);
	EXPECT_EQ(c47.m_uiFlags & FLAG_TALL_WALL_X, 0u);
	EXPECT_EQ(c47.m_auiEdgeSurface[1], 9);
	map.SetEdge(k57, 0, 1, true, false, 0, NAN);
	EXPECT_EQ(map.FindCell(k57).m_aiEdgeHeight[0], 0);
	// (0, -1) is the +z wall of the cell below.
	map.SetEdge(k57, 0, -1, true, false, 0, 1.0f);
	EXPECT_EQ(map.FindCell(MakeCellKey(5.0f, 6.0f)).m_aiEdgeHeight[0], 256);

	TSmartPtr<CRefObject> spDoor = MakeRef<CRefObject>();
	STileCell& c = map.GetCell(k57);
	c.m_uiFlags |= FLAG_DOOR_WALL_Z | FLAG_DOOR_WALL_X;
	map.SetEdgeObject(k57, 0, 1, spDoor);
	// Placing an object clears the door flag of that wall alone. The flag of the +x wall stays.
	EXPECT_EQ(c.m_uiFlags & (FLAG_DOOR_WALL_Z | FLAG_DOOR_WALL_X), FLAG_DOOR_WALL_X);
	EXPECT_EQ(map.GetEdgeObject(k57, 0, 1), spDoor.Get());
	// The same wall named from its other side, as the -z wall of the cell above.
	EXPECT_EQ(map.GetEdgeObject(MakeCellKey(5.0f, 8.0f), 0, -1), spDoor.Get());
	EXPECT_EQ(map.GetEdgeObject(k57, 0, 0), nullptr);
	// Setting the same object again must still clear the flag, so an unchanged object is no reason
	// to return early.
	c.m_uiFlags |= FLAG_DOOR_WALL_Z;
	map.SetEdgeObject(k57, 0, 1, spDoor);
	EXPECT_EQ(c.m_uiFlags & FLAG_DOOR_WALL_Z, 0u);
	// The cell does not keep the object alive. Once the last strong pointer is gone, the lookup
	// returns null.
	spDoor = nullptr;
	EXPECT_EQ(map.GetEdgeObject(k57, 0, 1), nullptr);
}

// ---- distance field ------------------------------------------------------------------

namespace {

// The conversion cuts towards zero, so 0.15 * 256 = 38.4 is stored as 38. The value must stay
// below 128 units to fit 16 bits.
void SetTop(CTileMap& map, int x, int z, float top) {
	map.GetCell(MakeCellKey(float(x), float(z))).m_iBlockHeight = I16(top * 256.0f);
}

// Exact reference: distance from a sample point to the nearest cell square
// whose obstacle state differs, searched over a radius of 16 cells.
float BruteSample(CTileMap& map, int cx, int cz, float sx, float sz, UI32 layer, bool bInside) {
	// These are the limits of the field: up to 8 outside an obstacle and 2 deep inside one. The
	// search radius of 16 cells reaches well past both.
	float best = bInside ? 2.0f : 8.0f;
	for (int dz = -16; dz <= 16; ++dz) {
		for (int dx = -16; dx <= 16; ++dx) {
			const int x = cx + dx, z = cz + dz;
			if (map.IsObstacle(MakeCellKey(float(x), float(z)), layer) == bInside)
				continue;
			const float px = float(cx) + sx, pz = float(cz) + sz;
			// Distance to the cell's span along one axis, 0 while the point is within it. For px =
			// 3.5 and x = 5 it is 1.5.
			const float ax = std::max({float(x) - px, 0.0f, px - float(x + 1)});
			const float az = std::max({float(z) - pz, 0.0f, pz - float(z + 1)});
			best = std::min(best, std::sqrt(ax * ax + az * az));
		}
	}
	// Depth inside an obstacle is given as a negative distance.
	return bInside ? -best : best;
}

} // namespace

TEST(TileMapDistance, ObstacleRuleOfEachLayer) {
	CTileMap map;
	struct SCase {
		float top;
		bool bGround, bHigh;
	};
	// Layer 0 counts a block that stands out clearly either up or down, and layer 1 just a high
	// one. Layer 2 ignores block heights altogether.
	const SCase cases[] = {{0.15f, false, false}, {0.25f, true, false}, {-0.5f, true, false}, {1.5f, true, true}};
	for (const SCase& c : cases) {
		SetTop(map, 3, 3, c.top);
		const CellKey k = MakeCellKey(3.0f, 3.0f);
		EXPECT_EQ(map.IsObstacle(k, 0), c.bGround) << c.top;
		EXPECT_EQ(map.IsObstacle(k, 1), c.bHigh) << c.top;
		EXPECT_FALSE(map.IsObstacle(k, 2)) << c.top;
	}
	// Outside the bounds every layer has an obstacle, even layer 2. The upper edge is excluded:
	// cell 9 is in and cell 10 is out.
	map.SetBounds(0.0f, 0.0f, 10.0f, 10.0f);
	EXPECT_FALSE(map.IsObstacle(MakeCellKey(9.0f, 0.0f), 0));
	EXPECT_TRUE(map.IsObstacle(MakeCellKey(10.0f, 0.0f), 2));
	EXPECT_TRUE(map.IsObstacle(MakeCellKey(-1.0f, 5.0f), 0));
}

TEST(TileMapDistance, EmptyMapAndBounds) {
	CTileMap map;
	EXPECT_FLOAT_EQ(map.SampleDistance(Vec3f(1.3f, 5.0f, -7.2f), 0), 8.0f);
	map.SetBounds(-50.0f, -50.0f, 100.0f, 100.0f);
	EXPECT_FLOAT_EQ(map.SampleDistance(Vec3f(0.0f, 0.0f, 0.0f), 1), 8.0f);
	// The bounds run from -50 to 50 on both axes. From x = 47 the edge is 3 away, and z = -52 lies
	// 2 beyond it, hence the minus sign.
	EXPECT_NEAR(map.SampleDistance(Vec3f(47.0f, 0.0f, 0.0f), 0), 3.0f, 1e-5f);
	EXPECT_NEAR(map.SampleDistance(Vec3f(0.0f, 0.0f, -52.0f), 0), -2.0f, 1e-5f);
	// Beyond a corner: minus the distance to it (approximate square root).
	EXPECT_NEAR(map.SampleDistance(Vec3f(53.0f, 0.0f, 54.0f), 0), -5.0f, 0.01f);
	EXPECT_FLOAT_EQ(map.SampleDistance(Vec3f(50.0f, 0.0f, 50.0f), 0), 0.0f);
	// A non-finite point answers without a crash.
	(void)map.SampleDistance(Vec3f(NAN, 0.0f, INFINITY), 0);
}

TEST(TileMapDistance, SingleObstacleAfterRebuild) {
	CTileMap map;
	SetTop(map, 4, 4, 1.0f);
	map.RebuildDistanceField();
	const STileCell& c = map.FindCell(MakeCellKey(4.0f, 4.0f));
	// Distances from -2 to 8 are spread over 0 to 255, which is 25.5 steps a unit. The centre is
	// 0.5 inside: (-0.5 + 2) * 25.5 = 38.25, stored as 38. The other three samples lie on the
	// obstacle's border, where 0 becomes 51.
	EXPECT_EQ(c.m_auiDistance[0][2], 38);
	EXPECT_EQ(c.m_auiDistance[0][0], 51);
	EXPECT_EQ(c.m_auiDistance[0][1], 51);
	EXPECT_EQ(c.m_auiDistance[0][3], 51);
	// Layer 1 sees no obstacle below 1.4.
	EXPECT_EQ(c.m_auiDistance[1][2], 255);
	// Two cells right of the obstacle's high edge the corner sample is 1 away.
	EXPECT_NEAR(map.SampleDistance(Vec3f(6.0f, 0.0f, 4.5f), 0), 1.0f, 0.04f);
	// An empty map rebuilds to 8 everywhere.
	CTileMap empty;
	empty.GetCell(0x7FFF7FFF);
	empty.RebuildDistanceField();
	EXPECT_EQ(empty.FindCell(0x7FFF7FFF).m_auiDistance[0][1], 255);
}

TEST(TileMapDistance, RebuildMatchesABruteForceReference) {
	CTileMap map;
	// The fixed seed gives the same map on each run. About one cell in seven is an obstacle,
	// either 1 high, for layer 0 alone, or 2 high, for both layers.
	std::mt19937 rng(1234);
	for (int z = 0; z < 64; ++z)
		for (int x = 0; x < 64; ++x)
			SetTop(map, x, z, rng() % 7 == 0 ? (rng() % 2 ? 2.0f : 1.0f) : 0.0f);
	// Set before the rebuild, because cells outside the bounds count as obstacles and shape the
	// field along the edge.
	map.SetBounds(0.0f, 0.0f, 64.0f, 64.0f);
	map.RebuildDistanceField();
	// Where the four samples of a cell lie, in storage order: low corner, middle of the low z
	// edge, centre, middle of the low x edge.
	static const float s_aOffsets[4][2] = {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 0.5f}};
	int worst = 0;
	for (UI32 layer = 0; layer < 2; ++layer) {
		for (int z = 0; z < 64; ++z) {
			for (int x = 0; x < 64; ++x) {
				const CellKey k = MakeCellKey(float(x), float(z));
				const bool own = map.IsObstacle(k, layer);
				const bool zm = map.IsObstacle(KeyOffset(k, 0, -1), layer);
				const bool xm = map.IsObstacle(KeyOffset(k, -1, 0), layer);
				const bool xzm = map.IsObstacle(KeyOffset(k, -1, -1), layer);
				// A sample on a border belongs to all the cells that meet there and is inside only
				// if each of them is an obstacle. The corner needs four cells, each edge middle
				// two, and the centre just its own.
				const bool inside[4] = {own && zm && xm && xzm, own && zm, own, own && xm};
				for (UI32 s = 0; s < 4; ++s) {
					const float ref = BruteSample(map, x, z, s_aOffsets[s][0], s_aOffsets[s][1], layer, inside[s]);
					// Compared in stored steps, so the tolerance of 1 below means about 0.04
					// units.
					const int diff = std::abs(int(map.FindCell(k).m_auiDistance[layer][s]) - int(EncodeDistance(ref)));
					worst = std::max(worst, diff);
				}
			}
		}
	}
	EXPECT_LE(worst, 1);
}

TEST(TileMapDistance, SaddleTakesTheLargest) {
	CTileMap map;
	STileCell& c = map.GetCell(MakeCellKey(0.0f, 0.0f));
	// The samples at opposite corners of this quarter cell are high, 5, and the other two are low,
	// 1.
	c.m_auiDistance[0][0] = EncodeDistance(5.0f);
	c.m_auiDistance[0][2] = EncodeDistance(5.0f);
	c.m_auiDistance[0][1] = EncodeDistance(1.0f);
	c.m_auiDistance[0][3] = EncodeDistance(1.0f);
	// These points lie almost on the line between the two low samples. A plain bilinear mix at
	// (0.25, 0.24) would give 3, but the answer must be 5.
	for (float f : {0.05f, 0.25f, 0.45f})
		EXPECT_NEAR(map.SampleDistance(Vec3f(f, 0.0f, 0.49f - f), 0), 5.0f, 0.04f) << f;
	// Bilinear otherwise.
	c.m_auiDistance[0][2] = EncodeDistance(1.0f);
	// With one high corner left there is no saddle. Halfway between 5 and 1 the mix gives 3.
	EXPECT_NEAR(map.SampleDistance(Vec3f(0.25f, 0.0f, 0.0f), 0), 3.0f, 0.04f);
}

TEST(TileMapDistance, RayMarchTable) {
	CTileMap map;
	// The wall covers x from 10 to 11 and z from -5 to 6, so rays along z = 0.5 meet it and rays
	// along z = -20 pass by.
	for (int z = -5; z <= 5; ++z)
		SetTop(map, 10, z, 2.0f);
	map.RebuildDistanceField();
	const Vec3f east(1.0f, 0.0f, 0.0f), west(-1.0f, 0.0f, 0.0f);
	struct SCase {
		Vec3f start, dir;
		UI32 flags;
		float maxLength, radius, lo, hi;
	};
	// The results are checked as ranges, because the march stops near a surface and not exactly on
	// it. From x = 0.5 the wall is 9.5 away, or 9.25 with a radius of 0.25. A march that cannot
	// start answers -0.0001, and a negative length comes back as it is.
	const SCase cases[] = {
		// Open ground: maxLength, or up to 0.0001 less.
		{Vec3f(0.5f, 0, -20.0f), east, 1, 30.0f, 0.0f, 29.9999f, 30.0f},
		{Vec3f(0.5f, 0, 0.5f), west, 1, 12.0f, 0.25f, 11.9999f, 12.0f},
		// Up to the wall at x = 10 (less the radius, within the field's resolution).
		{Vec3f(0.5f, 0, 0.5f), east, 1, 30.0f, 0.0f, 9.3f, 9.6f},
		{Vec3f(0.5f, 0, 0.5f), east, 1, 30.0f, 0.25f, 9.05f, 9.35f},
		// Inside the wall: flags 0 stops at once; flags 1 steps out while room grows.
		{Vec3f(10.5f, 0, 0.5f), east, 0, 30.0f, 0.0f, -0.0001f, -0.0001f},
		{Vec3f(10.5f, 0, 0.5f), east, 1, 30.0f, 0.0f, 29.9999f, 30.0f},
		{Vec3f(0.5f, 0, 0.5f), east, 1, 0.0f, 0.0f, -0.0001f, -0.0001f},
		{Vec3f(0.5f, 0, 0.5f), east, 1, -3.0f, 0.0f, -3.0f, -3.0f},
	};
	for (const SCase& c : cases) {
		const float t = map.RayMarch(c.start, c.dir, 0, c.flags, c.maxLength, c.radius);
		EXPECT_GE(t, c.lo) << c.start.x << " " << c.flags << " " << c.maxLength << " " << c.radius;
		EXPECT_LE(t, c.hi) << c.start.x << " " << c.flags << " " << c.maxLength << " " << c.radius;
	}
	// Lengths that float steps cannot reach, and non-finite input, end.
	EXPECT_NEAR(map.RayMarch(Vec3f(0.5f, 0, -20.0f), west, 0, 1, 1e30f, 0.0f), 90000.5f, 1.0f);
	(void)map.RayMarch(Vec3f(0.5f, 0, -20.0f), west, 0, 1, INFINITY, 0.0f);
	(void)map.RayMarch(Vec3f(NAN, 0, 0), east, 0, 1, 10.0f, 0.0f);
	(void)map.RayMarch(Vec3f(0, 0, 0), Vec3f(NAN, 0, 0), 0, 1, 10.0f, 0.0f);
}

TEST(TileMapDistance, SlopeGradientPointsToTheRoom) {
	CTileMap map;
	float value = 0.0f;
	// All equal: the centre sample wins the first tie.
	Vec3f p = map.GetSlopeGradient(Vec3f(3.2f, 0.0f, 4.7f), 0, value);
	EXPECT_FLOAT_EQ(p.x, 3.5f);
	EXPECT_FLOAT_EQ(p.z, 4.5f);
	EXPECT_FLOAT_EQ(value, 8.0f);
	// From here on the nine samples on the border and in the centre of cell (3, 4) are set by
	// hand. The low corner gets 2, the centre and the far corner 1, and the rest 0. Samples on the
	// high sides belong to the neighbouring cells, which is why those are written too.
	map.GetCell(MakeCellKey(3.0f, 4.0f)).m_auiDistance[0][2] = EncodeDistance(1.0f);
	map.GetCell(MakeCellKey(4.0f, 5.0f)).m_auiDistance[0][0] = EncodeDistance(1.0f);
	map.GetCell(MakeCellKey(3.0f, 4.0f)).m_auiDistance[0][0] = EncodeDistance(2.0f);
	for (UI32 s : {1, 3})
		map.GetCell(MakeCellKey(3.0f, 4.0f)).m_auiDistance[0][s] = 0;
	map.GetCell(MakeCellKey(3.0f, 5.0f)).m_auiDistance[0][0] = 0;
	map.GetCell(MakeCellKey(3.0f, 5.0f)).m_auiDistance[0][1] = 0;
	map.GetCell(MakeCellKey(4.0f, 4.0f)).m_auiDistance[0][0] = 0;
	map.GetCell(MakeCellKey(4.0f, 4.0f)).m_auiDistance[0][3] = 0;
	p = map.GetSlopeGradient(Vec3f(3.2f, 0.0f, 4.7f), 0, value);
	// The best sample is the corner (3, 4), and the point returned lies 0.01 inside the cell from
	// there.
	EXPECT_FLOAT_EQ(p.x, 3.01f);
	EXPECT_FLOAT_EQ(p.z, 4.01f);
	EXPECT_NEAR(value, 2.0f, 0.04f);
}
