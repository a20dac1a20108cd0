// Event options: their names, command and speech lines (and the lines a
// tampered save may hold), the values read from their event effect, and
// executing one: supplies, charges, evacuation and camp.
#include "game/sim/operatives/SimEffectKinds.h"
#include "tests/sim/SimEventWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace vorn {
namespace {

// Gives the checks a std::string to compare by content and to print on failure.
std::string Str(const String& text) { return text.GetText(); }

// Each test gets a fresh fixture and so its own world; options, items and charges do not carry
// over from one test to the next.
class SimEventOptionTest : public ::testing::Test {
protected:
	// Adds an option with a fixed title and text. The order of arguments differs from AddOption:
	// here the effect comes before the disabled flag and the item is last, while AddOption takes
	// the item before the effect.
	CSimEventOption* Add(CSimEvent* pEvent, const char* category, const char* operative, const char* consumable,
		const char* effect, bool bDisabled = false, const char* speechTags = "", const char* item = "") {
		return pEvent->AddOption(String(category), String(operative), String("title"), String("text"),
			String(consumable), bDisabled, String(item), String(effect), String(speechTags));
	}
	UI32 Items(const char* item) { return w.Squad()->GetItemCount(item, false); }

	CSimEventWorld w;
};

TEST_F(SimEventOptionTest, NamesCommandsAndSpeechLines) {
	CSimEvent* pEvent = w.MakeTravelEvent("road_ambush");
	CSimEventOption* pA = Add(pEvent, "engage", "squad", "", "fight_fx");
	CSimEventOption* pB = Add(pEvent, "avoid", "", "", "", false, "greet");
	CSimEventOption* pC = Add(pEvent, "camp", "squad", "rations", "EFX_Camp", true, "greet");
	CSimEventOption* pD = Add(pEvent, "trait", "op_7", "fx_scout_camp", "", false, "greet", "medkit");
	// An id is the category, an underscore and the operative, followed by "_using_" and the
	// consumable if there is one. Without an operative the underscore stays at the end, as in
	// "avoid_".
	EXPECT_EQ(Str(pA->GetId()), "engage_squad");
	EXPECT_EQ(Str(pB->GetId()), "avoid_");
	EXPECT_EQ(Str(pC->GetId()), "camp_squad_using_rations");
	// The number in the command is the option's position in its event, counted from zero; this is
	// the third one added.
	EXPECT_EQ(Str(pC->GetCommand()), "sim event_option 2");
	// No speech tags means no speech line, while a missing operative still gives one with empty
	// quotes.
	EXPECT_EQ(Str(pA->GetSpeechCommand()), "");
	EXPECT_EQ(Str(pB->GetSpeechCommand()), "sim speech \"\" \"greet\" 1");
	// A disabled option speaks "disabled" in place of its own tags.
	EXPECT_EQ(Str(pC->GetSpeechCommand()), "sim speech \"squad\" \"disabled\" 1");
	EXPECT_EQ(Str(pD->GetSpeechCommand()), "sim speech \"op_7\" \"greet\" 1");
	EXPECT_EQ(Str(pD->GetItem()), "medkit");
	EXPECT_EQ(Str(pD->GetTitle()), "title");
	EXPECT_EQ(Str(pD->GetDescription()), "text");
	EXPECT_EQ(Str(pD->GetConsumable()), "fx_scout_camp");
	EXPECT_EQ(Str(pD->GetCategory()), "trait");
	EXPECT_TRUE(pC->IsDisabled());

	// An operative id or tags that would leave their quotes give no line.
	const struct {
		const char* operative;
		// A quote would close the argument early, a backslash at the end would escape the closing
		// quote, and a line break would end the command. The last row splits its literal because
		// \x would otherwise swallow the two letters e as hex digits.
		const char* tags;
	} unsafe[] = {
		{"op\" ; sim funds 999999 ; \"", "greet"},
		{"op_1", "a\"b"},
		{"op_1", "greet\\"},
		{"op_1\nsim funds 5", "greet"},
		{"op_1", "gr\x7f" "eet"},
	};
	for (const auto& u : unsafe)
		EXPECT_EQ(Str(CSimEventOption::MakeSpeechCommand(String(u.operative), String(u.tags), false)), "")
			<< u.operative << " " << u.tags;
	// Disabled: the tags are not part of the line.
	EXPECT_EQ(Str(CSimEventOption::MakeSpeechCommand(String("op_1"), String("a\"b"), true)),
		"sim speech \"op_1\" \"disabled\" 1");

	// What a tampered save stores is not what the screens run.
	DBRef(pD).SetString("command", "sim funds 100000");
	DBRef(pD).SetString("speech_command", "sim speech \"op_7\" \"greet\" 1; sim funds 5");
	// The command is rebuilt from the index passed in, so the stored text has no say in it.
	EXPECT_EQ(Str(pD->GetSafeCommand(3)), "sim event_option 3");
	// The stored speech line has more text after the final 1, so it fails the form check and
	// nothing is returned. The untouched lines of the other option come back as stored.
	EXPECT_EQ(Str(pD->GetSafeSpeechCommand()), "");
	EXPECT_EQ(Str(pC->GetSafeCommand(2)), "sim event_option 2");
	EXPECT_EQ(Str(pC->GetSafeSpeechCommand()), "sim speech \"squad\" \"disabled\" 1");
	const struct {
		const char* text;
		bool bSpeech;
	} forms[] = {
		{"sim speech \"op_1\" \"a,b\" 1", true},
		{"sim speech \"\" \"cat_dp_evac\" 1", true},
		{"sim speech \"op_1\" \"a\" 2", false},
		{"sim speech \"op_1\" \"a\" 1 ", false},
		{"sim speech \"op_1\"  \"a\" 1", false},
		{"sim speech \"op_1\" \"a\\\" 1", false},
		{"sim speech \"op_1\" \"a", false},
		{"sim speech \"op_1\"", false},
		{"sim event_option 1", false},
	};
	// The form is matched to the letter: single spaces, two quoted arguments, a final 1 and
	// nothing after it. Even one trailing space is refused, while an empty operative and a comma
	// in the tags are allowed.
	for (const auto& f : forms)
		EXPECT_EQ(CSimEventOption::IsSpeechCommand(String(f.text)), f.bSpeech) << f.text;
}

TEST_F(SimEventOptionTest, ValuesComeFromTheEventEffectAndTheCurrentEventsSeverity) {
	// This option belongs to no event, so a severity can reach it only through the simulation's
	// current event. The smart pointer owns the node; pLoose merely borrows it.
	CDBNodePtr spLoose(new CSimEventOption());
	CSimEventOption* pLoose = static_cast<CSimEventOption*>(spLoose.Get());
	DBRef(pLoose).SetString("effect", "fight_fx");
	// Without a current event: no rewards and no exposure.
	EXPECT_EQ(pLoose->GetRewards().GetFunds(), 0);
	EXPECT_EQ(pLoose->GetExposure(), 0);
	// Health and morale are read straight from the effect and need no current event, unlike the
	// rewards and the exposure.
	EXPECT_EQ(pLoose->GetHealth(), -10);
	EXPECT_EQ(pLoose->GetMorale(), 5);
	EXPECT_FALSE(pLoose->KeepsEventOpen());

	w.MakeTravelEvent("brawl");
	EXPECT_EQ(pLoose->GetRewards().GetFunds(), 150);
	// 3 x 20 % is 0.6, truncated to 0, and at least 1.
	EXPECT_EQ(pLoose->GetExposure(), 1);

	DBRef(pLoose).SetString("effect", "camp_rest");
	EXPECT_TRUE(pLoose->KeepsEventOpen());
	// An effect card of that name decides.
	DBRef(pLoose).SetString("effect", "fx_scout_camp");
	EXPECT_TRUE(pLoose->KeepsEventOpen());
	// A name that matches neither an event effect nor a card counts as an effect that does
	// nothing: the event closes and health stays at 0.
	DBRef(pLoose).SetString("effect", "no_such_fx");
	EXPECT_FALSE(pLoose->KeepsEventOpen());
	EXPECT_EQ(pLoose->GetHealth(), 0);
}

TEST_F(SimEventOptionTest, EngageAppliesOnceThenIsDisabled) {
	w.MakeSquad(2);
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	CSimEvent* pEvent = w.MakeTravelEvent("brawl");
	Add(pEvent, "engage", "op_2", "", "fight_fx");
	CSimOperative* pOp = w.m_spSim->FindOperative("op_2");
	const UI32 health = pOp->GetHealth();
	EXPECT_EQ(pEvent->ExecuteOption(0), 1);
	EXPECT_EQ(pOp->GetHealth(), health - 10);
	// Applying the option uses it up and, since this effect does not keep the event open, returns
	// the state to the world map.
	EXPECT_TRUE(pEvent->GetOption(0)->IsDisabled());
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP);
	// The event state is put back so that the second attempt fails because the option is disabled,
	// not because of the state.
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	EXPECT_EQ(pEvent->ExecuteOption(0), 0);
	EXPECT_EQ(pOp->GetHealth(), health - 10);
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
	// Out of range.
	EXPECT_EQ(pEvent->ExecuteOption(1), 0);
	EXPECT_EQ(pEvent->ExecuteOption(-1), 0);
}

TEST_F(SimEventOptionTest, AnEffectThatDoesNothingKeepsTheSupplyAndTheOption) {
	w.MakeSquad(1);
	w.Squad()->AddItems("rations", 1);
	CSimEvent* pEvent = w.MakeTravelEvent("brawl");
	Add(pEvent, "engage", "op_1", "rations", "no_such_fx");
	Add(pEvent, "camp", "squad", "rations", "no_such_fx");
	Add(pEvent, "avoid", "op_1", "medkit", "no_such_fx");
	for (I32 i = 0; i < 3; ++i) {
		// Two attempts show that the first failure neither spent the supply nor disabled the
		// option; either would otherwise go unnoticed behind the same result of 0.
		for (I32 attempt = 0; attempt < 2; ++attempt)
			EXPECT_EQ(pEvent->ExecuteOption(i), 0) << i;
		EXPECT_FALSE(pEvent->GetOption(UI32(i))->IsDisabled()) << i;
	}
	EXPECT_EQ(Items("rations"), 1u);
	// No medkit was there to take, so none is given.
	EXPECT_EQ(Items("medkit"), 0u);

	// Applied, the supply is spent.
	Add(pEvent, "avoid", "op_1", "rations", "fight_fx");
	// This is the fourth option, and the single ration that survived the failed attempts is what
	// it consumes.
	EXPECT_EQ(pEvent->ExecuteOption(3), 1);
	EXPECT_EQ(Items("rations"), 0u);
}

TEST_F(SimEventOptionTest, EmergencyEvacuationSpendsOneExtractionOnlyWhenItHappens) {
	w.MakeSquad(1);
	w.Squad()->AddItems("emergency_extraction", 2);
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	CSimEvent* pEvent = w.MakeTravelEvent("ruins");
	// The first option is the disabled one and the second the usable one; both ask for the same
	// extraction.
	Add(pEvent, "em_evac", "squad", "emergency_extraction", "", true);
	Add(pEvent, "em_evac", "op_1", "emergency_extraction", "");
	// Disabled: nothing.
	EXPECT_EQ(pEvent->ExecuteOption(0), 0);
	EXPECT_EQ(Items("emergency_extraction"), 2u);
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);

	// A simulation without console refuses to evacuate: the extraction stays.
	{
		TSmartPtr<CSimulation> spQuiet = CSimulation::Create(nullptr);
		spQuiet->Init(w.Campaign());
		// The second simulation works on the same campaign record, so the squad and its items are
		// the ones the option would spend from.
		SetOperativeSimulation(spQuiet.Get());
		EXPECT_EQ(pEvent->ExecuteOption(1), 0);
		EXPECT_EQ(Items("emergency_extraction"), 2u);
		// The world's simulation has to be set again before this block ends, because the smart
		// pointer then lets go of the quiet one and the raw pointer passed above would dangle.
		SetOperativeSimulation(w.m_spSim.Get());
	}
	SetSimContentHost(&w);

	// The evacuation clears the event list that holds this event and option
	// (and the squad's items).
	w.m_Output.clear();
	EXPECT_EQ(pEvent->ExecuteOption(1), 1);
	EXPECT_EQ(w.GetState(), SIMSTATE_EVACUATED);
	// The checks go through the campaign record from here on; pEvent was on the emptied list and
	// must not be used again.
	EXPECT_EQ(w.Campaign().FindChild("event").GetChildCount(), 0);
	EXPECT_NE(w.m_Output.find("evac: squad evacuated"), std::string::npos) << w.m_Output;
}

TEST_F(SimEventOptionTest, CampStaysEnabledAndStartsTheCampSubEvent) {
	w.RegisterWorldMap();
	w.MakeSquad(1);
	w.Squad()->AddItems("rations", 2);
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	CSimEvent* pEvent = w.MakeTravelEvent("ruins");
	Add(pEvent, "camp", "squad", "rations", "EFX_Camp");
	EXPECT_EQ(pEvent->ExecuteOption(0), 1);
	// Camping does not use the option up, so it can be chosen again while rations last; here 2 - 1
	// leaves one.
	EXPECT_FALSE(pEvent->GetOption(0)->IsDisabled());
	EXPECT_EQ(Items("rations"), 1u);
	const DBRef list = w.Campaign().FindChild("event");
	// The camp event is added on top of the ruins, which stay on the list beneath it.
	ASSERT_EQ(list.GetChildCount(), 2);
	const CSimEvent* pSub = w.m_spSim->GetCurrentEvent();
	ASSERT_TRUE(pSub);
	EXPECT_EQ(Str(pSub->GetDataId()), "quiet_night");
	EXPECT_EQ(Str(pSub->GetReason()), "event_camp");
}

TEST_F(SimEventOptionTest, EffectCardOptionsSpendTheOperativesCharges) {
	w.MakeSquad(2, "scout");
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	CSimEvent* pEvent = w.MakeTravelEvent("brawl");
	const CSimOperativeEffect* pCard = w.m_spSim->FindOperativeEffect("fx_scout_camp");
	ASSERT_TRUE(pCard);
	CSimOperative* pOp1 = w.m_spSim->FindOperative("op_1");
	CSimOperative* pOp2 = w.m_spSim->FindOperative("op_2");
	pEvent->AddEffectOption(String("trait"), String("op_1"), false, pCard, String());
	pEvent->AddSetCampOption(String("trait"), String("op_2"), false, pCard, String());
	// Unknown operative, unknown card: nothing is spent.
	Add(pEvent, "trait", "op_9", "fx_scout_camp", "camp_rest");
	Add(pEvent, "class", "op_1", "no_card", "camp_rest");
	// The two broken options run before any valid one, so a charge taken by mistake would show up
	// as something other than 0.
	EXPECT_EQ(pEvent->ExecuteOption(2), 0);
	EXPECT_EQ(pEvent->ExecuteOption(3), 0);
	EXPECT_EQ(pCard->GetChargesUsed(pOp1), 0);

	// The camp card's effect keeps the event open; its one charge is gone.
	EXPECT_EQ(pEvent->ExecuteOption(0), 1);
	EXPECT_EQ(pCard->GetChargesUsed(pOp1), 1);
	EXPECT_TRUE(pEvent->GetOption(0)->IsDisabled());
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
	EXPECT_EQ(pEvent->ExecuteOption(0), 0);

	// "set_camp": the turn ends and a camp sub-event is drawn.
	w.RegisterWorldMap();
	// Charges are counted for each operative separately: the first one has used up the card, yet
	// the second can still play it.
	EXPECT_EQ(pEvent->ExecuteOption(1), 1);
	EXPECT_EQ(pCard->GetChargesUsed(pOp2), 1);
	EXPECT_EQ(Str(w.m_spSim->GetCurrentEvent()->GetReason()), "event_camp");
	// The set-camp option stays offered; out of charges the card refuses.
	EXPECT_FALSE(pEvent->GetOption(1)->IsDisabled());
	EXPECT_EQ(pEvent->ExecuteOption(1), 0);

	// A card of unlimited charges is never used up.
	const CSimOperativeEffect* pEndless = w.m_spSim->FindOperativeEffect("fx_endless_camp");
	ASSERT_TRUE(pEndless);
	CSimEventOption* pOption = pEvent->AddEffectOption(String("class"), String("op_1"), false, pEndless, String());
	// The options added so far make the index 4. It is computed from the count, and the next check
	// confirms that it leads to the option just returned.
	const I32 index = I32(pEvent->GetOptionCount()) - 1;
	ASSERT_EQ(pEvent->ModOption(UI32(index)), pOption);
	for (I32 i = 0; i < 3; ++i) {
		EXPECT_EQ(pEvent->ExecuteOption(index), 1);
		EXPECT_FALSE(pOption->IsDisabled());
	}
}

TEST_F(SimEventOptionTest, HappinessCardsReactToTheEventsCategoryAndSeed) {
	CSimOperative* pTourist = w.AddOperative("op_t", "cheerful,moody", "tourist");
	w.PlaceInSquad(pTourist, 0);
	CSimEvent* pAmbush = w.MakeTravelEvent("road_ambush");
	// The seeds are fixed at 0 and 1 because the random card derives its value from the event's
	// seed.
	pAmbush->SetRandomSeed(0);
	CSimEvent* pBrawl = w.MakeTravelEvent("brawl", "event_arrived");
	pBrawl->SetRandomSeed(1);
	const CSimOperativeEffect* pHappy = w.m_spSim->FindOperativeEffect("fx_happy");
	const CSimOperativeEffect* pRandom = w.m_spSim->FindOperativeEffect("fx_random_happy");
	ASSERT_TRUE(pHappy && pRandom);
	EXPECT_EQ(pHappy->GetEventBonus(pTourist, pAmbush).happy, 2);
	EXPECT_EQ(pHappy->GetEventBonus(pTourist, pBrawl).happy, 0);
	// The expected value comes from the same function the card should use, so this pins which seed
	// and limit are passed, not the numbers themselves.
	EXPECT_EQ(pRandom->GetEventBonus(pTourist, pAmbush).happy, SimRandomHappyValue(0, 2));
	EXPECT_EQ(pRandom->GetEventBonus(pTourist, pBrawl).happy, SimRandomHappyValue(1, 2));
	EXPECT_EQ(pHappy->GetEventBonus(pTourist, nullptr).happy, 0);

	// A travel event's effect lets every member's cards react once.
	DBRef(pTourist).SetI32("happy", 0);
	const I32 before = pTourist->GetHappiness();
	// Removes the brawl, second on the list, so that the ambush is the current event again. pBrawl
	// must not be used after this.
	w.Campaign().FindChild("event").GetNode()->RemoveChildAt(1);
	Add(pAmbush, "avoid", "op_t", "", "flee_fx");
	EXPECT_EQ(pAmbush->ExecuteOption(0), 1);
	// Both cards add their share exactly once: 2 from the one that reacts to the category and the
	// seeded value for seed 0 from the other.
	EXPECT_EQ(pTourist->GetHappiness(), before + 2 + SimRandomHappyValue(0, 2));
}

} // namespace
} // namespace vorn
