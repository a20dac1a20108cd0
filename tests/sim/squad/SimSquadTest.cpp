// The squad: slots and line-up from the deployment station, strength, items
// and weight, tags and drama, the random active member.
#include "tests/sim/SimSquadWorld.h"
#include "game/sim/squad/SimSquadPath.h"

#include <gtest/gtest.h>

#include <climits>

namespace vorn {
namespace {

class SimSquadTest : public ::testing::Test {
protected:
	// An operative in squad slot index with the given levels and status.
	CSimOperative* Member(UI32 index, UI32 level, UI32 gear, UI32 status = OPSTATUS_ACTIVE, const char* traits = "") {
		String id;
		id.Format("op_%u", index);
		CSimOperative* pOp = w.AddOperative(id.GetText(), level, traits);
		DBRef(pOp).SetUI32("weapon_level", gear);
		DBRef(pOp).SetUI32("armor_level", gear);
		DBRef(pOp).SetUI32("status", status);
		w.PlaceInSquad(pOp, index);
		return pOp;
	}

	CSimSquadWorld w;
};

TEST_F(SimSquadTest, SlotsAreTheDeploymentStationsAndTheLineUpOutlivesTheSlot) {
	CSimSquad* pSquad = w.Squad();
	CSimOperative* pA = Member(0, 1, 1);
	Member(2, 1, 1);
	EXPECT_EQ(pSquad->GetSlotCount(), 4u);
	EXPECT_EQ(pSquad->GetOperative(0), pA);
	EXPECT_EQ(pSquad->GetOperative(1), nullptr);

	// Left behind: the slot is empty, the line-up still names it.
	DBRef(pSquad).SetString("slot0", "");
	EXPECT_EQ(pSquad->GetOperative(0), nullptr);
	EXPECT_EQ(pSquad->GetOrgOperative(0), pA);
	EXPECT_EQ(pSquad->FindOrgOperative(String("op_0")), pA);
	EXPECT_EQ(pSquad->FindOperative(String("op_0")), pA);
	EXPECT_EQ(pSquad->FindOrgOperative(String("OP_0")), nullptr);
	EXPECT_EQ(pSquad->FindOrgOperative(String("op_9")), nullptr);
}

TEST_F(SimSquadTest, StrengthRatesTheMembersOnHand) {
	CSimSquad* pSquad = w.Squad();
	// No member: 5.
	EXPECT_EQ(pSquad->GetStrength(), 5u);
	// The only member missing in action: 5.
	Member(0, 5, 3, OPSTATUS_MIA);
	EXPECT_EQ(pSquad->GetStrength(), 5u);
	// One member at 1/1/1: (3 + 1 + 3 + 1 + 1) / 15 = 0, raised to 1.
	Member(1, 1, 1);
	EXPECT_EQ(pSquad->GetStrength(), 1u);
	// Four members at 5/3/3: (3 + 4 x 22) / 15 = 6, lowered to 5.
	for (UI32 i = 0; i < 4; ++i)
		Member(i, 5, 3);
	EXPECT_EQ(pSquad->GetStrength(), 5u);
}

TEST_F(SimSquadTest, ItemCountsStayWithinZeroAndTheUnsignedRange) {
	CSimSquad* pSquad = w.Squad();
	const DBRef squad(pSquad);
	// A delta of 0 (or an id that cannot name an entry) makes nothing.
	pSquad->AddItems("rations", 0);
	pSquad->AddItems("", 5);
	pSquad->AddItems("..", 5);
	EXPECT_FALSE(squad.FindChild("items").IsValid());

	pSquad->AddItems("rations", 3);
	pSquad->AddItems("rations", -5);
	EXPECT_EQ(pSquad->GetItemCount("rations", false), 0u);
	EXPECT_TRUE(squad.FindChild("items").FindChild("rations").IsValid());
	EXPECT_EQ(squad.FindChild("items").FindChild("rations").GetUI32("count", 99), 0u);

	// Counts saturate at the top instead of wrapping; entries are found in
	// any letter case.
	pSquad->AddItems("rations", INT_MAX);
	pSquad->AddItems("RATIONS", INT_MAX);
	pSquad->AddItems("rations", INT_MAX);
	EXPECT_EQ(pSquad->GetItemCount("rations", false), UINT_MAX);
	pSquad->AddItems("rations", INT_MIN);
	EXPECT_EQ(pSquad->GetItemCount("rations", false), UINT_MAX - 0x80000000u);
}

TEST_F(SimSquadTest, CarriedWeightSaturatesSoAHugeLoadNeverReadsLight) {
	CSimSquad* pSquad = w.Squad();
	pSquad->AddItems("rations", 3);  // weight 2
	pSquad->AddItems("medkit", 2);   // weight 3
	pSquad->AddItems("junk", 50);    // no item definition: no weight
	EXPECT_EQ(pSquad->GetCarriedWeight(), 12u);

	// 2^31 + 2^31 rations at weight 2 is 2^33: beyond 32 bits.
	pSquad->AddItems("rations", INT_MAX);
	pSquad->AddItems("rations", INT_MAX);
	EXPECT_EQ(pSquad->GetCarriedWeight(), UINT_MAX);
}

TEST_F(SimSquadTest, ItemCountWithOperativesAddsTheBonusOfActiveMembersOnly) {
	CSimSquad* pSquad = w.Squad();
	w.SetState(SIMSTATE_WORLD_MAP);
	pSquad->AddItems("rations", 1);
	Member(0, 1, 1, OPSTATUS_ACTIVE, "packer");        // three rations of charges
	Member(1, 1, 1, OPSTATUS_INCAPACITATED, "packer"); // adds nothing
	Member(2, 1, 1, OPSTATUS_MIA, "packer");           // adds nothing
	EXPECT_EQ(pSquad->GetItemCount("rations", false), 1u);
	EXPECT_EQ(pSquad->GetItemCount("rations", true), 4u);
	EXPECT_EQ(pSquad->GetItemCount("medkit", true), 0u);
}

TEST_F(SimSquadTest, WeightCapacityCountsTheLineUpBeforeAndAfterDeployment) {
	CSimSquad* pSquad = w.Squad();
	CSimStation* pDeployment = w.Deployment();
	// Before deployment: the deployment station's operatives, with their modifiers.
	CSimOperative* pA = w.AddOperative("op_a", 1, "strongback");
	CSimOperative* pB = w.AddOperative("op_b", 1);
	DBRef(pDeployment).SetString("slot0", pA->GetId());
	DBRef(pDeployment).SetString("slot1", pB->GetId());
	EXPECT_EQ(pSquad->GetBaseWeightCapacity(), 20);
	// -25 is kept at minus the base.
	EXPECT_EQ(pSquad->GetWeightModifier(), -20);
	EXPECT_EQ(pSquad->GetWeightCapacity(), 0);

	// After deployment the station is empty: the squad's members count, the
	// modifiers do not.
	DBRef(pDeployment).SetString("slot0", "");
	DBRef(pDeployment).SetString("slot1", "");
	w.PlaceInSquad(pA, 0);
	w.PlaceInSquad(pB, 3);
	EXPECT_EQ(pSquad->GetBaseWeightCapacity(), 20);
	EXPECT_EQ(pSquad->GetWeightModifier(), 0);
	EXPECT_EQ(pSquad->GetWeightCapacity(), 20);
}

TEST_F(SimSquadTest, DramaAddsTheCountsBeforeTheLimit) {
	CSimSquad* pSquad = w.Squad();
	const DBRef squad(pSquad);
	squad.SetString("tags", "drama5");
	EXPECT_EQ(pSquad->GetDrama(), 3);
	squad.SetString("tags", "drama-5");
	EXPECT_EQ(pSquad->GetDrama(), -3);
	squad.SetString("tags", "drama-2");
	Member(0, 1, 1, OPSTATUS_ACTIVE, "dramatic");
	EXPECT_EQ(pSquad->GetDrama(), -1);

	String tags;
	pSquad->CollectTags(tags);
	EXPECT_EQ(tags, String("drama-1,alive1"));
}

TEST_F(SimSquadTest, TagsPerSquadmateCountActiveMatesOrMatesWithTheTrait) {
	CSimOperative* pA = Member(0, 1, 1, OPSTATUS_ACTIVE, "buddy,caring");
	Member(1, 1, 1);
	Member(2, 1, 1);
	CSimOperative* pD = Member(3, 1, 1, OPSTATUS_ACTIVE, "medic");
	String tags;
	w.Effect("fx_tag_mate")->ApplySquadTags(pA, tags);
	EXPECT_EQ(tags, String("buddy3"));

	DBRef(pD).SetUI32("status", OPSTATUS_MIA);
	tags = String();
	w.Effect("fx_tag_mate")->ApplySquadTags(pA, tags);
	EXPECT_EQ(tags, String("buddy2"));
	tags = String();
	w.Effect("fx_tag_trait")->ApplySquadTags(pA, tags);
	EXPECT_EQ(tags, String("cared1"));

	// Before deployment the deployment station's line-up counts; its empty
	// slots fall back to the squad's.
	CSimOperative* pE = w.AddOperative("op_e", 1, "medic");
	DBRef(w.Deployment()).SetString("slot1", pE->GetId());
	tags = String();
	w.Effect("fx_tag_trait")->ApplySquadTags(pA, tags);
	EXPECT_EQ(tags, String("cared2"));
}

TEST_F(SimSquadTest, PickRandomActiveCountsFromTheLastActiveMember) {
	CSimSquad* pSquad = w.Squad();
	EXPECT_EQ(pSquad->PickRandomActive(), nullptr);
	CSimOperative* pFirst = Member(0, 1, 1);
	Member(1, 1, 1, OPSTATUS_MIA);
	CSimOperative* pLast = Member(2, 1, 1);
	EXPECT_EQ(pSquad->CountActive(), 2u);
	EXPECT_EQ(pSquad->CountFit(), 2u);
	EXPECT_EQ(pSquad->CountIncapacitated(), 0u);
	// The draw the squad makes, replayed from the same seed.
	for (UI32 seed = 1; seed < 6; ++seed) {
		GetMathDevice()->Seed(seed);
		const UI32 r = GetMathDevice()->RandomInt(2);
		GetMathDevice()->Seed(seed);
		EXPECT_EQ(pSquad->PickRandomActive(), r == 0 ? pLast : pFirst) << seed;
	}
}

TEST_F(SimSquadTest, ResourcesAreReadOnlyUntilChanged) {
	CSimSquad* pSquad = w.Squad();
	const ISimSquad* pReader = pSquad;
	EXPECT_EQ(pReader->GetResources().GetFunds(), 0);
	EXPECT_FALSE(DBRef(pSquad).FindChild("resources").IsValid());
	pSquad->GetResources().AddBiologicalSamples(7);
	EXPECT_EQ(pReader->GetResources().GetBiologicalSamples(), 7);
	EXPECT_FALSE(pSquad->IsMoving());
	// Entering the base camp clears the route: an empty one, not none.
	ASSERT_NE(pSquad->GetPath(), nullptr);
	EXPECT_EQ(pSquad->GetPath()->GetWaypointCount(), 0u);
	EXPECT_FALSE(pSquad->IsAtDropPoint());
	EXPECT_TRUE(pSquad->GetDropPointName().IsEmpty());
}

}  // namespace
}  // namespace vorn
