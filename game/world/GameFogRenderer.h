/*
 * GameFogRenderer.h: the world's level-fog renderer and the shadow view
 * record its render passes share. Both are members of the world, made
 * empty with it; their passes come with the world's rendering. Main thread
 * only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CGameFogRederer {
public:
	CGameFogRederer() = default;
	CGameFogRederer(const CGameFogRederer&) = delete;
	CGameFogRederer& operator=(const CGameFogRederer&) = delete;
};

// The view and light volume of the shadow pass: the depth range the
// shadow map covers, given by the world's time of day.
struct SViewVolume {
	Real m_fShadowMin = 0.0f;
	Real m_fShadowMax = 0.0f;
};

} // namespace vorn
