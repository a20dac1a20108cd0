// Reading a level into a game world and restarting it (fixture
// levels/loading.hxx): the children a bare level gains, the signal entries,
// the faction rows, which locators spawn and when, the border bounds, the
// wind, and what a restart keeps.
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/world/GameWorld.h"
#include "tests/TestPaths.h"
#include "tests/world/WorldFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

constinit TObjectCreator<CGameObject> s_LevelCrateCreator(0, 0, 0, "crate");

struct GameWorldLevel : ::testing::Test {
	GameWorldLevel() : platform(test::SourcePath("/tests/fixtures/world"), test::SourcePath("/tests/fixtures/world")) {
		spDb = test::MakeWorldDatabase();
		spDb->GetRoot().Rename("SG");
		spDb->GetFactory("worldobject")->Register(&s_LevelCrateCreator);
		RegisterGameLocatorKinds(*spDb);
		EXPECT_EQ(spDb->LoadTextInto("levels/loading.hxx", spDb->GetRoot()), 1);
		level = spDb->GetRoot().FindChild("level");
		spWorld = MakeRef<CGameWorld>();
		EXPECT_TRUE(spWorld->Init(level));
	}
	db::CDBGameLocator* Locator(const char* name) { return AsGameLocator(level.FindChild("locators").FindChild(name)); }

	CPlatform platform;
	TSmartPtr<CDatabase> spDb;
	DBRef level;
	TSmartPtr<CGameWorld> spWorld;
};

TEST_F(GameWorldLevel, ABareLevelGainsItsContainerChildren) {
	const DBRef bare = spDb->GetRoot().GetOrCreateChild("bare");
	spWorld->ReadLevel(bare);
	for (const char* name : {"lights", "locators", "paths", "triggers", "effects", "decors", "edit_settings", "script"})
		EXPECT_TRUE(bare.FindChild(name).IsValid()) << name;
	EXPECT_EQ(bare.GetChildCount(), 8);
	EXPECT_EQ(spWorld->GetLocators().GetItemsNode(), bare.FindChild("locators"));
	EXPECT_EQ(spWorld->GetEditSettings(), bare.FindChild("edit_settings"));
	// Nothing of the level read before is left.
	EXPECT_EQ(spWorld->GetObjectCount(), 0u);
	EXPECT_EQ(spWorld->GetSignal(7), 0.0f);
}

TEST_F(GameWorldLevel, SignalsFactionsLocatorsBoundsAndWindComeFromTheLevel) {
	// Entries of index 0 and below are refused; signal 0 stays 1.
	EXPECT_EQ(spWorld->GetSignal(0), 1.0f);
	EXPECT_EQ(spWorld->GetSignal(7), 1.0f);
	EXPECT_EQ(spWorld->GetSignal(255), 0.5f);
	// Rows and columns in any capitals; an unknown name is team 10; the
	// table is not mirrored.
	EXPECT_EQ(spWorld->GetFactionRelation(0, 1), TEAM_NEUTRAL);
	EXPECT_EQ(spWorld->GetFactionRelation(1, 0), TEAM_HOSTILE);
	EXPECT_EQ(spWorld->GetFactionRelation(0, 10), TEAM_ALLIED);
	EXPECT_EQ(spWorld->GetFactionRelation(10, 0), TEAM_HOSTILE);
	EXPECT_EQ(spWorld->GetFactionRelation(1, 1), TEAM_ALLIED);
	// A spawned type; a place-only type in odd capitals, "noauto" and the
	// "nullpoint" borders are not spawned.
	EXPECT_TRUE(Locator("crate_a")->IsSpawned());
	for (const char* name : {"start", "crate_later", "corner_a", "corner_b"})
		EXPECT_FALSE(Locator(name)->IsSpawned()) << name;
	EXPECT_EQ(spWorld->GetObjectCount(), 1u);
	// The script started.
	const TArray<String>& started = spWorld->GetFlowMachine().GetStarted();
	ASSERT_GE(started.GetCount(), 1u);
	EXPECT_EQ(started[started.GetCount() - 1], String("OnStart"));

	const SLevelBounds& bounds = spWorld->GetLevelBounds();
	EXPECT_EQ(bounds.m_fMinX, 2.0f);
	EXPECT_EQ(bounds.m_fMinZ, -4.0f);
	EXPECT_EQ(bounds.m_fMaxX, 10.0f);
	EXPECT_EQ(bounds.m_fMaxZ, 3.0f);
	const STileBounds& tiles = spWorld->GetTileMap().Bounds();
	EXPECT_EQ(tiles.x, 2.0f);
	EXPECT_EQ(tiles.z, -4.0f);
	EXPECT_EQ(tiles.width, 8.0f);
	EXPECT_EQ(tiles.depth, 7.0f);

	EXPECT_TRUE(spWorld->IsWindDeadly());
	const CellKey ground = tilemap::MakeCellKey(0.5f, 0.5f);
	EXPECT_TRUE(spWorld->IsInWind(ground));
	// One border locator leaves the bounds open; a threshold at -1000 or
	// below (and the default) puts nothing in the wind.
	Locator("corner_b")->SetString("nulltype", "none");
	const DBRef environment = level.FindChild("environment");
	for (const Real threshold : {-1000.0f, -9100.0f}) {
		environment.SetReal("wind_threshold_y", threshold);
		spWorld->ReadLevel(level);
		EXPECT_FALSE(spWorld->IsInWind(ground)) << threshold;
	}
	EXPECT_EQ(spWorld->GetLevelBounds().m_fMinX, -10000.0f);
	EXPECT_EQ(spWorld->GetLevelBounds().m_fMaxZ, 10000.0f);
}

TEST_F(GameWorldLevel, NoautoLocatorsSpawnOnlyOnRequestAndOnlyOnce) {
	db::CDBGameLocator* pLater = Locator("crate_later");
	spWorld->RespawnLocatorsOfDef(spDb->GetRoot().FindChild("defs"));
	EXPECT_FALSE(pLater->IsSpawned());
	spWorld->LoadLevel();
	EXPECT_FALSE(pLater->IsSpawned());
	spWorld->SpawnLocator(pLater, true);
	EXPECT_FALSE(pLater->IsSpawned());
	spWorld->SpawnLocator(pLater, false);
	ASSERT_TRUE(pLater->IsSpawned());
	CWorldObject* pObject = pLater->GetWorldObject();
	spWorld->SpawnLocator(pLater, false);
	EXPECT_EQ(pLater->GetWorldObject(), pObject);
	EXPECT_EQ(spWorld->GetObjectCount(), 2u);
	// The object carries the locator's name and place.
	EXPECT_EQ(pObject->GetName(), String("crate_later"));
	EXPECT_EQ(static_cast<CGameObject*>(pObject)->GetPosition(), Vec3f(3.5f, 0, 3.5f));
	spWorld->DespawnLocator(pLater);
	EXPECT_FALSE(pLater->IsSpawned());
	EXPECT_EQ(spWorld->GetObjectCount(), 1u);
}

TEST_F(GameWorldLevel, RespawningADefinitionReachesTheLocatorsDefinedBelowIt) {
	const UI32 first = Locator("crate_a")->GetWorldObject()->GetId();
	spWorld->RespawnLocatorsOfDef(spDb->GetRoot().FindChild("defs").FindChild("start"));
	EXPECT_EQ(Locator("crate_a")->GetWorldObject()->GetId(), first);
	spWorld->RespawnLocatorsOfDef(spDb->GetRoot().FindChild("defs"));
	ASSERT_TRUE(Locator("crate_a")->IsSpawned());
	EXPECT_NE(Locator("crate_a")->GetWorldObject()->GetId(), first);
	EXPECT_EQ(spWorld->GetObjectCount(), 1u);
}

TEST_F(GameWorldLevel, ARestartResetsTheRunningStateAndKeepsTheRest) {
	spWorld->SpawnLocator(Locator("crate_later"), false);
	spWorld->SetSignal(9, 1.0f);
	spWorld->SetSignal(7, 0.0f);
	spWorld->SetTeamRelation(0, 1, TEAM_HOSTILE);
	const UI32 first = Locator("crate_a")->GetWorldObject()->GetId();
	const DBRef locators = spWorld->GetLocators().GetItemsNode();
	// Changes that only a full read would take.
	Locator("corner_b")->SetString("nulltype", "none");
	level.FindChild("environment").SetReal("wind_threshold_y", -9100.0f);
	spWorld->GetFlowMachine().ClearStarted();

	spWorld->LoadLevel();
	EXPECT_EQ(spWorld->GetSignal(9), 0.0f);
	EXPECT_EQ(spWorld->GetSignal(7), 1.0f);
	EXPECT_EQ(spWorld->GetFactionRelation(0, 1), TEAM_NEUTRAL);
	EXPECT_FALSE(Locator("crate_later")->IsSpawned());
	ASSERT_TRUE(Locator("crate_a")->IsSpawned());
	EXPECT_NE(Locator("crate_a")->GetWorldObject()->GetId(), first);
	EXPECT_EQ(spWorld->GetObjectCount(), 1u);
	const TArray<String>& started = spWorld->GetFlowMachine().GetStarted();
	ASSERT_EQ(started.GetCount(), 1u);
	EXPECT_EQ(started[0], String("OnStart"));
	// Containers, bounds and wind as they were read.
	EXPECT_EQ(spWorld->GetLocators().GetItemsNode(), locators);
	EXPECT_EQ(spWorld->GetLevelBounds().m_fMaxX, 10.0f);
	EXPECT_TRUE(spWorld->IsInWind(tilemap::MakeCellKey(0.5f, 0.5f)));
}

} // namespace
