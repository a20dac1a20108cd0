// The fast blur, the clip blur and the outline effect over the device's
// full-screen passes.

#include "engine/render/RenderEffect.h"

#include "engine/render/Render.h"
#include "engine/render/shader/ShaderFactory.h"

namespace vorn {

VORN_DEFINE_CLASS(IRenderEffect, CRefObject);
VORN_DEFINE_CLASS(CRenderBlurFast, IRenderEffect);
VORN_DEFINE_CLASS(CRenderBlurClip, IRenderEffect);
VORN_DEFINE_CLASS(CRenderOutlines, IRenderEffect);

namespace {

// Target flags: filtered and clamped to the edge (the blur chain and the
// outlines), filtered and repeating (the clip blur).
constexpr UI32 BLUR_FAST_TARGET_FLAGS = 0x25F;
// The fast blur's images that are only read texel for texel: unfiltered
// (without the filter bits 0x6), clamped to the edge.
constexpr UI32 BLUR_FAST_TEXEL_TARGET_FLAGS = BLUR_FAST_TARGET_FLAGS & ~0x6u;
constexpr UI32 BLUR_CLIP_TARGET_FLAGS = 0x247;
constexpr UI32 OUTLINE_TARGET_FLAGS = 0x5F;

// A blur shader of the active factory with its programs made, or null when
// the id holds another kind of shader.
template <class T> T* BlurShader(int iId) {
	CShader* pShader = CShaderFactory::Get()->GetShader(iId);
	return pShader && IsKindOf(pShader, &T::s_ClassDesc) ? static_cast<T*>(pShader) : nullptr;
}

// Stores a new size (0 counts as 1); false when it is the stored one.
bool ChangeSize(UI32& uiWidth, UI32& uiHeight, UI32 uiNewWidth, UI32 uiNewHeight) {
	if (uiNewWidth == uiWidth && uiNewHeight == uiHeight)
		return false;
	uiWidth = uiNewWidth ? uiNewWidth : 1;
	uiHeight = uiNewHeight ? uiNewHeight : 1;
	return true;
}

void SelectFirstAttachment(IRenderTarget* pTarget) {
	const UI32 first = 0;
	pTarget->SelectAttachments(1, &first);
}

void Pass(IRenderTarget* pSource, IRenderTarget* pDestination, CShader* pShader) {
	if (CRender* pRender = CRender::Get())
		pRender->ApplyShader(pSource, pDestination, pShader, 0, nullptr, nullptr);
}

} // namespace

TSmartPtr<IRenderTarget> IRenderEffect::MakeTarget(UI32 uiFlags, UI32 uiWidth, UI32 uiHeight, bool bFilter) const {
	CRender* pRender = CRender::Get();
	if (!pRender)
		return TSmartPtr<IRenderTarget>();
	return pRender->CreateRenderTarget(ColorTargetDesc(uiFlags, uiWidth, uiHeight, m_bSRGB ? 3 : 1, bFilter));
}

// ---- the fast blur --------------------------------------------------------------

void CRenderBlurFast::SetSize(UI32 uiWidth, UI32 uiHeight) {
	if (!ChangeSize(m_uiWidth, m_uiHeight, uiWidth, uiHeight))
		return;
	UI32 w = m_uiWidth, h = m_uiHeight;
	for (UI32 level = 0; level < LEVELS; ++level) {
		if (level > 0) {
			w = w > 5 ? w / 2 : 2;
			h = h > 5 ? h / 2 : 2;
		}
		// The across pass's target is only read texel for texel by the down
		// pass, which an unfiltered read does for a fraction of the cost.
		m_aspTargets[level * 2] = MakeTarget(BLUR_FAST_TEXEL_TARGET_FLAGS, w, h, false);
		m_aspTargets[level * 2 + 1] = MakeTarget(BLUR_FAST_TARGET_FLAGS, w, h);
	}
	m_spCopy = MakeTarget(BLUR_FAST_TEXEL_TARGET_FLAGS, m_uiWidth, m_uiHeight, false);
}

void CRenderBlurFast::ReleaseTargets() {
	for (TSmartPtr<IRenderTarget>& spTarget : m_aspTargets)
		spTarget.Release();
	m_spCopy.Release();
	// The same size again must make the targets anew.
	m_uiWidth = m_uiHeight = 0;
}

CShader* CRenderBlurFast::GetShader() const { return BlurShader<CShaderGaussianBlur5x5>(SHADER_GAUSSIAN_BLUR_5X5); }

void CRenderBlurFast::Apply(const SSGRenderContext* pContext, CShader* pCopyShader) {
	IRenderTarget* pSource = m_Source.Get();
	CRender* pRender = CRender::Get();
	if (!m_uiEnabled || !pSource || !pRender)
		return;
	// A level that could not be made would send its passes to the screen.
	for (const TSmartPtr<IRenderTarget>& spTarget : m_aspTargets)
		if (!spTarget)
			return;
	if (!m_spCopy)
		return;
	CShaderGaussianBlur5x5* pBlur = static_cast<CShaderGaussianBlur5x5*>(GetShader());
	if (!pBlur)
		return;
	pBlur->CreatePrograms();
	SelectFirstAttachment(m_spCopy);
	pRender->ApplyShader(pSource, m_spCopy, pCopyShader, 0, pContext, nullptr);
	pBlur->m_rSource = Rect(0.0f, 0.0f, 1.0f, 1.0f);
	for (UI32 level = 0; level < LEVELS; ++level) {
		IRenderTarget* pH = m_aspTargets[level * 2];
		IRenderTarget* pV = m_aspTargets[level * 2 + 1];
		// Level 0 blurs its unfiltered copy texel for texel; every other
		// level reads the filtered result of the one before, each of its
		// taps the mean of four texels there.
		IRenderTarget* pFrom = level == 0 ? m_spCopy.Get() : m_aspTargets[level * 2 - 1].Get();
		pBlur->m_vDirection = Vec2f(1.0f / float(pH->GetWidth()), 0.0f);
		Pass(pFrom, pH, pBlur);
		pBlur->m_vDirection = Vec2f(0.0f, 1.0f / float(pV->GetHeight()));
		Pass(pH, pV, pBlur);
	}
}

// ---- the clip blur ----------------------------------------------------------------

void CRenderBlurClip::SetSource(IRenderTarget* pSource, const Rect& clip, UI32 uiWidth, UI32 uiHeight) {
	m_Source = pSource;
	m_rClip = clip;
	if (pSource) {
		const float W = float(pSource->GetWidth()), H = float(pSource->GetHeight());
		if (W != 0.0f && H != 0.0f) {
			const CRender* pRender = CRender::Get();
			const float s = pRender && pRender->IsRenderTargetFlippedY() ? -1.0f : 1.0f;
			m_rCopy.x = (clip.x + clip.w / 2.0f - W / 2.0f) / (W / 2.0f);
			m_rCopy.y = -(clip.y + clip.h / 2.0f - H / 2.0f) / (H / 2.0f);
			m_rCopy.w = clip.w / W;
			m_rCopy.h = s * clip.h / H;
		}
	}
	SetSize(uiWidth ? uiWidth : PixelCountOf(clip.w), uiHeight ? uiHeight : PixelCountOf(clip.h));
}

void CRenderBlurClip::SetSize(UI32 uiWidth, UI32 uiHeight) {
	if (!ChangeSize(m_uiWidth, m_uiHeight, uiWidth, uiHeight))
		return;
	m_spA = MakeTarget(BLUR_CLIP_TARGET_FLAGS, m_uiWidth, m_uiHeight);
	m_spB = MakeTarget(BLUR_CLIP_TARGET_FLAGS, m_uiWidth, m_uiHeight);
}

void CRenderBlurClip::SetRadius(UI32 uiRadius) {
	if (CShaderGaussianBlur* pBlur = static_cast<CShaderGaussianBlur*>(GetShader()))
		pBlur->SetRadius(uiRadius, true, 1.0f);
}

void CRenderBlurClip::ReleaseTargets() {
	m_spA.Release();
	m_spB.Release();
	m_uiWidth = m_uiHeight = 0;
}

CShader* CRenderBlurClip::GetShader() const { return BlurShader<CShaderGaussianBlur>(SHADER_GAUSSIAN_BLUR); }

void CRenderBlurClip::Apply(const SSGRenderContext*, CShader*) {
	IRenderTarget* pSource = m_Source.Get();
	CRender* pRender = CRender::Get();
	// Without A the first blur pass would land on the screen.
	if (!pSource || !m_spB || !m_spA || !pRender)
		return;
	CShaderGaussianBlur* pBlur = static_cast<CShaderGaussianBlur*>(GetShader());
	if (!pBlur)
		return;
	pBlur->CreatePrograms();
	SelectFirstAttachment(m_spB);
	CShaderCopyRect* pCopy = BlurShader<CShaderCopyRect>(SHADER_COPY_RECT);
	if (!pCopy)
		return;
	pCopy->m_rSource = m_rCopy;
	Pass(pSource, m_spB, pCopy);
	pBlur->m_rSource = Rect(0.0f, 0.0f, 1.0f, 1.0f);
	pBlur->m_vDirection = Vec2f(1.0f / float(m_spB->GetWidth()), 0.0f);
	Pass(m_spB, m_spA, pBlur);
	pBlur->m_rSource = Rect(0.0f, 0.0f, 1.0f, 1.0f);
	pBlur->m_vDirection = Vec2f(0.0f, 1.0f / float(m_spA->GetHeight()));
	Pass(m_spA, m_spB, pBlur);
}

// ---- the outlines -------------------------------------------------------------------

void CRenderOutlines::SetSize(UI32 uiWidth, UI32 uiHeight) {
	if (!ChangeSize(m_uiWidth, m_uiHeight, uiWidth, uiHeight))
		return;
	m_spTarget = MakeTarget(OUTLINE_TARGET_FLAGS, m_uiWidth, m_uiHeight);
}

CShader* CRenderOutlines::GetShader() const { return CShaderFactory::Get()->GetShader(OUTLINE_SHADER_ID); }

void CRenderOutlines::Apply(const SSGRenderContext* pContext, CShader*) {
	CShader* pOutline = GetShader();
	if (pOutline)
		pOutline->CreatePrograms();
	IRenderTarget* pSource = m_Source.Get();
	CRender* pRender = CRender::Get();
	if (!pSource || !m_spTarget || !pRender)
		return;
	// Nothing to outline into a target that still holds only its clear is
	// the same target again: on a software renderer, binding and clearing
	// it would cost a pass over its pixels each frame for no change.
	if (pSource->m_bColorBlank && m_spTarget->m_bColorBlank)
		return;
	const Color4 saved = pRender->GetClearColor();
	pRender->SetClearColor(Color4(0.0f, 0.0f, 0.0f, 0.0f));
	pRender->SetRenderTarget(m_spTarget, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	// A source holding one colour has every pixel covered or none, which
	// outlines nothing: the cleared target is the whole answer. The search
	// over each pixel's neighbours is the dearest pass of a frame where no
	// object is outlined, which is most of them.
	if (!pSource->m_bColorBlank)
		pRender->ApplyShader(pSource, m_spTarget, pOutline, 0, pContext, nullptr);
	pRender->SetClearColor(saved);
}

} // namespace vorn
