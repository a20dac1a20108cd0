/*
 * Buildings.h: the base camp's buildings that makemodels stands in the yard
 * (Basecamp.h). Each is one low-poly mesh in vertex colours of one palette
 * (weathered wood, olive and white canvas, painted tin), shaded per face by
 * how the face turns to a light above and in front, since the camp's
 * meshes are drawn unlit. Each stands on the ground about its own origin,
 * its front (door or entrance) towards -z:
 *   barracks hut   a long plank hut on a stone plinth under a pitched tin
 *                  roof, door, windows and a stove pipe (7 x 3.6);
 *   recruitment    a ridge tent with its entrance flaps tied back, a pole
 *                  with a pennant and a sign board (3.4 x 4);
 *   headquarters   a cabin under a hipped roof with a flag on a tall pole,
 *                  a radio aerial and sandbags by the door (4.6 x 3.8);
 *   hospital       a white marquee tent with red crosses on its roof and
 *                  a red-cross flag (4 x 3);
 *   armory         a plank shed with a roof sloping to the back, a braced
 *                  double door and ammunition boxes (4 x 4, the size of the
 *                  shed's collision box);
 *   landing pad    the deployment's stone pad with a painted ring and H,
 *                  corner lights, a helicopter waiting on it, a windsock
 *                  and fuel drums (4.6 x 4.6).
 * Null when the mesh builder made nothing.
 */
#pragma once

#include "engine/scene/mesh/PolyMesh.h"

namespace vorn {

// Each takes the turn about y the yard stands it at, which the shading
// follows (the mesh itself stays unturned).
TSmartPtr<CPolyMesh> BuildBarracksHut(float fYawDegrees);
TSmartPtr<CPolyMesh> BuildRecruitmentTent(float fYawDegrees);
TSmartPtr<CPolyMesh> BuildHeadquarters(float fYawDegrees);
TSmartPtr<CPolyMesh> BuildHospitalTent(float fYawDegrees);
TSmartPtr<CPolyMesh> BuildArmoryShed(float fYawDegrees);
TSmartPtr<CPolyMesh> BuildLandingPad(float fYawDegrees);

} // namespace vorn
