// Units walking in a mission: round an L-shaped wall, turning at their turn
// speed, rooted or without speed, giving up or trying again when stuck, and
// reporting their searches to the run state. Fixed steps of 1/60 s.
#include "game/scenario/ScenarioUnitDef.h"
#include "tests/scenario/FixtureMaps.h"
#include "tests/scenario/MissionFixture.h"

#include <algorithm>
#include <cmath>

using namespace vorn;

namespace {

constexpr Real kFrame = 1.0f / 60.0f;

// Only for the step sweeps that ask for entities alone (flags 0x11): ever
// deeper away from the two stuck units' places, so a unit finds its path
// but cannot take a step.
class CSweepBlocker : public CScenarioEntity {
public:
	Real DistanceTo(const Vec3f& point, UI32 uiQuery, I32*) const override {
		if ((uiQuery & 0x1F) != 0x11)
			return 3.4028235e38f;
		const Real a = std::hypot(point.x - 5.5f, point.z - 5.5f);
		const Real b = std::hypot(point.x - 15.5f, point.z - 5.5f);
		return -0.01f - std::min(a, b);
	}
};

class UnitMove : public test::MissionFixture {
protected:
	UnitMove() {
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		m_spWorld = MakeMission(0);
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
		Draw({});
	}

	// A 40 x 40 field with the cells listed blocked.
	void Draw(std::initializer_list<std::pair<int, int>> blocked) {
		CTileMap& map = m_spWorld->GetTileMap();
		for (int z = 0; z < 40; ++z)
			for (int x = 0; x < 40; ++x)
				map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = 0;
		for (const auto& cell : blocked)
			map.GetCell(tilemap::MakeCellKey(float(cell.first), float(cell.second))).m_iBlockHeight = 512;
		map.SetBounds(0.0f, 0.0f, 40.0f, 40.0f);
		map.RebuildDistanceField();
	}

	// "l_wall": the wall x = 20 from z = 14 to 25 and its foot z = 25 from
	// x = 14, on a 40 x 40 field.
	void DrawLWall() { ASSERT_TRUE(test::LoadFixtureMap(m_spWorld->GetTileMap(), "l_wall")); }

	CScenarioUnit* Spawn(const char* def, const char* name, const Vec3f& position) {
		const DBRef node = Records().CreateChild("scenario_unit", name);
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(node.Get());
		pUnit->SetPosition(position);
		pUnit->SetDef(m_spDb->GetRoot().ResolvePath(String("/walkers.") + def));
		EXPECT_TRUE(pUnit->OnSpawn(m_spWorld.Get())) << def;
		return pUnit;
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
};

Real GroundDistance(const Vec3f& a, const Vec3f& b) {
	return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

TEST_F(UnitMove, WalksRoundTheWallAndArrives) {
	DrawLWall();
	CScenarioUnit* pUnit = Spawn("squad", "walker", Vec3f(17.5f, 0, 20.5f));
	EXPECT_FALSE(pUnit->m_bGoto);
	EXPECT_EQ(pUnit->m_vGoto, pUnit->GetPosition());
	const Vec3f goal(23.5f, 0, 20.5f);
	pUnit->SetMoveTarget(goal);
	int frames = 0;
	for (; frames < 600 && pUnit->m_bGoto; ++frames) {
		pUnit->Update(false, kFrame);
		const Vec3f p = pUnit->GetPosition();
		// Never through the wall.
		if (p.z > 14.0f && p.z < 26.0f) {
			EXPECT_FALSE(p.x > 19.7f && p.x < 21.3f) << p.x << "," << p.z;
		}
	}
	EXPECT_LT(frames, 600);
	EXPECT_LT(GroundDistance(pUnit->GetPosition(), goal), 0.05f);
	EXPECT_TRUE(std::isfinite(pUnit->GetPosition().x));
}

// A move target beyond the field's edge, as a back-off from a target near
// a corner gives: the unit goes to the edge and no further, whichever way
// it is led round.
TEST_F(UnitMove, AGoalOutsideTheFieldLeavesTheUnitInside) {
	struct SCase {
		Vec3f from, goal;
	};
	const SCase cases[] = {
		{Vec3f(2.5f, 0, 37.5f), Vec3f(-16.7f, 0, 51.2f)},
		{Vec3f(20.5f, 0, 1.5f), Vec3f(20.5f, 0, -30.0f)},
		{Vec3f(37.5f, 0, 20.5f), Vec3f(90.0f, 0, 22.5f)},
		{Vec3f(38.5f, 0, 38.5f), Vec3f(60.0f, 0, 60.0f)},
	};
	int index = 0;
	for (const SCase& c : cases) {
		char name[32];
		std::snprintf(name, sizeof(name), "walker_%d", index++);
		CScenarioUnit* pUnit = Spawn("squad", name, c.from);
		pUnit->SetMoveTarget(c.goal);
		Vec3f worst = pUnit->GetPosition();
		for (int frame = 0; frame < 1200; ++frame) {
			pUnit->Update(false, kFrame);
			const Vec3f p = pUnit->GetPosition();
			if (!m_spWorld->IsInsideLevelBounds(p))
				worst = p;
		}
		EXPECT_TRUE(m_spWorld->IsInsideLevelBounds(worst))
			<< name << " left the field at " << worst.x << ", " << worst.z;
	}
}

TEST_F(UnitMove, ImmobileRootedAndStillUnitsStay) {
	CScenarioUnit* pPost = Spawn("post", "post", Vec3f(5.5f, 0, 5.5f));
	pPost->SetMoveTarget(Vec3f(10.5f, 0, 5.5f));
	EXPECT_FALSE(pPost->m_bGoto);
	pPost->Update(false, kFrame);
	EXPECT_EQ(pPost->GetPosition(), Vec3f(5.5f, 0, 5.5f));

	CScenarioUnit* pRooted = Spawn("squad", "rooted", Vec3f(5.5f, 0, 10.5f));
	pRooted->Debuffs().AddPermanent(0x10003);
	pRooted->SetMoveTarget(Vec3f(10.5f, 0, 10.5f));
	pRooted->Update(false, kFrame);
	EXPECT_FALSE(pRooted->m_bGoto);
	EXPECT_EQ(pRooted->GetPosition(), Vec3f(5.5f, 0, 10.5f));
	EXPECT_EQ(pRooted->m_vGoto, pRooted->GetPosition());

	CScenarioUnit* pStill = Spawn("squad", "still", Vec3f(5.5f, 0, 15.5f));
	pStill->Stats().mod_move_speed = 0.0f;
	pStill->SetMoveTarget(Vec3f(10.5f, 0, 15.5f));
	pStill->Update(false, kFrame);
	EXPECT_FALSE(pStill->m_bGoto);
	EXPECT_EQ(pStill->GetPosition(), Vec3f(5.5f, 0, 15.5f));
}

TEST_F(UnitMove, ArrivingAtItsOwnPlaceTurnsToTheTarget) {
	CScenarioUnit* pTarget = Spawn("mutant", "target", Vec3f(5.5f, 0, 15.5f));
	CScenarioUnit* pAimer = Spawn("aimer", "aimer", Vec3f(5.5f, 0, 5.5f));
	pAimer->m_Target.Set(pTarget);
	pAimer->FaceDirection(Vec3f(1, 0, 0));
	pAimer->SetMoveTarget(pAimer->GetPosition());
	pAimer->Update(false, kFrame);
	EXPECT_FALSE(pAimer->m_bGoto);
	EXPECT_NEAR(pAimer->GetForward().z, 1.0f, 0.001f);
	// A quarter turn at 270 degrees a second's rate.
	EXPECT_NEAR(pAimer->GetTurnTimer(), 1.5707963f * 90.0f / 270.0f, 0.001f);
}

// Facing a way again sets the rows the first facing set, whatever turned
// the frame between; a tilted up row is answered anew.
TEST_F(UnitMove, FacingTheSameWayAgainSetsTheSameRows) {
	CScenarioUnit* pUnit = Spawn("squad", "facer", Vec3f(5.5f, 0, 5.5f));
	const Vec3f way(3, 0, 4);
	pUnit->FaceDirection(way);
	const Matrix43 first = pUnit->Matrix();
	pUnit->Matrix().SetRow(0, Vec3f(-1, 0, 0));
	pUnit->Matrix().SetRow(2, Vec3f(0, 0, -1));
	pUnit->FaceDirection(way);
	for (UI32 row = 0; row < 3; ++row)
		EXPECT_EQ(pUnit->Matrix().Row(row), first.Row(row)) << row;
	pUnit->Matrix().SetRow(1, Vec3f(0.3f, 1, 0) * (1.0f / std::sqrt(1.09f)));
	pUnit->FaceDirection(way);
	const Vec3f forward = pUnit->GetForward(), up = pUnit->Matrix().Row(1);
	EXPECT_NEAR(forward.x, 0.6f, 1e-6f);
	EXPECT_NEAR(forward.z, 0.8f, 1e-6f);
	EXPECT_GT(std::fabs(up.x), 0.1f);
	EXPECT_NEAR(up.x * forward.x + up.y * forward.y + up.z * forward.z, 0.0f, 1e-6f);
}

TEST_F(UnitMove, TurnSpeedDecidesTurningFirst) {
	struct SCase {
		const char* def;
		Real turn;
	};
	// Facing straight away from a goal along +x.
	const SCase cases[] = {{"slow", 3.14159265f}, {"middling", 3.14159265f * 90.0f / 120.0f}, {"quick", 0.0f}};
	float z = 5.5f;
	for (const SCase& c : cases) {
		CScenarioUnit* pUnit = Spawn(c.def, c.def, Vec3f(5.5f, 0, z));
		pUnit->FaceDirection(Vec3f(-1, 0, 0));
		pUnit->SetMoveTarget(Vec3f(15.5f, 0, z));
		int frames = 0;
		while (pUnit->GetPosition().x == 5.5f && frames < 400) {
			pUnit->Update(false, kFrame);
			++frames;
		}
		// It walks in the frame after its turn ends (within a frame or two
		// for the search to start).
		EXPECT_NEAR(frames * kFrame, c.turn, 4 * kFrame) << c.def;
		EXPECT_GT(pUnit->GetForward().x, 0.99f) << c.def;
		z += 5.0f;
	}
}

TEST_F(UnitMove, StuckUnitsGiveUpOrKeepTrying) {
	TSmartPtr<CSweepBlocker> spBlocker(new CSweepBlocker());
	spBlocker->SetName("blocker");
	Records().GetNode()->AddChild(CDBNodePtr(spBlocker.Get()));
	CScenarioUnit* pMutant = Spawn("mutant", "mutant", Vec3f(5.5f, 0, 5.5f));
	CScenarioUnit* pSquad = Spawn("squad", "squad", Vec3f(15.5f, 0, 5.5f));
	CScenarioRunState* pRun = m_spWorld->GetRunState();
	// Others have searched this frame already: 5 iterations are left.
	pRun->UsePathBudget(45, 1, 1);
	const I32 fresh = pRun->GetPathBudget(1, 1, 0.0f);
	ASSERT_EQ(fresh, 5);
	pMutant->SetMoveTarget(Vec3f(5.5f, 0, 30.5f));
	pSquad->SetMoveTarget(Vec3f(15.5f, 0, 30.5f));
	int frames = 0;
	for (; frames < 120 && pMutant->m_bGoto; ++frames) {
		pMutant->Update(false, kFrame);
		pSquad->Update(false, kFrame);
	}
	// The mutant keeps trying for half a second, then stops.
	EXPECT_NEAR(frames * kFrame, 0.5f, 0.1f);
	EXPECT_LT(GroundDistance(pMutant->GetPosition(), Vec3f(5.5f, 0, 5.5f)), 0.6f);
	// Its searches took from the shared budget; the squad's do not count.
	EXPECT_LT(pRun->GetPathBudget(1, 1, 0.0f), fresh);
	for (int i = 0; i < 120; ++i)
		pSquad->Update(false, kFrame);
	EXPECT_TRUE(pSquad->m_bGoto);
	EXPECT_LE(pSquad->GetReplanTimer(), 0.26f);
}

} // namespace
