// The ability kinds: a stance's status held while on, hit recovery paying
// back banked damage, a psionic link spreading a hit over the squad around,
// a selfie that counts one live monster, and a spotter that never lets its
// relay buff lapse.
#include "game/scenario/ScenarioAbilityKinds.h"
#include "game/scenario/ScenarioEffect.h"
#include "tests/scenario/MissionFixture.h"

#include <string>
#include <vector>

using namespace vorn;

namespace {

// Keeps the printed 3D texts so a test can count and read them; area warnings are dropped.
class CTextScreen : public IScenarioUICallback {
public:
	void ShowAreaWarning(const SScenarioAreaRecord&, I32, Real) override {}
	void Print3D(const SPrint3DText& text) override { m_aTexts.push_back(text); }
	std::vector<SPrint3DText> m_aTexts;
};

// Only happiness accumulates here. The other getters return fixed values and the other setters do
// nothing, so a change in m_iHappy can come only from AddTouristHappiness.
class CTourist : public IScenarioCampaignOperative {
public:
	UI32 GetWeaponLevel() const override { return 0; }
	UI32 GetHealth() const override { return 100; }
	UI32 GetMorale() const override { return 100; }
	void AddHealth(I32) override {}
	void AddMorale(I32) override {}
	void AddTouristHappiness(I32 amount) override { m_iHappy += amount; }
	TArray<String> GetMissionAbilityNames() const override { return TArray<String>(); }
	I32 m_iHappy = 0;
};

// GoogleTest builds a new fixture for each test, so units, buffs and recorded texts never carry
// over from one test to the next.
class AbilityKinds : public test::MissionFixture {
protected:
	AbilityKinds() {
		const DBRef game = m_spDb->GetRoot().FindChild("game");
		EXPECT_EQ(m_spDb->LoadTextInto("abilities.hxx", game.FindChild("ability")), 1);
		EXPECT_EQ(m_spDb->LoadTextInto("effects.hxx", game), 1);
		m_spWorld = MakeMission(0);
		// Removal runs from the last child down so the indexes still to visit stay valid. With the
		// mission's own records gone, the tests meet only the entities they cause to exist.
		for (I32 i = Records().GetChildCount() - 1; i >= 0; --i)
			Records().RemoveChild(Records().GetChild(i).GetName().GetText());
		CTileMap& map = m_spWorld->GetTileMap();
		for (int z = 0; z < 40; ++z)
			for (int x = 0; x < 40; ++x)
				map.GetCell(tilemap::MakeCellKey(float(x), float(z))).m_iBlockHeight = 0;
		map.SetBounds(0.0f, 0.0f, 40.0f, 40.0f);
		// Comes after the height edits, since the field is rebuilt from the map they change.
		map.RebuildDistanceField();
		m_spWorld->SetUICallback(&m_Screen);
	}
	// m_Screen is declared after m_spWorld and so is destroyed first; detaching it here keeps the
	// world from holding a pointer to a dead callback.
	~AbilityKinds() override { m_spWorld->SetUICallback(nullptr); }

	// The cast is unchecked, so type must name a CScenarioUnit or a class derived from it.
	// Position and definition are set before OnSpawn, which starts the unit with both in place.
	CScenarioUnit* Spawn(const char* def, const char* name, const Vec3f& position, const char* type = "scenario_unit") {
		const DBRef node = Records().CreateChild(type, name);
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(node.Get());
		pUnit->SetPosition(position);
		pUnit->SetDef(m_spDb->GetRoot().ResolvePath(def));
		EXPECT_TRUE(pUnit->OnSpawn(m_spWorld.Get())) << def;
		return pUnit;
	}
	CScenarioUnit* Operative(const char* name, const Vec3f& position) {
		return Spawn("/game.abl_units.operative", name, position, "scenario_operative");
	}
	// The ability can be found only after the rebuild. Keep the returned ref instead of calling
	// Find again, because fetching a record can add its extra buff once more.
	static SAbilityRef Give(CScenarioEntity* pOwner, const char* ability) {
		pOwner->AddAbilities(ability);
		pOwner->RebuildAbilities();
		const SAbilityRef ref = SAbilityRef::Find(pOwner, ability);
		EXPECT_TRUE(ref.IsLive()) << ability;
		return ref;
	}
	// Dereferences without a check, so the ref must be live; Give tests that when it hands one
	// out.
	static CScenarioAbility& A(const SAbilityRef& ref) { return *ref.m_Ability.Get(); }
	static CScenarioAbilityData* D(const SAbilityRef& ref) { return ref.m_Data.Get(); }
	// The hit names no attacker. It goes through the run state's ApplyHit rather than straight to
	// the hit points, so the target's own hit abilities get to react.
	bool Hit(CScenarioEntity* pTarget, I32 type, I32 amount) {
		SScenarioHit hit;
		hit.m_pTarget = pTarget;
		hit.m_iType = type;
		hit.m_iAmount = amount;
		return m_spWorld->GetRunState()->ApplyHit(hit);
	}

	TSmartPtr<CGameWorldScenario> m_spWorld;
	CTextScreen m_Screen;
};

TEST_F(AbilityKinds, KindsComeFromTheNodeTypes) {
	const DBRef abilities = m_spDb->GetRoot().FindChild("game").FindChild("ability");
	EXPECT_TRUE(IsKindOf(abilities.FindChild("guard").Get(), &CScenarioAbility_Stance::s_ClassDesc));
	EXPECT_TRUE(IsKindOf(abilities.FindChild("spotter").Get(), &CScenarioAbility_SpotterAlert::s_ClassDesc));
	EXPECT_TRUE(IsKindOf(abilities.FindChild("spotter").Get(), &CScenarioAbility::s_ClassDesc));
}

TEST_F(AbilityKinds, AStanceHoldsItsStatusWhileOn) {
	CScenarioUnit* pUnit = Operative("guard", Vec3f(10, 0, 10));
	const SAbilityRef guard = Give(pUnit, "guard");
	EXPECT_TRUE(A(guard).Use(D(guard)));
	EXPECT_TRUE(pUnit->HasBuff(0x20001));
	EXPECT_FLOAT_EQ(pUnit->Buffs().Lookup(0x20001, false).m_fCount, 1.0f);
	// Never again while on, whatever its interval.
	for (int i = 0; i < 5; ++i)
		guard.Update(1.0f);
	EXPECT_FLOAT_EQ(pUnit->Buffs().Lookup(0x20001, false).m_fCount, 1.0f);
	EXPECT_TRUE(A(guard).Deactivate(D(guard)));
	EXPECT_FALSE(pUnit->HasBuff(0x20001));
}

TEST_F(AbilityKinds, HitRecoveryPaysBackWhatItBanked) {
	struct SCase {
		const char* ability;
		I32 rate;
		std::vector<I32> pools;
	};
	// A count of 0 intervals reads as one.
	const SCase kCases[] = {{"regrowth", 4, {11, 7, 3, 0}}, {"regrowth_0", 16, {0}}};
	// Gives each case a fresh unit with its own name and place: healer0 at x = 5, healer1 at x =
	// 10.
	int n = 0;
	for (const SCase& c : kCases) {
		CScenarioUnit* pUnit = Operative(("healer" + std::to_string(n)).c_str(), Vec3f(5.0f + 5 * n, 0, 10));
		++n;
		const SAbilityRef ref = Give(pUnit, c.ability);
		EXPECT_TRUE(Hit(pUnit, 1, 30)) << c.ability;
		// Half of the 30 damage is banked. At rate 4 the pool runs 15, 11, 7, 3, 0; at rate 16 one
		// payment empties it.
		EXPECT_EQ(D(ref)->GetInt("recovery_pool", 0), 15) << c.ability;
		EXPECT_EQ(D(ref)->GetInt("recovery_rate", 0), c.rate) << c.ability;
		UI32 health = pUnit->Stats().HitPoints();
		for (I32 pool : c.pools) {
			ref.Update(1.01f);
			EXPECT_EQ(D(ref)->GetInt("recovery_pool", -1), pool) << c.ability;
			// The last payment is a full one even when the pool holds less: with 3 left, 4 points
			// are still healed, so both cases give back 16 in all.
			EXPECT_EQ(pUnit->Stats().HitPoints(), health + UI32(c.rate)) << c.ability;
			health = pUnit->Stats().HitPoints();
		}
		// One more interval with an empty pool must heal nothing.
		ref.Update(1.01f);
		EXPECT_EQ(pUnit->Stats().HitPoints(), health) << c.ability;
	}
}

TEST_F(AbilityKinds, APsionicLinkSharesAHitWithTheSquadAround) {
	CScenarioUnit* pOwner = Operative("linker", Vec3f(10, 0, 10));
	CScenarioUnit* pNear1 = Operative("near1", Vec3f(12, 0, 10));
	CScenarioUnit* pNear2 = Operative("near2", Vec3f(10, 0, 12));
	Operative("far", Vec3f(30, 0, 30));
	Give(pOwner, "mind_link");
	EXPECT_TRUE(Hit(pOwner, 1, 10));
	EXPECT_EQ(pOwner->Stats().HitPoints(), 94u);
	// The neighbours' shares travel as effect records, which must be updated once to land. The
	// smart pointer keeps a node alive should its update remove it, and the count is read again on
	// every pass.
	for (I32 i = 0; i < Records().GetChildCount(); ++i) {
		TSmartPtr<CDBNode> spNode = Records().GetChild(i).GetNode();
		if (IsKindOf(spNode.Get(), &CScenarioEffect::s_ClassDesc))
			static_cast<CScenarioEffect*>(spNode.Get())->Update(false, 0.016f);
	}
	// The 10 points are split, not copied: the owner loses 6 and the two neighbours 2 each.
	EXPECT_EQ(pNear1->Stats().HitPoints(), 98u);
	EXPECT_EQ(pNear2->Stats().HitPoints(), 98u);

	// Nobody around: the hit lands whole.
	CScenarioUnit* pAlone = Operative("alone", Vec3f(30, 0, 5));
	Give(pAlone, "mind_link");
	EXPECT_TRUE(Hit(pAlone, 1, 10));
	EXPECT_EQ(pAlone->Stats().HitPoints(), 90u);
}

TEST_F(AbilityKinds, ASelfieCountsOneLiveMonster) {
	CTourist tourist;
	// The key equals the name the operative is spawned under below. The map stores the address of
	// a local object.
	m_Host.m_Campaign["tourist"] = &tourist;
	CScenarioUnit* pTourist = Operative("tourist", Vec3f(10, 0, 10));
	const SAbilityRef snap = Give(pTourist, "snapshot");
	// Only the dead and friends around: nothing.
	Spawn("/game.abl_units.mutant", "dead", Vec3f(12, 0, 10))->Kill();
	Operative("friend", Vec3f(10, 0, 12));
	// Use succeeds even when nothing is counted, so success alone does not show that a monster was
	// found.
	EXPECT_TRUE(A(snap).Use(D(snap)));
	EXPECT_EQ(tourist.m_iHappy, 0);
	EXPECT_TRUE(m_Screen.m_aTexts.empty());
	// Two monsters count once.
	Spawn("/game.abl_units.mutant", "m1", Vec3f(8, 0, 10));
	Spawn("/game.abl_units.mutant", "m2", Vec3f(10, 0, 8));
	// The qualified call runs only the base entity's frame, which ticks the abilities; the second
	// passing lets the snapshot be used again.
	pTourist->CScenarioEntity::Update(false, 1.0f);
	EXPECT_TRUE(A(snap).Use(D(snap)));
	EXPECT_EQ(tourist.m_iHappy, 1);
	ASSERT_EQ(m_Screen.m_aTexts.size(), 1u);
	// The tourist stands at height 0, so the text floats 2 units above the ground.
	EXPECT_FLOAT_EQ(m_Screen.m_aTexts[0].m_vPosition.y, 2.0f);
	// No language loaded: the key stands for its text.
	std::string shown;
	for (I32 i = 0; i < m_Screen.m_aTexts[0].m_strText.GetLength(); ++i)
		shown += char(m_Screen.m_aTexts[0].m_strText.GetText()[i]);
	EXPECT_EQ(shown, "+1 gen_happiness");
	// Drops the pointer to the local tourist before it goes out of scope.
	m_Host.m_Campaign.clear();
}

TEST_F(AbilityKinds, ASpotterKeepsItsRelayBuffUp) {
	CScenarioUnit* pSpotter = Operative("spotter", Vec3f(10, 0, 10));
	Give(pSpotter, "spotter");
	bool bSeen = false;
	// Covers ten seconds in steps of 0.1. Nothing calls Use, so the buff has to come from the
	// updates alone. Frames before it first appears are not judged; from then on a single frame
	// without it fails.
	for (int i = 0; i < 100; ++i) {
		pSpotter->CScenarioEntity::Update(false, 0.1f);
		bSeen = bSeen || pSpotter->HasBuff(0x20014);
		if (bSeen) {
			EXPECT_TRUE(pSpotter->HasBuff(0x20014)) << "frame " << i;
		}
	}
	// Without this the test would also pass if the buff never appeared, since the check in the
	// loop would not run.
	EXPECT_TRUE(bSeen);
}

} // namespace
