// The intro cutscene's scene: a ground, three blocks in front of the origin
// and the cameras its flow scripts choose with "camera_set".
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// A node "intro" holding a shape "ground", the shapes "block_a" to
// "block_c" a few units down the view's axis, a camera "close" and a group
// "cams" with the cameras "wide" and "close" (the loose "close" comes first
// in depth-first order, so a bare "close" finds it).
TSmartPtr<CSGNode> BuildIntroScene();

} // namespace vorn
