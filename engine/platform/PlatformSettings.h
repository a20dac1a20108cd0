/*
 * PlatformSettings.h: SPlatformSettings, the start-up settings that the game
 * application fills in for the platform (sizes, seed, frame rate,
 * orientations, touch thresholds, graphics API, version). The constructor
 * sets the defaults; the fields the platform never reads keep their places
 * so the record reads as the application writes it.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/text/StringUtil.h"
#include "engine/core/Types.h"

namespace vorn {

// Graphics APIs of the settings.
enum EGraphicsAPI {
	GRAPHICS_API_GLES2 = 0,
	GRAPHICS_API_GLES3 = 1,
	GRAPHICS_API_METAL = 2,
	GRAPHICS_API_NONE = -1,
};

struct SPlatformSettings {
	I32 m_iScreenWidth = 960; // drawable pixels; replaced by the framebuffer's
	I32 m_iScreenHeight = 640;
	I32 m_iViewWidth = 480; // the layout space of touches and the UI
	I32 m_iViewHeight = 320;
	bool m_bUnused1 = true;
	I32 m_iRandomSeed = 0;
	I32 m_iFrameRate = 30;
	I32 m_iUnused2 = 1;
	I32 m_iUnused3 = 0;
	I32 m_iAllowedOrientations = 10;
	I32 m_iTouchDragThresholdX = 30;
	I32 m_iTouchDragThresholdY = 30;
	bool m_bTouchZeroDeltaOnEnd = true;
	I32 m_iMultisampleCount = 0;
	bool m_bResolveAtFrameEnd = false;
	bool m_bPortrait = false; // start-up swaps both size pairs
	SVersion m_AppVersion = SVersion(1, 0, 0, 0);
	I32 m_iBusyIndicatorStyle = 2;
	I32 m_iUnused4 = 0;
	// Handed to a social device that ignores them; no key is ever committed.
	String m_SocialKey1;
	String m_SocialKey2;
	I16 m_iUnused5 = 0;
	String m_ProjectName = String("VornProject");
	I32 m_iUnused6 = -1;
	String m_UnusedText1;
	String m_UnusedText2;
	// The application always sets it; any value but 0, 1, 2 fails start-up.
	I32 m_iGraphicsAPI = GRAPHICS_API_NONE;
	I32 m_iCloudOption = 1; // 1: cloud saves and the Game Center device
};

} // namespace vorn
