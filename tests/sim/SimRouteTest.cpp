// Route planning: resampling, the passes over a free map and a failed plan.
#include "SimSquadWorld.h"

#include "game/sim/SimSquadPath.h"
#include "game/world/GameWorldMap.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(SimRoute, ResampleKeepsEveryStepWithinTheGivenLength) {
	CSimSquad::TPointList in;
	in.Add(Vec2f(0, 0));
	in.Add(Vec2f(250, 0));
	in.Add(Vec2f(250, 50));
	CSimSquad::TPointList out;
	// The 250-long leg needs three equal steps of 83.333 to stay within 100, and the 50-long leg
	// fits in one. With the start point that makes 5, and the corner at (250, 0) is kept.
	CSimSquad::ResamplePoints(in, out, 100.0f);
	ASSERT_EQ(out.GetCount(), 5u);
	EXPECT_NEAR(out[1].x, 83.333f, 0.01f);
	EXPECT_NEAR(out[2].x, 166.667f, 0.01f);
	EXPECT_EQ(out[3], Vec2f(250, 0));
	EXPECT_EQ(out[4], Vec2f(250, 50));
	// An empty input or a vanishing step leaves the output as it was.
	CSimSquad::ResamplePoints(CSimSquad::TPointList(), out, 100.0f);
	// Both calls reuse the filled list, so the count of 5 shows that neither cleared it.
	CSimSquad::ResamplePoints(in, out, 0.00001f);
	EXPECT_EQ(out.GetCount(), 5u);
}

class SimRouteTest : public ::testing::Test {
protected:
	// Runs before the member w is destroyed, so the simulation still exists when it lets go of the
	// map.
	~SimRouteTest() override { w.m_spSim->OnWorldMapCreated(nullptr); }
	CSimSquadWorld w;
};

TEST_F(SimRouteTest, PlanningWithoutWorldMapClearsTheRouteAndFails) {
	CSimSquad* pSquad = w.Squad();
	// Leftover travel state, so the checks below show that a failed plan resets it.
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
	// Set after ClearPath, so the 7 must survive PlanRoute itself.
	DBRef(pSquad).FindChild("path").SetReal("travelled", 7.0f);
	ASSERT_TRUE(pSquad->PlanRoute(spMap.Get(), Vec2f(200, 250)));
	const CSimSquadPath* pPath = static_cast<CSimSquadPath*>(pSquad->GetPath());
	ASSERT_NE(pPath, nullptr);
	EXPECT_EQ(pPath->GetTravelled(), 7.0f);
	const UI32 count = pPath->GetWaypointCount();
	ASSERT_GE(count, 2u);
	EXPECT_EQ(pPath->GetWaypoint(0)->GetLocation(), Vec2f(300, 300));
	// The last waypoint is compared with the path's own destination, which may lie up to 25 from
	// the requested point on each axis.
	EXPECT_EQ(pPath->GetWaypoint(count - 1)->GetLocation(), pPath->GetDestination());
	EXPECT_NEAR(pPath->GetDestination().x, 200.0f, 25.0f);
	EXPECT_NEAR(pPath->GetDestination().y, 250.0f, 25.0f);
	EXPECT_GT(pPath->GetSampleCount(), 1u);
}

} // namespace
} // namespace vorn
