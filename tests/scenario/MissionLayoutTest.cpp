// A new mission's layout on the fixture level, and where its enemies stand.
#include "engine/platform/MathDevice.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioState.h"
#include "tests/scenario/FixtureMaps.h"
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// These tests check how a new mission world lays itself out: the objectives, palette, camera,
// squad, enemies and capture points it derives from the handed-over state and the level's
// locators. A test first writes its input into the scenario node, the level or the palettes, then
// calls MakeMission(0), whose Init does the layout, and reads the outcome from the run state and
// the entity records. Input written after MakeMission comes too late for that layout. A few tests
// instead drive the run state's placement calls directly on a redrawn tile map.
class MissionLayout : public MissionFixture {
protected:
	// Call HandOver first where a test uses both, so this finds the scenario_io_state node instead
	// of making a node of its own.
	DBRef InState() { return m_Scenario.GetOrCreateChild("in_state"); }
	void HandOver(const char* tags, UI32 severity, const char* setting = "woods") {
		const DBRef in = m_Scenario.CreateChild("scenario_io_state", "in_state");
		in.SetString("tags", tags);
		in.SetUI32("severity", severity);
		in.SetString("setting", setting);
	}
	// A level entity of the actor definition at the point.
	void AddLevelEntity(const char* type, const char* name, const char* def, const Vec3f& at) {
		const DBRef node = Level().FindChild("locators").CreateChild(type, name);
		// The kind check guards the cast below. A failed ASSERT leaves only this helper, so the
		// calling test still runs on.
		ASSERT_TRUE(IsKindOf(node.Get(), &CScenarioEntity::s_ClassDesc));
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(node.Get());
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath(def));
		pEntity->Matrix().SetRow(3, at);
	}
	void RemoveLocator(const char* name) { Level().FindChild("locators").FindChild(name).RemoveFromParent(); }
	// Matches the full definition path exactly, so a record of soldier_LVL2 is not found under
	// soldier. The pointers are borrowed from the database and hold only while the records stay
	// there.
	std::vector<CScenarioEntity*> RecordsOf(const char* def) {
		std::vector<CScenarioEntity*> found;
		for (I32 i = 0; i < Records().GetChildCount(); ++i) {
			CDBNode* pNode = Records().GetChild(i).GetNode();
			if (pNode && IsKindOf(pNode, &CScenarioEntity::s_ClassDesc) &&
				static_cast<CScenarioEntity*>(pNode)->GetDefPath() == def)
				found.push_back(static_cast<CScenarioEntity*>(pNode));
		}
		return found;
	}
	// Blocks (two units high) on the world's tile map, drawn as rows from
	// the origin; the bounds take the drawing.
	static void DrawBlocks(CGameWorld& world, const std::vector<const char*>& rows) {
		// Needs at least one row, and every row as long as the first, since the width is taken
		// from rows[0] and each row is indexed up to it.
		CTileMap& map = world.GetTileMap();
		const int width = int(strlen(rows[0]));
		// Open cells are written as 0 too, so blocks already standing inside the drawing
		// disappear. A height of 512 is the two units, thus 256 to a unit.
		for (int z = 0; z < int(rows.size()); ++z)
			for (int x = 0; x < width; ++x)
				map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = rows[z][x] == '#' ? 512 : 0;
		map.SetBounds(0.0f, 0.0f, float(width), float(rows.size()));
		// The distance field is derived from the cells, so clearance queries would still answer
		// for the old map without this.
		map.RebuildDistanceField();
	}
};

const String s_strNone;

Real Distance(const Vec3f& a, const Vec3f& b) {
	const Vec3f d = a - b;
	return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

} // namespace

TEST_F(MissionLayout, TagsGiveObjectivesEnhancementsAndTheCentreStart) {
	// The list is split at commas and trimmed: ambush becomes o_survive_ambush, kill_all becomes
	// o_kill_all, and o_x is kept as it is. O_X is dropped as a repeat regardless of case, e_b
	// goes to the enemy enhancements, and eh and stray end up in neither list.
	HandOver("ambush, kill_all,o_x,O_X,e_b,eh,stray", 1);
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState* pRun = spWorld->GetRunState();
	ASSERT_TRUE(pRun);
	EXPECT_EQ(pRun->GetObjectives(), String("o_survive_ambush,o_kill_all,o_x"));
	EXPECT_EQ(DBRef(pRun).GetString("enemy_enh", s_strNone), String("e_b"));
	// The ambush starts on the centre locator; the camera looks at it along
	// one of the four diagonals and the world's view turns with it.
	CScenarioCamera* pCamera = pRun->GetCamera();
	ASSERT_TRUE(pCamera);
	EXPECT_EQ(pCamera->GetPan(), Vec3f(20.5f, 0, 10.5f));
	// Solves angle = 45 degrees + k * 90 degrees for k, with 3.1415 as pi. An angle of 2.356125
	// gives (2.356125 - 0.785375) / 1.57075 = 1, the diagonal at 135 degrees. The checks below
	// want k whole and from 0 to 3, with a little room for rounding.
	const Real k = (pCamera->GetAngle() - 0.785375f) / 1.57075f;
	EXPECT_NEAR(k, std::round(k), 1e-4f);
	EXPECT_GE(k, -0.01f);
	EXPECT_LE(k, 3.01f);
	// The camera keeps radians and the world degrees; the factor must use the same short pi as the
	// layout for the two to agree.
	EXPECT_FLOAT_EQ(spWorld->GetViewAngle(), pCamera->GetAngle() * 180.0f / 3.1415f);
}

TEST_F(MissionLayout, SeverityPicksThePaletteFallingBackDownwards) {
	struct SCase {
		UI32 severity;
		const char* setting;
		const char* palette;
	};
	// Severity 0 still gets sev_1, and 9 walks down to sev_2, the highest that woods has. The
	// setting is matched without regard to case, as "Woods" shows.
	const SCase cases[] = {
		{0, "woods", "/game.scenario_palette.woods.sev_1"},
		{1, "woods", "/game.scenario_palette.woods.sev_1"},
		{2, "Woods", "/game.scenario_palette.woods.sev_2"},
		{9, "woods", "/game.scenario_palette.woods.sev_2"},
		// No palette at all: the run state's default stays.
		{2, "jungle_day", "/game.scenario_palette.jungle.sev_1"},
	};
	for (const SCase& c : cases) {
		// Each case needs a fresh layout, so the run state of the case before it must go first.
		m_Scenario.RemoveChild("run_state");
		HandOver("", c.severity, c.setting);
		TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
		EXPECT_EQ(DBRef(spWorld->GetRunState()).GetString("scenario_palette", s_strNone), String(c.palette))
			<< c.severity << " " << c.setting;
	}
}

TEST_F(MissionLayout, AWideRangeGivesThreeToTwentyCopiesRoundTheHotspot) {
	// Both start outside the allowed range, so the first seed replaces them.
	UI32 fewest = 100, most = 0;
	for (UI32 seed = 1; seed <= 12; ++seed) {
		m_Scenario.RemoveChild("run_state");
		HandOver("", 1);
		// Seeding has to come before MakeMission, because the layout draws its numbers inside
		// Init.
		GetMathDevice()->Seed(seed);
		TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
		const std::vector<CScenarioEntity*> grunts = RecordsOf("/game.actor.grunt");
		fewest = std::min<UI32>(fewest, UI32(grunts.size()));
		most = std::max<UI32>(most, UI32(grunts.size()));
		for (CScenarioEntity* pGrunt : grunts)
			EXPECT_LE(Distance(pGrunt->GetPosition(), Vec3f(24.5f, 0, 24.5f)), 6.0f + 1.5f) << seed;
		spWorld = nullptr;
	}
	EXPECT_GE(fewest, 3u);
	EXPECT_LE(most, 20u);
	// A fixed count would also pass the two bounds above; this shows that the count really varies
	// with the seed.
	EXPECT_GT(most, fewest);
}

TEST_F(MissionLayout, TheSquadStandsInColumnsRoundTheStart) {
	HandOver("", 0, "none");
	const DBRef squad = InState().GetOrCreateChild("squad");
	const char* names[] = {"op_a", "op_b", "op_c", "op_d", "op_e"};
	for (const char* name : names) {
		const DBRef desc = squad.CreateChild("scenario_operative_desc", name);
		desc.SetString("def", "soldier");
		desc.SetUI32("level", 3);
	}
	// A child of another kind in the squad is passed over, which the count of 5 at the end
	// confirms.
	squad.CreateChild("node", "not_a_description");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	const Vec3f start(10.5f, 0, 10.5f);
	// Operative i stands at x = -1 + 2 * (i / 2) and z = -1 + 2 * (i % 2) from the start, two to a
	// column. For op_e, i = 4 gives (3, 0, -1), so it stands at (13.5, 0, 9.5).
	const Vec3f offsets[] = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, -1}, {1, 0, 1}, {3, 0, -1}};
	for (UI32 i = 0; i < 5; ++i) {
		const DBRef record = Records().FindChild(names[i]);
		ASSERT_TRUE(IsKindOf(record.Get(), &CScenarioOperative::s_ClassDesc)) << names[i];
		CScenarioOperative* pOperative = static_cast<CScenarioOperative*>(record.Get());
		EXPECT_EQ(pOperative->GetPosition(), start + offsets[i]) << names[i];
		// The squad asks for level 3, but the highest soldier definition found is the one for
		// level 2.
		EXPECT_EQ(pOperative->GetDefPath(), String("/game.actor.soldier_LVL2"));
		EXPECT_EQ(pOperative->GetFlags() & 8u, 0u);
		EXPECT_TRUE(pOperative->IsInWorld());
	}
	EXPECT_EQ(spWorld->GetRunState()->GetSquadUnits().GetCount(), 5u);
}

TEST_F(MissionLayout, TheOperativeLevelWalksDownToTheBareDefinition) {
	const DBRef actors = m_spDb->GetRoot().ResolvePath("/game.actor");
	struct SCase {
		const char* def;
		UI32 level;
		const char* found;
	};
	// The search tries NAME_LVLn from the wanted level downwards and ends at the bare name:
	// soldier at 3 steps down to soldier_LVL2, and beacon at 7 has no levels and gives beacon. A
	// name without even a bare definition gives a null reference.
	const SCase cases[] = {
		{"soldier", 3, "soldier_LVL2"}, {"soldier", 2, "soldier_LVL2"}, {"soldier", 1, "soldier_LVL1"},
		{"soldier", 0, "soldier"},		 {"beacon", 7, "beacon"},		 {"nobody", 2, nullptr},
		// A broken save's level is no four billion lookups.
		{"soldier", 0xFFFFFFFFu, "soldier_LVL2"},
	};
	for (const SCase& c : cases) {
		const DBRef found = FindOperativeDefinition(actors, String(c.def), c.level);
		if (c.found)
			EXPECT_EQ(found.GetName(), String(c.found)) << c.def << " " << c.level;
		else
			EXPECT_TRUE(found.IsNull()) << c.def << " " << c.level;
	}
}

TEST_F(MissionLayout, WithoutStartLocatorsTheSquadStandsRoundTheOrigin) {
	// An ambush starts on the centre locator and other missions on the start locator, so both go
	// to leave the layout nothing to start from. The squad's first place is then the origin plus
	// (-1, 0, -1).
	RemoveLocator("start_a");
	RemoveLocator("center_a");
	HandOver("ambush", 0, "none");
	InState().GetOrCreateChild("squad").CreateChild("scenario_operative_desc", "op_a").SetString("def", "soldier");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	const DBRef record = Records().FindChild("op_a");
	ASSERT_TRUE(IsKindOf(record.Get(), &CScenarioOperative::s_ClassDesc));
	EXPECT_EQ(static_cast<CScenarioOperative*>(record.Get())->GetPosition(), Vec3f(-1, 0, -1));
	EXPECT_EQ(spWorld->GetRunState()->GetCamera()->GetPan(), Vec3f(0, 0, 0));
}

TEST_F(MissionLayout, SpawnPointsTakeTheirOwnTypeOutsideTheStartArea) {
	// sev_2 asks for one grunt; the near point lies in the start area.
	AddLevelEntity("scenario_unit", "grunt_near", "/game.actor.grunt", Vec3f(11.5f, 0, 10.5f));
	// This point is 20 units from the start at (10.5, 0, 10.5), while grunt_near is 1 and
	// picky_near 2 units away from it.
	AddLevelEntity("scenario_unit", "grunt_far", "/game.actor.grunt", Vec3f(30.5f, 0, 10.5f));
	AddLevelEntity("scenario_unit", "picky_near", "/game.actor.picky", Vec3f(10.5f, 0, 12.5f));
	AddLevelEntity("scenario_unit", "turret_far", "/game.actor.turret", Vec3f(10.5f, 0, 30.5f));
	HandOver("", 2);
	// The palette also wants a picky one and a tower: the picky one has
	// only a point in the start area, the tower any free immobile point.
	m_spDb->GetRoot().ResolvePath("/game.scenario_palette.woods.sev_2").CreateChild("node", "b").SetString("type", "picky");
	// The palette nodes belong to this fixture's own database, so the additions do not reach other
	// tests.
	const DBRef tower = m_spDb->GetRoot().ResolvePath("/game.scenario_palette.woods.sev_2").CreateChild("node", "c");
	tower.SetString("type", "tower");
	tower.SetUI32("min", 1);
	// With min equal to max the number asked for does not depend on the random draws.
	tower.SetUI32("max", 1);
	const DBRef picky = m_spDb->GetRoot().ResolvePath("/game.scenario_palette.woods.sev_2.b");
	picky.SetUI32("min", 1);
	picky.SetUI32("max", 1);
	// Without a hotspot no enemy can be placed freely, so any enemy record below must come from a
	// spawn point.
	RemoveLocator("hot_a");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	// An enemy made from a spawn point keeps the name of the level entity, which is how the used
	// point is told from the unused one.
	EXPECT_TRUE(Records().FindChild("grunt_far").IsValid());
	EXPECT_FALSE(Records().FindChild("grunt_near").IsValid());
	EXPECT_FALSE(Records().FindChild("picky_near").IsValid());
	EXPECT_TRUE(RecordsOf("/game.actor.picky").empty());
	// The tower stands where the turret's point was; nobody takes the rest.
	const std::vector<CScenarioEntity*> towers = RecordsOf("/game.actor.tower");
	ASSERT_EQ(towers.size(), 1u);
	EXPECT_EQ(towers[0]->GetPosition(), Vec3f(10.5f, 0, 30.5f));
	EXPECT_TRUE(RecordsOf("/game.actor.turret").empty());
	EXPECT_EQ(RecordsOf("/game.actor.grunt").size(), 1u);
	// The list is emptied after the layout, including the points that nobody took.
	EXPECT_EQ(spWorld->GetRunState()->GetSpawnPoints().GetCount(), 0u);
}

TEST_F(MissionLayout, DormantCapturePointsJoinInertAndOtherDormantEntitiesStayOut) {
	AddLevelEntity("scenario_capture_point", "uplink_1", "/game.actor.uplink", Vec3f(30.5f, 0, 20.5f));
	AddLevelEntity("scenario_capture_point", "uplink_awake_1", "/game.actor.uplink_awake", Vec3f(30.5f, 0, 24.5f));
	// Nothing is handed over here, so dormant points join even without tags, a severity or a
	// setting.
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	const DBRef uplink = Records().FindChild("uplink_1");
	ASSERT_TRUE(IsKindOf(uplink.Get(), &CScenarioCapturePoint::s_ClassDesc));
	CScenarioCapturePoint* pPoint = static_cast<CScenarioCapturePoint*>(uplink.Get());
	EXPECT_TRUE(pPoint->IsInWorld());
	EXPECT_TRUE(pPoint->IsInert());
	EXPECT_EQ(pPoint->GetFaction(), 10u);
	// The record keeps its inert state for a save.
	EXPECT_TRUE(uplink.GetBool("dormant", false));
	// A point that may not stand dormant, and a plain dormant entity, make
	// no record; the list is used up either way.
	EXPECT_FALSE(Records().FindChild("uplink_awake_1").IsValid());
	EXPECT_FALSE(Records().FindChild("dormant_1").IsValid());
	EXPECT_EQ(spWorld->GetRunState()->GetDormantCandidates().GetCount(), 0u);
}

TEST_F(MissionLayout, WithoutHotspotsNoFreeEnemyIsMade) {
	// The same severity with the hotspot in place gives at least three grunts, so the empty result
	// comes from the missing locator alone.
	RemoveLocator("hot_a");
	HandOver("", 1);
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	EXPECT_TRUE(RecordsOf("/game.actor.grunt").empty());
}

TEST_F(MissionLayout, ThePositionTestKeepsTheStartAreaByWalkingDistance) {
	HandOver("", 0, "none");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState* pRun = spWorld->GetRunState();
	// "corridor": a wall between the start and a point 3 units north; the
	// way round through the gap at the east end walks about 12.
	ASSERT_TRUE(LoadFixtureMap(spWorld->GetTileMap(), "corridor"));
	const Vec3f start(4.5f, 0, 5.5f);
	pRun->SetClearanceRadius(0.5f);
	// The start area is set by hand because the map was swapped after Init had done its layout.
	pRun->SetStartArea(start, 10.0f, 8.0f);
	// Before the flood the straight line decides.
	EXPECT_FALSE(pRun->IsPositionFree(start));
	EXPECT_FALSE(pRun->IsPositionFree(Vec3f(4.5f, 0, 8.5f)));
	// GetDepth tells how far the position last tested lies inside the area, so it must directly
	// follow its IsPositionFree call. The point is 3 units from the start in a straight line: 10 -
	// 3 = 7.
	EXPECT_NEAR(pRun->GetDepth(), 7.0f, 0.01f);
	// From here on walking distance counts. The point behind the wall is now about 12 away, beyond
	// the 10, so it is free with depth 0, while (6.5, 0, 5.5) is a plain 2 units off and stays
	// taken.
	pRun->FloodStartArea();
	EXPECT_FALSE(pRun->IsPositionFree(start));
	EXPECT_FALSE(pRun->IsPositionFree(Vec3f(6.5f, 0, 5.5f)));
	EXPECT_TRUE(pRun->IsPositionFree(Vec3f(4.5f, 0, 8.5f)));
	EXPECT_EQ(pRun->GetDepth(), 0.0f);
	// Never reached by the flood: as far as can be.
	EXPECT_TRUE(pRun->IsPositionFree(Vec3f(60.5f, 0, 60.5f)));
}

TEST_F(MissionLayout, EnemiesOfRadiusOneNeverStandCloserThanTwo) {
	// Room for all of them: a crowd that fills the scatter ends up stacked
	// on the hotspot instead.
	const DBRef entry = m_spDb->GetRoot().ResolvePath("/game.scenario_palette.woods.sev_1.a");
	// Exactly four are asked for, whatever the seed draws; severity 1 selects this palette.
	entry.SetUI32("min", 4);
	entry.SetUI32("max", 4);
	for (UI32 seed = 1; seed <= 50; ++seed) {
		m_Scenario.RemoveChild("run_state");
		HandOver("", 1);
		GetMathDevice()->Seed(seed);
		TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
		const std::vector<CScenarioEntity*> grunts = RecordsOf("/game.actor.grunt");
		EXPECT_EQ(grunts.size(), 4u);
		for (size_t a = 0; a < grunts.size(); ++a) {
			EXPECT_GE(Distance(grunts[a]->GetPosition(), Vec3f(10.5f, 0, 10.5f)), 4.0f) << seed;
			// Starting at a + 1 compares each pair once, six pairs for four grunts. Two bodies of
			// radius 1 touch at distance 2, and the small tolerance absorbs rounding.
			for (size_t b = a + 1; b < grunts.size(); ++b)
				EXPECT_GE(Distance(grunts[a]->GetPosition(), grunts[b]->GetPosition()), 2.0f - 1e-3f) << seed;
		}
		spWorld = nullptr;
	}
}

TEST_F(MissionLayout, ACrampedHotspotKeepsItsEnemyOnTheHotspot) {
	HandOver("", 0, "none");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState* pRun = spWorld->GetRunState();
	// A one-cell pocket round the hotspot: nowhere has clearance 1.
	std::vector<const char*> rows(30, "..............................");
	// The only open cell of the pocket is x = 24, z = 24, with the hotspot at its centre. The
	// blocks are half a unit away, too close for a radius of 1.
	rows[23] = ".......................###....";
	rows[24] = ".......................#.#....";
	rows[25] = ".......................###....";
	DrawBlocks(*spWorld, rows);
	// The hotspot is nearly 20 units from this start, so the start area is not what hinders the
	// placement.
	pRun->SetStartArea(Vec3f(10.5f, 0, 10.5f), 4.0f, 6.0f);
	// Only the definition and the radius are given; PlacePendingSpawns fills in the hotspot and
	// the position and leaves the entry in the list.
	CScenarioRunState::SPendingSpawn pending;
	pending.m_Def = m_spDb->GetRoot().ResolvePath("/game.actor.grunt");
	pending.m_fRadius = 1.0f;
	pRun->PendingSpawns().Add(pending);
	pRun->PlacePendingSpawns();
	ASSERT_EQ(pRun->PendingSpawns().GetCount(), 1u);
	const CScenarioRunState::SPendingSpawn& placed = pRun->PendingSpawns()[0];
	EXPECT_EQ(placed.m_Hotspot.Get(), Level().FindChild("locators").FindChild("hot_a").GetNode());
	EXPECT_EQ(placed.m_vPosition, Vec3f(24.5f, 0, 24.5f));
}

TEST_F(MissionLayout, EnhancementsJoinTheirAbilityListsPerDefinition) {
	// The lists of e_a and e_b are joined per actor name, and e_missing adds nothing. Looking up
	// an actor ignores case.
	HandOver("e_a,e_b,e_missing", 0, "none");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState* pRun = spWorld->GetRunState();
	EXPECT_EQ(pRun->GetEnemyEnhancement(String("grunt")), String("bite,claw,spit"));
	EXPECT_EQ(pRun->GetEnemyEnhancement(String("Grunt")), String("bite,claw,spit"));
	EXPECT_EQ(pRun->GetEnemyEnhancement(String("runner")), String("3"));
	EXPECT_EQ(pRun->GetEnemyEnhancement(String("nobody")), String(""));
	DBRef(pRun).SetString("enemy_enh", "e_missing");
	// The rebuild starts over from the enemy_enh text and does not add to the earlier lists, so
	// the grunt loses its abilities.
	pRun->RebuildEnemyEnhancements();
	EXPECT_EQ(pRun->GetEnemyEnhancement(String("grunt")), String(""));
}
