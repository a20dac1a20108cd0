// Story progress: the phase bookkeeping over "/game.sim.progress", the
// endgame, exploration and debug story commands, and the locking and
// unlocking of drop points and missions that story events use.
#include "game/sim/SimRandom.h"
#include "game/sim/Simulation.h"

#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/worldmap/SimEventPrep.h"
#include "game/sim/SimLookup.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"

#include <cstring>

namespace vorn {

namespace {

// The name prefixes of a faction's ending and of its exploration that follows.
constexpr const char kEndgamePrefix[] = "endgame_";
constexpr const char kExplorePrefix[] = "explore_";
constexpr I32 kPrefixLength = 8;
static_assert(sizeof(kEndgamePrefix) - 1 == kPrefixLength && sizeof(kExplorePrefix) - 1 == kPrefixLength);

// The child of a definition list by name, ASCII case ignored; null for a name
// that could walk (empty, "..", a path).
DBConstRef FindDefinition(const DBConstRef& list, const char* name) {
	return IsValidSimId(name) ? list.FindChild(name) : DBConstRef();
}

String EndgamePhase(const String& faction) { return String(kEndgamePrefix) + faction; }

} // namespace

// ---- phases -----------------------------------------------------------------------

DBConstRef CSimulation::NextStoryPhaseDB() {
	const DBConstRef defs = GetProgressDefs();
	const String current = GetStoryPhase();
	if (current.IsEmpty())
		return defs.GetChild(0);
	const I32 count = defs.GetChildCount();
	for (I32 i = 0; i < count; ++i) {
		if (defs.GetChild(i).GetName() == current)
			return defs.GetChild(i + 1);
	}
	ReportWarning("NextStoryPhaseDB: invalid current phase: %s", current.GetText());
	return defs.GetChild(0);
}

I32 CSimulation::AdvanceStoryProgress() {
	if (IsExploreMode())
		return ReportError("AdvanceStoryProgress: not allowed in Explore Mode");
	const DBConstRef next = NextStoryPhaseDB();
	if (next.IsNull())
		return ReportError("AdvanceStoryProgress: next phase is not available");
	if (next.GetName() == GetStoryPhase())
		return ReportError("AdvanceStoryProgress: next phase is same as current");
	// An outro reached this way takes effect when the state is next read.
	m_Campaign.SetString("story_phase", next.GetName());
	return 1;
}

I32 CSimulation::SetStoryPhase(const String& phase) {
	if (IsExploreMode())
		return ReportError("AdvanceStoryProgress: not allowed in Explore Mode");
	const String current = GetStoryPhase();
	if (phase.IsEmpty() || phase == current)
		return 0;
	const DBConstRef defs = GetProgressDefs();
	const DBConstRef def = FindDefinition(defs, phase.GetText());
	if (def.IsNull())
		return 0;
	// The phase is known by its definition's own spelling from here on: the
	// next advance looks the stored name up case-sensitively, so a phase
	// typed in another case would send the story back to its start.
	const String& defined = def.GetName();
	if (defined == current)
		return 0;
	// The story only moves forward: a phase listed before the current one is
	// refused.
	const I32 count = defs.GetChildCount();
	for (I32 i = 0; i < count; ++i) {
		const String& name = defs.GetChild(i).GetName();
		if (name == defined)
			return 0;
		if (name == current)
			break;
	}

	m_Campaign.SetString("story_phase", defined);
	if (def.GetBool("is_outro", false)) {
		const String none;
		if (ISimStationHost* pHost = GetSimStationHost())
			pHost->ReportAchievement(def.GetString("achievement", none).GetText());
		SetState(SIMSTATE_OUTRO);
	}
	if (def.GetBool("is_explore", false))
		EnterExploration();
	if (ISimAppHost* pHost = GetSimAppHost())
		pHost->SaveGame();
	return 1;
}

void CSimulation::ResetStory() {
	m_Campaign.SetString("story_phase", "");
	// The lists come back empty on their next use.
	m_Campaign.RemoveChild("drop_points");
	m_Campaign.RemoveChild("points_of_interest");
	m_Campaign.FindChild("completed_missions").RemoveChildren(nullptr);
}

// ---- places -----------------------------------------------------------------------

I32 CSimulation::RemoveDropPoint(const char* name) {
	if (!name || !name[0] || !FindDropPoint(name))
		return 0;
	return m_Campaign.FindChild("drop_points").RemoveChild(name).IsValid() ? 1 : 0;
}

I32 CSimulation::RemovePointOfInterest(const char* name) {
	if (!name || !name[0] || !FindPointOfInterest(name))
		return 0;
	return m_Campaign.FindChild("points_of_interest").RemoveChild(name).IsValid() ? 1 : 0;
}

I32 CSimulation::UnlockDropPoint(const char* name) {
	if (!name || !name[0])
		return 0;
	if (FindDropPoint(name))
		return 1;
	const DBConstRef def = FindDefinition(GetDropPointDefs(), name);
	if (def.IsNull())
		return 0;
	const DBRef node = m_Campaign.GetOrCreateChild("drop_points").CreateChild("sim_EventRef", def.GetName().GetText());
	if (!IsKindOf(node.GetNode(), &CSimEvent::s_ClassDesc))
		return 0;
	static_cast<CSimEvent*>(node.GetNode())->ResolveData(def);
	return 1;
}

I32 CSimulation::UnlockMission(const char* name) {
	if (!name || !name[0])
		return 0;
	if (FindPointOfInterest(name))
		return 1;
	// A progress mission stands at the locator its definition names; any
	// other mission is placed near the squad, which needs the world map.
	Vec2f location(0.0f, 0.0f);
	DBConstRef def = FindDefinition(GetProgressMissionDefs(), name);
	if (def.IsNull()) {
		def = FindDefinition(GetPointOfInterestDefs(), name);
		if (def.IsNull())
			return 0;
		CGameWorldMap* pWorld = GetWorldMap();
		if (!pWorld) {
			QueueForWorldMap("unlock").SetString("mission", name);
			return 1;
		}
		const CSimSquad* pSquad = GetSquad();
		const Vec2f anchor = pSquad ? pSquad->GetLocation() : Vec2f(0.0f, 0.0f);
		CEventLocationGenerator generator(this);
		if (!generator.Generate(pWorld, anchor, location))
			return 0;
	}
	const DBRef node = m_Campaign.GetOrCreateChild("points_of_interest").CreateChild("sim_EventRef", name);
	if (!IsKindOf(node.GetNode(), &CSimEvent::s_ClassDesc))
		return 0;
	CSimEvent* pEvent = static_cast<CSimEvent*>(node.GetNode());
	pEvent->ResolveData(def);
	pEvent->SetLocation(location);
	pEvent->SetRoundDuration(def.GetI32("round_duration", 0));
	pEvent->SetRandomSeed(UI32(CampaignRandom()->Random31()));
	return 1;
}

// ---- commands ---------------------------------------------------------------------

I32 CSimulation::Command_Endgame(const TArray<String>& args) {
	if (IsExploreMode())
		return ReportError("Command_Endgame: not allowed in Explore Mode");
	// A faction without an ending would leave the campaign marked ended while
	// its story goes on.
	const String phase = EndgamePhase(args[0]);
	if (FindDefinition(GetProgressDefs(), phase.GetText()).IsNull())
		return ReportError("Command_Endgame: faction '%s' has no ending", args[0].GetText());
	ISimAppHost* pHost = GetSimAppHost();
	if (pHost)
		pHost->SetCampaignEnded(true);
	SetStoryPhase(phase);
	if (pHost)
		pHost->ResumeCampaign();
	return 1;
}

I32 CSimulation::Command_Explore(const TArray<String>&) {
	const DBConstRef def = GetStoryPhaseDef();
	if (!def.GetBool("is_outro", false))
		return ReportError("Command_Explore: valid only in endgame mode");
	const String& phase = def.GetName();
	if (phase.GetLength() < kPrefixLength || strncmp(phase.GetText(), kEndgamePrefix, kPrefixLength) != 0)
		return ReportError("Command_Explore: endgame story phase has invalid name: %s", phase.GetText());
	const String explore = String(kExplorePrefix) + (phase.GetText() + kPrefixLength);
	if (!SetStoryPhase(explore))
		return ReportError("Command_Explore: cannot advance story phase to: %s", explore.GetText());
	return 1;
}

I32 CSimulation::Command_Advance(const TArray<String>& args) {
	if (args.GetCount() == 0) {
		AdvanceStoryProgress();
	} else if (args[0] == String("reset")) {
		ResetStory();
		SetStoryPhase(args[0]);
	} else {
		SetStoryPhase(args[0]);
	}
	SpawnMapMarkers();
	return 1;
}

I32 CSimulation::Command_Lock(const TArray<String>& args) {
	const char* name = args[0].GetText();
	if (RemoveDropPoint(name) || RemovePointOfInterest(name))
		return 1;
	return ReportWarning("Command_Lock: can't lock '%s'", name);
}

I32 CSimulation::Command_Unlock(const TArray<String>& args) {
	const char* name = args[0].GetText();
	if (UnlockDropPoint(name) || UnlockMission(name))
		return 1;
	return ReportWarning("Command_Lock: can't unlock '%s'", name);
}

I32 CSimulation::Command_Intro(const TArray<String>&) {
	SetState(SIMSTATE_INTRO);
	if (ISimAppHost* pHost = GetSimAppHost())
		pHost->ResumeCampaign();
	return 1;
}

I32 CSimulation::Command_Outro(const TArray<String>& args) {
	SetState(SIMSTATE_OUTRO);
	if (args.GetCount() > 0) {
		ResetStory();
		AdvanceStoryProgress();
		SetStoryPhase(EndgamePhase(args[0]));
	}
	if (ISimAppHost* pHost = GetSimAppHost())
		pHost->ResumeCampaign();
	return 1;
}

} // namespace vorn
