/*
 * FrontEndBoxes.h: the binding of the effects' named atlas boxes, once the
 * particle plates that hold them are loaded. The interface's boxes (the
 * loading screens' logo and light blobs among them) are the UI atlas
 * handles of UIAtlasHandles.h. Main thread only.
 */
#pragma once

#include "engine/draw/Genbox.h"

namespace vorn {

// The effects' boxes; true (the effects name none by handle yet).
bool BindFXAtlasBoxes(CGenboxCollection* pBoxes);

} // namespace vorn
