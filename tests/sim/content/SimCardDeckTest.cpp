// Card decks loaded from a source file: draws counted under the campaign's
// "deck_discards", reshuffles at the threshold, deck order, shares, the
// valid-only reshuffle, a golden weighted sequence, and draws that agree with
// a fresh walk after every change of the deck and the discards.
#include "game/sim/content/SimCardDeck.h"

#include "engine/core/math/Saturate.h"

#include "tests/TestPaths.h"
#include "tests/sim/SimTestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
	std::ifstream in(vorn::test::SourcePath("/tests/golden/sim/weighted_draws.txt"));
	std::stringstream golden;
	golden << in.rdbuf();
	EXPECT_EQ(ids, golden.str());
}

// The deck remembers where each card's drawn count sat in the discards list;
// every way that list or the card's id can change between draws must show in
// the very next evaluation of each card, as a fresh look-up by name sees it.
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

namespace {

// The draw as written down, with a fresh look-up by name for every count: what
// the deck must agree with whatever it remembers between draws. The walk
// calls the validator in the deck's order (extra copies, then validity) and
// takes each child as it is when the walk reaches it.
struct SReference {
	UI32 uiValid = 0;
	UI32 uiTotal = 0;
	// Each candidate's card, child position and copies left.
	struct SCandidate {
		const CSimCard* pCard;
		UI32 uiChild;
		UI32 uiRemaining;
	};
	std::vector<SCandidate> candidates;
};

SReference WalkReference(const CDBNode* pDeck, const CMetaData* pDiscards, ICardValidator* pValidator) {
	SReference out;
	const UI32 count = pDeck->GetNumChildren();
	for (UI32 i = 0; i < count; ++i) {
		const CDBNode* pChild = pDeck->GetChildAt(i);
		if (!pChild || !IsKindOf(pChild, &CSimCard::s_ClassDesc))
			continue;
		const CSimCard* pCard = static_cast<const CSimCard*>(pChild);
		const UI32 weight = SatAdd(pCard->GetCardCount(), pValidator ? pValidator->GetExtraWeight(pCard) : 0u);
		if (pValidator && !pValidator->IsValid(pCard))
			continue;
		out.uiValid = SatAdd(out.uiValid, weight);
		const UI32 drawn = pDiscards ? pDiscards->GetUInt(pCard->GetId().GetText(), 0) : 0;
		const UI32 remaining = weight > drawn ? weight - drawn : 0;
		out.candidates.push_back({pCard, i, remaining});
		out.uiTotal = SatAdd(out.uiTotal, remaining);
	}
	return out;
}

// Every parameter of a list in order: name, type and value.
std::string DumpParams(const CMetaData* pList) {
	std::string out;
	for (UI32 i = 0; i < pList->GetParamCount(); ++i) {
		const SMetaValue* pValue = pList->GetParamValue(i);
		out += std::string(pList->GetParamName(i).GetText()) + ":" + std::to_string(pValue->GetType()) + "=" +
			pValue->ToString().GetText() + " ";
	}
	return out;
}

} // namespace

// Between draws the deck remembers where each card and each count is. Every
// way the deck node or the discards list can change must show in the very next
// draw exactly as a fresh walk with look-ups by name sees it: the weights and
// totals, the card a seeded draw picks and the count it writes.
TEST_F(SimCardDeckTest, CachedDrawsFollowEveryChangeOfTheDeckAndTheDiscards) {
	const DBRef cards = Deck("five_never");
	CDBNode* pDeck = cards.GetNode();
	UI32 weights = 9;
	for (const char* id : {"c1", "c2", "c3", "c4", "c5"})
		cards.FindChild(id).SetUI32("card_count", weights--);
	auto card = [&](const char* name, UI32 count) {
		CDBNodePtr p = m_World.m_Db.CreateNode("sim_Card");
		p->SetName(name);
		p->SetUInt("card_count", count);
		return p;
	};
	UI32 bound = 0;
	UI32 seed = 1;
	auto check = [&](const char* step) {
		const DBRef discards = Discards("five_never");
		const CMetaData* pDiscards = discards.Get();
		const SReference expected = WalkReference(pDeck, pDiscards, nullptr);
		{
			CSimCardDeck deck(cards, DBRef());
			deck.Evaluate(nullptr);
			EXPECT_EQ(deck.GetValidWeight(), expected.uiValid) << step;
			EXPECT_EQ(deck.GetRemainingTotal(), expected.uiTotal) << step;
		}
		for (int draw = 0; draw < 3; ++draw) {
			const SReference before = WalkReference(pDeck, Discards("five_never").Get(), nullptr);
			GetMathDevice()->Seed(seed);
			const UI32 r = GetMathDevice()->RandomInt(before.uiTotal);
			const CSimCard* pPick = nullptr;
			UI32 running = 0;
			for (const auto& candidate : before.candidates) {
				running += candidate.uiRemaining;
				if (running > r) {
					pPick = candidate.pCard;
					break;
				}
			}
			// The count the pick writes, as SetUInt writes it.
			CDBNodePtr written(new CDBNode());
			if (Discards("five_never")) {
				written->CopyParams(*Discards("five_never").Get());
				if (pPick) {
					const char* id = pPick->GetId().GetText();
					written->SetUInt(id, SatAdd(written->GetUInt(id, 0), 1u));
				}
			}
			GetMathDevice()->Seed(seed++);
			CSimCardDeck deck(cards, DBRef());
			EXPECT_EQ(deck.Draw(nullptr), pPick) << step << ", draw " << draw;
			EXPECT_EQ(DumpParams(Discards("five_never").Get()), DumpParams(written)) << step << ", draw " << draw;
		}
	};
	struct SStep {
		const char* step;
		std::function<void()> change;
	};
	const SStep steps[] = {
		{"first draws", [] {}},
		{"a card appended", [&] { pDeck->AddChild(card("c6", 4)); }},
		{"a card inserted first", [&] { pDeck->InsertChild(0, card("c7", 3)); }},
		{"a plain node inserted", [&] {
			 CDBNodePtr plain = m_World.m_Db.CreateNode("node");
			 plain->SetName("c4");
			 plain->SetUInt("card_count", 50);
			 pDeck->InsertChild(2, plain);
		 }},
		{"a card removed", [&] { cards.RemoveChild("c2"); }},
		{"a card renamed onto a count", [&] { cards.FindChild("c1").SetName("c5", false); }},
		{"a card replaced by a namesake", [&] {
			 I32 at = -1;
			 pDeck->IndexOfChild(pDeck->FindChildByName("c3"), at);
			 pDeck->RemoveChildAt(UI32(at));
			 pDeck->InsertChild(UI32(at), card("c3", 6));
		 }},
		{"a parameter added to a card", [&] { cards.FindChild("c6").SetUI32("extra", 2); }},
		{"a card's weight through its bound member", [&] {
			 *static_cast<UI32*>(pDeck->FindChildByName("c6")->Find("card_count")->GetCell()) = 8;
		 }},
		{"a card's weight by name", [&] { cards.FindChild("c7").SetUI32("card_count", 1); }},
		{"a card's weight parameter removed", [&] { pDeck->FindChildByName("c7")->Remove("card_count"); }},
		{"a count through a pointer", [&] { Discards("five_never").Get()->Find("c6")->Set(UI32(1)); }},
		{"a count for no card appended", [&] { Discards("five_never").SetUI32("stranger", 3); }},
		{"a count bound to a variable", [&] {
			 Discards("five_never").SetUI32("c4", 0);
			 Discards("five_never").Get()->SetUInt("c4", 2, &bound);
		 }},
		{"the bound variable written", [&] { bound = 7; }},
		{"a count turned into text", [&] { Discards("five_never").Get()->SetString("c7", "2"); }},
		{"a count in another case", [&] { Discards("five_never").SetUI32("C3", 4); }},
		{"a count removed", [&] { Discards("five_never").Get()->Remove("c6"); }},
		// SetUInt always appends a name starting with '?', so its drawn count
		// stays the first one's; the card is heavy so that it is drawn again.
		{"a card named with a '?'", [&] {
			 CDBNode* p = pDeck->FindChildByName("c6");
			 p->SetName("?q");
			 p->SetUInt("card_count", 40);
		 }},
		{"a card named nothing", [&] { pDeck->FindChildByName("c7")->SetName(""); }},
		{"cleared", [&] { Discards("five_never").Get()->ClearParams(); }},
		{"the discards replaced", [&] {
			 DBRef all = m_World.m_State.FindChild("deck_discards");
			 all.RemoveChild("five_never");
			 all.CreateChild("node", "five_never").SetUI32("c3", 1);
		 }},
	};
	for (const SStep& step : steps) {
		step.change();
		check(step.step);
	}
	Discards("five_never").Get()->ClearParams();
}

// A validator runs in the middle of the walk and may change the deck or the
// discards there; from that card on the deck must see what a walk over the
// live children sees, as if it remembered nothing.
TEST_F(SimCardDeckTest, AValidatorThatChangesTheDeckOrTheDiscardsMidWalkIsSeenAtOnce) {
	class CChanging : public ICardValidator {
	public:
		bool IsValid(const CSimCard* pCard) override {
			if (m_Change && pCard->GetId() == String("c2")) {
				auto change = m_Change;
				m_Change = nullptr;
				change(m_pDeck, m_pDiscards);
			}
			return true;
		}
		UI32 GetExtraWeight(const CSimCard* pCard) override { return pCard->GetId() == String("c3") ? 1 : 0; }
		std::function<void(CDBNode*, CMetaData*)> m_Change;
		CDBNode* m_pDeck = nullptr;
		CMetaData* m_pDiscards = nullptr;
	};
	struct SCase {
		const char* name;
		std::function<void(CDBNode*, CMetaData*)> change;
	};
	const SCase cases[] = {
		{"nothing", [](CDBNode*, CMetaData*) {}},
		{"a later card renamed onto a count", [](CDBNode* d, CMetaData*) { d->FindChildByName("c4")->SetName("c1"); }},
		{"a later card removed", [](CDBNode* d, CMetaData*) { d->RemoveChildAt(4); }},
		{"a card inserted before", [](CDBNode* d, CMetaData*) {
			 CDBNodePtr p = d->GetChildAt(0)->CreateNew();
			 p->SetName("c0");
			 d->InsertChild(0, p);
		 }},
		{"a later card's weight", [](CDBNode* d, CMetaData*) { d->FindChildByName("c5")->SetUInt("card_count", 1); }},
		{"an earlier count through a pointer", [](CDBNode*, CMetaData* t) { t->Find("c1")->Set(UI32(0)); }},
		{"a later count through a pointer", [](CDBNode*, CMetaData* t) { t->Find("c5")->Set(UI32(4)); }},
		{"a later count appended", [](CDBNode*, CMetaData* t) { t->SetUInt("c4", 3); }},
		{"a count removed", [](CDBNode*, CMetaData* t) { t->Remove("c1"); }},
		{"the discards cleared", [](CDBNode*, CMetaData* t) { t->ClearParams(); }},
	};
	const DBRef decks = Deck("five_never").GetParent();
	int made = 0;
	// A copy of the deck with weights 9..5 and counts for c1, c3 and c5.
	auto prepare = [&](DBRef& deck, DBRef& discards) {
		const std::string name = "copy_" + std::to_string(made++);
		CDBNodePtr copy = Deck("five_never").GetNode()->Clone();
		copy->SetName(name.c_str());
		decks.GetNode()->AddChild(copy);
		deck = decks.FindChild(name.c_str());
		UI32 weight = 9;
		for (const char* id : {"c1", "c2", "c3", "c4", "c5"})
			deck.FindChild(id).SetUI32("card_count", weight--);
		discards = m_World.m_State.CreateChild("node", ("discards_" + name).c_str());
		discards.SetUI32("c1", 5);
		discards.SetUI32("c3", 2);
		discards.SetUI32("c5", 1);
	};
	for (const SCase& c : cases) {
		DBRef refDeck, refDiscards, runDeck, runDiscards;
		prepare(refDeck, refDiscards);
		prepare(runDeck, runDiscards);
		CChanging validator;
		validator.m_Change = c.change;
		validator.m_pDeck = refDeck.GetNode();
		validator.m_pDiscards = refDiscards.Get();
		const SReference expected = WalkReference(refDeck.GetNode(), refDiscards.Get(), &validator);

		// The deck is drawn from once before, so that it remembers it.
		CSimCardDeck(runDeck, runDiscards).Evaluate(nullptr);
		validator.m_Change = c.change;
		validator.m_pDeck = runDeck.GetNode();
		validator.m_pDiscards = runDiscards.Get();
		CSimCardDeck deck(runDeck, runDiscards);
		deck.Evaluate(&validator);
		EXPECT_EQ(deck.GetValidWeight(), expected.uiValid) << c.name;
		EXPECT_EQ(deck.GetRemainingTotal(), expected.uiTotal) << c.name;
		// Candidates are kept by child position, and a card is one when the
		// child at a candidate's position now bears its id.
		const CDBNode* pRun = runDeck.GetNode();
		const CDBNode* pRef = refDeck.GetNode();
		for (UI32 i = 0; i < pRun->GetNumChildren(); ++i) {
			const CSimCard* pCard = static_cast<const CSimCard*>(pRun->GetChildAt(i));
			bool listed = false;
			for (const auto& candidate : expected.candidates)
				listed = listed || pRef->GetChildAt(candidate.uiChild)->GetName() == pCard->GetId();
			EXPECT_EQ(deck.HasCard(pCard), listed) << c.name << ": " << pCard->GetId().GetText();
		}
		EXPECT_EQ(DumpParams(runDiscards.Get()), DumpParams(refDiscards.Get())) << c.name;
	}
}

// A deck object keeps what its last evaluation found until its next one, while
// other deck objects draw from the same deck node against other lists and
// from more decks than are remembered; with every remembered deck held by a
// live object, a further deck still draws as a fresh walk does. Each list ends
// as the same draws by deck objects made for one draw each leave it, and the
// long-lived object answers for its last evaluation throughout.
TEST_F(SimCardDeckTest, DeckObjectsThatLiveAcrossDrawsAgreeWithOnesMadePerDraw) {
	const DBRef cards = Deck("five_never");
	UI32 weight = 9;
	for (const char* id : {"c1", "c2", "c3", "c4", "c5"})
		cards.FindChild(id).SetUI32("card_count", weight--);
	// Copies with their cards further on: had one taken the remembered deck a
	// and b draw through, their candidates would name other children.
	const DBRef decks = cards.GetParent();
	std::vector<DBRef> copies;
	for (int i = 0; i < 9; ++i) {
		CDBNodePtr copy = cards.GetNode()->Clone();
		const std::string name = "held_" + std::to_string(i);
		copy->SetName(name.c_str());
		CDBNodePtr plain(new CDBNode());
		plain->SetName("plain");
		copy->InsertChild(0, plain);
		decks.GetNode()->AddChild(copy);
		copies.push_back(decks.FindChild(name.c_str()));
	}
	auto list = [&](const std::string& name) { return m_World.m_State.GetOrCreateChild(name.c_str()); };
	auto card = [&](const char* id) { return static_cast<const CSimCard*>(cards.FindChild(id).GetNode()); };
	const DBRef lists[] = {list("a"), list("b"), list("ref_a"), list("ref_b")};
	lists[1].SetUI32("c4", 2);
	lists[3].SetUI32("c4", 2);

	CSimCardDeck a(cards, lists[0]);
	CSimCardDeck b(cards, lists[1]);
	std::vector<std::unique_ptr<CSimCardDeck>> holders;
	for (UI32 step = 0; step < 16; ++step) {
		GetMathDevice()->Seed(step + 1);
		a.Draw(nullptr);
		std::vector<Real> shares;
		for (const char* id : {"c1", "c2", "c3", "c4", "c5"})
			shares.push_back(a.GetCardShare(card(id)));
		GetMathDevice()->Seed(step + 100);
		b.Draw(nullptr);
		GetMathDevice()->Seed(step + 1);
		CSimCardDeck(cards, lists[2]).Draw(nullptr);
		GetMathDevice()->Seed(step + 100);
		CSimCardDeck(cards, lists[3]).Draw(nullptr);
		if (step < 8) {
			// More decks drawn from than are remembered.
			for (UI32 i = 0; i < 8; ++i)
				CSimCardDeck(copies[i], list("more_" + std::to_string(i))).Draw(nullptr);
		} else {
			// Seven objects hold every remembered deck a and b leave; the
			// ninth copy is drawn from with nothing remembered.
			if (holders.empty())
				for (UI32 i = 0; i < 7; ++i) {
					holders.push_back(std::make_unique<CSimCardDeck>(copies[i], list("h" + std::to_string(i))));
					holders.back()->Evaluate(nullptr);
				}
			GetMathDevice()->Seed(step + 7);
			CSimCardDeck(copies[8], list("last")).Draw(nullptr);
			GetMathDevice()->Seed(step + 7);
			CSimCardDeck(copies[8], list("last_ref")).Draw(nullptr);
			ASSERT_EQ(DumpParams(list("last").Get()), DumpParams(list("last_ref").Get())) << step;
		}
		ASSERT_EQ(DumpParams(lists[0].Get()), DumpParams(lists[2].Get())) << step;
		ASSERT_EQ(DumpParams(lists[1].Get()), DumpParams(lists[3].Get())) << step;
		UI32 k = 0;
		for (const char* id : {"c1", "c2", "c3", "c4", "c5"})
			EXPECT_EQ(a.GetCardShare(card(id)), shares[k++]) << step << id;
	}
	EXPECT_NE(DumpParams(lists[0].Get()), "");
	EXPECT_NE(DumpParams(list("last").Get()), "");
}
