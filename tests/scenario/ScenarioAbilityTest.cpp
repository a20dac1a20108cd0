// Mission abilities: the use rules (cooldowns, charges, periods, toggles,
// dead owners, occupants, targets), execution through the command list,
// scopes and sequences, hit reactions that strike back, and the effects an
// ability or a unit fires (instant, delayed, travelling, streaks, leaps,
// area hits with falloff), and the creatures that use them by their hints.
#include "engine/render/RenderContext.h"
#include "game/scenario/InfluenceFilter.h"
#include "game/scenario/ScenarioEffect.h"
#include "game/world/objects/GameLights.h"
#include "tests/scenario/MissionFixture.h"
#include "tests/world/effects/EffectFixture.h"

#include <cmath>
#include <string>
#include <vector>

using namespace vorn;

namespace {

class CWarningScreen : public IScenarioUICallback {
public:
	void ShowAreaWarning(const SScenarioAreaRecord& area, I32, Real seconds) override {
		m_aTypes.push_back(I32(area.m_auiValues[0]));
		m_aSeconds.push_back(seconds);
	}
	void Print3D(const SPrint3DText&) override {}
	std::vector<I32> m_aTypes;
	std::vector<Real> m_aSeconds;
};

// An owner whose relations to another unit are told by that unit's name:
// "h" hostile, "f" friendly, "b" both, anything else neither.
class CRelationsUnit : public CScenarioUnit {
public:
	bool IsHostileTo(const CScenarioEntity* pOther) const override {
		const char c = pOther ? pOther->GetName().GetText()[0] : 0;
		return c == 'h' || c == 'b';
	}
	bool IsFriendlyTo(const CScenarioEntity* pOther) const override {
		const char c = pOther ? pOther->GetName().GetText()[0] : 0;
		return c == 'f' || c == 'b';
	}
};

class Abilities : public test::MissionFixture {
protected:
	Abilities() {
		const DBRef game = m_spDb->GetRoot().FindChild("game");
		EXPECT_EQ(m_spDb->LoadTextInto("abilities.hxx", game.FindChild("ability")), 1);
		EXPECT_EQ(m_spDb->LoadTextInto("effects.hxx", game), 1);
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
	~Abilities() override { m_spWorld->SetUICallback(nullptr); }

	CScenarioUnit* Spawn(const char* def, const char* name, const Vec3f& position, const char* type = "scenario_unit") {
		const DBRef node = Records().CreateChild(type, name);
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(node.Get());
		pUnit->SetPosition(position);
		pUnit->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pUnit->OnSpawn(m_spWorld.Get())) << def;
		return pUnit;
	}
	CScenarioUnit* Squad(const char* name, const Vec3f& position) { return Spawn("/game.abl_units.squad", name, position); }
	CScenarioUnit* Mutant(const char* name, const Vec3f& position) { return Spawn("/game.abl_units.mutant", name, position); }
	static SAbilityRef Give(CScenarioEntity* pOwner, const char* ability) {
		pOwner->AddAbilities(ability);
		pOwner->RebuildAbilities();
		const SAbilityRef ref = SAbilityRef::Find(pOwner, ability);
		EXPECT_TRUE(ref.IsLive()) << ability;
		return ref;
	}
	static CScenarioAbility& A(const SAbilityRef& ref) { return *ref.m_Ability.Get(); }
	static CScenarioAbilityData* D(const SAbilityRef& ref) { return ref.m_Data.Get(); }
	// The entity's own frame: abilities tick, a finished current one goes.
	static void Tick(CScenarioEntity* pEntity, Real dt) { pEntity->CScenarioEntity::Update(false, dt); }
	CScenarioEffect* Fire(const char* def, CScenarioEntity* pSource, CScenarioEntity* pTarget, const Vec3f& to, I32 amount) {
		const DBRef node = m_spDb->GetRoot().ResolvePath((std::string("/game.effect.") + def).c_str());
		Matrix43 at;
		at.SetRow(3, pSource ? pSource->GetPosition() : Vec3f(0, 0, 0));
		CScenarioEntity* pEntity = m_spWorld->GetRunState()->CreateEntity(node, at, true);
		EXPECT_TRUE(IsKindOf(pEntity, &CScenarioEffect::s_ClassDesc)) << def;
		CScenarioEffect* pEffect = static_cast<CScenarioEffect*>(pEntity);
		pEffect->SetSource(pSource);
		pEffect->SetSourcePos(at.Row(3));
		pEffect->SetTarget(pTarget);
		pEffect->SetTargetPos(to);
		pEffect->SetInfluence(1);
		pEffect->SetFaction(pSource ? pSource->GetFaction() : 10);
		SScenarioHitParams hit;
		hit.type = 1;
		hit.amount = amount;
		pEffect->SetHit(hit, SScenarioArea());
		return pEffect;
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
	CWarningScreen m_Screen;
};

TEST_F(Abilities, CooldownsChargesPeriodsAndToggles) {
	CScenarioUnit* pA = Squad("a", Vec3f(5, 0, 5));
	const SAbilityRef quick = Give(pA, "quick");
	const SAbilityRef pulse = Give(Squad("b", Vec3f(8, 0, 5)), "pulse");
	// Triggered usages wait at least half a second; periodic ones keep theirs.
	EXPECT_FLOAT_EQ(A(quick).GetEffectiveCooldown(), 0.5f);
	EXPECT_FLOAT_EQ(A(pulse).GetEffectiveCooldown(), 0.2f);
	// A new record is ready.
	EXPECT_FLOAT_EQ(D(quick)->GetCooldown(), 0.5f);
	EXPECT_TRUE(A(quick).CanUse(D(quick)));
	EXPECT_TRUE(A(quick).Use(D(quick)));
	EXPECT_TRUE(A(quick).IsCoolingDown(D(quick)));
	EXPECT_FALSE(A(quick).Use(D(quick)));

	// One interval a frame; the rest carries over.
	m_Screen.m_aTypes.clear();
	pulse.Update(2.5f);
	EXPECT_EQ(m_Screen.m_aTypes.size(), 1u);
	EXPECT_FLOAT_EQ(D(pulse)->GetTimer(), 1.5f);
	pulse.Update(0.0f);
	EXPECT_EQ(m_Screen.m_aTypes.size(), 2u);

	// Three charges, then none; no charges means no limit.
	CScenarioUnit* pC = Squad("c", Vec3f(11, 0, 5));
	const SAbilityRef three = Give(pC, "three");
	for (int i = 0; i < 3; ++i) {
		EXPECT_TRUE(A(three).Use(D(three))) << i;
		Tick(pC, 1.0f);
	}
	EXPECT_FALSE(A(three).Use(D(three)));
	EXPECT_TRUE(A(three).IsOutOfCharges(D(three)));
	three.Reset();
	EXPECT_TRUE(A(three).Use(D(three)));
	CScenarioUnit* pE = Squad("e", Vec3f(14, 0, 5));
	const SAbilityRef endless = Give(pE, "endless");
	for (int i = 0; i < 5; ++i) {
		EXPECT_TRUE(A(endless).Use(D(endless))) << i;
		Tick(pE, 1.0f);
	}

	// A toggle consumes when switched on and runs at its intervals while on.
	const SAbilityRef toggle = Give(Squad("t", Vec3f(17, 0, 5)), "switch");
	m_Screen.m_aTypes.clear();
	EXPECT_TRUE(A(toggle).Use(D(toggle)));
	EXPECT_TRUE(D(toggle)->IsActive());
	EXPECT_TRUE(m_Screen.m_aTypes.empty());
	toggle.Update(1.5f);
	EXPECT_EQ(m_Screen.m_aTypes.size(), 1u);
	EXPECT_TRUE(A(toggle).Deactivate(D(toggle)));
	toggle.Update(1.5f);
	EXPECT_EQ(m_Screen.m_aTypes.size(), 1u);
	EXPECT_FALSE(A(quick).Deactivate(D(quick)));
}

TEST_F(Abilities, DeadOwnersOccupantsAndExtraBuffs) {
	// Only the on-death usage works for a dead owner; dying uses it.
	CScenarioUnit* pDying = Mutant("dying", Vec3f(5, 0, 5));
	const SAbilityRef gasp = Give(pDying, "last_gasp");
	const SAbilityRef quick = Give(pDying, "quick");
	m_Screen.m_aTypes.clear();
	pDying->Kill();
	EXPECT_EQ(m_Screen.m_aTypes.size(), 1u);
	EXPECT_FLOAT_EQ(D(gasp)->GetCooldown(), 0.0f);
	EXPECT_FALSE(A(quick).CanUse(D(quick)));
	Tick(pDying, 1.0f);
	EXPECT_TRUE(A(gasp).CanUse(D(gasp)));

	// An occupant uses only what is not aimed (targets 6 and 7).
	CScenarioUnit* pSitter = Squad("sitter", Vec3f(10, 0, 10));
	const SAbilityRef sit6 = Give(pSitter, "sit_6");
	const SAbilityRef sit0 = Give(pSitter, "sit_0");
	pSitter->m_Occupy.Set(Squad("seat", Vec3f(12, 0, 10)));
	EXPECT_TRUE(A(sit6).CanUse(D(sit6)));
	EXPECT_FALSE(A(sit0).CanUse(D(sit0)));

	// Every fetch of the record adds the extra buff once more.
	CScenarioUnit* pBuffed = Squad("buffed", Vec3f(15, 0, 10));
	Give(pBuffed, "buffed");
	const Real before = pBuffed->Buffs().Lookup(0x20005, false).m_fCount;
	SAbilityRef::Find(pBuffed, "buffed");
	EXPECT_FLOAT_EQ(pBuffed->Buffs().Lookup(0x20005, false).m_fCount, before + 1.0f);
}

TEST_F(Abilities, ValidTargetsByKindRelationAndLife) {
	// The owner is a test double whose relations come from the names.
	TSmartPtr<CRelationsUnit> spOwner = MakeRef<CRelationsUnit>();
	DBRef owner(spOwner.Get());
	owner.GetNode()->SetName("owner");
	Records().AddChild(owner, false);
	spOwner->SetDef(m_spDb->GetRoot().ResolvePath("/game.abl_units.squad"));
	ASSERT_TRUE(spOwner->OnSpawn(m_spWorld.Get()));
	const char* kNames[] = {"h_alive", "h_dead", "f_alive", "f_dead", "b_alive", "b_dead", "n_alive", "n_dead"};
	std::vector<CScenarioUnit*> candidates;
	for (int i = 0; i < 8; ++i) {
		candidates.push_back(Squad(kNames[i], Vec3f(2.0f + i, 0, 2)));
		if (i % 2)
			candidates.back()->Kill();
	}
	const char* kExpected[] = {
		"00000000", // 0: only the owner
		"00100000", // 1: friendly, alive
		"10000000", // 2: hostile, alive
		"00001000", // 3: both, alive
		"00110000", // 4: friendly, dead or alive
		"11111111", // 5: anything
		"00000010", // 6: neither, alive
		"00000010", // 7
		"10101010", // 8: living squad members
	};
	for (UI32 target = 0; target <= 8; ++target) {
		const std::string name = "aim_" + std::to_string(target);
		DBRef def = m_spDb->GetRoot().FindChild("game").FindChild("ability").CreateChild("scenario_ability", name.c_str());
		def.SetUI32("usage", 256);
		def.SetUI32("target", target);
		const SAbilityRef ref = Give(spOwner.Get(), name.c_str());
		std::string row;
		for (CScenarioUnit* pCandidate : candidates)
			row += A(ref).IsValidTarget(D(ref), pCandidate) ? '1' : '0';
		EXPECT_EQ(row, kExpected[target]) << "target " << target;
	}
	// Outside every relation: never, but for a ground point.
	CScenarioUnit* pLoner = Spawn("/game.abl_units.loner", "n_loner", Vec3f(3, 0, 8));
	const SAbilityRef friendly = SAbilityRef::Find(spOwner.Get(), "aim_6");
	const SAbilityRef ground = SAbilityRef::Find(spOwner.Get(), "aim_5");
	EXPECT_FALSE(A(friendly).IsValidTarget(D(friendly), pLoner));
	EXPECT_TRUE(A(ground).IsValidTarget(D(ground), pLoner));
}

TEST_F(Abilities, CommandListsScopesAndSequences) {
	CScenarioUnit* pOwner = Squad("owner", Vec3f(10, 0, 10));
	CScenarioUnit* pMutant = Mutant("mutant", Vec3f(13, 0, 10));
	pOwner->AddSighting(pMutant, true);
	ASSERT_TRUE(pOwner->HasSighted(pMutant));

	// Capitals and prefixes match; unknown and bare commands are skipped.
	const SAbilityRef commands = Give(pOwner, "commands");
	m_Screen.m_aTypes.clear();
	EXPECT_TRUE(A(commands).UseOn(D(commands), pMutant));
	EXPECT_EQ(std::string(D(commands)->GetAnim().GetText()), "run");
	EXPECT_EQ(std::string(pOwner->GetActionAnim().GetText()), "run");
	EXPECT_EQ(pMutant->Stats().HitPoints(), 93u);
	// Aimed at one entity: the warning shows no area.
	ASSERT_EQ(m_Screen.m_aTypes.size(), 1u);
	EXPECT_EQ(m_Screen.m_aTypes[0], 0);
	EXPECT_FLOAT_EQ(m_Screen.m_aSeconds[0], 1.0f);

	// A ground point for a single target gathers nobody and costs nothing;
	// a scope beyond the known ones does nothing but counts.
	CScenarioUnit* pSecond = Squad("second", Vec3f(20, 0, 20));
	const SAbilityRef single = Give(pSecond, "ground_single");
	EXPECT_FALSE(A(single).UseAt(D(single), Vec3f(22, 0, 20)));
	EXPECT_FALSE(A(single).IsCoolingDown(D(single)));
	CScenarioUnit* pThird = Squad("third", Vec3f(25, 0, 20));
	const SAbilityRef beyond = Give(pThird, "beyond");
	EXPECT_TRUE(A(beyond).Use(D(beyond)));
	EXPECT_TRUE(A(beyond).IsCoolingDown(D(beyond)));

	// Circle, capsule and box warnings.
	m_Screen.m_aTypes.clear();
	const char* kAreas[] = {"ring", "lane", "block"};
	for (int i = 0; i < 3; ++i) {
		CScenarioUnit* pUser = Squad(kAreas[i], Vec3f(5.0f + 5 * i, 0, 30));
		const SAbilityRef ref = Give(pUser, kAreas[i]);
		EXPECT_TRUE(A(ref).UseAt(D(ref), Vec3f(5.0f + 5 * i, 0, 33))) << kAreas[i];
	}
	EXPECT_EQ(m_Screen.m_aTypes, (std::vector<I32>{AREA_CIRCLE, AREA_CAPSULE, AREA_BOX}));

	// An animation of a periodic ability is remembered but not played.
	CScenarioUnit* pIdle = Squad("idle", Vec3f(30, 0, 10));
	const SAbilityRef idle = Give(pIdle, "idle_anim");
	idle.Update(1.0f);
	EXPECT_EQ(std::string(D(idle)->GetAnim().GetText()), "wave");
	EXPECT_TRUE(pIdle->GetActionAnim().IsEmpty());

	// Keyframes of no duration: the first at once, the rest next update.
	CScenarioUnit* pSlammer = Squad("slammer", Vec3f(30, 0, 30));
	const SAbilityRef slam = Give(pSlammer, "slam");
	m_Screen.m_aTypes.clear();
	EXPECT_TRUE(A(slam).UseAt(D(slam), Vec3f(31, 0, 30)));
	EXPECT_EQ(m_Screen.m_aTypes.size(), 1u);
	EXPECT_TRUE(A(slam).IsRunning(D(slam)));
	EXPECT_TRUE(slam.IsBusy());
	EXPECT_FALSE(A(slam).CanUse(D(slam)));
	slam.Update(0.01f);
	EXPECT_EQ(m_Screen.m_aTypes.size(), 3u);
	EXPECT_EQ(D(slam)->GetKeyframe(), -1);

	// A remembered target that is gone: the next keyframe hits nobody.
	CScenarioUnit* pChaser = Squad("chaser", Vec3f(35, 0, 35));
	CScenarioUnit* pPrey = Mutant("prey", Vec3f(37, 0, 35));
	pChaser->AddSighting(pPrey, true);
	const SAbilityRef chase = Give(pChaser, "chase");
	EXPECT_TRUE(A(chase).UseOn(D(chase), pPrey));
	EXPECT_EQ(D(chase)->GetKeyframe(), 0);
	pPrey->Destroy();
	chase.Update(1.0f);
	EXPECT_EQ(D(chase)->GetKeyframe(), 1);
	chase.Update(1.0f);
	EXPECT_EQ(D(chase)->GetKeyframe(), -1);
}

TEST_F(Abilities, UnitsStrikingBackAtEachOtherStop) {
	CScenarioUnit* pA = Squad("a", Vec3f(10, 0, 10));
	CScenarioUnit* pB = Mutant("b", Vec3f(12, 0, 10));
	pA->AddSighting(pB, true);
	pB->AddSighting(pA, true);
	Give(pA, "strike_back");
	Give(pB, "strike_back");
	SScenarioHit hit;
	hit.m_pAttacker = pA;
	hit.m_pTarget = pB;
	hit.m_iType = 1;
	hit.m_iAmount = 10;
	EXPECT_TRUE(m_spWorld->GetRunState()->ApplyHit(hit));
	// B answers, A answers that, and B's answer is still running.
	EXPECT_EQ(pB->Stats().HitPoints(), 87u);
	EXPECT_EQ(pA->Stats().HitPoints(), 97u);
}

TEST_F(Abilities, InstantDelayedAndTravellingEffects) {
	CScenarioUnit* pShooter = Squad("shooter", Vec3f(5, 0, 5));
	CScenarioUnit* pMutant = Mutant("mutant", Vec3f(15, 0, 5));
	const Vec3f aim = pMutant->GetPosition() + Vec3f(0, 1.6f, 0);

	TSmartPtr<CScenarioEffect> spNow = Fire("now", pShooter, pMutant, aim, 10);
	spNow->Update(false, 0.016f);
	EXPECT_TRUE(spNow->HasHit());
	EXPECT_TRUE(spNow->IsDestroyed());
	EXPECT_EQ(pMutant->Stats().HitPoints(), 90u);

	TSmartPtr<CScenarioEffect> spLater = Fire("later", pShooter, pMutant, aim, 10);
	spLater->Update(false, 0.5f);
	spLater->Update(false, 0.4f);
	EXPECT_FALSE(spLater->HasHit());
	spLater->Update(false, 0.2f);
	EXPECT_TRUE(spLater->IsDestroyed());
	EXPECT_EQ(pMutant->Stats().HitPoints(), 80u);

	// Above 9000 counts as instant; 9000 itself travels.
	TSmartPtr<CScenarioEffect> spFast = Fire("fast", pShooter, pMutant, aim, 1);
	spFast->Update(false, 0.001f);
	EXPECT_TRUE(spFast->IsDestroyed());
	TSmartPtr<CScenarioEffect> spBullet = Fire("bullet", pShooter, pMutant, aim, 1);
	spBullet->Update(false, 0.0001f);
	EXPECT_FALSE(spBullet->IsDestroyed());

	// A projectile lands half a unit short of its point.
	TSmartPtr<CScenarioEffect> spSlow = Fire("slow", pShooter, nullptr, Vec3f(15, 0, 20), 1);
	for (int i = 0; i < 400 && !spSlow->IsDestroyed(); ++i)
		spSlow->Update(false, 0.01f);
	EXPECT_TRUE(spSlow->IsDestroyed());
	const Vec3f left = Vec3f(15, 0, 20) - spSlow->GetPosition();
	EXPECT_LE(std::sqrt(left.Dot(left)), 0.5f);
	EXPECT_GT(std::sqrt(left.Dot(left)), 0.4f);
}

TEST_F(Abilities, StreaksBurstsLightsAndLeaps) {
	CScenarioUnit* pShooter = Squad("shooter", Vec3f(5, 0, 5));
	CScenarioUnit* pMutant = Mutant("mutant", Vec3f(15, 0, 5));
	const Vec3f aim = pMutant->GetPosition() + Vec3f(0, 1.6f, 0);

	// Three bursts of four: one hit at the first arrival, the end with the
	// last; two lights a streak, the outer one five times wider at half
	// the colour.
	TSmartPtr<CScenarioEffect> spTracer = Fire("tracer", pShooter, pMutant, aim, 5);
	spTracer->Update(false, 0.05f);
	EXPECT_EQ(spTracer->GetStreaks().GetCount(), 4u);
	CGameLights& lights = m_spWorld->GetLights();
	const UI32 before = lights.GetDynamicLights().GetCount();
	spTracer->SubmitStreakLights(lights);
	ASSERT_EQ(lights.GetDynamicLights().GetCount(), before + 8);
	const SDynamicLight& inner = lights.GetDynamicLights()[before];
	const SDynamicLight& outer = lights.GetDynamicLights()[before + 1];
	EXPECT_FLOAT_EQ(inner.m_fStartWidth, 1.0f);
	EXPECT_FLOAT_EQ(inner.m_fEndWidth, 2.0f);
	EXPECT_FLOAT_EQ(outer.m_fStartWidth, 5.0f);
	EXPECT_FLOAT_EQ(outer.m_colStart.r, 0.5f);
	// The mission's draw hands every live effect's streaks to the lights.
	SSGRenderContext context;
	const UI32 drawn = lights.GetDynamicLights().GetCount();
	m_spWorld->GetRunState()->DrawEffects(nullptr, context);
	EXPECT_EQ(lights.GetDynamicLights().GetCount(), drawn + 8);
	for (int i = 0; i < 200 && !spTracer->IsDestroyed(); ++i) {
		spTracer->Update(false, 0.05f);
		if (spTracer->HasHit() && !spTracer->IsDestroyed()) {
			EXPECT_EQ(pMutant->Stats().HitPoints(), 95u);
		}
	}
	EXPECT_TRUE(spTracer->IsDestroyed());
	EXPECT_EQ(spTracer->GetBurst(), 3);
	EXPECT_EQ(pMutant->Stats().HitPoints(), 95u);

	// No bursts: still one of two streaks. Bounds from data hold.
	TSmartPtr<CScenarioEffect> spPair = Fire("pair", pShooter, nullptr, Vec3f(10, 0, 10), 0);
	spPair->Update(false, 0.5f);
	EXPECT_EQ(spPair->GetStreaks().GetCount(), 2u);
	TSmartPtr<CScenarioEffect> spFlood = Fire("flood", pShooter, nullptr, Vec3f(10, 0, 10), 0);
	spFlood->Update(false, 0.001f);
	EXPECT_EQ(spFlood->GetStreaks().GetCount(), UI32(CScenarioEffectDef::MAX_STREAKS));

	// A leap drags its user along at the user's own height and ends its
	// standing order.
	CScenarioOperative* pLeaper =
		static_cast<CScenarioOperative*>(Spawn("/game.abl_units.operative", "leaper", Vec3f(20, 0.5f, 20), "scenario_operative"));
	pLeaper->OrderMove(Vec3f(30, 0, 30));
	TSmartPtr<CScenarioEffect> spLeap = Fire("leap", pLeaper, nullptr, Vec3f(20, 0, 30), 0);
	spLeap->SetPosition(pLeaper->GetPosition());
	spLeap->Update(false, 0.5f);
	EXPECT_NEAR(pLeaper->GetPosition().z, 22.5f, 0.01f);
	EXPECT_FLOAT_EQ(pLeaper->GetPosition().y, 0.5f);
	EXPECT_NEAR(pLeaper->GetForward().z, 1.0f, 0.01f);
	EXPECT_EQ(pLeaper->GetOrder(), CScenarioOperative::ORDER_NONE);
}

TEST_F(Abilities, AShellInFlightRevealsItsTrailAndOnlyStreaksLight) {
	// The mission's own frames: the world empties the frame's reveal
	// circles, the run state ticks, the draw hands the effects' lights on.
	m_Scenario.SetUI32("state", 1);
	m_spWorld->SetupFogOfWar(0, 0, 40, 40);
	m_spWorld->SetFogOfWar(true);
	CScenarioUnit* pShooter = Squad("shooter", Vec3f(5, 0, 5));
	TSmartPtr<CScenarioEffect> spShell = Fire("shell", pShooter, nullptr, Vec3f(5, 0, 25), 0);
	TSmartPtr<CScenarioEffect> spTracer = Fire("tracer", pShooter, nullptr, Vec3f(15, 0, 5), 0);
	CGameLights& lights = m_spWorld->GetLights();
	SSGRenderContext context;
	int frames = 0;
	bool bTracerLit = false;
	for (; frames < 40; ++frames) {
		const Vec3f at = spShell->GetPosition();
		m_spWorld->Update(0.1f);
		if (spShell->IsDestroyed())
			break;
		// One circle this frame, the shell's own, where it stood.
		const TArray<Vec3f>& now = m_spWorld->GetRevealNow();
		ASSERT_EQ(now.GetCount(), 1u) << frames;
		EXPECT_FLOAT_EQ(now[0].x, at.x);
		EXPECT_FLOAT_EQ(now[0].y, at.z);
		EXPECT_FLOAT_EQ(now[0].z, 2.5f);
		EXPECT_TRUE(m_spWorld->IsRevealed(at.x + 2.0f, 0.0f, at.z, 0.1f));
		// A shell without streaks gives no light; each live streak two.
		const UI32 streaks = spTracer->IsDestroyed() ? 0u : spTracer->GetStreaks().GetCount();
		bTracerLit = bTracerLit || streaks > 0;
		const UI32 before = lights.GetDynamicLights().GetCount();
		m_spWorld->GetRunState()->DrawEffects(nullptr, context);
		ASSERT_EQ(lights.GetDynamicLights().GetCount(), before + 2 * streaks) << frames;
		for (UI32 i = 0; i < streaks; ++i) {
			const SDynamicLight& light = lights.GetDynamicLights()[before + 2 * i];
			EXPECT_EQ(light.m_pOwnerKey, nullptr);
			EXPECT_FLOAT_EQ(light.m_vStart.x, spTracer->GetStreaks()[i].m_vHead.x);
		}
	}
	EXPECT_TRUE(bTracerLit);
	// Landed half a unit short after about two seconds of flight.
	EXPECT_TRUE(spShell->IsDestroyed());
	EXPECT_NEAR(frames, 20, 1);
	// The explored trail follows the flight, a circle every unit and a
	// quarter or more, from the launch to the last stretch.
	const TArray<Vec3f>& explored = m_spWorld->GetRevealExplored();
	ASSERT_GE(explored.GetCount(), 8u);
	EXPECT_FLOAT_EQ(explored[0].y, 5.0f);
	for (UI32 i = 0; i < explored.GetCount(); ++i) {
		EXPECT_FLOAT_EQ(explored[i].x, 5.0f);
		EXPECT_FLOAT_EQ(explored[i].z, 2.5f);
		if (i > 0) {
			EXPECT_GT(explored[i].y - explored[i - 1].y, 1.25f);
		}
	}
	EXPECT_GT(explored[explored.GetCount() - 1].y, 21.0f);
	// Gone, it reveals nothing more.
	m_spWorld->Update(0.1f);
	EXPECT_EQ(m_spWorld->GetRevealNow().GetCount(), 0u);
}

TEST_F(Abilities, AreaHitsFallOffPerEntity) {
	std::vector<CScenarioUnit*> monsters;
	for (int i = 0; i < 3; ++i)
		monsters.push_back(Mutant(("m" + std::to_string(i)).c_str(), Vec3f(10.0f + 1.2f * i, 0, 10)));
	SScenarioHit hit;
	hit.m_iType = 1;
	hit.m_iAmount = 40;
	hit.m_iFalloff = 2;
	const SScenarioArea area = SScenarioArea::MakeCircle(Vec3f(10, 0, 10), 3.0f);
	SetHitArea(hit, area);
	ApplyAreaHit(m_spWorld->GetRunState(), hit, 7, nullptr);
	for (CScenarioUnit* pMonster : monsters) {
		const Real factor = area.Falloff(pMonster->GetPosition(), pMonster->GetRadius());
		EXPECT_EQ(pMonster->Stats().HitPoints(), 100u - UI32(I32(40.0f * factor * factor)));
	}
	EXPECT_LT(monsters[2]->Stats().HitPoints() - monsters[0]->Stats().HitPoints(), 40u);
}

TEST_F(Abilities, DeathSequencesOrdersTitlesAndRestoredEffects) {
	// An on-death sequence goes on while its owner lies dead.
	CScenarioUnit* pDying = Mutant("dying", Vec3f(5, 0, 5));
	const SAbilityRef rites = Give(pDying, "last_rites");
	m_Screen.m_aTypes.clear();
	pDying->Kill();
	EXPECT_EQ(m_Screen.m_aTypes.size(), 1u);
	EXPECT_TRUE(pDying->GetCurrentAbility() == rites);
	pDying->Update(false, 1.0f);
	EXPECT_EQ(m_Screen.m_aTypes.size(), 2u);
	pDying->Update(false, 1.0f);
	EXPECT_FALSE(rites.IsBusy());

	// The standing order to use an ability uses it and ends.
	CScenarioOperative* pThrower =
		static_cast<CScenarioOperative*>(Spawn("/game.abl_units.operative", "thrower", Vec3f(20, 0, 20), "scenario_operative"));
	const SAbilityRef grenade = Give(pThrower, "grenade");
	pThrower->OrderUseAbilityAt("grenade", Vec3f(24, 0, 20));
	m_Screen.m_aTypes.clear();
	pThrower->Update(false, 0.1f);
	EXPECT_EQ(m_Screen.m_aTypes, std::vector<I32>{AREA_CIRCLE});
	EXPECT_EQ(pThrower->GetOrder(), CScenarioOperative::ORDER_NONE);
	EXPECT_TRUE(A(grenade).IsCoolingDown(D(grenade)));

	// Titles come from the campaign's entry named like the ability.
	struct STitleHost : test::CTestScenarioHost {
		DBRef MakeTitleDescriptionRef(const String& name) override { return m_Entries.FindChild(name); }
		DBRef m_Entries;
	} host;
	host.m_Scenario = m_Scenario;
	host.m_Entries = m_spDb->GetRoot().GetOrCreateChild("titles");
	DBRef entry = host.m_Entries.GetOrCreateChild("grenade");
	entry.SetString("title", "ab_grenade");
	entry.SetString("text", "ab_grenade_desc");
	entry.SetString("icon", "icon_grenade");
	SetScenarioHost(&host);
	const std::u16string title(A(grenade).GetTitle());
	EXPECT_EQ(title, u"ab_grenade");
	EXPECT_EQ(std::u16string(A(grenade).GetDescription()), u"ab_grenade_desc");
	EXPECT_EQ(std::string(A(grenade).GetIconName().GetText()), "icon_grenade");
	SetScenarioHost(&m_Host);

	// An instant homing effect follows its source, not its target.
	CScenarioUnit* pSource = Squad("source", Vec3f(30, 0, 5));
	CScenarioUnit* pMutant = Mutant("mutant", Vec3f(35, 0, 5));
	TSmartPtr<CScenarioEffect> spFollow = Fire("follow", pSource, pMutant, pMutant->GetPosition(), 1);
	spFollow->Update(false, 0.1f);
	pSource->SetPosition(Vec3f(31, 0, 6));
	spFollow->Update(false, 0.1f);
	EXPECT_FLOAT_EQ(spFollow->GetTargetPos().x, 31.0f);
	EXPECT_FLOAT_EQ(spFollow->GetTargetPos().z, 6.0f);

	// A saved streak effect goes on with its remaining bursts only.
	TSmartPtr<CScenarioEffect> spTracer = Fire("tracer", pSource, nullptr, Vec3f(31, 0, 30), 0);
	spTracer->Update(false, 0.1f);
	ASSERT_EQ(spTracer->GetBurst(), 2);
	DBRef copy = DBRef(spTracer.Get()).Clone();
	spTracer->Destroy();
	Records().AddChild(copy, false);
	CScenarioEffect* pRestored = static_cast<CScenarioEffect*>(copy.Get());
	pRestored->SetFlags(pRestored->GetFlags() & ~UI32(ENTITY_DESTROYED));
	pRestored->SetDef(m_spDb->GetRoot().ResolvePath("/game.effect.tracer"));
	ASSERT_TRUE(pRestored->OnSpawn(m_spWorld.Get()));
	EXPECT_EQ(pRestored->GetBurst(), 2);
	EXPECT_TRUE(pRestored->GetStreaks().IsEmpty());
	pRestored->Update(false, 0.1f);
	EXPECT_EQ(pRestored->GetBurst(), 3);
	EXPECT_EQ(pRestored->GetStreaks().GetCount(), 4u);
}

TEST_F(Abilities, EffectsAndSpawnsCarryTheAbilitysHitAndArea) {
	std::vector<CScenarioUnit*> monsters;
	for (int i = 0; i < 3; ++i)
		monsters.push_back(Mutant(("m" + std::to_string(i)).c_str(), Vec3f(20.0f + 1.1f * i, 0, 20)));
	CScenarioUnit* pOwner = Squad("owner", Vec3f(20, 0, 14));
	const SAbilityRef shell = Give(pOwner, "shell");
	const I32 before = Records().GetChildCount();
	EXPECT_TRUE(A(shell).UseAt(D(shell), Vec3f(20, 0, 20)));
	ASSERT_EQ(Records().GetChildCount(), before + 1);
	CScenarioEffect* pEffect = static_cast<CScenarioEffect*>(Records().GetChild(before).Get());
	ASSERT_TRUE(IsKindOf(pEffect, &CScenarioEffect::s_ClassDesc));
	EXPECT_EQ(pEffect->GetSource(), pOwner);
	EXPECT_EQ(pEffect->GetArea().type, I32(AREA_CIRCLE));
	EXPECT_FLOAT_EQ(pEffect->GetArea().ext.x, 3.0f);
	EXPECT_EQ(pEffect->GetHitParams().amount, 40);
	EXPECT_EQ(pEffect->GetFaction(), 0u);
	pEffect->Update(false, 0.016f);
	const SScenarioArea area = pEffect->GetArea();
	for (CScenarioUnit* pMonster : monsters) {
		const Real factor = area.Falloff(pMonster->GetPosition(), pMonster->GetRadius());
		EXPECT_EQ(pMonster->Stats().HitPoints(), 100u - UI32(I32(40.0f * factor * factor))) << pMonster->GetName().GetText();
	}
	EXPECT_EQ(pOwner->Stats().HitPoints(), 100u);

	// "spawn" places its entity on the ground at the area's point, facing
	// away from the owner; "teleport" moves the owner there.
	CScenarioUnit* pDropper = Squad("dropper", Vec3f(5, 0, 30));
	const SAbilityRef drop = Give(pDropper, "drop");
	const I32 count = Records().GetChildCount();
	EXPECT_TRUE(A(drop).UseAt(D(drop), Vec3f(5, 0, 35)));
	ASSERT_EQ(Records().GetChildCount(), count + 1);
	CScenarioEffect* pDropped = static_cast<CScenarioEffect*>(Records().GetChild(count).Get());
	EXPECT_FLOAT_EQ(pDropped->GetSourcePos().z, 35.0f);
	EXPECT_NEAR(pDropped->ConstMatrix().Row(2).z, 1.0f, 0.01f);
	EXPECT_EQ(pDropped->GetHitParams().amount, 20);
	CScenarioUnit* pBlinker = Squad("blinker", Vec3f(30, 0, 30));
	const SAbilityRef blink = Give(pBlinker, "blink");
	EXPECT_TRUE(A(blink).UseAt(D(blink), Vec3f(33, 0, 34)));
	EXPECT_FLOAT_EQ(pBlinker->GetPosition().x, 33.0f);
	EXPECT_FLOAT_EQ(pBlinker->GetPosition().z, 34.0f);
}

TEST_F(Abilities, StartAndTravelEffectsPlayAsTheDefinitionSays) {
	const DBRef game = m_spDb->GetRoot().FindChild("game");
	test::MakeEffectDefinition(game, "fx_start");
	test::MakeEffectDefinition(game, "fx_travel");
	const DBRef effects = game.FindChild("effect");
	auto define = [&](const char* name, bool bEveryBurst) {
		DBRef def = effects.CreateChild("scenario_effect_def", name);
		def.SetReal("speed", 40.0f);
		def.SetI32("streaks", 1);
		def.SetI32("streak_bursts", 3);
		def.SetBool("start_fx_burst", bEveryBurst);
		def.SetString("start_fx", "fx_start");
		def.CreateChild("scenario_effect", "instance");
	};
	define("every_burst", true);
	define("first_burst", false);
	CScenarioUnit* pSource = Squad("source", Vec3f(5, 0, 5));
	CGameEffects& fx = m_spWorld->GetEffects();
	for (const auto& [name, plays] : {std::pair<const char*, UI32>{"every_burst", 3u}, {"first_burst", 1u}}) {
		const UI32 before = fx.GetRunning().GetCount();
		TSmartPtr<CScenarioEffect> spEffect = Fire(name, pSource, nullptr, Vec3f(5, 0, 15), 0);
		for (int i = 0; i < 100 && !spEffect->IsDestroyed(); ++i)
			spEffect->Update(false, 0.05f);
		EXPECT_TRUE(spEffect->IsDestroyed()) << name;
		EXPECT_EQ(fx.GetRunning().GetCount(), before + plays) << name;
	}

	// A delayed instant effect glides its travel effect to the target.
	DBRef glide = effects.CreateChild("scenario_effect_def", "glide");
	glide.SetReal("instant_hit_delay", 1.0f);
	glide.SetString("travel_fx", "fx_travel");
	glide.CreateChild("scenario_effect", "instance");
	TSmartPtr<CScenarioEffect> spGlide = Fire("glide", pSource, nullptr, Vec3f(5, 0, 15), 0);
	spGlide->Update(false, 0.5f);
	ASSERT_NE(spGlide->GetTravelFx(), nullptr);
	spGlide->Update(false, 0.25f);
	EXPECT_NEAR(spGlide->GetTravelFx()->GetPosition().z, 10.0f, 0.01f);
	spGlide->Update(false, 0.5f);
	EXPECT_TRUE(spGlide->IsDestroyed());
	EXPECT_EQ(spGlide->GetTravelFx(), nullptr);
}

TEST_F(Abilities, TargetPointsAreasAndPreviews) {
	// A ground path makes the sight test moot, and a point at the owner's
	// feet passes before the room test.
	CScenarioUnit* pWalker = Squad("walker", Vec3f(10, 0, 10));
	Mutant("crowd", Vec3f(10, 0, 10.3f));
	const SAbilityRef walk = Give(pWalker, "walk_to");
	EXPECT_FALSE(pWalker->FitsAt(Vec3f(10.005f, 0, 10)));
	EXPECT_TRUE(A(walk).IsPositionValid(D(walk), Vec3f(10.005f, 0, 10), 0.0f));
	EXPECT_TRUE(A(walk).IsPositionValid(D(walk), Vec3f(16, 0, 10), 0.0f));
	EXPECT_FALSE(A(walk).IsPositionValid(D(walk), Vec3f(21, 0, 10), 0.0f));
	// A wall across the way.
	CTileMap& map = m_spWorld->GetTileMap();
	for (int z = 5; z < 15; ++z)
		map.GetCell(tilemap::MakeCellKey(13.0f, float(z))).m_iBlockHeight = 512;
	map.RebuildDistanceField();
	EXPECT_FALSE(A(walk).IsPositionValid(D(walk), Vec3f(16, 0, 10), 0.0f));

	// An area is worth drawing with a damage type, or as a capsule.
	const DBRef abilities = m_spDb->GetRoot().FindChild("game").FindChild("ability");
	EXPECT_TRUE(static_cast<CScenarioAbility*>(abilities.FindChild("shell").Get())->ShowsArea());
	EXPECT_TRUE(static_cast<CScenarioAbility*>(abilities.FindChild("lane").Get())->ShowsArea());
	EXPECT_FALSE(static_cast<CScenarioAbility*>(abilities.FindChild("ring").Get())->ShowsArea());
	EXPECT_FALSE(static_cast<CScenarioAbility*>(abilities.FindChild("aimed").Get())->ShowsArea());

	// The preview of a circle takes who stands in it; of a single target,
	// the target even when there is none.
	CScenarioUnit* pThrower = Squad("thrower", Vec3f(30, 0, 30));
	CScenarioUnit* pNear = Mutant("near", Vec3f(30, 0, 33));
	Mutant("far", Vec3f(30, 0, 38));
	const SAbilityRef ring = Give(pThrower, "ring");
	SAbilityTarget at;
	at.m_vPoint = Vec3f(30, 0, 33);
	TArray<CScenarioEntity*> preview;
	A(ring).PreviewTargets(D(ring), preview, &at);
	ASSERT_EQ(preview.GetCount(), 1u);
	EXPECT_EQ(preview[0], pNear);
	const SAbilityRef aimed = Give(pThrower, "aimed");
	A(aimed).PreviewTargets(D(aimed), preview, nullptr);
	ASSERT_EQ(preview.GetCount(), 1u);
	EXPECT_EQ(preview[0], nullptr);
	EXPECT_TRUE(aimed.TargetsEntity());
	EXPECT_FALSE(aimed.TargetsPosition());
	EXPECT_TRUE(ring.TargetsPosition());
	SAbilityRef gone;
	EXPECT_EQ(gone.GetInfluence(), 23u);
	EXPECT_FALSE(gone.IsTargeted());
}

} // namespace

TEST_F(Abilities, CreaturesUseTheirHintedAbilitiesAndLieWhileAnOnDeathOneRuns) {
	const auto creature = [&](const char* name, const Vec3f& at) {
		CScenarioNPC* pNpc = static_cast<CScenarioNPC*>(Spawn("/game.abl_units.creature", name, at, "scenario_npc"));
		pNpc->SetThinkTimer(0.0f);
		return pNpc;
	};
	// "travel": used toward a move target more than 5 away, not a nearer one.
	struct SGoto {
		Real distance;
		bool used;
	};
	const SGoto gotos[] = {{4.0f, false}, {8.0f, true}};
	for (const SGoto& g : gotos) {
		const Vec3f at(5.5f + g.distance, 0, 30.5f);
		CScenarioNPC* pNpc = creature(g.used ? "hopper_far" : "hopper_near", at);
		const SAbilityRef hop = Give(pNpc, "hop");
		pNpc->SetMoveTarget(at + Vec3f(g.distance, 0, 0));
		ASSERT_TRUE(pNpc->m_bGoto);
		pNpc->Update(false, 0.01f);
		EXPECT_EQ(A(hop).IsCoolingDown(D(hop)), g.used) << g.distance;
	}

	// "invis": used without a target or with one farther than 5.
	CScenarioNPC* pAlone = creature("fader_alone", Vec3f(5.5f, 0, 5.5f));
	const SAbilityRef fadeAlone = Give(pAlone, "fade");
	pAlone->Update(false, 0.01f);
	EXPECT_TRUE(A(fadeAlone).IsCoolingDown(D(fadeAlone)));
	struct STarget {
		Real distance;
		bool used;
	};
	const STarget targets[] = {{3.0f, false}, {8.0f, true}};
	for (const STarget& t : targets) {
		const Vec3f at(20.5f, 0, 5.5f + 12.0f * Real(t.used));
		CScenarioUnit* pSquad = Squad(t.used ? "watched_far" : "watched_near", at + Vec3f(t.distance, 0, 0));
		CScenarioNPC* pNpc = creature(t.used ? "fader_far" : "fader_near", at);
		const SAbilityRef fade = Give(pNpc, "fade");
		pNpc->AddSighting(pSquad, false);
		pNpc->Update(false, 0.01f);
		EXPECT_EQ(pNpc->GetTarget(), pSquad) << t.distance;
		EXPECT_EQ(A(fade).IsCoolingDown(D(fade)), t.used) << t.distance;
	}

	// A dead creature lies past its five seconds while its on-death
	// sequence (eight seconds) runs, and goes once it has ended.
	CScenarioNPC* pDying = creature("dying_creature", Vec3f(30.5f, 0, 30.5f));
	const SAbilityRef rites = Give(pDying, "long_rites");
	pDying->Kill();
	ASSERT_TRUE(rites.IsBusy());
	for (int i = 0; i < 70; ++i)
		pDying->Update(false, 0.1f);
	EXPECT_FALSE(pDying->IsDestroyed());
	EXPECT_TRUE(rites.IsBusy());
	for (int i = 0; i < 20 && !pDying->IsDestroyed(); ++i)
		pDying->Update(false, 0.1f);
	EXPECT_TRUE(pDying->IsDestroyed());
}
