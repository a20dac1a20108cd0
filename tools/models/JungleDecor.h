/*
 * JungleDecor.h: the jungle's decor that the mission stage's "gdecor"
 * instances place (tools/missions/make_mission.py): a palm, a broadleaf
 * tree, a bush, a fern and a boulder, low-poly and flat-shaded, each one
 * vertex-coloured mesh in the game's lit solid material, standing on the
 * origin with +y up. They carry no collision: decor is only seen.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// Null when the mesh could not be built.
TSmartPtr<CSGNode> BuildJunglePalm();
TSmartPtr<CSGNode> BuildJungleTree();
TSmartPtr<CSGNode> BuildJungleBush();
TSmartPtr<CSGNode> BuildJungleFern();
TSmartPtr<CSGNode> BuildJungleBoulder();

} // namespace vorn
