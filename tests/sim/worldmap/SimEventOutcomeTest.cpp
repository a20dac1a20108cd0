// Event effects and outcomes: an engage option's effect on operatives,
// squad and campaign, effects that keep the event open or start a sub-event
// or a mission, the exposure scale, a won mission, and the bookkeeping of
// operatives missing in action (left behind, rescued, lost, expired).
#include "tests/sim/SimEventOutcomeWorld.h"

#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/world/GameWorldMap.h"
#include "game/scenario/TagList.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace vorn {

namespace {

std::string OutcomeText(const String& text) { return text.GetText(); }

} // namespace

TEST(SimEventOutcome, EngageAppliesTheEffectToOperativesSquadAndCampaign) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(2);
	DBRef(w.Op("op_1")).SetUI32("morale", 40);
	w.Squad()->AddItems("medkit", 1);

	ASSERT_EQ(w.Exec("event", {"skirmish"}), 1) << w.m_Output;
	CSimEvent* pEvent = w.Current();
	ASSERT_TRUE(pEvent);
	ASSERT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT) << w.m_Output << CSimEventWorld::Options(pEvent);
	EXPECT_EQ(OutcomeText(pEvent->GetReason()), "event_travel");
	ASSERT_TRUE(pEvent->GetOption(0));
	EXPECT_EQ(OutcomeText(pEvent->GetOption(0)->GetCategory()), "engage");

	w.m_Output.clear();
	EXPECT_EQ(w.Exec("event_option", {"0"}), 1);
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP);
	for (const char* id : {"op_1", "op_2"}) {
		SCOPED_TRACE(id);
		EXPECT_EQ(w.Op(id)->GetStoredHealth(), 90u);
		// 3 x 20 % is 0.6, truncated to 0, raised to 1.
		EXPECT_EQ(w.Op(id)->GetStoredExposure(), 1u);
	}
	EXPECT_EQ(w.Op("op_1")->GetMorale(), 45u);
	EXPECT_EQ(w.Squad()->GetItemCount("medkit", false), 0u);
	EXPECT_EQ(w.Squad()->GetItemCount("rations", false), 2u);
	// 100 funds at 150 %.
	EXPECT_EQ(w.Squad()->GetResources().GetFunds(), 150);
	EXPECT_TRUE(HasTag(w.Sim().GetPlayerTags(), String("won_fight")));
	EXPECT_TRUE(HasTag(w.Squad()->GetTags(), String("bloodied")));
	EXPECT_NE(w.m_Output.find("exposure: op_1 exposed by 1"), std::string::npos) << w.m_Output;

	// The option is spent: a second try is refused, and the command still answers 1.
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	w.m_Output.clear();
	EXPECT_EQ(w.Exec("event_option", {"0"}), 1);
	EXPECT_EQ(w.m_Output, "[SIM] ERROR: event_option: failed to apply option 0 to skirmish\n");
	EXPECT_EQ(w.Squad()->GetResources().GetFunds(), 150);
}


TEST(SimEventOutcome, EffectsEndTheTurnOrKeepItOpenOrStartWhatFollows) {
	struct SCase {
		const char* pszEvent;
		const char* pszEffect;
		I32 iApplied;
		ESimState state;
		UI32 uiEvents;
		const char* pszCurrent;
		const char* pszReason;
	};
	const SCase cases[] = {
		{"skirmish", "open_fx", 1, SIMSTATE_WORLD_MAP_EVENT, 1, "skirmish", "event_travel"},
		{"skirmish", "no_such_fx", 0, SIMSTATE_WORLD_MAP_EVENT, 1, "skirmish", "event_travel"},
		{"skirmish", "", 1, SIMSTATE_WORLD_MAP, 1, "skirmish", "event_travel"},
		// Loot: the turn ends, then the loot deck's sub-event is the current event.
		{"stash", "loot_fx", 1, SIMSTATE_WORLD_MAP_EVENT, 2, "cache", "event_investigating"},
		// A mission that starts leaves the turn to the mission.
		{"bunker", "mission_fx", 1, SIMSTATE_SCENARIO, 1, "bunker", "event_travel"},
	};
	for (const SCase& c : cases) {
		SCOPED_TRACE(std::string(c.pszEvent) + " " + c.pszEffect);
		CSimEventOutcomeWorld w;
		w.MakeSquad(1);
		ASSERT_EQ(w.Exec("event", {c.pszEvent}), 1) << w.m_Output;
		ASSERT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
		CSimEvent* pEvent = w.Current();
		const DBRef hold(pEvent);
		EXPECT_EQ(pEvent->ApplyEffect(String(c.pszEffect), String("squad"), String(), false), c.iApplied) << w.m_Output;
		EXPECT_EQ(w.GetState(), c.state) << w.m_Output;
		EXPECT_EQ(w.EventCount(), c.uiEvents);
		ASSERT_TRUE(w.Current());
		EXPECT_EQ(OutcomeText(w.Current()->GetId()), c.pszCurrent);
		EXPECT_EQ(OutcomeText(w.Current()->GetReason()), c.pszReason);
	}
}

namespace {

// The index of the first option of that category; -1 when there is none.
I32 OptionIndex(const CSimEvent* pEvent, const char* category) {
	for (UI32 i = 0; i < pEvent->GetOptionCount(); ++i)
		if (pEvent->GetOption(i) && OutcomeText(pEvent->GetOption(i)->GetCategory()) == category)
			return I32(i);
	return -1;
}

} // namespace

TEST(SimEventOutcome, CampStartsTheCampSubEventAndEmergencyExtractionEvacuates) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	w.Squad()->AddItems("rations", 1);
	w.Squad()->AddItems("emergency_extraction", 1);
	ASSERT_EQ(w.Exec("event", {"rest"}), 1) << w.m_Output;
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	const I32 camp = OptionIndex(w.Current(), "camp");
	ASSERT_GE(camp, 0) << CSimEventWorld::Options(w.Current());
	ASSERT_EQ(w.Exec("event_option", {std::to_string(camp).c_str()}), 1);
	EXPECT_EQ(w.Squad()->GetItemCount("rations", false), 0u);
	ASSERT_EQ(w.EventCount(), 2u) << w.m_Output;
	EXPECT_EQ(OutcomeText(w.Current()->GetId()), "campfire");
	EXPECT_EQ(OutcomeText(w.Current()->GetReason()), "event_camp");
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);

	w.SetState(SIMSTATE_WORLD_MAP);
	ASSERT_EQ(w.Exec("event", {"rest"}), 1);
	w.SetState(SIMSTATE_WORLD_MAP_EVENT);
	const I32 evac = OptionIndex(w.Current(), "em_evac");
	ASSERT_GE(evac, 0) << CSimEventWorld::Options(w.Current());
	ASSERT_EQ(w.Exec("event_option", {std::to_string(evac).c_str()}), 1);
	EXPECT_EQ(w.Squad()->GetItemCount("emergency_extraction", false), 0u);
	EXPECT_EQ(w.GetState(), SIMSTATE_EVACUATED) << w.m_Output;
	EXPECT_EQ(w.EventCount(), 0u);
}

TEST(SimEventOutcome, KeepOpenEffectStillPaysAndTheUnknownEffectChangesNothing) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	ASSERT_EQ(w.Exec("event", {"skirmish"}), 1);
	CSimEvent* pEvent = w.Current();
	EXPECT_EQ(pEvent->ApplyEffect(String("open_fx"), String("squad"), String(), false), 1);
	// 10 funds at 150 % in single precision: 14.99..., truncated.
	EXPECT_EQ(w.Squad()->GetResources().GetFunds(), 14);
	EXPECT_EQ(pEvent->ApplyEffect(String("no_such_fx"), String("squad"), String("rations"), false), 0);
	EXPECT_EQ(w.Squad()->GetResources().GetFunds(), 14);
	EXPECT_EQ(w.Squad()->GetItemCount("rations", false), 0u);
	// An operative id as target: only that operative is hit.
	w.PlaceInSquad(w.AddOperative("op_2"), 1);
	EXPECT_EQ(pEvent->ApplyEffect(String("engage_fx"), String("op_2"), String(), true), 1);
	EXPECT_EQ(w.Op("op_1")->GetStoredHealth(), 100u);
	EXPECT_EQ(w.Op("op_2")->GetStoredHealth(), 90u);
	// Kept open by the caller.
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
}

TEST(SimEventOutcome, ExposureScalesByTheSeverityRowAndIsAtLeastOne) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	CSimEvent* pLow = w.MakeTravelEvent("skirmish");	 // severity 1: 20 %
	CSimEvent* pHigh = w.MakeTravelEvent("road_ambush"); // severity 3: the third row, 100 %
	const struct {
		CSimEvent* pEvent;
		I32 iAmount;
		I32 iScaled;
	} cases[] = {{pLow, 0, 0}, {pLow, 3, 1}, {pLow, 10, 2}, {pLow, -5, 1}, {pHigh, 7, 7}, {pHigh, 0, 0}};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.iAmount);
		EXPECT_EQ(c.pEvent->ScaleExposure(c.iAmount), c.iScaled);
	}
	// A missing or incapacitated operative gets nothing.
	CSimOperative* pOp = w.Op("op_1");
	CSimEvent::AddEventExposure(nullptr, 5);
	DBRef(pOp).SetUI32("health", 0);
	CSimEvent::AddEventExposure(pOp, 5);
	EXPECT_EQ(pOp->GetStoredExposure(), 0u);
}

TEST(SimEventOutcome, VictoryAtAPointOfInterestCountsUnlocksLocksRewardsAndRemovesIt) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(2);
	const DBRef data = w.Resolve("/game.sim.world_map.events.travel_events.watchtower");
	w.AddPointOfInterest("watchtower", data);
	w.AddPointOfInterest("poi_old", data);
	w.Campaign().GetOrCreateChild("completed_missions").GetOrCreateChild("watchtower");
	CSimEvent* pEvent = w.MakeTravelEvent("watchtower");
	w.SetState(SIMSTATE_SCENARIO);
	w.m_Output.clear();

	EXPECT_EQ(w.Exec("scenario_victory"), 1) << w.m_Output;
	EXPECT_EQ(w.Profile("missions_completed"), 1u);
	EXPECT_EQ(w.Profile("missions_completed_day"), 1u);
	// It is an ambush too, but a point of interest: no achievement.
	EXPECT_EQ(w.m_Achievements, "");
	EXPECT_NE(w.m_Output.find("[SIM] WARNING: OnVictory: unknown unlock tag: nowhere\n"), std::string::npos) << w.m_Output;
	EXPECT_NE(w.m_Output.find("[SIM] WARNING: OnVictory: unknown lock tag: gone\n"), std::string::npos);
	EXPECT_EQ(w.m_Output.find("unknown lock tag: poi_old"), std::string::npos);
	const DBRef places = w.Campaign().FindChild("points_of_interest");
	EXPECT_EQ(places.GetChildCount(), 0);
	// An existing entry is reused.
	EXPECT_EQ(w.Campaign().FindChild("completed_missions").GetChildCount(), 1);
	(void)pEvent;
}

TEST(SimEventOutcome, RewardsOfAWonMissionGoToTheSquad) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(2);
	CSimEvent* pEvent = w.MakeTravelEvent("watchtower");
	w.m_Output.clear();
	pEvent->OnVictory();
	// Funds 100 at 150 %, documents 4 at 100 %, exposure 3 at 20 % raised to 1.
	EXPECT_EQ(w.Squad()->GetResources().GetFunds(), 150);
	EXPECT_EQ(w.Squad()->GetResources().GetResearchDocuments(), 4);
	EXPECT_EQ(w.Op("op_1")->GetStoredExposure(), 1u);
	EXPECT_EQ(w.Op("op_2")->GetStoredExposure(), 1u);
	// No point of interest of that id: the ambush is reported.
	EXPECT_EQ(w.m_Achievements, "tqv_survive_ambush;");
	EXPECT_EQ(w.Profile("missions_completed"), 0u);
	EXPECT_TRUE(w.Campaign().FindChild("completed_missions").FindChild("watchtower").IsValid());
}

TEST(SimEventOutcome, VictoryOfThePlaceItselfOutlivesItsRemoval) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	CSimEvent* pPlace =
		w.AddPointOfInterest("watchtower", w.Resolve("/game.sim.world_map.events.travel_events.watchtower"));
	// The list holds the only count: the call removes its own node.
	pPlace->OnVictory();
	EXPECT_EQ(w.Campaign().FindChild("points_of_interest").GetChildCount(), 0);
	EXPECT_EQ(w.Profile("missions_completed"), 1u);
	EXPECT_EQ(w.Squad()->GetResources().GetFunds(), 150);
}

namespace {

// A missing-in-action point of interest named name listing the ids.
CSimEvent* AddMiaPlace(CSimEventOutcomeWorld& w, const char* name, std::initializer_list<const char*> ids) {
	const DBRef data = w.Campaign().GetOrCreateChild("mia_event_data").CreateChild("sim_Event", name);
	data.SetString("category", "mia");
	data.SetString("engage_title", "search");
	data.SetString("engage_effect", "search_fx");
	data.SetString("engage_target", "squad");
	data.SetI32("funds", 40);
	data.SetUI32("severity", 1);
	CSimEvent* pPlace = w.AddPointOfInterest(name, data);
	for (const char* id : ids)
		pPlace->GetMiaOps().GetOrCreateChild(id);
	return pPlace;
}

} // namespace

TEST(SimEventOutcome, LeaveBehindQueuesTheIncapacitatedAsMissing) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(3);
	w.SetSquadLocation(Vec2f(120.0f, 80.0f));
	// Two neighbours: releasing the first must not skip the second.
	DBRef(w.Op("op_1")).SetUI32("health", 0);
	DBRef(w.Op("op_2")).SetUI32("health", 0);
	CSimEvent* pEvent = w.MakeTravelEvent("skirmish");
	EXPECT_EQ(pEvent->ApplyEffect(String("leave_behind"), String(), String(), false), 1);

	const DBRef queued = w.Campaign().FindChild("wait_for_round").FindChild("create_mia");
	ASSERT_TRUE(queued.IsValid());
	EXPECT_EQ(queued.GetVec2("mia_location", Vec2f(0.0f, 0.0f)), Vec2f(120.0f, 80.0f));
	ASSERT_EQ(queued.GetChildCount(), 2);
	EXPECT_EQ(OutcomeText(queued.GetChild(0).GetName()), "op_1");
	EXPECT_EQ(OutcomeText(queued.GetChild(1).GetName()), "op_2");
	EXPECT_EQ(w.Op("op_1")->GetStatus(), OPSTATUS_MIA);
	EXPECT_EQ(w.Op("op_2")->GetStatus(), OPSTATUS_MIA);
	EXPECT_EQ(w.Squad()->GetOperative(0), nullptr);
	EXPECT_EQ(w.Squad()->GetOperative(1), nullptr);
	EXPECT_EQ(w.Squad()->GetOperative(2), w.Op("op_3"));
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP);

	// Nobody incapacitated: an empty record all the same.
	EXPECT_EQ(pEvent->ApplyEffect(String("leave_behind"), String(), String(), false), 1);
	const DBRef list = w.Campaign().FindChild("wait_for_round");
	ASSERT_EQ(list.GetChildCount(), 2);
	EXPECT_EQ(list.GetChild(1).GetChildCount(), 0);
}

TEST(SimEventOutcome, RescueThroughTheSearchSubEventReturnsTheMissing) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	CSimOperative* pLost = w.AddOperative("op_7");
	DBRef(pLost).SetUI32("status", OPSTATUS_MIA);
	// op_9 was dismissed meanwhile: listed, but not counted.
	CSimEvent* pPlace = AddMiaPlace(w, "mia_op_7_op_9", {"op_7", "op_9"});
	EXPECT_EQ(pPlace->GetMiaCount(), 1u);
	EXPECT_EQ(pPlace->GetMiaOperative(0), pLost);
	EXPECT_EQ(pPlace->GetMiaOperative(1), nullptr);
	// Held missing: the rewards are not scaled.
	EXPECT_EQ(pPlace->GetRewards().GetFunds(), 40);
	w.Campaign().SetString("story_phase", "phase_rescue");

	ASSERT_EQ(w.Exec("poi", {"mia_op_7_op_9"}), 1) << w.m_Output;
	ASSERT_EQ(w.Exec("event_option", {"0"}), 1);
	// The search: the rescue card is forced by the story phase.
	ASSERT_EQ(w.EventCount(), 2u) << w.m_Output;
	EXPECT_EQ(OutcomeText(w.Current()->GetId()), "mia_success");
	EXPECT_EQ(OutcomeText(w.Current()->GetReason()), "event_searching");
	// The sub-event is current: it reads the missing of the root event.
	EXPECT_EQ(w.Current()->GetMiaCount(), 1u);

	w.m_Output.clear();
	ASSERT_EQ(w.Exec("event_option", {"0"}), 1);
	EXPECT_EQ(w.m_Output.find("ERROR"), std::string::npos) << w.m_Output;
	EXPECT_EQ(pLost->GetStatus(), OPSTATUS_ACTIVE);
	CSimRoundOutput* pOutput = w.Sim().ModRoundOutput(w.Sim().RoundProgress());
	ASSERT_EQ(pOutput->GetMiaReturnedCount(), 1u);
	EXPECT_EQ(pOutput->GetMiaReturned(0), pLost);
	EXPECT_EQ(w.Profile("mias_rescued"), 1u);
	EXPECT_EQ(w.Squad()->GetResources().GetFunds(), 40);
	EXPECT_EQ(w.Campaign().FindChild("points_of_interest").GetChildCount(), 0);
	EXPECT_EQ(OutcomeText(w.Sim().GetStoryPhase()), "phase_after");
	EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP);
}

TEST(SimEventOutcome, FailedSearchKillsTheListedLastFirst) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	for (const char* id : {"op_7", "op_8"})
		DBRef(w.AddOperative(id)).SetUI32("status", OPSTATUS_MIA);
	CSimEvent* pPlace = AddMiaPlace(w, "mia_op_7_op_8", {"op_7", "op_8"});
	const DBRef hold(pPlace);
	pPlace->ResolveMiaFailure();
	const DBRef graveyard(w.Sim().GetGraveyardStation());
	ASSERT_EQ(graveyard.GetChildCount(), 2);
	EXPECT_EQ(OutcomeText(graveyard.GetChild(0).GetName()), "op_8");
	EXPECT_EQ(OutcomeText(graveyard.GetChild(1).GetName()), "op_7");
	EXPECT_EQ(w.Campaign().FindChild("points_of_interest").GetChildCount(), 0);
}

TEST(SimEventOutcome, ExpireKillsTheMissingOnceOrDetachesThePlace) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	for (const char* id : {"op_7", "op_8"})
		DBRef(w.AddOperative(id)).SetUI32("status", OPSTATUS_MIA);
	AddMiaPlace(w, "mia_a", {"op_7", "op_8"});
	// A second place listing one of them: the kill leaves it empty, so it
	// expires from within the first expiry.
	AddMiaPlace(w, "mia_b", {"op_8"});
	w.AddPointOfInterest("quiet", w.Resolve("/game.sim.world_map.events.travel_events.ruins"));
	const DBRef places = w.Campaign().FindChild("points_of_interest");

	w.Sim().FindPointOfInterest("mia_a")->Expire();
	EXPECT_EQ(w.Sim().GetGraveyardStation()->GetOperativeCount(), 2u) << w.m_Output;
	EXPECT_EQ(w.m_Output.find("KillOperative: invalid operative"), std::string::npos) << w.m_Output;
	ASSERT_EQ(places.GetChildCount(), 1);
	EXPECT_EQ(OutcomeText(places.GetChild(0).GetName()), "quiet");

	// Nobody missing: the place just leaves its list.
	w.Sim().FindPointOfInterest("quiet")->Expire();
	EXPECT_EQ(places.GetChildCount(), 0);
}

TEST(SimEventOutcome, ARoundRunsOutAMissingPlaceThroughItsExpiry) {
	CSimEventOutcomeWorld w;
	w.MakeSquad(1);
	DBRef(w.AddOperative("op_7")).SetUI32("status", OPSTATUS_MIA);
	DBRef(AddMiaPlace(w, "mia_last", {"op_7"})).SetI32("round_duration", 1);
	w.AddPointOfInterest("quiet", w.Resolve("/game.sim.world_map.events.travel_events.ruins"));
	w.Sim().SetState(SIMSTATE_BASECAMP);
	w.Exec("round");
	// The missing operative dies with the place; the next place is still visited.
	EXPECT_EQ(w.Sim().GetGraveyardStation()->GetOperativeCount(), 1u) << w.m_Output;
	const DBRef places = w.Campaign().FindChild("points_of_interest");
	ASSERT_EQ(places.GetChildCount(), 1);
	EXPECT_EQ(OutcomeText(places.GetChild(0).GetName()), "quiet");
}

// The world-map frame stops the squad when someone is down: with a fit
// member left the incapacitated event replaces the open one, with nobody
// fit the expedition is lost.
TEST(SimEventOutcome, AFrameWithSomeoneDownStartsTheIncapacitatedOrConcludedEvent) {
	for (const bool bAllDown : {false, true}) {
		CSimEventOutcomeWorld w;
		w.MakeSquad(2);
		const TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
		w.Sim().OnWorldMapCreated(spMap);
		w.MakeTravelEvent("watchtower");
		w.SetState(SIMSTATE_WORLD_MAP);
		DBRef(w.Op("op_1")).SetUI32("status", OPSTATUS_INCAPACITATED);
		if (bAllDown)
			DBRef(w.Op("op_2")).SetUI32("status", OPSTATUS_INCAPACITATED);
		w.Sim().Update(1.0f / 30.0f);
		ASSERT_EQ(w.EventCount(), 1u) << w.m_Output;
		EXPECT_EQ(OutcomeText(w.Current()->GetDataId()), bAllDown ? "concluded_data" : "incapacitated_data");
		EXPECT_EQ(w.GetState(), SIMSTATE_WORLD_MAP_EVENT);
		EXPECT_EQ(w.Sim().ModExpeditionOutput(w.Sim().RoundProgress())->IsDefeat(), bAllDown);
		w.Sim().OnWorldMapCreated(nullptr);
	}
}

} // namespace vorn
