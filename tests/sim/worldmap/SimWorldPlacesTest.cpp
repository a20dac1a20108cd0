// World-map places, zones and biomes: the place lists, and the zone and
// biome under a map position read from a registered world map whose tiles
// come from the fixture writer (quadrants by the signs of world x and z:
// jungle/zone 0, mountain/1, swamp/2, corrupted/3; the row z = 31 has byte 7
// and zone 15).
#include "tests/sim/SimulationWorld.h"

#include "engine/core/io/MemoryStream.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimMapZone.h"
#include "game/world/GameWorldMap.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

namespace vorn {
namespace {

class SimWorldPlacesTest : public ::testing::Test {
protected:
	SimWorldPlacesTest() {
		m_World.NewCampaign();
		const DBRef root = m_World.m_spDb->GetRoot();
		const DBRef mapDefs = root.GetOrCreateChild("game").GetOrCreateChild("sim").GetOrCreateChild("world_map");
		const DBRef zones = mapDefs.GetOrCreateChild("zones");
		for (const char* zone : {"lowlands", "ridge", "marsh", "blight"})
			zones.CreateChild("sim_MapZone", zone);
		const DBRef biomes = mapDefs.GetOrCreateChild("biomes");
		for (const char* biome : {"jungle", "mountain", "swamp", "corrupted", "inaccessible"})
			biomes.CreateChild("sim_MapBiome", biome);
		const DBRef tileZones = root.GetOrCreateChild("game").GetOrCreateChild("tile").GetOrCreateChild("zone");
		for (const char* zone : {"lowlands", "ridge", "marsh", "blight"})
			tileZones.CreateChild("node", zone);

		DBRef level = root.CreateChild("node", "level");
		level.CreateChild("node", "environment");
		DBRef tiles = level.CreateChild("node", "tiles");
		tiles.SetUI32("version", 2);
		std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/tiles/worldmap_64.tiles", std::ios::binary);
		const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
		tiles.CreateChild("blob", "data").GetNode()->GetRawData()->Write(bytes.data(), UI32(bytes.size()));
		m_spMap = MakeRef<CGameWorldMap>();
		m_spMap->Init(level);
		m_World.m_Text.clear();
	}

	// The map point at the centre of world cell (x, z).
	static Vec2f MapOfCell(int x, int z) {
		return CGameWorldMap::WorldToMap(Vec3f(float(x) + 0.5f, 0.0f, float(z) + 0.5f));
	}

	CSimulationWorld m_World;
	TSmartPtr<CGameWorldMap> m_spMap;
};

TEST_F(SimWorldPlacesTest, PlaceListsAreMadeAndSearched) {
	CSimulation& sim = m_World.Sim();
	EXPECT_FALSE(m_World.Node().FindChild("points_of_interest").IsValid());
	EXPECT_EQ(sim.GetPointOfInterestCount(), 0u);
	EXPECT_EQ(sim.GetDropPointCount(), 0u);
	EXPECT_TRUE(m_World.Node().FindChild("points_of_interest").IsValid());
	EXPECT_TRUE(m_World.Node().FindChild("drop_points").IsValid());

	const DBRef drops = m_World.Node().FindChild("drop_points");
	drops.CreateChild("node", "plain");
	drops.CreateChild("sim_EventRef", "Drop_North");
	EXPECT_EQ(sim.GetDropPointCount(), 2u);
	EXPECT_EQ(sim.GetDropPoint(0), nullptr);
	ASSERT_NE(sim.GetDropPoint(1), nullptr);
	EXPECT_EQ(sim.FindDropPoint("drop_north"), sim.GetDropPoint(1));
	EXPECT_EQ(sim.FindDropPoint("plain"), nullptr);
	EXPECT_EQ(sim.GetDropPoint(0xFFFFFFFFu), nullptr);
	m_World.Node().FindChild("points_of_interest").CreateChild("sim_EventRef", "ruin");
	EXPECT_EQ(sim.ModPointOfInterest(0), sim.FindPointOfInterest("RUIN"));
	EXPECT_EQ(sim.GetPointOfInterest(1), nullptr);
}

TEST_F(SimWorldPlacesTest, NoWorldMapRegistered) {
	CSimulation& sim = m_World.Sim();
	EXPECT_EQ(sim.GetWorldMap(), nullptr);
	EXPECT_EQ(sim.GetBiomeIdAt(MapOfCell(-5, -5)), 60u);
	EXPECT_EQ(sim.GetBiomeNameAt(MapOfCell(-5, -5)), String("inaccessible"));
	ASSERT_NE(sim.GetBiomeAt(MapOfCell(-5, -5)), nullptr);
	EXPECT_EQ(sim.GetBiomeAt(MapOfCell(-5, -5)), sim.FindBiome("inaccessible"));
	EXPECT_TRUE(m_World.m_Text.empty());
	EXPECT_EQ(sim.GetZoneAt(MapOfCell(-5, -5)), nullptr);
	EXPECT_NE(m_World.m_Text.find("FindZoneId: WorldMap not registered!"), std::string::npos) << m_World.m_Text;
	// Registered while the world lives.
	sim.OnWorldMapCreated(m_spMap);
	EXPECT_EQ(sim.GetWorldMap(), m_spMap.Get());
	m_spMap = nullptr;
	EXPECT_EQ(sim.GetWorldMap(), nullptr);
}

TEST_F(SimWorldPlacesTest, ZonesAndBiomesUnderMapPositions) {
	CSimulation& sim = m_World.Sim();
	sim.OnWorldMapCreated(m_spMap);
	struct SCase {
		int x, z;
		UI32 biome;
		const char* biomeName;
		const char* zone;
	};
	const SCase cases[] = {
		{-5, -5, 20, "jungle", "lowlands"}, {5, -5, 30, "mountain", "ridge"},
		{-5, 5, 40, "swamp", "marsh"},		{0, 0, 50, "corrupted", "blight"},
		{3, 31, 60, "inaccessible", ""},	// byte 7, zone 15 past the list
		{200, 0, 60, "inaccessible", "lowlands"}, // no tile: the default cell
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(testing::Message() << c.x << "," << c.z);
		const Vec2f at = MapOfCell(c.x, c.z);
		EXPECT_EQ(sim.GetBiomeIdAt(at), c.biome);
		EXPECT_EQ(sim.GetBiomeNameAt(at), String(c.biomeName));
		EXPECT_EQ(sim.GetBiomeAt(at), sim.FindBiome(c.biomeName));
		EXPECT_EQ(sim.FindZoneId(at), String(c.zone));
		EXPECT_EQ(sim.GetZoneAt(at), *c.zone ? sim.FindZone(c.zone) : nullptr);
	}
	EXPECT_NE(sim.FindZone("MARSH"), nullptr);
	EXPECT_EQ(sim.GetZoneForTileZone(2), sim.FindZone("marsh"));
	EXPECT_EQ(sim.GetZoneForTileZone(4), nullptr);
	EXPECT_EQ(sim.GetZoneForTileZone(0xFFFFFFFFu), nullptr);
	EXPECT_EQ(sim.GetZoneCount(), 4u);

	// Ids 25 and 59 pass the tile lookup but have no name of their own.
	m_spMap->GetTileMap().GetCell(tilemap::MakeCellKey(-3.0f, -3.0f)).m_uiFloorSurface = 25;
	EXPECT_EQ(sim.GetBiomeIdAt(MapOfCell(-3, -3)), 25u);
	EXPECT_EQ(sim.GetBiomeNameAt(MapOfCell(-3, -3)), String("inaccessible"));
	EXPECT_STREQ(CSimulation::GetBiomeName(59), "inaccessible");
	EXPECT_EQ(sim.GetBiome(20), sim.FindBiome("jungle"));

	// Map (300, 300) is the cell 0x7FFF7FFF; (301, 300) lies in world cell -1.
	m_spMap->GetTileMap().GetCell(0x7FFF7FFE).m_uiFloorSurface = 40;
	EXPECT_EQ(sim.GetBiomeIdAt(Vec2f(300.0f, 300.0f)), 50u);
	EXPECT_EQ(sim.GetBiomeIdAt(Vec2f(301.0f, 300.0f)), 40u);
	EXPECT_TRUE(m_World.m_Text.empty()) << m_World.m_Text;
}

// F16: positions that name no cell read the default cell.
TEST_F(SimWorldPlacesTest, NonFinitePositionsReadTheDefaultCell) {
	CSimulation& sim = m_World.Sim();
	sim.OnWorldMapCreated(m_spMap);
	for (const Vec2f& at : {Vec2f(INFINITY, 300.0f), Vec2f(300.0f, -INFINITY), Vec2f(NAN, NAN)}) {
		EXPECT_EQ(sim.GetBiomeIdAt(at), 60u);
		EXPECT_EQ(sim.FindZoneId(at), String("lowlands"));
	}
	// Huge finite positions name a cell by the low 16 bits of its coordinates.
	EXPECT_EQ(sim.GetBiomeIdAt(Vec2f(1e30f, 1e30f)), 50u);
}

} // namespace
} // namespace vorn
