/*
 * Basecamp.h: the sample base camp scene that makemodels writes as
 * "basecamp.qdc": for now its static collision only (the 48 x 48 ground and
 * a ramp as triangles, the ramp's side as a convex, one stored sphere body,
 * cells of 5) under a collision node; the ground's and crates' meshes join it
 * as the scene graph gains them.
 */
#pragma once

#include "engine/scene/SGSpatial.h"

namespace vorn {

TSmartPtr<CSGNode> BuildBasecampScene();

} // namespace vorn
