// The squad's route: control points and samples of the spline, the route
// parameter's advance and the position along the samples.
#include "tests/sim/SimSquadWorld.h"

#include "game/sim/squad/SimSquadPath.h"
#include "game/world/GameWorldMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vorn {
namespace {

// Checks how the squad's route turns waypoints into control points and evenly spaced samples, and
// how a position travels along them. The fixture builds the path node by hand under the squad;
// waypoints must be added before Build, and samples appear only if a world map was announced to
// the simulation by then. Two parameters are in use: one counts waypoints along the spline, the
// other counts samples, and tests must not mix them.
class SimSquadPathTest : public ::testing::Test {
protected:
	SimSquadPathTest() {
		m_Path = DBRef(w.Squad()).CreateChild("sim_SquadPath", "path");
		m_Path.CreateChild("node", "events");
		m_Waypoints = m_Path.CreateChild("node", "waypoints");
	}
	// The body runs while all members still exist. m_spMap is declared last and is released before
	// w, so the simulation must let go of the map here.
	~SimSquadPathTest() override { w.m_spSim->OnWorldMapCreated(nullptr); }

	void AddWaypoint(float x, float y) { m_Waypoints.GetOrCreateChild("sim_SquadWaypoint").SetVec2("location", Vec2f(x, y)); }
	CSimSquadPath* Path() { return static_cast<CSimSquadPath*>(m_Path.GetNode()); }
	void WithWorldMap() {
		m_spMap = MakeRef<CGameWorldMap>();
		w.m_spSim->OnWorldMapCreated(m_spMap);
	}
	// A path of two waypoints 35 map units apart, sampled.
	CSimSquadPath* StraightRoute() {
		WithWorldMap();
		AddWaypoint(100, 50);
		AddWaypoint(135, 50);
		Path()->Build();
		return Path();
	}

	CSimSquadWorld w;
	DBRef m_Path;
	DBRef m_Waypoints;
	TSmartPtr<CGameWorldMap> m_spMap;
};

TEST_F(SimSquadPathTest, EmptyRouteHasNoDestinationSiteAndNoSamples) {
	CSimSquadPath* pPath = Path();
	EXPECT_EQ(pPath->GetDestination(), Vec2f(0, 0));
	EXPECT_EQ(pPath->GetDestinationSite(), nullptr);
	EXPECT_EQ(pPath->GetWaypointCount(), 0u);
	EXPECT_EQ(pPath->GetWaypoint(0), nullptr);
	EXPECT_EQ(pPath->PositionAt(3.0f), Vec2f(0, 0));
	// Without samples the route is left at once for any parameter above -1.
	Real32 t = 0.0f;
	EXPECT_TRUE(pPath->Advance(t, 1.0f));
}

// A spline needs two points, so Build leaves samples and control points alone even with a world
// map.
TEST_F(SimSquadPathTest, OneWaypointBuildsNothingAndIsEveryPointOfTheSpline) {
	WithWorldMap();
	AddWaypoint(12, 34);
	Path()->Build();
	EXPECT_EQ(Path()->GetSampleCount(), 0u);
	EXPECT_EQ(Path()->GetWaypoint(0)->GetNext(), Vec2f(0, 0));
	for (const float s : {-1.0f, 0.0f, 0.5f, 7.0f})
		EXPECT_EQ(Path()->SplinePoint(s), Vec2f(12, 34));
}

TEST_F(SimSquadPathTest, WaypointLocationExtrapolatesBeyondTheList) {
	AddWaypoint(10, 10);
	AddWaypoint(20, 15);
	// The first leg is mirrored outward: 2 x (10, 10) - (20, 15) = (0, 5). Past the end, 2 x (20,
	// 15) - (10, 10) = (30, 20).
	EXPECT_EQ(Path()->WaypointLocation(-1), Vec2f(0, 5));
	EXPECT_EQ(Path()->WaypointLocation(2), Vec2f(30, 20));
	EXPECT_EQ(Path()->WaypointLocation(1), Vec2f(20, 15));
}

TEST_F(SimSquadPathTest, StraightRouteIsSampledAboutEveryTenUnits) {
	CSimSquadPath* pPath = StraightRoute();
	// Each step is accepted within 5 % of 10 units; the last sample lies on
	// the last waypoint.
	ASSERT_EQ(pPath->GetSampleCount(), 5u);
	EXPECT_EQ(pPath->GetSample(0).vMap, Vec2f(100, 50));
	EXPECT_NEAR(pPath->GetSample(4).vMap.x, 135.0f, 0.01f);
	// Waypoint 1 has spline parameter 1, so the last sample is stored slightly past it.
	EXPECT_GT(pPath->GetSample(4).fParam, 1.0f);
	// The step search stops at the first length within 5 %: 9.6, not 10.5.
	const float along[5] = {0.0f, 9.6f, 19.3f, 28.9f, 35.0f};
	for (UI32 k = 0; k < 5; ++k) {
		const SSquadPathSample& s = pPath->GetSample(k);
		EXPECT_NEAR(s.vMap.x - 100.0f, along[k], 0.05f) << k;
		EXPECT_NEAR(s.vMap.y, 50.0f, 0.001f) << k;
		const Vec3f world = CGameWorldMap::MapToWorld(s.vMap, 0.1f);
		EXPECT_EQ(s.vWorld, world) << k;
		// Map x grows towards world -x: the side of a route along x is (0, 0, 1).
		EXPECT_NEAR(s.vSide.z, 1.0f, 0.0001f) << k;
		EXPECT_NEAR(s.vSide.x, 0.0f, 0.0001f) << k;
	}
	// An index past the end gives the last sample.
	EXPECT_EQ(pPath->GetSample(99).vMap, pPath->GetSample(4).vMap);
	// The control points continue the straight leg.
	EXPECT_EQ(pPath->GetWaypoint(0)->GetNext(), Vec2f(135, 50));
	EXPECT_EQ(pPath->GetWaypoint(1)->GetPrev(), Vec2f(100, 50));
	// Positions between samples are interpolated linearly; a parameter below 0 is held at the
	// first sample.
	EXPECT_NEAR(pPath->PositionAt(1.5f).x, 0.5f * (pPath->GetSample(1).vMap.x + pPath->GetSample(2).vMap.x), 0.001f);
	EXPECT_EQ(pPath->PositionAt(-4.0f), pPath->GetSample(0).vMap);
}

TEST_F(SimSquadPathTest, BuildWithoutWorldMapSetsControlPointsOnly) {
	AddWaypoint(0, 0);
	AddWaypoint(30, 0);
	AddWaypoint(30, 10);
	Path()->Build();
	EXPECT_EQ(Path()->GetSampleCount(), 0u);
	// Toward the next waypoint at the distance of the previous leg.
	const Vec2f next = Path()->GetWaypoint(1)->GetNext();
	EXPECT_NEAR(next.x, 30.0f, 0.0001f);
	EXPECT_NEAR(next.y, 30.0f, 0.0001f);
	const Vec2f prev = Path()->GetWaypoint(1)->GetPrev();
	EXPECT_NEAR(prev.x, 20.0f, 0.0001f);
	EXPECT_NEAR(prev.y, 0.0f, 0.0001f);
}

TEST_F(SimSquadPathTest, AdvanceCountsTenUnitsPerSampleStep) {
	CSimSquadPath* pPath = StraightRoute();
	struct SCase {
		float t, x, expected;
		bool bLeft;
	};
	// The parameter moves by x / 10: 2.5 with 5 units becomes 3.0. Steps back that reach or pass a
	// whole sample are expected 0.0001 lower, so 1.5 - 0.5 gives 0.9999. With five samples the
	// route ends at 4, hence 4.5 counts as left, as does anything below 0.
	const SCase cases[] = {
		{2.5f, 5.0f, 3.0f, false},
		{2.5f, 4.0f, 2.9f, false},
		{1.5f, -3.0f, 1.2f, false},
		{1.5f, -5.0f, 0.9999f, false},
		{0.5f, -8.0f, -0.3001f, true},
		{3.5f, 10.0f, 4.5f, true},
		{3.5f, 2.0f, 3.7f, false},
		{2.0f, 0.0f, 2.0f, false},
	};
	for (const SCase& c : cases) {
		Real32 t = c.t;
		EXPECT_EQ(pPath->Advance(t, c.x), c.bLeft) << c.t << " " << c.x;
		EXPECT_NEAR(t, c.expected, 0.0001f) << c.t << " " << c.x;
	}
	Real32 t = 1.25f;
	// A distance that is not a number must leave the parameter as it was and not end the route.
	EXPECT_FALSE(pPath->Advance(t, std::numeric_limits<float>::quiet_NaN()));
	EXPECT_EQ(t, 1.25f);
}

TEST_F(SimSquadPathTest, HugeOrInfiniteDistanceLeavesTheRouteAtOnce) {
	CSimSquadPath* pPath = StraightRoute();
	const float inf = std::numeric_limits<float>::infinity();
	for (const float x : {1e30f, inf, -1e30f, -inf}) {
		Real32 t = 0.0f;
		// The parameter must stay finite even when the distance is not, since it selects samples
		// afterwards.
		EXPECT_TRUE(pPath->Advance(t, x)) << x;
		EXPECT_TRUE(std::isfinite(t)) << x;
	}
}

// No world map is set, so there are no samples; this advance works on the spline itself.
TEST_F(SimSquadPathTest, AdvanceByDistanceStaysOnTheRoute) {
	AddWaypoint(0, 0);
	AddWaypoint(40, 0);
	Path()->Build();
	Real32 s = 0.0f;
	EXPECT_FALSE(Path()->AdvanceByDistance(s, 10.0f));
	EXPECT_NEAR(Path()->SplinePoint(s).x, 10.0f, 0.5f);
	EXPECT_FALSE(Path()->AdvanceByDistance(s, -10.0f));
	EXPECT_NEAR(Path()->SplinePoint(s).x, 0.0f, 0.5f);
	// Already beyond the last waypoint at parameter 1: the call reports the end and leaves s
	// alone.
	s = 1.5f;
	EXPECT_TRUE(Path()->AdvanceByDistance(s, 10.0f));
	EXPECT_EQ(s, 1.5f);
}

} // namespace
} // namespace vorn
