// Expedition output records: one per round, the scratch record, the newest
// record for the debriefing, the lists and counters, and the saved form.
#include "tests/sim/round/SimRoundWorld.h"

#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/expedition/SimExpeditionOutput.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

std::string Str(const String& s) { return s.GetText(); }

TEST(SimExpeditionOutput, RecordsByRoundAndTheScratchRecord) {
	CSimRoundWorld w;
	w.Node().SetUI32("round_progress", 3);
	// Two travel events of round 3 land in one record made by the first.
	w.Sim().ModExpeditionOutput(w.Sim().RoundProgress())->AddEvent();
	w.Sim().ModExpeditionOutput(w.Sim().RoundProgress())->AddEvent();
	const DBRef list = w.Node().FindChild("expedition_output");
	ASSERT_EQ(1, list.GetChildCount());
	EXPECT_EQ(2, list.GetI32("round_3.events", 0));
	EXPECT_EQ(2u, w.Sim().ModExpeditionOutput(3)->GetEvents());

	// Beyond the round progress: an error and the scratch record under "empty".
	w.m_Text.clear();
	CSimExpeditionOutput* pFuture = w.Sim().ModExpeditionOutput(4);
	EXPECT_EQ("[SIM] ERROR: ModExpeditionOutput: uiRound > RoundProgress()\n", w.m_Text);
	ASSERT_NE(nullptr, pFuture);
	EXPECT_EQ("EmptyExpeditionOutput", Str(pFuture->GetName()));
	EXPECT_EQ(DBRef(pFuture).GetParent(), w.Node().FindChild("empty"));
	EXPECT_EQ(1, list.GetChildCount());

	// A plain node holding a round's name: writers silently get the scratch record.
	list.GetOrCreateChild("round_2");
	w.m_Text.clear();
	EXPECT_EQ(w.Sim().EmptyExpeditionOutput(), w.Sim().ModExpeditionOutput(2));
	EXPECT_EQ("", w.m_Text);

	// The other scratch record of this file.
	CSimEventData* pData = w.Sim().EmptyEventData();
	ASSERT_NE(nullptr, pData);
	EXPECT_EQ("EmptyEventData", Str(pData->GetName()));
	EXPECT_EQ(pData, w.Sim().EmptyEventData());
}

TEST(SimExpeditionOutput, EveryRandomTravelEventOfTheRoundIsCounted) {
	CSimRoundWorld w;
	w.m_Db.GetRoot().Rename("SG");
	const DBRef card = w.m_Db.GetRoot()
						   .GetOrCreateChild("game")
						   .GetOrCreateChild("sim")
						   .GetOrCreateChild("world_map")
						   .GetOrCreateChild("events")
						   .GetOrCreateChild("travel_events")
						   .CreateChild("sim_Event", "raiders");
	card.SetString("zone_requirements", "any");
	card.SetString("engage_title", "Fight");
	w.Node().SetUI32("round_progress", 3);
	for (int i = 0; i < 2; ++i) {
		w.Sim().SetState(SIMSTATE_WORLD_MAP);
		w.Run("sim event random");
	}
	EXPECT_EQ(2, w.Node().GetI32("expedition_output.round_3.events", 0)) << w.m_Text;
	EXPECT_EQ(1, w.Node().FindChild("expedition_output").GetChildCount());
}

TEST(SimExpeditionOutput, TheLastRecordIsTheNewestRoundEvenWithGaps) {
	CSimRoundWorld w;
	// None yet: the error and the scratch record, nothing made in the list.
	w.m_Text.clear();
	EXPECT_EQ(w.Sim().EmptyExpeditionOutput(), w.Sim().ModLastExpeditionOutput());
	EXPECT_EQ("[SIM] ERROR: ModExpeditionOutput: uiRound > RoundProgress()\n", w.m_Text);
	EXPECT_EQ(0, w.Node().FindChild("expedition_output").GetChildCount());

	// Rounds 0 and 2 had an expedition, round 1 none: round 2 is the last,
	// not "round_1" made from the child count.
	w.Node().SetUI32("round_progress", 2);
	w.Sim().ModExpeditionOutput(2)->AddMission();
	w.Sim().ModExpeditionOutput(0)->AddMission();
	w.m_Text.clear();
	CSimExpeditionOutput* pLast = w.Sim().ModLastExpeditionOutput();
	EXPECT_EQ("round_2", Str(pLast->GetName()));
	EXPECT_EQ("", w.m_Text);
	EXPECT_EQ(2, w.Node().FindChild("expedition_output").GetChildCount());
	// Round numbers compare as numbers, not texts.
	w.Node().SetUI32("round_progress", 10);
	w.Sim().ModExpeditionOutput(10);
	EXPECT_EQ("round_10", Str(w.Sim().ModLastExpeditionOutput()->GetName()));

	// The round output's last record follows the same rule.
	w.Sim().ModRoundOutput(7);
	EXPECT_EQ("round_7", Str(w.Sim().ModLastRoundOutput()->GetName()));
}

TEST(SimExpeditionOutput, ListsAndCounters) {
	CSimRoundWorld w;
	CSimExpeditionOutput* pOut = w.Sim().ModExpeditionOutput(0);
	EXPECT_EQ(0u, pOut->GetItemCount());
	EXPECT_EQ(0u, pOut->GetOperativeCount());
	EXPECT_EQ(0, pOut->GetResources().GetFunds());
	EXPECT_FALSE(DBRef(pOut).FindChild("resources").IsValid());

	pOut->AddItem(String("rations"), 10);
	pOut->AddItem(String("rations"), 15);
	pOut->AddItem(String("medkit"), 0);
	// Ids that could reach the record itself or a path are not recorded.
	pOut->AddItem(String(".."), 5);
	pOut->AddItem(String("a.b"), 5);
	pOut->AddItem(String(""), 5);
	ASSERT_EQ(2u, pOut->GetItemCount());
	EXPECT_EQ("rations", Str(pOut->GetItem(0).GetName()));
	EXPECT_EQ(2, pOut->GetItem(0).GetI32("count", 0));
	EXPECT_EQ(25, pOut->GetItem(0).GetI32("value", 0));
	EXPECT_EQ(1, pOut->GetItem(1).GetI32("count", 0));
	EXPECT_TRUE(pOut->GetItem(2).IsNull());

	CSimOperative* pOp = w.AddOperative("op_1");
	pOut->AddOperative(pOp);
	pOut->AddOperative(pOp);
	DBRef(pOut).GetOrCreateChild("operatives").GetOrCreateChild("op_gone");
	ASSERT_EQ(2u, pOut->GetOperativeCount());
	EXPECT_EQ(pOp, pOut->GetOperative(0));
	EXPECT_EQ(nullptr, pOut->GetOperative(1));
	EXPECT_EQ(nullptr, pOut->GetOperative(2));

	pOut->ModResources().AddFunds(40);
	pOut->ModResources().AddBiologicalSamples(3);
	EXPECT_EQ(40, pOut->GetResources().GetFunds());
	EXPECT_EQ(3, pOut->GetResources().GetBiologicalSamples());

	pOut->AddTravelled(12.5f);
	pOut->AddTravelled(2.5f);
	pOut->AddMission();
	pOut->SetDefeat();
	pOut->SetDefeat();
	EXPECT_FLOAT_EQ(15.0f, pOut->GetTravelled());
	EXPECT_EQ(1u, pOut->GetMissions());
	EXPECT_TRUE(pOut->IsDefeat());

	// A new change record reads its defaults.
	CDBNodePtr spChange(new CSimOutput());
	const CSimOutput* pChange = static_cast<const CSimOutput*>(spChange.Get());
	EXPECT_EQ("invalid", Str(pChange->GetWhat()));
	EXPECT_EQ("invalid", Str(pChange->GetFrom()));
	EXPECT_EQ("invalid", Str(pChange->GetTo()));
	EXPECT_EQ(0, pChange->GetAmount());
}

TEST(SimExpeditionOutput, RoundTripsThroughAnObjectStream) {
	CSimRoundWorld w;
	CSimExpeditionOutput* pOut = w.Sim().ModExpeditionOutput(0);
	pOut->AddTravelled(450.0f);
	pOut->AddEvent();
	pOut->AddMission();
	pOut->SetDefeat();
	pOut->AddItem(String("rations"), 15);
	pOut->AddOperative(w.AddOperative("op_1"));
	pOut->ModResources().AddFunds(7);

	CObjectFactory& factory = w.m_Db.GetObjectFactory();
	CMemoryStream chunk(0, true, 256);
	CStreamWriter writer;
	writer.SetStream(&chunk);
	writer.SetContext(&factory);
	ASSERT_TRUE(factory.WriteObject(pOut, writer));
	CConstBufferStream in(chunk.GetData(), chunk.GetSize());
	CStreamReader reader;
	reader.Begin(&in, true);
	reader.SetContext(&factory);
	TSmartPtr<CSerializable> spBack(factory.ReadObject(reader));
	ASSERT_TRUE(spBack);
	ASSERT_EQ(spBack->GetClassDesc(), &CSimExpeditionOutput::s_ClassDesc);
	const CSimExpeditionOutput* pBack = static_cast<const CSimExpeditionOutput*>(spBack.Get());
	EXPECT_FLOAT_EQ(450.0f, pBack->GetTravelled());
	EXPECT_EQ(1u, pBack->GetEvents());
	EXPECT_EQ(1u, pBack->GetMissions());
	EXPECT_TRUE(pBack->IsDefeat());
	ASSERT_EQ(1u, pBack->GetItemCount());
	EXPECT_EQ(15, pBack->GetItem(0).GetI32("value", 0));
	ASSERT_EQ(1u, pBack->GetOperativeCount());
	EXPECT_EQ("op_1", Str(pBack->GetOperative(0)->GetId()));
	EXPECT_EQ(7, pBack->GetResources().GetFunds());
}

} // namespace
} // namespace vorn
