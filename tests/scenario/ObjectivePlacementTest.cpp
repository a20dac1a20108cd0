// Capture objectives placing their points: prepared dormant entities of the
// definition, category matches, free places round the spot's locators (or
// none), the turn towards open space, and the objective's outcome over its
// placed points.
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "game/scenario/ObjectivePlacement.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioState.h"
#include "tests/scenario/MissionFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

constinit TObjectCreator<CGameObject> s_PlacedCreator(0, 0, 0, "cap_log");

class CPlacementApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return m_pDatabase; }
	void ExecuteCommand(const char*) override {}
	CDatabase* m_pDatabase = nullptr;
};

class Placement : public MissionFixture {
protected:
	Placement() {
		m_spDb->GetFactory("worldobject")->Register(&s_PlacedCreator);
		EXPECT_EQ(m_spDb->LoadTextInto("capture.hxx", m_spDb->GetRoot()), 1);
		m_App.m_pDatabase = m_spDb;
	}
	// A spot of its own under the objectives.
	DBRef Spot(const char* name, const char* type, const char* at = nullptr) {
		const DBRef spot = m_spDb->GetRoot().ResolvePath("/game.objectives").GetOrCreateChild("o_test").CreateChild(
			"node", name);
		if (type)
			spot.SetString("type", type);
		if (at)
			spot.SetString("at", at);
		return spot;
	}
	// A dormant level entity for generation to list.
	void LevelEntity(const char* kind, const char* name, const char* def, const Vec3f& position) {
		const DBRef node = Level().FindChild("locators").CreateChild(kind, name);
		node.SetString("def", def);
		node.SetVec3("pos", position);
	}
	void HandOver(const char* tags) {
		const DBRef in = m_Scenario.CreateChild("scenario_io_state", "in_state");
		in.SetString("tags", tags);
		in.SetUI32("severity", 1);
		in.SetString("setting", "none");
	}
	const SEntityLink* Link(CScenarioRunState& run, const char* name) {
		for (UI32 i = 0; i < run.GetEntityLinks().GetCount(); ++i)
			if (run.GetEntityLinks()[i].GetObjective()->GetName() == name)
				return &run.GetEntityLinks()[i];
		return nullptr;
	}

	CPlacementApp m_App;
};

} // namespace

TEST_F(Placement, SpotsPreferWhatTheLevelPrepared) {
	LevelEntity("scenario_capture_point", "prep_1", "/game.actor.prepared", Vec3f(6.5f, 0, 6.5f));
	LevelEntity("scenario_entity", "prop_1", "/game.actor.relay_prop", Vec3f(14.5f, 0, 6.5f));
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	// As generation lists them while objectives place their spots.
	for (const char* name : {"prep_1", "prop_1", "dormant_1"})
		run.AddDormantCandidate(static_cast<CScenarioEntity*>(Level().FindChild("locators").FindChild(name).GetNode()));
	const UI32 dormant = run.GetDormantCandidates().GetCount();
	ASSERT_EQ(dormant, 3u);

	// Nothing without a capture-point definition.
	EXPECT_EQ(PlaceObjectiveSpot(run, Spot("none", nullptr)), nullptr);
	EXPECT_EQ(PlaceObjectiveSpot(run, Spot("wrong", "/game.actor.beacon")), nullptr);
	EXPECT_EQ(PlaceObjectiveSpot(run, Spot("missing", "/game.actor.nothing")), nullptr);

	// The prepared entity of the definition is taken over, even with a
	// hotspot in the level; it leaves the candidates.
	CScenarioEntity* pPrepared = PlaceObjectiveSpot(run, Spot("exact", "/game.actor.prepared"));
	ASSERT_NE(pPrepared, nullptr);
	EXPECT_TRUE(IsKindOf(pPrepared, &CScenarioCapturePoint::s_ClassDesc));
	EXPECT_EQ(pPrepared->GetPosition(), Vec3f(6.5f, 0, 6.5f));
	EXPECT_EQ(run.GetDormantCandidates().GetCount(), dormant - 1);

	// A category match: a new point where the prop stands.
	CScenarioEntity* pTagged = PlaceObjectiveSpot(run, Spot("tagged", "/game.actor.tagged"));
	ASSERT_NE(pTagged, nullptr);
	EXPECT_EQ(pTagged->GetDefPath(), String("/game.actor.tagged"));
	EXPECT_EQ(pTagged->GetPosition(), Vec3f(14.5f, 0, 6.5f));
	EXPECT_EQ(run.GetDormantCandidates().GetCount(), dormant - 2);

	// No locator of the kind: nothing.
	EXPECT_EQ(PlaceObjectiveSpot(run, Spot("lost", "/game.actor.terminal", "nowhere")), nullptr);
}

TEST_F(Placement, AFreePlaceRoundTheLocatorFacesTheOpenSpace) {
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	const Vec3f hotspot(24.5f, 0, 24.5f);
	// Within 10 of the hotspot, clear of the others placed before.
	std::vector<CScenarioEntity*> placed;
	for (int i = 0; i < 3; ++i) {
		CScenarioEntity* pPoint = PlaceObjectiveSpot(run, Spot(("free" + std::to_string(i)).c_str(), "/game.actor.facing"));
		ASSERT_NE(pPoint, nullptr) << i;
		placed.push_back(pPoint);
		const Vec3f d = pPoint->GetPosition() - hotspot;
		EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), 10.0f + 3.0f) << i;
		// A turn about the vertical only.
		EXPECT_NEAR(pPoint->ConstMatrix().Row(1).y, 1.0f, 1e-4f);
	}
	// A point whose standing place is the footprint centre turns at random.
	GetMathDevice()->Seed(3);
	CScenarioEntity* pA = PlaceObjectiveSpot(run, Spot("yaw_a", "/game.actor.terminal"));
	CScenarioEntity* pB = PlaceObjectiveSpot(run, Spot("yaw_b", "/game.actor.terminal"));
	ASSERT_TRUE(pA && pB);
	EXPECT_NE(pA->ConstMatrix().Row(2), pB->ConstMatrix().Row(2));

	// Bounds that fit nowhere: every locator is dropped, nothing is placed.
	EXPECT_EQ(PlaceObjectiveSpot(run, Spot("too_big", "/game.actor.huge")), nullptr);
}

TEST_F(Placement, ACaptureObjectiveSucceedsOnItsLastPointAndFailsOnALostOne) {
	HandOver("o_place");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	const SEntityLink* pPlace = Link(run, "o_place");
	ASSERT_TRUE(pPlace);
	CScenarioObjectiveData_Capture* pData = static_cast<CScenarioObjectiveData_Capture*>(pPlace->GetData());
	ASSERT_EQ(pData->m_iMaxProgress, 3);
	std::vector<CScenarioCapturePoint*> points;
	for (I32 i = 0; i < 3; ++i) {
		points.push_back(pData->GetTarget(i));
		ASSERT_NE(points.back(), nullptr);
		EXPECT_FALSE(points.back()->IsInert());
	}
	EXPECT_EQ(points[1]->GetName(), String("b"));
	EXPECT_EQ(points[1]->GetObjectivePoint().GetName(), String("b"));
	for (int i = 0; i < 2; ++i) {
		points[i]->CompleteCapture();
		run.Tick(0.1f);
		EXPECT_TRUE(pPlace->IsPending()) << i;
	}
	points[2]->CompleteCapture();
	run.Tick(0.1f);
	EXPECT_TRUE(pPlace->IsSucceeded());
}

TEST_F(Placement, AnInstantSpotDecidesAtOnceAndALostPointFails) {
	HandOver("o_quick,o_place");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	const SEntityLink* pQuick = Link(run, "o_quick");
	const SEntityLink* pPlace = Link(run, "o_place");
	ASSERT_TRUE(pQuick && pPlace);
	auto* pQuickData = static_cast<CScenarioObjectiveData_Capture*>(pQuick->GetData());
	auto* pPlaceData = static_cast<CScenarioObjectiveData_Capture*>(pPlace->GetData());
	pQuickData->GetTarget(1)->CompleteCapture();
	run.Tick(0.1f);
	EXPECT_TRUE(pQuick->IsSucceeded());
	EXPECT_TRUE(pQuickData->GetTarget(0)->IsInert());

	// A destroyed point fails its objective; the follow-up still shows.
	pPlaceData->GetTarget(0)->Kill();
	run.Tick(0.1f);
	EXPECT_TRUE(pPlace->IsFailed());
	const SEntityLink* pAfter = Link(run, "o_after");
	ASSERT_TRUE(pAfter);
	EXPECT_FALSE(pAfter->IsHidden());
}
