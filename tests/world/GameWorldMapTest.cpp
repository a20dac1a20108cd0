// The world-map world: the map/world transforms, locator positions, and the
// biome lookup over a tile map loaded from the fixture writer's world map.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "game/world/GameWorldMap.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

// Checks the fixed conversions between map and world coordinates, then builds a level in memory
// and questions a map world about it. Both map axes run against the world's around the centre
// (300, 300), with 48 map units to one world unit. In the level test the tile blob and the
// locators go into the database before Init, and the chunk, locator and biome answers are read
// after it.
TEST(GameWorldMap, TransformsBothWays) {
	struct SCase {
		Vec2f map;
		Vec3f world;
	};
	const SCase cases[] = {
		{Vec2f(300.0f, 300.0f), Vec3f(0.0f, 0.1f, 0.0f)},
		{Vec2f(348.0f, 252.0f), Vec3f(-1.0f, 0.1f, 1.0f)},
		{Vec2f(252.0f, 348.0f), Vec3f(1.0f, 0.1f, -1.0f)},
	};
	for (const SCase& c : cases) {
		const Vec3f w = CGameWorldMap::MapToWorld(c.map, 0.1f);
		EXPECT_NEAR(w.x, c.world.x, 1e-5f);
		EXPECT_FLOAT_EQ(w.y, 0.1f);
		EXPECT_NEAR(w.z, c.world.z, 1e-5f);
		EXPECT_EQ(CGameWorldMap::WorldToMap(c.world), c.map);
	}
	// The factor is the float 0.020833334, not a division by 48.
	EXPECT_EQ(CGameWorldMap::MapToWorld(Vec2f(0.0f, 299.0f), 0.0f).x, 300.0f * 0.020833334f);
	// The low half of the key follows x and the high half z. Map x 301 gives (300 - 301) / 48,
	// just below 0, so the low half drops from 7FFF to 7FFE.
	EXPECT_EQ(tilemap::MakeCellKey(CGameWorldMap::MapToWorld(Vec2f(300, 300), 0).x, 0.0f), 0x7FFF7FFFu);
	const Vec3f w = CGameWorldMap::MapToWorld(Vec2f(301.0f, 300.0f), 0.0f);
	EXPECT_EQ(tilemap::MakeCellKey(w.x, w.z), 0x7FFF7FFEu);
}

TEST(GameWorldMap, LevelTilesBiomesAndLocators) {
	CDatabase db;
	DBRef level = db.GetRoot().CreateChild("node", "worldmap");
	level.CreateChild("node", "environment");
	DBRef tiles = level.CreateChild("node", "tiles");
	tiles.SetUI32("version", 2);
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/tiles/worldmap_64.tiles", std::ios::binary);
	const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
	ASSERT_FALSE(bytes.empty());
	tiles.CreateChild("blob", "data").GetNode()->GetRawData()->Write(bytes.data(), UI32(bytes.size()));
	DBRef locators = level.CreateChild("node", "locators");
	locators.CreateChild("node", "drop_a").SetVec3("pos", Vec3f(1.0f, 3.0f, -1.0f));
	locators.CreateChild("node", "no_pos");

	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	EXPECT_EQ(spMap->GetLocatorMapPosition("drop_a"), Vec2f());
	ASSERT_TRUE(spMap->Init(level));
	EXPECT_EQ(spMap->GetTileMap().GetChunkCount(), 16u);
	EXPECT_EQ(spMap->GetTileMap().GetExtent().x, -31);
	EXPECT_EQ(spMap->GetTileMap().GetExtent().width, 64);

	// The name matches without regard to case and the height of 3 plays no part: 300 - 48 * 1 =
	// 252 and 300 - 48 * -1 = 348.
	EXPECT_EQ(spMap->GetLocatorMapPosition("DROP_A"), Vec2f(252.0f, 348.0f));
	// A locator without a position answers like an unknown name, so a caller cannot tell the two
	// apart.
	EXPECT_EQ(spMap->GetLocatorMapPosition("no_pos"), Vec2f());
	EXPECT_EQ(spMap->GetLocatorMapPosition("missing"), Vec2f());

	struct SCase {
		float x, z;
		UI32 biome;
	};
	const SCase cases[] = {
		{-5.0f, -5.0f, 20}, {5.0f, -5.0f, 30}, {-5.0f, 5.0f, 40}, {0.0f, 0.0f, 50},
		{3.0f, 31.5f, 60},	// byte 7
		{100.0f, 0.0f, 60}, // no chunk: the default cell's byte 0
	};
	for (const SCase& c : cases)
		EXPECT_EQ(spMap->GetBiomeId(tilemap::MakeCellKey(c.x, c.z)), c.biome) << c.x << "," << c.z;
	// Any byte in 20..59 passes through.
	spMap->GetTileMap().GetCell(tilemap::MakeCellKey(1.0f, 1.0f)).m_uiFloorSurface = 59;
	EXPECT_EQ(spMap->GetBiomeId(tilemap::MakeCellKey(1.0f, 1.0f)), 59u);
	// 19 lies just below the range that passes through, so the answer falls back to 60, as for
	// byte 7.
	spMap->GetTileMap().GetCell(tilemap::MakeCellKey(1.0f, 1.0f)).m_uiFloorSurface = 19;
	EXPECT_EQ(spMap->GetBiomeId(tilemap::MakeCellKey(1.0f, 1.0f)), 60u);
}
