#include "game/sim/worldmap/SimWorldMapSource.h"

#include "game/sim/Simulation.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/worldmap/SimEvent.h"

namespace vorn {

bool CSimWorldMapSource::FindDestination(const String& name, SWorldMapPlace& out) {
	if (name.IsEmpty())
		return false;
	CSimEvent* pPlace = m_Sim.FindPointOfInterest(name.GetText());
	if (!pPlace)
		pPlace = m_Sim.FindDropPoint(name.GetText());
	if (!pPlace)
		return false;
	out.m_Node = pPlace;
	out.m_vMap = pPlace->GetLocation();
	return true;
}

I32 CSimWorldMapSource::GetState() const { return I32(m_Sim.GetState()); }

bool CSimWorldMapSource::FindZone(const String& name, SWorldMapZone& out) {
	CSimMapZone* pZone = name.IsEmpty() ? nullptr : m_Sim.FindZone(name.GetText());
	if (!pZone)
		return false;
	out.m_strTitle = pZone->GetTitle();
	out.m_uiSeverity = pZone->GetSeverity();
	return true;
}

UI32 CSimWorldMapSource::GetSquadStrength() const {
	CSimSquad* pSquad = m_Sim.GetSquad();
	return pSquad ? pSquad->GetStrength() : 0;
}

void CSimWorldMapSource::SpawnMapMarkers() { m_Sim.SpawnMapMarkers(); }

} // namespace vorn
