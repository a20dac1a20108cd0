// Full-screen passes of the render device: one shader run over a whole
// target through a single triangle that covers it. Every back end draws
// them through its own DrawCall, so they live once in the device base.

#include "engine/render/Render.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/shader/ShaderFactory.h"

namespace vorn {

namespace {

CRender::CameraTransformFunc s_pfnCameraTransform = nullptr;

} // namespace

void CRender::SetCameraTransformReader(CameraTransformFunc pfnReader) { s_pfnCameraTransform = pfnReader; }

bool CRender::PrepareFullScreenPass(CTexture* pSource, IRenderTarget* pDestination, CShader*& pShader, UI32 uiBlendType,
	const SSGRenderContext* pContext, CSGCamera* pCamera) {
	// A cube map's face is bound by the caller; binding the target would
	// select another.
	if (!pDestination || pDestination->GetType() != 2)
		SetRenderTarget(pDestination, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	if (!m_pFullScreenTriangle) {
		m_pFullScreenTriangle = new SVertexBuffer();
		m_pFullScreenTriangle->Create(3, 3, PRIM_TRIANGLE_STRIP, 0);
		if (float* p = static_cast<float*>(m_pFullScreenTriangle->Lock(0, 3))) {
			const float corners[6] = {-1.0f, 1.0f, -1.0f, -3.0f, 3.0f, 1.0f};
			for (UI32 i = 0; i < 6; ++i)
				p[i] = corners[i];
			m_pFullScreenTriangle->Unlock(3);
		}
	}
	// Every pass starts from the same call, so that nothing one shader put
	// into it (flags, textures, colours) leaks into the next pass.
	SRenderCall& call = m_FullScreenCall;
	call = SRenderCall();
	call.m_pVertexBuffer = m_pFullScreenTriangle;
	call.m_uiFlags = RCF_NO_DEPTH_TEST | RCF_NO_DEPTH_WRITE;
	call.m_iColorMode = 0;
	if (!pShader) {
		CShader* pCopy = CShaderFactory::Get()->GetShader(SHADER_COPY_RECT);
		if (!pCopy || !IsKindOf(pCopy, &CShaderCopyRect::s_ClassDesc))
			return false;
		static_cast<CShaderCopyRect*>(pCopy)->m_rSource = Rect(0.0f, 0.0f, 1.0f, 1.0f);
		pShader = pCopy;
	}
	Matrix43 view = Matrix43::Identity();
	if (pCamera && s_pfnCameraTransform)
		s_pfnCameraTransform(pCamera, view);
	call.m_mView = view;
	if (pContext && pContext->m_PassState.m_pCallback)
		call.m_ContextLink = pContext->m_PassState.m_pCallback;
	call.m_apTextures[0] = pSource;
	if (uiBlendType != 0)
		call.m_uiFlags |= RCF_BLEND;
	call.m_uiBlendType = uiBlendType;
	call.SetShader(pShader, pContext);
	return true;
}

void CRender::ApplyShaderFromTexture(CTexture* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType,
	const SSGRenderContext* pContext, CSGCamera* pCamera) {
	if (!pSource || !PrepareFullScreenPass(pSource, pDestination, pShader, uiBlendType, pContext, pCamera))
		return;
	SubmitCall(m_FullScreenCall, 0, m_pFullScreenTriangle->m_uiCount, PRIM_TRIANGLE_STRIP, 1);
}

void CRender::ApplyShader(IRenderTarget* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType,
	const SSGRenderContext* pContext, CSGCamera* pCamera) {
	if (!pSource || pSource == pDestination)
		return;
	if (!PrepareFullScreenPass(pSource->GetTexture(), pDestination, pShader, uiBlendType, pContext, pCamera))
		return;
	pSource->PrepareForSampling();
	SubmitCall(m_FullScreenCall, 0, m_pFullScreenTriangle->m_uiCount, PRIM_TRIANGLE_STRIP, 1);
}

} // namespace vorn
