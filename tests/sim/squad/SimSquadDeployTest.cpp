// Outfitting the squad, selling items back and deploying it: the "outfit",
// "refund" and "refund_all" transcripts, refunds by fraction, item
// definitions that cannot be refunded, ids that name no item entry, and the
// line-up moving from the deployment station into the squad.
#include "tests/sim/SimCommandsWorld.h"

#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/squad/SimSquadPath.h"

#include <gtest/gtest.h>

#include <utility>

namespace vorn {
namespace {

// Checks how the squad is outfitted, sells its load and leaves the base camp, by running commands
// or calling the squad directly and then reading transcripts, funds and database nodes. The
// fixture's constructor overwrites item definitions and capacities first, and the expected amounts
// in the tests follow from those values. Item counts live in the squad's "items" node, while sales
// are also tallied in the expedition output of the current round, so the loops over held amounts
// clear what a pass leaves there. Deployment starts from the deployment station, whose line-up
// must be assigned before the squad can take it over.
class SimSquadDeployTest : public ::testing::Test {
protected:
	SimSquadDeployTest() {
		const DBRef sim = w.m_Db.GetRoot().ResolvePath("/game.sim");
		const DBRef items = sim.ResolvePath("world_map.items");
		// Three units per purchase at 30.
		SetItem(items.FindChild("rations"), 30, 3, 0, 1);
		// Free and of weight 1, so a count of machetes is also their weight: 18 of them load the
		// squad to 18.
		SetItem(items.FindChild("machete"), 0, 1, 0, 1);
		SetItem(items.CreateChild("sim_Item", "crate"), 10, 1, 0, 3);
		SetItem(items.CreateChild("sim_Item", "flare"), 0, 1, 0, 2);
		// Free and weightless with a limit of two, which leaves the limit as the one reason to
		// refuse it.
		SetItem(items.CreateChild("sim_Item", "knife"), 0, 1, 2, 0);
		// No units per purchase: a price per unit would be 30 / 0, so a refund has to turn this
		// item away before dividing.
		SetItem(items.CreateChild("sim_Item", "broken"), 30, 0, 0, 0);
		// Three slots allow a line-up with a gap in the middle, as the deployment test needs.
		sim.ResolvePath("basecamp.stations.deployment.capacity.c1").SetI32("capacity", 3);
		sim.ResolvePath("operative.classes.marine.levels").GetChild(0).SetI32("weight_capacity", 20);
		SetFunds(0);
	}

	// A max_count of 0 means no limit, as the outfitting of flares and rations shows.
	static void SetItem(const DBRef& item, UI32 cost, UI32 count, UI32 maxCount, UI32 weight) {
		item.SetUI32("cost1", cost);
		item.SetUI32("count", count);
		item.SetUI32("max_count", maxCount);
		item.SetUI32("weight", weight);
	}
	void SetFunds(I32 funds) { w.Sim().GetResources().SetFunds(funds); }
	CSimSquad& Squad() { return *w.Sim().GetSquad(); }
	// Passing false leaves out what active members add to the count, so this is the squad's own
	// stock.
	UI32 Held(const char* item) { return Squad().GetItemCount(item, false); }
	// Tells a missing entry from one whose count is 0, which Held cannot do.
	bool HasEntry(const char* item) { return DBRef(&Squad()).ResolvePath("items").FindChild(item).IsValid(); }

	CSimCommandsWorld w;
};

// Each command meets a different obstacle. With funds of 9 the crate is both too dear (10) and too
// heavy (18 + 3), and the expected line shows that the price is judged before the weight. A
// refusal still returns 1, unlike a command given in the wrong state.
TEST_F(SimSquadDeployTest, OutfitRefusesEachObstacleWithItsLine) {
	CSimOperative* pCarrier = w.Hire("op_1");
	ASSERT_TRUE(w.Sim().GetDeploymentStation()->Assign(pCarrier, 0));
	ASSERT_EQ(Squad().GetWeightCapacity(), 20);
	w.RunLine("sim squad_add_item machete 18");
	w.RunLine("sim squad_add_item knife 2");
	SetFunds(9);
	EXPECT_EQ(w.Run({"sim outfit nothing", "sim outfit knife", "sim outfit crate"}),
		"[SIM] ERROR: outfit: invalid item\n=> 1\n"
		"[SIM] ERROR: outfit: can't have any more of that item\n=> 1\n"
		"[SIM] ERROR: outfit: can't afford item\n=> 1\n");
	// 18 + 3 is above 20; 18 + 2 is not.
	SetFunds(10);
	EXPECT_EQ(w.Run({"sim outfit crate", "sim outfit flare"}),
		"[SIM] ERROR: outfit: too much weight\n=> 1\n"
		"[SIM] INFO: outfit: success\n=> 1\n");
	EXPECT_EQ(Held("crate"), 0u);
	EXPECT_EQ(Held("flare"), 1u);
	// The refused crate took no money and the flare costs nothing, so the 10 are untouched.
	EXPECT_EQ(w.Funds(), 10);
}

TEST_F(SimSquadDeployTest, OutfitWithFundsEqualToTheCostLeavesNothing) {
	w.Hire("op_1");
	ASSERT_TRUE(w.Sim().GetDeploymentStation()->Assign(w.Sim().FindOperative("op_1"), 0));
	SetFunds(30);
	EXPECT_EQ(w.RunLine("sim outfit rations"), "[SIM] INFO: outfit: success\n=> 1\n");
	// One purchase at 30 brings the whole count of three units.
	EXPECT_EQ(Held("rations"), 3u);
	EXPECT_EQ(w.Funds(), 0);
}

// One call sells at most one purchase. At half price three rations bring 15; of five, three are
// sold and two stay; a single one brings a third of the purchase, 30 / 3 x 0.5 = 5.
TEST_F(SimSquadDeployTest, RefundPaysTheShareOfOnePurchase) {
	const struct {
		I32 held;
		I32 paid;
		UI32 left;
	} cases[] = {{3, 15, 0}, {5, 15, 2}, {1, 5, 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.held);
		SetFunds(0);
		Squad().AddItems("rations", c.held);
		EXPECT_TRUE(Squad().Refund("rations", 0.5f));
		EXPECT_EQ(w.Funds(), c.paid);
		EXPECT_EQ(Held("rations"), c.left);
		// The entry goes with its last unit instead of staying at 0.
		EXPECT_EQ(HasEntry("rations"), c.left != 0);
		// Leftovers, such as the two of the second case, would otherwise add to the next case's
		// count.
		DBRef(&Squad()).RemoveChild("items");
	}
}

// Seven rations are sold as 3 + 3 + 1, which at half price pays 15 + 15 + 5.
TEST_F(SimSquadDeployTest, RefundAllSellsPurchaseByPurchaseIntoTheExpeditionRecord) {
	Squad().AddItems("rations", 7);
	Squad().RefundAll(0.5f);
	EXPECT_EQ(w.Funds(), 15 + 15 + 5);
	EXPECT_EQ(DBRef(&Squad()).ResolvePath("items").GetChildCount(), 0);
	const CSimExpeditionOutput* pOutput = w.Sim().ModExpeditionOutput(w.Sim().RoundProgress());
	ASSERT_EQ(pOutput->GetItemCount(), 1u);
	EXPECT_EQ(pOutput->GetItem(0).GetName(), String("rations"));
	// The record counts sales, not units: three steps for seven rations.
	EXPECT_EQ(pOutput->GetItem(0).GetUI32("count", 0), 3u);
	EXPECT_EQ(pOutput->GetItem(0).GetUI32("value", 0), 35u);

	// The command sells at the full price: 30, 30 and 10.
	SetFunds(0);
	Squad().AddItems("rations", 7);
	EXPECT_EQ(w.RunLine("sim refund_all"), "=> 1\n");
	EXPECT_EQ(w.Funds(), 70);
	EXPECT_EQ(w.RunLine("sim refund rations"), "[SIM] ERROR: outfit: squad does not have that item\n=> 1\n");
	Squad().AddItems("rations", 1);
	EXPECT_EQ(w.RunLine("sim refund rations"), "[SIM] INFO: refund: success\n=> 1\n");
	// The single ration adds 30 / 3 = 10 to the 70 already there.
	EXPECT_EQ(w.Funds(), 80);
}

TEST_F(SimSquadDeployTest, RefundAllPaysWhatOneByOneRefundsWouldInOneStep) {
	// Yields the count and value of the first recorded item, or 0 and 0 when nothing was recorded,
	// so that no item is asked for at index 0 of an empty record.
	const auto record = [this]() {
		const CSimExpeditionOutput* pOutput = w.Sim().ModExpeditionOutput(w.Sim().RoundProgress());
		const DBConstRef entry = pOutput->GetItemCount() ? pOutput->GetItem(0) : DBConstRef();
		return std::make_pair(entry.GetUI32("count", 0), entry.GetUI32("value", 0));
	};
	// The amounts cover part of a purchase, exactly one, several with a remainder, and 3001 = 1000
	// x 3 + 1, which takes 1001 single refunds.
	for (I32 held : {1, 3, 7, 3001}) {
		SCOPED_TRACE(held);
		SetFunds(0);
		Squad().AddItems("rations", held);
		// Ends because each refund takes units away and the last one removes the entry.
		while (HasEntry("rations"))
			Squad().Refund("rations", 0.5f);
		const I32 oneByOne = w.Funds();
		const auto oneByOneRecord = record();
		// Both ways of selling write to the same round's record, so it is emptied to compare the
		// second on its own.
		DBRef(w.Sim().ModExpeditionOutput(w.Sim().RoundProgress())).RemoveChild("items");

		SetFunds(0);
		Squad().AddItems("rations", held);
		Squad().RefundAll(0.5f);
		EXPECT_EQ(w.Funds(), oneByOne);
		EXPECT_EQ(record(), oneByOneRecord);
		DBRef(w.Sim().ModExpeditionOutput(w.Sim().RoundProgress())).RemoveChild("items");
	}

	// The largest count a squad can hold sells at once; the funds saturate.
	SetFunds(0);
	Squad().AddItems("rations", INT32_MAX);
	// AddItems takes a signed delta, so the unsigned maximum is reached in three steps: 2147483647
	// x 2 + 1 = 4294967295.
	Squad().AddItems("rations", INT32_MAX);
	Squad().AddItems("rations", 1);
	ASSERT_EQ(Held("rations"), 0xFFFFFFFFu);
	EXPECT_EQ(w.RunLine("sim refund_all"), "=> 1\n");
	EXPECT_EQ(w.Funds(), INT32_MAX);
	EXPECT_FALSE(HasEntry("rations"));
	// 4294967295 / 3 is exactly 0x55555555 purchases. At 30 each they are worth far more than 32
	// bits hold, so the recorded value stops at its maximum too.
	EXPECT_EQ(record(), std::make_pair(0x55555555u, 0xFFFFFFFFu));
}

// Dropping the entry matters to a loop that sells until nothing is left: an entry that can neither
// be sold nor removed would keep it running.
TEST_F(SimSquadDeployTest, ItemWithoutUnitsPerPurchaseIsDroppedUnpaidAndEndsTheLoop) {
	Squad().AddItems("broken", 4);
	EXPECT_EQ(w.RunLine("sim refund broken"), "[SIM] ERROR: refund: invalid item count\n=> 1\n");
	EXPECT_FALSE(HasEntry("broken"));
	EXPECT_EQ(w.Funds(), 0);

	// Among other entries, and with an entry no definition names.
	Squad().AddItems("broken", 4);
	Squad().AddItems("rations", 4);
	Squad().AddItems("relic", 2);
	EXPECT_EQ(w.RunLine("sim refund_all"), "[SIM] ERROR: refund: invalid item count\n"
										   "[SIM] ERROR: outfit: invalid item\n=> 1\n");
	EXPECT_EQ(DBRef(&Squad()).ResolvePath("items").GetChildCount(), 0);
	// Only the four rations pay: a purchase of three for 30 and one unit for 10.
	EXPECT_EQ(w.Funds(), 30 + 10);
}

// Read as paths, these ids could lead to a node other than an item entry, and removing that could
// take the squad itself along. They must match an entry by name or be refused.
TEST_F(SimSquadDeployTest, IdsThatNameNoItemEntryAreRefusedAndTheSquadStays) {
	Squad().AddItems("rations", 3);
	for (const char* line : {"sim refund ..", "sim refund \"\"", "sim refund items.rations", "sim refund ."}) {
		SCOPED_TRACE(line);
		EXPECT_EQ(w.RunLine(line), "[SIM] ERROR: outfit: squad does not have that item\n=> 1\n");
	}
	EXPECT_EQ(w.Node().FindChild("squad").Get(), static_cast<CMetaData*>(&Squad()));
	EXPECT_EQ(Held("rations"), 3u);
	EXPECT_EQ(w.Funds(), 0);

	// An entry of a loaded save that no lookup can reach still goes.
	DBRef(&Squad()).ResolvePath("items").CreateChild("node", "a.b").SetUI32("count", 1);
	Squad().RefundAll(1.0f);
	EXPECT_EQ(DBRef(&Squad()).ResolvePath("items").GetChildCount(), 0);
	// All 30 come from the three rations.
	EXPECT_EQ(w.Funds(), 30);
}

TEST_F(SimSquadDeployTest, OutfitAndRefundOnlyInTheBaseCamp) {
	// The state is written directly, without deploying, so only the state check can refuse the
	// commands.
	w.Node().SetI32("state", SIMSTATE_WORLD_MAP);
	EXPECT_EQ(w.Run({"sim outfit rations", "sim refund rations", "sim refund_all"}),
		"[SIM] ERROR: outfit: state is not BASECAMP\n=> 0\n"
		"[SIM] ERROR: refund: state is not BASECAMP\n=> 0\n"
		"[SIM] ERROR: refund: state is not BASECAMP\n=> 0\n");
}

TEST_F(SimSquadDeployTest, DeployMovesTheLineUpIntoTheSquad) {
	CSimOperative* pFirst = w.Hire("op_1");
	CSimOperative* pThird = w.Hire("op_2");
	// Deployment must copy this value to "deploy_trauma", which is checked below.
	DBRef(pThird).SetUI32("trauma", 2);
	CSimStation* pDeployment = w.Sim().GetDeploymentStation();
	ASSERT_TRUE(pDeployment->Assign(pFirst, 0));
	ASSERT_TRUE(pDeployment->Assign(pThird, 2));
	const DBRef squad(&Squad());
	// Charges, resources and a line-up name left in the squad beforehand show what deployment
	// clears; the rations show what it keeps.
	squad.GetOrCreateChild("op_charges").GetOrCreateChild("op_1").SetUI32("fx", 1);
	Squad().GetResources().AddFunds(40);
	Squad().AddItems("rations", 3);
	squad.SetString("org_slot1", "op_9");
	const DBRef drop = w.Node().GetOrCreateChild("drop_points").CreateChild("sim_EventRef", "dp_a");
	static_cast<CSimEvent*>(drop.GetNode())->SetLocation(Vec2f(120, 40));

	const std::string transcript = w.RunLine("sim deploy dp_a");
	// The line is searched for, so other output of the deployment does not fail the test.
	EXPECT_NE(transcript.find("[SIM] INFO: deploy: squad deployed at dp_a\n"), std::string::npos) << transcript;
	EXPECT_EQ(w.Sim().GetState(), SIMSTATE_WORLD_MAP);

	EXPECT_EQ(w.Key(&Squad(), "slot0"), "op_1");
	// Slot numbers are kept: the gap at 1 is not closed up.
	EXPECT_EQ(w.Key(&Squad(), "slot1"), "");
	EXPECT_EQ(w.Key(&Squad(), "slot2"), "op_2");
	EXPECT_EQ(w.Key(&Squad(), "org_slot0"), "op_1");
	// The earlier "op_9" is overwritten although nobody stood in slot 1.
	EXPECT_EQ(w.Key(&Squad(), "org_slot1"), "");
	EXPECT_EQ(w.Key(&Squad(), "org_slot2"), "op_2");
	EXPECT_EQ(Squad().GetSlotCount(), 3u);
	for (const CSimOperative* pOp : {pFirst, pThird})
		EXPECT_EQ(w.Key(pOp, "station"), "squad");
	EXPECT_EQ(pThird->GetUInt("deploy_trauma", 0), 2u);
	for (UI32 i = 0; i < 3; ++i)
		EXPECT_TRUE(pDeployment->GetSlotValue(i).IsEmpty());
	EXPECT_FALSE(squad.FindChild("op_charges").IsValid());
	EXPECT_FALSE(squad.FindChild("resources").IsValid());
	EXPECT_EQ(Held("rations"), 3u);
	EXPECT_EQ(Squad().GetLocation(), Vec2f(120, 40));
	EXPECT_FALSE(Squad().IsMoving());
	// The route is an empty path, not a missing one.
	ASSERT_NE(Squad().GetPath(), nullptr);
	EXPECT_EQ(Squad().GetPath()->GetWaypointCount(), 0u);
}

// The occupant keeps the slot and the newcomer goes to the barracks, yet the line-up names the
// newcomer and the station's slot is emptied all the same.
TEST_F(SimSquadDeployTest, LineUpIsRememberedEvenWhenTheSquadSlotIsTaken) {
	CSimOperative* pOp = w.Hire("op_1");
	w.Hire("op_2");
	ASSERT_TRUE(w.Sim().GetDeploymentStation()->Assign(pOp, 1));
	DBRef(&Squad()).SetString("slot1", "op_2");
	Squad().Deploy(Vec2f(5, 6));
	EXPECT_EQ(w.Key(&Squad(), "slot1"), "op_2");
	EXPECT_EQ(w.Key(&Squad(), "org_slot1"), "op_1");
	EXPECT_EQ(w.Key(pOp, "station"), "barracks");
	EXPECT_TRUE(w.Sim().GetDeploymentStation()->GetSlotValue(1).IsEmpty());
}

} // namespace
} // namespace vorn
