/*
 * MetalRenderInjector.h: CMetalRenderInjector, the one object of the Metal
 * render device that talks to the Metal device, its queue, command buffers
 * and encoders. Each frame waits for one of three frame slots, draws into an
 * "offscreen" and then a "final" command buffer, and the completion of
 * "final" (on Metal's thread) frees the slot. Binding caches skip repeated
 * encoder calls; sampler and depth-stencil states are made once per value;
 * uniform blocks come from one 6 MiB ring. It also serves the Metal view as
 * its renderer: it owns the screen's render target. One per process, made
 * when the Metal device is installed. Main thread, except the completion.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/object/Lock.h"
#include "engine/platform/view/MetalView.h"

#include <memory>

namespace vorn {

class METAL_RenderTarget;

class CMetalRenderInjector : public IMetalViewRenderer {
public:
	static constexpr UI32 TEXTURE_SLOTS = 31;
	static constexpr UI32 BUFFER_SLOTS = 8;
	static constexpr UI32 FRAMES_IN_FLIGHT = 3;
	static constexpr UI32 UNIFORM_RING_SIZE = 0x600000;
	static constexpr UI32 NO_FRAGMENT_INDEX = 255;
	static constexpr UI32 NONE = 0xFFFFFFFFu;

	// A ring of blocks in one Metal buffer (uniforms, dynamic vertex data).
	struct SRing {
		TSmartPtr<mtl::MTLBuffer> spBuffer;
		UI32 uiSize = 0;
		UI32 uiOffset = 0;
	};

	// Makes the injector (the process's one) over the view, held weakly.
	static CMetalRenderInjector* Create(VORNMetalView* pView);
	static CMetalRenderInjector* Get();
	static mtl::MTLDevice* GetDevice();
	static mtl::MTLLibrary* GetLibrary();

	explicit CMetalRenderInjector(VORNMetalView* pView);
	~CMetalRenderInjector() override;
	CMetalRenderInjector(const CMetalRenderInjector&) = delete;
	CMetalRenderInjector& operator=(const CMetalRenderInjector&) = delete;

	virtual void ResetBindings();
	virtual TSmartPtr<mtl::MTLTexture> NewTexture(const mtl::MTLTextureDescriptor& desc);

	void Setup();
	void BeginFrame(const Color4& clearColor);
	void EndFrame(mtl::CAMetalDrawable* pDrawable);
	void SwitchToFinal();
	void SetPass(mtl::MTLRenderPassDescriptor* pPass, bool bStartNow);
	mtl::MTLRenderCommandEncoder* GetRenderEncoder();
	mtl::MTLBlitCommandEncoder* GetBlitEncoder();
	void GenerateMipmaps(mtl::MTLTexture* pTexture);
	mtl::MTLSamplerState* GetSampler(UI32 uiFlags);
	// For the current texture slot; none binds the white texture.
	void SetTextureAndSampler(mtl::MTLTexture* pTexture, mtl::MTLSamplerState* pSampler);
	void FlushBindings(mtl::MTLRenderCommandEncoder* pEncoder);
	void SetVertexBuffer(mtl::MTLRenderCommandEncoder* pEncoder, mtl::MTLBuffer* pBuffer, UI32 uiOffset, UI32 uiIndex);
	void SetFragmentBuffer(mtl::MTLRenderCommandEncoder* pEncoder, mtl::MTLBuffer* pBuffer, UI32 uiOffset, UI32 uiIndex);
	void SetCullMode(mtl::MTLRenderCommandEncoder* pEncoder, UI32 uiMode);
	void SetDepthStencil(mtl::MTLRenderCommandEncoder* pEncoder, UI32 uiKey, UI32 uiReference);
	mtl::MTLDepthStencilState* GetDepthStencilState(UI32 uiKey);
	void DrawFullscreenTriangle(mtl::MTLRenderCommandEncoder* pEncoder);
	// A 16-byte aligned block bound at the vertex index and (unless 255) the
	// fragment index; null for a block larger than the ring (logged).
	void* AllocUniforms(UI32 uiSize, UI32 uiVertexIndex, UI32 uiFragmentIndex);

	// Ring operations: the length is rounded up to 64 bytes; a block of the
	// size rounded up to 16 that would pass the end starts again at 0.
	void MakeRing(SRing& ring, UI32 uiLength);
	static UI32 TakeRingBlock(SRing& ring, UI32 uiSize);
	static byte* RingAddress(const SRing& ring, UI32 uiOffset);

	UI32 GetCurrentTextureSlot() const { return m_uiTextureSlot; }
	void SetCurrentTextureSlot(UI32 uiSlot) { m_uiTextureSlot = uiSlot; }
	bool IsFrameOpen() const { return m_spCurrent.Get() != nullptr; }
	bool IsOnFinal() const { return IsFrameOpen() && m_spCurrent.Get() == m_spFinal.Get(); }
	mtl::MTLCommandBuffer* GetCurrentCommandBuffer() const { return m_spCurrent.Get(); }
	mtl::MTLTexture* GetWhiteTexture() const { return m_spWhiteTexture.Get(); }
	mtl::MTLSamplerState* GetDefaultSampler() const { return m_spDefaultSampler.Get(); }
	mtl::MTLBuffer* GetQuadBuffer() const { return m_spQuad.Get(); }
	mtl::MTLBuffer* GetTriangleBuffer() const { return m_spTriangle.Get(); }
	const SRing& GetUniformRing() const { return m_UniformRing; }
	CSemaphore& GetFrameSemaphore() { return *m_spFramesInFlight; }
	// The view while it lives (a weak link); the platform's Metal view
	// once there is one, when the injector came first.
	VORNMetalView* GetView();
	METAL_RenderTarget* GetScreenRenderTarget() const { return m_spScreenTarget.Get(); }

	// The view's renderer.
	void* GetScreenTarget() override;
	void SetScreenPass(mtl::MTLRenderPassDescriptor* pPass, I32 iColorFormat) override;
	void EndViewFrame(mtl::CAMetalDrawable* pDrawable, double timestamp) override;

private:
	struct SBufferBinding {
		TSmartPtr<mtl::MTLBuffer> spBuffer;
		UI32 uiOffset = 0;
	};
	void EndRenderEncoder();
	void EndBlitEncoder();
	void MakeEncoderCurrent(mtl::MTLRenderCommandEncoder* pEncoder);
	static void Widen(I16& first, I16& last, UI32 uiSlot);

	VORNMetalView* m_pView;
	TSmartPtr<mtl::MTLDevice> m_spDevice;
	TSmartPtr<mtl::MTLCommandQueue> m_spQueue;
	TSmartPtr<mtl::MTLLibrary> m_spLibrary;
	TSmartPtr<mtl::MTLBuffer> m_spQuad;
	TSmartPtr<mtl::MTLBuffer> m_spTriangle;
	TSmartPtr<mtl::MTLTexture> m_spWhiteTexture;
	TSmartPtr<mtl::MTLSamplerState> m_spDefaultSampler;
	TSmartPtr<mtl::MTLCommandBuffer> m_spOffscreen;
	TSmartPtr<mtl::MTLCommandBuffer> m_spFinal;
	TSmartPtr<mtl::MTLCommandBuffer> m_spCurrent;
	TSmartPtr<mtl::MTLRenderCommandEncoder> m_spRenderEncoder;
	TSmartPtr<mtl::MTLBlitCommandEncoder> m_spBlitEncoder;
	TSmartPtr<mtl::MTLRenderPassDescriptor> m_spPendingPass;
	SRing m_UniformRing;
	// Shared with the completion handlers, which may outlive the injector.
	std::shared_ptr<CSemaphore> m_spFramesInFlight;
	UI32 m_uiTextureSlot = 0;
	// Counted, so that a texture freed and another made at its address is
	// never taken for the bound one.
	TSmartPtr<mtl::MTLTexture> m_aspTextures[TEXTURE_SLOTS];
	I16 m_iTextureFirst = TEXTURE_SLOTS - 1, m_iTextureLast = -1;
	TSmartPtr<mtl::MTLSamplerState> m_aspSamplers[TEXTURE_SLOTS];
	I16 m_iSamplerFirst = TEXTURE_SLOTS - 1, m_iSamplerLast = -1;
	SBufferBinding m_aVertexBuffers[BUFFER_SLOTS];
	SBufferBinding m_aFragmentBuffers[BUFFER_SLOTS];
	UI32 m_uiLastCullMode = NONE, m_uiLastDepthStencil = NONE, m_uiLastStencilReference = NONE;
	// Uniform bytes taken in this frame and the two before it: more than the
	// ring may overwrite blocks the GPU still reads (reported once).
	UI32 m_auiFrameUniformBytes[FRAMES_IN_FLIGHT] = {0, 0, 0};
	UI32 m_uiFrameIndex = 0;
	bool m_bReportedRingOverrun = false;
	TSmartPtr<METAL_RenderTarget> m_spScreenTarget;
};

} // namespace vorn
