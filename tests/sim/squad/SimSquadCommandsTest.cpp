// The squad's world-map commands ("deploy", "evac", "prepare_deploy",
// "move_plan", "move_start", "move_stop", "move_pause", "teleport") run as
// the console runs them, and the simulation's answers about the squad's
// surroundings: the nearest places, the drama of a line-up and the severity
// of the chosen drop point's zone. The world map, where one is registered,
// is free ground everywhere.
#include "tests/sim/SimSquadWorld.h"

#include "game/sim/host/SimAppHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/world/GameWorldMap.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// The fixture is itself the application host, so a save requested by a command lands in SaveGame()
// here and the tests can tell which commands save.
class SimSquadCommandsTest : public ::testing::Test, public ISimAppHost {
protected:
	SimSquadCommandsTest() { SetSimAppHost(this); }
	// This body runs while the members still exist, so the host pointer is withdrawn and the
	// simulation is told to drop the map before m_spMap and then w are destroyed.
	~SimSquadCommandsTest() override {
		SetSimAppHost(nullptr);
		w.m_spSim->OnWorldMapCreated(nullptr);
	}

	// ---- ISimAppHost: counts the saves asked for ----------------------------------
	CDatabase* GetDatabase() override { return &w.m_Db; }
	DBRef GetScenarioNode() override { return DBRef(); }
	I32 SaveGame() override {
		++m_iSaves;
		return 0;
	}

	// What the command printed, then "=> " and its result.
	std::string Run(const char* word, std::initializer_list<const char*> args = {}) {
		// The command goes straight to the simulation, not through console parsing. Clearing the
		// output first means that the returned text belongs to this command alone, and the result
		// is appended even when nothing was printed.
		TArray<String> list;
		for (const char* arg : args)
			list.Add(String(arg));
		w.m_Output.clear();
		const I32 result = w.m_spSim->ExecuteCommand(String(word), list);
		return w.m_Output + "=> " + std::to_string(result) + "\n";
	}
	// The list is created when it does not exist yet. The cast is unchecked and relies on
	// "sim_EventRef" nodes being CSimEvent objects.
	CSimEvent* AddPlace(const char* list, const char* name, const Vec2f& location) {
		const DBRef place = Node().GetOrCreateChild(list).CreateChild("sim_EventRef", name);
		CSimEvent* pPlace = static_cast<CSimEvent*>(place.GetNode());
		pPlace->SetLocation(location);
		return pPlace;
	}
	void RegisterWorldMap() {
		m_spMap = MakeRef<CGameWorldMap>();
		w.m_spSim->OnWorldMapCreated(m_spMap);
	}
	const DBRef& Node() const { return w.m_spSim->GetCampaignNode(); }
	CSimulation& Sim() { return *w.m_spSim; }
	// The cast passes a null path through, so tests assert that the path exists before they first
	// read it.
	const CSimSquadPath* Path() { return static_cast<CSimSquadPath*>(w.Squad()->GetPath()); }

	CSimSquadWorld w;
	TSmartPtr<CGameWorldMap> m_spMap;
	int m_iSaves = 0;
};

TEST_F(SimSquadCommandsTest, DeployEditorStartsAnExpedition) {
	// The location, the old event and the mission count all start away from their reset values, so
	// the checks below can see that deploying changed them.
	DBRef(w.Squad()).SetVec2("location", Vec2f(50, 60));
	Node().GetOrCreateChild("event").CreateChild("sim_EventRef", "old_event");
	w.m_Profile.SetUI32("missions_completed_day", 3);

	const std::string out = Run("deploy", {"editor"});
	EXPECT_NE(out.find("[SIM] INFO: deploy: squad deployed at editor\n"), std::string::npos) << out;
	// "=> 1" and its newline are five characters. Run() ends with at least that many, so the
	// subtraction cannot wrap around.
	EXPECT_EQ(out.substr(out.size() - 5), "=> 1\n");
	EXPECT_EQ(Sim().GetState(), SIMSTATE_WORLD_MAP);
	EXPECT_EQ(w.Squad()->GetLocation(), Vec2f(0, 0));
	// The fallback of 9 differs from the expected 0, so a parameter that had been removed instead
	// of set to zero would fail here.
	EXPECT_EQ(w.m_Profile.GetUI32("missions_completed_day", 9), 0u);
	EXPECT_EQ(Node().FindChild("event").GetChildCount(), 0);
	EXPECT_EQ(Sim().CommandProgress(), 0u);
	EXPECT_EQ(m_iSaves, 1);
	// Deployed, the squad has an empty route.
	ASSERT_NE(Path(), nullptr);
	EXPECT_EQ(Path()->GetWaypointCount(), 0u);
}

TEST_F(SimSquadCommandsTest, DeployRefusalsChangeNothing) {
	Node().GetOrCreateChild("event").CreateChild("sim_EventRef", "old_event");
	AddPlace("drop_points", "dp_a", Vec2f(120, 40));
	// Only the exact word "editor" stands for the map's corner.
	EXPECT_EQ(Run("deploy", {"nope"}), "[SIM] ERROR: deploy: invalid drop point\n=> 0\n");
	EXPECT_EQ(Run("deploy", {"Editor"}), "[SIM] ERROR: deploy: invalid drop point\n=> 0\n");
	// Both refusals come before any side effect: the state, the old event and the save count are
	// as they were.
	EXPECT_EQ(Sim().GetState(), SIMSTATE_BASECAMP);
	EXPECT_EQ(Node().FindChild("event").GetChildCount(), 1);
	EXPECT_EQ(m_iSaves, 0);

	// The chosen drop point, then the deployment there.
	EXPECT_EQ(Run("prepare_deploy", {"nope"}), "[SIM] ERROR: Command_PrepareDeploy: invalid drop point id: nope\n=> 0\n");
	// Preparing just records the id in "deploy_dp" and leaves the state at base camp, which is why
	// the deploy below is still accepted.
	EXPECT_EQ(Run("prepare_deploy", {"dp_a"}), "=> 1\n");
	const String none;
	EXPECT_EQ(Node().GetString("deploy_dp", none), String("dp_a"));
	EXPECT_NE(Run("deploy", {"dp_a"}).find("[SIM] INFO: deploy: squad deployed at dp_a\n"), std::string::npos);
	EXPECT_EQ(w.Squad()->GetLocation(), Vec2f(120, 40));
	EXPECT_EQ(Run("deploy", {"dp_a"}), "[SIM] ERROR: deploy: state is not BASECAMP\n=> 0\n");
	// The one save belongs to the successful deploy; neither preparing nor the refused second
	// deploy adds another.
	EXPECT_EQ(m_iSaves, 1);
}

TEST_F(SimSquadCommandsTest, WorldMapCommandsRefusedElsewhere) {
	// With a map registered, the refusals below can come from the state alone and not from a
	// missing map.
	RegisterWorldMap();
	for (ESimState state : {SIMSTATE_BASECAMP, SIMSTATE_WORLD_MAP_EVENT, SIMSTATE_SCENARIO}) {
		w.SetState(state);
		SCOPED_TRACE(GetSimStateName(state));
		EXPECT_EQ(Run("move_plan", {"1", "2"}), "[SIM] ERROR: move_plan: state is not WORLD_MAP\n=> 0\n");
		EXPECT_EQ(Run("move_start"), "[SIM] ERROR: move_start: state is not WORLD_MAP\n=> 0\n");
		EXPECT_EQ(Run("move_stop"), "[SIM] ERROR: move_stop: state is not WORLD_MAP\n=> 0\n");
		EXPECT_EQ(Run("move_pause"), "[SIM] ERROR: move_pause: state is not WORLD_MAP\n=> 0\n");
		EXPECT_EQ(Run("evac"), "[SIM] ERROR: evac: state is not WORLD_MAP\n=> 0\n");
		EXPECT_EQ(Sim().GetState(), state);
	}
	EXPECT_EQ(m_iSaves, 0);
}

TEST_F(SimSquadCommandsTest, PlanStartPauseAndStop) {
	// The state is set directly instead of by "deploy", so the save count is still zero when the
	// move commands begin.
	w.SetState(SIMSTATE_WORLD_MAP);
	DBRef(w.Squad()).SetVec2("location", Vec2f(300, 300));
	// The state is right here, so the command gets as far as the missing map and reports that
	// instead.
	EXPECT_EQ(Run("move_plan", {"12.5", "0"}), "[SIM] ERROR: move_plan: World Map not registered\n=> 0\n");
	RegisterWorldMap();

	// A word that is no number is no place (it once read 0).
	EXPECT_EQ(Run("move_plan", {"12.5", "abc"}), "[SIM] ERROR: move_plan: location unreachable\n=> 0\n");
	EXPECT_EQ(Run("move_plan", {"12.5", "0"}), "[SIM] INFO: move_plan: plotted path for squad\n=> 1\n");
	ASSERT_NE(Path(), nullptr);
	// The destination is where the search ended, which may be a fraction of a unit from the
	// requested point, hence the tolerance.
	EXPECT_NEAR(Path()->GetDestination().x, 12.5f, 1.0f);
	EXPECT_NEAR(Path()->GetDestination().y, 0.0f, 1.0f);
	// The count is kept to show that a pause leaves the route whole, so "move_start" can resume it
	// without a new plan.
	const UI32 waypoints = Path()->GetWaypointCount();
	EXPECT_GE(waypoints, 2u);
	EXPECT_FALSE(w.Squad()->IsMoving());

	EXPECT_EQ(Run("move_start"), "[SIM] INFO: move_start: squad is now moving\n=> 1\n");
	EXPECT_TRUE(w.Squad()->IsMoving());
	EXPECT_EQ(Run("move_pause"), "[SIM] INFO: move_pause: squad halted\n=> 1\n");
	EXPECT_FALSE(w.Squad()->IsMoving());
	EXPECT_EQ(Path()->GetWaypointCount(), waypoints);
	EXPECT_EQ(Run("move_start"), "[SIM] INFO: move_start: squad is now moving\n=> 1\n");
	EXPECT_TRUE(w.Squad()->IsMoving());

	// Stopping forgets the plan but not the distance since the last event.
	DBRef(w.Squad()).FindChild("path").SetReal("travelled", 33.0f);
	EXPECT_EQ(Run("move_stop"), "[SIM] INFO: move_stop: squad halted and discarded its plan\n=> 1\n");
	EXPECT_FALSE(w.Squad()->IsMoving());
	EXPECT_EQ(Path()->GetWaypointCount(), 0u);
	EXPECT_EQ(Path()->GetTravelled(), 33.0f);
	// After the stop there are no waypoints left, so starting fails until a new route is planned.
	EXPECT_EQ(Run("move_start"), "[SIM] ERROR: move_start: failed due to lack of planning\n=> 0\n");
	EXPECT_EQ(m_iSaves, 0);
}

TEST_F(SimSquadCommandsTest, TeleportGoesToTheEndOfAPlannedRoute) {
	RegisterWorldMap();
	DBRef(w.Squad()).SetVec2("location", Vec2f(300, 300));
	// Without a route, in any state, nothing happens and nothing is said.
	EXPECT_EQ(Run("teleport"), "=> 1\n");
	EXPECT_EQ(w.Squad()->GetLocation(), Vec2f(300, 300));

	w.SetState(SIMSTATE_WORLD_MAP);
	ASSERT_EQ(Run("move_plan", {"200", "250"}), "[SIM] INFO: move_plan: plotted path for squad\n=> 1\n");
	// The destination is copied before teleporting, because the teleport resets the path's own to
	// (0, 0).
	const Vec2f destination = Path()->GetDestination();
	DBRef(w.Squad()).FindChild("path").SetReal("travelled", 33.0f);
	EXPECT_EQ(Run("move_start"), "[SIM] INFO: move_start: squad is now moving\n=> 1\n");
	EXPECT_EQ(Run("teleport"), "=> 1\n");
	EXPECT_EQ(w.Squad()->GetLocation(), destination);
	EXPECT_FALSE(w.Squad()->IsMoving());
	EXPECT_EQ(Path()->GetWaypointCount(), 0u);
	EXPECT_EQ(Path()->GetDestination(), Vec2f(0, 0));
	// Unlike "move_stop", which keeps the 33 units travelled, a teleport sets the distance back to
	// zero.
	EXPECT_EQ(Path()->GetTravelled(), 0.0f);
	// A second teleport finds no route and must leave the squad in place, not send it to the
	// cleared destination at (0, 0).
	EXPECT_EQ(Run("teleport"), "=> 1\n");
	EXPECT_EQ(w.Squad()->GetLocation(), destination);
}

TEST_F(SimSquadCommandsTest, EvacEndsTheExpedition) {
	ASSERT_NE(Run("deploy", {"editor"}).find("=> 1"), std::string::npos);
	// The event is added after the deployment because deploying empties this list; its removal
	// below is therefore the work of "evac".
	Node().GetOrCreateChild("event").CreateChild("sim_EventRef", "ambush");
	const std::string out = Run("evac");
	EXPECT_NE(out.find("[SIM] INFO: evac: squad evacuated\n"), std::string::npos) << out;
	EXPECT_EQ(out.substr(out.size() - 5), "=> 1\n");
	EXPECT_EQ(Sim().GetState(), SIMSTATE_EVACUATED);
	EXPECT_EQ(Node().FindChild("event").GetChildCount(), 0);
	// One save comes from the deployment and one from the evacuation.
	EXPECT_EQ(m_iSaves, 2);
	// The squad is now in the evacuated state, so the command cannot be repeated.
	EXPECT_EQ(Run("evac"), "[SIM] ERROR: evac: state is not WORLD_MAP\n=> 0\n");
}

TEST_F(SimSquadCommandsTest, NearestPlaces) {
	const Vec2f p(200, 200);
	// Exactly at the limit (a 6-8-10 triangle) counts.
	CSimEvent* pEdge = AddPlace("points_of_interest", "poi_edge", Vec2f(206, 208));
	// The offsets 6 and 8 give a distance of exactly 10, which this search accepts; a limit of
	// 9.99 excludes it.
	EXPECT_EQ(Sim().FindNearestPointOfInterest(p, 10.0f), pEdge);
	EXPECT_EQ(Sim().FindNearestPointOfInterest(p, 9.99f), nullptr);

	// Never farther than 10 map units, whatever the limit.
	CSimEvent* pFar = AddPlace("points_of_interest", "poi_far", Vec2f(300, 210.5f));
	// The place is 10.5 units away. This search honours the wider limit of 50 and finds it, while
	// FindNearestDestination() stops at 10 and returns null.
	EXPECT_EQ(Sim().FindNearestPointOfInterest(Vec2f(300, 200), 50.0f), pFar);
	EXPECT_EQ(Sim().FindNearestDestination(Vec2f(300, 200), 50.0f), nullptr);

	// Of equal distances the later drop point.
	AddPlace("drop_points", "dp_west", Vec2f(190, 200));
	CSimEvent* pEast = AddPlace("drop_points", "dp_east", Vec2f(210, 200));
	// Both drop points are exactly 10 units away, so the one added last is returned.
	EXPECT_EQ(Sim().FindNearestDropPoint(p, 10.0f), pEast);

	// The destination: the point of interest at equal distance, a drop point
	// only when strictly nearer, and only strictly inside the limit.
	CSimEvent* pPoi = AddPlace("points_of_interest", "poi_q", Vec2f(100, 105));
	AddPlace("drop_points", "dp_q", Vec2f(105, 100));
	// Both places are 5 units away, and the tie goes to the point of interest.
	EXPECT_EQ(Sim().FindNearestDestination(Vec2f(100, 100), 10.0f), pPoi);
	// A distance equal to the limit is refused here, whereas the single-kind searches above accept
	// it.
	EXPECT_EQ(Sim().FindNearestDestination(Vec2f(100, 100), 5.0f), nullptr);
	// At 4 units this drop point is strictly nearer than the point of interest at 5, so it wins;
	// the limit of 4.5 below leaves it as the sole candidate.
	CSimEvent* pNear = AddPlace("drop_points", "dp_near", Vec2f(100, 96));
	EXPECT_EQ(Sim().FindNearestDestination(Vec2f(100, 100), 10.0f), pNear);
	EXPECT_EQ(Sim().FindNearestDestination(Vec2f(100, 100), 4.5f), pNear);
}

TEST_F(SimSquadCommandsTest, SquadDramaOfAStationsLineUp) {
	const DBRef effects = w.Resolve("/game.sim.traits_mutations.effects");
	const DBRef traits = w.Resolve("/game.sim.traits_mutations.traits");
	// Each round builds a chain from trait to effect to squad tag: the trait "drama_4" names the
	// effect "fx_drama_4", whose tag is "drama4". The negative count gives the tag "drama-5", so
	// signs must be read as well.
	for (const char* count : {"4", "3", "-5"}) {
		const std::string effect = std::string("fx_drama_") + count;
		effects.CreateChild("sim_OpEffect", effect.c_str()).SetString("squad_tags", String(("drama" + std::string(count)).c_str()));
		traits.CreateChild("sim_Card", (std::string("drama_") + count).c_str()).SetString("effect_a", String(effect.c_str()));
	}
	CSimStation* pDeployment = w.Deployment();
	const DBRef deployment(pDeployment);
	EXPECT_EQ(Sim().GetSquadDrama(pDeployment), 0);
	deployment.SetString("slot0", w.AddOperative("op_a", 1, "drama_4")->GetId());
	deployment.SetString("slot2", w.AddOperative("op_b", 1, "drama_3")->GetId());
	// The results fit halving each operative's drama, rounding down, and then adding: 4 gives 2
	// and 3 gives 1, together 3. The empty slot between them adds nothing.
	EXPECT_EQ(Sim().GetSquadDrama(pDeployment), 3);
	deployment.SetString("slot0", w.AddOperative("op_c", 1, "drama_-5")->GetId());
	// The new operative replaces the one in slot0: -5 rounds down to -3, plus 1 from the other
	// makes -2. Halving the sum of -2 instead would give -1.
	EXPECT_EQ(Sim().GetSquadDrama(pDeployment), -2);
	deployment.SetString("slot2", "");
	// With -5 alone the result is -3, which shows rounding toward the lower number and not toward
	// zero.
	EXPECT_EQ(Sim().GetSquadDrama(pDeployment), -3);
	EXPECT_EQ(Sim().GetSquadDrama(nullptr), 0);
}

TEST_F(SimSquadCommandsTest, DeploySeverityIsTheZoneOfTheChosenDropPoint) {
	const DBRef root = w.m_Db.GetRoot();
	// The zone is entered under the same name, "ridge", in the tile data and in the simulation's
	// world map, and the severity sits on the latter. Both entries are needed to get from a map
	// cell to a severity.
	root.GetOrCreateChild("game").GetOrCreateChild("tile").GetOrCreateChild("zone").CreateChild("node", "ridge");
	w.Resolve("/game.sim.world_map").GetOrCreateChild("zones").CreateChild("sim_MapZone", "ridge").SetUI32("severity", 4);
	AddPlace("drop_points", "dp_a", Vec2f(120, 40));

	// No drop point is chosen yet, so the answer is the fallback of 1. The zone's severity of 4 is
	// different on purpose, to tell a real lookup from the fallback.
	EXPECT_EQ(Sim().GetDeploySeverity(), 1u);
	ASSERT_EQ(Run("prepare_deploy", {"dp_a"}), "=> 1\n");
	// Without a world map there is no zone.
	w.m_Output.clear();
	EXPECT_EQ(Sim().GetDeploySeverity(), 1u);
	EXPECT_NE(w.m_Output.find("[SIM] ERROR: FindZoneId: WorldMap not registered!\n"), std::string::npos);
	// Every cell of the free world map is in zone 0.
	RegisterWorldMap();
	EXPECT_EQ(Sim().GetDeploySeverity(), 4u);
	// The id is written straight into the node because "prepare_deploy" refuses unknown drop
	// points. A chosen place that no longer exists gives the fallback of 1 even with a map
	// registered.
	Node().SetString("deploy_dp", "gone");
	EXPECT_EQ(Sim().GetDeploySeverity(), 1u);
}

} // namespace
} // namespace vorn
