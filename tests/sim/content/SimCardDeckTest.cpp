// Card decks loaded from a source file: draws counted under the campaign's
// "deck_discards", reshuffles at the threshold, deck order, shares, the
// valid-only reshuffle and a golden weighted sequence.
#include "game/sim/content/SimCardDeck.h"

#include "tests/sim/SimTestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

using namespace vorn;

namespace {

// Accepts every card except those named in a set; may add copies to one id.
class CTestValidator : public ICardValidator {
public:
	bool IsValid(const CSimCard* pCard) override { return m_Refused.count(pCard->GetId().GetText()) == 0; }
	UI32 GetExtraWeight(const CSimCard* pCard) override { return m_ExtraId == pCard->GetId().GetText() ? m_uiExtra : 0; }

	std::set<std::string> m_Refused;
	std::string m_ExtraId;
	UI32 m_uiExtra = 0;
};

class SimCardDeckTest : public ::testing::Test {
protected:
	void SetUp() override { ASSERT_EQ(m_World.Load("sim/decks.hxx"), ""); }

	DBRef Deck(const char* name) { return m_World.Resolve((std::string("/game.sim.decks.") + name).c_str()); }
	DBRef Discards(const char* name) {
		return m_World.m_State.FindChild("deck_discards").FindChild(name);
	}

	CSimTestWorld m_World;
	CTestValidator m_Validator;
};

} // namespace

TEST_F(SimCardDeckTest, FourDrawsThenTheFifthEvaluateReshuffles) {
	CSimCardDeck deck(Deck("five"), DBRef());
	std::set<std::string> ids;
	for (int i = 0; i < 4; ++i) {
		ISimCard* pCard = deck.Draw(&m_Validator);
		ASSERT_NE(pCard, nullptr);
		ids.insert(pCard->GetId().GetText());
	}
	EXPECT_EQ(ids.size(), 4u);
	const DBRef discards = Discards("five");
	ASSERT_TRUE(discards);
	EXPECT_EQ(discards.GetParameterCount(), 4u);
	for (const std::string& id : ids)
		EXPECT_EQ(discards.Get()->GetUInt(id.c_str(), 0), 1u) << id;

	// 1 of 5 left is at the threshold 0.2: the evaluation forgets the counters.
	deck.Evaluate(&m_Validator);
	EXPECT_EQ(discards.GetParameterCount(), 0u);
	EXPECT_EQ(deck.GetRemainingTotal(), 5u);
	EXPECT_EQ(deck.GetValidWeight(), 5u);
}

TEST_F(SimCardDeckTest, ANegativeThresholdNeverReshuffles) {
	CSimCardDeck deck(Deck("five_never"), DBRef());
	std::set<std::string> ids;
	for (int i = 0; i < 5; ++i) {
		ISimCard* pCard = deck.Draw(&m_Validator);
		ASSERT_NE(pCard, nullptr);
		ids.insert(pCard->GetId().GetText());
	}
	EXPECT_EQ(ids.size(), 5u);
	EXPECT_EQ(deck.Draw(&m_Validator), nullptr);
	EXPECT_EQ(deck.DrawFirst(&m_Validator), nullptr);
	EXPECT_EQ(Discards("five_never").GetParameterCount(), 5u);
}

TEST_F(SimCardDeckTest, DrawFirstFollowsDeckOrderAndSkipsSpentCards) {
	const DBRef own = m_World.m_State.GetOrCreateChild("own_discards");
	CSimCardDeck deck(Deck("five_never"), own);
	const char* expected[] = {"c1", "c2", "c3", "c4", "c5"};
	for (const char* id : expected) {
		ISimCard* pCard = deck.DrawFirst(&m_Validator);
		ASSERT_NE(pCard, nullptr);
		EXPECT_STREQ(pCard->GetId().GetText(), id);
	}
	EXPECT_EQ(deck.DrawFirst(&m_Validator), nullptr);
	// The given discards node was used; the campaign's was not made.
	EXPECT_EQ(own.GetParameterCount(), 5u);
	EXPECT_FALSE(Discards("five_never"));

	m_Validator.m_Refused = {"c1"};
	own.Get()->Remove("c2");
	CSimCardDeck again(Deck("five_never"), own);
	ISimCard* pCard = again.DrawFirst(&m_Validator);
	ASSERT_NE(pCard, nullptr);
	EXPECT_STREQ(pCard->GetId().GetText(), "c2");
}

TEST_F(SimCardDeckTest, WeightsSharesAndNonCardChildren) {
	CSimCardDeck deck(Deck("weighted"), DBRef());
	m_Validator.m_ExtraId = "w_b";
	m_Validator.m_uiExtra = 1;
	deck.Evaluate(&m_Validator);
	// w_a 3, w_b 1 + 1, w_c 2, w_d 4, w_none 0: the plain node counts nothing.
	EXPECT_EQ(deck.GetValidWeight(), 11u);
	EXPECT_EQ(deck.GetRemainingTotal(), 11u);

	DBRef b = Deck("weighted").FindChild("w_b");
	const ISimCard* pB = static_cast<CSimCard*>(b.GetNode());
	EXPECT_TRUE(deck.HasCard(pB));
	EXPECT_FLOAT_EQ(deck.GetCardShare(pB), 2.0f / 11.0f);
	// n = trunc(0.2 x 11) + 1 = 3.
	EXPECT_FLOAT_EQ(deck.GetCardCycleShare(pB), 2.0f / 3.0f);
	const ISimCard* pD = static_cast<CSimCard*>(Deck("weighted").FindChild("w_d").GetNode());
	EXPECT_FLOAT_EQ(deck.GetCardCycleShare(pD), 1.0f);
	// A card with no copies is still a candidate.
	const ISimCard* pNone = static_cast<CSimCard*>(Deck("weighted").FindChild("w_none").GetNode());
	EXPECT_TRUE(deck.HasCard(pNone));

	// A refused card is no candidate; ids compare exactly.
	m_Validator.m_Refused = {"w_b"};
	deck.Evaluate(&m_Validator);
	EXPECT_FALSE(deck.HasCard(pB));
	EXPECT_EQ(deck.GetCardShare(pB), 0.0f);
	EXPECT_EQ(deck.GetCardCycleShare(pB), 0.0f);
	// Valid weight 10 at 0.2: n = 3, so a 2-copy card has 2/3 of a cycle.
	const ISimCard* pC = static_cast<CSimCard*>(Deck("weighted").FindChild("w_c").GetNode());
	EXPECT_EQ(deck.GetValidWeight(), 9u);
	m_Validator.m_Refused.clear();
	m_Validator.m_uiExtra = 0;
	deck.Evaluate(&m_Validator);
	EXPECT_EQ(deck.GetValidWeight(), 10u);
	EXPECT_FLOAT_EQ(deck.GetCardCycleShare(pC), 2.0f / 3.0f);

	// Drawn copies above the weight leave 0, never less.
	Discards("weighted").SetUI32("w_c", 7);
	deck.Evaluate(&m_Validator);
	EXPECT_EQ(deck.GetRemainingTotal(), 8u);
}

TEST_F(SimCardDeckTest, ValidOnlyReshuffleKeepsRefusedCountersAndAllRefusedDrawsNull) {
	CSimCardDeck deck(Deck("valid_only"), DBRef());
	const DBRef discards = m_World.m_State.CreateChild("node", "deck_discards").CreateChild("node", "valid_only");
	discards.SetUI32("keep", 1);
	discards.SetUI32("stranger", 4);
	m_Validator.m_Refused = {"keep"};
	ASSERT_NE(deck.Draw(&m_Validator), nullptr);
	ASSERT_NE(deck.Draw(&m_Validator), nullptr);
	EXPECT_EQ(discards.GetUI32("v1", 0) + discards.GetUI32("v2", 0), 2u);
	// Threshold 0: nothing left reshuffles, and only the accepted cards forget.
	deck.Evaluate(&m_Validator);
	EXPECT_EQ(discards.GetUI32("v1", 9), 9u);
	EXPECT_EQ(discards.GetUI32("v2", 9), 9u);
	EXPECT_EQ(discards.GetUI32("keep", 0), 1u);
	EXPECT_EQ(discards.GetUI32("stranger", 0), 4u);

	// Every card refused: valid weight 0, a null draw and no reshuffle.
	m_Validator.m_Refused = {"keep", "v1", "v2"};
	discards.SetUI32("v1", 1);
	EXPECT_EQ(deck.Draw(&m_Validator), nullptr);
	EXPECT_EQ(deck.GetValidWeight(), 0u);
	EXPECT_EQ(discards.GetUI32("v1", 0), 1u);
	EXPECT_EQ(discards.GetUI32("keep", 0), 1u);
}

TEST_F(SimCardDeckTest, RemainingTotalOfOneAlwaysPicksTheLastCopy) {
	CSimCardDeck deck(Deck("five_never"), DBRef());
	const DBRef discards = m_World.m_State.CreateChild("node", "deck_discards").CreateChild("node", "five_never");
	for (const char* id : {"c1", "c2", "c4", "c5"})
		discards.SetUI32(id, 1);
	GetMathDevice()->Seed(99);
	const I32 before = GetMathDevice()->Random31();
	GetMathDevice()->Seed(99);
	ISimCard* pCard = deck.Draw(&m_Validator);
	ASSERT_NE(pCard, nullptr);
	EXPECT_STREQ(pCard->GetId().GetText(), "c3");
	// RandomInt(1) drew nothing.
	EXPECT_EQ(GetMathDevice()->Random31(), before);
}

TEST_F(SimCardDeckTest, TwentyWeightedDrawsMatchTheGolden) {
	GetMathDevice()->Seed(1);
	CSimCardDeck deck(Deck("weighted"), DBRef());
	std::string ids;
	for (int i = 0; i < 20; ++i) {
		ISimCard* pCard = deck.Draw(nullptr);
		ids += pCard ? pCard->GetId().GetText() : "(null)";
		ids += "\n";
	}
	std::ifstream in(VORN_SOURCE_DIR "/tests/golden/sim/weighted_draws.txt");
	std::stringstream golden;
	golden << in.rdbuf();
	EXPECT_EQ(ids, golden.str());
}

// Each card remembers where its drawn count sat in the discards list; every
// way that list or the card's id can change between draws must show in the
// very next evaluation of each card, as a fresh look-up by name would see it.
TEST_F(SimCardDeckTest, DrawnCountsFollowEveryChangeOfTheDiscardsAndTheIds) {
	const DBRef cards = Deck("five_never");
	// Accepts the cards of one id only, so the remaining total is theirs.
	class COneId : public ICardValidator {
	public:
		bool IsValid(const CSimCard* pCard) override { return m_Id == pCard->GetId().GetText(); }
		std::string m_Id;
	} one;
	auto check = [&](const DBRef& discards, const char* step) {
		const CDBNode* pDeck = cards.GetNode();
		for (UI32 i = 0; i < pDeck->GetNumChildren(); ++i) {
			one.m_Id = static_cast<const CSimCard*>(pDeck->GetChildAt(i))->GetId().GetText();
			UI32 expected = 0;
			for (UI32 j = 0; j < pDeck->GetNumChildren(); ++j) {
				const CSimCard* pCard = static_cast<const CSimCard*>(pDeck->GetChildAt(j));
				if (one.m_Id != pCard->GetId().GetText())
					continue;
				const UI32 drawn = discards.Get()->GetUInt(pCard->GetId().GetText(), 0);
				expected += pCard->GetCardCount() > drawn ? pCard->GetCardCount() - drawn : 0;
			}
			CSimCardDeck deck(cards, discards);
			deck.Evaluate(&one);
			EXPECT_EQ(deck.GetRemainingTotal(), expected) << step << ": " << one.m_Id;
		}
	};
	{
		CSimCardDeck first(cards, DBRef());
		first.Evaluate(nullptr);
	}
	DBRef discards = Discards("five_never");
	ASSERT_TRUE(discards);
	for (const char* id : {"c1", "c2", "c3", "c4", "c5"})
		cards.FindChild(id).SetUI32("card_count", 9);
	struct SStep {
		const char* step;
		std::function<void()> change;
	};
	const SStep steps[] = {
		{"counted", [&] { discards.SetUI32("c2", 1); }},
		{"appended", [&] { discards.SetUI32("c4", 2); }},
		{"written through a pointer", [&] { discards.Get()->Find("c2")->Set(UI32(5)); }},
		{"another case", [&] { discards.SetUI32("C5", 3); }},
		{"removed before others, one appended", [&] {
			 discards.Get()->Remove("c2");
			 discards.SetUI32("c3", 4);
		 }},
		{"card renamed onto a count", [&] { cards.FindChild("c1").SetName("c4", false); }},
		{"card renamed back", [&] { cards.GetNode()->GetChildAt(0)->SetName("c1"); }},
		{"card renamed to another case of a count", [&] { cards.FindChild("c1").SetName("C3", false); }},
		{"cleared", [&] { discards.Get()->ClearParams(); }},
		{"counted again", [&] { discards.SetUI32("c3", 6); }},
	};
	for (const SStep& step : steps) {
		step.change();
		check(discards, step.step);
		// The same cards against another list, and back.
		DBRef other = m_World.m_State.GetOrCreateChild("other_discards");
		other.SetUI32("c2", 7);
		check(other, step.step);
		check(discards, step.step);
	}

	// A loaded save replaces the node: a new list, maybe where the old one lay.
	DBRef all = m_World.m_State.FindChild("deck_discards");
	all.RemoveChild("five_never");
	DBRef loaded = all.CreateChild("node", "five_never");
	loaded.SetUI32("c5", 1);
	loaded.SetUI32("c2", 2);
	check(loaded, "loaded");
}
