// What waits for the world map: the pending world-map actions, random points
// of interest, missing-in-action points of interest, the location generator
// and the overlap tests, over tests/fixtures/sim/missions.hxx and the fixture
// writer's 64 x 64 world map (world -31..32 on both axes; x >= 0, z >= 0:
// corrupted ground in tile zone 3, "blight", up to the row z = 31 of zone
// 15; outside the map the default cell of zone 0). Places are searched
// around world (12.5, 12.5), where the zone keeps the flood on the map.
#include "tests/sim/SimMissionWorld.h"

#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventPrep.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vorn {
namespace {

float Length(const Vec2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

class SimEventPrepTest : public ::testing::Test {
protected:
	SimEventPrepTest() {
		w.AddLocator("loc_k", 12.5f, 12.5f);
		w.m_Text.clear();
	}
	DBRef Pois() { return w.Node().GetOrCreateChild("points_of_interest"); }
	// A point of interest at an absolute map position.
	CSimEvent* AddPoi(const char* name, const Vec2f& location) {
		CSimEvent* pPoi = static_cast<CSimEvent*>(Pois().CreateChild("sim_EventRef", name).GetNode());
		pPoi->ResolveData(w.Resolve("/game.sim.world_map.points_of_interest.poi_peak").GetNode());
		pPoi->SetLocation(location);
		return pPoi;
	}
	// A barracks operative missing in action (or with the given status).
	CSimOperative* Missing(const char* id, UI32 status = OPSTATUS_MIA) {
		CSimOperative* pOp = w.AddOperative(id);
		DBRef(pOp).SetUI32("status", status);
		return pOp;
	}
	DBRef QueueRescue(const char* who, I32 funds) {
		const DBRef action = w.Sim().QueueForWorldMap("create_mia");
		action.SetVec2("mia_location", CSimMissionWorld::MapOf(12.5f, 12.5f));
		action.SetI32("funds", funds);
		for (const String& name : SplitNames(who))
			action.GetOrCreateChild(name.GetText());
		return action;
	}
	static TArray<String> SplitNames(const char* list) {
		TArray<String> names;
		std::string text(list);
		size_t at = 0;
		while (at <= text.size()) {
			const size_t comma = text.find(',', at);
			const std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
			if (!item.empty())
				names.Add(String(item.c_str()));
			if (comma == std::string::npos)
				break;
			at = comma + 1;
		}
		return names;
	}

	CSimMissionWorld w;
};

TEST_F(SimEventPrepTest, PendingActionsRunWhenTheWorldMapIsMade) {
	w.SetState(SIMSTATE_WORLD_MAP);
	w.Sim().QueueForWorldMap("unlock").SetString("mission", "pm_nothing");
	w.Sim().QueueForWorldMap("create_mia"); // nobody left to look for
	w.Sim().QueueForWorldMap("foo");
	w.Sim().QueueForWorldMap("prepare_event"); // no current event
	w.LinkWorldMap();
	EXPECT_EQ(w.Node().FindChild("wait_for_wm").GetChildCount(), 0) << w.m_Text;
	EXPECT_EQ(w.Node().FindChild("mia_event_data").GetChildCount(), 0);
	// Not in the base camp: no random points of interest.
	EXPECT_EQ(w.Sim().GetPointOfInterestCount(), 0u);
}

TEST_F(SimEventPrepTest, PendingActionsRunLastFirst) {
	w.SetState(SIMSTATE_WORLD_MAP);
	Missing("op_lost");
	w.Sim().QueueForWorldMap("unlock").SetString("mission", "pm_lab");
	QueueRescue("op_lost", 0);
	w.LinkWorldMap();
	EXPECT_EQ(w.Node().FindChild("wait_for_wm").GetChildCount(), 0) << w.m_Text;
	// The rescue, queued last, placed its point of interest first.
	ASSERT_EQ(w.Sim().GetPointOfInterestCount(), 2u) << w.m_Text;
	EXPECT_EQ(w.Sim().GetPointOfInterest(0)->GetId(), String("mia_op_lost"));
	EXPECT_EQ(w.Sim().GetPointOfInterest(1)->GetId(), String("pm_lab"));
}

// A drop point placed by a locator has no position while no map is linked
// (the camp holds none): the squad flown there lands once the map comes,
// or, when the drop point went meanwhile, stays put with an error.
TEST_F(SimEventPrepTest, ASquadDeployedWithoutAMapLandsAtItsDropPointWithTheMap) {
	for (const bool bDropPointStays : {true, false}) {
		SCOPED_TRACE(bDropPointStays ? "the drop point stays" : "the drop point went");
		CSimMissionWorld world;
		world.AddLocator("loc_k", 12.5f, 12.5f);
		const DBRef drop = world.Node().GetOrCreateChild("drop_points").CreateChild("sim_EventRef", "dp_k");
		static_cast<CSimEvent*>(drop.GetNode())->SetLocation(Vec2f(10.0f, -4.0f));
		drop.SetString("location_string", "loc_k");
		world.SetState(SIMSTATE_BASECAMP);

		const std::string deployed = world.Run({"sim deploy dp_k"});
		EXPECT_EQ(deployed.find("ERROR"), std::string::npos) << deployed;
		EXPECT_EQ(world.Sim().GetState(), SIMSTATE_WORLD_MAP);
		EXPECT_TRUE(world.Node().FindChild("wait_for_wm").FindChild("land_squad").IsValid());
		// A second flight before the map leaves one landing, its own.
		world.SetState(SIMSTATE_BASECAMP);
		world.Run({"sim deploy dp_k"});
		const DBRef pending = world.Node().FindChild("wait_for_wm");
		I32 landings = 0;
		for (I32 i = 0; i < pending.GetChildCount(); ++i)
			landings += pending.GetChild(i).GetName() == String("land_squad") ? 1 : 0;
		EXPECT_EQ(landings, 1);

		if (!bDropPointStays)
			world.Node().FindChild("drop_points").RemoveChild("dp_k");
		world.m_Text.clear();
		world.LinkWorldMap();
		EXPECT_FALSE(world.Node().FindChild("wait_for_wm").FindChild("land_squad").IsValid());
		const Vec2f anchor = CSimMissionWorld::MapOf(12.5f, 12.5f);
		const Vec2f expected = bDropPointStays ? Vec2f(anchor.x + 10.0f, anchor.y - 4.0f) : Vec2f(0.0f, 0.0f);
		EXPECT_EQ(world.Squad()->GetLocation(), expected);
		EXPECT_EQ(world.m_Text.find("drop point dp_k is gone") != std::string::npos, !bDropPointStays) << world.m_Text;
	}
}

TEST_F(SimEventPrepTest, BaseCampWorldMapTopsUpRandomPointsOfInterest) {
	w.Node().SetString("story_phase", "phase_1"); // wants 3 at "loc_k"
	for (const char* name : {"poi_a", "poi_b"}) {
		CSimEvent* pPoi = AddPoi(name, Vec2f(2000.0f, 0.0f));
		DBRef(pPoi).SetString("location_string", "loc_k");
	}
	// At exactly (0, 0) a point of interest does not count as placed.
	DBRef(AddPoi("poi_unplaced", Vec2f(0.0f, 0.0f))).SetString("location_string", "loc_k");
	w.SetState(SIMSTATE_BASECAMP);
	w.LinkWorldMap();

	ASSERT_EQ(w.Sim().GetPointOfInterestCount(), 4u) << w.m_Text;
	const CSimEvent* pNew = w.Sim().GetPointOfInterest(3);
	ASSERT_NE(pNew, nullptr);
	const std::string name = pNew->GetId().GetText();
	EXPECT_EQ(name.rfind("poi_loc_k_", 0), 0u) << name;
	for (size_t i = std::string("poi_loc_k_").size(); i < name.size(); ++i)
		EXPECT_TRUE(name[i] >= '0' && name[i] <= '9') << name;
	EXPECT_EQ(pNew->GetOwnLocationString(), String("loc_k"));
	EXPECT_EQ(pNew->GetDataId(), String("poi_crater"));
	EXPECT_EQ(pNew->GetRoundDuration(), 4);
	// Stored relative to the locator, 5 to 20 world units away.
	const float offset = Length(pNew->GetStoredLocation());
	EXPECT_GE(offset, 5.0f * 48.0f - 0.01f);
	EXPECT_LE(offset, 20.0f * 48.0f + 0.01f);
	EXPECT_EQ(w.m_Text.find("ERROR"), std::string::npos) << w.m_Text;

	// Enough placed: nothing more.
	w.Sim().CreatePointsOfInterest(String("loc_k"), 3);
	w.Sim().CreatePointsOfInterest(String("loc_k"), -5);
	EXPECT_EQ(w.Sim().GetPointOfInterestCount(), 4u);
}

TEST_F(SimEventPrepTest, GeneratedPointsKeepTheirDistanceZoneAndClearance) {
	w.LinkWorldMap();
	CGameWorldMap* pMap = w.m_spMap;
	const Vec2f anchor = CSimMissionWorld::MapOf(12.5f, 12.5f);
	const Vec2f other = CSimMissionWorld::MapOf(12.5f, 20.5f);
	AddPoi("poi_near", other);
	const Vec3f start = CGameWorldMap::MapToWorld(anchor, 0.0f);
	for (UI32 seed = 1; seed <= 100; ++seed) {
		SCOPED_TRACE(seed);
		GetMathDevice()->Seed(seed);
		CEventLocationGenerator generator(&w.Sim());
		Vec2f at;
		ASSERT_TRUE(generator.Generate(pMap, anchor, at));
		const Vec3f world = CGameWorldMap::MapToWorld(at, 0.0f);
		const float dx = world.x - start.x, dz = world.z - start.z;
		const float distance = std::sqrt(dx * dx + dz * dz);
		EXPECT_GE(distance, 5.0f - 0.001f);
		EXPECT_LE(distance, 20.0f + 0.001f);
		for (int cz = -1; cz <= 1; ++cz)
			for (int cx = -1; cx <= 1; ++cx)
				EXPECT_EQ(pMap->GetTileMap()
							  .FindCell(tilemap::MakeCellKey(std::floor(world.x) + float(cx), std::floor(world.z) + float(cz)))
							  .GetZone(),
						  3u);
		EXPECT_GE(pMap->GetTileMap().SampleDistance(world, 0), 1.0f);
		EXPECT_GE(Length(Vec2f(at.x - other.x, at.y - other.y)), 250.0f - 0.01f);
	}
	// Only mountain allowed on corrupted ground: nothing.
	CEventLocationGenerator picky(&w.Sim());
	picky.SetBiomeFilter(String("mountain"));
	Vec2f untouched(1.0f, 2.0f);
	EXPECT_FALSE(picky.Generate(pMap, anchor, untouched));
	EXPECT_EQ(untouched, Vec2f(1.0f, 2.0f));
	EXPECT_FALSE(picky.Generate(nullptr, anchor, untouched));
}

TEST_F(SimEventPrepTest, MissingInActionPointOfInterest) {
	Missing("op_lost");
	Missing("op_back", OPSTATUS_ACTIVE);
	w.Sim().MoveToGraveyard(Missing("op_dead"));
	QueueRescue("op_dead,op_lost,op_back", 30);
	w.SetState(SIMSTATE_WORLD_MAP);
	w.LinkWorldMap();

	EXPECT_EQ(w.Node().FindChild("wait_for_wm").GetChildCount(), 0) << w.m_Text;
	const DBRef data = w.Node().FindChild("mia_event_data").FindChild("mia_op_lost");
	ASSERT_TRUE(IsKindOf(data.Get(), &CSimEventData::s_ClassDesc)) << w.m_Text;
	const String none;
	struct SKey {
		const char* key;
		const char* value;
	};
	const SKey keys[] = {
		{"title", "mia_title"},			   {"description", "mia_text"},
		{"image", "mia_image"},			   {"background", "mia_bg"},
		{"marker", "map_poi_mia"},		   {"event_tags", "mia"},
		{"category", "mia"},			   {"engage_title", "mia_engage"},
		{"engage_description", "mia_engage_text"}, {"engage_effect", "mia"},
		{"avoid_title", "mia_avoid"},	   {"avoid_description", "mia_avoid_text"},
	};
	for (const SKey& k : keys)
		EXPECT_EQ(data.GetString(k.key, none), String(k.value)) << k.key;
	EXPECT_EQ(data.GetI32("funds", 0), 30);
	const DBRef listed = data.FindChild("mia_ops");
	ASSERT_EQ(listed.GetChildCount(), 1);
	EXPECT_EQ(listed.GetChild(0).GetName(), String("op_lost"));

	CSimEvent* pPoi = w.Sim().FindPointOfInterest("mia_op_lost");
	ASSERT_NE(pPoi, nullptr);
	EXPECT_EQ(pPoi->GetDataId(), String("mia_op_lost"));
	EXPECT_EQ(pPoi->GetRoundDuration(), 2);
	EXPECT_TRUE(pPoi->GetOwnLocationString().IsEmpty());
	const Vec2f offset(pPoi->GetStoredLocation().x - CSimMissionWorld::MapOf(12.5f, 12.5f).x,
					   pPoi->GetStoredLocation().y - CSimMissionWorld::MapOf(12.5f, 12.5f).y);
	EXPECT_GE(Length(offset), 5.0f * 48.0f - 0.01f);
	EXPECT_EQ(pPoi->GetMiaCount(), 1u);

	// The same missing operative again: the same card and place, the loads add up.
	const DBRef again = QueueRescue("op_lost", 20);
	EXPECT_TRUE(w.Sim().CreateMiA(again));
	EXPECT_EQ(data.GetI32("funds", 0), 50);
	EXPECT_EQ(w.Node().FindChild("mia_event_data").GetChildCount(), 1);
	EXPECT_EQ(w.Sim().GetPointOfInterestCount(), 1u);

	// Killing the last operative listed ends the place.
	EXPECT_EQ(w.Sim().KillOperative(String("op_lost")), 1) << w.m_Text;
	EXPECT_EQ(w.Sim().FindPointOfInterest("mia_op_lost"), nullptr);
	EXPECT_EQ(w.Sim().GetGraveyardStation()->FindOperative("op_lost")->GetId(), String("op_lost"));
}

// F6: an expiring place kills its operatives; each kill walks the places
// again and meets the place that is expiring.
TEST_F(SimEventPrepTest, ExpiringRescueKillsItsOperativesOnce) {
	Missing("op_a");
	Missing("op_b");
	Missing("op_c");
	w.LinkWorldMap();
	ASSERT_TRUE(w.Sim().CreateMiA(QueueRescue("op_a,op_b", 0)));
	ASSERT_TRUE(w.Sim().CreateMiA(QueueRescue("op_c", 0)));
	CSimEvent* pPoi = w.Sim().FindPointOfInterest("mia_op_a_op_b");
	ASSERT_NE(pPoi, nullptr);
	EXPECT_EQ(pPoi->GetMiaCount(), 2u);

	pPoi->Expire();
	EXPECT_EQ(w.Sim().FindPointOfInterest("mia_op_a_op_b"), nullptr);
	for (const char* id : {"op_a", "op_b"})
		EXPECT_NE(w.Sim().GetGraveyardStation()->FindOperative(id), nullptr) << id;
	// The other rescue is untouched.
	ASSERT_NE(w.Sim().FindPointOfInterest("mia_op_c"), nullptr);
	EXPECT_EQ(w.Sim().FindPointOfInterest("mia_op_c")->GetMiaCount(), 1u);
	EXPECT_EQ(w.m_Text.find("invalid operative"), std::string::npos) << w.m_Text;
}

TEST_F(SimEventPrepTest, TutorialRescueStandsAtItsLocator) {
	w.Node().SetString("story_phase", "tutorial");
	Missing("op_lost");
	w.LinkWorldMap();
	// Without its locator: reported, placed at (0, 0).
	EXPECT_TRUE(w.Sim().CreateMiA(QueueRescue("op_lost", 0)));
	EXPECT_NE(w.m_Text.find("[SIM] ERROR: CreateMiA: Locator 'tut_mia' is missing\n"), std::string::npos) << w.m_Text;
	CSimEvent* pPoi = w.Sim().FindPointOfInterest("mia_op_lost");
	ASSERT_NE(pPoi, nullptr);
	EXPECT_EQ(pPoi->GetStoredLocation(), Vec2f(0.0f, 0.0f));
	EXPECT_EQ(pPoi->GetRoundDuration(), 0);
	w.AddLocator("tut_mia", -3.0f, -4.0f);
	EXPECT_TRUE(w.Sim().CreateMiA(QueueRescue("op_lost", 0)));
	EXPECT_EQ(pPoi->GetStoredLocation(), CSimMissionWorld::MapOf(-3.0f, -4.0f));
}

TEST_F(SimEventPrepTest, NoPlaceForARescueKeepsItWaiting) {
	Missing("op_lost");
	// No world map: no location can be found.
	const DBRef action = QueueRescue("op_lost", 0);
	EXPECT_FALSE(w.Sim().CreateMiA(action));
	EXPECT_EQ(w.m_Text, "[SIM] ERROR: CreateMiA: failed to find MiA location\n");
	EXPECT_EQ(action.GetChildCount(), 1);
	EXPECT_EQ(w.Node().FindChild("mia_event_data").GetChildCount(), 0);
}

TEST_F(SimEventPrepTest, NearnessIsStrict) {
	AddPoi("poi_a", Vec2f(100.0f, 100.0f));
	// Without a world map the definitions cannot be placed; the campaign's
	// points of interest still count.
	EXPECT_TRUE(w.Sim().IsNearEventLocation(Vec2f(100.0f, 150.0f), 50.001f));
	EXPECT_EQ(w.m_Text, "[SIM] ERROR: CSimulation::EventDataOverlap: WorldMap not available\n"
						"[SIM] ERROR: CSimulation::EventDataOverlap: WorldMap not available\n");
	w.LinkWorldMap();
	w.m_Text.clear();
	EXPECT_FALSE(w.Sim().IsNearEventLocation(Vec2f(100.0f, 150.0f), 50.0f));
	// The drop point and the progress mission stand at their locators.
	w.AddLocator("loc_dp", 2.0f, 2.0f);
	w.AddLocator("loc_pm", -2.0f, 2.0f);
	EXPECT_TRUE(w.Sim().IsNearEventLocation(CSimMissionWorld::MapOf(2.0f, 3.0f), 48.5f));
	EXPECT_FALSE(w.Sim().IsNearEventLocation(CSimMissionWorld::MapOf(2.0f, 3.0f), 48.0f));
	EXPECT_TRUE(w.Sim().IsNearEventLocation(CSimMissionWorld::MapOf(-2.0f, 3.0f), 48.5f));
	EXPECT_EQ(w.m_Text, "");
}

} // namespace
} // namespace vorn
