// The base-camp round: its golden transcript, bookkeeping of places, waiting
// actions and factions, the save, nested rounds and the round output records.
#include "tests/sim/round/SimRoundWorld.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimFaction.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Campaign-node values of the round that the golden transcript pins.
std::string RoundSummary(CSimRoundWorld& w) {
	// Writes one line per station event of round 0, in the form "event_0: hospital heal 20
	// 'op_x'". The golden test appends it to the transcript, so the reference file pins the stored
	// records as well as the printed text.
	std::string text;
	CSimRoundOutput* pOutput = w.Output(0);
	for (UI32 i = 0; i < pOutput->GetCommandEventCount(); ++i) {
		// Read as a plain node, so the parameter names are pinned too and not just what the
		// getters return.
		const DBConstRef event(static_cast<CSimRoundStationEvent*>(pOutput->GetCommandEvent(i)));
		const String none;
		text += std::string(event.GetName().GetText()) + ": " + event.GetString("station", none).GetText() + " " +
				event.GetString("command", none).GetText() + " " + std::to_string(event.GetI32("argument", 0)) + " '" +
				event.GetString("operative", none).GetText() + "'\n";
	}
	return text;
}

TEST(SimRound, GoldenRoundWithStationAndSlotCommands) {
	CSimRoundWorld w;
	CSimOperative* pOp = w.AddOperative("op_a");
	CSimStation* pHospital = w.Sim().GetHospitalStation();
	// An operative in a slot makes the round run the slot's command besides those of the stations.
	ASSERT_TRUE(pHospital->Assign(pOp, 0));
	// Any value but 0 will do; it makes the reset at the end of the round visible.
	w.Node().SetUI32("command_progress", 7);
	w.m_Text.clear();

	const std::string transcript = w.Run("sim round");
	EXPECT_EQ(w.ReadGolden("round.txt"), transcript + RoundSummary(w));

	// The round frees the slot and sends the operative home, so a placement lasts for one round.
	EXPECT_EQ(String(), pHospital->GetSlotValue(0));
	EXPECT_EQ(String("barracks"), pOp->GetStation());
	EXPECT_EQ(1u, w.Sim().RoundProgress());
	EXPECT_EQ(0u, w.Sim().CommandProgress());
	// One round saves exactly once.
	EXPECT_EQ(1, w.m_iSaves);
	EXPECT_EQ(SIMSTATE_BASECAMP, w.Sim().GetState());
}

TEST(SimRound, PointsOfInterestCountDownAndExpire) {
	CSimRoundWorld w;
	const DBRef places = w.Node().GetOrCreateChild("points_of_interest");
	// A duration of 1 expires in this round, 2 drops to 1, and 0 never counts down and stays. The
	// two that expire stand next to each other, so a loop that skips the neighbour of a removed
	// child would leave poi_b behind.
	const I32 durations[] = {1, 1, 2, 0};
	const char* names[] = {"poi_a", "poi_b", "poi_c", "poi_d"};
	for (int i = 0; i < 4; ++i)
		places.CreateChild("sim_EventRef", names[i]).SetI32("round_duration", durations[i]);
	// Has a duration of 1 as well but is no event, so it must survive with its value unchanged.
	places.GetOrCreateChild("not_an_event").SetI32("round_duration", 1);

	w.Run("sim round");
	// Five places less the two expired ones.
	ASSERT_EQ(3, places.GetChildCount());
	EXPECT_EQ(String("poi_c"), places.GetChild(0).GetName());
	EXPECT_EQ(1, places.GetChild(0).GetI32("round_duration", -1));
	EXPECT_EQ(String("poi_d"), places.GetChild(1).GetName());
	EXPECT_EQ(0, places.GetChild(1).GetI32("round_duration", -1));
	// Only events count down.
	EXPECT_EQ(1, places.GetChild(2).GetI32("round_duration", -1));
}

TEST(SimRound, WaitingActionsMoveToTheWorldMapOrAreDropped) {
	CSimRoundWorld w;
	w.Sim().QueueForRound("create_mia").SetString("who", "A");
	// An unknown action between two known ones: it is reported and dropped, and must not keep the
	// others from moving.
	w.Sim().QueueForRound("foo");
	w.Sim().QueueForRound("create_mia").SetString("who", "B");

	const std::string transcript = w.Run("sim round");
	EXPECT_NE(std::string::npos, transcript.find("[SIM] WARNING: Command_Round: unhandled event: foo\n"));
	// First and last match are the same, so there is just one warning.
	EXPECT_EQ(transcript.find("WARNING"), transcript.rfind("WARNING"));
	// The queue ends up empty, with the unhandled action gone as well; otherwise it would be
	// reported again each round.
	EXPECT_EQ(0, w.Node().FindChild("wait_for_round").GetChildCount());
	const DBRef world = w.Node().FindChild("wait_for_wm");
	ASSERT_EQ(2, world.GetChildCount());
	const String none;
	EXPECT_EQ(String("create_mia"), world.GetChild(0).GetName());
	// The actions arrive in reverse: B was queued last and comes first on the world map.
	EXPECT_EQ(String("B"), world.GetChild(0).GetString("who", none));
	EXPECT_EQ(String("A"), world.GetChild(1).GetString("who", none));
}

TEST(SimRound, FactionsPayFundingAndMakeAutomaticProgress) {
	CSimRoundWorld w;
	const I32 before = w.Funds();
	w.Run("sim round");
	// The headquarter's own "funds 50" and the army's 30.
	EXPECT_EQ(before + 50 + 30, w.Funds());
	CSimRoundOutput* pOutput = w.Output(0);
	// Counts the faction's 30 only. The headquarter's 50 reaches the funds through its station
	// command and is not part of this figure.
	EXPECT_EQ(30u, pOutput->GetCashIncrease());
	EXPECT_EQ(5u, w.Sim().FindFaction("army")->GetProgress());
	ASSERT_EQ(1u, pOutput->GetAutoFactionCount());
	EXPECT_EQ(String("army"), pOutput->GetAutoFaction(0).faction);
	EXPECT_EQ(5, pOutput->GetAutoFaction(0).amount);
	// "science" pays nothing and has no automatic progress: no entry.
	EXPECT_EQ(0u, w.Sim().FindFaction("science")->GetProgress());
}

TEST(SimRound, HugeFundingSaturatesInsteadOfWrapping) {
	CSimRoundWorld w;
	// Two grants on top of the army's 30 make 4294967324, more than 32 unsigned bits can hold, so
	// the funding must stop at 4294967295.
	w.Run("sim funding army 2147483647");
	w.Run("sim funding army 2147483647");
	// Only 647 below the largest signed value, so both the station's 50 and the huge funding have
	// to be added with a limit.
	w.Sim().GetResources().SetFunds(2147483000);
	const UI32 funding = w.Sim().FindFaction("army")->GetFunding();
	EXPECT_EQ(0xFFFFFFFFu, funding);
	w.Run("sim round");
	EXPECT_EQ(2147483647, w.Funds());
	// Set back so that the second round books into the record of round 0 again, whose cash
	// increase is already at its maximum and must stay there.
	w.Node().SetUI32("round_progress", 0);
	w.Run("sim round");
	EXPECT_EQ(0xFFFFFFFFu, w.Output(0)->GetCashIncrease());
}

TEST(SimRound, NestedRoundIsRefused) {
	CSimRoundWorld w;
	// Content that names "round" as a station command.
	const DBRef hq = w.m_Db.GetRoot().ResolvePath("/game.sim.basecamp.stations.headquarter.efficiency.e1");
	// The round then calls itself while running its station commands.
	hq.SetString("round_command", "round");
	const std::string transcript = w.Run("sim round");
	EXPECT_NE(std::string::npos, transcript.find("[SIM] ERROR: round: already running\n"));
	// The inner call is refused, but the outer round still finishes: one step of progress and one
	// save.
	EXPECT_EQ(1u, w.Sim().RoundProgress());
	EXPECT_EQ(1, w.m_iSaves);
	// The next round runs normally again.
	w.Run("sim round");
	// The mark for a running round must be cleared at the end, or this second call would be
	// refused too.
	EXPECT_EQ(2u, w.Sim().RoundProgress());
}

TEST(SimRound, RunsFromTheWorldMapAndInAnEmptyCampaign) {
	CSimRoundWorld w;
	// The round does not need the base camp to start; it switches back to it itself, which is why
	// the state line comes first in the transcript. The total of 150 does not yet hold the army's
	// 30, so factions pay after the station commands.
	w.Sim().SetState(SIMSTATE_WORLD_MAP);
	EXPECT_EQ("[SIM] INFO: state: 1\r\n\n[SIM] INFO: funds: added 50, new total is 150\n[SIM] INFO: round: round complete\n=> 1\n",
		w.Run("sim round"));
	EXPECT_EQ(SIMSTATE_BASECAMP, w.Sim().GetState());
}

TEST(SimRound, WithoutConsoleNothingChanges) {
	CSimRoundWorld w;
	TSmartPtr<CSimulation> spSilent = CSimulation::Create(nullptr);
	TArray<String> none;
	// 0 is the same result that refused commands report as "=> 0".
	EXPECT_EQ(0, spSilent->Command_Round(none));
	EXPECT_EQ(0, w.m_iSaves);
}

TEST(SimRoundOutput, RecordsByRoundAndScratchRecords) {
	CSimRoundWorld w;
	// The record is made on demand as round_0 below "round_output", with its counters at zero.
	CSimRoundOutput* pRound0 = w.Output(0);
	EXPECT_EQ(DBRef(pRound0).GetParent(), w.Node().FindChild("round_output"));
	EXPECT_EQ(String("round_0"), pRound0->GetName());
	EXPECT_EQ(0u, pRound0->GetCashIncrease());
	EXPECT_EQ(0u, pRound0->GetNewMails());
	EXPECT_EQ(0u, pRound0->GetTraumaCount());

	w.m_Text.clear();
	// Round 1 lies ahead of the current round 0. The caller gets the shared scratch record instead
	// of null and can write to it without adding anything to the campaign.
	CSimRoundOutput* pFuture = w.Output(1);
	EXPECT_EQ("[SIM] ERROR: ModRoundOutput: uiRound > RoundProgress()\n", w.m_Text);
	EXPECT_EQ(w.Sim().EmptyRoundOutput(), pFuture);
	EXPECT_EQ(1, w.Node().FindChild("round_output").GetChildCount());

	// A name taken by another type: the scratch record, silently.
	w.Node().SetUI32("round_progress", 1);
	// Created without a type, so it is a plain node that must not be cast to a round output.
	w.Node().FindChild("round_output").GetOrCreateChild("round_1");
	w.m_Text.clear();
	EXPECT_EQ(w.Sim().EmptyRoundOutput(), w.Output(1));
	EXPECT_EQ("", w.m_Text);
}

TEST(SimRoundOutput, ListsAndTheirReaders) {
	CSimRoundWorld w;
	// Operatives named by entries are looked up by the simulation's
	// FindOperative; an id nobody has reads as null.
	w.AddOperative("op_x");
	CSimRoundOutput* pOutput = w.Output(0);
	pOutput->AddCommandEvent(String("hospital"), String("heal"), 20, String("op_x"));
	pOutput->AddCommandEvent(String("headquarter"), String("funds"), -50, String());
	pOutput->AddCommandEvent(String("armory"), String("x"), 1, String("nobody"));
	ASSERT_EQ(3u, pOutput->GetCommandEventCount());
	// Events are named by their position in the list, starting at 0.
	EXPECT_EQ(String("event_2"), DBRef(static_cast<CSimRoundStationEvent*>(pOutput->GetCommandEvent(2))).GetName());
	EXPECT_EQ(String("op_x"), static_cast<CSimRoundStationEvent*>(pOutput->GetCommandEvent(0))->GetOperativeId());
	EXPECT_EQ(nullptr, pOutput->GetCommandEvent(1)->GetOperative());
	EXPECT_EQ(-50, pOutput->GetCommandEvent(1)->GetArgument());
	EXPECT_EQ(nullptr, pOutput->GetCommandEvent(2)->GetOperative());
	// An index past the end gives the shared empty event, not null, so readers need no check of
	// their own.
	EXPECT_EQ(static_cast<ISimRoundStationEvent*>(w.Sim().EmptyRoundStationEvent()), pOutput->GetCommandEvent(3));

	pOutput->AddTrauma(String("op_x"), String("nightmares"), 1, false);
	// Same operative and same source: the entry is replaced, with amount 2 and the trait flag, not
	// 1 + 2. A different source gets its own entry.
	pOutput->AddTrauma(String("op_x"), String("nightmares"), 2, true);
	pOutput->AddTrauma(String("op_x"), String("wound"), 3, false);
	ASSERT_EQ(2u, pOutput->GetTraumaCount());
	EXPECT_EQ(2, pOutput->GetTrauma(0).amount);
	EXPECT_TRUE(pOutput->GetTrauma(0).is_trait);
	EXPECT_EQ(String("wound"), pOutput->GetTrauma(1).source);
	// Past the end the reader returns an entry with empty fields.
	EXPECT_EQ(String(), pOutput->GetTrauma(2).op);

	pOutput->AddOpFaction(String("army"), String("op_x"), String("loyal"), 4, true);
	ASSERT_EQ(1u, pOutput->GetOpFactionCount());
	EXPECT_EQ(String("army"), pOutput->GetOpFaction(0).faction);
	EXPECT_EQ(4, pOutput->GetOpFaction(0).amount);

	// This list holds operative ids as the names of its child nodes, so the test fills it
	// directly.
	DBRef(pOutput).GetOrCreateChild("tourist_left").GetOrCreateChild("op_x");
	DBRef(pOutput).GetOrCreateChild("tourist_left").GetOrCreateChild("op_gone");
	EXPECT_EQ(2u, pOutput->GetTouristLeftCount());
	// op_gone is still counted, but no operative has that id, so the lookup gives null.
	EXPECT_EQ(nullptr, pOutput->GetTouristLeft(1));
	// Here the list itself was never created, which also reads as null.
	EXPECT_EQ(nullptr, pOutput->GetMiaReturned(0));

	w.Sim().RecordAutoFaction(pOutput, String("army"), 5);
	// A second report for the same faction replaces the first: 7, not 12.
	w.Sim().RecordAutoFaction(pOutput, String("army"), 7);
	ASSERT_EQ(1u, pOutput->GetAutoFactionCount());
	EXPECT_EQ(7, pOutput->GetAutoFaction(0).amount);
}

TEST(SimRoundOutput, ACloneOfItsNodeKeepsEveryRecord) {
	CSimRoundWorld w;
	CSimRoundOutput* pOutput = w.Output(0);
	// The campaign's start generated four recruits into round 0.
	EXPECT_EQ(4u, pOutput->GetNewRecruits());
	pOutput->AddCashIncrease(30);
	pOutput->AddNewRecruit();
	pOutput->AddCommandEvent(String("hospital"), String("heal"), 20, String("op_x"));
	const DBRef copy = DBRef(pOutput).Clone();
	// Must hold before the cast below, which does no check of its own.
	ASSERT_TRUE(IsKindOf(copy.Get(), &CSimRoundOutput::s_ClassDesc));
	const CSimRoundOutput* pCopy = static_cast<const CSimRoundOutput*>(copy.GetNode());
	EXPECT_EQ(30u, pCopy->GetCashIncrease());
	// The four from the start plus the one added above.
	EXPECT_EQ(5u, pCopy->GetNewRecruits());
	ASSERT_EQ(1u, pCopy->GetCommandEventCount());
	EXPECT_EQ(String("heal"), pCopy->GetCommandEvent(0)->GetCommand());
	EXPECT_EQ(20, pCopy->GetCommandEvent(0)->GetArgument());
}

// Loading a campaign in the base camp rests the barracks: health and morale
// go back to what the stats and the trauma allow.
TEST(SimRound, LoadingInTheBaseCampRestsTheBarracks) {
	CSimRoundWorld w;
	CSimOperative* pOp = w.AddOperative("op_rest");
	// A fresh operative's health is the yardstick for what the rest must restore.
	const UI32 health = pOp->GetStoredHealth();
	const DBRef node(pOp);
	node.SetUI32("health", 1);
	node.SetUI32("morale", 1);
	// The rest happens only when the campaign is loaded in this state, so the test makes sure of
	// it first.
	ASSERT_EQ(w.Sim().GetState(), SIMSTATE_BASECAMP);
	// Init takes the parent of the campaign node and loads the same campaign again, with the
	// worn-out values in it.
	ASSERT_TRUE(w.Sim().Init(w.Node().GetParent()));
	EXPECT_EQ(node.GetUI32("health", 0), health);
	// Only a rise is checked, because the level morale returns to depends on trauma and stats.
	EXPECT_GT(node.GetUI32("morale", 0), 1u);
}

} // namespace
} // namespace vorn
