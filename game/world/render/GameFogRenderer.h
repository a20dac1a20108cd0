/*
 * GameFogRenderer.h: the shadow view record, a member of the world made
 * empty with it: the depth range of the time of day. The cascades that
 * draw the shadows are in scene/ShadowCascades.h, the fog volumes and
 * their renderer in scene/GameFog.h. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

// The view and light volume of the shadow pass: the depth range the
// shadow map covers, given by the world's time of day.
struct SViewVolume {
	// The largest shadow target, whatever the detail level asks for.
	static constexpr I32 MAX_SHADOW_SIZE = 1024;

	Real m_fShadowMin = 0.0f;
	Real m_fShadowMax = 0.0f;
};

} // namespace vorn
