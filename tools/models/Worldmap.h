/*
 * Worldmap.h: the world map's terrain that makemodels writes as
 * "worldmap.qdc", built over the tile map that the world-map stage holds
 * (the blob tools/worldmap/make_worldmap.py writes, read as the game reads
 * it): a node "worldmap" holding a polygon shape "terrain", one mesh in the
 * game's lit solid material with a quad for every cell at its floor-plus-
 * block height (thick rock rising into a broken crest), cliffs and banks
 * wherever a cell stands above its neighbour, all wearing the painted
 * ground tools/terrain/paint_terrain.py draws over the same cells.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"

#include <string>

namespace vorn {

// The painted ground, laid once over the tile map's extent: u along world
// x, v along world z.
constexpr const char* WORLDMAP_GROUND_TEXTURE_PATH = "models/samples/worldmap_ground.png";

// Null when the blob cannot be read or holds no cell; why goes to error.
TSmartPtr<CSGNode> BuildWorldmapScene(const std::string& tilesPath, std::string& error);

} // namespace vorn
