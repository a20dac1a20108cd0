/*
 * MetalView.h: VORNMetalView, the game view drawn with Metal. It owns the
 * layer's device, takes one drawable per frame (lazily, when the renderer
 * first asks for the pass) and keeps the pass's colour, depth and stencil
 * attachments in step with the drawable's size and the sample count. The
 * Metal render device sits above the platform, so it reaches the view
 * through IMetalViewRenderer, which it installs: the screen's render target
 * (the platform's default render target), the pass handed to that target
 * for each drawable, and the end of the frame. Never chosen on this
 * platform (IsMetalSupported is false); the development recording mode and
 * tests make one. Main thread.
 */
#pragma once

#include "engine/platform/mtl/MTLDevice.h"
#include "engine/platform/view/GameView.h"

namespace vorn {

// What the Metal render device gives the view.
class IMetalViewRenderer {
public:
	virtual ~IMetalViewRenderer() {}
	// The screen's render target, which the view registers as the
	// platform's default render target.
	virtual void* GetScreenTarget() = 0;
	// The pass of a new drawable, with the colour format code (1, or 3 for sRGB).
	virtual void SetScreenPass(mtl::MTLRenderPassDescriptor* pPass, I32 iColorFormat) = 0;
	// The frame's end with the view's drawable (null when it has none).
	virtual void EndViewFrame(mtl::CAMetalDrawable* pDrawable, double timestamp) = 0;
};

class VORNMetalView : public VORNGameView {
public:
	// initWithFrame:andTargetRes:; the view becomes the registered one.
	VORNMetalView(Real frameWidth, Real frameHeight, I32 targetWidth, I32 targetHeight);
	~VORNMetalView() override;

	// The view the Metal render device uses: the last one made, null once it is gone.
	static VORNMetalView* GetRegistered();
	void SetRenderer(IMetalViewRenderer* pRenderer) { m_pRenderer = pRenderer; }
	IMetalViewRenderer* GetRenderer() const { return m_pRenderer; }

	mtl::MTLDevice* device() const { return m_spDevice.Get(); }
	mtl::CAMetalLayer* layer() const { return m_spLayer.Get(); }
	mtl::MTLPixelFormat depthPixelFormat() const { return m_depthPixelFormat; }
	void setDepthPixelFormat(mtl::MTLPixelFormat format) { m_depthPixelFormat = format; }
	mtl::MTLPixelFormat stencilPixelFormat() const { return m_stencilPixelFormat; }
	void setStencilPixelFormat(mtl::MTLPixelFormat format) { m_stencilPixelFormat = format; }
	mtl::NSUInteger sampleCount() const { return m_uiSampleCount; }
	void setSampleCount(mtl::NSUInteger count) { m_uiSampleCount = count; }
	I32 GetColorFormatCode() const { return m_pixelFormat; }

	// The frame's drawable, taken from the layer when there is none yet
	// (null when the layer has none to give).
	mtl::CAMetalDrawable* currentDrawable();
	// The pass of the current drawable (taking one if needed), else null.
	mtl::MTLRenderPassDescriptor* renderPassDescriptor();
	mtl::MTLRenderPassDescriptor* getRenderPassDescriptor() { return renderPassDescriptor(); }
	void addCustomCommandsToBuffer(mtl::MTLCommandBuffer*) {}

	// The frame's end: follows a new size, hands the drawable on, drops it.
	void drawView(double timestamp) override;
	void didMoveToWindow();
	void setContentScaleFactor(double scale);
	// A rotation or resize of the view's frame (points).
	void setFrameSize(Real width, Real height);
	bool layoutSubviews() override;
	void* getRenderTarget() override;
	bool createFramebuffer() override { return true; }

	// The attachment textures kept between frames (tests).
	mtl::MTLTexture* GetMultisampleTexture() const { return m_spMsaaTex.Get(); }
	mtl::MTLTexture* GetDepthTexture() const { return m_spDepthTex.Get(); }
	mtl::MTLTexture* GetStencilTexture() const { return m_spStencilTex.Get(); }

private:
	void setupRenderPassDescriptorForTexture(mtl::MTLTexture* pTexture);
	// A texture of the format at the drawable's size, for an attachment.
	TSmartPtr<mtl::MTLTexture> MakeAttachmentTexture(
		mtl::MTLPixelFormat format, mtl::MTLTexture* pDrawableTexture, bool bMemoryless);

	TSmartPtr<mtl::MTLDevice> m_spDevice;
	TSmartPtr<mtl::CAMetalLayer> m_spLayer;
	mtl::MTLPixelFormat m_depthPixelFormat = mtl::MTLPixelFormatInvalid;
	mtl::MTLPixelFormat m_stencilPixelFormat = mtl::MTLPixelFormatInvalid;
	mtl::NSUInteger m_uiSampleCount = 1;
	bool m_layerSizeDidUpdate = false;
	TSmartPtr<mtl::CAMetalDrawable> m_spCurrentDrawable;
	TSmartPtr<mtl::MTLRenderPassDescriptor> m_spRenderPassDescriptor;
	TSmartPtr<mtl::MTLTexture> m_spMsaaTex;
	TSmartPtr<mtl::MTLTexture> m_spDepthTex;
	TSmartPtr<mtl::MTLTexture> m_spStencilTex;
	I32 m_pixelFormat = 1;
	IMetalViewRenderer* m_pRenderer = nullptr;
	// The target last handed to the platform as its default render target.
	void* m_pRegisteredTarget = nullptr;
};

} // namespace vorn
