/*
 * Jungle.h: the scene of the mission stage Scenario_Jungle_A
 * (models/samples/jungle_a.qdc), built over the stage's tile map as the
 * mission writer stores it (tools/missions/make_mission.py): every cell a
 * square at its floor and block height, coloured by its ground kind (grass,
 * mud for kind 8, deep grass for kind 9, stone where a block stands), the
 * walls of its edges as upright slabs, and the camera "view" looking over
 * the clearing from its south-west corner. Beside it the beacon the
 * mission's entity definitions show.
 */
#pragma once

#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/objects/SGSpatial.h"

#include <string>

namespace vorn {

// Null when the blob cannot be read or holds no cell; why goes to error.
TSmartPtr<CSGNode> BuildJungleScene(const std::string& tilesPath, std::string& error);
// The mission beacon (models/samples/beacon.qdc): a stone pillar 1.6 high.
TSmartPtr<CSGPolyShape> BuildBeacon();

} // namespace vorn
