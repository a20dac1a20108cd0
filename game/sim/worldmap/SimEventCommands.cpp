// World-map events on the simulation's side: the event list, the "event",
// "poi" and "event_option" commands, the programmatic starts (triggered
// events, sub-events drawn from the camp, loot and missing-in-action
// decks), the built-in definitions of breaks, incapacitation and the lost
// squad, the custom event, and the validators of the event draws.
#include "engine/platform/MathDevice.h"
#include "game/sim/SimRandom.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventValidator.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/SimScenario.h"
#include "game/sim/squad/SimSquad.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"
#include "game/sim/host/SimArgs.h"
#include "game/sim/SimDisplayText.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace vorn {

namespace {

// Starts world-map events and carries out the option chosen in them. A start finds a definition by
// name, among the built-in records or by a validated draw from a deck, puts an event record at the
// end of the campaign's list and has it build its options. The move to the WORLD_MAP_EVENT state
// follows, and only there does the option command act, on the last event of the list. The "event"
// and "poi" commands empty the list first; sub-events and triggered events are stacked on what is
// there, so the first entry stays the root.
const char kEventList[] = "event";
// Names the campaign node that holds the built-in and custom records; the custom definition inside
// it bears the same name.
const char kCustomRecords[] = "custom_event_data";

// Whether the word occurs anywhere in the text, ASCII case ignored.
bool ContainsNoCase(const String& text, const char* word) {
	// Finds "ambush" in "Night_Ambush". The cast to UI8 matters because tolower is undefined for
	// negative values, which bytes above 127 would give where char is signed.
	const I32 length = text.GetLength();
	const I32 wordLength = I32(strlen(word));
	for (I32 start = 0; start + wordLength <= length; ++start) {
		I32 i = 0;
		while (i < wordLength && tolower(UI8(text[start + i])) == tolower(UI8(word[i])))
			++i;
		if (i == wordLength)
			return true;
	}
	return false;
}

// The class is checked before the cast, so a node of another class comes back as null and callers
// need one test only.
CSimEvent* AsEvent(const DBRef& node) {
	return IsKindOf(node.GetNode(), &CSimEvent::s_ClassDesc) ? static_cast<CSimEvent*>(node.GetNode()) : nullptr;
}

CSimEventData* AsEventData(const DBRef& node) {
	return IsKindOf(node.GetNode(), &CSimEventData::s_ClassDesc) ? static_cast<CSimEventData*>(node.GetNode())
																 : nullptr;
}

// Reinterprets a signed draw as unsigned, so -1 becomes 4294967295 and the full 32-bit range can
// occur. Each call advances the campaign's random source.
UI32 NewSeed() { return UI32(CampaignRandom()->RandomSigned32()); }

// The card drawn from the deck when it is an event definition; null for an
// empty draw or a card of another class.
DBConstRef DrawEventCard(const DBConstRef& deck, CEventValidator& validator) {
	CSimCardDeck cards(deck, DBRef());
	ISimCard* pCard = cards.Draw(&validator);
	const CSimCard* pNode = pCard ? CSimCard::FromCard(pCard) : nullptr;
	// A card that passes the validator but is not an event definition ends the attempt; there is
	// no second draw.
	if (!IsKindOf(pNode, &CSimEventData::s_ClassDesc))
		return DBConstRef();
	return DBConstRef(pNode);
}

} // namespace

// ---- validators -------------------------------------------------------------------------------

void CEventValidator::Set(const String& biome, const String& zone, const String& tags, bool bExcludeAmbush) {
	// The tags are kept twice, as text for the required-tags test and parsed for the extra weight,
	// so both have to be set from the same string.
	m_strBiome = biome;
	m_strZone = zone;
	m_strTags = tags;
	m_aTags = ParseTagList(tags);
	m_bExcludeAmbush = bExcludeAmbush;
}

// A card must pass every test: biome, then zone or severity, then required tags, then the ambush
// exclusion. An empty requirement field restricts nothing, except that an empty zone list brings
// in the severity test.
bool CEventValidator::IsValid(const CSimCard* pCard) {
	if (!pCard)
		return false;
	const DBConstRef card(pCard);
	const String none;
	const String& biomes = card.GetString("biome_requirements", none);
	if (!biomes.IsEmpty() && !HasTag(biomes, m_strBiome))
		return false;
	const String& zones = card.GetString("zone_requirements", none);
	// A card that lists zones is not checked for severity. In a zone with a range of 2 to 4, a
	// card of severity 5 passes with "any" but is refused without a zone list.
	if (!zones.IsEmpty()) {
		if (!HasTag(zones, String("any")) && !HasTag(zones, String("all")) && !HasTag(zones, m_strZone))
			return false;
	} else {
		// Without a zone list the zone's range decides, so a position outside any known zone
		// refuses the card.
		CSimMapZone* pZone = m_pSimulation ? m_pSimulation->FindZone(m_strZone.GetText()) : nullptr;
		if (!pZone)
			return false;
		const UI32 severity = card.GetUI32("severity", 0);
		if (severity < pZone->GetMinSeverity() || severity > pZone->GetMaxSeverity())
			return false;
	}
	const String& required = card.GetString("req_tags", none);
	if (!required.IsEmpty() && !HasAllTags(m_strTags, required))
		return false;
	// Matches anywhere in the category, so a value such as "road_ambush" is excluded too.
	if (m_bExcludeAmbush && ContainsNoCase(card.GetString("category", none), "ambush"))
		return false;
	return true;
}

// Adds up the counts of the validator's tags that the card names. A card naming two tags, held
// with counts 2 and 3, gets 5. A name listed twice counts twice, and a total of zero or less gives
// 0.
UI32 CEventValidator::GetExtraWeight(const CSimCard* pCard) {
	if (!pCard)
		return 0;
	const String none;
	const TArray<String> names = SplitCommaList(DBConstRef(pCard).GetString("extra_count_tags", none));
	I64 sum = 0;
	for (UI32 i = 0; i < names.GetCount(); ++i)
		for (UI32 j = 0; j < m_aTags.GetCount(); ++j)
			if (m_aTags[j].Name().Equals(names[i], true))
				sum += m_aTags[j].Count();
	return sum > 0 ? UI32(sum) : 0;
}

bool CCardTestValidator::IsValid(const CSimCard* pCard) {
	const String none;
	return pCard && HasTag(DBConstRef(pCard).GetString("tags", none), String("tag_b"));
}

// ---- the event list ------------------------------------------------------------------------------

DBRef CSimulation::GetEventList() { return m_Campaign.IsValid() ? m_Campaign.GetOrCreateChild(kEventList) : DBRef(); }

// The newest event is the last child. The list is looked up without creating it, so asking leaves
// the campaign unchanged.
CSimEvent* CSimulation::GetCurrentEvent() {
	const DBRef list = m_Campaign.FindChild(kEventList);
	const I32 count = list.GetChildCount();
	if (count <= 0)
		return nullptr;
	return static_cast<CSimEvent*>(GetSimChildAt(list.Get(), count - 1, &CSimEvent::s_ClassDesc));
}

// With a single entry the root event and the current event are the same.
CSimEvent* CSimulation::GetRootEvent() {
	const DBRef list = m_Campaign.FindChild(kEventList);
	if (list.GetChildCount() <= 0)
		return nullptr;
	return static_cast<CSimEvent*>(GetSimChildAt(list.Get(), 0, &CSimEvent::s_ClassDesc));
}

// Joins the tags of the player, the current event and the squad. The starts call this before they
// touch the list, so a draw is still filtered by the event the squad is leaving.
String CSimulation::GetEventFilterTags() {
	String tags;
	AddTags(tags, GetPlayerTags());
	if (CSimEvent* pCurrent = GetCurrentEvent())
		MergeCommaList(tags, pCurrent->GetEventTags());
	if (CSimSquad* pSquad = HasCampaign() ? GetSquad() : nullptr)
		pSquad->CollectTags(tags);
	return tags;
}

// Without a squad the biome and zone are those at the map's origin.
void CSimulation::FillEventValidator(CEventValidator& validator, bool bExcludeAmbush) {
	CSimSquad* pSquad = HasCampaign() ? GetSquad() : nullptr;
	const Vec2f location = pSquad ? pSquad->GetLocation() : Vec2f(0.0f, 0.0f);
	const String biome = GetBiomeNameAt(location);
	const String zone = FindZoneId(location);
	validator.Set(biome, zone, GetEventFilterTags(), bExcludeAmbush);
}

namespace {

// How one start of an event differs from the others.
struct SEventStart {
	const char* pszWho;		  // message prefix
	bool bTopLevel;			  // empties the list first
	bool bWriteLocation;	  // the squad's location
	const String* pReason;	  // null: the record keeps its reason
};

} // namespace

// The common start: a record on top of the list, linked to its data, a
// fresh seed, its options built. 1 and E on success, 0 after an error.
static I32 StartEventRecord(CSimulation& sim, const DBConstRef& data, const SEventStart& how, DBRef& out) {
	DBRef list = sim.GetEventList();
	// Only a top-level start clears the list. A sub-event keeps the entries below it, which
	// GetRootEvent needs.
	if (how.bTopLevel)
		list.RemoveChildren(nullptr);
	// The definition's name becomes the node's name, so it has to be a valid id; otherwise no node
	// is made and the start fails below.
	const String name = data.GetName();
	DBRef record = IsValidSimId(name) ? list.CreateChild("sim_EventRef", name.GetText()) : DBRef();
	CSimEvent* pEvent = AsEvent(record);
	if (!pEvent)
		return sim.ReportError("%s: failed to create event?", how.pszWho);
	// A reused namesake further down the list moves to the top, so that
	// the record written here is the current event.
	I32 index = -1;
	// Starting b in the list a, b, c gives a, c, b. The removal goes through a second reference,
	// so record still holds the node when it is added again.
	if (list.GetChildIndex(record, index) && index != list.GetChildCount() - 1) {
		DBRef moved(record);
		moved.RemoveFromParent();
		list.AddChild(record, false);
	}
	if (how.bWriteLocation)
		if (CSimSquad* pSquad = sim.GetSquad())
			pEvent->SetLocation(pSquad->GetLocation());
	// Set before OnArrival, which may replace the reason at a drop point.
	if (how.pReason)
		pEvent->SetReason(*how.pReason);
	// Has to precede OnArrival, which reads category, severity, texts and effects from the
	// definition.
	pEvent->ResolveData(data);
	pEvent->SetRandomSeed(NewSeed());
	if (!pEvent->OnArrival())
		return sim.ReportError("%s: failed to prepare event", how.pszWho);
	out = record;
	return 1;
}

// Passes true where OnArrival passes false for the disabled flags, so the two answers can differ
// for an option that needs a supply.
static bool OffersChoice(CSimEvent* pEvent) { return pEvent->CanEngage(true) || pEvent->CanAvoid(true); }

// Does not ask for a particular state, unlike the random sub-events and the commands. Having
// nothing to engage or avoid brings a warning only, and the event is still shown.
I32 CSimulation::TriggerEvent(const DBConstRef& data, const String& reason) {
	if (data.IsNull())
		return ReportError("TriggerEvent: can't trigger null data");
	DBRef record;
	const SEventStart how = {"TriggerEvent", false, false, &reason};
	if (!StartEventRecord(*this, data, how, record))
		return 0;
	if (!OffersChoice(AsEvent(record)))
		ReportWarning("TriggerEvent: can neither engage or avoid");
	SetState(SIMSTATE_WORLD_MAP_EVENT);
	return 1;
}

// Reports null data itself, so callers hand over a failed draw or lookup unchecked. In contrast to
// TriggerEvent, an event without a choice is an error and the state does not change.
I32 CSimulation::OnSubEvent(const DBConstRef& data) {
	if (data.IsNull())
		return ReportError("OnSubEvent: failed to generate random event");
	DBRef record;
	const SEventStart how = {"OnSubEvent", false, false, nullptr};
	if (!StartEventRecord(*this, data, how, record))
		return 0;
	if (!OffersChoice(AsEvent(record)))
		return ReportError("OnSubEvent: can neither engage or avoid");
	SetState(SIMSTATE_WORLD_MAP_EVENT);
	return 1;
}

I32 CSimulation::OnRandomSubEvent(const DBConstRef& deck) {
	if (GetState() != SIMSTATE_WORLD_MAP)
		return ReportError("OnRandomSubEvent: state is not WORLD_MAP");
	CSimEvent* pCurrent = GetCurrentEvent();
	CEventValidator validator(this);
	// Ambushes are left out of the draw while the current event is a safe area; without a current
	// event they stay in.
	FillEventValidator(validator, pCurrent && pCurrent->Data()->IsSafeArea());
	return OnSubEvent(DrawEventCard(deck, validator));
}

namespace {

void SetCurrentReason(CSimulation& sim, const char* reason) {
	if (CSimEvent* pCurrent = sim.GetCurrentEvent())
		pCurrent->SetReason(String(reason));
}

} // namespace

I32 CSimulation::OnCampEvent() {
	const I32 result = OnRandomSubEvent(GetCampEventDefs());
	// The sub-event was started without a reason, so it is given here, once the new event has
	// become the current one.
	SetCurrentReason(*this, "event_camp");
	return result;
}

I32 CSimulation::OnLootEvent() {
	const I32 result = OnRandomSubEvent(GetLootEventDefs());
	SetCurrentReason(*this, "event_investigating");
	return result;
}

I32 CSimulation::OnMiaEvent() {
	I32 result = 0;
	// The story phase can force success: the definition is then taken by name, without a draw or
	// validator. If it is not found, OnSubEvent reports the null.
	if (GetStoryPhaseDef().GetBool("force_mia_success", false))
		result = OnSubEvent(DBConstRef(FindSimChild<CSimEventData>(GetMiaEventDefs(), "mia_success")));
	else
		result = OnRandomSubEvent(GetMiaEventDefs());
	SetCurrentReason(*this, "event_searching");
	return result;
}

void CSimulation::TriggerSquadEvent() {
	// Returns quietly in other states, where Command_Event would report an error.
	if (GetState() != SIMSTATE_WORLD_MAP)
		return;
	TArray<String> args;
	args.Add(String("squad"));
	Command_Event(args);
}

// ---- commands ----------------------------------------------------------------------------------

I32 CSimulation::Command_Event(const TArray<String>& args) {
	if (GetState() != SIMSTATE_WORLD_MAP)
		return ReportError("event: state is not WORLD_MAP");
	// Needs at least one argument: "random", "squad" or the name of a travel event.
	const String& word = args[0];
	DBConstRef data;
	String reason;
	if (word == String("random")) {
		CEventValidator validator(this);
		// Travel draws do not exclude ambushes.
		FillEventValidator(validator, false);
		data = DrawEventCard(GetTravelEventDefs(), validator);
		if (data.IsNull())
			return ReportError("event: failed to generate random event");
		reason = "event_travel";
		// Counts towards the round's output as soon as a card is drawn; events started by name or
		// by "squad" are not counted.
		ModExpeditionOutput(RoundProgress())->AddEvent();
	} else if (word == String("squad")) {
		CSimSquad* pSquad = GetSquad();
		// A drop point takes precedence over a point of interest; with neither, the squad takes a
		// break.
		if (pSquad && pSquad->IsAtDropPoint()) {
			reason = "event_arrived";
			data = DBConstRef(FindSimChild(GetDropPointDefs(), pSquad->GetDropPointName().GetText(), &CDBNode::s_ClassDesc));
		} else if (pSquad && pSquad->IsAtPointOfInterest()) {
			// Command_Poi builds its own record, taking mission and seed from the place, so the
			// common start below is skipped.
			TArray<String> poi;
			poi.Add(pSquad->GetPointOfInterestName());
			return Command_Poi(poi);
		} else {
			reason = "event_break";
			data = DBConstRef(GetSquadBreakData());
		}
	} else {
		reason = "event_travel";
		data = DBConstRef(FindSimChild(GetTravelEventDefs(), word.GetText(), &CDBNode::s_ClassDesc));
	}
	if (data.IsNull())
		return ReportError("event: invalid event: %s", word.GetText());

	DBRef record;
	const SEventStart how = {"event", true, true, &reason};
	if (!StartEventRecord(*this, data, how, record))
		return 0;
	// An event without a choice leaves the state at WORLD_MAP, yet the command succeeds.
	if (OffersChoice(AsEvent(record)))
		SetState(SIMSTATE_WORLD_MAP_EVENT);
	return 1;
}

I32 CSimulation::Command_Poi(const TArray<String>& args) {
	if (GetState() != SIMSTATE_WORLD_MAP)
		return ReportError("poi: state is not WORLD_MAP");
	CSimEvent* pPlace = FindPointOfInterest(args[0].GetText());
	if (!pPlace)
		return ReportError("poi: invalid point of interest");
	// Holds the point of interest until its mission has been written back at the end.
	const DBRef place(pPlace);
	DBRef list = GetEventList();
	list.RemoveChildren(nullptr);
	// The record in the event list is separate from the place on the map: same name and
	// definition, but its own options and reason.
	const DBRef record = list.CreateChild("sim_EventRef", pPlace->GetId().GetText());
	CSimEvent* pEvent = AsEvent(record);
	if (!pEvent)
		return ReportError("poi: failed to create event?");
	pEvent->SetReason(String("event_arrived"));
	pEvent->ResolveData(pPlace);
	if (!pEvent->OnArrival())
		return ReportError("poi: failed to prepare event");
	// Tested before the mission is looked for, so a place without a choice gets no new mission and
	// the state stays as it was.
	if (!OffersChoice(pEvent))
		return ReportError("poi: can neither engage or avoid");
	// Copied before the search, so FindAppropriateScenario sees the place's mission and seed on
	// the event it is given. The place's seed is used instead of a fresh one, so repeated visits
	// share it.
	pEvent->SetGeneratedMission(pPlace->GetGeneratedMission());
	pEvent->SetRandomSeed(pPlace->GetRandomSeed());
	if (CSimScenario* pMission = FindAppropriateScenario(pEvent)) {
		const String mission = pMission->GetId();
		pEvent->SetGeneratedMission(mission);
		// Written to the place as well, because the event record is discarded with the list and
		// the next visit copies from the place.
		pPlace->SetGeneratedMission(mission);
	}
	SetState(SIMSTATE_WORLD_MAP_EVENT);
	return 1;
}

I32 CSimulation::Command_EventOption(const TArray<String>& args) {
	if (GetState() != SIMSTATE_WORLD_MAP_EVENT)
		return ReportError("event_option: state is not WORLD_MAP_EVENT");
	CSimEvent* pEvent = GetCurrentEvent();
	if (!pEvent)
		return ReportError("event_option: invalid event");
	// Options may clear the list that holds the event while it runs.
	const DBRef hold(pEvent);
	// Copied before the option runs, for the message after it.
	const String id = pEvent->GetId();
	const I32 index = SimArgToInt(args[0]);
	if (!pEvent->ExecuteOption(index))
		ReportError("event_option: failed to apply option %d to %s", index, id.GetText());
	// Flow scripts go on after a refused option.
	return 1;
}

// ---- built-in definitions and the custom event ---------------------------------------------------

namespace {

// Without a campaign the result is null, which the Create methods catch through AsEventData. The
// container is made on first use.
DBRef CustomRecord(const DBRef& campaign, const char* type, const char* name) {
	if (campaign.IsNull())
		return DBRef();
	return campaign.GetOrCreateChild(kCustomRecords).CreateChild(type, name);
}

} // namespace

// These getters also create: asking for a record adds it to the campaign when it is not there yet.
// The last makes an event instance, the others make definitions.
DBRef CSimulation::GetSquadBreakData() { return CustomRecord(m_Campaign, "sim_Event", "squad_break_data"); }
DBRef CSimulation::GetIncapacitatedData() { return CustomRecord(m_Campaign, "sim_Event", "incapacitated_data"); }
DBRef CSimulation::GetConcludedData() { return CustomRecord(m_Campaign, "sim_Event", "concluded_data"); }
DBRef CSimulation::GetCustomEventData() { return CustomRecord(m_Campaign, "sim_Event", "custom_event_data"); }
DBRef CSimulation::GetCustomEvent() { return CustomRecord(m_Campaign, "sim_EventRef", "custom_event"); }

I32 CSimulation::CreateSquadBreakEventData() {
	const DBRef data = GetSquadBreakData();
	if (!AsEventData(data))
		return ReportError("CreateSquadBreakEventData: failed to generate camp event");
	const DBConstRef avoid = MakeTitleDescriptionRef("squad_break_avoid");
	// The category sends OnArrival to the rest options. The avoid title is what lets CanAvoid
	// succeed, and with it the "event" command's change of state.
	data.SetString("category", "squad_break");
	data.SetString("avoid_title", GetNodeActionTitle(avoid));
	data.SetString("avoid_description", GetNodeActionText(avoid));
	data.SetString("avoid_speech_tags", "continue");
	return 1;
}

I32 CSimulation::CreateIncapacitatedEventData() {
	const DBRef data = GetIncapacitatedData();
	if (!AsEventData(data))
		return ReportError("CreateIncapacitatedEventData: failed to generate incapacitated event");
	const String none;
	const DBConstRef entry = MakeTitleDescriptionRef("incapacitated");
	const DBConstRef avoid = MakeTitleDescriptionRef("leave_behind_avoid");
	data.SetString("category", "incapacitated");
	data.SetString("title", GetNodeActionTitle(entry));
	data.SetString("description", GetNodeActionText(entry));
	data.SetString("image", entry.GetString("image", none));
	data.SetString("background", entry.GetString("background", none));
	data.SetString("avoid_title", GetNodeActionTitle(avoid));
	data.SetString("avoid_description", GetNodeActionText(avoid));
	data.SetString("avoid_speech_tags", "leave_behind");
	// BuildRestOptions puts this effect on its avoid option unchanged, since the incapacitated
	// category returns before variants are picked.
	data.SetString("avoid_effect", "leave_behind");
	return 1;
}

I32 CSimulation::CreateConcludedEventData() {
	const DBRef data = GetConcludedData();
	if (!AsEventData(data))
		return ReportError("CreateConcludedEventData: failed to generate concluded event");
	const DBConstRef entry = MakeTitleDescriptionRef("squad_lost_avoid");
	// Has no engage or avoid fields, so CanEngage and CanAvoid are both false for it; its one
	// option comes from BuildSquadLostOptions.
	data.SetString("category", "concluded");
	data.SetString("title", GetNodeActionTitle(entry));
	data.SetString("description", GetNodeActionText(entry));
	return 1;
}

// Each call reports its own failure, and the others still run.
void CSimulation::CreateBuiltInEventData() {
	CreateSquadBreakEventData();
	CreateIncapacitatedEventData();
	CreateConcludedEventData();
}

void CSimulation::ResolveEvents() {
	// The three lists whose events need their unsaved links restored after loading. The custom
	// event is not among them; MakeCustomEventAt links it anew on each call.
	static const char* const kLists[] = {kEventList, "drop_points", "points_of_interest"};
	for (const char* name : kLists) {
		const DBRef list = m_Campaign.FindChild(name);
		for (I32 i = 0; i < list.GetChildCount(); ++i)
			if (CSimEvent* pEvent = AsEvent(list.GetChild(i)))
				pEvent->ResolveDataFromUrl();
	}
}

CSimEvent* CSimulation::MakeCustomEventAt(const String& category, const Vec2f& location) {
	// A position read from text may be infinite or NaN: no cell holds it.
	if (!std::isfinite(location.x) || !std::isfinite(location.y)) {
		ReportError("MakeCustomEventAt: invalid location");
		return nullptr;
	}
	// There is one custom definition and one custom event per campaign. A further call refills
	// both, so an event returned earlier then describes the new place.
	const DBRef data = GetCustomEventData();
	if (!AsEventData(data)) {
		ReportError("MakeCustomEventAt: failed to generate custom event data");
		return nullptr;
	}
	data.SetString("category", category);
	if (CSimMapZone* pZone = GetZoneAt(location))
		data.SetUI32("severity", pZone->GetSeverity());
	if (CSimMapBiome* pBiome = GetBiomeAt(location)) {
		data.SetString("title", pBiome->GetTitle());
		data.SetString("description", pBiome->GetDescription());
	}
	CSimEvent* pEvent = AsEvent(GetCustomEvent());
	if (!pEvent) {
		ReportError("MakeCustomEventAt: failed to generate custom event");
		return nullptr;
	}
	// The event is neither added to the event list nor given options here; it only joins the
	// definition to a location.
	pEvent->ResolveData(DBConstRef(data));
	pEvent->SetLocation(location);
	return pEvent;
}

void CSimulation::ClearCustomEvent() {
	// The getters create a record that is not there, so clearing twice ends with none as well.
	DBRef data = GetCustomEventData();
	data.RemoveFromParent();
	DBRef event = GetCustomEvent();
	event.RemoveFromParent();
}

} // namespace vorn
