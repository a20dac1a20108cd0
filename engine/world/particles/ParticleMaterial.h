/*
 * ParticleMaterial.h: CParticleMaterial, one particle material read from
 * "particles.materials.matN": its texture, blend kind, render-call state
 * bits, shader and layer mask, and the render call that draws all of its
 * particles at once from the manager's shared buffers. The manager holds
 * one count on each; particles point at theirs uncounted and the manager
 * keeps the live counts. Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "engine/render/RenderCall.h"

namespace vorn {

class CParticleMaterial : public CRefObject {
public:
	// Render-call state bits: every material sets 0x10A0 (blended, no depth
	// write, no culling); normal and additive blending add 0x200 (no alpha
	// write).
	static constexpr UI32 STATE_BITS = 0x10A0;
	static constexpr UI32 STATE_BLEND = 0x200;

	explicit CParticleMaterial(const DBRef& node);

	const DBRef& GetNode() const { return m_Node; }
	// 1 normal, 2 "additive", 3 "alphaadd", 4 "alphaadd2" (the first true
	// flag in that order).
	UI32 GetBlendKind() const { return m_Call.m_uiBlendType; }
	UI32 GetStateBits() const { return m_Call.m_uiFlags; }
	UI32 GetLayerMask() const { return m_uiLayerMask; }
	CTexture* GetTexture() const { return m_Call.m_apTextures[0]; }
	CShader* GetShader() const { return m_pShader; }
	// The shader id chosen from "shader" and "lightmap".
	I32 GetShaderId() const { return m_iShaderId; }
	SRenderCall& GetCall() { return m_Call; }
	const SRenderCall& GetCall() const { return m_Call; }

	UI32 m_uiFlags = 0;
	UI32 m_uiLive = 0;
	// Where this frame's quads start in the shared buffers, and how many
	// were written.
	UI32 m_uiIndexStart = 0;
	UI32 m_uiVertexCursor = 0;
	UI32 m_uiWritten = 0;

private:
	DBRef m_Node;
	// Holds the plate or texture object the call's texture lives in.
	TSmartPtr<CRefObject> m_spTextureOwner;
	SRenderCall m_Call;
	CShader* m_pShader = nullptr;
	I32 m_iShaderId = 0;
	UI32 m_uiLayerMask = 1;
};

} // namespace vorn
