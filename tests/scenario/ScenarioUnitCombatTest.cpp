// Mission units fighting: hits through statuses, healing and protective
// buffs with their floating numbers, condition upkeep (ground, burning,
// running dry), the auto-attack's shots per frame, and death with its
// remains and the kill count.
#include "game/scenario/ScenarioEffect.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "tests/scenario/MissionFixture.h"

#include <string>
#include <vector>

using namespace vorn;

namespace {

class CRecordingScreen : public IScenarioUICallback {
public:
	void ShowAreaWarning(const SScenarioAreaRecord&, I32, Real) override {}
	void Print3D(const SPrint3DText& text) override { m_aTexts.push_back(text); }
	std::vector<SPrint3DText> m_aTexts;
};

std::string CombatText(const SPrint3DText& text) {
	std::string out;
	for (I32 i = 0; i < text.m_strText.GetLength(); ++i)
		out += char(text.m_strText.GetText()[i]);
	return out;
}

class UnitCombat : public test::MissionFixture {
protected:
	UnitCombat() {
		EXPECT_EQ(m_spDb->LoadTextInto("units.hxx", m_spDb->GetRoot()), 1);
		m_spWorld = MakeMission(0);
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
		CTileMap& map = m_spWorld->GetTileMap();
		for (int z = 0; z < 40; ++z)
			for (int x = 0; x < 40; ++x)
				map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = 0;
		map.SetBounds(0.0f, 0.0f, 40.0f, 40.0f);
		map.RebuildDistanceField();
		m_spWorld->SetUICallback(&m_Screen);
	}
	~UnitCombat() override { m_spWorld->SetUICallback(nullptr); }

	CScenarioUnit* Spawn(const char* def, const char* name, const Vec3f& position) {
		const DBRef node = Records().CreateChild("scenario_unit", name);
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(node.Get());
		pUnit->SetPosition(position);
		pUnit->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pUnit->OnSpawn(m_spWorld.Get())) << def;
		return pUnit;
	}
	static SScenarioHit Hit(CScenarioUnit* pTarget, I32 type, I32 amount, I32 status = 0, I32 mod = 0) {
		SScenarioHit hit;
		hit.m_pTarget = pTarget;
		hit.m_vPosition = pTarget->GetPosition();
		hit.m_iType = type;
		hit.m_iAmount = amount;
		hit.m_iStatus = status;
		hit.m_iStatusMod = mod;
		return hit;
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
	CRecordingScreen m_Screen;
};

TEST_F(UnitCombat, HitsThroughStatusesHealingAndProtection) {
	// Radiation heals a thriving unit 2.75 times the amount, shown as "+".
	CScenarioUnit* pThriver = Spawn("/fighters.thriver", "thriver", Vec3f(5, 0, 5));
	pThriver->Stats().Damage(100);
	m_Screen.m_aTexts.clear();
	pThriver->ApplyHit(Hit(pThriver, 2, 20));
	EXPECT_EQ(pThriver->Stats().HitPoints(), 155u);
	ASSERT_EQ(m_Screen.m_aTexts.size(), 1u);
	EXPECT_EQ(CombatText(m_Screen.m_aTexts[0]), "+55");
	EXPECT_FLOAT_EQ(m_Screen.m_aTexts[0].m_fDrag, 16.0f);
	EXPECT_FLOAT_EQ(m_Screen.m_aTexts[0].m_fRemaining, 1.1f);

	// Halved, then 4 less, not below 0.
	CScenarioUnit* pArmoured = Spawn("/fighters.armoured", "armoured", Vec3f(8, 0, 5));
	pArmoured->Buffs().AddPermanent(0x2000a);
	pArmoured->Buffs().AddPermanent(0x20006);
	pArmoured->ApplyHit(Hit(pArmoured, 1, 7));
	EXPECT_EQ(pArmoured->Stats().HitPoints(), 100u);

	// The last stand of a squad unit: a hit that would leave it under 15.
	CScenarioUnit* pSquad = Spawn("/seers.squad", "squad", Vec3f(11, 0, 5));
	pSquad->Stats().Damage(80);
	pSquad->Buffs().AddPermanent(0x20013);
	m_Screen.m_aTexts.clear();
	pSquad->ApplyHit(Hit(pSquad, 1, 6));
	EXPECT_EQ(pSquad->Stats().HitPoints(), 20u);
	pSquad->ApplyHit(Hit(pSquad, 1, 5));
	EXPECT_EQ(pSquad->Stats().HitPoints(), 15u);
	ASSERT_EQ(m_Screen.m_aTexts.size(), 1u);
	const SPrint3DText& number = m_Screen.m_aTexts[0];
	EXPECT_EQ(CombatText(number), "-5");
	EXPECT_FLOAT_EQ(number.m_fDrag, 3.0f);
	EXPECT_FLOAT_EQ(number.m_fRemaining, 0.85f);
	EXPECT_FLOAT_EQ(number.m_Color.a, 0.75f);
	EXPECT_FLOAT_EQ(number.m_Color.g, 0.11764707f);
	// Radiation on the squad shows in yellow, rising faster.
	pSquad->Buffs().Remove(0x20013);
	m_Screen.m_aTexts.clear();
	pSquad->ApplyHit(Hit(pSquad, 2, 1));
	ASSERT_EQ(m_Screen.m_aTexts.size(), 1u);
	EXPECT_EQ(m_Screen.m_aTexts[0].m_Color, Color4(1.0f, 1.0f, 0.0f, 1.0f));
	EXPECT_EQ(m_Screen.m_aTexts[0].m_vVelocity, Vec3f(0.0f, 3.6f, 0.0f));

	// A hit carrying only a status changes the set and shows nothing.
	m_Screen.m_aTexts.clear();
	pArmoured->ApplyHit(Hit(pArmoured, 1, 0, 0x10004, 5));
	EXPECT_TRUE(pArmoured->HasDebuff(0x10004));
	EXPECT_TRUE(m_Screen.m_aTexts.empty());
	// The toggle takes one count off, or adds one permanently.
	pArmoured->ApplyHit(Hit(pArmoured, 0, 0, 0x10004, -3));
	EXPECT_FALSE(pArmoured->HasDebuff(0x10004));
	pArmoured->ApplyHit(Hit(pArmoured, 0, 0, 0x10004, -3));
	EXPECT_TRUE(pArmoured->HasDebuff(0x10004));

	// Fractional heals keep their remainder in 128ths.
	CScenarioUnit* pHurt = Spawn("/fighters.armoured", "hurt", Vec3f(14, 0, 5));
	pHurt->Stats().Damage(50);
	pHurt->ApplyHit(Hit(pHurt, 0x600, 200));
	EXPECT_EQ(pHurt->Stats().HitPoints(), 51u);
	pHurt->ApplyHit(Hit(pHurt, 0x600, 56));
	EXPECT_EQ(pHurt->Stats().HitPoints(), 52u);

	// Only a revive reaches the dead: it lifts them to 1, then heals its
	// amount as any heal does.
	pHurt->Kill();
	pHurt->ApplyHit(Hit(pHurt, 0x100, 30));
	EXPECT_TRUE(pHurt->IsDead());
	pHurt->ApplyHit(Hit(pHurt, 0x300, 1));
	EXPECT_EQ(pHurt->Stats().HitPoints(), 2u);
}

// "immune_dmg_forward": a hit of type 1 or 3 that travels against the unit's
// facing, less than a cosine of 0.6 along it (from the front, and from the
// side), is turned away; one from behind, or of another type, hurts.
TEST_F(UnitCombat, TheForwardImmunityTurnsAwayHitsFromTheFrontOnly) {
	const struct {
		const char* label;
		I32 type;
		Vec3f travel;
		bool bHurts;
	} cases[] = {
		{"type 1 from the front", 1, Vec3f(0, 0, -1), false},
		{"type 3 from the front", 3, Vec3f(0, 0, -1), false},
		{"type 1 from the side", 1, Vec3f(1, 0, 0), false},
		{"type 1 from behind", 1, Vec3f(0, 0, 1), true},
		{"type 2 from the front", 2, Vec3f(0, 0, -1), true},
	};
	float x = 5.0f;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.label);
		CScenarioUnit* pUnit = Spawn("/fighters.shielded", c.label, Vec3f(x, 0, 5));
		x += 3.0f;
		pUnit->FaceDirection(Vec3f(0, 0, 1));
		ASSERT_NEAR(pUnit->GetForward().z, 1.0f, 1e-4f);
		const UI32 before = pUnit->Stats().HitPoints();
		SScenarioHit hit = Hit(pUnit, c.type, 10);
		hit.m_vDirection = c.travel;
		pUnit->ApplyHit(hit);
		EXPECT_EQ(pUnit->Stats().HitPoints() < before, c.bHurts) << pUnit->Stats().HitPoints();
	}
}

TEST_F(UnitCombat, StatusesChangeTheStatsAndTheFrenzyIsBlocked) {
	CScenarioUnit* pUnit = Spawn("/fighters.armoured", "unit", Vec3f(5, 0, 5));
	const Real interval = pUnit->Stats().AttackInterval();
	pUnit->ApplyHit(Hit(pUnit, 0, 0, 0x20010, 5));
	EXPECT_FLOAT_EQ(pUnit->Stats().mod_attack_interval, 0.9f);
	EXPECT_FLOAT_EQ(pUnit->Stats().mod_health, 2.0f);
	EXPECT_LT(pUnit->Stats().AttackInterval(), interval);
	pUnit->Buffs().Remove(0x20010);
	EXPECT_FLOAT_EQ(pUnit->Stats().mod_attack_interval, 1.0f);
	pUnit->Buffs().AddPermanent(0x20015);
	pUnit->ApplyHit(Hit(pUnit, 0, 0, 0x20011, -1));
	EXPECT_FALSE(pUnit->HasBuff(0x20011));
	pUnit->Debuffs().AddPermanent(0x10009);
	EXPECT_FLOAT_EQ(pUnit->Stats().mod_move_speed, 0.75f);
}

TEST_F(UnitCombat, GroundAndBurningOnTheSlowTick) {
	CScenarioUnit* pUnit = Spawn("/fighters.armoured", "unit", Vec3f(5.5f, 0, 5.5f));
	m_spWorld->GetTileMap().GetCell(tilemap::MakeCellKey(5.0f, 5.0f)).m_uiFloorSurface = 9;
	EXPECT_TRUE(pUnit->UpdateConditions(true, 1.0f / 60.0f));
	EXPECT_TRUE(pUnit->HasDebuff(0x1000a));
	EXPECT_TRUE(pUnit->UpdateConditions(true, 1.0f / 60.0f));
	EXPECT_TRUE(pUnit->HasDebuff(0x1000a));
	pUnit->SetPosition(Vec3f(7.5f, 0, 5.5f));
	pUnit->UpdateConditions(true, 1.0f / 60.0f);
	EXPECT_FALSE(pUnit->HasDebuff(0x1000a));

	// Burning hits 30 a slow tick until the unit is fire-proof.
	pUnit->Debuffs().AddPermanent(0x10001);
	pUnit->UpdateConditions(false, 1.0f / 60.0f);
	EXPECT_EQ(pUnit->Stats().HitPoints(), 100u);
	pUnit->UpdateConditions(true, 1.0f / 60.0f);
	EXPECT_EQ(pUnit->Stats().HitPoints(), 70u);
	pUnit->Buffs().AddPermanent(0x20015);
	pUnit->UpdateConditions(true, 1.0f / 60.0f);
	EXPECT_EQ(pUnit->Stats().HitPoints(), 70u);
	EXPECT_FALSE(pUnit->HasDebuff(0x10001));

	// An action started by other code holds the unit.
	pUnit->SetAction(4096, 1.0f);
	EXPECT_FALSE(pUnit->UpdateConditions(false, 0.1f));
}

TEST_F(UnitCombat, ShotsPerFrameAndRunningDry) {
	const Real dt = 1.0f / 60.0f;
	CScenarioUnit* pGunner = Spawn("/fighters.gunner", "gunner", Vec3f(5, 0, 5));
	CScenarioUnit* pTarget = Spawn("/fighters.armoured", "target", Vec3f(8, 0, 5));
	pGunner->AddSighting(pTarget, true);
	ASSERT_TRUE(pGunner->HasSighted(pTarget));
	pGunner->UpdateAutoAttack(dt);
	EXPECT_EQ(pGunner->m_iAutoAttackCount, 0);
	pGunner->UpdateAutoAttack(dt);
	// Three shots of 4 at most, the rest of the time kept.
	EXPECT_EQ(pGunner->m_iAutoAttackCount, 3);
	EXPECT_EQ(pTarget->Stats().HitPoints(), 88u);
	EXPECT_NEAR(pGunner->GetAttackTimer(), dt - 3 * 0.005f + dt, 1e-5f);
	EXPECT_EQ(pGunner->GetActionType(), 256u);
	// It turned to its target.
	EXPECT_NEAR(pGunner->GetForward().x, 1.0f, 1e-5f);

	CScenarioUnit* pDry = Spawn("/fighters.dry", "dry", Vec3f(5, 0, 9));
	pDry->AddSighting(pTarget, true);
	for (int frame = 0; frame < 600; ++frame) {
		pDry->UpdateAutoAttack(0.1f);
		if (pDry->m_iAutoAttackCount > 3)
			break;
	}
	EXPECT_EQ(pDry->m_iAutoAttackCount, 4);
	pDry->UpdateAutoAttack(5.0f);
	EXPECT_EQ(pDry->m_iAutoAttackCount, 4);
	EXPECT_FALSE(pDry->IsDead());
	EXPECT_FALSE(pDry->UpdateConditions(false, 0.1f));
	EXPECT_TRUE(pDry->IsDead());
}

TEST_F(UnitCombat, DeathLeavesRemainsAndCountsMutants) {
	CScenarioUnit* pRaider = Spawn("/fighters.raider", "raider", Vec3f(12, 0, 7));
	const I32 killed = m_Host.m_Profile.GetI32("mutants_killed", 0);
	pRaider->ApplyHit(Hit(pRaider, 1, 40));
	EXPECT_TRUE(pRaider->IsDead());
	EXPECT_EQ(m_Host.m_Profile.GetI32("mutants_killed", 0), killed + 1);
	CScenarioEntity* pRemains = nullptr;
	for (I32 i = 0; i < Records().GetChildCount(); ++i)
		if (Records().GetChild(i).GetName().StartsWith("remains", true))
			pRemains = static_cast<CScenarioEntity*>(Records().GetChild(i).Get());
	ASSERT_NE(pRemains, nullptr);
	EXPECT_EQ(pRemains->GetPosition(), Vec3f(12, 0, 7));
	// Dead already: no second death.
	pRaider->Kill();
	EXPECT_EQ(m_Host.m_Profile.GetI32("mutants_killed", 0), killed + 1);
}

// A shooter whose definition names an effect fires it instead of hitting
// at once: the effect carries the shooter, its target and the shot, and its
// hit takes the points off as an instant shot would.
TEST_F(UnitCombat, AnEffectCarriesTheShotToTheTarget) {
	const DBRef game = m_spDb->GetRoot().FindChild("game");
	ASSERT_EQ(m_spDb->LoadTextInto("effects.hxx", game), 1);
	const DBRef def = m_spDb->GetRoot().FindChild("fighters").CreateChild("scenario_unit_def", "shooter");
	def.SetUI32("faction", 0);
	def.SetReal("attack_interval", 0.5f);
	def.SetUI32("attack_damage", 4);
	def.SetVec2("attack_range", Vec2f(0.0f, 10.0f));
	def.SetReal("vision_range", 10.0f);
	def.CreateChild("node", "autoattack").SetString("effect", "now");
	CScenarioUnit* pShooter = Spawn("/fighters.shooter", "shooter", Vec3f(5, 0, 5));
	CScenarioUnit* pTarget = Spawn("/fighters.armoured", "target", Vec3f(8, 0, 5));
	const UI32 health = pTarget->Stats().HitPoints();
	pShooter->AddSighting(pTarget, true);
	const I32 before = Records().GetChildCount();
	pShooter->UpdateAutoAttack(0.6f);
	pShooter->UpdateAutoAttack(0.1f);
	EXPECT_EQ(pShooter->m_iAutoAttackCount, 1);
	ASSERT_EQ(Records().GetChildCount(), before + 1);
	CScenarioEntity* pSpawned = static_cast<CScenarioEntity*>(Records().GetChild(before).Get());
	ASSERT_TRUE(IsKindOf(pSpawned, &CScenarioEffect::s_ClassDesc));
	CScenarioEffect* pShot = static_cast<CScenarioEffect*>(pSpawned);
	EXPECT_EQ(pShot->GetSource(), pShooter);
	EXPECT_EQ(pShot->GetTargetEntity(), pTarget);
	EXPECT_EQ(pShot->GetTargetPos(), Vec3f(8.0f, 1.6f, 5.0f));
	EXPECT_EQ(pShot->GetFaction(), 0u);
	EXPECT_EQ(pShot->GetInfluence(), 1u);
	EXPECT_EQ(pShot->GetHitParams().amount, 4);
	// Not hit yet: the effect's own update lands the shot.
	EXPECT_EQ(pTarget->Stats().HitPoints(), health);
	pShot->Update(false, 1.0f / 60.0f);
	EXPECT_EQ(pTarget->Stats().HitPoints(), health - 4);
}

} // namespace
