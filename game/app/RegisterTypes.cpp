#include "game/app/RegisterTypes.h"

#include "engine/audio/AudioPreset.h"
#include "engine/db/Database.h"
#include "game/app/Profile.h"
#include "game/sim/Simulation.h"

namespace vorn {

void RegisterAppNodeTypes(CDatabase& db) {
	db::CDB_profile::RegisterCreator(db);
	// The campaign's own node types ("sim_Scenario" to "sim_Card").
	CSimulation::RegisterNodeTypes(db);
	db.RegisterCreator(&CDBAudioPreset::s_Creator);
}

} // namespace vorn
