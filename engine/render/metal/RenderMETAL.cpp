/*
 * Records render state cheaply and turns it into Metal encoder calls at the last moment. The
 * setters change a state block and a packed depth-stencil key. DrawCall runs the shader, picks a
 * vertex layout and passes the result to ApplyState, which sends the state and selects a pipeline
 * before the draw is encoded. Clears and copies take the same route through DrawFullscreen, using
 * a fixed layout. Binding a target resets most of the recorded state, so callers must set
 * blending, colour mask, scissor and textures after the bind, not before. The injector exists only
 * after Install, and the frame and drawing methods rely on it.
 */
#include "engine/render/metal/RenderMETAL.h"

#include "engine/platform/Platform.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/metal/BufferData_METAL.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "engine/render/metal/MetalRenderInjector.h"
#include "engine/render/metal/MetalTexture.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/render/shader/ShaderFactory.h"

#include <cstring>

namespace vorn {

using namespace mtl;

VORN_DEFINE_CLASS(CRenderMETAL, CRender);

namespace {

// Set by Install and cleared by the destructor only while it still names the device being
// destroyed, so a newer device stays installed when an older one goes away.
CRenderMETAL* s_pInstalled = nullptr;

// Stands for "no texture bound": equal to no texture a caller can hand in.
char s_NoTextureMarker;
// The address is only compared. It must differ from null as well, because binding null is a real
// request: after a reset it has to get past the equality test in BindTexture and put the white
// texture on the unit.
CTexture* NoTexture() { return reinterpret_cast<CTexture*>(&s_NoTextureMarker); }

// Codes outside the four listed fall back to points instead of failing.
MTLPrimitiveType MetalPrimitive(UI32 uiPrimitive) {
	switch (uiPrimitive) {
	case 2: return MTLPrimitiveTypeLine;
	case 3: return MTLPrimitiveTypeLineStrip;
	case 5: return MTLPrimitiveTypeTriangle;
	case 6: return MTLPrimitiveTypeTriangleStrip;
	default: return MTLPrimitiveTypePoint;
	}
}

// Hashes the eight key bytes with a times-33 step, each byte sign-extended first. The result
// depends on the host's byte order, which does no harm because the buckets live only in memory.
UI32 LayoutBucket(UI64 uiKey) {
	UI32 h = 5381;
	byte bytes[8];
	std::memcpy(bytes, &uiKey, 8);
	for (byte b : bytes)
		h = h * 33 + UI32(I32(static_cast<signed char>(b)));
	// Folds the upper bits into the low byte before masking. The mask 0xFF gives 0..255 and must
	// stay in step with LAYOUT_BUCKETS.
	return ((h ^ (h >> 6) ^ (h >> 12) ^ (h >> 18)) ^ (h >> 24)) & 0xFF;
}

// Mode 0 clears and mode 2 loads the old contents. Other values use the action passed by the
// caller.
MTLLoadAction LoadOfMode(UI32 uiMode, MTLLoadAction own) {
	return uiMode == 0 ? MTLLoadActionClear : uiMode == 2 ? MTLLoadActionLoad : own;
}

} // namespace

// The constructor leaves the injector null, so a device made without this call cannot open a
// frame. The base installation runs first, before Install has the shaders create their programs.
CRenderMETAL* CRenderMETAL::Create() {
	CRenderMETAL* pDevice = new CRenderMETAL;
	CRender::Install(pDevice);
	pDevice->Install();
	return pDevice;
}

CRenderMETAL* CRenderMETAL::GetInstalled() { return s_pInstalled; }

// For a view looking down negative z with w = -z, near maps to 0 and far to 1. With near 1 and far
// 101 both terms are -1.01: z = -1 gives 1.01 - 1.01 = 0, and z = -101 gives (102.01 - 1.01) / 101
// = 1. The two distances must differ.
void CRenderMETAL::GetPerspectiveDepthTerms(float& fScale, float& fOffset, float fNear, float fFar) {
	fScale = -fFar / (fFar - fNear);
	fOffset = fScale * fNear;
}

// The near distance is ignored, so depth is measured from the eye plane. With far 200 the scale is
// -0.005: z = -50 gives 0.25 and z = -200 gives 1. The far distance must not be zero.
void CRenderMETAL::GetOrthoDepthTerms(float& fScale, float& fOffset, float, float fFar) {
	fScale = -1.0f / fFar;
	fOffset = 0.0f;
}

CRenderMETAL::CRenderMETAL() {
	// -1 marks an empty chain; 0 would name the first layout entry.
	for (I32& head : m_aiLayoutBuckets)
		head = -1;
	// Also gives the bound-texture array its first values, since its declaration has no
	// initialiser.
	ResetStateBlock();
}

// Shader programs are released first, while the injector and the program factory still exist.
CRenderMETAL::~CRenderMETAL() {
	CShaderFactory* pShaders = CShaderFactory::Get();
	for (int id = 0; id < pShaders->GetShaderCount(); ++id)
		if (CShader* pShader = pShaders->GetShader(id))
			pShader->ReleasePrograms();
	// The injector is deleted only if it is still the current one. If another has taken its place,
	// this pointer is just dropped.
	if (m_pInjector && m_pInjector == CMetalRenderInjector::Get())
		delete m_pInjector;
	m_pInjector = nullptr;
	delete m_pFactory;
	m_pFactory = nullptr;
	if (s_pInstalled == this)
		s_pInstalled = nullptr;
}

void CRenderMETAL::Install() {
	s_pInstalled = this;
	m_pInjector = CMetalRenderInjector::Create(VORNMetalView::GetRegistered());
	m_pInjector->Setup();
	m_Limits = SRenderLimits {8192, 2048, 2048, TEXTURE_UNITS, 134217727, 2147483647, 16, 2147483647, 2147483647, 2147483647};
	ResetStateBlock();
	// 7 is depth write (bit 0) plus comparison 3 in bits 1 to 3, with the stencil bits 4 to 12 at
	// zero.
	m_uiDepthStencilKey = 7;
	CShaderFactory* pShaders = CShaderFactory::Get();
	// An id may have no shader behind it, hence the null check. Shaders added to the factory later
	// are not reached by this loop.
	for (int id = 0; id < pShaders->GetShaderCount(); ++id)
		if (CShader* pShader = pShaders->GetShader(id))
			pShader->CreatePrograms();
	// Stencil ends up off whatever the program creation above did to it. The depth bits are left
	// alone.
	m_uiStencilReference = 0;
	m_uiDepthStencilKey &= ~0x1FF0u;
}

// Made on first use and owned by the device. The same instance must serve every call, because it
// holds the current program that ResetStates clears and ApplyState reads.
CShadersFactory* CRenderMETAL::GetShaderFactory() {
	if (!m_pFactory)
		m_pFactory = new CMETALFactory;
	return m_pFactory;
}

void CRenderMETAL::RegisterTextureCreator(CObjectFactory* pFactory) {
	if (pFactory)
		pFactory->Register(&CTextureMETAL::s_Creator);
}

CTextureData* CRenderMETAL::CreateTextureData() { return new CTextureDataMETAL; }

CTexture* CRenderMETAL::CreateTexture(CTextureData* pData, UI32 uiFlags, UI32) { return new CTextureMETAL(pData, uiFlags); }

// A failed Init yields an empty pointer, so callers must test the result.
TSmartPtr<IRenderTarget> CRenderMETAL::CreateRenderTarget(const SRenderTargetDesc& desc) {
	TSmartPtr<METAL_RenderTarget> spTarget = new METAL_RenderTarget;
	if (!spTarget->Init(desc))
		return TSmartPtr<IRenderTarget>();
	return TSmartPtr<IRenderTarget>(spTarget);
}

// ---- frames and states -----------------------------------------------------------------------

void CRenderMETAL::ResetStateBlock() {
	// An all-zero rectangle cannot come from SetScissor, which refuses sizes below 1. The next
	// accepted rectangle therefore always differs from the record and is sent.
	m_State.bScissorDirty = false;
	for (UI64& v : m_State.aScissor)
		v = 0;
	// The last two values are the depth range 0..1. SetViewport compares and copies only the first
	// four, so the range stays as set here.
	const double viewport[6] = {0, 0, 0, 0, 0, 1};
	std::memcpy(m_State.aViewport, viewport, sizeof(viewport));
	m_State.uiBlendOperation = 0;
	m_State.uiBlendType = 11;
	m_State.bBlendEnabled = false;
	// PipelineKey uses only the low four bits, here 0xE. In the bit order of SetColorMask that is
	// red, green and blue on and alpha off, until a mask is set.
	m_State.uiColorWriteMask = 0xBADCAFE;
	// A new encoder starts without a pipeline, so the next ApplyState must set one even if it is
	// the same as before.
	m_State.pLastPipeline = nullptr;
	for (CTexture*& p : m_State.apBoundTextures)
		p = NoTexture();
}

// Depth-stencil key, stencil reference and cull mode are not part of this reset and carry over
// from one target or frame to the next.
void CRenderMETAL::ResetStates() {
	ResetStateBlock();
	GetShaderFactory()->ResetCurrentProgram();
	m_bViewProjectionDirty = m_bWorldViewProjectionDirty = m_bWorldViewDirty = true;
	m_fClearDepth = 1.0f;
}

void CRenderMETAL::BeginFrame() {
	// A frame left open is ended here before the new one starts, so calling this twice in a row
	// does not nest frames.
	if (m_pInjector->IsFrameOpen())
		m_pInjector->EndFrame(nullptr);
	CRender::BeginFrame();
	m_pInjector->BeginFrame(m_colDeviceClear);
	ResetStates();
}

// Copies the variable's full size, so the source must hold at least m_iSize bytes. Returns 0 when
// nothing was written.
int CRenderMETAL::SetShaderVarCached(const void* pData, void* pContext, const SShaderVar& var) {
	if (!pData || !pContext || var.m_usType > 43 || var.m_iSize <= 0)
		return 0;
	std::memcpy(pContext, pData, size_t(var.m_iSize));
	return 1;
}

int CRenderMETAL::SetShaderVar(const void* pData, UI32 uiCount, void* pContext, const SShaderVar& var) {
	if (!pData || !pContext || var.m_iElementSize <= 0)
		return 0;
	// The product is taken in 64 bits so a large count cannot wrap. Four elements of 16 bytes make
	// 64; if the variable has room for 48, only 48 are copied.
	const UI64 bytes = UI64(uiCount) * UI32(var.m_iElementSize);
	// Never past the uniform's own slice of the block.
	std::memcpy(pContext, pData, size_t(bytes < UI64(var.m_iSize) ? bytes : UI64(var.m_iSize)));
	return 1;
}

int CRenderMETAL::SetShaderVarColor(const Color4& color, void* pContext, const SShaderVar& var) {
	if (!pContext || var.m_iSize <= 0)
		return 0;
	const float rgba[4] = {color.r, color.g, color.b, color.a};
	// A 12-byte variable receives red, green and blue only, and a larger one has just its first 16
	// bytes written.
	std::memcpy(pContext, rgba, size_t(var.m_iSize < 16 ? var.m_iSize : 16));
	return 1;
}

// Reports success even when BindTexture ignores the call because the unit is out of range or
// already holds the texture.
int CRenderMETAL::SetShaderVarTexture(CTexture* pTexture, const SShaderVar& var) {
	BindTexture(var.m_ucUnit, pTexture);
	return 1;
}

int CRenderMETAL::SetShaderVarTarget(IRenderTarget* pTarget, UI32 uiAttachment, UI32 uiUnit, const SShaderVar&) {
	// A target binds its own attachment, going round the texture record. Without one, the unit
	// gets the white texture through BindTexture.
	if (pTarget)
		pTarget->BindAttachmentAsTexture(uiAttachment, uiUnit);
	else
		BindTexture(uiUnit, nullptr);
	return 1;
}

void CRenderMETAL::SetColorMask(bool r, bool g, bool b, bool a) {
	m_State.uiColorWriteMask = (r ? 8u : 0u) | (g ? 4u : 0u) | (b ? 2u : 0u) | (a ? 1u : 0u);
}

void CRenderMETAL::SetDepthFunc(UI32 uiFunc) {
	// The comparison sits in bits 1 to 3. Function 1 on key 7 gives 1 | 2 = 3, with the write bit
	// kept. This takes effect at once, even if the depth test was turned off before.
	m_uiDepthStencilKey = (m_uiDepthStencilKey & ~0xEu) | ((uiFunc & 7) << 1);
	m_uiSavedDepthTest = m_uiDepthStencilKey;
}

void CRenderMETAL::SetDepthWrite(bool bOn) { m_uiDepthStencilKey = (m_uiDepthStencilKey & ~1u) | (bOn ? 1u : 0u); }

void CRenderMETAL::EnableDepthTest(bool bOn) {
	// Off is expressed as comparison 7 (0xE), which passes every pixel, and on brings back the
	// last SetDepthFunc value. The write bit is not touched, so depth can still be written with
	// the test off.
	const UI32 compare = bOn ? (m_uiSavedDepthTest & 0xE) : 0xE;
	m_uiDepthStencilKey = (m_uiDepthStencilKey & ~0xEu) | compare;
}

// Turning culling on always selects back faces, replacing a front-face mode chosen through
// SetCullMode.
void CRenderMETAL::EnableCulling(bool bOn) { m_uiCullMode = bOn ? MTLCullModeBack : MTLCullModeNone; }

void CRenderMETAL::SetCullMode(UI32 uiMode) {
	m_uiCullMode = uiMode == 1 ? MTLCullModeBack : uiMode == 2 ? MTLCullModeFront : MTLCullModeNone;
}

void CRenderMETAL::SetBlendMode(bool bEnable, UI32 uiType) {
	m_State.bBlendEnabled = bEnable;
	m_State.uiBlendType = uiType;
}

// Packs the comparison into bits 4 to 6, the pass operation into 7 to 9 and the fail operation
// into 10 to 12. Function 3 with pass 2 and fail 0 gives 0x30 | 0x100 = 0x130. A comparison of 0
// means stencil off, and the operations then stay zero so that equal states share one key. The
// depth-fail operation and the mask are ignored.
void CRenderMETAL::SetStencil(bool bEnable, UI32 uiFunc, UI32 uiFail, UI32, UI32 uiPass, UI32 uiRef, UI32) {
	m_uiStencilReference = uiRef;
	const UI32 compare = bEnable ? (uiFunc & 7) : 0;
	m_uiDepthStencilKey &= ~0x1FF0u;
	m_uiDepthStencilKey |= compare << 4;
	if (compare)
		m_uiDepthStencilKey |= ((uiPass & 7) << 7) | ((uiFail & 7) << 10);
}

void CRenderMETAL::SetClearColor(const Color4& color) { m_colDeviceClear = color; }

void CRenderMETAL::BindTexture(UI32 uiUnit, CTexture* pTexture) {
	// Units past the table are ignored, and a texture already recorded on the unit costs nothing.
	if (uiUnit >= TEXTURE_UNITS || m_State.apBoundTextures[uiUnit] == pTexture)
		return;
	m_State.apBoundTextures[uiUnit] = pTexture;
	// The slot comes first because the calls after it name no unit and act on the current one.
	m_pInjector->SetCurrentTextureSlot(uiUnit);
	// The white texture first: a texture that binds nothing of its own
	// (no Metal data yet) leaves it there rather than the unit's old one.
	m_pInjector->SetTextureAndSampler(nullptr, nullptr);
	if (pTexture)
		pTexture->Bind();
}

void CRenderMETAL::ForgetBoundTexture(UI32 uiUnit) {
	if (uiUnit < TEXTURE_UNITS)
		m_State.apBoundTextures[uiUnit] = NoTexture();
}

// ---- scissor and viewport --------------------------------------------------------------------

void CRenderMETAL::SetScissorRect(I32 x, I32 y, I32 w, I32 h) {
	// 64-bit values keep the sums below from overflowing for extreme rectangles.
	const I64 W = GetTargetWidth(), H = GetTargetHeight();
	I64 x2 = x > 0 ? x : 0, y2 = y > 0 ? y : 0;
	// A negative origin is cut off the size: x = -10 with w = 100 becomes x 0 and width 90.
	I64 w2 = I64(w) + (x < 0 ? x : 0), h2 = I64(h) + (y < 0 ? y : 0);
	// Metal rejects a scissor reaching outside the target. On a target 640 wide, x = 600 with w =
	// 100 is cut to 40.
	if (x2 + w2 > W)
		w2 = W - x2;
	if (y2 + h2 > H)
		h2 = H - y2;
	SetScissor(I32(x2), I32(y2), I32(w2), I32(h2));
}

void CRenderMETAL::SetScissor(I32 x, I32 y, I32 w, I32 h) {
	// Empty rectangles are dropped, so the previously recorded scissor remains in force.
	if (w < 1 || h < 1)
		return;
	const UI64 values[4] = {UI64(x > 0 ? x : 0), UI64(y > 0 ? y : 0), UI64(w), UI64(h)};
	// Only a real change raises the flag; ApplyState sends the rectangle and lowers it. The upper
	// bounds are not checked here, so callers must keep within the target or use SetScissorRect.
	if (std::memcmp(values, m_State.aScissor, sizeof(values)) != 0) {
		std::memcpy(m_State.aScissor, values, sizeof(values));
		m_State.bScissorDirty = true;
	}
}

// Metal has no switch for the scissor test, so off means a rectangle covering the whole target.
void CRenderMETAL::DisableScissor() { SetScissor(0, 0, I32(GetTargetWidth()), I32(GetTargetHeight())); }

void CRenderMETAL::SetViewport(I32 x, I32 y, I32 w, I32 h) {
	const double values[4] = {double(x), double(y), double(w), double(h)};
	if (std::memcmp(values, m_State.aViewport, sizeof(values)) != 0) {
		std::memcpy(m_State.aViewport, values, sizeof(values));
		m_State.bViewportDirty = true;
	}
}

// ---- targets ---------------------------------------------------------------------------------

METAL_RenderTarget* CRenderMETAL::ScreenTarget() const {
	const CPlatform* pPlatform = Platform();
	void* p = pPlatform ? pPlatform->GetDefaultRenderTarget() : nullptr;
	// The platform's pointer is untyped, so it is only compared with the injector's screen target.
	// The typed object comes from the injector.
	return p && m_pInjector && p == m_pInjector->GetScreenTarget() ? m_pInjector->GetScreenRenderTarget() : nullptr;
}

METAL_RenderTarget* CRenderMETAL::GetDrawTarget() const {
	IRenderTarget* pCurrent = GetCurrentTarget();
	// A current target of another class gives null rather than the screen. The screen is used only
	// when nothing is bound and the injector is on its final pass.
	if (pCurrent)
		return IsKindOf(pCurrent, &METAL_RenderTarget::s_ClassDesc) ? static_cast<METAL_RenderTarget*>(pCurrent) : nullptr;
	return m_pInjector && m_pInjector->IsOnFinal() ? ScreenTarget() : nullptr;
}

IRenderTarget* CRenderMETAL::SetRenderTarget(IRenderTarget* pTarget, UI32 uiColorLoad, UI32 uiDepthLoad) {
	return BindTarget(pTarget, uiColorLoad, uiDepthLoad, 0);
}

// Returns the target that was current before, also when nothing changes, so the caller can bind it
// again later.
IRenderTarget* CRenderMETAL::BindTarget(IRenderTarget* pTarget, UI32 uiColorLoad, UI32 uiDepthLoad, UI32 uiSlice) {
	// Binding may come before any explicit frame start, and the pass needs an open frame.
	if (!m_pInjector->IsFrameOpen())
		BeginFrame();
	if (!pTarget) {
		m_pInjector->SwitchToFinal();
		pTarget = ScreenTarget();
	}
	IRenderTarget* pPrevious = GetCurrentTarget();
	// Binding the same target and slice again has no effect: the load modes are ignored, nothing
	// is cleared and the recorded state survives.
	if (pTarget && pTarget == pPrevious && uiSlice == m_uiCurrentSlice)
		return pPrevious;
	// A target of another device is never made current: draws would read
	// its keys as a Metal target's.
	if (pTarget && !IsKindOf(pTarget, &METAL_RenderTarget::s_ClassDesc))
		return pPrevious;
	// Reached when the platform offers no Metal screen target. No target is then current and the
	// recorded state is not reset.
	if (!pTarget) {
		m_CurrentTarget.Reset();
		return pPrevious;
	}
	m_CurrentTarget = pTarget;
	m_uiCurrentSlice = uiSlice;
	CountTargetBind(nullptr);
	METAL_RenderTarget* pMetal = static_cast<METAL_RenderTarget*>(pTarget);
	MTLRenderPassDescriptor* pPass = pMetal->GetRenderPassDescriptor();
	if (pPass) {
		if (pMetal->GetType() != 3)
			for (UI32 i = 0; i < pMetal->GetAttachmentCount() && i < METAL_RenderTarget::MAX_ATTACHMENTS; ++i) {
				MTLRenderPassColorAttachmentDescriptor& color = pPass->colorAttachments[i];
				if (!color.texture)
					continue;
				color.slice = uiSlice;
				// Modes other than 0 and 2 fall back to the load action stored with the
				// attachment.
				color.loadAction = LoadOfMode(uiColorLoad, pMetal->GetAttachmentRecord(i).m_loadAction);
				// Single-channel 32-bit float attachments are cleared to 1000 regardless of the
				// device's clear colour.
				color.clearColor = color.texture->pixelFormat() == MTLPixelFormatR32Float
									   ? MTLClearColorMake(1000, 0, 0, 0)
									   : MTLClearColorMake(m_colDeviceClear.r, m_colDeviceClear.g, m_colDeviceClear.b, m_colDeviceClear.a);
			}
		// Depth and stencil have no stored action, so without an explicit clear or load their old
		// contents are undefined.
		const MTLLoadAction depthLoad = LoadOfMode(uiDepthLoad, MTLLoadActionDontCare);
		if (pPass->depthAttachment.texture) {
			pPass->depthAttachment.loadAction = depthLoad;
			pPass->depthAttachment.clearDepth = 1.0;
		}
		if (pPass->stencilAttachment.texture)
			pPass->stencilAttachment.loadAction = depthLoad;
		// The descriptor is handed over only once its load actions and clear values are filled in,
		// because Metal reads them when the encoder is created.
		m_pInjector->SetPass(pPass, true);
	}
	// The reset must precede the viewport: it zeroes the recorded one, and in the other order the
	// zero size would replace the target's.
	ResetStates();
	SetViewport(0, 0, I32(pTarget->GetWidth()), I32(pTarget->GetHeight()));
	return pPrevious;
}

// ---- clears and blits -------------------------------------------------------------------------

void CRenderMETAL::SetFullscreenLayout() {
	m_VertexState = SMetalVertexState();
	m_VertexState.attributes[0] = SMetalVertexState::SAttribute {MTLVertexFormatFloat2, 0, 0};
	// The second pair of floats starts after the 8 bytes of the first, which makes the stride of
	// 16 below.
	m_VertexState.attributes[1] = SMetalVertexState::SAttribute {MTLVertexFormatFloat2, 8, 0};
	m_VertexState.layouts[0] = SMetalVertexState::SLayout {16, 1, 1};
	// Same packing as in SelectVertexLayout: stride 0x10 in bits 16 to 23, and bits 0 and 3 for
	// streams 0 and 3.
	m_VertexState.signature = 0x100009;
	m_VertexState.highestIndex = 1;
	// Key 0 makes the next draw with a nonzero layout key select its own layout instead of keeping
	// this one.
	m_VertexState.key = 0;
}

// The caller must have made its shader program current first, since ApplyState builds the pipeline
// from the current program and the layout set here.
void CRenderMETAL::DrawFullscreen(UI32 uiDepthStencilKey) {
	MTLRenderCommandEncoder* pEncoder = m_pInjector->GetRenderEncoder();
	if (!pEncoder)
		return;
	SetFullscreenLayout();
	ApplyState(pEncoder, uiDepthStencilKey, GetDrawTarget());
	m_pInjector->DrawFullscreenTriangle(pEncoder);
}

void CRenderMETAL::CopyTarget(IRenderTarget* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType) {
	if (!pSource || pSource == pDestination)
		return;
	if (!pShader) {
		// With the default shader, a null destination is resolved to the screen here and the copy
		// is abandoned if there is none. With a given shader, SetRenderTarget does the resolving.
		if (!pDestination) {
			m_pInjector->SwitchToFinal();
			pDestination = ScreenTarget();
			if (!pDestination)
				return;
		}
		pShader = CShaderFactory::GetShaderByID(SHADER_COPY);
	}
	// The destination stays bound afterwards, even if the copy stops further down.
	SetRenderTarget(pDestination, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	if (!GetCurrentTarget() || !pShader)
		return;
	pSource->PrepareForSampling();
	if (!pShader->BeginCopy(pSource->GetTexture()))
		return;
	// Has to follow SetRenderTarget, whose state reset turns blending off.
	SetBlendMode(uiBlendType != 0, uiBlendType);
	// 0xE passes every pixel and leaves depth and stencil untouched.
	DrawFullscreen(0xE);
	pShader->EndCopy();
	CountBlit(nullptr);
}

void CRenderMETAL::Clear(bool bColor, bool bDepth) {
	if (!bColor && !bDepth)
		return;
	CountClear(nullptr);
	CShader* pShader = CShaderFactory::GetShaderByID(SHADER_CLEAR);
	if (!pShader || !IsKindOf(pShader, &CShaderClear::s_ClassDesc))
		return;
	CShaderClear* pClear = static_cast<CShaderClear*>(pShader);
	pClear->m_bClearColor = bColor;
	pClear->m_bClearDepth = bDepth;
	pClear->m_colClear = m_colDeviceClear;
	// The depth comes from the device's clear value, which ResetStates puts back to 1 at each
	// target switch.
	pClear->m_fZ = m_fClearDepth;
	pClear->m_vPosition = {0.0f, 0.0f};
	pClear->m_vScale = {1.0f, 1.0f};
	if (!pClear->BeginClear())
		return;
	// GetDrawTarget answers with the screen only on the final pass, so the switch has to happen
	// before it is asked.
	if (!GetCurrentTarget())
		m_pInjector->SwitchToFinal();
	const METAL_RenderTarget* pTarget = GetDrawTarget();
	// Without a current or default target there is nothing to clear.
	if (pTarget)
		DrawFullscreen(0xE | (bDepth && pTarget->HasDepth() ? 1u : 0u));
	pClear->EndClear();
}

void CRenderMETAL::ClearRect(const Rect& rect, bool bColor, bool bDepth, float fDepth) {
	CShader* pShader = CShaderFactory::GetShaderByID(SHADER_CLEAR);
	// The rectangle is measured against the recorded viewport, not the target. After a state reset
	// with no viewport set, both sizes are 0 and nothing is cleared.
	const I32 W = I32(m_State.aViewport[2]), H = I32(m_State.aViewport[3]);
	if (!pShader || !IsKindOf(pShader, &CShaderClear::s_ClassDesc) || W <= 0 || H <= 0)
		return;
	const I32 x = I32(rect.x), y = I32(rect.y), w = I32(rect.w), h = I32(rect.h);
	const float halfW = float(W) / 2, halfH = float(H) / 2;
	// The shared clear shader carries the rectangle: a clear shader of its
	// own would leave the program's uniform setters pointing at it once gone.
	CShaderClear* pClear = static_cast<CShaderClear*>(pShader);
	pClear->m_bClearColor = bColor;
	pClear->m_bClearDepth = bDepth;
	pClear->m_colClear = m_colDeviceClear;
	pClear->m_fZ = fDepth;
	// Converts the top-left pixel rectangle to a centre in device coordinates, with y pointing up.
	// In an 800 x 600 viewport, the rectangle (100, 50, 200, 100) has its centre at (-200 / 400,
	// 200 / 300) = (-0.5, 0.67) and a scale of (0.25, 0.17).
	pClear->m_vPosition = {float((x + w / 2) - W / 2) / halfW, float(H / 2 - y - h / 2) / halfH};
	pClear->m_vScale = {float(w) / float(W), float(h) / float(H)};
	if (!pClear->BeginClear())
		return;
	DrawFullscreen(0xE | (bDepth ? 1u : 0u));
	pClear->EndClear();
}

void CRenderMETAL::FillTarget(IRenderTarget* pTarget, CShader* pShader) {
	IRenderTarget* pPrevious = SetRenderTarget(pTarget, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	BlitToScreen(nullptr, pShader);
	SetRenderTarget(pPrevious, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
}

// ---- buffers -------------------------------------------------------------------------------------

void CRenderMETAL::CreateVertexBuffer(SVertexBuffer* pBuffer) { CBufferData_METAL::CreateVertex(pBuffer); }
void CRenderMETAL::ReleaseVertexBuffer(SVertexBuffer* pBuffer) {
	if (pBuffer)
		pBuffer->m_spData = nullptr;
}
void* CRenderMETAL::LockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	return CBufferData_METAL::LockVertex(pBuffer, uiFirst, uiCount);
}
void CRenderMETAL::UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) { CBufferData_METAL::UnlockVertex(pBuffer, uiWritten); }
void* CRenderMETAL::MapVertexBufferRead(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	// The cast only satisfies the base interface; the memory is mapped for reading and must not be
	// written through this pointer.
	return const_cast<void*>(CBufferData_METAL::MapVertexRead(pBuffer, uiFirst, uiCount));
}
void CRenderMETAL::CreateIndexBuffer(SIndexBuffer* pBuffer) { CBufferData_METAL::CreateIndex(pBuffer); }
void CRenderMETAL::ReleaseIndexBuffer(SIndexBuffer* pBuffer) {
	if (pBuffer)
		pBuffer->m_spData = nullptr;
}
void* CRenderMETAL::LockIndexBuffer(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	return CBufferData_METAL::LockIndex(pBuffer, uiFirst, uiCount);
}
void CRenderMETAL::UnlockIndexBuffer(SIndexBuffer* pBuffer, UI32) { CBufferData_METAL::UnlockIndex(pBuffer); }
void* CRenderMETAL::MapIndexBufferRead(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	return const_cast<void*>(CBufferData_METAL::MapIndexRead(pBuffer, uiFirst, uiCount));
}

// ---- drawing ---------------------------------------------------------------------------------------

void CRenderMETAL::SelectVertexLayout(UI64 uiKey, const CShaderProgram* pProgram, const CBufferData_METAL* pData, UI32 uiVertexSize) {
	// A signature of 0 means no layout has been chosen yet, so a matching key alone is not enough.
	if (uiKey == m_VertexState.key && m_VertexState.signature != 0)
		return;
	const UI32 bucket = LayoutBucket(uiKey);
	// Chains are linked by index, not by pointer, so they stay valid when the entry array grows
	// and moves. New entries go to the head of their chain.
	for (I32 i = m_aiLayoutBuckets[bucket]; i >= 0; i = m_aLayoutEntries[UI32(i)].iNext)
		if (m_aLayoutEntries[UI32(i)].uiKey == uiKey) {
			m_VertexState = m_aLayoutEntries[UI32(i)].state;
			return;
		}
	SMetalVertexState state;
	// The stride takes bits 16 to 23 and each stream used sets its own bit from 0 to 12. A stride
	// of 32 with streams 0 and 3 gives 0x200009.
	state.signature = (uiVertexSize & 0xFF) << 16;
	state.layouts[0] = SMetalVertexState::SLayout {uiVertexSize & 0xFF, 1, 1};
	state.key = uiKey;
	for (UI32 i = 0; pProgram && i < 13; ++i) {
		const UI32 entry = pProgram->m_ausAttributes[i];
		// Each entry packs the stream in its low byte and the shader's attribute index above it. A
		// stream over 12 ends the list.
		const UI32 stream = entry & 0xFF, index = entry >> 8;
		if (stream > 12)
			break;
		const I32 offset = pData->GetStream(stream).sOffset;
		// Streams with a negative offset, or one beyond 255, are left out of both the layout and
		// the signature.
		if (offset < 0 || offset > 255 || index >= SMetalVertexState::ATTRIBUTES)
			continue;
		state.attributes[index] = SMetalVertexState::SAttribute {pData->GetStream(stream).usFormat, UI32(offset), 0};
		if (index > state.highestIndex)
			state.highestIndex = index;
		state.signature |= 1u << stream;
	}
	m_VertexState = state;
	// A table that cannot grow leaves the layout uncached, still used.
	if (SLayoutEntry* pEntry = m_aLayoutEntries.Add(SLayoutEntry {uiKey, state, m_aiLayoutBuckets[bucket]}))
		m_aiLayoutBuckets[bucket] = I32(pEntry - m_aLayoutEntries.GetData());
}

UI64 CRenderMETAL::PipelineKey(const METAL_RenderTarget* pTarget) const {
	const UI32 bitKey = pTarget ? pTarget->GetBitKey() : 0;
	// Bits 0 to 23 hold the layout signature and bits 24 to 39 the target's key.
	UI64 key = UI64(m_VertexState.signature & 0xFFFFFF) | (UI64(bitKey & 0xFFFF) << 24);
	// For a target with none of these bits set, blending and colour mask stay out of the key, so
	// draws differing only in them share a pipeline.
	if (bitKey & 0xF0) {
		key |= UI64(m_State.bBlendEnabled ? 1 : 0) << 44;
		key |= UI64(m_State.uiBlendOperation & 7) << 45;
		// The type counts only while blending is on, so a stale type cannot create a second
		// pipeline. Blending on, operation 0, type 2 and mask 0xF add 0xF2100000000000.
		if (m_State.bBlendEnabled)
			key |= UI64(m_State.uiBlendType & 0xF) << 48;
		key |= UI64(m_State.uiColorWriteMask & 0xF) << 52;
	}
	return key;
}

void CRenderMETAL::ApplyState(MTLRenderCommandEncoder* pEncoder, UI32 uiDepthStencilKey, const METAL_RenderTarget* pTarget) {
	m_pInjector->SetDepthStencil(pEncoder, uiDepthStencilKey, m_uiStencilReference);
	m_pInjector->SetCullMode(pEncoder, m_uiCullMode);
	m_pInjector->FlushBindings(pEncoder);
	// Viewport and scissor are sent only after a change. BindTarget records a new viewport for the
	// target it binds, which raises the flag for the new encoder.
	if (m_State.bViewportDirty) {
		const double* v = m_State.aViewport;
		pEncoder->setViewport(MTLViewport {v[0], v[1], v[2], v[3], v[4], v[5]});
		m_State.bViewportDirty = false;
	}
	if (m_State.bScissorDirty) {
		const UI64* s = m_State.aScissor;
		pEncoder->setScissorRect(MTLScissorRect {s[0], s[1], s[2], s[3]});
		m_State.bScissorDirty = false;
	}
	CShaderProgram* pProgram = GetShaderFactory()->GetCurrentProgram();
	if (!pProgram || !IsKindOf(pProgram, &CMETALProgram::s_ClassDesc))
		return;
	CMETALProgram* pMetal = static_cast<CMETALProgram*>(pProgram);
	// Forgets the uniform block of this draw. DrawCall takes a null block after Apply as a
	// refusal, and a pointer left from an earlier draw would hide it.
	pMetal->m_pUniformBlock = nullptr;
	MTLRenderPipelineState* pState = pMetal->GetPipelineState(PipelineKey(pTarget), m_VertexState);
	// Setting the same pipeline again is skipped; ResetStateBlock clears the record so a new pass
	// starts afresh.
	if (pState && pState != m_State.pLastPipeline) {
		pEncoder->setRenderPipelineState(pState);
		m_State.pLastPipeline = pState;
	}
}

void CRenderMETAL::DrawCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitiveType) {
	if (uiCount == 0 || !call.m_pVertexBuffer)
		return;
	const CBufferData_METAL* pData = CBufferData_METAL::Of(call.m_pVertexBuffer->m_spData.Get());
	if (!pData)
		return;
	const CBufferData_METAL* pIndexData = nullptr;
	if (call.m_pIndexBuffer) {
		// An index buffer without Metal data cancels the draw instead of turning it into a
		// non-indexed one.
		pIndexData = CBufferData_METAL::Of(call.m_pIndexBuffer->m_spData.Get());
		if (!pIndexData)
			return;
	}
	MTLRenderCommandEncoder* pEncoder = m_pInjector->GetRenderEncoder();
	CShader* pShader = m_pOverrideShader ? m_pOverrideShader : call.m_pShader;
	if (!pEncoder || !pShader)
		return;
	// World matrix and call context are set before Apply, so the shader works with this call's
	// values and not the last one's.
	SetWorldMatrix(call.m_mObject);
	CShadersFactory* pFactory = GetShaderFactory();
	pFactory->SetContext(&call);
	if (!pShader->Apply(call))
		return;
	CShaderProgram* pProgram = pFactory->GetCurrentProgram();
	if (pProgram && IsKindOf(pProgram, &CMETALProgram::s_ClassDesc)) {
		const CMETALProgram* pMetal = static_cast<const CMETALProgram*>(pProgram);
		// Its uniform block was refused (larger than the ring): skip it.
		if (pMetal->GetUniformBlockSize() && !pMetal->m_pUniformBlock) {
			// Apply has succeeded by now, so its state changes must be undone even though nothing
			// is drawn.
			pShader->RestoreStates(call);
			return;
		}
	}
	const UI32 vertexSize = call.m_pVertexBuffer->m_uiVertexSize;
	// Bits 0 to 7 hold the vertex size, 8 to 23 the program's streams and 24 to 39 the buffer's.
	// Size 32, program mask 0x9 and buffer mask 0xB give 0xB000920. Offsets and formats are not in
	// the key, so equal keys must mean equal layouts.
	const UI64 layoutKey = UI64(vertexSize & 0xFF) | (UI64((pProgram ? pProgram->m_uiStreamMask : 0) & 0xFFFF) << 8) |
						   (UI64(pData->GetStreamMask() & 0xFFFF) << 24);
	SelectVertexLayout(layoutKey, pProgram, pData, vertexSize);
	const METAL_RenderTarget* pTarget = GetDrawTarget();
	// Works on a copy, so the adjustments for a target without depth or stencil do not leak into
	// later draws. Without depth, a key of 7 becomes 0xE.
	UI32 depthStencil = m_uiDepthStencilKey;
	if (pTarget && !pTarget->HasDepth())
		depthStencil = (depthStencil & ~0xFu) | 0xE;
	if (pTarget && !pTarget->HasStencil())
		depthStencil &= ~0x1FF0u;
	if (pData->GetGPUBuffer())
		m_pInjector->SetVertexBuffer(pEncoder, pData->GetGPUBuffer(), pData->GetDataOffset(), 0);
	ApplyState(pEncoder, depthStencil, pTarget);
	if (pIndexData) {
		const SIndexBuffer* pIndices = call.m_pIndexBuffer;
		// A nonzero type from the caller overrides the one stored with the buffer.
		const UI32 primitive = uiPrimitiveType ? uiPrimitiveType : pIndices->m_usPrimitiveType;
		// Index types 5 to 8 select 32-bit indices and the rest 16-bit. The call below takes its
		// start in bytes: first index 6 with 2-byte elements is offset 12.
		const MTLIndexType type = pIndices->m_uiIndexType >= 5 && pIndices->m_uiIndexType <= 8 ? MTLIndexTypeUInt32 : MTLIndexTypeUInt16;
		if (pIndexData->GetGPUBuffer())
			pEncoder->drawIndexedPrimitives(MetalPrimitive(primitive), uiCount, type, pIndexData->GetGPUBuffer(),
				NSUInteger(uiFirst) * pIndices->m_uiElementSize);
	} else {
		const UI32 primitive = uiPrimitiveType ? uiPrimitiveType : call.m_pVertexBuffer->m_usPrimitiveType;
		pEncoder->drawPrimitives(MetalPrimitive(primitive), uiFirst, uiCount);
	}
	pShader->RestoreStates(call);
}

} // namespace vorn
