/*
 * LoadingScreen.h: the start-up loading screen as the INIT state shows it
 * while the game loads: the logo above the centre of the batcher's viewport,
 * the progress bar below it and the localised "ui_loading" line with a drop
 * shadow just above the bar, in one tracked pass of the application's 2D
 * batcher, over the screen the state has cleared to black. Boxes and fonts
 * not loaded yet draw nothing.
 * Main thread, inside the application's render.
 */
#pragma once

#include "engine/core/math/Rect.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;

// Where the loading screen's progress bar and its glow go, and their
// colours (alpha in the top byte, red in the low byte).
struct SProgressBarLayout {
	Rect m_Frame;
	UI32 m_uiFrameColor;
	Rect m_Fill;
	UI32 m_uiFillColor;
	Rect m_Glow;
};
// The loading line's text key and the index of its font in the
// application's collection.
constexpr const char* LOADING_TEXT = "ui_loading";
constexpr int LOADING_FONT = 8;

// The bar in the rectangle for progress p and alpha a (a clamped to 0..1).
SProgressBarLayout LayoutProgressBar(const Rect& rect, Real p, Real a);
// The bar's rectangle on a viewport: 600 wide, 190 below the centre.
Rect InitProgressBarRect(const Rect& viewport);

// Draws the logo, the bar filled to fProgress (clamped to 0..1) and the
// loading line. False, with nothing drawn, while the batcher cannot draw
// (not initialised, no boxes).
bool DrawLoadingScreen(CDrawBase& draw, float fProgress);

// The frame {x, y, w, h}, its fill to p and the fill's glow, at alpha a; the
// alignment ends at 0 and the blend mode at normal.
void DrawLoadingBar(CDrawBase& draw, const Rect& rect, float p, float a);

} // namespace vorn
