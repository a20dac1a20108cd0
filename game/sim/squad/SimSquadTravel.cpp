// The squad's travel along its route, one frame at a time, and the travel
// events it raises on the way: arrival, random encounters every
// "squad_event_distance" map units away from sites, and the story phase's
// scripted event at half and full route length. Events are raised as
// "sim event ..." lines on the simulation's console, as a typed line would.
#include "game/sim/squad/SimSquad.h"

#include "engine/db/console/CommandLine.h"
#include "engine/db/console/DBConsole.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/stations/SimStationInternal.h"
#include "game/sim/Simulation.h"

#include <cmath>

namespace vorn {

namespace {

// No random encounter comes while a site lies closer than this (map units).
constexpr Real32 ENCOUNTER_SITE_CLEARANCE = 70.0f;

void RunEventLine(CSimulation& sim, const char* word, bool bQuoted) {
	SCommandLine line("sim");
	line.AddWord("event");
	// A phase's event name comes from data: quoted, it stays one word.
	if (bQuoted)
		line.AddQuoted(word);
	else
		line.AddWord(word);
	sim.GetConsole()->Execute(line.GetText());
}

} // namespace

void CSimSquad::Advance(Real32 fDt) {
	UpdateMapMarkers(fDt);
	CSimulation* pSim = SimStn::Simulation();
	CSimSquadPath* pPath = static_cast<CSimSquadPath*>(GetPath());
	if (!pPath || !pSim || !pSim->GetConsole() || !m_bMoving)
		return;
	const Real32 d = Real32(pSim->GetSquadSpeed()) * fDt;
	Real32 t = GetSegmentT();
	if (CSimExpeditionOutput* pOutput = pSim->ModExpeditionOutput(pSim->RoundProgress()))
		pOutput->AddTravelled(d);
	if (pPath->Advance(t, d)) {
		// Arrived; "segment_t" keeps its last value.
		m_vLocation = pPath->GetDestination();
		m_bMoving = false;
		RunEventLine(*pSim, "squad", false);
		return;
	}
	SetSegmentT(t);
	m_vLocation = pPath->PositionAt(t);
	const DBRef path(pPath);
	const Real32 fTravelled = Real32(pPath->GetTravelled()) + d;
	path.SetReal("travelled", fTravelled);

	const DBConstRef phase = pSim->GetStoryPhaseDef();
	const String none;
	if (!phase.GetString("map_controlled_destination", none).IsEmpty() && pPath->GetWaypointCount() >= 2) {
		// The story steers this route: its one scripted event, and no encounter.
		const String event = phase.GetString("force_travel_event", none);
		if (event.IsEmpty())
			return;
		const ISimSquadWaypoint* pFirst = pPath->GetWaypoint(0);
		const ISimSquadWaypoint* pLast = pPath->GetWaypoint(pPath->GetWaypointCount() - 1);
		if (!pFirst || !pLast)
			return;
		const Vec2f span = pLast->GetLocation() - pFirst->GetLocation();
		const Real32 fSpan = std::sqrt(span.x * span.x + span.y * span.y);
		const Real32 fBefore = fTravelled - d;
		const bool bHalf = fTravelled >= fSpan / 2 && fBefore < fSpan / 2;
		const bool bFull = fTravelled >= fSpan && fBefore < fSpan;
		if (!bHalf && !bFull)
			return;
		RunEventLine(*pSim, event.GetText(), true);
		if (CSimExpeditionOutput* pOutput = pSim->ModExpeditionOutput(pSim->RoundProgress()))
			pOutput->AddEvent();
		pSim->AdvanceStoryProgress();
		// The event may have replaced the route: write to the one there is now.
		if (CSimSquadPath* pNow = static_cast<CSimSquadPath*>(GetPath()))
			DBRef(pNow).SetReal("travelled", 0.0f);
		return;
	}

	const Real32 fEventDistance = Real32(pSim->GetSquadEventDistance());
	if (fTravelled > fEventDistance && !pSim->IsNearEventLocation(m_vLocation, ENCOUNTER_SITE_CLEARANCE)) {
		path.SetReal("travelled", fTravelled - fEventDistance);
		RunEventLine(*pSim, "random", false);
	}
}

} // namespace vorn
