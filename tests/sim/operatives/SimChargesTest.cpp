// Charged effect cards at events: the options they offer, spending a charge
// through "event_option", the disabled flag, a new deployment, base camp,
// and the hooks of the discard, camp and rations kinds.
#include "tests/sim/SimSquadWorld.h"

#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/worldmap/SimEventOption.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

std::string Str(const String& s) { return s.GetText(); }

class SimChargesTest : public ::testing::Test {
protected:
	SimChargesTest() {
		// Events name their data by path, and paths need a named root.
		w.m_Db.GetRoot().Rename("SG");
		// The marine's first level brings the skill "packing", whose card
		// counts as two rations per expedition.
		w.Resolve("/game.sim.operative.classes.marine.levels.l1").SetString("skill", "packing");
		w.Resolve("/game.sim.traits_mutations.skills").CreateChild("sim_Card", "packing").SetString("effect_a", "fx_pack");
		const DBRef card = w.Resolve("/game.sim.traits_mutations.effects").CreateChild("sim_OpEffectItemCountMod", "fx_pack");
		card.SetString("charge_context", "rations");
		card.SetI32("charge_count", 2);
		card.SetString("speech_tags", "pack");
		const DBRef worldMap = w.Resolve("/game.sim.world_map");
		worldMap.GetOrCreateChild("event_effects").GetOrCreateChild("fx_engage").SetI32("morale", 0);
		m_Ambush = w.m_Db.GetRoot().GetOrCreateChild("defs").CreateChild("sim_Event", "ambush");
		m_Ambush.SetString("category", "ambush");
		m_Ambush.SetString("engage_title", "Fight");
		m_Ambush.SetString("engage_effect", "fx_engage");
		m_Ambush.SetString("engage_consume_supply", "rations");
		m_Ambush.SetString("engage_target", "squad");

		m_pOp = w.AddOperative("op_1", 1, "", "marine");
		w.PlaceInSquad(m_pOp, 0);
		w.SetState(SIMSTATE_WORLD_MAP);
	}

	CSimEvent* Arrive() {
		w.m_spSim->SetState(SIMSTATE_WORLD_MAP);
		w.m_spSim->TriggerEvent(DBConstRef(m_Ambush), String("event_travel"));
		return w.m_spSim->GetCurrentEvent();
	}
	// The index of the option of that name; -1 when it is not offered.
	static I32 OptionIndex(CSimEvent* pEvent, const char* name) {
		for (UI32 i = 0; pEvent && i < pEvent->GetOptionCount(); ++i)
			if (pEvent->ModOption(i) && Str(pEvent->ModOption(i)->GetId()) == name)
				return I32(i);
		return -1;
	}
	I32 Choose(I32 index) {
		TArray<String> args;
		String word;
		word.Format("%d", index);
		args.Add(word);
		return w.m_spSim->ExecuteCommand(String("event_option"), args);
	}
	I32 Used() { return DBRef(w.Squad()).GetI32("op_charges.op_1.fx_pack", 0); }
	CSimOperativeEffect* Card() { return w.Effect("fx_pack"); }

	CSimSquadWorld w;
	DBRef m_Ambush;
	CSimOperative* m_pOp = nullptr;
};

TEST_F(SimChargesTest, ThreeEventsSpendTwoChargesThenTheOptionIsDisabled) {
	const char* name = "class_op_1_using_fx_pack";
	for (int visit = 0; visit < 3; ++visit) {
		CSimEvent* pEvent = Arrive();
		ASSERT_NE(pEvent, nullptr) << w.m_Output;
		const I32 index = OptionIndex(pEvent, name);
		ASSERT_GE(index, 0) << visit << w.m_Output;
		CSimEventOption* pOption = pEvent->ModOption(UI32(index));
		EXPECT_EQ(Str(pOption->GetCategory()), "class");
		EXPECT_EQ(Str(pOption->GetOperative()), "op_1");
		EXPECT_EQ(Str(pOption->GetConsumable()), "fx_pack");
		EXPECT_EQ(pOption->IsDisabled(), visit == 2) << visit;
		EXPECT_EQ(Str(pOption->GetSpeechCommand()),
				  visit == 2 ? "sim speech \"op_1\" \"disabled\" 1" : "sim speech \"op_1\" \"pack\" 1");
		w.m_Output.clear();
		EXPECT_EQ(Choose(index), 1);
		// The spent option does nothing but say so.
		EXPECT_EQ(w.m_Output.find("event_option: failed to apply option") != std::string::npos, visit == 2) << visit;
		EXPECT_EQ(Used(), visit < 2 ? visit + 1 : 2) << visit;
		// The second use leaves no charge: the option is disabled at once.
		if (visit == 1) {
			EXPECT_TRUE(pOption->IsDisabled());
		}
	}
	EXPECT_FALSE(Card()->UseCharge(m_pOp));
	EXPECT_EQ(Card()->GetItemCountBonus(m_pOp, "rations"), 0);

	// In the base camp nothing counts as used, whatever the squad stores.
	w.m_spSim->SetState(SIMSTATE_BASECAMP);
	EXPECT_EQ(Card()->GetChargesUsed(m_pOp), 0);
	EXPECT_EQ(Used(), 2);

	// A new deployment forgets the charges: the option is offered enabled.
	w.Squad()->Recall(0, false);
	ASSERT_TRUE(w.Deployment()->Assign(m_pOp, 0));
	w.Squad()->Deploy(Vec2f(10, 10));
	EXPECT_FALSE(DBRef(w.Squad()).FindChild("op_charges").IsValid());
	CSimEvent* pEvent = Arrive();
	const I32 index = OptionIndex(pEvent, name);
	ASSERT_GE(index, 0);
	EXPECT_FALSE(pEvent->ModOption(UI32(index))->IsDisabled());
}

TEST_F(SimChargesTest, CountsOfZeroAndBelowZero) {
	const DBRef card(Card());
	// No charge at all: offered, disabled, never spent.
	card.SetI32("charge_count", 0);
	CSimEvent* pEvent = Arrive();
	I32 index = OptionIndex(pEvent, "class_op_1_using_fx_pack");
	ASSERT_GE(index, 0);
	EXPECT_TRUE(pEvent->ModOption(UI32(index))->IsDisabled());
	EXPECT_FALSE(Card()->UseCharge(m_pOp));
	EXPECT_TRUE(SimChargesSpent(*Card(), m_pOp));

	// A negative count is unlimited: never disabled, nothing stored.
	card.SetI32("charge_count", -1);
	for (int visit = 0; visit < 3; ++visit) {
		pEvent = Arrive();
		index = OptionIndex(pEvent, "class_op_1_using_fx_pack");
		ASSERT_GE(index, 0);
		EXPECT_FALSE(pEvent->ModOption(UI32(index))->IsDisabled()) << visit;
		w.m_Output.clear();
		CSimEventOption* pOption = pEvent->ModOption(UI32(index));
		const DBRef hold(pOption);
		Choose(index);
		EXPECT_EQ(w.m_Output.find("failed to apply option"), std::string::npos) << visit;
		// Using it does not disable it either.
		EXPECT_FALSE(pOption->IsDisabled()) << visit;
	}
	EXPECT_FALSE(SimChargesSpent(*Card(), m_pOp));
	EXPECT_EQ(Used(), 0);
}

TEST_F(SimChargesTest, DiscardCampAndRationsHooks) {
	CSimEvent* pEvent = Arrive();
	ASSERT_NE(pEvent, nullptr);
	const DBRef effects = w.Resolve("/game.sim.traits_mutations.effects");

	// Discard: the event's category, "all" or "any" in the context list.
	const struct {
		const char* context;
		bool bOffered;
	} discards[] = {{"ambush", true}, {"trap,AMBUSH", true}, {"any", true}, {"all", true}, {"trap", false}, {"", false}};
	for (const auto& c : discards) {
		effects.FindChild("fx_discard").SetString("charge_context", c.context);
		DBRef(pEvent).RemoveChild("options");
		w.Effect("fx_discard")->OfferDiscardOption(pEvent, m_pOp, "trait");
		EXPECT_EQ(OptionIndex(pEvent, "trait_op_1_using_fx_discard") >= 0, c.bOffered) << c.context;
	}

	// Camp: always, applying the context as the option's effect.
	DBRef(pEvent).RemoveChild("options");
	w.Effect("fx_camp")->OfferCampOption(pEvent, m_pOp, "mutation");
	ASSERT_EQ(OptionIndex(pEvent, "mutation_op_1_using_fx_camp"), 0);
	EXPECT_EQ(Str(pEvent->ModOption(0)->GetEffect()), "camp_rest");
	EXPECT_FALSE(pEvent->ModOption(0)->IsDisabled());

	// Rations: a set-camp option for the "rations" context only, disabled
	// when the camp is unsafe even with charges left.
	for (const bool bUnsafe : {false, true}) {
		DBRef(pEvent).RemoveChild("options");
		Card()->OfferRationsOption(pEvent, m_pOp, "class", bUnsafe);
		ASSERT_EQ(OptionIndex(pEvent, "class_op_1_using_fx_pack"), 0);
		EXPECT_EQ(Str(pEvent->ModOption(0)->GetEffect()), "set_camp");
		EXPECT_EQ(pEvent->ModOption(0)->IsDisabled(), bUnsafe);
	}
	DBRef(Card()).SetString("charge_context", "medkit");
	DBRef(pEvent).RemoveChild("options");
	Card()->OfferRationsOption(pEvent, m_pOp, "class", false);
	Card()->OfferEngageSupplyOption(pEvent, m_pOp, "class");
	EXPECT_EQ(pEvent->GetOptionCount(), 0u);

	// Avoid: where the event consumes the context item to avoid.
	m_Ambush.SetString("avoid_consume_supply", "medkit");
	Card()->OfferAvoidSupplyOption(pEvent, m_pOp, "class");
	EXPECT_EQ(OptionIndex(pEvent, "class_op_1_using_fx_pack"), 0);
}

} // namespace
} // namespace vorn
