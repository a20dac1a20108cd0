// The sample world map: a campaign started on this build's content gets the
// world-map world made from the stage "data/exported/Worldmap" that the
// project's writer (tools/worldmap/make_worldmap.py) puts in missions.bar,
// and the simulation answers places, zones and biomes from it.
#include "engine/platform/Platform.h"
#include "game/app/App.h"
#include "game/scenario/PathFinderAStar.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimMapZone.h"
#include "tests/TestPaths.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vorn {
namespace {

struct SPlace {
	const char* name;
	Vec2f map;
	const char* zone;
	const char* biome;
};

const SPlace s_aPlaces[] = {
	{"dp_0", Vec2f(-660.0f, 1260.0f), "outskirts", "jungle"},
	{"dp_1", Vec2f(-660.0f, -564.0f), "outskirts", "swamp"},
	{"dp_2", Vec2f(1020.0f, 1260.0f), "crater", "corrupted"},
	{"poi_outskirts", Vec2f(-420.0f, 300.0f), "outskirts", "jungle"},
	{"poi_ashlands", Vec2f(588.0f, 300.0f), "ashlands", "mountain"},
	{"poi_crater", Vec2f(1212.0f, -180.0f), "crater", "corrupted"},
	{"tut_mia", Vec2f(-468.0f, 1068.0f), "outskirts", "jungle"},
	{"loc_relay", Vec2f(-900.0f, 300.0f), "outskirts", "jungle"},
};

Vec3f World(float x, float z) { return Vec3f(x, 0.0f, z); }

TEST(WorldMapStart, ACampaignGetsTheSampleWorldMap) {
	CTempRoots roots;
	CPlatform platform((test::BuildFolder() + "content").c_str(), roots.Documents().c_str());
	CApp app;
	app.Init();
	ASSERT_TRUE(app.StartCampaign("easy"));
	CGameWorldMap* pMap = app.GetWorldMap();
	ASSERT_NE(pMap, nullptr);
	CSimulation* pSim = app.GetSimulation();
	EXPECT_EQ(pSim->GetWorldMap(), pMap);
	EXPECT_EQ(pMap->GetLevel().GetString("mission_name", EmptyString()), String("Worldmap"));
	// The engine world is set up from the stage's environment, not the level.
	EXPECT_EQ(pMap->GetDef().Get(), pMap->GetLevel().FindChild("environment").Get());
	EXPECT_TRUE(pMap->GetDef().IsValid());

	CTileMap& tiles = pMap->GetTileMap();
	EXPECT_EQ(tiles.GetChunkCount(), 16u);
	EXPECT_EQ(tiles.GetExtent().x, -31);
	EXPECT_EQ(tiles.GetExtent().z, -31);
	EXPECT_EQ(tiles.GetExtent().width, 64);
	EXPECT_EQ(tiles.GetExtent().depth, 64);

	// Every place sits where its locator says, in its zone and biome, on
	// free ground.
	for (const SPlace& place : s_aPlaces) {
		EXPECT_EQ(pMap->GetLocatorMapPosition(place.name), place.map) << place.name;
		EXPECT_EQ(pSim->FindZoneId(place.map), String(place.zone)) << place.name;
		EXPECT_EQ(pSim->GetBiomeNameAt(place.map), String(place.biome)) << place.name;
		EXPECT_NE(pSim->GetZoneAt(place.map), nullptr) << place.name;
		EXPECT_NE(pSim->GetBiomeAt(place.map), nullptr) << place.name;
		EXPECT_GT(tiles.SampleDistance(CGameWorldMap::MapToWorld(place.map, 0.0f), 0), 1.0f) << place.name;
	}
	for (const char* name : {"dp_0", "dp_1", "dp_2"}) {
		const auto* pData = FindSimChild<CSimEventData>(pSim->GetDropPointDefs(), name);
		ASSERT_NE(pData, nullptr) << name;
		EXPECT_EQ(pData->GetLocationString(), String(name));
	}

	// The writer's distance field is the engine's: a rebuild changes no
	// sample by more than one byte.
	std::vector<UI8> stored;
	for (int z = -31; z <= 32; ++z)
		for (int x = -31; x <= 32; ++x)
			for (const auto& layer : tiles.FindCell(tilemap::MakeCellKey(float(x), float(z))).m_auiDistance)
				stored.insert(stored.end(), layer, layer + 4);
	tiles.RebuildDistanceField();
	size_t i = 0;
	for (int z = -31; z <= 32; ++z)
		for (int x = -31; x <= 32; ++x)
			for (const auto& layer : tiles.FindCell(tilemap::MakeCellKey(float(x), float(z))).m_auiDistance)
				for (UI8 b : layer) {
					ASSERT_LE(std::abs(int(b) - int(stored[i])), 1) << x << "," << z;
					++i;
				}

	// The ridge blocks both layers; the lake only the ground.
	EXPECT_LT(tiles.SampleDistance(World(1.5f, -5.5f), 0), 0.0f);
	EXPECT_LT(tiles.SampleDistance(World(1.5f, -5.5f), 1), 0.0f);
	EXPECT_LT(tiles.SampleDistance(World(21.5f, 5.5f), 0), 0.0f);
	EXPECT_GT(tiles.SampleDistance(World(21.5f, 5.5f), 1), 0.0f);

	// Round the lake from dp_0 to dp_1; the walled pocket is never reached.
	AIPF_AStar_GridSDF finder;
	const Vec3f dp0 = CGameWorldMap::MapToWorld(s_aPlaces[0].map, 0.0f);
	const Vec3f dp1 = CGameWorldMap::MapToWorld(s_aPlaces[1].map, 0.0f);
	finder.StartSearch(pMap, dp0, dp1, nullptr, 0.5f);
	while (!finder.IsDone())
		finder.Step(100);
	EXPECT_LT((finder.GetEndPoint() - dp1).Length(), 0.01f);
	const Vec3f pocket = World(-21.5f, -21.5f);
	finder.StartSearch(pMap, dp0, pocket, nullptr, 0.5f);
	while (!finder.IsDone())
		finder.Step(100);
	EXPECT_NE(tilemap::MakeCellKey(finder.GetEndPoint().x, finder.GetEndPoint().z),
		tilemap::MakeCellKey(pocket.x, pocket.z));

	// Entering again replaces the world and the level.
	ASSERT_TRUE(app.EnterWorldMap());
	EXPECT_NE(app.GetWorldMap(), nullptr);
	EXPECT_EQ(pSim->GetWorldMap(), app.GetWorldMap());
	app.LeaveWorldMap();
	EXPECT_EQ(pSim->GetWorldMap(), nullptr);
}

// The example script, run as docs/console.md shows, deploys, plans, moves,
// pauses, teleports, stops and evacuates in that order; after the teleport
// the squad stands at dp_1, the end of its route.
TEST(WorldMapStart, TheExampleScriptMovesTheSquadOverTheMap) {
	const std::string source(VORN_SOURCE_DIR);
	CTempRoots home;
	const test::SRun run = test::RunShell("XDG_DATA_HOME=" + test::Quoted(home.Base()) + " " +
		test::Quoted(test::BuildFolder() + "vorn") + " --campaign easy < " +
		test::Quoted(source + "/examples/worldmap.txt"));
	EXPECT_EQ(run.exitCode, 0);
	const std::string& out = run.output;
	size_t at = 0;
	for (const char* line : {"[SIM] INFO: deploy: squad deployed at dp_0", "[SIM] INFO: state: 2",
			 "[SIM] INFO: move_plan: plotted path for squad", "[SIM] INFO: move_start: squad is now moving",
			 "[SIM] INFO: move_pause: squad halted", "[SIM] INFO: move_start: squad is now moving", "sim_Squad squad",
			 "[SIM] INFO: move_plan: plotted path for squad", "[SIM] INFO: move_stop: squad halted and discarded its plan",
			 "[SIM] ERROR: move_start: failed due to lack of planning", "[SIM] INFO: evac: squad evacuated",
			 "[SIM] INFO: state: 5"}) {
		const size_t found = out.find(line, at);
		ASSERT_NE(found, std::string::npos) << line << "\n" << out;
		at = found + 1;
	}
	const size_t squad = out.find("sim_Squad squad");
	const size_t location = out.find("vec2 location = ", squad);
	ASSERT_NE(location, std::string::npos) << out;
	float x = 0.0f, y = 0.0f;
	ASSERT_EQ(std::sscanf(out.c_str() + location, "vec2 location = %f %f", &x, &y), 2);
	EXPECT_NEAR(x, -660.0f, 1.0f);
	EXPECT_NEAR(y, -564.0f, 1.0f);
}

} // namespace
} // namespace vorn
