/*
 * Worldmap.h: the world map's terrain that makemodels writes as
 * "worldmap.qdc", built over the tile map that the world-map stage holds
 * (the blob tools/worldmap/make_worldmap.py writes, read as the game reads
 * it): a node "worldmap" holding a polygon shape "terrain", one vertex-
 * coloured mesh with a quad for every cell at its floor-plus-block height in
 * its zone's colour (water where the floor lies below 0, rock where a block
 * stands), and upright faces wherever a cell stands above its neighbour.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"

#include <string>

namespace vorn {

// Null when the blob cannot be read or holds no cell; why goes to error.
TSmartPtr<CSGNode> BuildWorldmapScene(const std::string& tilesPath, std::string& error);

} // namespace vorn
