/*
 * Jungle.h: the scene of the mission stage Scenario_Jungle_A
 * (models/samples/jungle_a.qdc), built over the stage's tile map as the
 * mission writer stores it (tools/missions/make_mission.py): the shape
 * "clearing", every cell a square at its floor height and a ring of jungle
 * floor round the walls, wearing the ground tools/terrain/paint_terrain.py
 * paints over the same cells (grass, mud, deep grass, the evacuation pad,
 * the ruin's flagstones); the shape "walls", the blocks and the walls of the
 * cells' edges as slabs of coursed stone; both in the game's lit solid
 * material. The camera "view" looks over the clearing from its south-west
 * corner. Beside it the beacon the mission's entity definitions show.
 */
#pragma once

#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/objects/SGSpatial.h"

#include <string>

namespace vorn {

constexpr const char* JUNGLE_GROUND_TEXTURE_PATH = "models/samples/jungle_ground.png";
constexpr const char* JUNGLE_STONE_TEXTURE_PATH = "models/samples/stone_wall.png";

// Null when the blob cannot be read or holds no cell; why goes to error.
TSmartPtr<CSGNode> BuildJungleScene(const std::string& tilesPath, std::string& error);
// The mission beacon (models/samples/beacon.qdc): a stone pillar 1.6 high.
TSmartPtr<CSGPolyShape> BuildBeacon();

} // namespace vorn
