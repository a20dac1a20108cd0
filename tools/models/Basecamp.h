/*
 * Basecamp.h: the sample base camp scene that makemodels writes as
 * "basecamp.qdc": the game's culler over the 48 x 48 yard (6 x 6 cells of
 * 8) whose written form is baked, each cell's scenery merged into one node:
 * the ground tile by tile (textured with the yard, Yard.h), the pond, six
 * crates, the stations' buildings (Buildings.h: "barracks_hut",
 * "recruitment_tent", "headquarters", "hospital_tent", "armory_shed"), the
 * gate with its clip "open" and the ramp's wedge. A group "fixed" keeps
 * what the level reads: the placements, the shed's collision boxes, in a
 * node "cameras" the cameras "view" and "cam_overlook" and, in a node
 * "static", a collision node with the yard's static collision (the ground
 * and a ramp as triangles, the ramp's side as a convex, one stored sphere
 * body, cells of 5).
 */
#pragma once

#include "engine/scene/mesh/PolyMesh.h"
#include "game/world/scene/GameCuller.h"

#include <string>

namespace vorn {

// Null without a crate or when the ground could not be built.
// A model of the content by its path under OUTPUT_DIR ("models/samples/..."),
// built anew; null for one the tool does not make.
using FCampModel = TSmartPtr<CSGObject> (*)(const char* pszPath);
// With a stage (the camp's "basecamp.hxx"), its "gdecor" instances are baked
// in too, their models made by pfnModel. Null (error says why for the stage)
// without a crate, a stage's model, or when the ground could not be built.
TSmartPtr<CGameCuller> BuildBasecampScene(CPolyMesh* pCrate, const char* pszStage, FCampModel pfnModel,
	std::string& error);

} // namespace vorn
