/*
 * FrontEndBoxes.h: the named atlas boxes that the front end and the effects
 * draw by handle ("LOGO_QUARRELHOUNDS", the light blobs ...), bound from an
 * atlas box collection once the plates that hold them are loaded. A handle
 * whose box the collection lacks stays null and draws nothing. Main thread
 * only.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "engine/draw/Genbox.h"

namespace vorn {

// The front end's boxes, bound by BindUIAtlasBoxes.
enum EUIBox : UI32 { UIBOX_LOGO, UIBOX_LIGHTBLOB, UIBOX_LIGHTBLOB_ADD, UIBOX_LIGHTBLOB2_ADD, UIBOX_COUNT };

// Looks every named front-end box up in the collection; true (a missing
// collection leaves every handle null).
bool BindUIAtlasBoxes(CGenboxCollection* pBoxes);
// The effects' boxes, bound the same way; true.
bool BindFXAtlasBoxes(CGenboxCollection* pBoxes);
SGenbox* GetUIBox(EUIBox box);

} // namespace vorn
