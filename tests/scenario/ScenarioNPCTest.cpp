// Creatures and nests on the fixture level's "den" palettes.
#include "engine/platform/MathDevice.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/world/objects/GameObject.h"
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;
using namespace vorn::test;

namespace {

class Creatures : public MissionFixture {
protected:
	Creatures() {
		const DBRef in = m_Scenario.CreateChild("scenario_io_state", "in_state");
		in.SetString("setting", "den");
		m_spWorld = MakeMission(0);
		m_pRun = m_spWorld->GetRunState();
	}
	CScenarioEntity* Make(const char* def, const Vec3f& at) {
		Matrix43 m = Matrix43::Identity();
		m.SetRow(3, at);
		return m_pRun->CreateEntity(m_spDb->GetRoot().ResolvePath(def), m, true);
	}
	CScenarioNPCGenerator* MakeNest(const char* def = "/game.actor.nest") {
		CScenarioEntity* pEntity = Make(def, Vec3f(30.5f, 0, 30.5f));
		EXPECT_TRUE(IsKindOf(pEntity, &CScenarioNPCGenerator::s_ClassDesc));
		return static_cast<CScenarioNPCGenerator*>(pEntity);
	}
	// The NPCs the nest made, in the order they were made.
	std::vector<CScenarioNPC*> Spawns(CScenarioNPCGenerator* pNest) {
		std::vector<CScenarioNPC*> found;
		for (I32 i = 0; i < Records().GetChildCount(); ++i) {
			CDBNode* pNode = Records().GetChild(i).GetNode();
			if (pNode && pNode != pNest && IsKindOf(pNode, &CScenarioNPC::s_ClassDesc) &&
				DBRef(pNode).GetString("generator", s_strNone) == pNest->GetName())
				found.push_back(static_cast<CScenarioNPC*>(pNode));
		}
		return found;
	}
	// Seconds of updates until the nest's live count reaches the wanted
	// value; -1 when it does not within the limit.
	Real RunUntilCount(CScenarioNPCGenerator* pNest, I32 count, Real limit) {
		for (Real t = 0.0f; t < limit; t += 0.1f) {
			if (pNest->GetSpawnCount() == count)
				return t;
			pNest->Update(false, 0.1f);
		}
		return pNest->GetSpawnCount() == count ? limit : -1.0f;
	}
	const String s_strNone;
	TSmartPtr<CGameWorldScenario> m_spWorld;
	CScenarioRunState* m_pRun = nullptr;
};

} // namespace

TEST_F(Creatures, ANestSpawnsEveryFourToSixSecondsUntilFiveLive) {
	for (UI32 seed = 1; seed <= 5; ++seed) {
		GetMathDevice()->Seed(seed);
		CScenarioNPCGenerator* pNest = MakeNest();
		ASSERT_TRUE(pNest);
		EXPECT_EQ(pNest->GetSpawnMaxCount(), 5);
		EXPECT_EQ(pNest->GetSpawnInterval(), 5.0f);
		const Real first = RunUntilCount(pNest, 1, 10.0f);
		EXPECT_GE(first, 4.0f - 0.11f) << seed;
		EXPECT_LE(first, 6.0f + 0.11f) << seed;
		EXPECT_TRUE(pNest->HasSpawned());
		EXPECT_TRUE(pNest->IsDestroyedForObjectives());
		// The spawn stands at the entry's offset, facing the nest's way,
		// unreachable while it hatches; the nest shows its own action.
		std::vector<CScenarioNPC*> spawns = Spawns(pNest);
		ASSERT_EQ(spawns.size(), 1u);
		EXPECT_EQ(spawns[0]->GetPosition(), Vec3f(30.5f, 0, 32.5f));
		EXPECT_EQ(spawns[0]->GetActionType(), 0x1000u);
		EXPECT_EQ(spawns[0]->GetActionDuration(), 0.5f);
		EXPECT_FALSE(spawns[0]->CanBeTargeted());
		EXPECT_EQ(pNest->GetActionType(), 0x3000u);
		EXPECT_EQ(pNest->GetActionDuration(), 2.0f);
		EXPECT_GE(RunUntilCount(pNest, 5, 40.0f), 0.0f) << seed;
		RunUntilCount(pNest, 6, 20.0f);
		EXPECT_EQ(pNest->GetSpawnCount(), 5);
		EXPECT_EQ(Spawns(pNest).size(), 5u);
		// One dies: it leaves the count at once, and the timer runs again.
		Spawns(pNest)[2]->Kill();
		EXPECT_EQ(pNest->GetSpawnCount(), 4);
		const Real again = RunUntilCount(pNest, 5, 10.0f);
		EXPECT_GE(again, 0.0f) << seed;
		EXPECT_LE(again, 6.1f) << seed;
		for (CScenarioNPC* pSpawn : Spawns(pNest)) {
			TSmartPtr<CScenarioNPC> spKeep(pSpawn);
			pSpawn->Destroy();
			DBRef(pSpawn).RemoveFromParent();
		}
		TSmartPtr<CScenarioNPCGenerator> spKeep(pNest);
		pNest->Destroy();
		DBRef(pNest).RemoveFromParent();
	}
}

TEST_F(Creatures, TheFirstSpawnBreaksABreakableNestAndSpawnFxPicksTheEntrance) {
	CScenarioNPCGenerator* pNest = MakeNest("/game.actor.mound_nest");
	ASSERT_TRUE(pNest);
	ASSERT_TRUE(IsKindOf(pNest->GetWorldObject(), &CGameObject::s_ClassDesc));
	const CGameObject* pMound = static_cast<const CGameObject*>(pNest->GetWorldObject());
	ASSERT_TRUE(pMound->IsBreakable());
	EXPECT_FALSE(pMound->IsBroken());
	ASSERT_GE(RunUntilCount(pNest, 1, 10.0f), 0.0f);
	EXPECT_TRUE(pMound->IsBroken());
	// Broken once, it goes on breeding; with "spawn_fx" 1 its brood enters
	// with the other entrance.
	DBRef(pNest).SetUI32("spawn_fx", 1);
	ASSERT_GE(RunUntilCount(pNest, 2, 10.0f), 0.0f);
	EXPECT_TRUE(pMound->IsBroken());
	EXPECT_EQ(Spawns(pNest).back()->GetActionType(), 0x2000u);
}

TEST_F(Creatures, ACyclingPaletteTakesItsEntriesInTurnFromTheSecond) {
	CScenarioNPCGenerator* pNest = MakeNest("/game.actor.cycle_nest");
	ASSERT_TRUE(pNest);
	EXPECT_EQ(pNest->GetSpawnMaxCount(), 10);
	std::vector<std::string> defs;
	for (I32 n = 1; n <= 6; ++n) {
		ASSERT_GE(RunUntilCount(pNest, n, 5.0f), 0.0f) << n;
		defs.push_back(Spawns(pNest).back()->GetDefPath().GetText());
	}
	EXPECT_EQ(defs, std::vector<std::string>({"/game.actor.imp_b", "/game.actor.imp_c", "/game.actor.imp_a",
											   "/game.actor.imp_b", "/game.actor.imp_c", "/game.actor.imp_a"}));
	// "dir" (1, 0, 0) in the nest's axes: the entry's spawn faces +x.
	const CScenarioNPC* pFirst = Spawns(pNest)[0];
	EXPECT_EQ(pFirst->GetPosition(), Vec3f(31.5f, 0, 30.5f));
	EXPECT_NEAR(pFirst->GetForward().x, 1.0f, 0.01f);
}

TEST_F(Creatures, WaitingForAnEnemyHoldsTheTimerShortOfTheLastSecond) {
	CScenarioNPCGenerator* pNest = MakeNest();
	ASSERT_TRUE(pNest);
	DBRef(pNest).SetBool("spawn_on_enemy", true);
	const Real start = pNest->GetSpawnTimer();
	EXPECT_LT(RunUntilCount(pNest, 1, 30.0f), 0.0f);
	EXPECT_EQ(pNest->GetSpawnTimer(), start);
	// Once in the last second it runs on without anyone in sight.
	pNest->SetSpawnTimer(pNest->GetSpawnInterval() - 1.0f);
	const Real t = RunUntilCount(pNest, 1, 3.0f);
	EXPECT_GE(t, 0.9f);
	EXPECT_LE(t, 1.2f);
}

TEST_F(Creatures, ASpawnThatMakesNoCreatureLeavesTheCountAlone) {
	CScenarioNPCGenerator* pNest = MakeNest("/game.actor.empty_nest");
	ASSERT_TRUE(pNest);
	for (int i = 0; i < 300; ++i)
		pNest->Update(false, 0.1f);
	EXPECT_TRUE(pNest->HasSpawned());
	EXPECT_EQ(pNest->GetSpawnCount(), 0);
	// Whatever was made of the entity entry does not belong to the nest.
	EXPECT_TRUE(Spawns(pNest).empty());
}

TEST_F(Creatures, ADeadCreatureIsRemovedFiveSecondsAfterItsDeath) {
	CScenarioEntity* pEntity = Make("/game.actor.imp_a", Vec3f(30.5f, 0, 10.5f));
	ASSERT_TRUE(IsKindOf(pEntity, &CScenarioNPC::s_ClassDesc));
	CScenarioNPC* pImp = static_cast<CScenarioNPC*>(pEntity);
	pImp->Kill();
	for (int i = 0; i < 49; ++i)
		pImp->Update(false, 0.1f);
	EXPECT_FALSE(pImp->IsDestroyed());
	pImp->Update(false, 0.2f);
	EXPECT_TRUE(pImp->IsDestroyed());
}

TEST_F(Creatures, AWanderingCreatureHeadsSomewhereWithinSeven) {
	CScenarioEntity* pEntity = Make("/game.actor.imp_b", Vec3f(30.5f, 0, 10.5f));
	CScenarioNPC* pImp = static_cast<CScenarioNPC*>(pEntity);
	pImp->SetThinkTimer(5.05f);
	pImp->Update(false, 0.1f);
	EXPECT_GE(pImp->GetThinkTimer(), -2.1f);
	EXPECT_LE(pImp->GetThinkTimer(), 2.1f);
	const Vec3f to = pImp->m_vGoto - Vec3f(30.5f, 0, 10.5f);
	// Seven each way, and up to seven more along the clearance gradient.
	EXPECT_LE(std::abs(to.x), 14.01f);
	EXPECT_LE(std::abs(to.z), 14.01f);
	EXPECT_GT(to.x * to.x + to.z * to.z, 0.0f);
}

TEST_F(Creatures, ACreatureHoldsInsideItsPreferredDistanceAndBacksOffInsideItsMinimum) {
	// imp_a: attack range 1 to 5, so the preferred distance is 4.
	m_Scenario.FindChild("in_state").GetOrCreateChild("squad");
	CScenarioEntity* pSoldier = Make("/game.actor.soldier", Vec3f(40.5f, 0, 40.5f));
	ASSERT_TRUE(IsKindOf(pSoldier, &CScenarioUnit::s_ClassDesc));
	CScenarioUnit* pTarget = static_cast<CScenarioUnit*>(pSoldier);
	struct SCase {
		Real distance;
		Real goalFromTarget; // how far from the target "goto" lands
	};
	// Beyond 4: straight at it; 1 to 4: stays; inside 1: back to 3.6.
	const SCase cases[] = {{8.0f, 0.0f}, {3.0f, 3.0f}, {0.6f, 3.6f}};
	for (const SCase& c : cases) {
		CScenarioNPC* pImp = static_cast<CScenarioNPC*>(Make("/game.actor.imp_a", Vec3f(40.5f - c.distance, 0, 40.5f)));
		pImp->SetThinkTimer(0.0f);
		pImp->AddSighting(pTarget, false);
		pImp->Update(false, 0.01f);
		EXPECT_EQ(pImp->GetTarget(), pTarget) << c.distance;
		const Vec3f d = pImp->m_vGoto - pTarget->GetPosition();
		EXPECT_NEAR(std::sqrt(d.x * d.x + d.z * d.z), c.goalFromTarget, 0.05f) << c.distance;
		TSmartPtr<CScenarioNPC> spKeep(pImp);
		pImp->Destroy();
		DBRef(pImp).RemoveFromParent();
	}
}

TEST_F(Creatures, ARabidCreatureHeadsBesideItsTargetJustAfterThinking) {
	CScenarioUnit* pTarget = static_cast<CScenarioUnit*>(Make("/game.actor.soldier", Vec3f(40.5f, 0, 40.5f)));
	int beside = 0;
	for (int attempt = 0; attempt < 6; ++attempt) {
		CScenarioNPC* pImp = static_cast<CScenarioNPC*>(Make("/game.actor.rabid_imp", Vec3f(32.5f, 0, 40.5f)));
		pImp->SetThinkTimer(0.0f);
		pImp->AddSighting(pTarget, false);
		pImp->Update(false, 0.01f);
		const Vec3f strafe = pImp->GetStrafeOffset();
		if (strafe.x * strafe.x + strafe.z * strafe.z > 0.0001f) {
			++beside;
			// Across the line to the target, 3.6 to 10.8 long, and "goto" there
			// (within the walker's own placement of its goal).
			EXPECT_NEAR(strafe.x, 0.0f, 0.01f);
			EXPECT_GE(std::abs(strafe.z), 3.6f - 0.01f);
			EXPECT_LE(std::abs(strafe.z), 10.8f + 0.01f);
			const Vec3f goal = pTarget->GetPosition() + strafe;
			EXPECT_NEAR(pImp->m_vGoto.x, goal.x, 0.1f);
			EXPECT_NEAR(pImp->m_vGoto.z, goal.z, 0.1f);
		}
		TSmartPtr<CScenarioNPC> spKeep(pImp);
		pImp->Destroy();
		DBRef(pImp).RemoveFromParent();
	}
	EXPECT_GT(beside, 0);
}

TEST_F(Creatures, AnImmobileCreatureChoosesItsTargetAfreshEveryFrame) {
	CScenarioUnit* pTarget = static_cast<CScenarioUnit*>(Make("/game.actor.soldier", Vec3f(40.5f, 0, 40.5f)));
	// The nest is a creature that stands; without sightings it has none.
	CScenarioNPCGenerator* pNest = MakeNest();
	DBRef(pNest).SetString("target", pTarget->GetName().GetText());
	static_cast<CScenarioNPC*>(pNest)->CScenarioNPC::Update(false, 0.01f);
	EXPECT_EQ(pNest->GetTarget(), nullptr);
}
