// Missions from the campaign's side: the mission card chosen for a world-map
// event, the mission parameters and the hand-over node written when it
// starts, the outcome applied when the mission screens report its end, the
// debug launch commands and the exploration phase that concludes a mission.
#include "engine/db/Database.h"
#include "game/scenario/ScenarioState.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/content/SimCardDeck.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/SimLookup.h"
#include "game/sim/mail/SimMail.h"
#include "game/sim/mail/SimMailClaim.h"
#include "game/sim/SimScenario.h"
#include "game/sim/squad/SimSquad.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

#include <cstring>

namespace vorn {

// Carries a mission from a world-map event to its outcome through a settings node on the campaign.
// StartEventScenario picks a card and writes the settings; StartScenario turns them into the
// campaign's card and the "in_state" node and enters SCENARIO. ApplyOutcome works only in that
// state: it runs the hooks, banks the goods from "out_state" and leaves through EndScenario. The
// debug commands write part of the same settings but start a stage directly, and EnterExploration
// can bring about the won end by itself.
VORN_DEFINE_SIMNODE(CSimScenario, CSimCard, "sSro", "sim_Scenario");

namespace {

const char kSettingsNode[] = "EDITOR_ScenarioSettings";

enum EMissionOutcome { OUTCOME_VICTORY, OUTCOME_RETREAT, OUTCOME_DEFEAT };

// Gives null for a null card and for a card of another class, so callers can pass the result of a
// draw straight in.
CSimScenario* AsScenario(ISimCard* pCard) {
	CSimCard* pBase = pCard ? CSimCard::FromCard(pCard) : nullptr;
	return pBase && IsKindOf(pBase, &CSimScenario::s_ClassDesc) ? static_cast<CSimScenario*>(pBase) : nullptr;
}

// The event definition a console argument names, from the database root.
const CSimEventData* ResolveEventData(CSimulation& sim, const String& path) {
	CDatabase* pDatabase = sim.GetDefinitionDatabase();
	if (!pDatabase || path.IsEmpty())
		return nullptr;
	// A path that leads to a node of another class gives null as well, which both launch commands
	// report as an invalid event.
	const DBRef node = DBRef(pDatabase).ResolvePath(path);
	return IsKindOf(node.Get(), &CSimEventData::s_ClassDesc) ? static_cast<const CSimEventData*>(node.Get()) : nullptr;
}

// What "prepare" and "launch" write before they start anything.
void WriteEventSettings(const DBRef& settings, const CSimEventData& data) {
	// Only these four keys are written: "level", "biome", "zone" and "setting" keep what an
	// earlier start left in the settings node.
	settings.SetString("title", data.GetTitle());
	settings.SetString("description", data.GetDescription());
	settings.SetString("event_tags", data.GetEventTags());
	settings.SetUI32("severity", data.GetSeverity());
}

void SaveGame() {
	if (ISimAppHost* pHost = GetSimAppHost())
		pHost->SaveGame();
}

// The word is the command's name, used in the error text. EndScenario has to come last, because it
// empties the campaign's "event" node and leaves SCENARIO; after that, a second report of the same
// mission is refused by the state test. Without a squad the member hooks and the goods are
// skipped, but the record is still written and the mission still ends.
I32 ApplyOutcome(CSimulation& sim, const char* word, EMissionOutcome outcome) {
	if (sim.GetState() != SIMSTATE_SCENARIO)
		return sim.ReportError("%s: state is not SCENARIO", word);
	CSimSquad* pSquad = sim.GetSquad();
	// Not read again: it holds the squad's node while the hooks below run.
	const DBRef squad(pSquad);
	// The slot count is read again after every member: a hook may change the
	// deployment station.
	for (UI32 i = 0; pSquad && i < pSquad->GetSlotCount(); ++i) {
		CSimOperative* pOperative = pSquad->GetOperative(i);
		if (!pOperative)
			continue;
		const DBRef hold(pOperative);
		if (outcome == OUTCOME_VICTORY)
			pOperative->OnMissionVictory();
		else if (outcome == OUTCOME_RETREAT)
			pOperative->OnMissionRetreat();
		else
			pOperative->OnMissionDefeat();
	}
	// Only a victory reaches the event's own hook. After a retreat or a defeat the event is simply
	// removed by EndScenario.
	if (outcome == OUTCOME_VICTORY) {
		if (CSimEvent* pEvent = sim.GetCurrentEvent()) {
			const DBRef hold(pEvent);
			pEvent->OnVictory();
		}
	}
	// The goods are added for all three outcomes, defeat included. A key that is absent adds zero,
	// and an "out_state" that is missing or of another class adds nothing.
	const DBRef out = sim.GetScenarioNode().FindChild("out_state");
	if (pSquad && IsKindOf(out.Get(), &CScenarioIOState::s_ClassDesc)) {
		CSimModResources carried = pSquad->GetResources();
		carried.AddFunds(out.GetI32("cash", 0));
		carried.AddBiologicalSamples(out.GetI32("bio", 0));
		carried.AddResearchDocuments(out.GetI32("data", 0));
		carried.AddExperimentalTechnology(out.GetI32("tech", 0));
	}
	// A retreat leaves the round's record as it was: it counts neither as a mission won nor as a
	// defeat.
	if (outcome != OUTCOME_RETREAT) {
		if (CSimExpeditionOutput* pOutput = sim.ModExpeditionOutput(sim.RoundProgress())) {
			if (outcome == OUTCOME_VICTORY)
				pOutput->AddMission();
			else
				pOutput->SetDefeat();
		}
	}
	return sim.EndScenario();
}

} // namespace

// ---- the mission card and its validator ------------------------------------------------

CSimScenario::CSimScenario() {
	SimBindKey(*this, "level", "", &m_strLevel);
	SimBindKey(*this, "biome_requirements", "", &m_strBiomeRequirements);
	SimBindKey(*this, "zone_requirements", "", &m_strZoneRequirements);
	SimBindKey(*this, "tag_requirements", "", &m_strTagRequirements);
	SimBindKey(*this, "setting", "", &m_strSetting);
}

// Adds to the tags already set instead of replacing them. Items that start with "o_" or "e_" are
// dropped, so "night,o_x" contributes only "night", and a card that requires "o_x" cannot be
// matched through it.
void CScenarioValidator::SetTags(const String& tags) {
	const TArray<String> items = SplitCommaList(tags);
	for (UI32 i = 0; i < items.GetCount(); ++i) {
		const String& item = items[i];
		const bool bMarker = item.GetLength() >= 2 && (item.StartsWith("o_") || item.StartsWith("e_"));
		if (!bMarker)
			MergeCommaList(m_strTags, item);
	}
}

bool CScenarioValidator::IsValid(const CSimCard* pCard) {
	if (!pCard || !IsKindOf(pCard, &CSimScenario::s_ClassDesc))
		return false;
	const CSimScenario& card = static_cast<const CSimScenario&>(*pCard);
	// Biome and zone restrict only when both sides name one. A card for "jungle,desert" accepts
	// "desert" and refuses "swamp", while a validator without a biome accepts it.
	if (!m_strBiome.IsEmpty() && !card.GetBiomeRequirements().IsEmpty() && !HasTag(card.GetBiomeRequirements(), m_strBiome))
		return false;
	if (!m_strZone.IsEmpty() && !card.GetZoneRequirements().IsEmpty() && !HasTag(card.GetZoneRequirements(), m_strZone))
		return false;
	// Tags are stricter than biome and zone: a card that requires tags is refused even when the
	// validator has none, and each required tag must be present.
	if (!card.GetTagRequirements().IsEmpty() && !HasAllTags(card.GetTagRequirements(), m_strTags))
		return false;
	return true;
}

// ---- choosing a mission ------------------------------------------------------------------

CSimScenario* CSimulation::GetScenario() {
	// The card in play is the first child of "scenario", which is why StartScenario clears the
	// node before it adds one.
	const DBRef card = m_Campaign.FindChild("scenario").GetChild(0);
	return IsKindOf(card.Get(), &CSimScenario::s_ClassDesc) ? static_cast<CSimScenario*>(card.Get()) : nullptr;
}

// The hand-over node comes from the application host, not from the campaign, so without a host
// this is null.
DBRef CSimulation::GetScenarioNode() {
	ISimAppHost* pHost = GetSimAppHost();
	return pHost ? pHost->GetScenarioNode() : DBRef();
}

CSimScenario* CSimulation::FindAppropriateScenario(CSimEvent* pEvent) {
	if (!pEvent)
		return nullptr;
	const String& mission = pEvent->GetMission();
	// A named mission is taken as it is, or not at all.
	if (!mission.IsEmpty())
		return FindSimChild<CSimScenario>(GetScenarioDefs(), mission);

	CSimCardDeck deck(GetScenarioDefs(), DBRef());
	CScenarioValidator validator;
	const Vec2f location = pEvent->GetLocation();
	validator.SetBiome(GetBiomeNameAt(location));
	validator.SetZone(FindZoneId(location));
	validator.SetTags(pEvent->GetEventTags());
	// An event bound to other biomes than the one it stands in is matched
	// with the first it asks for.
	const String& biomes = pEvent->Data()->GetBiomeRequirements();
	// For an event that asks for "desert,swamp" but stands in "jungle", the validator's biome
	// becomes "desert". The zone stays the one found at the event's location.
	if (!biomes.IsEmpty() && !HasTag(biomes, validator.GetBiome())) {
		const TArray<String> items = SplitCommaList(biomes);
		if (items.GetCount() > 0)
			validator.SetBiome(items[0]);
	}
	if (CSimScenario* pCard = AsScenario(deck.Draw(&validator)))
		return pCard;
	ReportError("FindAppropriateScenario: no valid scenario!");
	return nullptr;
}

// Works from the definition alone, with no place on the map, so the first biome and first zone it
// asks for stand in for the location. Where it asks for none, that test is left open. A mission
// named by the definition is returned as it is, without looking for a card.
String CSimulation::FindAppropriateLevel(const CSimEventData* pData) {
	if (!pData)
		return String();
	if (!pData->GetMission().IsEmpty())
		return pData->GetMission();
	CSimCardDeck deck(GetScenarioDefs(), DBRef());
	CScenarioValidator validator;
	const TArray<String> biomes = SplitCommaList(pData->GetBiomeRequirements());
	const TArray<String> zones = SplitCommaList(pData->GetZoneRequirements());
	if (biomes.GetCount() > 0)
		validator.SetBiome(biomes[0]);
	if (zones.GetCount() > 0)
		validator.SetZone(zones[0]);
	validator.SetTags(pData->GetEventTags());
	if (CSimScenario* pCard = AsScenario(deck.Draw(&validator)))
		return pCard->GetLevel();
	ReportError("FindAppropriateLevel: no valid scenario!");
	return String();
}

// ---- starting and ending a mission ------------------------------------------------------

I32 CSimulation::StartEventScenario(CSimEvent* pEvent) {
	if (!pEvent)
		return 0;
	const DBRef hold(pEvent);
	CSimScenario* pCard = FindAppropriateScenario(pEvent);
	// An event of category "editor" goes on without a card; the others take the short way below.
	if (!pCard && !pEvent->GetCategory().Equals(String("editor"), false)) {
		// No mission fits: the campaign enters SCENARIO without a card and the
		// application ends it at once as won.
		m_Campaign.GetOrCreateChild("scenario").RemoveChildren(nullptr);
		// StartScenario is not run here, so no "in_state" is made and GetScenario finds no card
		// while this state lasts.
		SetState(SIMSTATE_SCENARIO);
		return 1;
	}
	const DBRef settings = m_Campaign.GetOrCreateChild(kSettingsNode);
	const Vec2f location = pEvent->GetLocation();
	settings.SetString("title", pEvent->GetTitle());
	settings.SetString("description", pEvent->GetDescription());
	settings.SetString("event_tags", pEvent->GetEventTags());
	settings.SetUI32("severity", pEvent->GetSeverity());
	settings.SetString("biome", GetBiomeNameAt(location));
	settings.SetString("zone", FindZoneId(location));
	// Without a card, "level" and "setting" keep their earlier values, or StartScenario falls back
	// to its defaults.
	if (pCard) {
		settings.SetString("level", pCard->GetLevel());
		settings.SetString("setting", pCard->GetSetting());
	}
	return StartScenario();
}

I32 CSimulation::StartScenario() {
	const DBRef cards = m_Campaign.GetOrCreateChild("scenario");
	// GetScenario reads the first child, so a card left from an earlier mission would be taken for
	// the new one.
	cards.RemoveChildren(nullptr);
	cards.CreateChild("sim_Scenario", "scenario");
	CSimScenario* pCard = GetScenario();
	if (!pCard)
		return ReportError("StartScenario: failed to create scenario");

	const DBRef handOver = GetScenarioNode();
	// Removed first so that nothing from an earlier mission, such as its squad list, carries over.
	// The error returns come before SetState, so a failed start leaves the campaign's state
	// unchanged.
	handOver.RemoveChild("in_state");
	const DBRef in = handOver.CreateChild("scenario_io_state", "in_state");
	if (!IsKindOf(in.Get(), &CScenarioIOState::s_ClassDesc))
		return ReportError("StartScenario: failed to create CScenarioIOState");
	CScenarioIOState* pIn = static_cast<CScenarioIOState*>(in.Get());
	Print("StartScenario: scenario engaged");

	const DBRef settings = m_Campaign.GetOrCreateChild(kSettingsNode);
	// A mission entered without an event (a stage jumped to) is titled from
	// the language files, never by a placeholder the player would read.
	const String defaultLevel("default level"), defaultTitle("scn_default_title"),
		defaultDescription("default description"), none, jungle("jungle"), defaultZone("z1a");
	const DBRef card(pCard);
	// The values are split by reader: level, title and description go on the campaign's card, the
	// rest into "in_state". A default is used only when the settings lack the key.
	card.SetString("level", settings.GetString("level", defaultLevel));
	card.SetString("title", settings.GetString("title", defaultTitle));
	card.SetString("description", settings.GetString("description", defaultDescription));
	pIn->SetTags(settings.GetString("event_tags", none));
	in.SetUI32("severity", settings.GetUI32("severity", 1));
	in.SetString("biome", settings.GetString("biome", jungle));
	in.SetString("zone", settings.GetString("zone", defaultZone));
	in.SetString("setting", settings.GetString("setting", jungle));

	if (CSimSquad* pSquad = GetSquad())
		pSquad->FillScenarioInState(in);
	// The squad is described before the state changes, and the save comes after it, so the game is
	// saved with the campaign already in SCENARIO.
	SetState(SIMSTATE_SCENARIO);
	SaveGame();
	return 1;
}

// The card stays under "scenario" until the next start clears it. The state changes before the
// save, so the saved campaign stands on the world map.
I32 CSimulation::EndScenario() {
	GetScenarioNode().RemoveChild("in_state");
	m_Campaign.GetOrCreateChild("event").RemoveChildren(nullptr);
	SetState(SIMSTATE_WORLD_MAP);
	SaveGame();
	return 1;
}

// ---- outcome commands ----------------------------------------------------------------------

I32 CSimulation::Command_ScenarioVictory(const TArray<String>&) {
	return ApplyOutcome(*this, "scenario_victory", OUTCOME_VICTORY);
}

I32 CSimulation::Command_ScenarioRetreat(const TArray<String>&) {
	return ApplyOutcome(*this, "scenario_retreat", OUTCOME_RETREAT);
}

I32 CSimulation::Command_ScenarioDefeat(const TArray<String>&) {
	return ApplyOutcome(*this, "scenario_defeat", OUTCOME_DEFEAT);
}

// ---- debug launches ------------------------------------------------------------------------

I32 CSimulation::Command_PrepareLaunch(const TArray<String>& args) {
	const CSimEventData* pData = ResolveEventData(*this, args[0]);
	if (!pData)
		return ReportError("Command_PrepareLaunch: Invalid event: %s", args[0].GetText());
	const DBRef settings = m_Campaign.GetOrCreateChild(kSettingsNode);
	WriteEventSettings(settings, *pData);
	String name = pData->GetMission();
	// An event that names no mission can still restart the level in the settings, but only while a
	// mission is in progress. In other states the command just writes the settings.
	if (name.IsEmpty() && GetState() == SIMSTATE_SCENARIO) {
		const String none;
		name = settings.GetString("level", none);
	}
	// Having nothing to start counts as success here, while Command_ForceLaunch reports it as an
	// error.
	if (name.IsEmpty())
		return 1;
	// The settings are already written at this point, so a refused name leaves them changed.
	if (!IsPlainStageName(name))
		return ReportError("Command_PrepareLaunch: invalid level name: %s", name.GetText());
	QuickStartStage(name.GetText());
	return 1;
}

I32 CSimulation::Command_ForceLaunch(const TArray<String>& args) {
	const CSimEventData* pData = ResolveEventData(*this, args[0]);
	if (!pData)
		return ReportError("Command_ForceLaunch: Invalid event: %s", args[0].GetText());
	WriteEventSettings(m_Campaign.GetOrCreateChild(kSettingsNode), *pData);
	String name = pData->GetMission();
	// Unlike Command_PrepareLaunch, this searches the mission cards for a level when the event
	// names none.
	if (name.IsEmpty())
		name = FindAppropriateLevel(pData);
	if (name.IsEmpty())
		return ReportError("Command_ForceLaunch: could not find a valid scenario");
	if (!IsPlainStageName(name))
		return ReportError("Command_ForceLaunch: invalid level name: %s", name.GetText());
	QuickStartStage(name.GetText());
	return 1;
}

// ---- exploration -----------------------------------------------------------------------------

I32 CSimulation::EnterExploration() {
	const String phase = GetStoryPhase();
	// The word may stand anywhere in the phase name. It has eight letters, so the length test
	// turns away only names that could not contain it.
	if (phase.GetLength() >= 8 && strstr(phase.GetText(), "ruvuvido")) {
		// The phase concludes the mission in progress as won.
		const DBRef handOver = m_Campaign.GetParent().FindChild("scenario");
		const DBRef run = handOver.CreateChild("scenario_run_state", "run_state");
		const DBRef in = handOver.CreateChild("scenario_io_state", "in_state");
		const DBRef out = handOver.CreateChild("scenario_io_state", "out_state");
		// All three nodes are checked before anything is set, so one of the wrong class leaves the
		// campaign's state as it was. "out_state" is the node ApplyOutcome later takes the goods
		// from.
		if (IsKindOf(run.Get(), &CScenarioRunState::s_ClassDesc) && IsKindOf(in.Get(), &CScenarioIOState::s_ClassDesc) &&
			IsKindOf(out.Get(), &CScenarioIOState::s_ClassDesc)) {
			handOver.SetUI32("state", 2);
			handOver.SetUI32("outcome", 1);
			static_cast<CScenarioRunState*>(run.Get())->WriteOutState(
				static_cast<CScenarioIOState*>(in.Get()), static_cast<CScenarioIOState*>(out.Get()));
			// ApplyOutcome refuses to run in any other state, so the win could not be applied
			// without this.
			SetState(SIMSTATE_SCENARIO);
		}
	}
	// Tested after the block above: a campaign just put into SCENARIO stays there and does not go
	// to the base camp.
	if (GetState() == SIMSTATE_OUTRO)
		SetState(SIMSTATE_BASECAMP);

	// Mails that only the story sends leave, and with them the points of
	// interest they asked for. The index is looked at again after a removal.
	for (UI32 i = 0; i < GetMailCount();) {
		CSimMailRef* pMail = GetMail(i);
		// Taken before the mail is examined, because the entry is removed through it at the end of
		// the pass.
		DBRef entry(pMail);
		bool bStoryOnly = false;
		if (pMail) {
			const MailClaimList requirements = pMail->GetDrawRequirements();
			// One story-only requirement among several is enough to remove the mail.
			for (UI32 j = 0; j < requirements.GetCount() && !bStoryOnly; ++j)
				bStoryOnly = requirements[j].kind == MAILCLAIM_STORY_ONLY;
		}
		// The index moves on only when the entry stays. After mail 2 is removed, the former mail 3
		// stands at index 2 and is looked at next. A null mail also counts as staying, so the loop
		// cannot stall on it.
		if (!bStoryOnly) {
			++i;
			continue;
		}
		// The mission names are read while the mail is still in the list; the entry goes only
		// after its points of interest are gone.
		const TArray<String> missions = SplitCommaList(pMail->GetMail().GetMissions());
		for (UI32 j = 0; j < missions.GetCount(); ++j)
			RemovePointOfInterest(missions[j].GetText());
		entry.RemoveFromParent();
	}
	// The result is the number of mails left, so zero means an empty list and not a failure.
	return I32(GetMailCount());
}

} // namespace vorn
