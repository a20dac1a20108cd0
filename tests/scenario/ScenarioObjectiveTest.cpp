// Objectives on the fixture level: kills, follow-ups, discoveries, retreat,
// capture without spots, and the commands they run.
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/MathDevice.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioState.h"
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

// The console as the objectives see it: every line kept.
class CCommandApp : public CEngineGameApp {
public:
	CDatabase* GetDatabase(const char*) override { return m_pDatabase; }
	void ExecuteCommand(const char* line) override { m_Lines.push_back(line ? line : ""); }
	std::vector<std::string> m_Lines;
	CDatabase* m_pDatabase = nullptr;
};

class Objectives : public MissionFixture {
protected:
	Objectives() { m_App.m_pDatabase = m_spDb; }
	void HandOver(const char* tags, const char* setting = "none") {
		const DBRef in = m_Scenario.CreateChild("scenario_io_state", "in_state");
		in.SetString("tags", tags);
		in.SetUI32("severity", 2);
		in.SetString("setting", setting);
	}
	const SEntityLink* Link(CScenarioRunState& run, const char* name) {
		for (UI32 i = 0; i < run.GetEntityLinks().GetCount(); ++i)
			if (run.GetEntityLinks()[i].GetObjective()->GetName() == name)
				return &run.GetEntityLinks()[i];
		return nullptr;
	}
	std::vector<CScenarioUnit*> Grunts() {
		std::vector<CScenarioUnit*> found;
		for (I32 i = 0; i < Records().GetChildCount(); ++i) {
			CDBNode* pNode = Records().GetChild(i).GetNode();
			if (pNode && IsKindOf(pNode, &CScenarioUnit::s_ClassDesc) &&
				static_cast<CScenarioUnit*>(pNode)->GetDefPath() == "/game.actor.grunt")
				found.push_back(static_cast<CScenarioUnit*>(pNode));
		}
		return found;
	}
	CCommandApp m_App;
};


} // namespace

TEST_F(Objectives, AKillObjectiveSucceedsTheTickAfterItsLastTargetDies) {
	// "woods" severity 2 gives one grunt; the kill objective asks for three.
	HandOver("o_kill_grunts", "woods");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	EXPECT_EQ(run.GetObjectives(), String("o_kill_grunts,o_next_a,o_next_b"));
	const std::vector<CScenarioUnit*> grunts = Grunts();
	ASSERT_EQ(grunts.size(), 3u);
	const SEntityLink* pKill = Link(run, "o_kill_grunts");
	ASSERT_TRUE(pKill);
	EXPECT_FALSE(pKill->IsHidden());
	EXPECT_TRUE(Link(run, "o_next_a")->IsHidden());
	EXPECT_TRUE(run.HasPendingObjective());
	run.Tick(0.1f);
	EXPECT_EQ(pKill->GetData()->m_iProgress, 3);
	for (CScenarioUnit* pGrunt : grunts)
		EXPECT_NE(pGrunt->GetFlags() & ENTITY_COUNTED, 0u);
	for (CScenarioUnit* pGrunt : grunts)
		pGrunt->Kill();
	EXPECT_TRUE(pKill->IsPending());
	EXPECT_EQ(run.GetLowestObjectiveRating(), 0);
	run.Tick(0.1f);
	EXPECT_TRUE(pKill->IsSucceeded());
	EXPECT_EQ(pKill->GetStateTimer(), 0.0f);
	// Both follow-ups show with fresh timers; the announcement lists it.
	EXPECT_FALSE(Link(run, "o_next_a")->IsHidden());
	EXPECT_FALSE(Link(run, "o_next_b")->IsHidden());
	// (restarted before its own update in the same tick)
	EXPECT_NEAR(Link(run, "o_next_a")->GetStateTimer(), 0.1f, 1e-5f);
	EXPECT_EQ(run.GetRecentObjectives(), String("o_kill_grunts"));
	EXPECT_TRUE(m_App.m_Lines.empty());
	// The follow-ups stay pending until the end, which fails them.
	EXPECT_TRUE(run.HasPendingObjective());
	run.FinishMission();
	EXPECT_TRUE(Link(run, "o_next_a")->IsFailed());
	EXPECT_EQ(run.GetLowestObjectiveRating(), -1);
	EXPECT_FALSE(run.HasPendingObjective());
	EXPECT_EQ(m_App.m_Lines, std::vector<std::string>({"next_a"}));
}

// An objective still open when the mission ends fails, and its follow-ups,
// which only a result reached in the mission reveals, stay hidden.
TEST_F(Objectives, AnObjectiveLeftOpenFailsAtTheEndAndKeepsItsFollowUpsHidden) {
	HandOver("o_kill_grunts", "woods");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	run.Tick(0.1f);
	const SEntityLink* pKill = Link(run, "o_kill_grunts");
	ASSERT_TRUE(pKill);
	ASSERT_TRUE(pKill->IsPending());
	run.FinishMission();
	EXPECT_TRUE(pKill->IsFailed());
	for (const char* next : {"o_next_a", "o_next_b"}) {
		ASSERT_TRUE(Link(run, next)) << next;
		EXPECT_TRUE(Link(run, next)->IsHidden()) << next;
	}
}

TEST_F(Objectives, AnEmptyTargetTypeCountsEveryHostileUnitAndRunsItsCommandOnce) {
	HandOver("kill_all", "woods");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	const SEntityLink* pKill = Link(run, "o_kill_all");
	ASSERT_TRUE(pKill);
	run.Tick(0.1f);
	// One grunt of faction 1; the squad-side runner does not count.
	EXPECT_EQ(pKill->GetData()->m_iProgress, 1);
	const std::vector<CScenarioUnit*> grunts = Grunts();
	ASSERT_EQ(grunts.size(), 1u);
	grunts[0]->Kill();
	run.Tick(0.1f);
	run.Tick(0.1f);
	EXPECT_TRUE(pKill->IsSucceeded());
	EXPECT_NEAR(pKill->GetStateTimer(), 0.1f, 1e-5f);
	EXPECT_EQ(m_App.m_Lines, std::vector<std::string>({"set_channel 3 1"}));
	// A data object read back from a save runs a finished command once more.
	pKill->GetData()->m_bCommandRun = false;
	run.Tick(0.1f);
	run.Tick(0.1f);
	EXPECT_EQ(m_App.m_Lines.size(), 2u);
}

TEST_F(Objectives, RequiredSpawnsAddOrDropTargetTypes) {
	HandOver("", "none");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	run.AddObjectives(String("o_kill_few"));
	SEntityLink link = *Link(run, "o_kill_few");
	TArray<String> few;
	few.Add(String("grunt"));
	few.Add(String("runner"));
	link.AddRequiredSpawns(few);
	ASSERT_EQ(few.GetCount(), 4u);
	for (UI32 i = 2; i < 4; ++i)
		EXPECT_TRUE(few[i] == "grunt" || few[i] == "picky") << few[i].GetText();
	TArray<String> many;
	for (const char* type : {"grunt", "runner", "picky", "grunt", "grunt", "picky"})
		many.Add(String(type));
	link.AddRequiredSpawns(many);
	std::vector<std::string> left;
	for (UI32 i = 0; i < many.GetCount(); ++i)
		left.push_back(many[i].GetText());
	EXPECT_EQ(left, std::vector<std::string>({"runner", "grunt", "grunt", "picky"}));
}

TEST_F(Objectives, FollowUpsThatNameEachOtherArePreparedOnce) {
	HandOver("o_loop_a");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	EXPECT_EQ(run.GetObjectives(), String("o_loop_a,o_loop_b"));
	// Each hid the other: the first one shown is hidden by the ring.
	EXPECT_TRUE(Link(run, "o_loop_b")->IsHidden());
	EXPECT_EQ(run.GetEntityLinks().GetCount(), 2u);
}

TEST_F(Objectives, RetreatIsNeverPendingAndSucceedsAtTheEnd) {
	HandOver("o_retreat");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	const SEntityLink* pRetreat = Link(run, "o_retreat");
	ASSERT_TRUE(pRetreat);
	EXPECT_FALSE(pRetreat->IsPending());
	EXPECT_EQ(run.GetLowestObjectiveRating(), 0);
	run.Tick(1.5f);
	EXPECT_FALSE(pRetreat->IsSucceeded());
	run.FinishMission();
	EXPECT_EQ(pRetreat->GetRating(), 2);
	// Its follow-up shows: only a failure at the end keeps them back.
	EXPECT_FALSE(Link(run, "o_next_b")->IsHidden());
}

TEST_F(Objectives, ACaptureWithoutPlacedSpotsSucceedsAtItsFirstUpdate) {
	HandOver("o_capture");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	const SEntityLink* pCapture = Link(run, "o_capture");
	ASSERT_TRUE(pCapture);
	EXPECT_TRUE(IsKindOf(pCapture->GetData(), &CScenarioObjectiveData_Capture::s_ClassDesc));
	EXPECT_EQ(pCapture->GetData()->m_iMaxProgress, 0);
	EXPECT_TRUE(pCapture->IsPending());
	run.Tick(0.1f);
	EXPECT_TRUE(pCapture->IsSucceeded());
}

TEST_F(Objectives, DiscoveryNeedsASightedMutantOnRevealedGround) {
	HandOver("o_scout,o_find_grunts", "woods");
	const DBRef squad = m_Scenario.FindChild("in_state").GetOrCreateChild("squad");
	squad.CreateChild("scenario_operative_desc", "op_a").SetString("def", "soldier");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState& run = *spWorld->GetRunState();
	const SEntityLink* pScout = Link(run, "o_scout");
	const SEntityLink* pFind = Link(run, "o_find_grunts");
	ASSERT_TRUE(pScout && pFind);
	const std::vector<CScenarioUnit*> grunts = Grunts();
	ASSERT_EQ(grunts.size(), 1u);
	ASSERT_EQ(run.GetSquadUnits().GetCount(), 1u);
	// Out of sight and in the fog: nothing.
	run.Tick(0.1f);
	EXPECT_TRUE(pScout->IsPending());
	// Brought before the operative, the grunt is sighted and revealed.
	CScenarioUnit* pOperative = run.GetSquadUnits()[0].Get();
	grunts[0]->Matrix().SetRow(3, pOperative->GetPosition() + Vec3f(2, 0, 0));
	for (int i = 0; i < 5 && pScout->IsPending(); ++i)
		run.Tick(0.2f);
	EXPECT_TRUE(pScout->IsSucceeded());
	// The other one looks for the targets of an objective not in the
	// mission: that objective's targets are still found.
	EXPECT_TRUE(pFind->IsSucceeded());
}

TEST_F(Objectives, ARestoredMissionRespawnsItsRecordsAndRunsAFinishedCommandAgain) {
	HandOver("kill_all", "woods");
	m_Scenario.FindChild("in_state").GetOrCreateChild("squad").CreateChild("scenario_operative_desc", "op_a").SetString("def", "soldier");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState* pRun = spWorld->GetRunState();
	for (CScenarioUnit* pGrunt : Grunts())
		pGrunt->Kill();
	pRun->Tick(0.1f);
	ASSERT_TRUE(Link(*pRun, "o_kill_all")->IsSucceeded());
	ASSERT_EQ(m_App.m_Lines.size(), 1u);
	// What a save holds: the run state as it stands, then the world goes.
	std::vector<std::string> names;
	std::vector<Vec3f> positions;
	for (I32 i = 0; i < Records().GetChildCount(); ++i) {
		names.push_back(Records().GetChild(i).GetName().GetText());
		positions.push_back(static_cast<CScenarioEntity*>(Records().GetChild(i).Get())->GetPosition());
	}
	const DBRef saved = m_Scenario.FindChild("run_state").Clone();
	spWorld = nullptr;
	ASSERT_FALSE(m_Scenario.FindChild("run_state").IsValid());
	m_Scenario.AddChild(saved, false);
	// Resumed: the same records back in the world, no new layout.
	spWorld = MakeMission(1);
	pRun = spWorld->GetRunState();
	ASSERT_EQ(Records().GetChildCount(), I32(names.size()));
	for (I32 i = 0; i < Records().GetChildCount(); ++i) {
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(Records().GetChild(i).Get());
		EXPECT_EQ(pEntity->GetName(), String(names[i].c_str()));
		EXPECT_EQ(pEntity->GetPosition(), positions[i]) << names[i];
		EXPECT_TRUE(pEntity->IsInWorld() || pEntity->IsDestroyed()) << names[i];
	}
	EXPECT_TRUE(pRun->IsRefreshDue());
	EXPECT_TRUE(pRun->GetCamera());
	EXPECT_EQ(pRun->GetSquadUnits().GetCount(), 1u);
	// The finished objective's command runs once more, as written.
	pRun->Tick(0.1f);
	EXPECT_TRUE(Link(*pRun, "o_kill_all")->IsSucceeded());
	EXPECT_EQ(m_App.m_Lines, std::vector<std::string>({"set_channel 3 1", "set_channel 3 1"}));
}
