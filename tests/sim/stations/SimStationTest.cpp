// Slot containers and stations over a running simulation: assigning and
// recalling with fees and messages, the assignment checks, upgrades and
// downgrades with their limits, repairs of broken slots and the station
// step of a base-camp round.
#include "tests/sim/SimStationWorld.h"

#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/squad/SimSquad.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace vorn {

// The tests below never name these two classes; effects reach an operative through the third
// argument of AddOperative, as with "no_hospital" and "thrifty".
VORN_DEFINE_SIMNODE(CTestStationBanEffect, CSimOperativeEffect, "tBan", "test_OpEffectBan");
VORN_DEFINE_SIMNODE(CTestCostFactorEffect, CSimOperativeEffect, "tCst", "test_OpEffectCost");

namespace {

// Each test gets a fresh world with two operatives in the barracks and funds of 100, so tests may
// break slots and remove nodes without touching one another. The raw pointers refer to nodes of
// that world and must not be used once a test has removed them.
class SimStationTest : public ::testing::Test {
protected:
	void SetUp() override {
		// A fatal failure in SetUp keeps the test body from running, so a load that printed
		// anything or a missing hospital stops here and no null pointer is used later.
		ASSERT_EQ(w.m_LoadOutput, "");
		ASSERT_TRUE(w.m_spSim->HasCampaign());
		pHospital = w.Station("hospital");
		ASSERT_NE(pHospital, nullptr);
		pOp1 = w.AddOperative("op_1", 1);
		pOp2 = w.AddOperative("op_2", 1);
		// Enough for exactly two hospital places at 50 each.
		w.SetFunds(100);
	}

	CSimStationWorld w;
	CSimStation* pHospital = nullptr;
	CSimOperative* pOp1 = nullptr;
	CSimOperative* pOp2 = nullptr;
};

TEST_F(SimStationTest, TheSlotContainerIsADatabaseTypeWithoutSlots) {
	const DBRef node = w.m_Db.GetRoot().CreateChild("sim_SlotContainer", "box");
	ASSERT_TRUE(IsKindOf(node.GetNode(), &CSimSlotContainer::s_ClassDesc));
	CSimSlotContainer* pBox = static_cast<CSimSlotContainer*>(node.GetNode());
	EXPECT_EQ(pBox->GetSlotCount(), 0u);
	// With no slots even index 0 is out of range. op_1 is in the barracks, so the station check
	// does not answer first.
	EXPECT_EQ(pBox->CanAssign(pOp1, 0), OPCHECK_INVALID_SLOT);
	EXPECT_STREQ(CSimSlotContainer::GetSlotKey(0).GetText(), "slot0");
	EXPECT_STREQ(CSimSlotContainer::GetSlotKey(12).GetText(), "slot12");
	EXPECT_TRUE(IsKindOf(w.m_Db.GetRoot().CreateChild("sim_Station", "st").GetNode(), &CSimSlotContainer::s_ClassDesc));
}

TEST_F(SimStationTest, AssignBooksTheFeeAndRecallPaysItBack) {
	ASSERT_EQ(pHospital->GetSlotCount(), 2u);
	ASSERT_TRUE(pHospital->Assign(pOp1, 0));

	EXPECT_EQ(w.Key(pHospital, "slot0"), "op_1");
	EXPECT_EQ(w.Key(pOp1, "station"), "hospital");
	// Fees are kept as negative amounts: -50 on the operative records what a later refund has to
	// give back, and funds go from 100 to 50.
	EXPECT_EQ(pOp1->GetInt("slot_funds", 0), -50);
	EXPECT_EQ(w.GetFunds(), 50);
	EXPECT_EQ(pHospital->GetOperative(0), pOp1);
	EXPECT_TRUE(pHospital->HasOperative(String("op_1")));

	ASSERT_TRUE(pHospital->Recall(0, true));
	EXPECT_EQ(w.GetFunds(), 100);
	EXPECT_EQ(w.Key(pHospital, "slot0"), "");
	EXPECT_EQ(w.Key(pOp1, "station"), "barracks");
	// The default of 7 tells a key that holds 0 from a missing key, which would answer 7.
	EXPECT_EQ(pOp1->GetInt("slot_funds", 7), 0);
	EXPECT_EQ(w.m_Output, "[SIM] INFO: assign: op_1 assigned to hospital\n"
						  "[SIM] INFO: recall: op_1 recalled from hospital, slot 0\n");

	// Without refund the fee stays paid; an empty slot answers false silently.
	ASSERT_TRUE(pHospital->Assign(pOp1, 0));
	ASSERT_TRUE(pHospital->RecallOperative(pOp1, false));
	EXPECT_EQ(w.GetFunds(), 50);
	w.m_Output.clear();
	EXPECT_FALSE(pHospital->Recall(0, true));
	// An operative the hospital does not hold gives false, while a null operative counts as
	// nothing to do and gives true. Neither prints a message or moves funds.
	EXPECT_FALSE(pHospital->RecallOperative(pOp1, true));
	EXPECT_TRUE(pHospital->RecallOperative(nullptr, true));
	EXPECT_EQ(w.m_Output, "");
	EXPECT_EQ(w.GetFunds(), 50);
}

TEST_F(SimStationTest, ConsoleTranscriptOfTheStationCommands) {
	w.RegisterSimCommand();
	struct SStep {
		const char* line;
		const char* output;
	} steps[] = {
		{"sim assign op_1 hospital 0", "[SIM] INFO: assign: op_1 assigned to hospital\n"},
		{"sim assign op_9 hospital 1", "[SIM] ERROR: assign: invalid operative\n"},
		{"sim assign op_2 Squad 0", "[SIM] ERROR: assign: invalid destination\n"},
		{"sim recall hospital 0", "[SIM] INFO: recall: op_1 recalled from hospital, slot 0\n"},
		{"sim recall hospital 0", ""},
		{"sim recall nowhere 0", "[SIM] ERROR: recall: invalid source\n"},
		{"sim funds 900", "[SIM] INFO: funds: added 900, new total is 1000\n"},
		{"sim upgrade_capacity hospital", "[SIM] INFO: upgrade_capacity: success\n"},
		{"sim upgrade_capacity hospital", "[SIM] INFO: upgrade_capacity: success\n"},
		{"sim upgrade_capacity hospital", "[SIM] ERROR: upgrade_capacity: already max level\n"},
		{"sim upgrade_capacity nowhere", "[SIM] ERROR: upgrade_capacity: invalid station\n"},
		{"sim downgrade_capacity hospital", "[SIM] INFO: downgrade_capacity: success\n"},
		{"sim upgrade_efficiency headquarter 3", "[SIM] INFO: upgrade_efficiency: success\n"},
		{"sim downgrade_efficiency hospital", "[SIM] ERROR: downgrade_efficiency: already min level\n"},
	};
	// The steps share one world and build on each other, so their order is part of the test: the
	// second recall is silent only because the first one emptied the slot.
	for (const SStep& step : steps)
		EXPECT_EQ(w.Run(step.line), step.output) << step.line;
	// The assignment fee came back with the recall, so funds stood at 100 and became 1000 with the
	// added 900. Two capacity upgrades, one refund and one headquarter level leave 600.
	EXPECT_EQ(w.GetFunds(), 1000 - 300 - 300 + 300 - 100);
	// The headquarter stopped at level 2: level 3 asks for research documents.
	EXPECT_EQ(w.Station("headquarter")->GetEfficiencyLevel(), 2u);
	// Up from 1 to 3, one refused step at the top, then one down.
	EXPECT_EQ(w.Station("hospital")->GetCapacityLevel(), 2u);

	w.m_spSim->SetState(SIMSTATE_WORLD_MAP);
	EXPECT_EQ(w.Run("sim assign op_1 hospital 0"), "[SIM] ERROR: assign: state is not BASECAMP\n");
	EXPECT_EQ(w.Run("sim downgrade_capacity hospital"), "[SIM] ERROR: downgrade_capacity: state is not BASECAMP\n");
}

TEST_F(SimStationTest, AssignmentChecksInTheirOrder) {
	CSimOperative* pBanned = w.AddOperative("op_3", 1, "no_hospital");
	CSimOperative* pElsewhere = w.AddOperative("op_4", 1);
	// Only the key is changed, no slot is filled: the check goes by where the operative claims to
	// be.
	pElsewhere->SetString("station", "hospital");
	ASSERT_TRUE(pHospital->Assign(pOp2, 1));
	// Assigning op_2 cost 50; funds are set back so that the table starts from known values.
	w.SetFunds(100);
	w.m_Output.clear();

	// The first row breaks two rules at once, and its result shows that the station is checked
	// before the index. The hospital has slots 0 and 1, so index 2 is the first invalid one, and
	// funds of 40 fall short of the fee of 50.
	struct SCase {
		const char* name;
		CSimOperative* pOperative;
		UI32 index;
		I32 funds;
		ESimOpCheck expected;
	} cases[] = {
		{"outside the barracks, bad index", pElsewhere, 99, 100, OPCHECK_OTHER_STATION},
		{"index equal to the slot count", pOp1, 2, 100, OPCHECK_INVALID_SLOT},
		{"slot taken", pOp1, 1, 100, OPCHECK_SLOT_TAKEN},
		{"fee above the funds", pOp1, 0, 40, OPCHECK_FUNDS},
		{"banned by an effect card", pBanned, 0, 100, OPCHECK_BANNED},
		{"fee exactly covered", pOp1, 0, 50, OPCHECK_OK},
	};
	// Each case sets its own funds, and a refused Assign must leave them untouched. The accepted
	// case is only queried here, so slot 0 is still empty for the real assignment after the loop.
	for (const SCase& c : cases) {
		w.SetFunds(c.funds);
		EXPECT_EQ(pHospital->CanAssign(c.pOperative, c.index), c.expected) << c.name;
		if (c.expected != OPCHECK_OK) {
			EXPECT_FALSE(pHospital->Assign(c.pOperative, c.index)) << c.name;
			EXPECT_EQ(w.GetFunds(), c.funds) << c.name;
		}
	}
	EXPECT_EQ(w.m_Output, "");
	EXPECT_EQ(w.Key(pHospital, "slot0"), "");

	w.SetFunds(50);
	ASSERT_TRUE(pHospital->Assign(pOp1, 0));
	// A fee equal to the funds is accepted and leaves exactly 0.
	EXPECT_EQ(w.GetFunds(), 0);
	EXPECT_EQ(pOp1->GetInt("slot_funds", 0), -50);
}

TEST_F(SimStationTest, CapacityUpgradesCostAndDowngradesRefundTheSamePrice) {
	w.SetFunds(1000);
	ASSERT_EQ(pHospital->CanUpgradeCapacity(), OPCHECK_OK);
	ASSERT_TRUE(pHospital->UpgradeCapacity());
	EXPECT_EQ(w.GetFunds(), 700);
	EXPECT_EQ(pHospital->GetCapacityLevel(), 2u);
	// Level 1 gives two slots and level 2 gives three; the price of 300 is paid going up and
	// returned going down.
	EXPECT_EQ(pHospital->GetCapacity(), 3);
	ASSERT_TRUE(pHospital->DowngradeCapacity());
	EXPECT_EQ(w.GetFunds(), 1000);
	// Already at the lowest level, so nothing is refunded a second time.
	EXPECT_FALSE(pHospital->DowngradeCapacity());

	// The top price is stored as -300 and costs the same.
	ASSERT_TRUE(pHospital->UpgradeCapacity());
	ASSERT_TRUE(pHospital->UpgradeCapacity());
	EXPECT_EQ(w.GetFunds(), 400);
	EXPECT_EQ(pHospital->GetMaxCapacity(), 4u);
	EXPECT_EQ(pHospital->CanUpgradeCapacity(), OPCHECK_MAXED);
	EXPECT_FALSE(pHospital->UpgradeCapacity());
	EXPECT_EQ(w.GetFunds(), 400);
	// The hospital has an efficiency track: its capacity never counts in the profile.
	EXPECT_EQ(w.m_Profile.GetUI32("stations_upgraded", 0), 0u);

	// Steps back from the top first; otherwise the maximum level would answer before the price is
	// looked at. Funds of 299 are then one short of 300.
	ASSERT_TRUE(pHospital->DowngradeCapacity());
	w.SetFunds(299);
	EXPECT_EQ(pHospital->CanUpgradeCapacity(), OPCHECK_FUNDS);
	EXPECT_FALSE(pHospital->UpgradeCapacity());
	EXPECT_EQ(w.GetFunds(), 299);
}

TEST_F(SimStationTest, TheHeadquarterLimitsTheOtherStations) {
	w.SetFunds(1000);
	CSimStation* pHeadquarter = w.Station("headquarter");
	CSimStation* pDeployment = w.Station("deployment");
	ASSERT_TRUE(pHeadquarter && pDeployment);

	// Efficiency: no station goes past the headquarter's level.
	EXPECT_EQ(pHospital->CanUpgradeEfficiency(), OPCHECK_HEADQUARTER_LEVEL);
	// Capacity: only a station without an efficiency track is limited.
	EXPECT_EQ(pDeployment->CanUpgradeCapacity(), OPCHECK_HEADQUARTER_LEVEL);

	ASSERT_TRUE(pHeadquarter->UpgradeEfficiency());
	EXPECT_EQ(w.GetFunds(), 900);
	EXPECT_EQ(pHospital->CanUpgradeEfficiency(), OPCHECK_OK);
	ASSERT_TRUE(pDeployment->UpgradeCapacity());
	// The deployment's capacity track is full and it has no efficiency track.
	EXPECT_EQ(w.m_Profile.GetUI32("stations_upgraded", 0), 1u);
	EXPECT_TRUE(w.m_Achievements.empty());

	// The headquarter's top level: reported once, counted once.
	EXPECT_EQ(pHeadquarter->CanUpgradeEfficiency(), OPCHECK_FUNDS);
	w.m_spSim->GetResources().SetResearchDocuments(5);
	ASSERT_TRUE(pHeadquarter->UpgradeEfficiency());
	EXPECT_EQ(w.m_spSim->GetResources().GetResearchDocuments(), 0);
	// The refused repeat must add neither a second achievement nor a second count. The profile
	// stands at 2: one for the deployment, one for the headquarter.
	EXPECT_FALSE(pHeadquarter->UpgradeEfficiency());
	EXPECT_EQ(w.m_Achievements, std::vector<std::string>{"tqv_headquarter_max"});
	EXPECT_EQ(w.m_Profile.GetUI32("stations_upgraded", 0), 2u);

	ASSERT_TRUE(pHeadquarter->DowngradeEfficiency());
	EXPECT_EQ(w.m_spSim->GetResources().GetResearchDocuments(), 5);
	// A downgrade returns the documents but leaves the profile count as it was.
	EXPECT_EQ(w.m_Profile.GetUI32("stations_upgraded", 0), 2u);
}

TEST_F(SimStationTest, ACapacityDowngradeRecallsTheSlotsItRemoves) {
	w.SetFunds(1000);
	ASSERT_TRUE(pHospital->UpgradeCapacity());
	ASSERT_TRUE(pHospital->Assign(pOp1, 2));
	ASSERT_TRUE(pHospital->Assign(pOp2, 0));
	// 1000 less 300 for the third slot and 50 for each of the two operatives.
	EXPECT_EQ(w.GetFunds(), 600);
	w.m_Output.clear();

	ASSERT_TRUE(pHospital->DowngradeCapacity());
	// Both the upgrade price and op_1's fee come back: 600 + 300 + 50. op_2 in slot 0 is not
	// touched.
	EXPECT_EQ(w.GetFunds(), 950);
	EXPECT_EQ(w.Key(pHospital, "slot2"), "");
	EXPECT_EQ(w.Key(pOp1, "station"), "barracks");
	EXPECT_EQ(w.Key(pHospital, "slot0"), "op_2");
	EXPECT_EQ(w.Key(pOp2, "station"), "hospital");
	EXPECT_EQ(w.m_Output, "[SIM] INFO: recall: op_1 recalled from hospital, slot 2\n");
}

TEST_F(SimStationTest, ANegativeCapacityGivesNoSlots) {
	const DBRef stations = DBRef(pHospital).GetParent();
	CSimStation* pMedbay = static_cast<CSimStation*>(stations.CreateChild("sim_Station", "medbay").GetNode());
	ASSERT_NE(pMedbay, nullptr);
	// Written by hand as bait: if -5 were turned into a large unsigned count, HasOperative would
	// find op_1 and ValidateSlots would print a warning about this slot.
	pMedbay->SetString("slot0", "op_1");
	EXPECT_EQ(pMedbay->GetCapacity(), -5);
	EXPECT_EQ(pMedbay->GetSlotCount(), 0u);
	EXPECT_EQ(pMedbay->CanAssign(pOp2, 0), OPCHECK_INVALID_SLOT);
	EXPECT_FALSE(pMedbay->HasOperative(String("op_1")));
	pMedbay->ValidateSlots(true);
	EXPECT_EQ(w.m_Output, "");
}

TEST_F(SimStationTest, BrokenSlotsAreReportedAndRepairedTowardTheBarracks) {
	CSimStation* pTreatment = w.Station("treatment");
	ASSERT_TRUE(pTreatment);
	// Hand-broken: a slot naming nobody, and op_2 claimed by two stations.
	pHospital->SetString("slot0", "op_ghost");
	pHospital->SetString("slot1", "op_2");
	pTreatment->SetString("slot0", "op_2");
	pOp2->SetString("station", "treatment");

	// With false the check only reports; both slots keep their ids until a recall or a call with
	// true clears them.
	pHospital->ValidateSlots(false);
	EXPECT_EQ(w.m_Output, "[SIM] WARNING: [SIM] IsSlotValid: invalid operator in slot0 (op_ghost)\n"
						  "[SIM] WARNING: [SIM] IsSlotValid: operator in slot1 (op_2) claims to be in treatment\n");
	EXPECT_EQ(w.Key(pHospital, "slot0"), "op_ghost");
	EXPECT_EQ(w.Key(pHospital, "slot1"), "op_2");

	// Recall repairs one slot at a time: the treatment's claim holds.
	w.m_Output.clear();
	// False means that nobody was recalled, yet the broken slot is emptied. op_2 keeps its station
	// because the treatment's slot 0 names it too.
	EXPECT_FALSE(pHospital->Recall(1, true));
	EXPECT_EQ(w.Key(pHospital, "slot1"), "");
	EXPECT_EQ(w.Key(pOp2, "station"), "treatment");
	EXPECT_FALSE(pHospital->Recall(0, true));
	EXPECT_EQ(w.Key(pHospital, "slot0"), "");
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: recall: operative not placed in correct container\n"
						  "[SIM] ERROR: recall: invalid operative in slot\n");
	// op_2 never paid a fee here, and clearing a broken slot pays nothing out.
	EXPECT_EQ(w.GetFunds(), 100);

	// The squad's claim holds the same way.
	CSimSquad* pSquad = w.m_spSim->GetSquad();
	ASSERT_TRUE(pSquad);
	ASSERT_GT(pSquad->GetSlotCount(), 0u);
	pSquad->SetString("slot0", "op_2");
	pOp2->SetString("station", "squad");
	pHospital->SetString("slot1", "op_2");
	EXPECT_FALSE(pHospital->Recall(1, true));
	EXPECT_EQ(w.Key(pHospital, "slot1"), "");
	EXPECT_EQ(w.Key(pOp2, "station"), "squad");
	// Takes away the squad's side of the claim while op_2's key still says "squad", which sets up
	// the unbacked claim below.
	pSquad->SetString("slot0", "");

	// A claim that nobody backs sends the operative home.
	pTreatment->SetString("slot0", "");
	pHospital->SetString("slot1", "op_2");
	EXPECT_FALSE(pHospital->Recall(1, false));
	EXPECT_EQ(w.Key(pOp2, "station"), "barracks");

	pHospital->SetString("slot0", "op_ghost");
	// op_1 really is in the barracks, so the slot is the wrong half and only the slot is changed.
	pHospital->SetString("slot1", "op_1");
	w.m_Output.clear();
	pHospital->ValidateSlots(true);
	EXPECT_EQ(w.m_Output, "[SIM] WARNING: [SIM] IsSlotValid: invalid operator in slot0 (op_ghost)\n"
						  "[SIM] INFO: [SIM] ValidateSlots: cleared slot0\n"
						  "[SIM] WARNING: [SIM] IsSlotValid: operator in slot1 (op_1) claims to be in barracks\n"
						  "[SIM] INFO: [SIM] ValidateSlots: cleared slot1\n");
	EXPECT_EQ(w.Key(pHospital, "slot0"), "");
	EXPECT_EQ(w.Key(pHospital, "slot1"), "");
}

TEST_F(SimStationTest, SlotIdsCompareExactlyWhileTheBarracksIgnoresCase) {
	pHospital->SetString("slot0", "OP_1");
	// The slot's text is resolved through the barracks, which ignores case, so "OP_1" still leads
	// to op_1.
	EXPECT_EQ(pHospital->GetOperative(0), pOp1);
	// The cast makes name lookup start in the container class, so its own FindOperative is meant.
	// It compares the slot's text exactly and misses "op_1".
	EXPECT_EQ(static_cast<CSimSlotContainer*>(pHospital)->FindOperative(String("op_1")), nullptr);
	EXPECT_FALSE(pHospital->HasOperative(String("op_1")));
	EXPECT_EQ(static_cast<CSimSlotContainer*>(pHospital)->FindOperative(String("OP_1")), pOp1);
	// The barracks answers from its children.
	CSimStation* pBarracks = w.m_spSim->GetBarracksStation();
	EXPECT_EQ(pBarracks->GetHeldOperativeCount(), 2u);
	EXPECT_EQ(pBarracks->GetOperative(1), pOp2);
	EXPECT_EQ(pBarracks->FindOperative("OP_2"), pOp2);
}

TEST_F(SimStationTest, CommandsComeFromTheRowThenTheDefinition) {
	struct SCase {
		UI32 slot;
		const char* command;
		I32 argument;
	} cases[] = {
		{0, "heal", 5}, // generic row command; row argument 0 falls back to the definition's 5
		{1, "tend", 7}, // numbered row keys beat the generic ones
		{3, "heal", 5},
	};
	for (const SCase& c : cases) {
		String command;
		// A value that no case expects, so an argument left unwritten would show up.
		I32 argument = -1;
		// Slot 3 lies past the hospital's two slots and still gets the generic command: the lookup
		// does not check the slot count.
		EXPECT_TRUE(pHospital->GetSlotCommand(c.slot, command, argument)) << c.slot;
		EXPECT_STREQ(command.GetText(), c.command) << c.slot;
		EXPECT_EQ(argument, c.argument) << c.slot;
	}
	String command;
	I32 argument = 0;
	// Slot 1 answers "heal" here but "tend" through GetSlotCommand, so the two lookups are not
	// interchangeable.
	EXPECT_TRUE(pHospital->GetTopSlotCommand(1, command, argument));
	EXPECT_STREQ(command.GetText(), "heal");
	EXPECT_FALSE(pHospital->GetRoundCommand(command, argument));
	EXPECT_TRUE(w.Station("treatment")->GetRoundCommand(command, argument));
	EXPECT_STREQ(command.GetText(), "treatment_round");
	EXPECT_EQ(argument, 3);
	EXPECT_FALSE(w.Station("armory")->GetSlotCommand(0, command, argument));
	EXPECT_EQ(pHospital->GetInstantCommandCount(), 1u);
	EXPECT_STREQ(pHospital->GetInstantCommand(0).GetText(), "hospital_screen");
	// An index past the last instant command gives an empty string.
	EXPECT_STREQ(pHospital->GetInstantCommand(1).GetText(), "");
	EXPECT_EQ(pHospital->GetCommandFee("heal", 2), -60);
	EXPECT_EQ(pHospital->GetCommandFee("heal", 9), 0);
}

// Records as the round does: into the output of the current round.
struct SRoundOutputSink : ISimRoundCommandSink {
	explicit SRoundOutputSink(CSimulation& sim) : m_Sim(sim) {}
	void AddCommandEvent(const String& station, const String& command, I32 argument, const String& operative) override {
		// The output is looked up for each event, so it follows the current round; when there is
		// none, the event is dropped.
		if (CSimRoundOutput* pOutput = m_Sim.ModRoundOutput(m_Sim.RoundProgress()))
			pOutput->AddCommandEvent(station, command, argument, operative);
	}
	// Held by reference, so the simulation must outlive the sink.
	CSimulation& m_Sim;
};

DBRef Stations(CSimulation& sim) { return sim.GetCampaignNode().FindChild("stations"); }

// The command events of the current round's output, one line each.
std::vector<std::string> CommandEvents(CSimulation& sim) {
	std::vector<std::string> events;
	const CSimRoundOutput* pOutput = sim.ModRoundOutput(sim.RoundProgress());
	for (UI32 i = 0; pOutput && i < pOutput->GetCommandEventCount(); ++i) {
		// The cast is unchecked and relies on command events being station events.
		const CSimRoundStationEvent* pEvent = static_cast<const CSimRoundStationEvent*>(pOutput->GetCommandEvent(i));
		std::ostringstream line;
		// The operative comes last, so an event without one ends in a space, as in "treatment
		// treatment_round 3 ".
		line << pEvent->GetStation().GetText() << " " << pEvent->GetCommand().GetText() << " " << pEvent->GetArgument()
			 << " " << pEvent->GetOperativeId().GetText();
		events.push_back(line.str());
	}
	return events;
}

std::vector<std::string> ReadLines(const char* path) {
	// A file that cannot be opened gives an empty list, which then fails the comparison with the
	// lines that were run.
	std::ifstream file(path);
	std::vector<std::string> lines;
	for (std::string line; std::getline(file, line);)
		lines.push_back(line);
	return lines;
}

TEST_F(SimStationTest, TheRoundStepRunsTheGoldenLinesAndSendsOperativesHome) {
	CSimStation* pTreatment = w.Station("treatment");
	CSimStation* pArmory = w.Station("armory");
	CSimOperative* pOp3 = w.AddOperative("op_3", 3, "thrifty");
	CSimOperative* pOp4 = w.AddOperative("op_4", 3);
	w.SetFunds(1000);
	// The full price for op_4 shows the effect on op_3, who carries "thrifty" and pays 20 instead
	// of 40.
	EXPECT_EQ(pTreatment->GetSlotFee(0, pOp4), -40);
	ASSERT_TRUE(pHospital->Assign(pOp1, 0));
	ASSERT_TRUE(pHospital->Assign(pOp2, 1));
	ASSERT_TRUE(pTreatment->Assign(pOp3, 0));
	ASSERT_TRUE(pArmory->Assign(pOp4, 0));
	EXPECT_EQ(pOp3->GetInt("slot_funds", 0), -20);
	EXPECT_EQ(w.GetFunds(), 1000 - 50 - 20);

	// Recording has to be in place before the step runs, since the step's lines are compared with
	// the golden file.
	w.RecordSimLines();
	CDBConsole console(&w.m_Console);
	SRoundOutputSink sink(*w.m_spSim);
	RunStationRoundStep(Stations(*w.m_spSim), console, &sink);

	EXPECT_EQ(w.m_Lines, ReadLines(vorn::test::SourcePath("/tests/golden/sim/station_round.txt")));
	// A station's own round command comes before those of its slots and names no operative. The
	// armory has no slot command, so it adds no event.
	EXPECT_EQ(CommandEvents(*w.m_spSim), (std::vector<std::string>{"hospital heal 5 op_1", "hospital tend 7 op_2",
							  "treatment treatment_round 3 ", "treatment cure 2 op_3"}));
	for (CSimOperative* pOp : {pOp1, pOp2, pOp3})
		EXPECT_EQ(w.Key(pOp, "station"), "barracks") << pOp->GetId().GetText();
	EXPECT_EQ(w.Key(pHospital, "slot0"), "");
	EXPECT_EQ(w.Key(pTreatment, "slot0"), "");
	EXPECT_EQ(pOp3->GetInt("slot_rounds", 0), 1);
	// op_4 keeps its place: without a slot command there is nothing to finish, and the operative
	// is not sent home.
	EXPECT_EQ(w.Key(pArmory, "slot0"), "op_4");
	EXPECT_EQ(w.Key(pOp4, "station"), "armory");
	// The fees stay paid.
	EXPECT_EQ(w.GetFunds(), 1000 - 50 - 20);

	// Nothing left to run for the emptied slots.
	w.m_Lines.clear();
	RunStationRoundStep(Stations(*w.m_spSim), console, nullptr);
	// The round command does not depend on a filled slot, so it runs again. The null sink shows
	// that recording events is optional.
	EXPECT_EQ(w.m_Lines, std::vector<std::string>{"sim treatment_round 3"});
}

TEST_F(SimStationTest, TheRoundStepSurvivesCommandsThatRemoveWhatItHolds) {
	// An id from a save that would read as several words stays one argument.
	CSimOperative* pOdd = w.AddOperative("op_9 funds 999;sim funds", 1);
	ASSERT_TRUE(pHospital->Assign(pOdd, 0));
	ASSERT_TRUE(pHospital->Assign(pOp1, 1));
	std::vector<std::vector<std::string>> seen;
	w.RecordSimLines([&](const std::vector<std::string>& words) {
		// Copies the words before anything is removed, so the checks below do not depend on the
		// nodes.
		seen.push_back(words);
		// The command kills its operative and takes the station away.
		if (words.size() > 2 && words[2] == "op_1") {
			// Removes the operative and the station while the step is still working on them, so
			// the step cannot count on either staying in the tree across a command. The test does
			// not use pOp1 or pHospital after this.
			DBRef(pOp1).RemoveFromParent();
			DBRef(pHospital).RemoveFromParent();
		}
	});
	w.m_Output.clear();
	CDBConsole console(&w.m_Console);
	RunStationRoundStep(Stations(*w.m_spSim), console, nullptr);

	// At least two, because other stations may add lines of their own, such as the treatment's
	// round command.
	ASSERT_GE(seen.size(), 2u);
	EXPECT_EQ(seen[0], (std::vector<std::string>{"sim", "heal", "op_9 funds 999;sim funds", "5"}));
	EXPECT_EQ(seen[1], (std::vector<std::string>{"sim", "tend", "op_1", "7"}));
	// The recall after the command finds op_1's id in the slot but no operative behind it, and
	// reports that instead of going on.
	EXPECT_NE(w.m_Output.find("[SIM] ERROR: recall: invalid operative in slot\n"), std::string::npos);
	// The other operative still gets home although the hospital was taken out of the tree during
	// the step.
	EXPECT_EQ(w.Key(pOdd, "station"), "barracks");
}

} // namespace
} // namespace vorn
