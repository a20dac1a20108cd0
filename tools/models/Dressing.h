/*
 * Dressing.h: the base camp's decor and fog bank. rock.qdc: a grey boulder
 * of two boxes; tree.qdc: a trunk under a two-tier crown; both stand on
 * their origin. fog_bank.qdc: a flattened ball about its origin over the
 * camp's pond in the game's fog material ("aFOG"), which the fog pass
 * draws over the scene.
 */
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// Null when a mesh could not be built.
TSmartPtr<CSGNode> BuildRock();
TSmartPtr<CSGNode> BuildTree();
// The fog bank's radii: across the pond, and up and down from its middle.
constexpr float FOG_BANK_RADIUS = 3.0f;
constexpr float FOG_BANK_HEIGHT = 1.1f;
TSmartPtr<CSGNode> BuildFogBank();

} // namespace vorn
