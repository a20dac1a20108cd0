// The sample walker of makemodels: a CSGAnimation "walker" of seven bones
// with the clips "idle", "walk", "wave", "fire", "die", the four
// "DAMAGE_" twitches and "IDLE_A" (the wave), sampled at 30 frames a second
// from analytic curves; each bone carries a box polygon shape. A character
// finds its weapon ("weapon_1" and the hidden flash "muzzle" with the shot's
// origin "attack" in the right hand) and its death effect's anchor
// ("slimeEmitter" on the spine) by name; a puppet its "torso", "com",
// "L_foot", "R_foot", "mesh_alive" and the hidden flat corpses
// "mesh_corspe_1" to "mesh_corspe_3". Null when a box could not be built.
#pragma once

#include "engine/scene/anim/SGAnimation.h"

namespace vorn {

TSmartPtr<CSGAnimation> BuildWalker();

} // namespace vorn
