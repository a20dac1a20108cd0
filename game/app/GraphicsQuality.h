/*
 * GraphicsQuality.h: the player's graphics quality as the application uses
 * it: the detail level (0 low, 1 medium, 2 high), the scaled 3D render
 * target that each frame is drawn through, and the step that applies the
 * profile's graphics settings. Until the scaled rendering exists the frame
 * draws straight to the screen at the medium level.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class DBRef;

void InitScaledRendering();
void ReleaseScaledRendering();
// Brings the scaled target to the screen size and render scale.
void BeginScaledFrame(bool bBind);
// Draws the scaled target onto the screen when one is in use.
void EndScaledFrame();
void ApplyGraphicsSettings(const DBRef& settings);
I32 GetGfxDetailLevel();

} // namespace vorn
