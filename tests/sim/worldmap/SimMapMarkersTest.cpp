// World-map markers against a recording world map: the squad's base marker
// and figures by role, hidden until the first update, the figures on the
// base marker's attachment points, the turn toward the direction of
// travel, respawning, no world map, and the markers of places.
#include "tests/sim/SimSquadWorld.h"

#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorldMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vorn {
namespace {

Matrix43 Translation(float x, float y, float z) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, Vec3f(x, y, z));
	return m;
}

// Logs every creation and removal; the base marker's model gets the
// attachment points for two figures, pos_22 nested under a moved node.
class CRecordingWorldMap : public CGameWorldMap {
public:
	CWorldObject* CreateObject(const DBRef& definition, const CWorldLocator* pLocator, UI32 id) override {
		CWorldObject* pObject = CGameWorldMap::CreateObject(definition, pLocator, id);
		m_Log += "create " + std::string(definition.GetName().GetText()) + " at " + pLocator->m_strName.GetText() +
				 " flags " + std::to_string(pLocator->m_uiValue) + (pObject ? "\n" : " failed\n");
		CSGNode* pModel = IsKindOf(pObject, &CGameObject::s_ClassDesc) ? static_cast<CGameObject*>(pObject)->GetNode() : nullptr;
		if (pModel && definition.GetName() == String("map_squad_base")) {
			CSGSpatial* pFirst = new CSGSpatial("pos_21");
			pFirst->SetTransform(Translation(0.5f, 0.0f, 0.0f));
			pModel->AddChild(pFirst);
			CSGNode* pArm = new CSGNode("arm");
			pArm->SetTransform(Translation(0.0f, 0.25f, 0.0f));
			CSGSpatial* pSecond = new CSGSpatial("pos_22");
			pSecond->SetTransform(Translation(-0.5f, 0.0f, 0.0f));
			pArm->AddChild(pSecond);
			pModel->AddChild(pArm);
		}
		return pObject;
	}
	void RemoveObjectById(UI32 id) override {
		m_Log += "remove " + std::to_string(id) + "\n";
		CGameWorldMap::RemoveObjectById(id);
	}
	std::string m_Log;
};

class SimMapMarkersTest : public ::testing::Test {
protected:
	SimMapMarkersTest() {
		// Events name their data by path, and paths need a named root.
		w.m_Db.GetRoot().Rename("SG");
		const DBRef markers = w.m_Db.GetRoot().GetOrCreateChild("game").GetOrCreateChild("object").GetOrCreateChild(
			"map_marker");
		RegisterWorldClasses(&w.m_Db);
		RegisterGameObjects(&w.m_Db);
		for (const char* name : {"map_squad_base", "map_squad_soldier", "map_squad_scout", "map_squad_scientist",
								 "map_squad_tourist", "map_dp"})
			markers.CreateChild("game_obj_map_def", name);
		DBRef(w.Squad()).SetVec2("location", Vec2f(100, 50));
	}
	~SimMapMarkersTest() override { w.m_spSim->OnWorldMapCreated(nullptr); }

	void WithWorldMap() {
		m_spMap = MakeRef<CRecordingWorldMap>();
		w.m_Db.GetRoot().GetOrCreateChild("world_map").GetOrCreateChild("environment");
		ASSERT_TRUE(m_spMap->Init(w.m_Db.GetRoot().GetOrCreateChild("world_map")));
		ASSERT_TRUE(m_spMap->Init(w.m_Db.GetRoot().GetOrCreateChild("world_map")));
		// The new world spawns every marker; the tests spawn their own.
		w.m_spSim->OnWorldMapCreated(m_spMap);
		w.Squad()->RemoveMapMarkers();
		m_spMap->m_Log.clear();
		w.m_Output.clear();
	}
	// Marine, tourist and a pilot in slots 0 to 2.
	void ThreeMembers() {
		w.PlaceInSquad(w.AddOperative("op_1", 1, "", "marine"), 0);
		w.PlaceInSquad(w.AddOperative("op_2", 1, "", "tourist"), 1);
		w.PlaceInSquad(w.AddOperative("op_3", 1, "", "pilot"), 2);
	}
	CGameObject* Base() { return static_cast<CGameObject*>(w.Squad()->GetBaseMarker()); }
	CGameObject* Figure(UI32 i) { return static_cast<CGameObject*>(w.Squad()->GetMemberMarker(i)); }
	// Degrees between the base marker's forward axis and a direction.
	float AngleTo(const Vec3f& direction) {
		const float c = Base()->GetRotation().Row(2).Dot(direction);
		return std::acos(c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c) * 57.29578f;
	}

	CSimSquadWorld w;
	TSmartPtr<CRecordingWorldMap> m_spMap;
};

TEST_F(SimMapMarkersTest, BaseMarkerAndOneFigurePerKnownRoleHiddenUntilTheFirstUpdate) {
	ThreeMembers();
	WithWorldMap();
	w.Squad()->SpawnMapMarkers();
	EXPECT_EQ(m_spMap->m_Log, "create map_squad_base at squad_marker flags 1\n"
							  "create map_squad_soldier at squad_marker flags 1\n"
							  "create map_squad_tourist at squad_marker flags 1\n");
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: Invalid operative: op_3 has role: pilot\n");
	ASSERT_NE(Base(), nullptr);
	ASSERT_EQ(w.Squad()->GetMemberMarkerCount(), 2u);
	const Vec3f place = CGameWorldMap::MapToWorld(Vec2f(100, 50), 0.0f);
	EXPECT_EQ(Base()->GetPosition(), place);
	EXPECT_EQ(Figure(1)->GetPosition(), place);
	EXPECT_TRUE(Base()->IsHidden());
	EXPECT_TRUE(Figure(0)->IsHidden());
	EXPECT_TRUE(Figure(1)->IsHidden());

	w.Squad()->UpdateMapMarkers(1.0f / 60.0f);
	EXPECT_FALSE(Base()->IsHidden());
	EXPECT_FALSE(Figure(0)->IsHidden());
	EXPECT_FALSE(Figure(1)->IsHidden());
	EXPECT_EQ(Base()->GetPosition(), place);
	// Each figure sits on its attachment point, nested nodes included.
	Matrix43 first, second;
	ASSERT_TRUE(SG::GetWorldTransform(Base()->GetNode(), "pos_21", first));
	ASSERT_TRUE(SG::GetWorldTransform(Base()->GetNode(), "pos_22", second));
	EXPECT_EQ(Figure(0)->GetWorldTransform(), first);
	EXPECT_EQ(Figure(1)->GetWorldTransform(), second);
	EXPECT_NEAR(Figure(1)->GetPosition().y, 0.25f, 1e-6f);

	// Missing in action: no definition, so the next spawn leaves it out; an
	// empty slot has none either, silently.
	DBRef(w.m_spSim->FindOperative("op_2")).SetUI32("status", UI32(OPSTATUS_MIA));
	w.m_Output.clear();
	EXPECT_EQ(w.Squad()->GetMarkerDefinition(1), String());
	EXPECT_EQ(w.Squad()->GetMarkerDefinition(3), String());
	EXPECT_EQ(w.Squad()->GetMarkerDefinition(0), String("/game.object.map_marker.map_squad_soldier"));
	EXPECT_EQ(w.m_Output, "");
}

TEST_F(SimMapMarkersTest, RespawningRemovesTheOldMarkersAndNoWorldMapMakesNone) {
	ThreeMembers();
	WithWorldMap();
	w.Squad()->SpawnMapMarkers();
	const I32 baseId = Base()->GetId();
	const I32 firstId = Figure(0)->GetId();
	const I32 secondId = Figure(1)->GetId();
	m_spMap->m_Log.clear();
	w.Squad()->SpawnMapMarkers();
	EXPECT_EQ(m_spMap->m_Log.substr(0, m_spMap->m_Log.find("create")),
			  "remove " + std::to_string(baseId) + "\nremove " + std::to_string(firstId) + "\nremove " +
				  std::to_string(secondId) + "\n");
	EXPECT_EQ(m_spMap->GetObjectCount(), 3u);
	EXPECT_EQ(m_spMap->FindObjectById(baseId), nullptr);

	// The world goes: the links are dropped, nothing is made, and the update
	// does nothing.
	TSmartPtr<CRecordingWorldMap> spOld = m_spMap;
	w.m_spSim->OnWorldMapCreated(nullptr);
	spOld->m_Log.clear();
	w.Squad()->SpawnMapMarkers();
	w.Squad()->UpdateMapMarkers(0.1f);
	EXPECT_EQ(spOld->m_Log, "");
	EXPECT_EQ(w.Squad()->GetBaseMarker(), nullptr);
	EXPECT_EQ(w.Squad()->GetMemberMarkerCount(), 0u);
	EXPECT_EQ(spOld->GetObjectCount(), 3u);
}

TEST_F(SimMapMarkersTest, BaseMarkerTurnsTowardTheTravelDirectionAndFollowsTheSquad) {
	w.PlaceInSquad(w.AddOperative("op_1", 1, "", "ranger"), 0);
	w.PlaceInSquad(w.AddOperative("op_2", 1, "", "scientist"), 1);
	w.PlaceInSquad(w.AddOperative("op_3", 1, "", "marine"), 2);
	WithWorldMap();
	// A straight route along map x, which runs toward world -x.
	const DBRef path = DBRef(w.Squad()).CreateChild("sim_SquadPath", "path");
	path.CreateChild("node", "events");
	const DBRef waypoints = path.CreateChild("node", "waypoints");
	waypoints.GetOrCreateChild("sim_SquadWaypoint").SetVec2("location", Vec2f(100, 50));
	waypoints.GetOrCreateChild("sim_SquadWaypoint").SetVec2("location", Vec2f(135, 50));
	static_cast<CSimSquadPath*>(path.GetNode())->Build();
	w.Squad()->SetSegmentT(1.5f);
	w.Squad()->SpawnMapMarkers();
	ASSERT_EQ(w.Squad()->GetMemberMarkerCount(), 3u);
	const Vec3f travel(-1.0f, 0.0f, 0.0f);
	EXPECT_NEAR(AngleTo(travel), 90.0f, 0.01f);

	float previous = 90.0f;
	for (int frame = 0; frame < 40; ++frame) {
		DBRef(w.Squad()).SetVec2("location", Vec2f(100.0f + float(frame) * 0.5f, 50.0f));
		w.Squad()->UpdateMapMarkers(1.0f / 60.0f);
		const float angle = AngleTo(travel);
		EXPECT_LT(angle, previous) << frame;
		previous = angle;
		EXPECT_EQ(Base()->GetPosition(), CGameWorldMap::MapToWorld(Vec2f(100.0f + float(frame) * 0.5f, 50.0f), 0.0f));
		// The rotation stays orthonormal and upright.
		const Matrix33 r = Base()->GetRotation();
		EXPECT_NEAR(r.Row(1).y, 1.0f, 1e-4f);
		EXPECT_NEAR(r.Row(0).Cross(r.Row(1)).Dot(r.Row(2)), 1.0f, 1e-4f);
	}
	EXPECT_LT(previous, 1.0f);
	// No attachment points for three figures: they stay where they were made.
	EXPECT_EQ(Figure(2)->GetPosition(), CGameWorldMap::MapToWorld(Vec2f(100, 50), 0.0f));

	// Without a route the last facing holds and the marker keeps turning.
	DBRef(w.Squad()).RemoveChild("path");
	const float before = AngleTo(travel);
	w.Squad()->UpdateMapMarkers(1.0f / 60.0f);
	EXPECT_LE(AngleTo(travel), before);
}

TEST_F(SimMapMarkersTest, TheSimulationRespawnsPlaceMarkersThenTheSquads) {
	WithWorldMap();
	w.PlaceInSquad(w.AddOperative("op_1", 1, "", "marine"), 0);
	const DBRef data =
		w.m_Db.GetRoot().GetOrCreateChild("defs").CreateChild("sim_Event", "dp_a_data");
	data.SetString("marker", "map_dp");
	const DBRef drop = w.m_spSim->GetCampaignNode().GetOrCreateChild("drop_points").CreateChild("sim_EventRef", "dp_a");
	CSimEvent* pDrop = static_cast<CSimEvent*>(drop.GetNode());
	pDrop->ResolveData(DBConstRef(data));
	pDrop->SetLocation(Vec2f(60, 80));
	// An unusable marker name makes nothing for that place.
	const DBRef odd = w.m_Db.GetRoot().GetOrCreateChild("defs").CreateChild("sim_Event", "odd_data");
	odd.SetString("marker", "..");
	const DBRef poi = w.m_spSim->GetCampaignNode().GetOrCreateChild("points_of_interest").CreateChild("sim_EventRef",
																									   "poi_x");
	static_cast<CSimEvent*>(poi.GetNode())->ResolveData(DBConstRef(odd));

	w.m_spSim->SpawnMapMarkers();
	EXPECT_EQ(m_spMap->m_Log, "create map_dp at dp_a flags 1\n"
							  "create  at poi_x flags 1 failed\n"
							  "create map_squad_base at squad_marker flags 1\n"
							  "create map_squad_soldier at squad_marker flags 1\n");
	ASSERT_NE(pDrop->GetMapMarker(), nullptr);
	EXPECT_EQ(pDrop->GetMapMarker()->GetWorldTransform().Row(3), CGameWorldMap::MapToWorld(Vec2f(60, 80), 0.0f));
	const I32 dropId = pDrop->GetMapMarker()->GetId();
	m_spMap->m_Log.clear();
	pDrop->SpawnMapMarker();
	EXPECT_EQ(m_spMap->m_Log, "remove " + std::to_string(dropId) + "\ncreate map_dp at dp_a flags 1\n");
}

} // namespace
} // namespace vorn
