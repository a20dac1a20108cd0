// The round, slot, deployment and homecoming updates of one operative.
#include "tests/sim/SimSquadWorld.h"

#include "game/sim/content/SimFaction.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/scenario/TagList.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Drives single operatives through the simulation's per-round, per-slot, deployment and return
// calls and checks the stored state they leave. Each test writes raw values such as trauma, status
// or exposure through a DBRef, calls one update, then reads back the operative, the station lists,
// the resources or the round's output node. googletest builds a new fixture, and so a new world,
// for each test. The random generator belongs to the math device instead, so tests that depend on
// a draw must seed it themselves.
class SimOperativeRoundTest : public ::testing::Test {
protected:
	CSimRoundOutput* Output() { return w.m_spSim->ModRoundOutput(w.m_spSim->RoundProgress()); }

	// The first seed whose first unit draw satisfies the test.
	template <class F> UI32 SeedWhere(F test) {
		// Starts at 1 so that 0 can mean no seed was found. The search leaves the generator one
		// draw past the seed it returns, so callers must seed again before the update under test.
		for (UI32 seed = 1; seed < 100000; ++seed) {
			GetMathDevice()->Seed(seed);
			if (test(GetMathDevice()->RandomUnit()))
				return seed;
		}
		return 0;
	}

	CSimSquadWorld w;
};

TEST_F(SimOperativeRoundTest, MaximaModifiersAreRebuiltEveryRound) {
	// ImprovedHealth 10 twice and LoweredHealth 5.
	CSimOperative* pOp = w.AddOperative("op_1", 1, "hardy,robust,frail");
	// One trauma level keeps the stored values apart from the maxima, so a reset that ignored
	// trauma would show.
	DBRef(pOp).SetUI32("trauma", 1);
	for (int round = 0; round < 3; ++round) {
		pOp->RoundUpdate();
		// 10 + 10 - 5 = 15 in all three rounds; a modifier that piled up would read 30, then 45.
		EXPECT_EQ(pOp->GetInt("health_max_mod", 0), 15) << round;
		// (100 + 15) less a quarter for one trauma level.
		EXPECT_EQ(pOp->GetStoredHealth(), 87u) << round;
		// 50 less a quarter, cut to the whole number 12.
		EXPECT_EQ(pOp->GetMorale(), 38u) << round;
	}
}

TEST_F(SimOperativeRoundTest, ATouristLeavesForTheGraveyardUnlessMissing) {
	CSimOperative* pTourist = w.AddOperative("op_t", 1, "", "tourist");
	CSimOperative* pMissing = w.AddOperative("op_m", 1, "", "tourist");
	DBRef(pMissing).SetUI32("status", OPSTATUS_MIA);
	pTourist->RoundUpdate();
	pMissing->RoundUpdate();

	CSimStation* pGraveyard = w.m_spSim->GetGraveyardStation();
	EXPECT_EQ(pGraveyard->FindOperative("op_t"), pTourist);
	EXPECT_EQ(pTourist->GetStation(), String("graveyard"));
	// The tourist is moved, not copied: the barracks must no longer find it.
	EXPECT_EQ(w.m_spSim->GetBarracksStation()->FindOperative("op_t"), nullptr);
	ASSERT_NE(Output(), nullptr);
	String name;
	name.Format("round_%u", w.m_spSim->RoundProgress());
	const DBRef output(Output());
	EXPECT_EQ(output.GetName(), name);
	EXPECT_EQ(output.GetParent().GetName(), String("round_output"));
	EXPECT_TRUE(output.FindChild("tourist_left").FindChild("op_t").IsValid());
	EXPECT_EQ(Output()->GetTouristLeftCount(), 1u);

	EXPECT_EQ(w.m_spSim->GetBarracksStation()->FindOperative("op_m"), pMissing);
	EXPECT_EQ(pMissing->GetStoredStatus(), UI32(OPSTATUS_MIA));
}

TEST_F(SimOperativeRoundTest, ExposureSicknessIsDrawnAtFullExposureAndLastsOneRound) {
	CSimOperative* pOp = w.AddOperative("op_1", 4);
	DBRef(pOp).SetUI32("exposure", 20);
	// Level 4: sick when the draw is at most 0.4.
	const UI32 sick = SeedWhere([](Real r) { return r <= 0.4f && r > 0.35f; });
	// The two bands hug 0.4 from either side, so a small shift of the threshold would fail the
	// test.
	const UI32 well = SeedWhere([](Real r) { return r > 0.4f && r <= 0.45f; });
	ASSERT_NE(sick, 0u);
	ASSERT_NE(well, 0u);

	GetMathDevice()->Seed(well);
	pOp->RoundUpdate();
	EXPECT_EQ(pOp->GetStoredStatus(), UI32(OPSTATUS_ACTIVE));
	GetMathDevice()->Seed(sick);
	pOp->RoundUpdate();
	EXPECT_EQ(pOp->GetStoredStatus(), UI32(OPSTATUS_EXPOSED));
	// The next round clears it, then draws again.
	GetMathDevice()->Seed(well);
	pOp->RoundUpdate();
	EXPECT_EQ(pOp->GetStoredStatus(), UI32(OPSTATUS_ACTIVE));
	GetMathDevice()->Seed(sick);
	pOp->RoundUpdate();
	EXPECT_EQ(pOp->GetStoredStatus(), UI32(OPSTATUS_EXPOSED));

	// Below full exposure nothing is drawn.
	DBRef(pOp).SetUI32("status", OPSTATUS_ACTIVE);
	DBRef(pOp).SetUI32("exposure", 19);
	// The sick seed is deliberate: if a draw were made at 19, it would turn the status to exposed.
	GetMathDevice()->Seed(sick);
	pOp->RoundUpdate();
	EXPECT_EQ(pOp->GetStoredStatus(), UI32(OPSTATUS_ACTIVE));

	// Missing in action: the status stays, health and morale are still reset.
	DBRef(pOp).SetUI32("exposure", 20);
	DBRef(pOp).SetUI32("status", OPSTATUS_MIA);
	DBRef(pOp).SetUI32("trauma", 2);
	GetMathDevice()->Seed(sick);
	pOp->RoundUpdate();
	EXPECT_EQ(pOp->GetStoredStatus(), UI32(OPSTATUS_MIA));
	EXPECT_EQ(pOp->GetStoredHealth(), 50u);
	// 50 - 50 * 2 / 4 = 25; taking off the rounded quarter twice would give 26.
	EXPECT_EQ(pOp->GetMorale(), 25u);
}

TEST_F(SimOperativeRoundTest, RecoveryIsEnteredAndGrowthOnlyWhereTheSlotRan) {
	CSimOperative* pHealer = w.AddOperative("op_h", 1, "healer");
	DBRef(pHealer).SetUI32("trauma", 2);
	pHealer->RoundUpdate();
	EXPECT_EQ(pHealer->GetTrauma(), 1u);
	ASSERT_NE(Output(), nullptr);
	ASSERT_EQ(Output()->GetTraumaCount(), 1u);
	EXPECT_EQ(Output()->GetTrauma(0).source, String("healer"));
	EXPECT_TRUE(Output()->GetTrauma(0).is_trait);

	CSimOperative* pGrower = w.AddOperative("op_g", 1, "grower");
	const I32 before = w.m_spSim->GetResources().GetBiologicalSamples();
	pGrower->RoundUpdate();
	// The round update alone must add no samples; the 4 come from the slot update below.
	EXPECT_EQ(w.m_spSim->GetResources().GetBiologicalSamples(), before);
	pGrower->SlotUpdate();
	EXPECT_EQ(w.m_spSim->GetResources().GetBiologicalSamples(), before + 4);
}

TEST_F(SimOperativeRoundTest, DeploymentLossAndHomecoming) {
	CSimOperative* pOp = w.AddOperative("op_1", 1, "loyal");
	DBRef(pOp).SetUI32("trauma", 3);
	pOp->PrepareDeploy();
	EXPECT_EQ(pOp->GetDeployTrauma(), 3u);

	// A soldier is paid nothing and adds no tag, but its cards still bring influence.
	const I32 funds = w.m_spSim->GetResources().GetFunds();
	// Funds were read just before this call, so the comparison covers the return alone.
	pOp->ReturnFromExpedition();
	EXPECT_EQ(w.m_spSim->GetResources().GetFunds(), funds);
	EXPECT_FALSE(HasTag(w.m_spSim->GetPlayerTags(), String("tourists_guided")));
	ASSERT_NE(w.m_spSim->GetFactionRef("militia"), nullptr);
	EXPECT_EQ(w.m_spSim->GetFactionRef("militia")->GetProgress(), 70u);

	CSimOperative* pTourist = w.AddOperative("op_t", 1, "", "tourist");
	pTourist->SetMissingInAction();
	EXPECT_EQ(pTourist->GetStoredStatus(), UI32(OPSTATUS_MIA));
	EXPECT_TRUE(HasTag(w.m_spSim->GetPlayerTags(), String("tourists_mia")));
}

}  // namespace
}  // namespace vorn
