// The mission world on the fixture level: the records it binds in each
// "state", the level entities it hands to the run state, locators it
// leaves out, pausing, the clear colour, the fog kept through a save, and
// what its destruction leaves on the scenario node.
#include "engine/platform/Platform.h"
#include "game/scenario/ScenarioCamera.h"
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

using MissionWorld = test::MissionFixture;

bool IsSpawned(const DBRef& level, const char* name) {
	const db::CDBGameLocator* pLocator = AsGameLocator(level.FindChild("locators").FindChild(name));
	return pLocator && pLocator->IsSpawned();
}

TEST_F(MissionWorld, ANewMissionTakesLevelEntitiesByTheirPolicy) {
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CScenarioRunState* pRun = spWorld->GetRunState();
	ASSERT_TRUE(pRun);
	EXPECT_FALSE(pRun->IsPaused(PAUSE_ANY));
	// Adopted: a record of the same name with its object, set up once.
	const DBRef beacon = Records().FindChild("beacon_n");
	ASSERT_TRUE(IsKindOf(beacon.Get(), &CScenarioEntity::s_ClassDesc));
	CScenarioEntity* pBeacon = static_cast<CScenarioEntity*>(beacon.Get());
	EXPECT_EQ(pBeacon->GetFlags(), ENTITY_SET_UP);
	EXPECT_TRUE(pBeacon->GetWorldObject());
	EXPECT_TRUE(pBeacon->IsInWorld());
	// "ambush2" is not held by an empty tag list.
	EXPECT_FALSE(Records().FindChild("beacon_s").IsValid());
	// The spawn point and the dormant candidate reached the layout, which
	// had nothing to put on them: no record, and both lists used up.
	EXPECT_EQ(Records().GetChildCount(), 3);
	EXPECT_TRUE(IsKindOf(Records().FindChild("default_camera").Get(), &CScenarioCamera::s_ClassDesc));
	EXPECT_FALSE(Records().FindChild("spawner_1").IsValid());
	EXPECT_FALSE(Records().FindChild("dormant_1").IsValid());
	EXPECT_EQ(pRun->GetSpawnPoints().GetCount(), 0u);
	EXPECT_EQ(pRun->GetDormantCandidates().GetCount(), 0u);
	// Null points in any case, the far edge and "noauto" spawn nothing.
	const DBRef level = Level();
	EXPECT_TRUE(IsSpawned(level, "crate_1"));
	EXPECT_FALSE(IsSpawned(level, "crate_noauto"));
	EXPECT_FALSE(IsSpawned(level, "crate_edge"));
	EXPECT_FALSE(IsSpawned(level, "null_a"));
	EXPECT_FALSE(IsSpawned(level, "null_b"));
	// Exits: the start edge, then exit locators; the one within 5 goes.
	ASSERT_EQ(pRun->GetExitLocators().GetCount(), 2u);
	EXPECT_EQ(pRun->GetExitLocators()[0].GetName(), String("start_a"));
	EXPECT_EQ(pRun->GetExitLocators()[1].GetName(), String("start_c"));
	DumpAgainstGolden("mission_new.txt");
}

TEST_F(MissionWorld, AFlavourAsksForItsTagCount) {
	m_Scenario.CreateChild("scenario_io_state", "in_state").SetString("tags", "ambush");
	TSmartPtr<CGameWorldScenario> spOnce = MakeMission(0);
	EXPECT_FALSE(Records().FindChild("beacon_s").IsValid());
	spOnce = nullptr;
	m_Scenario.FindChild("in_state").SetString("tags", "kill,ambush2");
	TSmartPtr<CGameWorldScenario> spTwice = MakeMission(0);
	EXPECT_TRUE(Records().FindChild("beacon_s").IsValid());
}

TEST_F(MissionWorld, StateZeroRunsOnlyTheBaseWorld) {
	m_Scenario.RemoveChild("state");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	m_Scenario.RemoveChild("state");
	CScenarioRunState* pRun = spWorld->GetRunState();
	spWorld->Update(0.5f);
	spWorld->Update(0.7f);
	EXPECT_EQ(pRun->GetTickTimer(), 0.0f);
	m_Scenario.SetUI32("state", 1);
	spWorld->Update(0.5f);
	EXPECT_EQ(pRun->GetTickTimer(), 0.5f);
	// Any pause bit holds the tick.
	pRun->Pause(PAUSE_INTERACTION);
	spWorld->Update(0.25f);
	EXPECT_EQ(pRun->GetTickTimer(), 0.5f);
}

TEST_F(MissionWorld, StateTwoKeepsTheResultsAndPausesFromTheFirstUpdate) {
	m_Scenario.CreateChild("scenario_io_state", "out_state").SetI32("cash", 40);
	m_Scenario.CreateChild("scenario_run_state", "run_state").SetString("objs", "stale");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(2);
	DumpAgainstGolden("mission_over.txt");
	EXPECT_EQ(m_Scenario.FindChild("out_state").GetI32("cash", 0), 40);
	EXPECT_EQ(spWorld->GetRunState()->GetObjectives(), String(""));
	EXPECT_FALSE(spWorld->GetRunState()->IsPaused(PAUSE_MISSION_OVER));
	spWorld->Update(0.1f);
	EXPECT_TRUE(spWorld->GetRunState()->IsPaused(PAUSE_MISSION_OVER));
	EXPECT_EQ(spWorld->GetRunState()->GetTickTimer(), 0.0f);
}

TEST_F(MissionWorld, DestructionLeavesTheHandOverRecordsAndStateZero) {
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	const db::CDBGameLocator* pBeacon = AsGameLocator(Records().FindChild("beacon_n"));
	ASSERT_TRUE(pBeacon);
	spWorld = nullptr;
	DumpAgainstGolden("mission_left.txt");
	EXPECT_TRUE(m_Scenario.FindChild("in_state").IsValid());
	EXPECT_TRUE(m_Scenario.FindChild("out_state").IsValid());
	EXPECT_FALSE(m_Scenario.FindChild("run_state").IsValid());
	EXPECT_EQ(m_Scenario.GetUI32("state", 9), 0u);
}

TEST_F(MissionWorld, ANewRunStateIsPausedUntilItsLayoutStands) {
	const DBRef run = m_Scenario.CreateChild("scenario_run_state", "fresh");
	ASSERT_TRUE(IsKindOf(run.Get(), &CScenarioRunState::s_ClassDesc));
	CScenarioRunState* pRun = static_cast<CScenarioRunState*>(run.Get());
	EXPECT_TRUE(pRun->IsPaused(PAUSE_ANY));
	EXPECT_TRUE(pRun->IsPaused(PAUSE_PLAYER));
	EXPECT_FALSE(pRun->Generate()); // no world
	EXPECT_FALSE(pRun->IsPaused(PAUSE_ANY));
}

TEST_F(MissionWorld, TheClearColourIsOpaqueBlackWhateverTheLevelSays) {
	Level().SetString("clearcolor", "1 0.5 0.5 0.5");
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(1);
	spWorld->Render(nullptr, false);
	EXPECT_EQ(spWorld->GetClearColor(), Color4(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(MissionWorld, ASavedRunningMissionResumesWithItsFog) {
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	m_Scenario.SetUI32("state", 1);
	// The beacon reveals 6 around itself each frame.
	spWorld->Update(0.1f);
	EXPECT_TRUE(spWorld->IsRevealed(8.5f, 0.0f, 8.5f, 0.5f));
	EXPECT_FALSE(spWorld->IsRevealed(40.0f, 0.0f, 40.0f, 0.5f));
	const UI32 explored = spWorld->GetRevealExplored().GetCount();
	ASSERT_GT(explored, 0u);
	// The pre-save event writes the fog into the run state.
	CPlatform::Get()->m_evPreSave.Raise(Event_PreSave());
	ASSERT_TRUE(m_Scenario.FindChild("run_state").FindChild("fowblob").IsValid());
	// A save's copy of the scenario node comes back as it was written.
	const DBRef saved = m_Scenario.Clone();
	spWorld = nullptr;
	m_Scenario.GetParent().AddChild(saved, false);
	m_Scenario = saved;
	m_Host.m_Scenario = saved;
	const UI32 before = UI32(Records().GetChildCount());
	TSmartPtr<CGameWorldScenario> spResumed = MakeMission(1);
	CScenarioRunState* pResumed = spResumed->GetRunState();
	// Not laid out again (still paused), level entities not taken again.
	EXPECT_TRUE(pResumed->IsPaused(PAUSE_PLAYER));
	EXPECT_EQ(UI32(Records().GetChildCount()), before);
	EXPECT_EQ(pResumed->GetSpawnPoints().GetCount(), 0u);
	EXPECT_EQ(spResumed->GetRevealExplored().GetCount(), explored);
	// The refresh tick runs once while paused and shows the frame as saved.
	EXPECT_TRUE(pResumed->IsRefreshDue());
	spResumed->Update(0.1f);
	EXPECT_FALSE(pResumed->IsRefreshDue());
	EXPECT_TRUE(spResumed->IsRevealed(8.5f, 0.0f, 8.5f, 0.5f));
	EXPECT_FALSE(spResumed->IsRevealed(40.0f, 0.0f, 40.0f, 0.5f));
}

TEST_F(MissionWorld, ASmoothEditMovesTheRecordsCharacter) {
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	db::CDBGameLocator* pLocator = AsGameLocator(Level().FindChild("locators").FindChild("runner_1"));
	CScenarioEntity* pRecord = static_cast<CScenarioEntity*>(Records().FindChild("runner_1").GetNode());
	ASSERT_TRUE(pLocator && pRecord);
	CWorldObject* pShown = pRecord->GetWorldObject();
	ASSERT_TRUE(pShown && IsKindOf(pShown, &CGameCharacter::s_ClassDesc));
	pLocator->SetPosition(Vec3f(3.5f, 0.0f, 2.5f));
	spWorld->OnInstanceChanged(pLocator, true);
	EXPECT_EQ(pRecord->GetWorldObject(), pShown);
	EXPECT_EQ(pShown->GetWorldTransform().Row(3), Vec3f(3.5f, 0.0f, 2.5f));
}

TEST_F(MissionWorld, LevelEntitiesDespawnAndMoveThroughTheirRecords) {
	TSmartPtr<CGameWorldScenario> spWorld = MakeMission(0);
	CDBNode* pLevelBeacon = Level().FindChild("locators").FindChild("beacon_n").GetNode();
	CScenarioEntity* pRecord = static_cast<CScenarioEntity*>(Records().FindChild("beacon_n").GetNode());
	ASSERT_TRUE(pLevelBeacon && pRecord);
	// Moved: the record follows and its object is made again there.
	db::CDBGameLocator* pLocator = AsGameLocator(pLevelBeacon);
	pLocator->SetPosition(Vec3f(12.5f, 0.0f, 3.5f));
	// Held, so that the new object cannot take the old one's address.
	const TSmartPtr<CWorldObject> spOld(pRecord->GetWorldObject());
	spWorld->OnInstanceChanged(pLocator, false);
	EXPECT_EQ(pRecord->GetPosition(), Vec3f(12.5f, 0.0f, 3.5f));
	EXPECT_TRUE(pRecord->GetWorldObject());
	EXPECT_NE(pRecord->GetWorldObject(), spOld.Get());
	// Despawned: the record is destroyed, and the next tick drops it.
	spWorld->DespawnLocator(pLocator);
	EXPECT_TRUE(pRecord->IsDestroyed());
	m_Scenario.SetUI32("state", 1);
	spWorld->Update(0.1f);
	EXPECT_FALSE(Records().FindChild("beacon_n").IsValid());
}

} // namespace
