/*
 * RenderContext.h: SSGRenderContext, what a scene-graph cull and draw pass
 * hands down to the objects it visits: colour multipliers, the layer mask,
 * the pass factor and opacity, the state of the render pass that runs it
 * (SSGPassState), the colour override, the environment object, the culler
 * that runs the pass and the pass's last object. The scene graph fills it and
 * SRenderCall::SetShader reads it, so it is declared with the device below
 * the scene. A plain record on the stack of the pass; it holds no references.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/Types.h"

namespace vorn {

class CRefObject;
class CTexture;
// Declared by the scene graph (engine/scene/objects/SGPassObjects.h); the device
// only carries them.
class ISGLastObject;
class ISGStaticCollision;

// What the render passes of a world's presentation set up before they cull
// and draw a scene; the scene graph only reads it. All zero or null in a
// default context; world presentation derives its own record from it.
struct SSGPassState {
	// Shader texture inputs 11 to 20 take these.
	CTexture* m_apTextures[10] = {};
	// Shader texture inputs 21 to 28 take these when they are set.
	CTexture* m_apOverrideTextures[8] = {};
	bool m_bLit = false;
	// The texture-matrix source of the calls (normally a projector).
	CRefObject* m_pTextureMatrixSource = nullptr;
	// The pass's callback object; a full-screen pass links its call to it
	// weakly, so the shader's setters can reach the pass that drew it.
	CRefObject* m_pCallback = nullptr;
	// The static-collision query object that projectors ask; a projector
	// draws nothing while it is null.
	ISGStaticCollision* m_pStaticCollision = nullptr;
};

struct SSGRenderContext {
	Color4 m_colMultiplier {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colSecond {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colThird {1.0f, 1.0f, 1.0f, 1.0f};
	// Layers drawn by the pass; 0 means all (CSGObject::IsInLayer).
	UI32 m_uiLayerMask = 0;
	float m_fFactor = 1.0f;
	float m_fOpacity = 1.0f;
	SSGPassState m_PassState;
	bool m_bColorOverride = false;
	Color4 m_colOverride {0.0f, 0.0f, 1.0f, 1.0f};
	CRefObject* m_pEnvironment = nullptr;
	// The culler that runs the pass, for the duration of its cull.
	void* m_pCurrentCuller = nullptr;
	// The name of the object whose meshes are being drawn, handed to their
	// calls (SRenderCall::m_pszLabel).
	const char* m_pszDrawLabel = nullptr;
	// An object of the world presentation's render passes; polygon shapes
	// ask it before their distance test.
	ISGLastObject* m_pLast = nullptr;
};

} // namespace vorn
