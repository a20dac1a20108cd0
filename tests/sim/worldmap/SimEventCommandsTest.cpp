// The simulation's world-map event commands and starts: "event" (random,
// squad, named), "poi", "event_option", triggered events and sub-events,
// the validator of event draws, the built-in definitions and the custom
// event.
#include "tests/sim/SimEventOutcomeWorld.h"

#include "game/sim/content/SimCardDeck.h"
#include "game/sim/worldmap/SimEventValidator.h"
#include "game/sim/expedition/SimExpeditionOutput.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {

namespace {

// Copying into std::string makes the checks compare characters; two const char pointers would be
// compared by address.
std::string Text(const String& text) { return text.GetText(); }

} // namespace

TEST(SimEventCommands, RandomEventOnlyOnTheWorldMapAndCounted) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	w.SetState(SIMSTATE_BASECAMP);
	EXPECT_EQ(w.Exec("event", {"random"}), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: event: state is not WORLD_MAP\n");
	// The refusal comes before the draw, so no card lands in the discards and no event record is
	// made.
	EXPECT_EQ(w.Sim().GetDeckDiscards().GetChildCount(), 0);
	EXPECT_EQ(w.EventCount(), 0u);

	w.SetState(SIMSTATE_WORLD_MAP);
	ASSERT_EQ(w.Exec("event", {"random"}), 1) << w.m_Output;
	ASSERT_TRUE(w.Current());
	EXPECT_EQ(Text(w.Current()->GetReason()), "event_travel");
	// A successful draw also adds one to the event count in the expedition output of the running
	// round.
	EXPECT_EQ(w.Sim().ModExpeditionOutput(w.Sim().RoundProgress())->GetEvents(), 1u);
	// Another letter case is no draw but a name.
	w.SetState(SIMSTATE_WORLD_MAP);
	// The output accumulates from one command to the next, so it is emptied before each comparison
	// with a whole text.
	w.m_Output.clear();
	EXPECT_EQ(w.Exec("event", {"Random"}), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: event: invalid event: Random\n");
	// A name is found in another letter case, and the event carries the id as its definition
	// spells it. The keyword "random" has no such tolerance.
	EXPECT_EQ(w.Exec("event", {"SKIRMISH"}), 1);
	EXPECT_EQ(Text(w.Current()->GetId()), "skirmish");
}

// Each row describes one card and one place to draw in. The verdict is asked of the validator
// directly and then read off a deck evaluated with it, so the two paths cannot drift apart.
TEST(SimEventCommands, TheValidatorOfEventDraws) {
	CSimEventOutcomeWorld w;
	const DBRef deck = w.m_Db.GetRoot().GetOrCreateChild("deck");
	struct SCase {
		const char* pszKey;
		const char* pszValue;
		UI32 uiSeverity;
		const char* pszBiome;
		const char* pszZone;
		const char* pszTags;
		bool bExcludeAmbush;
		bool bValid;
	};
	// Zone requirements replace the severity check: severity 3 passes in "calm" when the card
	// names that zone, but fails there without them. Taken together, the rows show "calm" holding
	// severities 1 and 2 and refusing 0 and 3. One matching biome out of the list is enough, while
	// required tags must be met together: "scout,veteran1" fails "veteran2,scout" although scout
	// is there.
	const SCase cases[] = {
		{"zone_requirements", "any", 0, "jungle", "nowhere", "", false, true},
		{"zone_requirements", "All", 0, "jungle", "nowhere", "", false, true},
		{"zone_requirements", "calm", 3, "jungle", "calm", "", false, true},
		{"zone_requirements", "calm", 0, "jungle", "red", "", false, false},
		// Without zone requirements: the zone must exist and hold the severity.
		{nullptr, nullptr, 1, "jungle", "nowhere", "", false, false},
		{nullptr, nullptr, 2, "jungle", "calm", "", false, true},
		{nullptr, nullptr, 3, "jungle", "calm", "", false, false},
		{nullptr, nullptr, 0, "jungle", "calm", "", false, false},
		{"biome_requirements", "swamp,Jungle", 1, "jungle", "calm", "", false, true},
		{"biome_requirements", "swamp", 1, "jungle", "calm", "", false, false},
		{"req_tags", "veteran2,scout", 1, "jungle", "calm", "scout,veteran2", false, true},
		{"req_tags", "veteran2,scout", 1, "jungle", "calm", "scout,veteran1", false, false},
		// Ambushes are left out only when asked, whatever the letter case.
		{"category", "night_AMBUSH", 1, "jungle", "calm", "", true, false},
		{"category", "night_AMBUSH", 1, "jungle", "calm", "", false, true},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.pszKey ? c.pszKey : "-") + " " + (c.pszValue ? c.pszValue : "") + " " + c.pszZone);
		// The deck node is shared by the rows, so the previous card has to go first; otherwise the
		// shares would be taken over several cards.
		deck.RemoveChildren(nullptr);
		const DBRef card = deck.CreateChild("sim_Event", "card");
		card.SetUI32("severity", c.uiSeverity);
		// A null key leaves the field off the card altogether, which is how the rows without zone
		// requirements are built.
		if (c.pszKey)
			card.SetString(c.pszKey, c.pszValue);
		CEventValidator validator(&w.Sim());
		validator.Set(String(c.pszBiome), String(c.pszZone), String(c.pszTags), c.bExcludeAmbush);
		EXPECT_EQ(validator.IsValid(static_cast<CSimCard*>(card.GetNode())), c.bValid);
		// The draw sees the same.
		CSimCardDeck cards{DBConstRef(deck), DBRef()};
		cards.Evaluate(&validator);
		// The card is alone in its deck, so its share is above zero exactly when the validator
		// lets it through.
		EXPECT_EQ(cards.GetCardShare(static_cast<CSimCard*>(card.GetNode())) > 0.0f, c.bValid);
	}
}

TEST(SimEventCommands, ExtraCopiesFromTheCountedTags) {
	CSimEventOutcomeWorld w;
	const DBRef deck = w.m_Db.GetRoot().GetOrCreateChild("deck");
	const DBRef dramatic = deck.CreateChild("sim_Event", "dramatic");
	// Accepting any zone keeps the severity check out of the way. Both cards stay valid in every
	// case, and only the extra copies move the shares.
	dramatic.SetString("zone_requirements", "any");
	dramatic.SetString("extra_count_tags", "drama, Tension");
	const DBRef plain = deck.CreateChild("sim_Event", "plain");
	plain.SetString("zone_requirements", "any");
	CSimCard* pDramatic = static_cast<CSimCard*>(dramatic.GetNode());
	CSimCard* pPlain = static_cast<CSimCard*>(plain.GetNode());
	// The levels of the counted tags are summed and the sum does not go below zero:
	// "drama3,tension-2" gives 3 - 2 = 1, while "drama-1" gives 0. The card lists "drama,
	// Tension", so neither the space nor the capital letter stops a tag from counting.
	const struct {
		const char* pszTags;
		UI32 uiExtra;
	} cases[] = {{"drama2", 2}, {"drama-1", 0}, {"drama2,tension1", 3}, {"drama3,tension-2", 1}, {"", 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.pszTags);
		CEventValidator validator(&w.Sim());
		validator.Set(String("jungle"), String("red"), String(c.pszTags), false);
		EXPECT_EQ(validator.GetExtraWeight(pDramatic), c.uiExtra);
		EXPECT_EQ(validator.GetExtraWeight(pPlain), 0u);
		CSimCardDeck cards{DBConstRef(deck), DBRef()};
		cards.Evaluate(&validator);
		// Each card counts once and the dramatic one adds its extras. With "drama2" that is 3
		// copies out of 4, a share of 0.75; with no tags the two cards split evenly at 0.5.
		EXPECT_FLOAT_EQ(cards.GetCardShare(pDramatic), Real(1 + c.uiExtra) / Real(2 + c.uiExtra));
	}
}

TEST(SimEventCommands, DeckTestValidatorWantsTagB) {
	CSimEventOutcomeWorld w;
	const DBRef deck = w.m_Db.GetRoot().GetOrCreateChild("deck");
	const DBRef with = deck.CreateChild("sim_Card", "with");
	with.SetString("tags", "tag_a,TAG_B");
	const DBRef without = deck.CreateChild("sim_Card", "without");
	without.SetString("tags", "tag_a");
	CCardTestValidator validator;
	EXPECT_TRUE(validator.IsValid(static_cast<CSimCard*>(with.GetNode())));
	EXPECT_FALSE(validator.IsValid(static_cast<CSimCard*>(without.GetNode())));
	// A card that has no tags field at all is refused too, not waved through for lack of data.
	EXPECT_FALSE(validator.IsValid(static_cast<CSimCard*>(deck.CreateChild("sim_Card", "bare").GetNode())));
	EXPECT_EQ(validator.GetExtraWeight(static_cast<CSimCard*>(with.GetNode())), 0u);
}

// The same tag held in several places comes out as one tag with the counts added: two from the
// player and one from the squad make "drama3".
TEST(SimEventCommands, FilterTagsJoinPlayerEventAndSquad) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	w.Sim().ModifyPlayerTags(String("drama,drama"));
	DBRef(w.Squad()).SetString("tags", "drama");
	w.MakeTravelEvent("skirmish");
	const String tags = w.Sim().GetEventFilterTags();
	EXPECT_TRUE(HasTag(tags, String("drama3"))) << tags.GetText();
	EXPECT_TRUE(HasTag(tags, String("alive"))) << tags.GetText();
}

TEST(SimEventCommands, SquadEventByWhereTheSquadStands) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	// Between places: the squad's break.
	w.SetSquadLocation(Vec2f(500.0f, 500.0f));
	// With no place near the squad the command still starts something, using the built-in break
	// definition instead of a drawn card.
	ASSERT_EQ(w.Exec("event", {"squad"}), 1) << w.m_Output;
	CSimEvent* pEvent = w.Current();
	ASSERT_TRUE(pEvent);
	EXPECT_EQ(Text(pEvent->GetId()), "squad_break_data");
	EXPECT_EQ(Text(pEvent->GetReason()), "event_break");
	EXPECT_EQ(Text(pEvent->GetCategory()), "squad_break");
	// The break's definition lives in the campaign save, not among the game's definitions, so the
	// stored path has to lead there.
	EXPECT_EQ(Text(pEvent->GetEventDataPath()), "/save.simulation.custom_event_data.squad_break_data");
	EXPECT_EQ(pEvent->GetStoredLocation(), Vec2f(500.0f, 500.0f));
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);

	// Near both a drop point and a point of interest: the drop point's event.
	w.SetState(SIMSTATE_WORLD_MAP);
	w.AddDropPoint("dp_north", Vec2f(100.0f, 100.0f));
	// The place borrows the skirmish definition but keeps its own name. The event started from it
	// is therefore called "mia_x", not "skirmish".
	CSimEvent* pPlace = w.AddPointOfInterest("mia_x", w.Resolve("/game.sim.world_map.events.travel_events.skirmish"));
	pPlace->SetLocation(Vec2f(104.0f, 100.0f));
	// The squad stands 2 units from the drop point and 2 from the point of interest, so distance
	// cannot decide and the drop point's precedence does.
	w.SetSquadLocation(Vec2f(102.0f, 100.0f));
	ASSERT_EQ(w.Exec("event", {"squad"}), 1) << w.m_Output;
	// Still one event: a start through the command replaces the break event instead of stacking on
	// it.
	EXPECT_EQ(w.EventCount(), 1u);
	EXPECT_EQ(Text(w.Current()->GetId()), "dp_north");
	EXPECT_EQ(Text(w.Current()->GetReason()), "event_arrived");

	// Only the point of interest: "poi" with its name.
	w.SetState(SIMSTATE_WORLD_MAP);
	// Now the drop point is 12 units away and out of reach, while the point of interest at 8 units
	// is still within it.
	w.SetSquadLocation(Vec2f(112.0f, 100.0f));
	ASSERT_EQ(w.Exec("event", {"squad"}), 1) << w.m_Output;
	EXPECT_EQ(Text(w.Current()->GetId()), "mia_x");
	EXPECT_EQ(Text(w.Current()->GetReason()), "event_arrived");
}

TEST(SimEventCommands, EventOptionRefusalsStillAnswerOne) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	EXPECT_EQ(w.Exec("event_option", {"0"}), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: event_option: state is not WORLD_MAP_EVENT\n");
	// Forcing the state without starting an event gets past the state check and reaches the next
	// one, which needs a current event.
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	w.m_Output.clear();
	EXPECT_EQ(w.Exec("event_option", {"0"}), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: event_option: invalid event\n");

	w.SetState(SIMSTATE_WORLD_MAP);
	ASSERT_EQ(w.Exec("event", {"skirmish"}), 1);
	// One index lies past the end and one below zero. The command returns 1 for both, so a caller
	// learns of the refusal from the message and the unchanged state, not from the result.
	for (const char* index : {"99", "-1"}) {
		w.m_Output.clear();
		EXPECT_EQ(w.Exec("event_option", {index}), 1);
		EXPECT_EQ(w.m_Output, std::string("[SIM] ERROR: event_option: failed to apply option ") + index + " to skirmish\n");
	}
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
}

TEST(SimEventCommands, PointOfInterestWithoutAChoiceKeepsTheRecordAndTheState) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	EXPECT_EQ(w.Exec("poi", {"nowhere"}), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: poi: invalid point of interest\n");

	w.AddPointOfInterest("ruins", w.Resolve("/game.sim.world_map.events.travel_events.ruins"));
	w.m_Output.clear();
	EXPECT_EQ(w.Exec("poi", {"ruins"}), 0);
	EXPECT_NE(w.m_Output.find("[SIM] ERROR: poi: can neither engage or avoid\n"), std::string::npos) << w.m_Output;
	// The event record is made before its choices are judged. After this refusal "ruins" is the
	// current event although the command returned 0 and the state never left the world map.
	EXPECT_EQ(w.EventCount(), 1u);
	EXPECT_EQ(Text(w.Current()->GetId()), "ruins");
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP);

	// With a choice: the seed and the mission come from the place.
	CSimEvent* pPlace = w.AddPointOfInterest("tower", w.Resolve("/game.sim.world_map.events.travel_events.skirmish"));
	pPlace->SetRandomSeed(77);
	pPlace->SetGeneratedMission(String("old_mission"));
	ASSERT_EQ(w.Exec("poi", {"tower"}), 1) << w.m_Output;
	// The record left behind by "ruins" is replaced, so the count stays at one.
	EXPECT_EQ(w.EventCount(), 1u);
	EXPECT_EQ(w.Current()->GetRandomSeed(), 77u);
	// The comparison is with what the place holds after the command, not with the text set above,
	// so it holds even if the start gives the place another mission.
	EXPECT_EQ(Text(w.Current()->GetGeneratedMission()), Text(pPlace->GetGeneratedMission()));
	EXPECT_EQ(Text(w.Current()->GetReason()), "event_arrived");
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
}

TEST(SimEventCommands, StartsOnTopOfTheListKeepTheCurrentEventLast) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	ASSERT_EQ(w.Exec("event", {"skirmish"}), 1);
	const DBRef skirmish = w.Resolve("/game.sim.world_map.events.travel_events.skirmish");
	const DBRef stash = w.Resolve("/game.sim.world_map.events.travel_events.stash");
	// A sub-event goes on top of the running event and sets its own reason, whereas TriggerEvent
	// takes the reason from its caller.
	ASSERT_EQ(w.Sim().OnSubEvent(DBConstRef(stash)), 1);
	EXPECT_EQ(Text(w.Current()->GetReason()), "event_random_encounter");
	// A namesake further down is reused and becomes the current event.
	ASSERT_EQ(w.Sim().TriggerEvent(DBConstRef(skirmish), String("incapacitated")), 1);
	// The list was skirmish, stash. Reusing the skirmish moves it to the end, so the count stays
	// at 2, the stash becomes the root and the skirmish is current with its new reason.
	EXPECT_EQ(w.EventCount(), 2u);
	EXPECT_EQ(Text(w.Current()->GetId()), "skirmish");
	EXPECT_EQ(Text(w.Current()->GetReason()), "incapacitated");
	EXPECT_EQ(Text(w.Sim().GetRootEvent()->GetId()), "stash");

	w.m_Output.clear();
	EXPECT_EQ(w.Sim().TriggerEvent(DBConstRef(), String("x")), 0);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: TriggerEvent: can't trigger null data\n");
	// No usable choice: a sub-event fails and leaves the state, a triggered one warns.
	w.SetState(SIMSTATE_WORLD_MAP);
	const DBRef ruins = w.Resolve("/game.sim.world_map.events.travel_events.ruins");
	w.m_Output.clear();
	EXPECT_EQ(w.Sim().OnSubEvent(DBConstRef(ruins)), 0);
	EXPECT_NE(w.m_Output.find("OnSubEvent: can neither engage or avoid"), std::string::npos) << w.m_Output;
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP);
	// The failed sub-event still leaves its record on the list, making three: stash, skirmish,
	// ruins.
	EXPECT_EQ(w.EventCount(), 3u);
	// The same definition without a usable choice is accepted here: the call returns 1 and moves
	// to the event state, with just a warning in the output.
	EXPECT_EQ(w.Sim().TriggerEvent(DBConstRef(ruins), String("concluded")), 1);
	EXPECT_NE(w.m_Output.find("[SIM] WARNING: TriggerEvent: can neither engage or avoid"), std::string::npos);
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
}

TEST(SimEventCommands, SubEventsFromTheDecksSetTheirReasons) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	ASSERT_EQ(w.Exec("event", {"skirmish"}), 1);
	// Only on the world map; the reason lands on the current event anyway.
	EXPECT_EQ(w.Sim().OnCampEvent(), 0);
	// The refused call adds no record; it is the skirmish that now carries the camp reason.
	EXPECT_EQ(w.EventCount(), 1u);
	EXPECT_EQ(Text(w.Current()->GetReason()), "event_camp");

	w.SetState(SIMSTATE_WORLD_MAP);
	EXPECT_EQ(w.Sim().OnCampEvent(), 1) << w.m_Output;
	EXPECT_EQ(Text(w.Current()->GetId()), "campfire");
	EXPECT_EQ(Text(w.Current()->GetReason()), "event_camp");

	// The draw needs the world map, so the state is set again whatever the camp event left behind.
	w.SetState(SIMSTATE_WORLD_MAP);
	w.Campaign().SetString("story_phase", "phase_rescue");
	EXPECT_EQ(w.Sim().OnMiaEvent(), 1) << w.m_Output;
	EXPECT_EQ(Text(w.Current()->GetId()), "mia_success");
	EXPECT_EQ(Text(w.Current()->GetReason()), "event_searching");
	// Sub-events pile up: skirmish, campfire and mia_success are all on the list.
	EXPECT_EQ(w.EventCount(), 3u);
}

TEST(SimEventCommands, BuiltInDefinitionsAndTheCustomEvent) {
	CSimEventOutcomeWorld w;
	const DBRef breakData = w.Sim().GetSquadBreakData();
	const String none;
	EXPECT_EQ(Text(breakData.GetString("avoid_title", none)), "break_title");
	EXPECT_EQ(Text(breakData.GetString("avoid_description", none)), "break_action");
	EXPECT_EQ(Text(breakData.GetString("avoid_speech_tags", none)), "continue");
	const DBRef lost = w.Sim().GetConcludedData();
	EXPECT_EQ(Text(lost.GetString("category", none)), "concluded");
	EXPECT_EQ(Text(lost.GetString("description", none)), "lost_text");
	const DBRef down = w.Sim().GetIncapacitatedData();
	EXPECT_EQ(Text(down.GetString("avoid_effect", none)), "leave_behind");

	const Real32 inf = std::numeric_limits<Real32>::infinity();
	// A coordinate that is not finite is refused on either axis: infinity in x here, not-a-number
	// in y next. No event is made.
	EXPECT_EQ(w.Sim().MakeCustomEventAt(String("ambush"), Vec2f(inf, 3.0f)), nullptr);
	EXPECT_EQ(w.Sim().MakeCustomEventAt(String("ambush"), Vec2f(1.0f, std::nanf(""))), nullptr);
	CSimEvent* pCustom = w.Sim().MakeCustomEventAt(String("ambush"), Vec2f(40.0f, 50.0f));
	ASSERT_TRUE(pCustom);
	EXPECT_EQ(Text(pCustom->GetCategory()), "ambush");
	EXPECT_EQ(pCustom->GetLocation(), Vec2f(40.0f, 50.0f));
	// The custom event is kept apart from the event list, so making one neither counts as an event
	// nor changes the current one.
	EXPECT_EQ(w.EventCount(), 0u);
	w.Sim().ClearCustomEvent();
	// Clearing has to remove both the event and its definition. They are siblings under
	// "custom_event_data", and the definition bears the same name as that parent.
	EXPECT_FALSE(w.Campaign().FindChild("custom_event_data").FindChild("custom_event").IsValid());
	EXPECT_FALSE(w.Campaign().FindChild("custom_event_data").FindChild("custom_event_data").IsValid());
}

} // namespace vorn
