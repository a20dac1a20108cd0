// Mission entities: their ability lists, spawning by flags, hits sent back
// by buffs (and never back again), the hit point, distances and rays.
#include "tests/scenario/MissionFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

struct SSeenHit {
	std::string target;
	I32 type, amount;
};
// Shared by the tests here. The fixture's constructor empties it, and a test empties it again
// before each further hit, so that entry 0 is the hit sent and entry 1 what came back.
std::vector<SSeenHit> g_Hits;

class CHitLog : public CScenarioEntity {
public:
	void Bind(CGameWorldScenario* pWorld) {
		m_pWorld = pWorld;
		BindStatusSets();
	}
	// Logs before the base class acts, so a hit that arrives while this one is still being handled
	// comes after it in the log.
	void ApplyHit(const SScenarioHit& hit) override {
		g_Hits.push_back({GetName().GetText(), hit.m_iType, hit.m_iAmount});
		CScenarioEntity::ApplyHit(hit);
	}
};

class ScenarioEntity : public test::MissionFixture {
protected:
	ScenarioEntity() {
		g_Hits.clear();
		m_spWorld = MakeRef<CGameWorldScenario>(m_Scenario);
		m_pRun = static_cast<CScenarioRunState*>(m_Scenario.CreateChild("scenario_run_state", "run_state").Get());
		m_pRun->SetWorld(m_spWorld);
	}
	~ScenarioEntity() override { m_pRun->RemoveEntitiesFromWorld(); }
	// The local reference ends with this method. The pointer returned stays usable because the run
	// state's entity node holds the child, so a caller must not remove the record and go on using
	// the pointer.
	CHitLog* Add(const char* name) {
		TSmartPtr<CHitLog> sp = MakeRef<CHitLog>();
		sp->SetName(name);
		m_pRun->GetEntityNode().AddChild(DBRef(sp.Get()), false);
		sp->Bind(m_spWorld);
		return sp.Get();
	}
	// The set is a temporary, but its changes last: they go to the "buff" child, made at first
	// use, and a later call finds them there.
	static SEntityStatusSet BuffsOf(CScenarioEntity* p) { return SEntityStatusSet{DBRef(p).GetOrCreateChild("buff"), nullptr}; }

	TSmartPtr<CGameWorldScenario> m_spWorld;
	TSmartPtr<CScenarioRunState> m_pRun;
};

TEST_F(ScenarioEntity, AbilityListsKeepOrderAndDuplicates) {
	const Matrix43 at = Matrix43::Identity();
	CScenarioEntity* pEntity = m_pRun->CreateEntity(m_spDb->GetRoot().ResolvePath("/game.actor.beacon"), at, false);
	ASSERT_TRUE(pEntity);
	// Three names remain of the four parts: blanks around a name go, the part of blanks alone is
	// dropped, and the second "a" stays.
	pEntity->SetString("abilities", " a, ,b , a");
	pEntity->RebuildAbilities();
	ASSERT_EQ(pEntity->GetAbilityList().GetCount(), 3u);
	EXPECT_EQ(pEntity->GetAbilityList()[0].m_Ability.Get()->GetName(), String("a"));
	EXPECT_EQ(pEntity->GetAbilityList()[1].m_Ability.Get()->GetName(), String("b"));
	EXPECT_EQ(pEntity->GetAbilityList()[2].m_Ability.Get()->GetName(), String("a"));
	// One record per ability, under the entity's "ability".
	EXPECT_EQ(DBRef(pEntity).FindChild("ability").GetChildCount(), 2);
	I32 left = 0, limit = 0;
	EXPECT_TRUE(pEntity->GetAbilityCharges(String("A"), &left, &limit));
	EXPECT_EQ(left, 3);
	EXPECT_EQ(limit, 3);
	// An ability that is listed but has no charges gives true with 0 left; false means that it is
	// not listed.
	EXPECT_TRUE(pEntity->GetAbilityCharges(String("b"), &left, &limit));
	EXPECT_EQ(left, 0);
	EXPECT_FALSE(pEntity->GetAbilityCharges(String("zz"), &left, &limit));

	pEntity->SetString("abilities", "a,b");
	// Unlike a rebuild from text, adding skips what is already there: "A" matches "a" without
	// regard to case, and only "c" is appended.
	pEntity->AddAbilities(String("A,c"));
	EXPECT_EQ(pEntity->GetAbilityText(), String("a,b,c"));
}

TEST_F(ScenarioEntity, FlagsDecideSetUpAndTheWorldObject) {
	// Spawning needs the world the objects live in.
	TSmartPtr<CGameWorldScenario> spMission = MakeMission(0);
	CScenarioRunState* pRun = spMission->GetRunState();
	const Matrix43 at = Matrix43::Identity();
	CScenarioEntity* pGhost = pRun->CreateEntity(m_spDb->GetRoot().ResolvePath("/game.actor.ghost"), at, true);
	ASSERT_TRUE(pGhost);
	EXPECT_TRUE(pGhost->IsInWorld());
	EXPECT_FALSE(pGhost->GetWorldObject());
	EXPECT_EQ(pGhost->GetFlags(), ENTITY_SET_UP | ENTITY_NO_WORLD_OBJECT);

	// Records of one definition get names of their own.
	CScenarioEntity* pFirst = pRun->CreateEntity(m_spDb->GetRoot().ResolvePath("/game.actor.spawner"), at, true);
	CScenarioEntity* pSecond = pRun->CreateEntity(m_spDb->GetRoot().ResolvePath("/game.actor.spawner"), at, true);
	ASSERT_TRUE(pFirst && pSecond);
	EXPECT_EQ(pFirst->GetName(), String("spawner"));
	EXPECT_NE(pSecond->GetName(), pFirst->GetName());
	EXPECT_EQ(FindMissionEntity(pSecond->GetName()), pSecond);
	EXPECT_EQ(FindMissionEntity(String("run_state.entity.spawner")), nullptr);
	// A dead link reads as null once the record goes.
	pRun->AddSpawnPoint(pGhost);
	ASSERT_EQ(pRun->GetSpawnPoints().GetCount(), 1u);
	DBRef(pGhost).RemoveFromParent();
	EXPECT_EQ(pRun->GetSpawnPoints()[0].Get(), nullptr);
}

class CCountingEntity : public CScenarioEntity {
public:
	bool SetupFromDef() override {
		++m_iSetUps;
		return CScenarioEntity::SetupFromDef();
	}
	int m_iSetUps = 0;
};

TEST_F(ScenarioEntity, SetUpHappensOnceAndNotForARecordThatWasSetUp) {
	TSmartPtr<CGameWorldScenario> spMission = MakeMission(0);
	const DBRef def = m_spDb->GetRoot().ResolvePath("/game.actor.ghost");
	// The first round starts without ENTITY_SET_UP and expects one set-up over two spawns. The
	// second carries the flag from the start, as a record set up earlier does, and expects none.
	for (const UI32 flags : {ENTITY_NO_WORLD_OBJECT, ENTITY_NO_WORLD_OBJECT | ENTITY_SET_UP}) {
		TSmartPtr<CCountingEntity> spEntity = MakeRef<CCountingEntity>();
		spEntity->SetFlags(flags);
		spEntity->SetDef(def);
		ASSERT_TRUE(spEntity->OnSpawn(spMission));
		// Leaving the world keeps ENTITY_SET_UP, which is what stops the second spawn from setting
		// up again.
		spEntity->RemoveFromWorld();
		ASSERT_TRUE(spEntity->OnSpawn(spMission));
		EXPECT_EQ(spEntity->m_iSetUps, (flags & ENTITY_SET_UP) ? 0 : 1);
		EXPECT_EQ(spEntity->GetFlags(), flags | ENTITY_SET_UP);
		spEntity->RemoveFromWorld();
	}
}

TEST_F(ScenarioEntity, BuffsSendHitsBackOnce) {
	CHitLog* pA = Add("a");
	CHitLog* pB = Add("b");
	SScenarioHit hit;
	hit.m_pAttacker = pA;
	hit.m_pTarget = pB;
	hit.m_iType = 3;
	hit.m_iAmount = 7;
	// Without buffs nothing comes back.
	m_pRun->ApplyHit(hit);
	ASSERT_EQ(g_Hits.size(), 1u);
	// Thorns: a fifth of a physical hit, at least 1.
	BuffsOf(pB).AddPermanent(STATUS_THORNS);
	g_Hits.clear();
	m_pRun->ApplyHit(hit);
	ASSERT_EQ(g_Hits.size(), 2u);
	EXPECT_EQ(g_Hits[1].target, "a");
	EXPECT_EQ(g_Hits[1].type, 3);
	// A fifth of 7 is 1.4, sent as 1; the 12 below gives 2.4, sent as 2.
	EXPECT_EQ(g_Hits[1].amount, 1);
	hit.m_iAmount = 12;
	g_Hits.clear();
	m_pRun->ApplyHit(hit);
	EXPECT_EQ(g_Hits[1].amount, 2);
	// Both with thorns, and one hitting itself: one return, no more.
	BuffsOf(pA).AddPermanent(STATUS_THORNS);
	g_Hits.clear();
	m_pRun->ApplyHit(hit);
	// The hit on b and the return to a. The return meets a's own thorns and must not start
	// another, or the two would answer each other without end.
	EXPECT_EQ(g_Hits.size(), 2u);
	hit.m_pTarget = pA;
	g_Hits.clear();
	m_pRun->ApplyHit(hit);
	EXPECT_EQ(g_Hits.size(), 2u);
	// The attacker's 0x20009: a fractional heal of four times the amount.
	BuffsOf(pA).Remove(STATUS_THORNS);
	BuffsOf(pB).Remove(STATUS_THORNS);
	BuffsOf(pA).AddPermanent(STATUS_HIT_HEALS_ATTACKER);
	hit.m_pTarget = pB;
	hit.m_iType = 2;
	hit.m_iAmount = 5;
	g_Hits.clear();
	m_pRun->ApplyHit(hit);
	ASSERT_EQ(g_Hits.size(), 2u);
	EXPECT_EQ(g_Hits[1].target, "a");
	EXPECT_EQ(g_Hits[1].type, 0x600);
	EXPECT_EQ(g_Hits[1].amount, 20);
	// Type 0 or amount 0 sends nothing.
	for (const auto& c : {std::pair<I32, I32>{0, 5}, std::pair<I32, I32>{2, 0}}) {
		// The heal status is still on a, so it is the 0 alone that holds the second entry back.
		// The hit itself still reaches b and is logged.
		hit.m_iType = c.first;
		hit.m_iAmount = c.second;
		g_Hits.clear();
		m_pRun->ApplyHit(hit);
		EXPECT_EQ(g_Hits.size(), 1u);
	}
	// A destroyed target takes nothing.
	pB->Destroy();
	g_Hits.clear();
	EXPECT_FALSE(m_pRun->ApplyHit(hit));
	EXPECT_TRUE(g_Hits.empty());
}

TEST_F(ScenarioEntity, HitPointsDistancesAndRays) {
	CHitLog* pE = Add("e");
	pE->SetPosition(Vec3f(1.0f, 2.0f, 3.0f));
	// The point lies 10 from the entity along z, but the offset is cut to 3, so the hit point ends
	// at 3 + 3 = 6.
	pE->SetHitPointFromWorld(Vec3f(1.0f, 2.0f, 13.0f));
	EXPECT_NEAR(pE->GetHitOffset().z, 3.0f, 0.01f);
	EXPECT_NEAR(pE->GetHitPoint().z, 6.0f, 0.01f);
	// Height is left out: 48 above still measures 0, and in the next case 3 along x and 4 along z
	// give 5.
	EXPECT_EQ(pE->DistanceTo(Vec3f(1.0f, 50.0f, 3.0f), QUERY_GROUND_DISTANCE, nullptr), 0.0f);
	EXPECT_NEAR(pE->DistanceTo(Vec3f(4.0f, 9.0f, 7.0f), QUERY_GROUND_DISTANCE, nullptr), 5.0f, 0.01f);
	I32 part = 7;
	EXPECT_EQ(pE->DistanceTo(Vec3f(4.0f, 9.0f, 7.0f), 0, &part), kScenarioNone);
	EXPECT_EQ(part, -1);

	struct SRay {
		Vec3f origin, direction;
		Real expected;
	};
	// Rays are cut with the entity's level, y = 2, and the answer is the ground distance from
	// there to (1, 3). From 12 down by 1 a step takes 10 steps, which move 3 in x and 4 in z: 5.
	// The last ray would need 10000 steps, so its origin (4, 7) is measured instead, again 5.
	const SRay rays[] = {
		{Vec3f(1, 12, 3), Vec3f(0, 1, 0), kScenarioNone},   // above, going up
		{Vec3f(1, -8, 3), Vec3f(0, -1, 0), kScenarioNone},  // below, going down
		{Vec3f(1, 2, 3), Vec3f(1, 0, 0), kScenarioNone},    // on the surface, level: +0 both
		{Vec3f(1, 12, 3), Vec3f(0.3f, -1, 0.4f), 5.0f},    // meets it 3, 4 away
		{Vec3f(1, -8, 3), Vec3f(0, 1, 0), 0.0f},             // from below, straight up
		{Vec3f(4, 2.5f, 7), Vec3f(1, -0.00005f, 0), 5.0f},   // almost level: the origin
	};
	for (const SRay& r : rays)
		EXPECT_NEAR(pE->IntersectRay(r.origin, r.direction, QUERY_GROUND_DISTANCE, &part), r.expected, 0.01f);
}

} // namespace
