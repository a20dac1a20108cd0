// The mission level's check and repair: required locator kinds, bounds
// with their edges, walls, entities without a definition, overlapping
// doors, the numbering of entries, and repairs that touch only entries of
// the list and locators of the level.
#include "game/scenario/ScenarioCapturePoint.h"
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr float kAway = 200.0f;

std::string Param(const DBRef& entry, const char* key) {
	static const String s_strMissing("(missing)");
	return entry.GetString(key, s_strMissing).GetText();
}

struct LevelCheck : test::MissionFixture {
	LevelCheck() {
		spWorld = MakeMission(0);
		// A locator set of the test's own inside a 10 x 10 level, away from
		// the fixture's tiles (open ground everywhere).
		locators = m_spDb->GetRoot().GetOrCreateChild("check").GetOrCreateChild("locators");
		spWorld->GetLocators().SetItemsNode(locators);
		spWorld->GetTileMap().SetBounds(kAway, kAway, 10, 10);
		m_spDb->GetRoot().GetOrCreateChild("check").GetOrCreateChild("def");
	}
	DBRef Place(const char* name, const char* kind, float x, float z) {
		TSmartPtr<db::CDBGameLocator> spLocator = MakeRef<db::CDBGameLocator>();
		spLocator->SetName(name);
		if (kind)
			spLocator->SetString("nulltype", kind);
		spLocator->SetPosition(Vec3f(kAway + x, 0, kAway + z));
		locators.AddChild(DBRef(spLocator.Get()), false);
		return DBRef(spLocator.Get());
	}
	DBRef PlaceEntity(CScenarioEntity* pEntity, const char* name, float x, float z, bool bDef = true) {
		pEntity->SetName(name);
		pEntity->SetPosition(Vec3f(kAway + x, 0, kAway + z));
		if (bDef)
			pEntity->SetString("def", "/check.def");
		locators.AddChild(DBRef(pEntity), false);
		return DBRef(pEntity);
	}
	// Every kind at its warning count, well inside.
	void PlaceAllKinds() {
		Place("edge1", "start_edge", 1, 1);
		Place("edge2", "start_edge", 2, 1);
		Place("centre1", "start_center", 1, 2);
		Place("centre2", "start_center", 2, 2);
		Place("hot1", "hotspot", 3, 3);
		Place("hot2", "hotspot", 4, 3);
		Place("reward", "reward_spot", 5, 5);
		Place("secret", "secret_spot", 6, 6);
	}
	std::vector<std::string> Entries() {
		std::vector<std::string> names;
		const DBRef errors = spWorld->GetErrorsNode();
		for (I32 i = 0; i < errors.GetChildCount(); ++i)
			names.push_back(errors.GetChild(i).GetName().GetText());
		return names;
	}
	DBRef Entry(I32 index) { return spWorld->GetErrorsNode().GetChild(index); }

	TSmartPtr<CGameWorldScenario> spWorld;
	DBRef locators;
};

TEST_F(LevelCheck, ACleanLevelGetsTheSingleWarning) {
	PlaceAllKinds();
	spWorld->GetErrorsNode().GetOrCreateChild("stale");
	spWorld->CheckLevel();
	EXPECT_EQ(Entries(), std::vector<std::string>{"WARNING_001___This_level_might_be_error_free______"});
	const DBRef entry = Entry(0);
	EXPECT_EQ(Param(entry, "type"), "warning");
	EXPECT_EQ(Param(entry, "target_name"), "This_level_might_be_error_free");
	EXPECT_EQ(Param(entry, "target"), "");
	EXPECT_EQ(Param(entry, "error"), "___");
	EXPECT_EQ(Param(entry, "fix"), "user");
	// A repair the designer has to make is refused.
	EXPECT_FALSE(spWorld->FixAllErrors());
}

TEST_F(LevelCheck, KindsCountOnlyUsableLocatorsAndEntriesNumberInFindingOrder) {
	Place("edge1", "start_edge", 1, 1);
	Place("edge2", "start_edge", 2, 1);
	Place("centre1", "start_center", 1, 2);
	// On the bounds' edge: inside, where the ground's room is 0, so it
	// stands in the wall. Just past the edge: out.
	Place("centre2", "start_center", 0, 5);
	Place("hot1", "hotspot", -0.01f, 3);
	Place("reward", "reward_spot", 5, 5);
	// A node with a kind that is no locator.
	locators.GetOrCreateChild("junk").SetString("nulltype", "secret_spot");
	spWorld->CheckLevel();
	// The node that is no locator is found by both passes.
	EXPECT_EQ(Entries(), (std::vector<std::string>{"ERROR_001___centre2___INSIDE_COLLISION",
	                         "WARNING_002___start_center___TOO_FEW", "ERROR_003___hot1___OUT_OF_BOUNDS",
	                         "ERROR_004___hotspot___MISSING", "ERROR_005___junk___CORRUPT_LOCATOR",
	                         "ERROR_006___secret_spot___MISSING", "ERROR_007___junk___CORRUPT_LOCATOR"}));
	EXPECT_EQ(Param(Entry(0), "fix"), "no_fix");
	EXPECT_EQ(Param(Entry(1), "fix"), "user");
	EXPECT_EQ(Param(Entry(2), "target"), "/check.locators.hot1");
	EXPECT_EQ(Param(Entry(2), "fix"), "delete_locator");

	// One hotspot is a warning; one reward spot is enough.
	DBRef(locators.FindChild("hot1")).RemoveFromParent();
	Place("hot1", "hotspot", 3, 3);
	DBRef(locators.FindChild("junk")).RemoveFromParent();
	DBRef(locators.FindChild("centre2")).RemoveFromParent();
	Place("centre2", "start_center", 2, 2);
	Place("secret", "secret_spot", 6, 6);
	spWorld->CheckLevel();
	EXPECT_EQ(Entries(), std::vector<std::string>{"WARNING_001___hotspot___TOO_FEW"});
}

TEST_F(LevelCheck, RepairDeletesLocatorsButNotWallsAndTouchesNothingOutsideTheLevel) {
	PlaceAllKinds();
	// "secret" stands in a wall; a stray entity lies outside the level.
	const CellKey wall = tilemap::MakeCellKey(kAway + 6, kAway + 6);
	for (UI8& b : spWorld->GetTileMap().GetCell(wall).m_auiDistance[0])
		b = 0;
	PlaceEntity(MakeRef<CScenarioCapturePoint>(), "stray", 20, 5);
	PlaceEntity(MakeRef<CScenarioCapturePoint>(), "nodef", 5, 5, false);
	spWorld->CheckLevel();
	EXPECT_EQ(Entries(), (std::vector<std::string>{"ERROR_001___secret___INSIDE_COLLISION",
	                         "ERROR_002___secret_spot___MISSING", "ERROR_003___stray___OUT_OF_BOUNDS",
	                         "ERROR_004___nodef___BAD_DEFINITION"}));

	// Consoles and scripts name any path: nothing but an entry of the list
	// is applied, and an entry's target must be one of the level's locators.
	const DBRef game = m_spDb->GetRoot().GetOrCreateChild("game");
	EXPECT_FALSE(spWorld->FixErrors(game));
	const DBRef forged = spWorld->GetErrorsNode().GetOrCreateChild("forged");
	forged.SetString("fix", "delete_locator");
	forged.SetString("target", "/game");
	EXPECT_FALSE(spWorld->FixErrors(forged));
	forged.SetString("target", "/check.locators");
	EXPECT_FALSE(spWorld->FixErrors(forged));
	EXPECT_EQ(game.GetParent().Get(), m_spDb->GetRoot().Get());
	EXPECT_EQ(locators.GetParent().GetName(), String("check"));
	DBRef(forged).RemoveFromParent();

	// The wall cannot be repaired; the other locators still go.
	EXPECT_FALSE(spWorld->FixAllErrors());
	EXPECT_TRUE(locators.FindChild("secret").IsValid());
	EXPECT_FALSE(locators.FindChild("stray").IsValid());
	EXPECT_FALSE(locators.FindChild("nodef").IsValid());
	// A target already gone counts as repaired.
	EXPECT_TRUE(spWorld->FixErrors(Entry(2)));
}

TEST_F(LevelCheck, DoorsWithinOneTenthOverlap) {
	PlaceAllKinds();
	PlaceEntity(MakeRef<CScenarioDoor>(), "door_a", 5, 5);
	PlaceEntity(MakeRef<CScenarioDoor>(), "door_b", 5, 5);
	PlaceEntity(MakeRef<CScenarioDoor>(), "door_c", 5, 5);
	// A capture point on the spot is no door; a door 0.11 away is clear,
	// one 0.1 away is not.
	PlaceEntity(MakeRef<CScenarioCapturePoint>(), "point", 5, 5);
	PlaceEntity(MakeRef<CScenarioDoor>(), "door_d", 2, 8);
	PlaceEntity(MakeRef<CScenarioDoor>(), "door_e", 2.11f, 8);
	PlaceEntity(MakeRef<CScenarioDoor>(), "door_f", 8, 2);
	PlaceEntity(MakeRef<CScenarioDoor>(), "door_g", 8, 2.1f);
	spWorld->CheckLevel();
	EXPECT_EQ(Entries(), (std::vector<std::string>{"ERROR_001___door_a___OVERLAPPING_DOORS",
	                         "ERROR_002___door_a___OVERLAPPING_DOORS", "ERROR_003___door_b___OVERLAPPING_DOORS",
	                         "ERROR_004___door_f___OVERLAPPING_DOORS"}));
}

} // namespace
