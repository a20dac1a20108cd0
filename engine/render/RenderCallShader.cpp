// Putting a shader into a render call: the device's override, the textures
// the shader's inputs keep or take from the scene's render context, its
// colour, opacity, lighting and texture-matrix source.

#include "engine/render/Render.h"
#include "engine/core/math/Math.h"
#include "engine/render/RenderContext.h"
#include "engine/render/shader/ShaderFactory.h"

#include <cmath>

namespace vorn {

// The shader and its flags go in first because the texture inputs and the blend test read them;
// PrepareCall runs last, on the filled call. Flags are only added, so a reused call keeps its
// earlier ones.
int SRenderCall::SetShader(CShader* pShader, const SSGRenderContext* pContext) {
	CRender* pRender = CRender::Get();
	CShader* pOverride = pRender ? pRender->GetOverrideShader() : nullptr;
	CShader* pPrepare = nullptr;
	// The override draws and decides the texture inputs, yet the given shader still adds its flags
	// and prepares the call.
	if (pOverride) {
		m_pShader = pOverride;
		if (pShader) {
			m_uiFlags |= pShader->GetCallFlags();
			pPrepare = pShader;
		}
		m_uiFlags |= pOverride->GetCallFlags();
	} else if (pShader) {
		m_pShader = pShader;
		m_uiFlags |= pShader->GetCallFlags();
		pPrepare = pShader;
	} else {
		m_pShader = CShaderFactory::Get()->GetShader(SHADER_DEFAULT);
		if (!m_pShader) {
			for (CTexture*& pTexture : m_apTextures)
				pTexture = nullptr;
			return 1;
		}
	}
	if (!pContext) {
		for (UI32 slot = 0; slot < 8; ++slot) {
			const UI32 code = m_pShader->GetTextureInput(slot);
			// Codes 1 to 10 keep the texture already in the slot; without a context, 11 to 28 have
			// no supplier and are emptied too.
			if (code < 1 || code > 10)
				m_apTextures[slot] = nullptr;
		}
		return 1;
	}
	m_uiContextValue = pContext->m_uiLayerMask;
	for (UI32 slot = 0; slot < 8; ++slot) {
		const UI32 code = m_pShader->GetTextureInput(slot);
		if (code >= 1 && code <= 10)
			continue;
		if (code >= 11 && code <= 20)
			m_apTextures[slot] = pContext->m_PassState.m_apTextures[code - 11];
		else if (code >= 21 && code <= 28) {
			// Code 21 reads index 0 and 28 index 7; a null entry leaves the slot's present
			// texture.
			if (pContext->m_PassState.m_apOverrideTextures[code - 21])
				m_apTextures[slot] = pContext->m_PassState.m_apOverrideTextures[code - 21];
		} else
			m_apTextures[slot] = nullptr;
	}
	if (pContext->m_PassState.m_pTextureMatrixSource) {
		// A live first source stays; the new one then replaces the second.
		if (m_aTextureMatrixSource[0].Get())
			m_aTextureMatrixSource[1] = pContext->m_PassState.m_pTextureMatrixSource;
		else
			m_aTextureMatrixSource[0] = pContext->m_PassState.m_pTextureMatrixSource;
	}
	const float opacity = pContext->m_fOpacity;
	const Color4& c = pContext->m_colMultiplier;
	m_colColor.a = Clamp01(c.a * m_colColor.a * opacity);
	m_colColor.r = Clamp01(c.r * m_colColor.r);
	m_colColor.g = Clamp01(c.g * m_colColor.g);
	m_colColor.b = Clamp01(c.b * m_colColor.b);
	if (opacity < 1.0f) {
		// An unblended call becomes blended with type 1. Types 2 to 6 also scale their colour: red
		// 0.8 at opacity 0.5 becomes 0.4. Other types fade through alpha alone.
		if (!(m_uiFlags & RCF_BLEND)) {
			m_uiFlags |= RCF_BLEND;
			m_uiBlendType = 1;
		} else if (m_uiBlendType >= 2 && m_uiBlendType <= 6) {
			m_colColor.r = Clamp01(m_colColor.r * opacity);
			m_colColor.g = Clamp01(m_colColor.g * opacity);
			m_colColor.b = Clamp01(m_colColor.b * opacity);
		}
	}
	m_bLit = pContext->m_PassState.m_bLit;
	if (m_bLit) {
		m_colAmbient = pContext->m_colMultiplier;
		m_colDiffuse = pContext->m_colSecond;
		m_colSpecular = pContext->m_colThird;
	}
	return pPrepare ? pPrepare->PrepareCall(*this) : 1;
}

// A null from the factory falls through to SetShader's override or default choice.
int SRenderCall::SetShaderByID(int iShaderId, const SSGRenderContext* pContext) {
	return SetShader(CShaderFactory::Get()->GetShader(iShaderId), pContext);
}

} // namespace vorn
