// The squad's commands on the world map: deploying from the base camp,
// evacuating, planning a route and starting, pausing and dropping it, the
// debug teleport, and the slot that keeps the squad's last route search.
#include "engine/core/text/StringUtil.h"
#include "game/scenario/PathFinder.h"
#include "game/sim/host/SimArgs.h"
#include "game/sim/host/SimAppHost.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

void SaveGame() {
	if (ISimAppHost* pHost = GetSimAppHost())
		pHost->SaveGame();
}

} // namespace

IAIPathFinder* CSimulation::GetLastRouteSearch() const { return m_spLastRouteSearch.Get(); }

void CSimulation::SetLastRouteSearch(IAIPathFinder* pFinder) { m_spLastRouteSearch = pFinder; }

I32 CSimulation::Command_Deploy(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("deploy: state is not BASECAMP");
	Vec2f target(0, 0);
	bool bLandLater = false;
	// Only the exact word: the editor's squad starts at map (0, 0).
	if (!(args[0] == String("editor"))) {
		CSimEvent* pDropPoint = FindDropPoint(args[0].GetText());
		if (!pDropPoint)
			return ReportError("deploy: invalid drop point");
		// A drop point placed by a map locator has no position until the map
		// is loaded (the camp holds none): the squad lands there when the map
		// comes, not at the origin the locator's absence would give.
		if (!GetWorldMap() && !pDropPoint->GetLocationName().IsEmpty())
			bLandLater = true;
		else
			target = pDropPoint->GetLocation();
	}
	// The squad stands at the target with no route and takes the deployment
	// station's line-up.
	if (CSimSquad* pSquad = GetSquad())
		pSquad->Deploy(target);
	Print("deploy: squad deployed at %s", args[0].GetText());

	ResetCommandProgress();
	m_Campaign.FindChild("event").RemoveChildren(nullptr);
	// Queued after the event list is cleared, and only for this flight: an
	// earlier flight's landing still waiting would put this squad there.
	const DBRef pending = m_Campaign.GetOrCreateChild("wait_for_wm");
	while (pending.FindChild(kLandSquadAction).IsValid())
		pending.RemoveChild(kLandSquadAction);
	if (bLandLater)
		QueueForWorldMap(kLandSquadAction).SetString("drop_point", args[0].GetText());
	// A new expedition counts its missions from 0.
	ISimStationHost* pHost = GetSimStationHost();
	if (const DBRef profile = pHost ? pHost->GetProfile() : DBRef())
		profile.SetUI32("missions_completed_day", 0);
	SetState(SIMSTATE_WORLD_MAP);
	SaveGame();
	return 1;
}

I32 CSimulation::Command_Evac(const TArray<String>&) {
	if (!m_pConsole)
		return ReportError("evac: invalid console");
	if (GetState() != SIMSTATE_WORLD_MAP)
		return ReportError("evac: state is not WORLD_MAP");
	if (CSimSquad* pSquad = GetSquad())
		pSquad->Evacuate();
	if (GetStoryPhaseDef().GetBool("advance_on_evac", false))
		AdvanceStoryProgress();
	Print("evac: squad evacuated");
	m_Campaign.FindChild("event").RemoveChildren(nullptr);
	SetState(SIMSTATE_EVACUATED);
	SaveGame();
	return 1;
}

I32 CSimulation::Command_MovePlan(const TArray<String>& args) {
	if (GetState() != SIMSTATE_WORLD_MAP)
		return ReportError("move_plan: state is not WORLD_MAP");
	CGameWorldMap* pMap = GetWorldMap();
	if (!pMap)
		return ReportError("move_plan: World Map not registered");
	// A word that is no number (the console hands "1e38" on as "1" and
	// "e38") reads NaN, and "inf" or a long digit string read as what they
	// are: planning refuses them like any place it cannot reach.
	const Vec2f target(SimArgToReal(args[0]), SimArgToReal(args[1]));
	CSimSquad* pSquad = GetSquad();
	if (!pSquad || !pSquad->PlanRoute(pMap, target))
		return ReportError("move_plan: location unreachable");
	Print("move_plan: plotted path for squad");
	return 1;
}

I32 CSimulation::Command_MoveStart(const TArray<String>&) {
	if (GetState() != SIMSTATE_WORLD_MAP)
		return ReportError("move_start: state is not WORLD_MAP");
	CSimSquad* pSquad = GetSquad();
	if (!pSquad || !pSquad->StartMoving())
		return ReportError("move_start: failed due to lack of planning");
	Print("move_start: squad is now moving");
	return 1;
}

I32 CSimulation::Command_MoveStop(const TArray<String>&) {
	if (GetState() != SIMSTATE_WORLD_MAP)
		return ReportError("move_stop: state is not WORLD_MAP");
	if (CSimSquad* pSquad = GetSquad())
		pSquad->StopAndForget();
	Print("move_stop: squad halted and discarded its plan");
	return 1;
}

I32 CSimulation::Command_MovePause(const TArray<String>&) {
	if (GetState() != SIMSTATE_WORLD_MAP)
		return ReportError("move_pause: state is not WORLD_MAP");
	if (CSimSquad* pSquad = GetSquad())
		pSquad->Halt();
	Print("move_pause: squad halted");
	return 1;
}

I32 CSimulation::Command_Teleport(const TArray<String>&) {
	if (CSimSquad* pSquad = GetSquad())
		pSquad->TeleportToEnd();
	return 1;
}

} // namespace vorn
