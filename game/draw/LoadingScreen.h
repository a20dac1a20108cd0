/*
 * LoadingScreen.h: the start-up loading screen as the INIT state shows it
 * while the game loads: the logo above the centre of the batcher's viewport
 * and the progress bar below it, in one tracked pass of the application's
 * 2D batcher, over the screen the state has cleared to black. Boxes not
 * loaded yet draw nothing.
 * Main thread, inside the application's render.
 */
#pragma once

#include "engine/core/math/Rect.h"

namespace vorn {

class CDrawBase;

// The bar's frame and fill colours (red, green, blue).
constexpr unsigned LOADING_FRAME_RGB[3] = {49, 33, 48};
constexpr unsigned LOADING_FILL_RGB[3] = {142, 240, 105};

// Draws the logo and the bar filled to fProgress (clamped to 0..1). False,
// with nothing drawn, while the batcher cannot draw (not initialised, no
// boxes).
bool DrawLoadingScreen(CDrawBase& draw, float fProgress);

// The frame {x, y, w, h}, its fill to p and the fill's glow, at alpha a; the
// alignment ends at 0 and the blend mode at normal.
void DrawLoadingBar(CDrawBase& draw, const Rect& rect, float p, float a);

} // namespace vorn
