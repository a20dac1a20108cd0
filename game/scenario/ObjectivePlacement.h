/*
 * ObjectivePlacement.h: where an objective's spot (a child of a capture
 * objective's "spots") stands in the level. Until spots are placed by the
 * level's locators nothing is placed, and an objective made of spots alone
 * has nothing left to do. Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"

namespace vorn {

class CScenarioEntity;
class CScenarioRunState;

// The mission record made for the spot, or null when none could be placed.
CScenarioEntity* PlaceObjectiveSpot(CScenarioRunState& run, const DBRef& spot);

} // namespace vorn
