/*
 * SimStationInternal.h: what the slot containers and stations ask of the
 * simulation of their host (else the operatives' one), in one place.
 * Private to their sources. Without one, or while it holds no campaign,
 * every answer is neutral: no simulation, no barracks (its name stays
 * "barracks"), no funds. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

class CSimStation;
class CSimulation;

namespace SimStn {

// That simulation when it holds a campaign; else null.
CSimulation* Simulation();
// The campaign's barracks, created when missing; null without a simulation.
CSimStation* Barracks();
// What an unassigned operative's "station" holds.
String BarracksName();
// The player's funds, and a change of them stored at 0 or more.
I32 PlayerFunds();
void AddFunds(I32 amount);

} // namespace SimStn
} // namespace vorn
