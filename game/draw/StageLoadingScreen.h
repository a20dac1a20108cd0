/*
 * StageLoadingScreen.h: the loading screen shown between stages, as the LOAD
 * state draws it in one tracked pass of the application's 2D batcher: a
 * blank screen, the plain screen (a band of light and the logo) or a
 * handbook page (the plain screen with a panel, a picture, a heading and two
 * lines), then "ui_loading" or, once loaded, the pulsing prompt, and the
 * fade to black. The state gathers the texts (translated, numbers already in
 * place); they are drawn as texts, never as formats. Boxes not bound yet and
 * fonts the collection lacks draw nothing.
 * Main thread, inside the application's render.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;
struct SGenbox;

struct SStageLoadingScreen {
	enum EKind : UI32 { BLANK, PLAIN, HANDBOOK };
	// The fonts of the heading and the prompt, and of the page's lines.
	static constexpr int FONT_LARGE = 14;
	static constexpr int FONT_LINES = 9;

	EKind m_eKind = BLANK;
	// The page's picture (null: none).
	const SGenbox* m_pPicture = nullptr;
	StringW m_Heading;
	StringW m_Line1;
	StringW m_Line2;
	// "ui_tap_to_start" for the device in use, and "ui_loading".
	StringW m_Prompt;
	StringW m_Loading;
	bool m_bLoaded = false;
	bool m_bProceed = false;
	// The game controller is the device in use: the prompt does not fade.
	bool m_bController = false;
	Real m_fPulse = 0.0f;
	Real m_fFade = 0.0f;
};

// The prompt's scale at pulse p: 1 + clamp(0.1 (1 - p)^6, 0, 1).
Real GetLoadingPromptScale(Real fPulse);

// Draws the screen; false, with nothing drawn, while the batcher cannot draw.
bool DrawStageLoadingScreen(CDrawBase& draw, const SStageLoadingScreen& screen);

} // namespace vorn
