#include "game/sim/worldmap/SimWorldMapSource.h"

#include "game/sim/Simulation.h"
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

} // namespace vorn
