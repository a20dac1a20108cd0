// The intro cutscene's scene: the camp's vista (Vista.h) and the camera rig
// its flow scripts look through.
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// A node "intro" holding the camp's vista and the animation node
// "intro_rig", whose node "eye" its clips fly over the camp, one a shot:
// "arrival" (the helicopter on its pad), "camp" (the headquarters to the
// recruitment tent), "overlook" (across the yard to the barracks) and
// "rest" (the overlook's last pose, held). The
// cutscene's scripts choose "eye" with "camera_set" and play a shot with
// "anim intro_rig <shot>". Null when a mesh could not be built.
TSmartPtr<CSGNode> BuildIntroScene();

// The shots' lengths in seconds, which the intro's scripts wait out.
constexpr float INTRO_ARRIVAL_SECONDS = 8.0f;
constexpr float INTRO_CAMP_SECONDS = 9.0f;
constexpr float INTRO_OVERLOOK_SECONDS = 12.0f;
constexpr float INTRO_REST_SECONDS = 2.0f;

} // namespace vorn
