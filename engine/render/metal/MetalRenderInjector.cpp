/*
 * Owns the Metal device objects and drives each frame through two command buffers, one for
 * offscreen passes and a final one for the screen. BeginFrame waits for a free slot and opens
 * both; work goes to the offscreen buffer until SwitchToFinal or EndFrame commits it and moves on.
 * A pass is only noted by SetPass and its encoder opened when first asked for, with at most one
 * encoder held open at a time. Bindings are remembered per encoder to avoid sending unchanged
 * state, and are forgotten whenever a new one starts. Setup must come before the first frame, and
 * uniform blocks need a pass set beforehand to be bound.
 */
#include "engine/render/metal/MetalRenderInjector.h"

#include "engine/platform/Platform.h"
#include "engine/platform/mtl/MTLRecorder.h"
#include "engine/render/TextureManager.h"
#include "engine/render/metal/METAL_RenderTarget.h"
#include "engine/render/metal/MetalLog.h"

namespace vorn {

using namespace mtl;

namespace {

// The one current injector: Create sets it and the destructor clears it, and the static getters
// return null in between.
CMetalRenderInjector* s_pInjector = nullptr;

// Process-wide state caches; states belong to one device, so the caches
// start again when the device changes.
constexpr UI32 SAMPLER_CACHE = 16;
// 2 to the power 13, one entry for each value of the 13 key bits that GetDepthStencilState
// decodes.
constexpr UI32 DEPTH_STENCIL_CACHE = 8192;
const MTLDevice* s_pCacheDevice = nullptr;
TSmartPtr<MTLSamplerState> s_aspSamplers[SAMPLER_CACHE];
TSmartPtr<MTLDepthStencilState>* s_pDepthStencilStates = nullptr;

// Forgetting the device as well makes the next UseCachesOf allocate the depth-stencil array again;
// without that, the null array would be indexed.
void ClearCaches() {
	for (UI32 i = 0; i < SAMPLER_CACHE; ++i)
		s_aspSamplers[i] = nullptr;
	delete[] s_pDepthStencilStates;
	s_pDepthStencilStates = nullptr;
	s_pCacheDevice = nullptr;
}

void UseCachesOf(const MTLDevice* pDevice) {
	if (s_pCacheDevice == pDevice)
		return;
	ClearCaches();
	s_pDepthStencilStates = new TSmartPtr<MTLDepthStencilState>[DEPTH_STENCIL_CACHE];
	s_pCacheDevice = pDevice;
}

// Four floats per vertex: clip position x, y, then texture u, v with v = 0 at the top. The quad is
// in strip order.
const float s_afQuad[16] = {-1, 1, 0, 0, -1, -1, 0, 1, 1, 1, 1, 0, 1, -1, 1, 1};
// One oversized triangle covering the clip square. Halfway along its long edge, at (1, 1), the
// texture coordinate is (1, 0), the same as the quad's top right corner.
const float s_afTriangle[12] = {-1, 3, 0, -1, -1, -1, 0, 1, 3, -1, 2, 1};

// Rounds up to a multiple, so 20 to 16 gives 32. The sum is made in 64 bits and capped at the
// 32-bit maximum, so a huge size stays huge instead of wrapping to a small one that would pass the
// ring check.
UI32 RoundUp(UI64 value, UI32 to) {
	const UI64 rounded = (value + to - 1) / to * to;
	return rounded > 0xFFFFFFFFull ? 0xFFFFFFFFu : UI32(rounded);
}

} // namespace

CMetalRenderInjector* CMetalRenderInjector::Create(VORNMetalView* pView) {
	// The old injector goes first: its destructor clears the global pointer and detaches from the
	// view, which would undo the new one's registration if done afterwards.
	delete s_pInjector;
	s_pInjector = new CMetalRenderInjector(pView);
	return s_pInjector;
}

CMetalRenderInjector* CMetalRenderInjector::Get() { return s_pInjector; }
MTLDevice* CMetalRenderInjector::GetDevice() { return s_pInjector ? s_pInjector->m_spDevice.Get() : nullptr; }
MTLLibrary* CMetalRenderInjector::GetLibrary() { return s_pInjector ? s_pInjector->m_spLibrary.Get() : nullptr; }

CMetalRenderInjector::CMetalRenderInjector(VORNMetalView* pView)
	: m_pView(pView), m_spFramesInFlight(std::make_shared<CSemaphore>(I32(FRAMES_IN_FLIGHT))) {
	m_spScreenTarget = new METAL_RenderTarget;
	if (m_pView)
		m_pView->SetRenderer(this);
}

CMetalRenderInjector::~CMetalRenderInjector() {
	if (s_pInjector == this)
		s_pInjector = nullptr;
	// The view may be gone or may have been given another renderer, so it is compared with the
	// registered one before it is touched.
	if (m_pView && VORNMetalView::GetRegistered() == m_pView && m_pView->GetRenderer() == this)
		m_pView->SetRenderer(nullptr);
	if (CPlatform* pPlatform = Platform())
		if (pPlatform->GetDefaultRenderTarget() == GetScreenTarget())
			pPlatform->SetDefaultRenderTarget(nullptr);
	m_spRenderEncoder = nullptr;
	m_spBlitEncoder = nullptr;
	// Frames still on the GPU signal a semaphore the handlers keep alive.
	if (m_spDevice)
		m_spDevice->WaitForCompletions();
	// The caches know their device by its address alone: a device made
	// later at the same address must not find this one's states.
	if (m_spDevice && s_pCacheDevice == m_spDevice.Get())
		ClearCaches();
}

VORNMetalView* CMetalRenderInjector::GetView() {
	// A device installed before the platform made its view takes the view
	// once it is there.
	VORNMetalView* pRegistered = VORNMetalView::GetRegistered();
	// Takes the registered view if there is none yet, or if that view has no renderer; a view
	// already served by another renderer is not taken from it.
	if (pRegistered && m_pView != pRegistered && (!m_pView || !pRegistered->GetRenderer())) {
		m_pView = pRegistered;
		m_pView->SetRenderer(this);
	}
	// A view that is no longer the registered one counts as absent, and only its address is
	// compared.
	return m_pView && pRegistered == m_pView ? m_pView : nullptr;
}

// The cast to the interface comes before the conversion to void*, since a base can lie at a
// different address from the whole object. The destructor compares this same address with the
// platform's default target.
void* CMetalRenderInjector::GetScreenTarget() { return static_cast<IRenderTarget*>(m_spScreenTarget.Get()); }

void CMetalRenderInjector::SetScreenPass(MTLRenderPassDescriptor* pPass, I32 iColorFormat) {
	m_spScreenTarget->SetFromPass(pPass, iColorFormat, 0);
}

void CMetalRenderInjector::EndViewFrame(CAMetalDrawable* pDrawable, double) { EndFrame(pDrawable); }

TSmartPtr<MTLTexture> CMetalRenderInjector::NewTexture(const MTLTextureDescriptor& desc) {
	return m_spDevice ? m_spDevice->newTextureWithDescriptor(desc) : nullptr;
}

// ---- set-up and frames ------------------------------------------------------------------

void CMetalRenderInjector::Setup() {
	// Each object is made only when missing, so Setup can run again without replacing what exists.
	// The device has to come first because the others are made from it.
	if (!m_spDevice)
		m_spDevice = MTLCreateSystemDefaultDevice();
	if (!m_spQueue)
		m_spQueue = m_spDevice->newCommandQueue();
	if (!m_spQuad)
		m_spQuad = m_spDevice->newBufferWithBytes(s_afQuad, sizeof(s_afQuad), 0);
	if (!m_spTriangle)
		m_spTriangle = m_spDevice->newBufferWithBytes(s_afTriangle, sizeof(s_afTriangle), 0);
	if (!m_spLibrary)
		m_spLibrary = m_spDevice->newDefaultLibrary();
	if (!m_spWhiteTexture) {
		m_spWhiteTexture = NewTexture(MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(MTLPixelFormatRGBA8Unorm, 1, 1, false));
		const byte white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
		if (m_spWhiteTexture)
			m_spWhiteTexture->replaceRegion(MTLRegionMake2D(0, 0, 1, 1), 0, white, 4);
	}
	// Flags 0 mean nearest filtering, no mipmaps and repeat in both directions.
	if (!m_spDefaultSampler)
		m_spDefaultSampler = GetSampler(0);
	if (!m_UniformRing.spBuffer)
		MakeRing(m_UniformRing, UNIFORM_RING_SIZE);
	ResetBindings();
}

void CMetalRenderInjector::BeginFrame(const Color4&) {
	if (!m_spQueue)
		return;
	// A frame left open is ended first, so the slots stay balanced.
	if (IsFrameOpen())
		EndFrame(nullptr);
	Recorder().MarkFrameStart();
	// Blocks while the allowed number of frames is still on the GPU. The slot is given back by the
	// completion handler added in EndFrame, so each BeginFrame that gets past this needs an
	// EndFrame.
	m_spFramesInFlight->Wait();
	m_spOffscreen = m_spQueue->commandBuffer();
	m_spOffscreen->setLabel("offscreen");
	m_spFinal = m_spQueue->commandBuffer();
	m_spFinal->setLabel("final");
	m_spCurrent = m_spOffscreen;
	m_uiFrameIndex = (m_uiFrameIndex + 1) % FRAMES_IN_FLIGHT;
	// The wait has let the oldest frame finish, so its share of the ring no longer counts as in
	// flight.
	m_auiFrameUniformBytes[m_uiFrameIndex] = 0;
}

// Commits the frame and closes it. A null drawable ends it without presenting, as BeginFrame does
// with a frame left open. Calling it with no frame open does nothing.
void CMetalRenderInjector::EndFrame(CAMetalDrawable* pDrawable) {
	if (!m_spFinal)
		return;
	if (m_spCurrent.Get() != m_spFinal.Get()) {
		// A frame that never drew to the screen still clears and presents it.
		EndBlitEncoder();
		EndRenderEncoder();
		m_spPendingPass = nullptr;
		m_spCurrent->commit();
		m_spCurrent = m_spFinal;
		VORNMetalView* pView = GetView();
		// The encoder is started at once although nothing is drawn, because the clear belongs to
		// the pass and happens only if the pass is encoded.
		SetPass(pView ? pView->getRenderPassDescriptor() : nullptr, true);
	}
	EndBlitEncoder();
	EndRenderEncoder();
	m_spPendingPass = nullptr;
	VORNMetalView* pView = GetView();
	// Runs after our encoders have ended, since a command buffer takes one open encoder at a time
	// and the view may open its own.
	if (pDrawable && pView)
		pView->addCustomCommandsToBuffer(m_spFinal.Get());
	// The handler holds its own reference to the semaphore, so it can still signal after this
	// object is gone. Metal wants handlers and the present request added before the commit.
	std::shared_ptr<CSemaphore> spSlots = m_spFramesInFlight;
	m_spFinal->addCompletedHandler([spSlots] { spSlots->Signal(); });
	if (pDrawable)
		m_spFinal->presentDrawable(pDrawable);
	m_spFinal->commit();
	m_spOffscreen = nullptr;
	m_spFinal = nullptr;
	m_spCurrent = nullptr;
}

void CMetalRenderInjector::SwitchToFinal() {
	if (!m_spFinal)
		return;
	if (m_spCurrent.Get() == m_spOffscreen.Get()) {
		EndBlitEncoder();
		EndRenderEncoder();
		m_spPendingPass = nullptr;
		// Buffers of one queue run in commit order, so committing the offscreen work here lets the
		// final pass read its results. On later calls in the same frame this branch is skipped.
		m_spOffscreen->commit();
		m_spCurrent = m_spFinal;
	}
	// Asking is what makes the view take its drawable and re-point the
	// screen's target; the answer itself is not needed here.
	if (VORNMetalView* pView = GetView())
		pView->getRenderPassDescriptor();
}

// ---- encoders -----------------------------------------------------------------------

void CMetalRenderInjector::EndRenderEncoder() {
	if (m_spRenderEncoder) {
		m_spRenderEncoder->endEncoding();
		m_spRenderEncoder = nullptr;
	}
}

void CMetalRenderInjector::EndBlitEncoder() {
	if (m_spBlitEncoder) {
		m_spBlitEncoder->endEncoding();
		m_spBlitEncoder = nullptr;
	}
}

// Ends the running encoder and keeps the pass for later. Without bStartNow a pass nobody draws
// into is never encoded, so its clear does not happen either; a null pass leaves no encoder at
// all.
void CMetalRenderInjector::SetPass(MTLRenderPassDescriptor* pPass, bool bStartNow) {
	EndRenderEncoder();
	m_spPendingPass = pPass;
	if (bStartNow)
		GetRenderEncoder();
}

MTLRenderCommandEncoder* CMetalRenderInjector::GetRenderEncoder() {
	if (m_spPendingPass && m_spCurrent) {
		EndBlitEncoder();
		TSmartPtr<MTLRenderCommandEncoder> spEncoder =
			m_spCurrent->renderCommandEncoderWithDescriptor(m_spPendingPass.Get());
		// Cleared so that the next call returns the running encoder instead of starting the pass,
		// and its clear, a second time.
		m_spPendingPass = nullptr;
		MakeEncoderCurrent(spEncoder.Get());
	}
	return m_spRenderEncoder.Get();
}

void CMetalRenderInjector::MakeEncoderCurrent(MTLRenderCommandEncoder* pEncoder) {
	if (pEncoder == m_spRenderEncoder.Get())
		return;
	EndBlitEncoder();
	EndRenderEncoder();
	m_spRenderEncoder = pEncoder;
	if (pEncoder)
		pEncoder->setFrontFacingWinding(MTLWindingCounterClockwise);
	// A new encoder starts with nothing bound, so remembered bindings would wrongly suppress the
	// first calls on it.
	ResetBindings();
}

MTLBlitCommandEncoder* CMetalRenderInjector::GetBlitEncoder() {
	// Ends the render encoder but leaves a pending pass alone, which then opens after the copies.
	// Drawing on in a pass that was already running needs a new SetPass.
	EndRenderEncoder();
	if (!m_spBlitEncoder && m_spCurrent)
		m_spBlitEncoder = m_spCurrent->blitCommandEncoder();
	return m_spBlitEncoder.Get();
}

void CMetalRenderInjector::GenerateMipmaps(MTLTexture* pTexture) {
	if (MTLBlitCommandEncoder* pBlit = pTexture ? GetBlitEncoder() : nullptr)
		pBlit->generateMipmapsForTexture(pTexture);
}

// ---- states and bindings ---------------------------------------------------------------

MTLSamplerState* CMetalRenderInjector::GetSampler(UI32 uiFlags) {
	if (!m_spDevice)
		return nullptr;
	UseCachesOf(m_spDevice.Get());
	// Packs the flags into 0..15: clamp s and t in bits 0 and 1, mipmapped in 2, linear in 3.
	// Flags 0x15 give 1 + 4 + 8 = 13: clamp s, repeat t, linear with linear mipmaps. Other flag
	// bits do not affect the choice.
	const UI32 index = (uiFlags & 3) | ((uiFlags & 0x10) ? 4 : 0) | ((uiFlags & 4) ? 8 : 0);
	if (!s_aspSamplers[index]) {
		MTLSamplerDescriptor desc;
		const bool bLinear = (uiFlags & 4) != 0, bMipmapped = (uiFlags & 0x10) != 0;
		desc.minFilter = desc.magFilter = bLinear ? MTLSamplerMinMagFilterLinear : MTLSamplerMinMagFilterNearest;
		desc.mipFilter = !bMipmapped ? MTLSamplerMipFilterNotMipmapped
						 : bLinear   ? MTLSamplerMipFilterLinear
									 : MTLSamplerMipFilterNearest;
		desc.sAddressMode = (uiFlags & 1) ? MTLSamplerAddressModeClampToEdge : MTLSamplerAddressModeRepeat;
		desc.tAddressMode = (uiFlags & 2) ? MTLSamplerAddressModeClampToEdge : MTLSamplerAddressModeRepeat;
		s_aspSamplers[index] = m_spDevice->newSamplerStateWithDescriptor(desc);
	}
	return s_aspSamplers[index].Get();
}

MTLDepthStencilState* CMetalRenderInjector::GetDepthStencilState(UI32 uiKey) {
	if (!m_spDevice)
		return nullptr;
	UseCachesOf(m_spDevice.Get());
	// Keys of 8192 and above share the last entry, and the state is built from the index rather
	// than the key.
	const UI32 index = uiKey < DEPTH_STENCIL_CACHE ? uiKey : DEPTH_STENCIL_CACHE - 1;
	TSmartPtr<MTLDepthStencilState>& spState = s_pDepthStencilStates[index];
	if (!spState) {
		MTLDepthStencilDescriptor desc;
		desc.depthWriteEnabled = (index & 1) != 0;
		desc.depthCompareFunction = (index >> 1) & 7;
		// A stencil compare field of 0 means no stencil test, so the descriptor keeps its
		// defaults. Key 7, for instance, is depth writing with compare function 3, less or equal,
		// and no stencil.
		if ((index >> 4) & 7) {
			MTLStencilDescriptor stencil;
			stencil.stencilCompareFunction = (index >> 4) & 7;
			stencil.stencilFailureOperation = (index >> 10) & 7;
			stencil.depthStencilPassOperation = (index >> 7) & 7;
			stencil.depthFailureOperation = (index >> 7) & 7;
			desc.setFrontFaceStencil(stencil);
			desc.setBackFaceStencil(stencil);
		}
		spState = m_spDevice->newDepthStencilStateWithDescriptor(desc);
	}
	return spState.Get();
}

void CMetalRenderInjector::ResetBindings() {
	for (UI32 i = 0; i < TEXTURE_SLOTS; ++i) {
		m_aspTextures[i] = nullptr;
		m_aspSamplers[i] = nullptr;
	}
	// First above last marks an empty range, and these extremes let Widen set both ends from the
	// first changed slot.
	m_iTextureFirst = m_iSamplerFirst = TEXTURE_SLOTS - 1;
	m_iTextureLast = m_iSamplerLast = -1;
	for (UI32 i = 0; i < BUFFER_SLOTS; ++i) {
		m_aVertexBuffers[i] = SBufferBinding();
		m_aFragmentBuffers[i] = SBufferBinding();
	}
	// NONE stands for unknown, so the next cull mode, depth-stencil state and reference are sent
	// again.
	m_uiLastCullMode = m_uiLastDepthStencil = m_uiLastStencilReference = NONE;
}

// Grows the range to include the slot: changes to 2 and then 5 give 2..5. Slots 3 and 4 are then
// sent again with the values they already have.
void CMetalRenderInjector::Widen(I16& first, I16& last, UI32 uiSlot) {
	if (I16(uiSlot) < first)
		first = I16(uiSlot);
	if (I16(uiSlot) > last)
		last = I16(uiSlot);
}

void CMetalRenderInjector::SetTextureAndSampler(MTLTexture* pTexture, MTLSamplerState* pSampler) {
	const UI32 slot = m_uiTextureSlot;
	if (slot >= TEXTURE_SLOTS)
		return;
	// Without a texture the white one is used, so a shader that multiplies by it is unaffected;
	// the caller's sampler is dropped along with it.
	if (!pTexture) {
		pTexture = m_spWhiteTexture.Get();
		pSampler = m_spDefaultSampler.Get();
	} else if (!pSampler) {
		pSampler = m_spDefaultSampler.Get();
	}
	if (m_aspTextures[slot].Get() != pTexture) {
		m_aspTextures[slot] = pTexture;
		Widen(m_iTextureFirst, m_iTextureLast, slot);
	}
	if (m_aspSamplers[slot].Get() != pSampler) {
		m_aspSamplers[slot] = pSampler;
		Widen(m_iSamplerFirst, m_iSamplerLast, slot);
	}
}

// Sends the changed slots in one call per kind and stage, to both the vertex and fragment stages.
// With no encoder the ranges are kept, so the changes are not lost.
void CMetalRenderInjector::FlushBindings(MTLRenderCommandEncoder* pEncoder) {
	if (!pEncoder)
		return;
	if (m_iTextureLast >= m_iTextureFirst) {
		MTLTexture* apTextures[TEXTURE_SLOTS];
		for (I16 i = m_iTextureFirst; i <= m_iTextureLast; ++i)
			apTextures[i] = m_aspTextures[i].Get();
		const NSRange range = NSMakeRange(NSUInteger(m_iTextureFirst), NSUInteger(m_iTextureLast - m_iTextureFirst + 1));
		// Only the entries from first to last were filled, hence the pointer to the first of them;
		// a range of 2..5 passes four textures.
		pEncoder->setVertexTextures(apTextures + m_iTextureFirst, range);
		pEncoder->setFragmentTextures(apTextures + m_iTextureFirst, range);
	}
	if (m_iSamplerLast >= m_iSamplerFirst) {
		MTLSamplerState* apSamplers[TEXTURE_SLOTS];
		for (I16 i = m_iSamplerFirst; i <= m_iSamplerLast; ++i)
			apSamplers[i] = m_aspSamplers[i].Get();
		const NSRange range = NSMakeRange(NSUInteger(m_iSamplerFirst), NSUInteger(m_iSamplerLast - m_iSamplerFirst + 1));
		pEncoder->setVertexSamplerStates(apSamplers + m_iSamplerFirst, range);
		pEncoder->setFragmentSamplerStates(apSamplers + m_iSamplerFirst, range);
	}
	// Only the ranges are emptied; the remembered textures and samplers stay, as later changes are
	// judged against them.
	m_iTextureFirst = m_iSamplerFirst = TEXTURE_SLOTS - 1;
	m_iTextureLast = m_iSamplerLast = -1;
}

void CMetalRenderInjector::SetVertexBuffer(MTLRenderCommandEncoder* pEncoder, MTLBuffer* pBuffer, UI32 uiOffset, UI32 uiIndex) {
	if (!pEncoder)
		return;
	// Indices past the tracked slots are sent each time, without being remembered.
	if (uiIndex >= BUFFER_SLOTS) {
		pEncoder->setVertexBuffer(pBuffer, uiOffset, uiIndex);
		return;
	}
	SBufferBinding& bound = m_aVertexBuffers[uiIndex];
	// With the same buffer bound only a changed offset is sent, which is the usual case for
	// successive blocks of the uniform ring. A null buffer always takes the full call.
	if (pBuffer && bound.spBuffer.Get() == pBuffer) {
		if (bound.uiOffset != uiOffset)
			pEncoder->setVertexBufferOffset(uiOffset, uiIndex);
	} else {
		pEncoder->setVertexBuffer(pBuffer, uiOffset, uiIndex);
	}
	bound.spBuffer = pBuffer;
	bound.uiOffset = uiOffset;
}

void CMetalRenderInjector::SetFragmentBuffer(MTLRenderCommandEncoder* pEncoder, MTLBuffer* pBuffer, UI32 uiOffset, UI32 uiIndex) {
	// Unlike the vertex version, an index past the tracked slots binds nothing.
	if (!pEncoder || uiIndex >= BUFFER_SLOTS)
		return;
	SBufferBinding& bound = m_aFragmentBuffers[uiIndex];
	if (pBuffer && bound.spBuffer.Get() == pBuffer) {
		if (bound.uiOffset != uiOffset)
			pEncoder->setFragmentBufferOffset(uiOffset, uiIndex);
	} else {
		pEncoder->setFragmentBuffer(pBuffer, uiOffset, uiIndex);
	}
	bound.spBuffer = pBuffer;
	bound.uiOffset = uiOffset;
}

void CMetalRenderInjector::SetCullMode(MTLRenderCommandEncoder* pEncoder, UI32 uiMode) {
	if (pEncoder && uiMode != m_uiLastCullMode) {
		pEncoder->setCullMode(MTLCullMode(uiMode));
		m_uiLastCullMode = uiMode;
	}
}

void CMetalRenderInjector::SetDepthStencil(MTLRenderCommandEncoder* pEncoder, UI32 uiKey, UI32 uiReference) {
	if (!pEncoder)
		return;
	if (uiKey != m_uiLastDepthStencil) {
		pEncoder->setDepthStencilState(GetDepthStencilState(uiKey));
		m_uiLastDepthStencil = uiKey;
	}
	// The reference matters only when the stencil compare field is set. When it is not, the
	// remembered value stays untouched, so a later stencil key still sends its own.
	if (((uiKey >> 4) & 7) && uiReference != m_uiLastStencilReference) {
		pEncoder->setStencilReferenceValue(uiReference);
		m_uiLastStencilReference = uiReference;
	}
}

void CMetalRenderInjector::DrawFullscreenTriangle(MTLRenderCommandEncoder* pEncoder) {
	if (!pEncoder)
		return;
	// Goes through the tracked setter, so the next draw sees that slot 0 changed and binds its own
	// vertices again.
	SetVertexBuffer(pEncoder, m_spTriangle.Get(), 0, 0);
	pEncoder->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, 3);
}

// ---- rings ------------------------------------------------------------------------------

void CMetalRenderInjector::MakeRing(SRing& ring, UI32 uiLength) {
	ring.uiSize = RoundUp(uiLength, 64);
	ring.uiOffset = 0;
	ring.spBuffer = m_spDevice ? m_spDevice->newBufferWithLength(ring.uiSize, 0) : nullptr;
}

// Blocks are not split across the end: in a 256-byte ring at offset 240, a request for 20 bytes
// becomes 32, does not fit, and starts at 0, leaving the offset at 32. The block must not exceed
// the ring, which AllocUniforms checks beforehand.
UI32 CMetalRenderInjector::TakeRingBlock(SRing& ring, UI32 uiSize) {
	const UI32 block = RoundUp(uiSize, 16);
	if (UI64(ring.uiOffset) + block > ring.uiSize)
		ring.uiOffset = 0;
	const UI32 start = ring.uiOffset;
	ring.uiOffset += block;
	return start;
}

byte* CMetalRenderInjector::RingAddress(const SRing& ring, UI32 uiOffset) {
	return ring.spBuffer ? static_cast<byte*>(ring.spBuffer->contents()) + uiOffset : nullptr;
}

// Takes a block from the ring, binds it to the vertex stage and, for an index in range, to the
// fragment stage, and returns the address to write values to. It returns null without a ring or
// for a block larger than it.
void* CMetalRenderInjector::AllocUniforms(UI32 uiSize, UI32 uiVertexIndex, UI32 uiFragmentIndex) {
	if (!m_UniformRing.spBuffer)
		return nullptr;
	const UI32 block = RoundUp(uiSize, 16);
	if (block > m_UniformRing.uiSize) {
		// Placed at 0 it would be written past the ring's end.
		MetalLog("Metal: a uniform block of %u bytes does not fit the %u-byte uniform ring; the draw is skipped",
			uiSize, m_UniformRing.uiSize);
		return nullptr;
	}
	UI32& frameBytes = m_auiFrameUniformBytes[m_uiFrameIndex];
	// Stops at the 32-bit maximum, so a wrapped count cannot hide an overrun.
	frameBytes = UI32(UI64(frameBytes) + block > 0xFFFFFFFFull ? 0xFFFFFFFFull : frameBytes + block);
	const UI64 inFlight = UI64(m_auiFrameUniformBytes[0]) + m_auiFrameUniformBytes[1] + m_auiFrameUniformBytes[2];
	// Reported once per injector, to keep a steady overrun from filling the log; the block is
	// still handed out.
	if (inFlight > m_UniformRing.uiSize && !m_bReportedRingOverrun) {
		MetalLog("Metal: the frames in flight took %llu bytes of uniform blocks, more than the %u-byte ring; blocks "
				 "the GPU still reads may be overwritten",
			(unsigned long long)inFlight, m_UniformRing.uiSize);
		m_bReportedRingOverrun = true;
	}
	const UI32 offset = TakeRingBlock(m_UniformRing, uiSize);
	// Opens the pending pass if there is one. With no encoder the two setters do nothing, yet the
	// block is taken and its address returned.
	MTLRenderCommandEncoder* pEncoder = GetRenderEncoder();
	SetVertexBuffer(pEncoder, m_UniformRing.spBuffer.Get(), offset, uiVertexIndex);
	if (uiFragmentIndex < BUFFER_SLOTS)
		SetFragmentBuffer(pEncoder, m_UniformRing.spBuffer.Get(), offset, uiFragmentIndex);
	return RingAddress(m_UniformRing, offset);
}

} // namespace vorn
