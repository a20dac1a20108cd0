// The campaign's binding and preparation, its state, counters, progress
// stamp, per-frame update, settings and the player's stock.
#include "game/sim/Simulation.h"

#include "engine/core/math/Saturate.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/SimLookup.h"
#include "game/sim/SimRandom.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/SimSettings.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"

#include <algorithm>

namespace vorn {

namespace {

// Campaign versions this build reads: 0 is a new campaign; 23 and 24 are
// stored campaigns kept as they are.
constexpr UI32 SIM_VERSION = 1;
// Init writes 1 to "sim_version" and 24 to "sim_version_new" and reads back the larger, so its own
// campaigns load as 24. One that holds only the 1 is refused.
constexpr UI32 SIM_VERSION_NEW = 24;
constexpr UI32 SIM_VERSION_OLDEST = 23;

// State code of the progress stamp, by state.
UI64 StampStateCode(ESimState state) {
	// The codes stay within 0 to 3, two bits, because GetCampaignProgress ORs the explore flag in
	// as 4.
	switch (state) {
	case SIMSTATE_WORLD_MAP:
	case SIMSTATE_WORLD_MAP_EVENT:
	case SIMSTATE_SCENARIO:
		return 1;
	case SIMSTATE_EVACUATED:
		return 2;
	case SIMSTATE_OUTRO:
		return 3;
	default:
		return 0;
	}
}

} // namespace

// ---- binding ----------------------------------------------------------------------

bool CSimulation::Init(const DBRef& campaign) {
	if (!m_pConsole)
		return ReportError("Init: invalid console") != 0;
	if (campaign.IsNull())
		return ReportError("Init: invalid dbCampaign") != 0;

	m_Campaign = campaign.GetOrCreateChild("simulation");

	// The name comes from the save: it may only name a child, never walk.
	const DBConstRef settingsDefs = GetBasecampDefs().FindChild("settings");
	const String none;
	const String& settingsName = campaign.GetString("settings_name", none);
	// A null reference stands for both a malformed name and an unknown one, so either falls back
	// to "easy" below.
	m_Settings = IsValidSimId(settingsName) ? settingsDefs.FindChild(settingsName.GetText()) : DBConstRef();
	if (m_Settings.IsNull())
		m_Settings = settingsDefs.FindChild("easy");

	// Unsigned: a corrupt 2^31 or more must not read as a new campaign and
	// erase the stored one.
	const UI32 version = std::max(m_Campaign.GetUI32("sim_version", 0), m_Campaign.GetUI32("sim_version_new", 0));
	if (version != 0 && version != SIM_VERSION_OLDEST && version != SIM_VERSION_NEW)
		return ReportError("Init: unsupported campaign version %u", version) != 0;

	if (version == 0) {
		// A fixed seed deals every new campaign alike from its first draw.
		RestartCampaignRandom();
		// Emptied before anything is set: the counters, state, stations and funds below are all
		// written into this node and would be lost if it were cleared later.
		m_Campaign.ClearParameters();
		m_Campaign.RemoveChildren(nullptr);
		// No mission of an earlier campaign may survive.
		if (ISimAppHost* pHost = GetSimAppHost()) {
			DBRef scenario = pHost->GetScenarioNode();
			scenario.RemoveFromParent();
		}
		ResetRoundProgress();
		ResetCommandProgress();
		ResetScenarioProgress();
		ResetRecruitCounter();
		// SetState also fetches the squad and runs MaintainBaseCamp, so both happen here before
		// the stations are requested.
		SetState(SIMSTATE_BASECAMP);
		// The results of these calls are dropped; they are made for their effect on the fresh
		// campaign.
		GetRecruitmentStation();
		GetBarracksStation();
		GetDeploymentStation();
		GetSquad();
		GetHospitalStation();
		GetTreatmentStation();
		GetArmoryStation();
		GetHeadquarterStation();
		MakeFactionRefs();
		GetResources().AddFunds(GetSettings().m_iStartingFunds);
		AdvanceStoryProgress();
		// The mission is tried only when no drop point could be unlocked, and the warning needs
		// both to fail.
		if (!UnlockDropPoint("dp_0") && !UnlockMission("dp_0"))
			ReportWarning("Command_Lock: can't unlock '%s'", "dp_0");
		// Through the "sim" console command like a typed line, on a console of
		// our own so that a line running on the application's console is not
		// disturbed.
		CDBConsole console(m_pConsole);
		console.Execute("sim generate");
	}

	// Stored campaigns pass here too, so one loaded as 23 is marked 24 from now on.
	m_Campaign.SetUI32("sim_version", SIM_VERSION);
	m_Campaign.SetUI32("sim_version_new", SIM_VERSION_NEW);
	CreateBuiltInEventData();
	ResolveEvents();
	MaintainBaseCamp();

	switch (GetState()) {
	case SIMSTATE_BASECAMP: {
		for (CSimStation* pStation : {GetBarracksStation(), GetRecruitmentStation()}) {
			// The null test sits in the loop condition, so a missing station is skipped without
			// ending the outer loop.
			for (UI32 i = 0; pStation && i < pStation->GetSlotCount(); ++i) {
				if (CSimOperative* pOperative = pStation->GetOperative(i))
					pOperative->ResetHealthAndMorale();
			}
		}
		if (CSimSquad* pSquad = GetSquad())
			pSquad->RefundAllItems(1.0f);
		break;
	}
	// A campaign stored in the middle of a map event has its preparation queued again on loading.
	case SIMSTATE_WORLD_MAP_EVENT:
		QueueForWorldMap("prepare_event");
		break;
	default:
		break;
	}
	return true;
}

void CSimulation::MakeFactionRefs() {
	// Both sides are widened to 64 bits, so the comparison is signed whatever type the count has.
	for (UI32 i = 0; I64(i) < I64(GetFactionDefs().GetChildCount()); ++i)
		GetFactionRefAt(i);
}

// ---- state --------------------------------------------------------------------------

ESimState CSimulation::GetState() const {
	// Reading the state can write it: while the story phase is marked as outro, the stored state
	// is forced to SIMSTATE_OUTRO, whatever SetState stored before.
	const DBConstRef phase = GetStoryPhaseDef();
	if (phase.GetBool("is_outro", false))
		m_Campaign.SetI32("state", SIMSTATE_OUTRO);
	const I32 state = m_Campaign.GetI32("state", SIMSTATE_BASECAMP);
	// The stored number may come from a save, so it is clamped into the enum's range; a value
	// above SIMSTATE_OUTRO reads as SIMSTATE_OUTRO. The stored value itself is left alone.
	return ESimState(std::clamp(state, I32(SIMSTATE_INTRO), I32(SIMSTATE_OUTRO)));
}

I32 CSimulation::SetState(ESimState state) {
	// Taken before the new state is stored, since the return from a scenario can only be
	// recognised by the old one.
	const ESimState old = GetState();
	if (state == SIMSTATE_WORLD_MAP && old == SIMSTATE_SCENARIO) {
		CSimSquad* pSquad = GetSquad();
		// With anyone incapacitated this event is not queued; Update then raises the incapacitated
		// or concluded event on the world map instead.
		if (pSquad && pSquad->CountFit() > 0 && pSquad->CountIncapacitated() == 0)
			QueueForWorldMap("event_squad");
	}
	m_Campaign.SetI32("state", state);
	Print("state: %d\r\n", I32(state));
	if (state == SIMSTATE_SCENARIO || state == SIMSTATE_BASECAMP) {
		if (CSimSquad* pSquad = m_Campaign.IsValid() ? GetSquad() : nullptr) {
			if (state == SIMSTATE_SCENARIO)
				pSquad->Pause();
			else
				pSquad->ClearPath(false);
		}
	}
	return MaintainBaseCamp();
}

String CSimulation::GetStoryPhase() const {
	const String none;
	return m_Campaign.GetString("story_phase", none);
}

DBConstRef CSimulation::GetStoryPhaseDef() const {
	const String phase = GetStoryPhase();
	// The phase comes from the campaign data, so it is checked as an id before it is used to look
	// up a child.
	if (!IsValidSimId(phase))
		return DBConstRef();
	return const_cast<CSimulation*>(this)->GetProgressDefs().FindChild(phase.GetText());
}

bool CSimulation::IsExploreMode() const { return GetStoryPhaseDef().GetBool("is_explore", false); }

// ---- counters -----------------------------------------------------------------------

UI32 CSimulation::RoundProgress() const { return m_Campaign.GetUI32("round_progress", 0); }
UI32 CSimulation::CommandProgress() const { return m_Campaign.GetUI32("command_progress", 0); }
UI32 CSimulation::ScenarioProgress() const { return m_Campaign.GetUI32("scenario_progress", 0); }
void CSimulation::ResetRoundProgress() { m_Campaign.SetUI32("round_progress", 0); }
void CSimulation::ResetCommandProgress() { m_Campaign.SetUI32("command_progress", 0); }
void CSimulation::ResetScenarioProgress() { m_Campaign.SetUI32("scenario_progress", 0); }
void CSimulation::ResetRecruitCounter() { m_Campaign.SetUI32("recruit_counter", 0); }
void CSimulation::IncCommandProgress() { m_Campaign.SetUI32("command_progress", CommandProgress() + 1); }

// Packs state code, scenario, command and round progress into one number. On the world map in
// explore mode the code is 1 | 4 = 5; the outro stays 3, as it never takes the explore bit.
UI64 CSimulation::GetCampaignProgress() const {
	UI64 code = StampStateCode(GetState());
	if (GetState() != SIMSTATE_OUTRO && IsExploreMode())
		code |= 4;
	const UI64 s = ScenarioProgress(), c = CommandProgress(), r = RoundProgress();
	return ((s << m_aProgressShifts[0]) & m_aProgressMasks[0]) + ((c << m_aProgressShifts[1]) & m_aProgressMasks[1]) +
		   ((code << m_aProgressShifts[2]) & m_aProgressMasks[2]) + (r << m_aProgressShifts[3]);
}

// ---- frame --------------------------------------------------------------------------

void CSimulation::Update(Real32 fDt) {
	if (m_Campaign.IsNull())
		return;
	if (GetState() == SIMSTATE_SCENARIO) {
		m_fMissionTime += fDt;
		// The remainder is dropped and one call adds at most one step: with fDt at 0.4 the sum
		// passes 1 at 1.2, progress rises by one and timing restarts from 0.
		if (m_fMissionTime > 1.0f) {
			m_fMissionTime = 0.0f;
			m_Campaign.SetUI32("scenario_progress", SatAdd(ScenarioProgress(), UI32(1)));
		}
	} else {
		// Scenario progress is zeroed on each update outside a scenario, so every scenario counts
		// from 0.
		ResetScenarioProgress();
	}
	CSimSquad* pSquad = GetSquad();
	if (GetState() == SIMSTATE_WORLD_MAP && GetWorldMap() && pSquad) {
		if (pSquad->CountIncapacitated() == 0) {
			pSquad->Advance(fDt);
		} else {
			// Someone went down: the squad stops for the incapacitated event,
			// or, with nobody fit left, the expedition is lost.
			const bool bLost = pSquad->CountFit() == 0;
			// The defeat is recorded in the current round's output before the concluded event is
			// triggered.
			if (bLost)
				ModExpeditionOutput(RoundProgress())->SetDefeat();
			// Events already in the list are discarded first, so they cannot compete with the one
			// triggered next.
			GetEventList().RemoveChildren(nullptr);
			TriggerEvent(DBConstRef(bLost ? GetConcludedData() : GetIncapacitatedData()), String(bLost ? "concluded" : "incapacitated"));
		}
	}
	// The state is read afresh, because the event triggered above may have changed it. Speech is
	// updated in every state and told whether the squad is on the map.
	if (pSquad)
		pSquad->UpdateSpeech(GetState() == SIMSTATE_WORLD_MAP, fDt);
}

// ---- settings and stock -----------------------------------------------------------------

const CSimSettings& CSimulation::GetSettings() const {
	// The node's class is checked before the downcast; a null or foreign node yields the defaults,
	// so callers need no null test. The reference is into the bound node, so do not keep it across
	// another Init.
	const CMetaData* pNode = m_Settings.Get();
	if (pNode && IsKindOf(pNode, &CSimSettings::s_ClassDesc))
		return static_cast<const CSimSettings&>(*pNode);
	return CSimSettings::GetDefault();
}

TSimResources<DBConstRef> CSimulation::GetResources() const {
	// The const overload only looks the node up, while the other creates it when missing; which
	// one runs depends on the constness of the campaign object.
	return TSimResources<DBConstRef>(DBConstRef(m_Campaign.FindChild("resources")));
}

CSimModResources CSimulation::GetResources() { return CSimModResources(m_Campaign.GetOrCreateChild("resources")); }

} // namespace vorn
