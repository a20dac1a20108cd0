/*
 * GameFogRenderer.h: the world's level-fog renderer and the shadow view
 * record its render passes share. Both are members of the world, made
 * empty with it. The frame calls the fog renderer three times: ClearVisible
 * at the end of the scene pre-pass, RenderDepth before the main pass and
 * RenderComposite at its end; the fog volumes themselves come with the
 * world's presentation, so until then the three draw nothing. The shadow
 * record keeps the render environment's shadow target at its size. Main
 * thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CASWorldEnv;
class CSGCamera;
class CWorld;
struct SSGRenderContext;

class CGameFogRederer {
public:
	CGameFogRederer() = default;
	CGameFogRederer(const CGameFogRederer&) = delete;
	CGameFogRederer& operator=(const CGameFogRederer&) = delete;

	void ClearVisible() {}
	void RenderDepth(CSGCamera* pCamera, const SSGRenderContext& context) {
		(void)pCamera;
		(void)context;
	}
	void RenderComposite(CSGCamera* pCamera, const SSGRenderContext& context) {
		(void)pCamera;
		(void)context;
	}
};

// The view and light volume of the shadow pass: the depth range the
// shadow map covers, given by the world's time of day.
struct SViewVolume {
	// The largest shadow target, whatever the detail level asks for.
	static constexpr I32 MAX_SHADOW_SIZE = 1024;

	Real m_fShadowMin = 0.0f;
	Real m_fShadowMax = 0.0f;

	// The shadow target of the environment's size value (at most
	// MAX_SHADOW_SIZE a side), made again when missing or of another size.
	// What the world casts into it comes with the world's presentation.
	void Render(CWorld& world, CSGCamera* pCamera, CASWorldEnv& env, Real range);
};

} // namespace vorn
