// Operatives over the fixture content: combined stats and their rows, the
// record on streams, levels and evolving, gear, health and trauma, tourists
// and the effect cards. The simulation's text commands for these operations
// arrive with its operative commands; the operations are driven directly.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "game/scenario/TagList.h"
#include "tests/sim/SimOperativeWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace vorn;

namespace vorn {

// An effect card that multiplies exposure gains by its "factor".
class CTestExposureFactor : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CTestExposureFactor)
public:
	bool ModifyExposure(const CSimOperative*, Real* pBonus, Real* pFactor) const override {
		(void)pBonus;
		*pFactor *= GetFactor();
		return true;
	}
	void ModifyTouristReward(const CSimOperative*, I32* pReward) const override { *pReward += GetAmount(); }
};
VORN_DEFINE_SIMNODE(CTestExposureFactor, CSimOperativeEffect, "tXpF", "sim_OpEffectTestFactor");

} // namespace vorn

namespace {

class SimOperativeTest : public ::testing::Test {
protected:
	void SetUp() override { ASSERT_EQ(m_World.m_LoadOutput, ""); }

	// A trait named trait whose first effect is a new card of the test kind.
	void AddFactorTrait(const char* trait, const char* effect, Real factor, I32 amount) {
		CTestExposureFactor::RegisterCreator(m_World.m_Db);
		const DBRef card = m_World.Resolve("/game.sim.traits_mutations.effects").CreateChild("sim_OpEffectTestFactor", effect);
		card.SetReal("factor", factor);
		card.SetI32("amount", amount);
		const DBRef def = m_World.Resolve("/game.sim.traits_mutations.traits").CreateChild("sim_Card", trait);
		def.SetString("effect_a", effect);
	}

	CSimOperativeWorld m_World;
};

std::string Str(const String& s) { return s.GetText(); }

TEST_F(SimOperativeTest, StatsSumTheLevelWeaponAndArmourRowsWithTheModifiers) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "marine", 2);
	DBRef(pOp).SetUI32("armor_level", 2);
	DBRef(pOp).SetI32("health_max_mod", -10);

	const SSimOperativeStats stats = pOp->GetStats();
	EXPECT_EQ(stats.health_max, 120u + 3u + 20u - 10u);
	EXPECT_EQ(stats.morale_max, 60u);
	EXPECT_EQ(stats.attack_damage, 5);
	EXPECT_FLOAT_EQ(stats.move_speed, 2.0f);
	EXPECT_EQ(Str(stats.weapon_title), "lvl_title"); // the weapon row's title is empty
	EXPECT_EQ(Str(stats.armor_title), "plate");
	EXPECT_EQ(Str(pOp->GetCurrentStats().armor_title), "plate");
	// The armour row alone, without the modifier.
	EXPECT_EQ(pOp->GetArmorStats().health_max, 20u);

	// An icon naming no atlas box keeps the earlier one; a known box replaces it.
	DBRef(pOp).SetUI32("level", 1);
	EXPECT_EQ(Str(pOp->GetStats().weapon_icon), "icon_lvl");
	DBRef(pOp).SetUI32("weapon_level", 2);
	EXPECT_EQ(Str(pOp->GetStats().weapon_icon), "icon_rifle");
	EXPECT_EQ(Str(pOp->GetStats().weapon_title), "rifle_mk2");

	// Previews: one level up, and the top level previews itself.
	EXPECT_EQ(pOp->GetNextLevelStats().health_max, 120u + 4u + 20u - 10u);
	DBRef(pOp).SetUI32("level", 5);
	EXPECT_EQ(pOp->GetMaxLevel(), 5u);
	EXPECT_EQ(pOp->GetNextLevelStats().health_max, pOp->GetStats().health_max);

	// Armour previews stop at the armory's cap (2 at efficiency level 1).
	EXPECT_EQ(pOp->GetArmorLevelCap(), 2u);
	EXPECT_EQ(Str(pOp->GetNextArmorStats().armor_title), "plate");
	m_World.SetArmoryLevel(2);
	EXPECT_EQ(Str(pOp->GetNextArmorStats().armor_title), "plate_mk2");

	// A large negative modifier gives 0, not a maximum near 2^32; a large
	// positive one saturates.
	DBRef(pOp).SetI32("health_max_mod", INT32_MIN);
	EXPECT_EQ(pOp->GetStats().health_max, 0u);
	DBRef(pOp).SetI32("health_max_mod", INT32_MAX);
	DBRef(pOp).SetI32("morale_max_mod", INT32_MIN);
	EXPECT_EQ(pOp->GetStats().health_max, 180u + 4u + 20u + UI32(INT32_MAX));
	EXPECT_EQ(pOp->GetStats().morale_max, 0u);
	EXPECT_EQ(m_World.m_Output, "");
}

TEST_F(SimOperativeTest, AnUnknownRoleReportsEveryMissingRowAndZeroesTheStats) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "nosuch", 1);
	m_World.m_Output.clear();
	const SSimOperativeStats stats = pOp->GetStats();
	EXPECT_EQ(m_World.m_Output, "[SIM] ERROR: OperativeLevelData: no valid level data found\n"
								"[SIM] ERROR: OperativeWeaponData: no weapon found\n"
								"[SIM] ERROR: OperativeArmorData: no Armor found\n");
	EXPECT_EQ(stats.health_max, 0u);
	EXPECT_EQ(stats.morale_max, 0u);
	EXPECT_EQ(stats.exposure_max, 0u);
	EXPECT_EQ(stats.attack_damage, 0);
	EXPECT_EQ(stats.weight_capacity, 0);
	EXPECT_FLOAT_EQ(stats.move_speed, 0.0f);
	EXPECT_TRUE(stats.weapon_title.IsEmpty());
	EXPECT_EQ(pOp->GetMaxLevel(), 0u);
	EXPECT_FALSE(pOp->LevelUp());
	EXPECT_EQ(pOp->CheckEvolve(), OPCHECK_MAXED);
	// Level 0 has no level row even in a known class.
	CSimOperative* pZero = m_World.AddOperative("op_2", "marine", 0);
	m_World.m_Output.clear();
	EXPECT_EQ(pZero->GetStats().health_max, 3u + 10u);
	EXPECT_EQ(m_World.m_Output, "[SIM] ERROR: OperativeLevelData: no valid level data found\n");
}

TEST_F(SimOperativeTest, TheRecordRoundTripsAndMissingKeysKeepTheirDefaults) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "ranger", 3);
	DBRef node(pOp);
	node.SetString("traits", "tough,steady");
	node.SetI32("happy", -2);
	node.SetI32("recruit_funds", -150);
	CSimOperativeAppearance* pLook = static_cast<CSimOperativeAppearance*>(pOp->GetOrCreateAppearance());
	DBRef(pLook).SetString("appearanceId", "ap0002");
	DBRef(pLook).SetString("nameId", "nm0001");
	EXPECT_EQ(pOp->GetOrCreateAppearance(), pLook);
	EXPECT_EQ(Str(pOp->GetAppearance()->GetImage()), "portrait_02");
	EXPECT_EQ(Str(pOp->GetAppearance()->GetNameKey()), "name_ada");
	EXPECT_EQ(Str(pOp->GetAppearance()->GetGender()), "male");

	CObjectFactory& factory = m_World.m_Db.GetObjectFactory();
	CMemoryStream chunk(0, true, 256);
	CStreamWriter writer;
	writer.SetStream(&chunk);
	writer.SetContext(&factory);
	ASSERT_TRUE(factory.WriteObject(pOp, writer));
	CConstBufferStream in(chunk.GetData(), chunk.GetSize());
	CStreamReader reader;
	reader.Begin(&in, true);
	reader.SetContext(&factory);
	TSmartPtr<CSerializable> spBack(factory.ReadObject(reader));
	ASSERT_TRUE(spBack);
	ASSERT_EQ(spBack->GetClassDesc(), &CSimOperative::s_ClassDesc);
	const CSimOperative* pBack = static_cast<const CSimOperative*>(spBack.Get());
	ASSERT_EQ(pBack->GetParamCount(), pOp->GetParamCount());
	for (UI32 i = 0; i < pOp->GetParamCount(); ++i) {
		EXPECT_EQ(Str(pBack->GetParamName(i)), Str(pOp->GetParamName(i)));
		EXPECT_EQ(Str(pBack->GetParamValue(i)->ToString()), Str(pOp->GetParamValue(i)->ToString()))
			<< pOp->GetParamName(i).GetText();
	}
	const CDBNode* pBackLook = pBack->FindChildByName("appearance");
	ASSERT_TRUE(pBackLook && IsKindOf(pBackLook, &CSimOperativeAppearance::s_ClassDesc));
	EXPECT_EQ(Str(static_cast<const CSimOperativeAppearance*>(pBackLook)->GetAppearanceId()), "ap0002");
	EXPECT_EQ(Str(static_cast<const CSimOperativeAppearance*>(pBackLook)->GetNameId()), "nm0001");
	EXPECT_EQ(pBack->GetTraitCount(), 2u);

	// A node that never had "level", "health" or "morale".
	CDBNodePtr spBare(new CSimOperative());
	const CSimOperative* pBare = static_cast<const CSimOperative*>(spBare.Get());
	EXPECT_EQ(pBare->GetLevel(), 0xFFFFFFFFu);
	EXPECT_EQ(pBare->GetMorale(), 0xFFFFFFFFu);
	EXPECT_EQ(pBare->GetStoredHealth(), 0xFFFFFFFFu);
	EXPECT_EQ(pBare->GetHealth(), 1u);
	EXPECT_EQ(pBare->GetStatus(), OPSTATUS_ACTIVE);
	EXPECT_EQ(Str(pBare->GetRole()), "invalid");
	EXPECT_EQ(pBare->GetWeaponLevel(), 1u);
	// Without an appearance child: the simulation's shared empty appearance,
	// whose default ids name the first portrait.
	ASSERT_TRUE(pBare->GetAppearance());
	EXPECT_EQ(Str(static_cast<CSimOperativeAppearance*>(pBare->GetAppearance())->GetName()), "EmptyOperativeAppearance");
	EXPECT_EQ(Str(pBare->GetAppearance()->GetImage()), "portrait_01");
	// Skills of an unset level stop at a bound instead of running 2^32 rows.
	EXPECT_EQ(pBare->GetSkills().GetCount(), 0u);
}

TEST_F(SimOperativeTest, StatusHealthTraitListsAndTheTouristTest) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "marine", 1);
	DBRef node(pOp);
	node.SetUI32("health", 0);
	EXPECT_EQ(pOp->GetHealth(), 1u);
	EXPECT_EQ(pOp->GetStatus(), OPSTATUS_INCAPACITATED);
	node.SetUI32("status", OPSTATUS_MIA);
	EXPECT_EQ(pOp->GetStatus(), OPSTATUS_MIA);
	node.SetUI32("status", 0);
	node.SetUI32("health", 70);
	node.SetUI32("morale", 0);
	EXPECT_EQ(pOp->GetStatus(), OPSTATUS_INCAPACITATED);
	EXPECT_EQ(pOp->GetHealth(), 70u);

	struct SCase {
		const char* list;
		UI32 count;
	};
	for (const SCase& c : {SCase{"", 0}, SCase{" , ,", 0}, SCase{"tough", 1}, SCase{"tough, steady,", 2}}) {
		node.SetString("traits", c.list);
		EXPECT_EQ(pOp->GetTraitCount(), c.count) << c.list;
		EXPECT_TRUE(pOp->GetTrait(c.count).IsEmpty()) << c.list;
	}
	EXPECT_EQ(Str(pOp->GetTrait(1)), "steady");

	node.SetString("role", "Tourist");
	EXPECT_FALSE(pOp->IsTourist());
	node.SetString("role", "tourist");
	EXPECT_TRUE(pOp->IsTourist());
}

TEST_F(SimOperativeTest, SkillsFollowTheRowsAndTheirGearRequirements) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "marine", 3);
	DBRef node(pOp);
	node.SetUI32("weapon_level", 2);
	auto join = [](const TArray<String>& items) {
		std::string s;
		for (UI32 i = 0; i < items.GetCount(); ++i)
			s += (i ? "," : "") + Str(items[i]);
		return s;
	};
	// Level 3 asks for weapon level 3: left out, but listed among all skills.
	EXPECT_EQ(join(pOp->GetSkills()), "fortify,fortify");
	EXPECT_EQ(join(pOp->GetAllSkills()), "fortify,fortify,suppress,Fortify,rally");
	EXPECT_EQ(Str(pOp->GetLevelSkills(3)), "");
	node.SetUI32("weapon_level", 3);
	EXPECT_EQ(join(pOp->GetSkills()), "fortify,fortify,suppress,Fortify");
	EXPECT_EQ(Str(pOp->GetLevelSkills(3)), "suppress,Fortify");
	// "Weapon" is no requirement: the comparison is case-sensitive.
	node.SetUI32("level", 4);
	node.SetUI32("weapon_level", 1);
	EXPECT_EQ(join(pOp->GetSkills()), "fortify,fortify,rally");

	// Unlock levels over the concatenated lists; rows with an empty list are skipped.
	EXPECT_EQ(pOp->GetSkillLevel(0), 1);
	EXPECT_EQ(pOp->GetSkillLevel(1), 2);
	EXPECT_EQ(pOp->GetSkillLevel(2), 3);
	EXPECT_EQ(pOp->GetSkillLevel(3), 3);
	EXPECT_EQ(pOp->GetSkillLevel(4), 4);
	EXPECT_EQ(pOp->GetSkillLevel(5), -1);
	EXPECT_EQ(pOp->GetTraitLevel(4), 5);
	EXPECT_EQ(pOp->GetTraitLevel(5), -1);
	node.SetString("traits", "tough,steady");
	EXPECT_EQ(Str(pOp->GetTraitAtLevel(2)), "steady");
	EXPECT_TRUE(pOp->GetTraitAtLevel(3).IsEmpty());
}

TEST_F(SimOperativeTest, EvolvingDrawsATraitAndAMutationOfTheNewRow) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "marine", 1);
	DBRef(pOp).SetString("traits", "tough");
	pOp->Expose(100);
	EXPECT_EQ(pOp->GetExposure(), 100u);
	EXPECT_EQ(pOp->CheckEvolve(), OPCHECK_OK);
	const TArray<String> carried = pOp->GetEffectNames();
	ASSERT_TRUE(pOp->Evolve());
	EXPECT_EQ(pOp->GetLevel(), 2u);
	EXPECT_EQ(pOp->GetStoredExposure(), 0u);
	ASSERT_EQ(pOp->GetTraitCount(), 2u);
	ASSERT_EQ(pOp->GetMutationCount(), 1u);
	const DBRef trait = m_World.Resolve("/game.sim.traits_mutations.traits").FindChild(pOp->GetTrait(1));
	const DBRef mutation = m_World.Resolve("/game.sim.traits_mutations.mutations").FindChild(pOp->GetMutation(0));
	ASSERT_TRUE(trait && mutation);
	EXPECT_TRUE(HasTag(trait.GetString("tags", EmptyString()), String("brave")));
	EXPECT_TRUE(HasTag(mutation.GetString("tags", EmptyString()), String("mutant")));
	for (UI32 i = 0; i < carried.GetCount(); ++i) {
		EXPECT_FALSE(carried[i] == trait.GetString("effect_a", EmptyString()));
		EXPECT_FALSE(carried[i] == mutation.GetString("effect_a", EmptyString()));
	}
	// "tough" is carried and "drilled" brings the level-1 skill's card: neither can come.
	EXPECT_NE(Str(pOp->GetTrait(1)), "tough");
	EXPECT_NE(Str(pOp->GetTrait(1)), "drilled");
	EXPECT_EQ(pOp->GetHealth(), pOp->GetStats().health_max);
	// Exposure is empty again: a second evolve is refused.
	EXPECT_FALSE(pOp->Evolve());
	EXPECT_EQ(pOp->CheckEvolve(), OPCHECK_EXPOSURE);

	// A row that wants "brave2" draws only a card holding brave with a count of 2.
	CSimOperative* pVet = m_World.AddOperative("op_2", "marine", 4);
	ASSERT_TRUE(pVet->LevelUp());
	EXPECT_EQ(Str(pVet->GetTrait(0)), "veteran");
	EXPECT_FALSE(pVet->LevelUp());
}

TEST_F(SimOperativeTest, EvolveAndCleanseChecksAnswerEveryCode) {
	struct SCase {
		const char* role;
		UI32 level;
		UI32 exposure;
		UI32 status;
		const char* station;
		UI32 treatmentLevel;
		ESimOpCheck evolve;
		ESimOpCheck cleanse;
	};
	const SCase cases[] = {
		{"tourist", 1, 50, 0, "barracks", 5, OPCHECK_TOURIST, OPCHECK_TOURIST},
		{"marine", 2, 40, 0, "barracks", 5, OPCHECK_EXPOSURE, OPCHECK_LEVEL},
		{"marine", 5, 0, 0, "barracks", 5, OPCHECK_EXPOSURE, OPCHECK_EXPOSURE},
		{"marine", 5, 100, 0, "barracks", 5, OPCHECK_MAXED, OPCHECK_OK},
		{"marine", 5, 100, 0, "treatment", 5, OPCHECK_MAXED, OPCHECK_OK},
		{"marine", 3, 100, 0, "barracks", 2, OPCHECK_STATION_LEVEL, OPCHECK_LEVEL},
		{"marine", 2, 100, 1, "barracks", 5, OPCHECK_MIA, OPCHECK_MIA},
		{"marine", 2, 100, 0, "hospital", 5, OPCHECK_OTHER_STATION, OPCHECK_OTHER_STATION},
		{"marine", 2, 100, 0, "Barracks", 5, OPCHECK_OTHER_STATION, OPCHECK_OTHER_STATION},
		{"marine", 2, 100, 0, "treatment", 5, OPCHECK_OK, OPCHECK_LEVEL},
	};
	int n = 0;
	for (const SCase& c : cases) {
		const std::string id = "op_" + std::to_string(++n);
		CSimOperative* pOp = m_World.AddOperative(id.c_str(), c.role, c.level);
		DBRef node(pOp);
		node.SetUI32("exposure", c.exposure);
		node.SetUI32("status", c.status);
		node.SetString("station", c.station);
		DBRef(m_World.m_spSim->GetTreatmentStation()).SetUI32("efficiency_level", c.treatmentLevel);
		EXPECT_EQ(pOp->CheckEvolve(), c.evolve) << id;
		EXPECT_EQ(pOp->CheckCleanse(), c.cleanse) << id;
		EXPECT_EQ(pOp->Cleanse(), c.cleanse == OPCHECK_OK) << id;
		if (c.cleanse == OPCHECK_OK) {
			EXPECT_EQ(pOp->GetStoredExposure(), 0u) << id;
		}
	}
	// A tourist evolves whatever its exposure and station, up to its top level.
	CSimOperative* pTourist = m_World.AddOperative("tourist_1", "tourist", 2);
	DBRef(pTourist).SetString("station", "squad");
	EXPECT_TRUE(pTourist->Evolve());
	EXPECT_EQ(pTourist->GetLevel(), 3u);
	EXPECT_FALSE(pTourist->Evolve());
}

TEST_F(SimOperativeTest, GearChecksCapsAndPrices) {
	struct SCase {
		UI32 level;
		UI32 weaponLevel;
		UI32 armoryLevel;
		I32 funds;
		bool ignorePrice;
		ESimOpCheck check;
	};
	// Armory caps by efficiency level: 2, 3, 5, 5 (four rows); prices 100, 200, 300, 400.
	const SCase cases[] = {
		{3, 3, 3, 1000, false, OPCHECK_LEVEL},         // cap 5, at the operative's level
		{8, 5, 3, 1000, false, OPCHECK_STATION_LEVEL}, // cap 5 reached, armory not at its top
		{5, 5, 4, 1000, false, OPCHECK_MAXED},         // armory at its top
		{2, 2, 1, 1000, false, OPCHECK_LEVEL},         // both limits: the level is named
		{5, 2, 2, 200, false, OPCHECK_OK},             // 200 - 200 is not below 0
		{5, 2, 2, 199, false, OPCHECK_FUNDS},
		{5, 2, 2, 199, true, OPCHECK_OK},
	};
	int n = 0;
	for (const SCase& c : cases) {
		const std::string id = "op_" + std::to_string(++n);
		CSimOperative* pOp = m_World.AddOperative(id.c_str(), "marine", c.level);
		DBRef(pOp).SetUI32("weapon_level", c.weaponLevel);
		m_World.SetArmoryLevel(c.armoryLevel);
		m_World.SetFunds(c.funds);
		EXPECT_EQ(pOp->CheckWeaponUpgrade(c.ignorePrice), c.check) << id;
	}
	CSimOperative* pOp = m_World.AddOperative("op_cost", "marine", 5);
	m_World.SetArmoryLevel(3);
	EXPECT_EQ(pOp->GetWeaponLevelCap(), 5u);
	EXPECT_EQ(pOp->GetWeaponUpgradeCost(), -100);
	EXPECT_EQ(pOp->GetArmorUpgradeCost(), -50);
	DBRef(pOp).SetUI32("weapon_level", 9);
	EXPECT_EQ(pOp->GetWeaponUpgradeCost(), 0); // no balance row: free

	// A paid armour upgrade: funds fall by the price, health follows the new
	// maximum less the trauma share.
	CSimOperative* pArm = m_World.AddOperative("op_armor", "marine", 3);
	DBRef(pArm).SetUI32("trauma", 1);
	m_World.SetFunds(500);
	ASSERT_TRUE(pArm->UpgradeArmor(false));
	EXPECT_EQ(pArm->GetArmorLevel(), 2u);
	EXPECT_EQ(m_World.GetFunds(), 450);
	EXPECT_EQ(pArm->GetStats().health_max, 140u + 3u + 20u);
	EXPECT_EQ(pArm->GetStoredHealth(), 163u - 163u / 4u);
	// Free: level and health, funds untouched.
	ASSERT_TRUE(pArm->UpgradeArmor(true));
	EXPECT_EQ(m_World.GetFunds(), 450);
	EXPECT_EQ(pArm->GetStoredHealth(), 173u - 173u / 4u);
	ASSERT_TRUE(pArm->UpgradeWeapon(false));
	EXPECT_EQ(m_World.GetFunds(), 350);

	// A tourist is refused by both upgrades and the hospital, never by deployment.
	CSimOperative* pTourist = m_World.AddOperative("tourist_1", "tourist", 3);
	EXPECT_EQ(pTourist->CheckWeaponUpgrade(true), OPCHECK_TOURIST);
	EXPECT_EQ(pTourist->CheckArmorUpgrade(true), OPCHECK_TOURIST);
	EXPECT_EQ(pTourist->CheckHeal(), OPCHECK_TOURIST);
	EXPECT_EQ(pTourist->CheckDeploy(), OPCHECK_OK);
	// Trauma 4 in the barracks: may not deploy, may be healed.
	DBRef(pArm).SetUI32("trauma", 4);
	DBRef(pArm).SetUI32("health", 10);
	DBRef(pArm).SetUI32("morale", 10);
	EXPECT_EQ(pArm->CheckDeploy(), OPCHECK_UNAVAILABLE);
	EXPECT_EQ(pArm->CheckHeal(), OPCHECK_OK);
	DBRef(pArm).SetString("station", "hospital");
	EXPECT_EQ(pArm->CheckHeal(), OPCHECK_OK);
	DBRef(pArm).SetString("station", "armory");
	EXPECT_EQ(pArm->CheckHeal(), OPCHECK_OTHER_STATION);
	DBRef(pArm).SetUI32("trauma", 0);
	EXPECT_EQ(pArm->CheckHeal(), OPCHECK_MAXED);
	EXPECT_EQ(pArm->CheckDeploy(), OPCHECK_OTHER_STATION);
}

TEST_F(SimOperativeTest, HealthChangesRaiseTraumaAndHealingRestoresTheBands) {
	// marine level 5, weapon 3, armour... health_max set to 100 by the modifier.
	CSimOperative* pOp = m_World.AddOperative("op_1", "marine", 1);
	DBRef node(pOp);
	node.SetI32("health_max_mod", 100 - 113);
	ASSERT_EQ(pOp->GetStats().health_max, 100u);
	struct SCase {
		UI32 health;
		UI32 trauma;
		I32 delta;
		I32 healthChange;
		I32 traumaChange;
	};
	const SCase cases[] = {
		{100, 0, -30, -30, 1}, {100, 0, -50, -50, 2}, {100, 0, -100, -100, 4}, {100, 0, -500, -100, 4},
		{40, 2, -5, -5, 0},    {90, 0, 50, 10, 0},    {100, 0, -24, -24, 0},   {100, 0, -25, -25, 1},
	};
	for (const SCase& c : cases) {
		node.SetUI32("health", c.health);
		node.SetUI32("trauma", c.trauma);
		const SSimOperativeChange change = pOp->ComputeHealthChange(c.delta);
		EXPECT_EQ(change.health, c.healthChange) << c.delta;
		EXPECT_EQ(change.trauma, c.traumaChange) << c.delta;
		EXPECT_EQ(change.morale, 0);
	}
	node.SetUI32("health", 100);
	node.SetUI32("trauma", 0);
	pOp->ApplyHealthChange(-60);
	EXPECT_EQ(pOp->GetStoredHealth(), 40u);
	EXPECT_EQ(pOp->GetTrauma(), 2u);

	// Healing 0 changes nothing, not even health; 9 at trauma 3 restores everything.
	node.SetUI32("trauma", 3);
	pOp->HealTrauma(0);
	EXPECT_EQ(pOp->GetStoredHealth(), 40u);
	EXPECT_EQ(pOp->GetTrauma(), 3u);
	pOp->HealTrauma(9);
	EXPECT_EQ(pOp->GetTrauma(), 0u);
	EXPECT_EQ(pOp->GetStoredHealth(), 100u);
	EXPECT_EQ(pOp->GetMorale(), pOp->GetStats().morale_max);
	pOp->HealTrauma(-1);
	EXPECT_EQ(pOp->GetTrauma(), 0u);

	// A stored trauma above 4 counts as 4: health 0, never a wrapped value.
	for (UI32 trauma : {4u, 5u, 0x40000001u, 0xFFFFFFFFu}) {
		node.SetUI32("trauma", trauma);
		pOp->ResetHealth();
		EXPECT_EQ(pOp->GetStoredHealth(), 0u) << trauma;
	}
	node.SetUI32("trauma", 2);
	pOp->ResetHealthAndMorale();
	EXPECT_EQ(pOp->GetStoredHealth(), 50u);
	EXPECT_EQ(pOp->GetMorale(), 25u);
}

TEST_F(SimOperativeTest, AMissionChangesTheOperativeThroughItsCampaignSide) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "marine", 1);
	DBRef node(pOp);
	node.SetI32("health_max_mod", 100 - 113);
	node.SetUI32("health", 100);
	node.SetUI32("trauma", 0);
	IScenarioCampaignOperative& campaign = *pOp;
	EXPECT_EQ(campaign.GetWeaponLevel(), pOp->GetWeaponLevel());
	// The mission's losses clamp and raise the trauma as the campaign's own.
	campaign.AddHealth(-60);
	EXPECT_EQ(pOp->GetStoredHealth(), 40u);
	EXPECT_EQ(pOp->GetTrauma(), 2u);
	campaign.AddHealth(-500);
	EXPECT_EQ(pOp->GetStoredHealth(), 0u);
	EXPECT_EQ(campaign.GetHealth(), 1u);
	EXPECT_EQ(pOp->GetTrauma(), 4u);
	// Happiness is a tourist's alone.
	const I32 happy = pOp->GetHappiness();
	campaign.AddTouristHappiness(5);
	EXPECT_EQ(pOp->GetHappiness(), happy);
}

TEST_F(SimOperativeTest, ExposureIsCappedNeverLoweredAndScaledByTheCards) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "marine", 1);
	DBRef node(pOp);
	node.SetUI32("exposure", 95);
	EXPECT_EQ(pOp->ComputeExposureChange(10).exposure, 5);
	EXPECT_EQ(pOp->ComputeExposureChange(-200).exposure, -95);
	pOp->Expose(-50);
	EXPECT_EQ(pOp->GetStoredExposure(), 95u);
	pOp->Expose(10);
	EXPECT_EQ(pOp->GetStoredExposure(), 100u);

	AddFactorTrait("amplified", "fx_amplify", 1.5f, 0);
	node.SetString("traits", "amplified");
	node.SetUI32("exposure", 0);
	EXPECT_EQ(pOp->ComputeExposureChange(10).exposure, 15);
	node.SetUI32("exposure", 95);
	EXPECT_EQ(pOp->ComputeExposureChange(10).exposure, 5);
	// Named twice, the card counts twice: 10 x 1.5 x 1.5.
	node.SetString("traits", "amplified,amplified");
	node.SetUI32("exposure", 0);
	EXPECT_EQ(pOp->ComputeExposureChange(10).exposure, 22);
	// A factor that is not a number gains nothing; an infinite one saturates
	// and is capped.
	DBRef(m_World.Resolve("/game.sim.traits_mutations.effects.fx_amplify")).SetReal("factor", NAN);
	EXPECT_EQ(pOp->ComputeExposureChange(10).exposure, 0);
	DBRef(m_World.Resolve("/game.sim.traits_mutations.effects.fx_amplify")).SetReal("factor", INFINITY);
	EXPECT_EQ(pOp->ComputeExposureChange(10).exposure, 100);

	// Outside an "event_travel" event the preview has no event bonus; no
	// current event here, so the preview is the three changes alone.
	node.SetString("traits", "");
	node.SetUI32("health", 113);
	const SSimOperativeChange preview = pOp->PreviewChange(-30, 5, 10);
	EXPECT_EQ(preview.health, -30);
	EXPECT_EQ(preview.morale, 0);
	EXPECT_EQ(preview.exposure, 10);
	EXPECT_EQ(preview.trauma, 1);
	EXPECT_EQ(pOp->GetStoredHealth(), 113u);
}

TEST_F(SimOperativeTest, TouristHappinessAndReward) {
	CSimOperative* pTourist = m_World.AddOperative("tourist_1", "tourist", 1);
	DBRef node(pTourist);
	struct SCase {
		I32 happy;
		UI32 trauma;
		I32 happiness;
	};
	for (const SCase& c : {SCase{3, 1, 2}, SCase{9, 0, 4}, SCase{-2, 0, 0}, SCase{1, 0xFFFFFFFFu, 0}}) {
		node.SetI32("happy", c.happy);
		node.SetUI32("trauma", c.trauma);
		EXPECT_EQ(pTourist->GetHappiness(), c.happiness) << c.happy;
	}
	// Happiness 2, factor 100, cash 150 (level 1 reads rewards row 2): 300.
	node.SetI32("happy", 2);
	node.SetUI32("trauma", 0);
	EXPECT_EQ(pTourist->GetTouristReward(), 2 * 100 * 150 / 100);
	EXPECT_EQ(pTourist->GetHappinessAfterRetreat(), 1);
	EXPECT_EQ(pTourist->GetHappinessAfterDefeat(), 1);
	EXPECT_EQ(pTourist->GetHappinessAfterVictory(), 2); // no current event
	node.SetI32("happy", 0);
	EXPECT_EQ(pTourist->GetHappinessAfterRetreat(), -1);

	// A negative cash row gives a negative reward, not one near 2^32.
	node.SetI32("happy", 2);
	m_World.Resolve("/game.sim.balance.rewards").GetChild(1).SetI32("cash", -150);
	EXPECT_EQ(pTourist->GetTouristReward(), -300);
	m_World.Resolve("/game.sim.balance.rewards").GetChild(1).SetI32("cash", INT32_MAX);
	EXPECT_EQ(pTourist->GetTouristReward(), INT32_MAX);
	m_World.Resolve("/game.sim.balance.rewards").GetChild(1).SetI32("cash", 150);
	// The cards see the reward after the product.
	AddFactorTrait("generous", "fx_generous", 1.0f, 7);
	node.SetString("traits", "generous");
	EXPECT_EQ(pTourist->GetTouristReward(), 307);

	// Missing in action: no reward, the previews keep the happiness.
	node.SetUI32("status", OPSTATUS_MIA);
	EXPECT_EQ(pTourist->GetTouristReward(), 0);
	EXPECT_EQ(pTourist->GetHappinessAfterRetreat(), 2);
	EXPECT_EQ(pTourist->GetHappinessAfterDefeat(), 2);

	pTourist->AddHappiness(1);
	EXPECT_EQ(pTourist->GetHappy(), 3);
	EXPECT_EQ(pTourist->HappinessChange(2).happy, 2);

	// A soldier: every happiness operation gives 0 or does nothing.
	CSimOperative* pSoldier = m_World.AddOperative("op_1", "marine", 2);
	DBRef(pSoldier).SetI32("happy", 3);
	pSoldier->AddHappiness(5);
	EXPECT_EQ(pSoldier->GetHappy(), 3);
	EXPECT_EQ(pSoldier->HappinessChange(5).happy, 0);
	EXPECT_EQ(pSoldier->GetTouristReward(), 0);
	EXPECT_EQ(pSoldier->GetHappinessAfterVictory(), 0);
	EXPECT_EQ(pSoldier->GetHappinessAfterRetreat(), 0);
	EXPECT_EQ(pSoldier->GetHappinessAfterDefeat(), 0);
	EXPECT_EQ(pSoldier->GetMaxHappiness(), 4);
}

TEST_F(SimOperativeTest, EffectCardsOfTraitsMutationsAndSkills) {
	CSimOperative* pOp = m_World.AddOperative("op_1", "marine", 1);
	DBRef node(pOp);
	node.SetString("traits", "tough,Tough,nosuch");
	node.SetString("mutations", "claws");
	const TArray<String> names = pOp->GetEffectNames();
	std::string joined;
	for (UI32 i = 0; i < names.GetCount(); ++i)
		joined += (i ? "," : "") + Str(names[i]);
	EXPECT_EQ(joined, "fx_tough,fx_tough,fx_claws,fx_gills,fx_fortify");
	EXPECT_EQ(pOp->GetEffects().GetCount(), 5u);

	// Squad tags: "alive" first, then each card; the tough card counts twice.
	String tags;
	pOp->AddSquadTags(tags);
	EXPECT_EQ(Str(tags), "alive1,tough2");
	node.SetUI32("status", OPSTATUS_MIA);
	String miaTags;
	pOp->AddSquadTags(miaTags);
	EXPECT_EQ(Str(miaTags), "mia1,tough2");

	// Charges of a trait, and of a name that is only a skill.
	I32 total = 0, remaining = 0;
	EXPECT_TRUE(pOp->GetCharges("tough", &total, &remaining));
	EXPECT_EQ(total, 2);
	EXPECT_EQ(remaining, 2);
	EXPECT_TRUE(pOp->GetCharges("fortify", &total, &remaining));
	EXPECT_EQ(total, 5); // added to, not reset
	EXPECT_EQ(remaining, 5);

	// The base card is neutral everywhere.
	I32 cost = 120, amount = 7;
	pOp->ApplyCostModifiers(nullptr, &cost);
	pOp->ScaleAmount(&amount);
	EXPECT_EQ(cost, 120);
	EXPECT_EQ(amount, 7);
	EXPECT_EQ(pOp->CheckStation(nullptr), OPCHECK_OK);
	EXPECT_EQ(pOp->GetWeightModifier(), 0);
	EXPECT_EQ(pOp->GetItemCountBonus("medkit"), 0);
	const ISimOperativeEffect* pCard = m_World.m_spSim->FindOperativeEffect("FX_FORTIFY");
	ASSERT_TRUE(pCard);
	EXPECT_TRUE(pCard->UseCharge(pOp));
	EXPECT_EQ(pCard->GetChargeCount(), 3);
	EXPECT_EQ(Str(pCard->GetConsumeSound()), "snd_fortify");
	const CSimOperativeEffect* pFortify = static_cast<const CSimOperativeEffect*>(pCard);
	EXPECT_EQ(Str(pFortify->GetTitle()), "Dig in");
	EXPECT_EQ(Str(pFortify->GetDescription()), "Holds the line");
	EXPECT_FLOAT_EQ(pFortify->GetFactor(), 1.0f);
	// An id from data never walks: "..", "" and dotted names find nothing.
	node.SetString("traits", "..,a.b");
	node.SetString("mutations", "");
	EXPECT_EQ(pOp->GetEffectNames().GetCount(), 1u); // the skill's card alone
}

} // namespace
