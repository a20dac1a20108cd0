// The title screen's scene: the camp at the end of the afternoon seen from
// the landing pad's side (Vista.h), and the camera "Ortho" that the title
// interface looks through.
#pragma once

#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

// A node "title" holding the camp's vista and the camera "Ortho"; null when
// a mesh could not be built.
TSmartPtr<CSGNode> BuildTitleScene();

} // namespace vorn
