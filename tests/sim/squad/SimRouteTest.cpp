// Route planning: resampling, the passes over a free map and a failed plan;
// "move_plan" over a distance field painted here around walls and a closed
// pocket, snapping to a nearby place, coordinates that are no number, the
// kept last search and CanReach.
#include "tests/sim/SimSquadWorld.h"

#include "game/scenario/PathFinder.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/world/GameWorldMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace vorn {
namespace {

typedef std::set<std::pair<int, int>> TCells;

// Distance from a point to the unit square of cell (cx, cz).
float SquareDistance(float x, float z, int cx, int cz) {
	const float dx = std::max({float(cx) - x, 0.0f, x - float(cx + 1)});
	const float dz = std::max({float(cz) - z, 0.0f, z - float(cz + 1)});
	return std::sqrt(dx * dx + dz * dz);
}

// Paints the cells of world x and z in [lo, hi) of the map: obstacle cells
// 2 units high, and both distance layers by brute force over the obstacles
// (a sample strictly inside an obstacle reads -0.5). Cells outside read
// the default cell, free for 8 units, so obstacles stay 8 cells inside.
void PaintDistanceField(CGameWorldMap& map, const TCells& obstacles, int lo, int hi) {
	CTileMap& tiles = map.GetTileMap();
	const float offsets[4][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {0.5f, 0.5f}, {0.0f, 0.5f}};
	for (int x = lo; x < hi; ++x) {
		for (int z = lo; z < hi; ++z) {
			STileCell& cell = tiles.GetCell(tilemap::MakeCellKey(float(x) + 0.5f, float(z) + 0.5f));
			const bool bObstacle = obstacles.count({x, z}) != 0;
			cell.m_iBlockHeight = bObstacle ? 512 : 0;
			for (int k = 0; k < 4; ++k) {
				const float px = float(x) + offsets[k][0], pz = float(z) + offsets[k][1];
				float d = 8.0f;
				for (const auto& o : obstacles)
					d = std::min(d, SquareDistance(px, pz, o.first, o.second));
				if (bObstacle && k == 2)
					d = -0.5f;
				const int b = std::clamp(int((d + 2.0f) * 25.5f + 0.5f), 0, 255);
				cell.m_auiDistance[0][k] = UI8(b);
				cell.m_auiDistance[1][k] = UI8(b);
			}
		}
	}
}

// The map point of world (x, z).
Vec2f MapOf(float x, float z) { return CGameWorldMap::WorldToMap(Vec3f(x, 0.0f, z)); }

// The route's test of a straight line between two world points.
bool IsLineFree(CGameWorldMap& map, const Vec3f& a, const Vec3f& b) {
	const Vec3f d = b - a;
	const float len = d.Length();
	if (!(len > 0.0001f))
		return true;
	return map.GetTileMap().RayMarch(a, d * (1.0f / len), 0, 1, len, 0.25f) > len - 0.05f;
}

TEST(SimRoute, ResampleKeepsEveryStepWithinTheGivenLength) {
	CSimSquad::TPointList in;
	in.Add(Vec2f(0, 0));
	in.Add(Vec2f(250, 0));
	in.Add(Vec2f(250, 50));
	CSimSquad::TPointList out;
	CSimSquad::ResamplePoints(in, out, 100.0f);
	ASSERT_EQ(out.GetCount(), 5u);
	EXPECT_NEAR(out[1].x, 83.333f, 0.01f);
	EXPECT_NEAR(out[2].x, 166.667f, 0.01f);
	EXPECT_EQ(out[3], Vec2f(250, 0));
	EXPECT_EQ(out[4], Vec2f(250, 50));
	// An empty input or a vanishing step leaves the output as it was.
	CSimSquad::ResamplePoints(CSimSquad::TPointList(), out, 100.0f);
	CSimSquad::ResamplePoints(in, out, 0.00001f);
	EXPECT_EQ(out.GetCount(), 5u);
}

class SimRouteTest : public ::testing::Test {
protected:
	~SimRouteTest() override { w.m_spSim->OnWorldMapCreated(nullptr); }
	CSimSquadWorld w;
};

TEST_F(SimRouteTest, PlanningWithoutWorldMapClearsTheRouteAndFails) {
	CSimSquad* pSquad = w.Squad();
	DBRef(pSquad).SetBool("moving", true);
	DBRef(pSquad).SetReal("segment_t", 2.5f);
	EXPECT_FALSE(pSquad->PlanRoute(nullptr, Vec2f(120, 80)));
	EXPECT_FALSE(pSquad->IsMoving());
	EXPECT_EQ(pSquad->GetSegmentT(), 0.0f);
	ASSERT_NE(pSquad->GetPath(), nullptr);
	EXPECT_EQ(pSquad->GetPath()->GetDestination(), Vec2f(0, 0));
	EXPECT_EQ(pSquad->GetPath()->GetWaypointCount(), 0u);
}

TEST_F(SimRouteTest, RouteOverOpenGroundRunsFromTheSquadToTheEnd) {
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	w.m_spSim->OnWorldMapCreated(spMap);
	CSimSquad* pSquad = w.Squad();
	DBRef(pSquad).SetVec2("location", Vec2f(300, 300));
	pSquad->ClearPath(false);
	DBRef(pSquad).FindChild("path").SetReal("travelled", 7.0f);
	ASSERT_TRUE(pSquad->PlanRoute(spMap.Get(), Vec2f(200, 250)));
	const CSimSquadPath* pPath = static_cast<CSimSquadPath*>(pSquad->GetPath());
	ASSERT_NE(pPath, nullptr);
	EXPECT_EQ(pPath->GetTravelled(), 7.0f);
	const UI32 count = pPath->GetWaypointCount();
	ASSERT_GE(count, 2u);
	EXPECT_EQ(pPath->GetWaypoint(0)->GetLocation(), Vec2f(300, 300));
	EXPECT_EQ(pPath->GetWaypoint(count - 1)->GetLocation(), pPath->GetDestination());
	EXPECT_NEAR(pPath->GetDestination().x, 200.0f, 25.0f);
	EXPECT_NEAR(pPath->GetDestination().y, 250.0f, 25.0f);
	EXPECT_GT(pPath->GetSampleCount(), 1u);
}

// A simulation on the world map with a world-map world whose terrain the
// test paints; the squad stands at map (300, 300), the world's origin.
class SimRoutePlanTest : public ::testing::Test {
protected:
	SimRoutePlanTest() : m_spMap(MakeRef<CGameWorldMap>()) {
		w.SetState(SIMSTATE_WORLD_MAP);
		w.m_spSim->OnWorldMapCreated(m_spMap);
		DBRef(w.Squad()).SetVec2("location", Vec2f(300, 300));
	}
	~SimRoutePlanTest() override { w.m_spSim->OnWorldMapCreated(nullptr); }

	I32 MovePlan(const char* x, const char* y) {
		TArray<String> args;
		args.Add(String(x));
		args.Add(String(y));
		w.m_Output.clear();
		return w.m_spSim->ExecuteCommand(String("move_plan"), args);
	}
	I32 MovePlan(const Vec2f& target) {
		String x, y;
		x.Format("%.3f", double(target.x));
		y.Format("%.3f", double(target.y));
		return MovePlan(x.GetText(), y.GetText());
	}
	const CSimSquadPath& Path() { return *static_cast<CSimSquadPath*>(w.Squad()->GetPath()); }
	CSimEvent* AddPlace(const char* list, const char* name, const Vec2f& location) {
		const DBRef place = w.m_spSim->GetCampaignNode().GetOrCreateChild(list).CreateChild("sim_EventRef", name);
		place.SetVec2("location", location);
		return static_cast<CSimEvent*>(place.GetNode());
	}

	CSimSquadWorld w;
	TSmartPtr<CGameWorldMap> m_spMap;
};

TEST_F(SimRoutePlanTest, PlanAroundAWallKeepsEverySampleStepFree) {
	// A wall across the straight way, from world z = -6 to 6 at x = 5.
	TCells wall;
	for (int z = -6; z <= 6; ++z)
		wall.insert({5, z});
	PaintDistanceField(*m_spMap, wall, -16, 32);
	ASSERT_FALSE(IsLineFree(*m_spMap, Vec3f(0, 0, 0), Vec3f(10, 0, 0)));

	const Vec2f target = MapOf(10.0f, 0.5f);
	ASSERT_EQ(MovePlan(target), 1) << w.m_Output;
	EXPECT_EQ(w.m_Output, "[SIM] INFO: move_plan: plotted path for squad\n");
	EXPECT_FALSE(w.Squad()->IsMoving());

	const CSimSquadPath& path = Path();
	const UI32 count = path.GetWaypointCount();
	ASSERT_GE(count, 3u);
	EXPECT_EQ(path.GetWaypoint(0)->GetLocation(), Vec2f(300, 300));
	// The last waypoint is where the search ended, which is the destination.
	IAIPathFinder* pSearch = w.m_spSim->GetLastRouteSearch();
	ASSERT_NE(pSearch, nullptr);
	const Vec2f end = CGameWorldMap::WorldToMap(pSearch->GetEndPoint());
	EXPECT_EQ(path.GetDestination(), end);
	EXPECT_EQ(path.GetWaypoint(count - 1)->GetLocation(), end);
	EXPECT_NEAR(end.x, target.x, 1.0f);
	EXPECT_NEAR(end.y, target.y, 1.0f);

	ASSERT_GT(path.GetSampleCount(), 2u);
	for (UI32 k = 1; k < path.GetSampleCount(); ++k) {
		const Vec3f a = CGameWorldMap::MapToWorld(path.GetSample(k - 1).vMap, 0.0f);
		const Vec3f b = CGameWorldMap::MapToWorld(path.GetSample(k).vMap, 0.0f);
		EXPECT_TRUE(IsLineFree(*m_spMap, a, b)) << "samples " << k - 1 << " and " << k;
	}
}

TEST_F(SimRoutePlanTest, TargetNearAPlaceSnapsToIt) {
	AddPlace("points_of_interest", "poi_far", Vec2f(100, 320));
	AddPlace("points_of_interest", "poi_near", Vec2f(100, 250));
	AddPlace("drop_points", "dp_near", Vec2f(140, 250));

	// The search ends where its last ray toward the goal stops, within a
	// fraction of a map unit of the goal.
	const float near = 1.0f;
	// 8 map units from the point of interest: the route goes to its spot.
	ASSERT_EQ(MovePlan("108", "250"), 1);
	EXPECT_NEAR(Path().GetDestination().x, 100.0f, near);
	EXPECT_NEAR(Path().GetDestination().y, 250.0f, near);
	const UI32 count = Path().GetWaypointCount();
	EXPECT_EQ(Path().GetWaypoint(count - 1)->GetLocation(), Path().GetDestination());
	EXPECT_EQ(Path().GetDestinationSite(), w.m_spSim->FindPointOfInterest("poi_near"));

	// A drop point snaps the same way; 11 units from every place nothing snaps.
	ASSERT_EQ(MovePlan("140", "242"), 1);
	EXPECT_NEAR(Path().GetDestination().x, 140.0f, near);
	EXPECT_NEAR(Path().GetDestination().y, 250.0f, near);
	EXPECT_EQ(Path().GetDestinationSite(), w.m_spSim->FindDropPoint("dp_near"));
	ASSERT_EQ(MovePlan("120", "261"), 1);
	EXPECT_NEAR(Path().GetDestination().x, 120.0f, near);
	EXPECT_NEAR(Path().GetDestination().y, 261.0f, near);
	EXPECT_EQ(Path().GetDestinationSite(), nullptr);

	// A drop point nearer than the point of interest wins, for the snap and
	// for the route's destination site.
	AddPlace("drop_points", "dp_close", Vec2f(106, 250));
	ASSERT_EQ(MovePlan("108", "250"), 1);
	EXPECT_NEAR(Path().GetDestination().x, 106.0f, near);
	EXPECT_EQ(Path().GetDestinationSite(), w.m_spSim->FindDropPoint("dp_close"));
}

TEST_F(SimRoutePlanTest, CoordinatesThatAreNoNumberAreUnreachable) {
	ASSERT_EQ(MovePlan("200", "250"), 1);
	ASSERT_NE(w.m_spSim->GetLastRouteSearch(), nullptr);
	DBRef(w.Squad()).FindChild("path").SetReal("travelled", 12.0f);
	DBRef(w.Squad()).SetBool("moving", true);

	// Fifty digits read as infinity, with either sign.
	const char* huge = "99999999999999999999999999999999999999999999999999";
	const char* minusHuge = "-99999999999999999999999999999999999999999999999999";
	// "nan" and "inf" name values that are no place either; neither reads 0,
	// nor does a word that is no number or has more after its number. A
	// number is read whole ("1e38" is not 1): beyond the map it is refused.
	for (const auto& xy : {std::pair<const char*, const char*>{huge, "250"}, {"200", minusHuge}, {"nan", "nan"},
			 {"inf", "250"}, {"200", "-INF"}, {"abc", "def"}, {"200", "abc"}, {"200x", "250"}, {"--200", "250"},
			 {"1e38", "250"}, {"200", "-1e38"}, {"1e39", "250"}, {"200", "1e400"}}) {
		EXPECT_EQ(MovePlan(xy.first, xy.second), 0);
		EXPECT_EQ(w.m_Output, "[SIM] ERROR: move_plan: location unreachable\n");
		// The old plan is gone as after any failed plan; "travelled" stays.
		EXPECT_FALSE(w.Squad()->IsMoving());
		EXPECT_EQ(Path().GetWaypointCount(), 0u);
		EXPECT_EQ(Path().GetDestination(), Vec2f(0, 0));
		EXPECT_EQ(Path().GetTravelled(), 12.0f);
		EXPECT_EQ(w.m_spSim->GetLastRouteSearch(), nullptr);
	}
	const float inf = INFINITY;
	EXPECT_FALSE(w.Squad()->CanReach(Vec2f(300, 300), Vec2f(inf, 0)));
	EXPECT_FALSE(w.Squad()->CanReach(Vec2f(NAN, 300), Vec2f(200, 250)));
	EXPECT_TRUE(w.Squad()->CanReach(Vec2f(300, 300), Vec2f(200, 250)));
	EXPECT_FALSE(w.Squad()->CanReach(Vec2f(300, 300), Vec2f(1e38f, 250)));
	// With its exponent and signs a number names the same place.
	EXPECT_EQ(MovePlan("2e2", "+2.5E+2"), 1);
	EXPECT_NEAR(Path().GetDestination().x, 200.0f, 48.0f);
}

TEST_F(SimRoutePlanTest, CanReachNeedsTheWorldMap) {
	EXPECT_TRUE(w.Squad()->CanReach(Vec2f(300, 300), Vec2f(100, 100)));
	// Asking leaves the squad's route and the kept search alone.
	EXPECT_EQ(w.m_spSim->GetLastRouteSearch(), nullptr);
	w.m_spSim->OnWorldMapCreated(nullptr);
	EXPECT_FALSE(w.Squad()->CanReach(Vec2f(300, 300), Vec2f(100, 100)));
	EXPECT_EQ(MovePlan("100", "100"), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: move_plan: World Map not registered\n");
}

TEST_F(SimRoutePlanTest, TargetInAClosedPocketIsUnreachable) {
	// A closed ring of walls, world x 8..14 and z -3..3, around the target.
	TCells ring;
	for (int x = 8; x <= 14; ++x)
		for (int z = -3; z <= 3; ++z)
			if (x == 8 || x == 14 || z == -3 || z == 3)
				ring.insert({x, z});
	PaintDistanceField(*m_spMap, ring, -16, 32);
	ASSERT_EQ(MovePlan(MapOf(4.5f, 0.5f)), 1);
	ASSERT_NE(w.m_spSim->GetLastRouteSearch(), nullptr);

	// The search ends in front of the ring's near wall: that is no route to
	// the target, so the plan is refused and leaves the squad without one.
	EXPECT_EQ(MovePlan(MapOf(11.5f, 0.5f)), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: move_plan: location unreachable\n");
	EXPECT_EQ(Path().GetWaypointCount(), 0u);
	EXPECT_EQ(Path().GetDestination().x, 0.0f);
	EXPECT_EQ(Path().GetDestination().y, 0.0f);
	EXPECT_EQ(w.m_spSim->GetLastRouteSearch(), nullptr);
	EXPECT_FALSE(w.Squad()->CanReach(w.Squad()->GetLocation(), MapOf(11.5f, 0.5f)));
}

} // namespace
} // namespace vorn
