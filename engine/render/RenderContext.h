/*
 * RenderContext.h: SSGRenderContext, what a scene-graph render pass hands
 * down to the objects it draws: colour multipliers, opacity, the pass's
 * textures and override textures, the lit flag, the texture-matrix source
 * (normally a projector) and the pass's callback object. The scene graph
 * fills it and SRenderCall::SetShader reads it, so it is declared with the
 * device below the scene. A plain record on the stack of the pass; it holds no references.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/Types.h"

namespace vorn {

class CRefObject;
class CTexture;

struct SSGRenderContext {
	Color4 m_colMultiplier {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colSecond {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colThird {1.0f, 1.0f, 1.0f, 1.0f};
	UI32 m_uiContextValue = 0;
	float m_fOpacity = 1.0f;
	CTexture* m_apTextures[10] = {};
	CTexture* m_apOverrideTextures[8] = {};
	bool m_bLit = false;
	CRefObject* m_pTextureMatrixSource = nullptr;
	// The pass's callback object; a full-screen pass links its call to it
	// weakly, so the shader's setters can reach the pass that drew it.
	CRefObject* m_pCallback = nullptr;
};

} // namespace vorn
