// The title screen's scene: a ground, three coloured blocks and the camera
// "Ortho" that the title interface looks through.
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// A node "title" holding a shape "ground", the shapes "block_a" to
// "block_c" and the camera "Ortho" looking down at them from the front.
TSmartPtr<CSGNode> BuildTitleScene();

} // namespace vorn
