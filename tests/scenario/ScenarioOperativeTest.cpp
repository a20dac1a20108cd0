// The squad's operatives in a mission: their keys, standing orders and
// the order queries, their stats written back into a description, and the
// campaign operative behind them (weapon level, health and morale).
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "tests/scenario/MissionFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace vorn;

namespace {

class MissionOperatives : public test::MissionFixture {
protected:
	MissionOperatives() {
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		m_spWorld = MakeMission(0);
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
	}
	template <class T> T* Make(const char* kind, const char* def, const char* name, const Vec3f& position) {
		T* pEntity = static_cast<T*>(Records().CreateChild(kind, name).Get());
		pEntity->SetPosition(position);
		pEntity->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pEntity->OnSpawn(m_spWorld.Get())) << def;
		return pEntity;
	}
	CScenarioOperative* Operative(const char* name, const Vec3f& position) {
		return Make<CScenarioOperative>("scenario_operative", "/units.operative", name, position);
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
};

TEST_F(MissionOperatives, KeysFollowTheUnitsInTheirOrder) {
	CScenarioOperative* pOp = Operative("op", Vec3f(2, 0, 2));
	const CDBNode* pNode = pOp;
	I32 first = -1;
	for (UI32 i = 0; i < pNode->GetParamCount(); ++i)
		if (pNode->GetParam(i)->m_Name == String("stopfire"))
			first = I32(i);
	ASSERT_GE(first, 0);
	const char* const keys[] = {"stopfire", "combat_t", "soo_order", "soo_context", "soo_target", "soo_target_subidx",
		"soo_pos", "portrait", "display_name", "gender", "AILMENT_expsick", "AILMENT_deathdoor", "AILMENT_exhaust",
		"AILMENT_demoral"};
	for (UI32 k = 0; k < sizeof(keys) / sizeof(keys[0]); ++k)
		EXPECT_STREQ(pNode->GetParam(UI32(first) + k)->m_Name.GetText(), keys[k]);
	EXPECT_TRUE(pOp->IsStopFire());
	EXPECT_EQ(pOp->GetOrderSubIndex(), -1);
	EXPECT_STREQ(pOp->GetGender().GetText(), "male");
}

TEST_F(MissionOperatives, OrdersAndTheirQueries) {
	CScenarioOperative* pOp = Operative("op", Vec3f(2, 0, 2));
	CScenarioUnit* pFoe = Make<CScenarioUnit>("scenario_unit", "/seers.mutant", "foe", Vec3f(9, 0, 9));
	CScenarioObject* pTower = Make<CScenarioObject>("scenario_object", "/objects.tower", "tower", Vec3f(20, 0, 20));

	// A move order: to the place; "stopfire" follows the combat timer only
	// when the operative was standing.
	pOp->SetCombatTimer(0.7f);
	pOp->OrderMove(Vec3f(6, 0, 2));
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_MOVE);
	EXPECT_FALSE(pOp->IsStopFire());
	EXPECT_TRUE(pOp->IsInCombat());
	EXPECT_EQ(pOp->m_vGoto, Vec3f(6, 0, 2));
	pOp->SetCombatTimer(0.1f);
	pOp->OrderMove(Vec3f(7, 0, 2));
	EXPECT_FALSE(pOp->IsStopFire());

	// Attack: standing still, firing held, the unit's own target dropped.
	pOp->OrderAttack(pFoe);
	EXPECT_EQ(pOp->GetAttackOrderTarget(), pFoe);
	EXPECT_EQ(pOp->GetOccupyOrderTarget(), nullptr);
	EXPECT_EQ(pOp->GetCapturePointTarget(), nullptr);
	EXPECT_FALSE(pOp->m_bGoto);
	EXPECT_TRUE(pOp->IsStopFire());
	pOp->OrderAttack(nullptr);
	EXPECT_EQ(pOp->GetAttackOrderTarget(), pFoe);

	// Occupy: walk to the entry point; the query answers the object.
	ASSERT_TRUE(pOp->OrderOccupy(pTower));
	EXPECT_EQ(pOp->m_vGoto, pTower->GetEntryPosition());
	EXPECT_EQ(pOp->GetOccupyOrderTarget(), pTower);
	EXPECT_EQ(pOp->GetAttackOrderTarget(), nullptr);
	EXPECT_FALSE(pOp->IsStopFire());
	EXPECT_FALSE(pOp->OrderOccupy(nullptr));
	// Inside, a move order leaves the object first.
	ASSERT_TRUE(pTower->AddOccupant(pOp));
	pOp->OrderMove(Vec3f(1, 0, 1));
	EXPECT_EQ(pOp->GetOccupied(), nullptr);
	EXPECT_EQ(pTower->GetOccupant(0), nullptr);

	// Nothing to work without a capture point; abilities and halt.
	EXPECT_FALSE(pOp->OrderInteract(pTower, -1));
	EXPECT_FALSE(pOp->OrderInteract(nullptr, 0));
	pOp->OrderUseAbilityAt("grenade", Vec3f(3, 0, 3));
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_ABILITY);
	EXPECT_STREQ(pOp->GetOrderContext().GetText(), "grenade");
	EXPECT_EQ(pOp->GetOrderPosition(), Vec3f(3, 0, 3));
	EXPECT_EQ(pOp->GetOrderTarget(), nullptr);
	pOp->OrderUseAbilityOn("heal", pFoe);
	EXPECT_EQ(pOp->GetOrderTarget(), pFoe);
	pOp->Halt();
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_NONE);
	EXPECT_EQ(pOp->GetOrderTarget(), nullptr);
	EXPECT_EQ(pOp->m_vGoto, pOp->GetPosition());

	// A target that dies or goes is no attack target any more.
	pOp->OrderAttack(pFoe);
	pFoe->Destroy();
	EXPECT_EQ(pOp->GetAttackOrderTarget(), nullptr);
}

TEST_F(MissionOperatives, StatsGoBackIntoTheDescription) {
	CScenarioOperative* pOp = Operative("op", Vec3f(2, 0, 2));
	pOp->Stats().Damage(30);
	pOp->Stats().mod_health = 2.0f;
	TSmartPtr<CScenarioOperativeDesc> spDesc = MakeRef<CScenarioOperativeDesc>();
	pOp->WriteStatsToDesc(spDesc);
	EXPECT_EQ(spDesc->GetStats().GetHealth(), pOp->Stats().GetHealth());
	EXPECT_EQ(spDesc->GetStats().health_max, pOp->Stats().health_max);
	EXPECT_EQ(spDesc->GetStats().mod_health, 1.0f);
	pOp->WriteStatsToDesc(nullptr);
}

} // namespace

namespace {

TEST_F(MissionOperatives, TheUpdateCarriesOutTheOrders) {
	CScenarioOperative* pOp = Operative("op", Vec3f(2.5f, 0, 2.5f));
	CScenarioRunState* pRun = m_spWorld->GetRunState();
	ASSERT_EQ(pRun->GetSquadUnits().GetCount(), 1u);
	EXPECT_EQ(pRun->GetSquadUnits()[0].Get(), pOp);
	CTileMap& map = m_spWorld->GetTileMap();
	for (int z = 0; z < 40; ++z)
		for (int x = 0; x < 40; ++x)
			map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = 0;
	map.SetBounds(0.0f, 0.0f, 40.0f, 40.0f);
	map.RebuildDistanceField();
	const Real dt = 1.0f / 60.0f;

	// Occupy: walks to the entry point and is taken in; the order ends.
	CScenarioObject* pTower = Make<CScenarioObject>("scenario_object", "/objects.tower", "tower", Vec3f(6.5f, 0, 5.5f));
	ASSERT_TRUE(pOp->OrderOccupy(pTower));
	for (int frame = 0; frame < 600 && pOp->GetOrder() != CScenarioOperative::ORDER_NONE; ++frame)
		pOp->Update(false, dt);
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_NONE);
	EXPECT_EQ(pOp->GetOccupied(), pTower);

	// Move: out of the tower, walking until it arrives; then the order ends.
	pOp->OrderMove(Vec3f(12.5f, 0, 2.5f));
	EXPECT_EQ(pOp->GetOccupied(), nullptr);
	for (int frame = 0; frame < 900 && pOp->GetOrder() == CScenarioOperative::ORDER_MOVE; ++frame)
		pOp->Update(false, dt);
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_NONE);
	EXPECT_LT((pOp->GetPosition() - Vec3f(12.5f, 0, 2.5f)).Length(), 0.5f);

	// Attack: the order's target becomes the unit's; one that dies ends it.
	CScenarioUnit* pFoe = Make<CScenarioUnit>("scenario_unit", "/seers.mutant", "foe", Vec3f(14.5f, 0, 2.5f));
	pOp->OrderAttack(pFoe);
	pOp->Update(false, dt);
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_ATTACK);
	pFoe->Kill();
	pOp->Update(false, dt);
	EXPECT_EQ(pOp->GetOrder(), CScenarioOperative::ORDER_NONE);

	// Out of the world it leaves the squad list.
	pOp->RemoveFromWorld();
	EXPECT_EQ(pRun->GetSquadUnits().GetCount(), 0u);
}

// A campaign operative as the barracks would answer it: health and morale
// clamped to 0..100 (health answered as at least 1), every delta recorded.
class CScriptedCampaignOperative : public IScenarioCampaignOperative {
public:
	UI32 GetWeaponLevel() const override { return m_uiWeaponLevel; }
	UI32 GetHealth() const override { return m_iHealth < 1 ? 1u : UI32(m_iHealth); }
	UI32 GetMorale() const override { return UI32(m_iMorale); }
	void AddHealth(I32 delta) override {
		m_aiHealthDeltas.push_back(delta);
		m_iHealth = std::clamp(m_iHealth + delta, 0, 100);
	}
	void AddMorale(I32 delta) override {
		m_aiMoraleDeltas.push_back(delta);
		m_iMorale = std::clamp(m_iMorale + delta, 0, 100);
	}
	void AddTouristHappiness(I32) override {}
	TArray<String> GetMissionAbilityNames() const override { return TArray<String>(); }

	UI32 m_uiWeaponLevel = 1;
	I32 m_iHealth = 80;
	I32 m_iMorale = 50;
	std::vector<I32> m_aiHealthDeltas, m_aiMoraleDeltas;
};

TEST_F(MissionOperatives, TheWeaponLevelChoosesTheAutoAttackEffects) {
	// (weapon level, normal effect, sniper-nest effect): from the level
	// (at most 5) down to 1 until both are found; none without a campaign
	// operative, so the definition's stays.
	struct SCase {
		I32 level;
		const char* normal;
		const char* nest;
	};
	const SCase cases[] = {{7, "shot_3", "nest_2"}, {3, "shot_3", "nest_2"}, {2, "shot_1", "nest_2"},
		{0, "shot_1", ""}, {-1, "", ""}};
	for (const SCase& c : cases) {
		CScriptedCampaignOperative campaign;
		campaign.m_uiWeaponLevel = UI32(c.level < 0 ? 0 : c.level);
		const std::string name = "armed" + std::to_string(c.level + 1);
		if (c.level >= 0)
			m_Host.m_Campaign[name] = &campaign;
		CScenarioOperative* pOp = Make<CScenarioOperative>("scenario_operative", "/units.armed", name.c_str(), Vec3f(2, 0, 2));
		EXPECT_STREQ(pOp->GetAutoAttackEffectName(0).GetText(), c.normal) << c.level;
		EXPECT_STREQ(pOp->GetAutoAttackEffectName(1).GetText(), c.nest) << c.level;
		pOp->RemoveFromWorld();
		m_Host.m_Campaign.clear();
	}
}

TEST_F(MissionOperatives, HealthAndMoraleFlowBackEveryFrame) {
	CScriptedCampaignOperative campaign;
	m_Host.m_Campaign["op"] = &campaign;
	CScenarioOperative* pOp = Operative("op", Vec3f(2.5f, 0, 2.5f));
	pOp->Stats().health = 90;
	pOp->Stats().morale = 40;
	const Real dt = 1.0f / 60.0f;
	pOp->Update(false, dt);
	pOp->Update(false, dt);
	pOp->Stats().health = 0;
	pOp->Update(false, dt);
	pOp->Update(false, dt);
	// Each frame the mission's value less the campaign's answer (a health
	// of 0 answers 1, so a dead operative keeps pushing it down).
	EXPECT_EQ(campaign.m_aiHealthDeltas, (std::vector<I32>{10, 0, -90, -1}));
	EXPECT_EQ(campaign.m_aiMoraleDeltas, (std::vector<I32>{-10, 0, 0, 0}));
	EXPECT_EQ(campaign.m_iHealth, 0);

	// Without its campaign operative it still updates and writes nothing.
	m_Host.m_Campaign.clear();
	pOp->Stats().health = 70;
	pOp->Update(false, dt);
	EXPECT_EQ(campaign.m_aiHealthDeltas.size(), 4u);
}

// The content's squad classes: each an operative definition at both levels,
// an auto-attack effect named for every weapon level.
TEST(MissionOperativeContent, EveryClassHasItsLevelsAndWeaponEffects) {
	CPlatform platform(test::SourcePath("/data/db"), test::SourcePath("/data/db"));
	TSmartPtr<CDatabase> spDb(new CDatabase());
	spDb->GetRoot().Rename("SG");
	RegisterWorldClasses(spDb);
	RegisterGameObjects(spDb);
	CGameCharacter::Register(spDb);
	RegisterGameLocatorKinds(*spDb);
	RegisterGameObjectDef(*spDb);
	RegisterScenarioNodeKinds(*spDb);
	ASSERT_EQ(spDb->LoadTextInto("actors.hxx", spDb->GetRoot()), 1);
	static const String s_strNone;
	for (const char* role : {"marine", "ranger", "scientist", "tourist"}) {
		for (const char* suffix : {"", "_LVL2"}) {
			const std::string path = std::string("/game.actor.") + role + suffix;
			const DBRef def = spDb->GetRoot().ResolvePath(path.c_str());
			ASSERT_TRUE(def.IsValid()) << path;
			EXPECT_TRUE(IsKindOf(def.GetNode(), &CScenarioOperativeDef::s_ClassDesc)) << path;
			for (int level = 1; level <= 5; ++level) {
				const std::string key = "effect_" + std::to_string(level);
				EXPECT_FALSE(def.FindChild("autoattack").GetString(key.c_str(), s_strNone).IsEmpty()) << path << " " << key;
			}
		}
	}
}

} // namespace
