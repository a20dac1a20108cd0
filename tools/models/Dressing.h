/*
 * Dressing.h: the base camp's decor and fog bank. rock.qdc: a grey boulder
 * of two boxes; tree.qdc: a trunk under a two-tier crown; both stand on
 * their origin. fog_box.qdc: a box about its origin the size of the
 * camp's pond (half extents 2.2, 0.75, 2.2) in the game's fog material
 * ("aFOG"), which the fog pass draws over the scene.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// Null when a mesh could not be built.
TSmartPtr<CSGNode> BuildRock();
TSmartPtr<CSGNode> BuildTree();
TSmartPtr<CSGNode> BuildFogBox();

} // namespace vorn
