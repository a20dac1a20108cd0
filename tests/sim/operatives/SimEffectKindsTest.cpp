// The effect kinds: registration by type name, then one test per family of
// hooks over the cards of tests/fixtures/sim/operatives2.hxx.
#include "tests/sim/SimSquadWorld.h"

#include "game/sim/content/SimFaction.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/squad/SimSquadPath.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>

namespace vorn {
namespace {

// Checks the effect cards one family of hooks at a time: a test fetches a card by name from the
// fixture's squad world, calls a hook directly and reads the result from the operative, the squad,
// the round output or a value passed by pointer. The card fx_base often serves as the control,
// showing what a hook does for a kind that does not implement it. Charges depend on shared state:
// they are stored in the squad and count only outside base camp, so the simulation state must be
// set before they are used. gtest builds the fixture anew for each test, so changes to cards and
// operatives do not leak.
class SimEffectKindsTest : public ::testing::Test {
protected:
	CSimSquadWorld w;
};

// What a card must turn out to be after loading: its registered type name, its class id and the
// direct parent of its class.
struct SKindRow {
	const char* card;
	const char* type;
	// Room for four characters and the terminating zero; a longer literal in the table would not
	// compile.
	char classId[5];
	const SClassDesc* parent;
};

TEST_F(SimEffectKindsTest, EveryTypeNameLoadsAsItsKindAndIsFoundInAnyCase) {
	// Leaving out the first letter matches both "Error" and "error" in the load output.
	EXPECT_EQ(w.m_LoadOutput.find("rror"), std::string::npos) << w.m_LoadOutput;
	const SClassDesc* effect = &CSimOperativeEffect::s_ClassDesc;
	const SClassDesc* charges = &CSimOpEffectCharges::s_ClassDesc;
	// The parent column carries the hierarchy: the rations, discard and camp kinds derive from the
	// charges kind and so share its counting, the base effect derives from the card class, and the
	// others derive directly from the effect.
	const SKindRow rows[] = {
		{"fx_base", "sim_OpEffect", "sSoe", &CSimCard::s_ClassDesc},
		{"fx_morale_up", "sim_OpEffectImprovedMorale", "sEim", effect},
		{"fx_morale_down", "sim_OpEffectLoweredMorale", "sElm", effect},
		{"fx_health_up", "sim_OpEffectImprovedHealth", "sEih", effect},
		{"fx_health_down", "sim_OpEffectLoweredHealth", "sElh", effect},
		{"fx_move", "sim_OpEffectImprovedMoveSpeed", "sIms", effect},
		{"fx_attack", "sim_OpEffectImprovedAttackSpeed", "sIas", effect},
		{"fx_burning", "sim_OpEffectScenarioEffect", "sSEf", effect},
		{"grenade", "sim_OpEffectScenarioAbility", "sSAb", effect},
		{"fx_charges", "sim_OpEffectCharges", "sOec", effect},
		{"fx_rations", "sim_OpEffectItemCountMod", "sOe3", charges},
		{"fx_discard", "sim_OpEffectDiscard", "sOed", charges},
		{"fx_camp", "sim_OpEffectCamp", "sOeC", charges},
		{"fx_weight", "sim_OpEffectWeightMod", "sOeW", effect},
		{"fx_exp", "sim_OpEffectEXPMod", "sOe0", effect},
		{"fx_recover", "sim_OpEffectAutoRecovery", "sOe1", effect},
		{"fx_cost", "sim_OpEffectCostMod", "sOe2", effect},
		{"fx_faction", "sim_OpEffectFactionMod", "sOe4", effect},
		{"fx_happy", "sim_OpEffectHappyOnEvent", "sOe5", effect},
		{"fx_random_happy", "sim_OpEffectRandomHappyOnEvent", "sOe6", effect},
		{"fx_reward", "sim_OpEffectTouristRewardMod", "sOe7", effect},
		{"fx_ban", "sim_OpEffectStationBan", "sOe8", effect},
		{"fx_gear", "sim_OpEffectAutoUpgradeGear", "sOe9", effect},
		{"fx_tag_mate", "sim_OpEffectTagPerSquadmate", "OE10", effect},
		{"fx_tag_trait", "sim_OpEffectTagPerSquadmateTrait", "OE11", effect},
		{"fx_catalyst", "sim_OpEffectCatalyst", "OE12", effect},
		{"fx_symbiosis", "sim_OpEffectSymbiosis", "OE13", effect},
		{"fx_growth", "sim_OpEffectHyperGrowth", "OE14", effect},
	};
	for (const SKindRow& row : rows) {
		SCOPED_TRACE(row.card);
		std::string upper(row.card);
		// The cast matters because std::toupper is undefined for negative values, which a plain
		// char can hold.
		for (char& c : upper)
			c = char(std::toupper(static_cast<unsigned char>(c)));
		CSimOperativeEffect* pEffect = w.Effect(upper.c_str());
		ASSERT_NE(pEffect, nullptr);
		// Found by the upper-case name, the card still reports its name as it was stored.
		EXPECT_EQ(pEffect->GetName(), String(row.card));
		EXPECT_EQ(pEffect->GetCreator()->GetClassId(), FourCC(row.classId));
		EXPECT_STREQ(pEffect->GetCreator()->GetTypeName(), row.type);
		EXPECT_EQ(pEffect->GetClassDesc()->pParent, row.parent);
		// Looking the id up in the factory must lead back to the very same creator object, so two
		// kinds sharing an id would fail here for at least one of them.
		EXPECT_EQ(w.m_Db.GetObjectFactory().FindCreator(FourCC(row.classId)), pEffect->GetCreator());
	}
	// A plain node with a card's name is no card.
	EXPECT_TRUE(w.Resolve("/game.sim.traits_mutations.effects.fx_plain").IsValid());
	// The node exists, as the line above proves, so null here means that the lookup checks the
	// class and not just the name.
	EXPECT_EQ(w.Effect("fx_plain"), nullptr);
	EXPECT_EQ(w.Effect("fx_missing"), nullptr);
}

TEST_F(SimEffectKindsTest, OperativeSquadAndRouteNodesAreCreatable) {
	const DBRef parent = w.m_Db.GetRoot().GetOrCreateChild("made");
	const struct {
		const char* type;
		const SClassDesc* desc;
	} kinds[] = {
		{"sim_Operative", &CSimOperative::s_ClassDesc},
		{"sim_OperativeStats", &CSimOperativeStats::s_ClassDesc},
		{"sim_OperativeAppearance", &CSimOperativeAppearance::s_ClassDesc},
		{"sim_Squad", &CSimSquad::s_ClassDesc},
		{"sim_SquadPath", &CSimSquadPath::s_ClassDesc},
		{"sim_SquadWaypoint", &CSimSquadWaypoint::s_ClassDesc},
		{"scenario_ability", &CScenarioAbility::s_ClassDesc},
	};
	for (const auto& kind : kinds) {
		SCOPED_TRACE(kind.type);
		const DBRef node = parent.CreateChild(kind.type, kind.type);
		ASSERT_TRUE(node.IsValid());
		// Compares addresses of static descriptors, so the node must be of exactly this class; a
		// parent or a derived class would not pass.
		EXPECT_EQ(node.Get()->GetClassDesc(), kind.desc);
	}
	// The ids are written out because the loop above creates nodes by type name and would not
	// notice a changed id.
	EXPECT_EQ(CSimSquad::s_Creator.GetClassId(), FourCC("sSqd"));
	EXPECT_EQ(CSimSquadPath::s_Creator.GetClassId(), FourCC("sSqp"));
	EXPECT_EQ(CSimSquadWaypoint::s_Creator.GetClassId(), FourCC("sSqw"));
	EXPECT_EQ(CSimSquad::s_ClassDesc.pParent, &CSimSlotContainer::s_ClassDesc);
}

TEST_F(SimEffectKindsTest, MaximaModifiersAddAndSubtractTheAmount) {
	CSimOperative* pOp = w.AddOperative("op_1", 1);
	// Applied twice to show that the modifiers add up instead of being overwritten.
	w.Effect("fx_health_up")->ApplyHealth(pOp);
	w.Effect("fx_health_up")->ApplyHealth(pOp);
	w.Effect("fx_health_down")->ApplyHealth(pOp);
	w.Effect("fx_morale_up")->ApplyMorale(pOp);
	w.Effect("fx_morale_down")->ApplyMorale(pOp);
	// Hooks of the other family change nothing.
	w.Effect("fx_health_up")->ApplyMorale(pOp);
	// Crosses the two families: if either call had an effect, the sums below would be off.
	w.Effect("fx_morale_up")->ApplyHealth(pOp);
	EXPECT_EQ(pOp->GetInt("health_max_mod", 0), 15);
	EXPECT_EQ(pOp->GetInt("morale_max_mod", 0), 4);
	// The modifier is added to the operative's base values: 100 + 15 for health and 50 + 4 for
	// morale.
	EXPECT_EQ(pOp->GetStats().health_max, 115u);
	EXPECT_EQ(pOp->GetStats().morale_max, 54u);
}

TEST_F(SimEffectKindsTest, MissionRecordSpeedsEffectsAndAbilities) {
	const DBRef unit = w.m_Db.GetRoot().CreateChild("node", "unit");
	// Starting values are needed to see the direction of the change: the speed rises from 2 to 3,
	// while a faster attack means a shorter interval, from 1 to 0.5.
	unit.SetReal("move_speed", 2.0f);
	unit.SetReal("attack_interval", 1.0f);
	unit.SetString("effects", "stun");
	// Written in capitals so that the later "grenade" card meets an entry differing only in case.
	// The existing spelling stays and no second entry is added.
	unit.SetString("abilities", "GRENADE");
	w.Effect("fx_move")->ApplyToUnit(unit);
	w.Effect("fx_attack")->ApplyToUnit(unit);
	w.Effect("fx_burning")->ApplyToUnit(unit);
	w.Effect("fx_burning")->ApplyToUnit(unit);
	w.Effect("grenade")->ApplyToUnit(unit);
	w.Effect("flare")->ApplyToUnit(unit);
	EXPECT_FLOAT_EQ(unit.GetReal("move_speed", 0), 3.0f);
	EXPECT_FLOAT_EQ(unit.GetReal("attack_interval", 0), 0.5f);
	// Effects append every time; abilities merge ignoring case.
	EXPECT_EQ(unit.GetString("effects", EmptyString()), String("stun,fx_burning,fx_burning"));
	EXPECT_EQ(unit.GetString("abilities", EmptyString()), String("GRENADE,flare"));
}

TEST_F(SimEffectKindsTest, ScenarioAbilityReportsTheMissionAbilitysCharges) {
	const struct {
		const char* card;
		I32 count;
	} cases[] = {
		{"grenade", -1},       // usage 3, charges 0: unlimited
		{"flare", 2},          // usage 4, charges 2
		{"aura", 0},           // usage 2: automatic
		{"shield", 0},         // a plain node, not an ability
		{"fx_no_ability", 0},  // no ability of that name
	};
	CSimOperative* pOp = w.AddOperative("op_1", 1);
	for (const auto& c : cases) {
		SCOPED_TRACE(c.card);
		ISimOperativeEffect* pEffect = w.Effect(c.card);
		EXPECT_EQ(pEffect->GetChargeCount(), c.count);
		// For this kind the count is merely reported: using it succeeds even where the count is 0,
		// and the number used remains 0.
		EXPECT_TRUE(pEffect->UseCharge(pOp));
		EXPECT_EQ(pEffect->GetChargesUsed(pOp), 0);
	}
}

TEST_F(SimEffectKindsTest, ChargesAreCountedPerExpeditionInTheSquad) {
	CSimOperative* pOp = w.AddOperative("op_1", 1);
	ISimOperativeEffect* pCharges = w.Effect("fx_charges");
	const DBRef squad(w.Squad());
	// In base camp nothing counts as used and nothing is written.
	EXPECT_EQ(pCharges->GetChargesUsed(pOp), 0);
	EXPECT_FALSE(squad.FindChild("op_charges").IsValid());

	// From here on charges are recorded; in base camp the same read gave 0 without creating an
	// entry.
	w.SetState(SIMSTATE_WORLD_MAP);
	// Reading makes the entries.
	EXPECT_EQ(pCharges->GetChargesUsed(pOp), 0);
	EXPECT_TRUE(squad.FindChild("op_charges").FindChild("op_1").IsValid());
	EXPECT_TRUE(pCharges->UseCharge(pOp));
	EXPECT_TRUE(pCharges->UseCharge(pOp));
	// The card has two charges, so the third use is refused, and the refusal must not raise the
	// stored number above 2.
	EXPECT_FALSE(pCharges->UseCharge(pOp));
	EXPECT_EQ(pCharges->GetChargesUsed(pOp), 2);
	// The path shows the storage: per operative, then per card. Operatives therefore do not use up
	// each other's charges.
	EXPECT_EQ(squad.GetI32("op_charges.op_1.fx_charges", 0), 2);

	// The base card's charges are unlimited; a kind counts from 0 per operative.
	EXPECT_TRUE(w.Effect("fx_base")->UseCharge(pOp));
	// The reported count of 4 does not make the base card a limited one; limits are enforced by
	// the charges kinds.
	EXPECT_EQ(w.Effect("fx_base")->GetChargeCount(), 4);
	EXPECT_EQ(pCharges->GetChargesUsed(w.AddOperative("op_2", 1)), 0);

	// Rations: three charges, one used, count as two rations and nothing else.
	ISimOperativeEffect* pRations = w.Effect("fx_rations");
	EXPECT_TRUE(pRations->UseCharge(pOp));
	EXPECT_EQ(pRations->GetItemCountBonus(pOp, "rations"), 2);
	// Unlike the lookup of a card, the item name is compared with its case.
	EXPECT_EQ(pRations->GetItemCountBonus(pOp, "Rations"), 0);
	EXPECT_EQ(pRations->GetItemCountBonus(pOp, "medkit"), 0);

	EXPECT_TRUE(w.Effect("fx_camp")->KeepsEventOpen());
	EXPECT_EQ(w.Effect("fx_camp")->GetOptionEffect(), String("camp_rest"));
	EXPECT_FALSE(w.Effect("fx_discard")->KeepsEventOpen());
	EXPECT_TRUE(w.Effect("fx_discard")->GetOptionEffect().IsEmpty());
}

TEST_F(SimEffectKindsTest, CostRewardAmountAndExposureFactorsTruncateTowardZero) {
	CSimOperative* pOp = w.AddOperative("op_1", 1);
	ISimStation* pHospital = w.m_spSim->GetHospitalStation();
	ISimStation* pArmory = w.m_spSim->GetArmoryStation();
	// Half of -75 is -37.5, which becomes -37; rounding down would give -38. The hospital card
	// acts on its own station alone, and a null station leaves the cost as it is. INT_MIN is there
	// because it has no positive counterpart in 32 bits: code that negated it first would
	// overflow, while the halved value fits.
	const struct {
		const char* card;
		ISimStation* subject;
		I32 cost;
		I32 expected;
	} costs[] = {
		{"fx_cost", pArmory, -75, -37},
		{"fx_cost", pHospital, 75, 37},
		{"fx_cost_hospital", pHospital, -75, -37},
		{"fx_cost_hospital", pArmory, -75, -75},
		{"fx_cost_hospital", nullptr, -75, -75},
		{"fx_base", pHospital, -75, -75},
		{"fx_cost", pArmory, INT_MIN, INT_MIN / 2},
	};
	for (const auto& c : costs) {
		// The hook changes the cost in place, so a copy is passed and the table row stays intact
		// for the failure message.
		I32 cost = c.cost;
		w.Effect(c.card)->ModifyCost(pOp, c.subject, &cost);
		EXPECT_EQ(cost, c.expected) << c.card << " " << c.cost;
	}

	// An odd amount makes the truncation visible: one and a half times 101 is 151.5 and becomes
	// 151.
	I32 reward = 101;
	w.Effect("fx_reward")->ModifyTouristReward(pOp, &reward);
	EXPECT_EQ(reward, 151);
	I32 amount = -7;
	// Half of -7 is -3.5, and cutting toward zero gives -3, as for the costs.
	w.Effect("fx_catalyst")->ScaleAmount(pOp, &amount);
	EXPECT_EQ(amount, -3);

	Real bonus = 0.0f, factor = 1.0f;
	// The factor builds up over the calls, from 1 to 4 after two. The base card returns false and
	// leaves both values as they are.
	EXPECT_TRUE(w.Effect("fx_exp")->ModifyExposure(pOp, &bonus, &factor));
	EXPECT_TRUE(w.Effect("fx_exp")->ModifyExposure(pOp, &bonus, &factor));
	EXPECT_FALSE(w.Effect("fx_base")->ModifyExposure(pOp, &bonus, &factor));
	EXPECT_FLOAT_EQ(factor, 4.0f);
	EXPECT_FLOAT_EQ(bonus, 0.0f);

	EXPECT_EQ(w.Effect("fx_weight")->GetWeightModifier(pOp), -25);
	EXPECT_EQ(w.Effect("fx_base")->GetWeightModifier(pOp), 0);
}

TEST_F(SimEffectKindsTest, StationBanRefusesOnlyItsStation) {
	// The trait brings the ban card along, so the checks on the operative and the station below
	// find it without being handed the card.
	CSimOperative* pOp = w.AddOperative("op_1", 1, "banned");
	CSimStation* pHospital = w.m_spSim->GetHospitalStation();
	CSimStation* pArmory = w.m_spSim->GetArmoryStation();
	EXPECT_FALSE(w.Effect("fx_ban")->AllowsStation(pOp, pHospital));
	EXPECT_TRUE(w.Effect("fx_ban")->AllowsStation(pOp, pArmory));
	// The ban must be reported the same way from both sides, by the operative and by the station's
	// slot check.
	EXPECT_EQ(pOp->CheckStation(pHospital), OPCHECK_BANNED);
	EXPECT_EQ(pHospital->CanAssign(pOp, 0), OPCHECK_BANNED);
	EXPECT_EQ(pArmory->CanAssign(pOp, 0), OPCHECK_OK);

	TArray<String> args;
	args.Add(String("op_1"));
	args.Add(String("hospital"));
	args.Add(String("0"));
	// The arguments are operative, station and slot. The command must respect the ban too: the
	// slot stays empty and the operative remains in the barracks.
	w.m_spSim->ExecuteCommand(String("assign"), args);
	EXPECT_TRUE(pHospital->GetSlotValue(0).IsEmpty());
	EXPECT_EQ(pOp->GetStation(), String("barracks"));
}

TEST_F(SimEffectKindsTest, AutoUpgradeGearRaisesGearToTheLevelAndNeverLowersIt) {
	CSimOperative* pOp = w.AddOperative("op_1", 3);
	// One piece of gear lies below the operative's level 3 and one above it, so a single call
	// shows both the raise from 1 to 3 and the untouched 5.
	DBRef(pOp).SetUI32("weapon_level", 1);
	DBRef(pOp).SetUI32("armor_level", 5);
	EXPECT_TRUE(w.Effect("fx_gear")->ApplyGearLevel(pOp));
	EXPECT_EQ(pOp->GetWeaponLevel(), 3u);
	EXPECT_EQ(pOp->GetArmorLevel(), 5u);
	EXPECT_FALSE(w.Effect("fx_base")->ApplyGearLevel(pOp));
}

TEST_F(SimEffectKindsTest, SymbiosisTurnsExposureIntoHealthAndNeedsAnExposureMaximum) {
	CSimOperative* pOp = w.AddOperative("op_1", 1);
	DBRef(pOp).SetUI32("health", 50);
	ISimOperativeEffect* pSymbiosis = w.Effect("fx_symbiosis");
	// 3 / 20 x 100.
	EXPECT_EQ(pSymbiosis->GetBonus(pOp, 3).health, 15);
	// 19 / 20 x 100 would be 95, but the operative has 50 of 100 health, so the change is cut to
	// the 50 that still fit.
	EXPECT_EQ(pSymbiosis->GetBonus(pOp, 19).health, 50);  // kept below the maximum
	pSymbiosis->ApplyBonus(pOp, 3);
	EXPECT_EQ(pOp->GetStoredHealth(), 65u);

	// An exposure maximum of 0 gives no change at all instead of a
	// division by zero converted to an integer.
	CSimOperative* pDrone = w.AddOperative("op_2", 1, "", "drone");
	DBRef(pDrone).SetUI32("health", 50);
	const SSimOperativeChange none = pSymbiosis->GetBonus(pDrone, 3);
	EXPECT_EQ(none.health, 0);
	EXPECT_EQ(none.trauma, 0);
	pSymbiosis->ApplyBonus(pDrone, 3);
	EXPECT_EQ(pDrone->GetStoredHealth(), 50u);
	EXPECT_EQ(pDrone->GetTrauma(), 0u);
}

TEST_F(SimEffectKindsTest, FactionInfluenceKeepsProgressWithinBoundsAndNotInExploreMode) {
	CSimOperative* pOp = w.AddOperative("op_1", 1, "loyal");
	ISimOperativeEffect* pFaction = w.Effect("fx_faction");
	pFaction->ApplyFactionInfluence(pOp, String("loyal"), true);
	CSimFactionRef* pMilitia = w.m_spSim->GetFactionRef("militia");
	ASSERT_NE(pMilitia, nullptr);
	EXPECT_EQ(pMilitia->GetProgress(), 70u);
	// A second gain of 70 would reach 140; progress stops at 100.
	pFaction->ApplyFactionInfluence(pOp, String("loyal"), true);
	EXPECT_EQ(pMilitia->GetProgress(), 100u);

	CSimRoundOutput* pOutput = w.m_spSim->ModRoundOutput(w.m_spSim->RoundProgress());
	ASSERT_NE(pOutput, nullptr);
	// Two calls leave a single entry, and its amount is 70, neither the sum of both nor the 30
	// that still fitted below the bound.
	ASSERT_EQ(pOutput->GetOpFactionCount(), 1u);
	const SSimRoundOpFaction entry = pOutput->GetOpFaction(0);
	EXPECT_EQ(entry.faction, String("militia"));
	EXPECT_EQ(entry.op, String("op_1"));
	EXPECT_EQ(entry.source, String("loyal"));
	EXPECT_EQ(entry.amount, 70);
	EXPECT_TRUE(entry.is_trait);

	// Lowered first, because at 100 a further gain would be cut off and could not be told from no
	// gain.
	DBRef(pMilitia).SetUI32("progress", 10);
	w.m_bExplore = true;
	pFaction->ApplyFactionInfluence(pOp, String("loyal"), true);
	// Switched back before the next check, so that the operative's status alone has to stop the
	// influence there.
	w.m_bExplore = false;
	EXPECT_EQ(pMilitia->GetProgress(), 10u);

	// Only active operatives bring influence home.
	DBRef(pOp).SetUI32("status", OPSTATUS_MIA);
	pFaction->ApplyFactionInfluence(pOp, String("loyal"), true);
	EXPECT_EQ(pMilitia->GetProgress(), 10u);
}

TEST_F(SimEffectKindsTest, AutoRecoveryHealsTraumaAndEntersIt) {
	CSimOperative* pOp = w.AddOperative("op_1", 1, "healer");
	ISimOperativeEffect* pRecover = w.Effect("fx_recover");
	CSimRoundOutput* pOutput = w.m_spSim->ModRoundOutput(w.m_spSim->RoundProgress());
	ASSERT_NE(pOutput, nullptr);
	// True means that the card is of the recovering kind, not that something was healed: without
	// trauma no entry is written.
	EXPECT_TRUE(pRecover->ApplyRecovery(pOp, String("healer"), true));
	EXPECT_EQ(pOutput->GetTraumaCount(), 0u);

	// Two points, so that healing one leaves a remainder and the amount of 1 in the round output
	// can be told from a full cure.
	DBRef(pOp).SetUI32("trauma", 2);
	EXPECT_TRUE(pRecover->ApplyRecovery(pOp, String("healer"), true));
	EXPECT_EQ(pOp->GetTrauma(), 1u);
	EXPECT_EQ(pOp->GetStoredHealth(), 75u);
	ASSERT_EQ(pOutput->GetTraumaCount(), 1u);
	EXPECT_EQ(pOutput->GetTrauma(0).op, String("op_1"));
	EXPECT_EQ(pOutput->GetTrauma(0).source, String("healer"));
	EXPECT_EQ(pOutput->GetTrauma(0).amount, 1);
	EXPECT_FALSE(w.Effect("fx_base")->ApplyRecovery(pOp, String("healer"), true));
}

TEST_F(SimEffectKindsTest, HyperGrowthAddsBiologicalSamples) {
	CSimOperative* pOp = w.AddOperative("op_1", 1, "grower");
	// Compared with the stock before the call, so the test does not depend on what the world
	// starts with.
	const I32 before = w.m_spSim->GetResources().GetBiologicalSamples();
	w.Effect("fx_growth")->OnSlotRound(pOp);
	EXPECT_EQ(w.m_spSim->GetResources().GetBiologicalSamples(), before + 4);
}

TEST_F(SimEffectKindsTest, RandomHappinessIsUniformOverTheRangeWithoutOverflow) {
	// The value is -w + r mod (2w + 1), w being the range without its sign. For a range of 2 that
	// is -2 + 38 mod 5 = -2 + 3 = 1, and for a range of 1 it is -1 + 41 mod 3 = -1 + 2 = 1. A
	// range of 0 leaves mod 1, which is 0 for any r.
	const struct {
		UI32 seed;
		I32 count;
		I32 value;
	} cases[] = {
		{0, 2, 1},   // r = 38: -2 + 38 mod 5
		{0, -2, 1},  // the sign of the range does not matter
		{0, 0, 0},   // no range: never a change
		{1, 1, 1},   // r = 41: -1 + 41 mod 3
		// |INT32_MIN| and 2w + 1 need more than 32 bits; r is below 2w + 1.
		{0, INT_MIN, INT_MIN + 38},
		{0, INT_MAX, -INT_MAX + 38},
	};
	for (const auto& c : cases)
		EXPECT_EQ(SimRandomHappyValue(c.seed, c.count), c.value) << c.seed << " " << c.count;

	CSimOperative* pTourist = w.AddOperative("op_1", 1, "", "tourist");
	CSimOperative* pSoldier = w.AddOperative("op_2", 1);
	// The cast is unchecked. It holds because this card loads as exactly that class, which the
	// table of kinds in the first test pins.
	const auto* pRandom = static_cast<CSimOpEffectRandomHappyOnEvent*>(w.Effect("fx_random_happy"));
	EXPECT_EQ(pRandom->GetHappyChange(pTourist, String("loot"), 0).happy, 1);
	// The same card gives a soldier nothing; the change applies to the tourist.
	EXPECT_EQ(pRandom->GetHappyChange(pSoldier, String("loot"), 0).happy, 0);
	const auto* pHappy = static_cast<CSimOpEffectHappyOnEvent*>(w.Effect("fx_happy"));
	EXPECT_EQ(pHappy->GetHappyChange(pTourist, String("ambush")).happy, 2);
	// The event name must match in case, so "Ambush" does not trigger a card that reacts to
	// "ambush".
	EXPECT_EQ(pHappy->GetHappyChange(pTourist, String("Ambush")).happy, 0);
	EXPECT_EQ(pHappy->GetHappyChange(pSoldier, String("ambush")).happy, 0);
}

}  // namespace
}  // namespace vorn
