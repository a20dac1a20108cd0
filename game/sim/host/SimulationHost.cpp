// The simulation as the content records' host: installed while it lives.
#include "game/sim/SimSettings.h"
#include "game/sim/Simulation.h"

namespace vorn {

CSimulation::CContentHost::CContentHost(CSimulation& sim) : m_Sim(sim) { SetSimContentHost(this); }

CSimulation::CContentHost::~CContentHost() {
	// A host installed after this one (a newer simulation, a test) stays.
	if (GetSimContentHost() == this)
		SetSimContentHost(nullptr);
}

DBConstRef CSimulation::CContentHost::GetSettings() { return DBConstRef(&m_Sim.GetSettings()); }

bool CSimulation::CContentHost::IsExplore() { return m_Sim.IsExploreMode(); }

} // namespace vorn
