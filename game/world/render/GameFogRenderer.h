/*
 * GameFogRenderer.h: the shadow view record, a member of the world made
 * empty with it: the depth range of the time of day, and the shadow target
 * kept at its size. The cascades that draw the shadows are in
 * scene/ShadowCascades.h, the fog volumes and their renderer in
 * scene/GameFog.h. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CASWorldEnv;
class CSGCamera;
class CWorld;

// The view and light volume of the shadow pass: the depth range the
// shadow map covers, given by the world's time of day.
struct SViewVolume {
	// The largest shadow target, whatever the detail level asks for.
	static constexpr I32 MAX_SHADOW_SIZE = 1024;

	Real m_fShadowMin = 0.0f;
	Real m_fShadowMax = 0.0f;

	// The shadow target of the environment's size value (at most
	// MAX_SHADOW_SIZE a side), made again when missing or of another size.
	// The cascades are drawn by RenderShadowCascades once the programs
	// sample them in the same layout.
	void Render(CWorld& world, CSGCamera* pCamera, CASWorldEnv& env, Real range);
};

} // namespace vorn
