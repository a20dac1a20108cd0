/*
 * Basecamp.h: the sample base camp scene that makemodels writes as
 * "basecamp.qdc": a grid culler over the 48 x 48 yard (6 x 6 cells of 8, the
 * focus following the camera) holding the ground as a linear cull mesh of
 * the same cells (textured with the yard, Yard.h), six crates, the
 * stations' buildings (Buildings.h: "barracks_hut", "recruitment_tent",
 * "headquarters", "hospital_tent", "armory_shed"), the gate, the ramp's
 * wedge, in a node "cameras" the camera "view" over the yard and, in a
 * node "static", a collision node with the yard's static collision (the
 * ground and a ramp as triangles, the ramp's side as a convex, one stored
 * sphere body, cells of 5).
 */
#pragma once

#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/cull/SGGrid2Culler.h"

namespace vorn {

// Null without a crate or when the ground could not be built.
TSmartPtr<CSGGrid2Culler> BuildBasecampScene(CPolyMesh* pCrate);

} // namespace vorn
