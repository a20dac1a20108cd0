/*
 * Supplies a Metal renderer with one drawable per frame and a render pass whose attachments match
 * it. The first request for the drawable or the pass in a frame takes the drawable, refreshes the
 * pass and hands it to the renderer; later requests reuse both. drawView ends the frame through
 * the renderer and drops the drawable, so the next request starts anew. Size changes only set a
 * flag, which drawView applies to the layer before it looks for a drawable.
 */
#include "engine/platform/view/MetalView.h"

#include "engine/platform/Platform.h"

namespace vorn {

using namespace mtl;

namespace {
VORNMetalView* s_pRegisteredView = nullptr;
} // namespace

VORNMetalView::VORNMetalView(Real frameWidth, Real frameHeight, I32 targetWidth, I32 targetHeight)
	: VORNGameView(frameWidth, frameHeight, targetWidth, targetHeight) {
	m_spLayer = new CAMetalLayer;
	m_spLayer->opaque = true;
	m_spDevice = MTLCreateSystemDefaultDevice();
	// The layer needs its device before it can give out drawables.
	m_spLayer->device = m_spDevice;
	// Drawable textures serve only as render attachments, so they cannot be sampled or read by
	// shaders.
	m_spLayer->framebufferOnly = true;
	m_spLayer->pixelFormat = MTLPixelFormatBGRA8Unorm;
	m_pixelFormat = m_spLayer->pixelFormat == MTLPixelFormatBGRA8Unorm_sRGB ? 3 : 1;
	// The layer starts at the view's size in pixels, as a layer does.
	m_spLayer->drawableSize = CGSize {double(GetLandscapeWidth()) * m_contentScaleFactor,
		double(GetLandscapeHeight()) * m_contentScaleFactor};
	s_pRegisteredView = this;
}

VORNMetalView::~VORNMetalView() {
	// A view made later may have taken the registration; destroying the older one must leave that
	// in place.
	if (s_pRegisteredView == this)
		s_pRegisteredView = nullptr;
	if (m_pRegisteredTarget)
		if (CPlatform* pPlatform = Platform())
			if (pPlatform->GetDefaultRenderTarget() == m_pRegisteredTarget)
				pPlatform->SetDefaultRenderTarget(nullptr);
}

VORNMetalView* VORNMetalView::GetRegistered() { return s_pRegisteredView; }

void* VORNMetalView::getRenderTarget() { return m_pRenderer ? m_pRenderer->GetScreenTarget() : nullptr; }

CAMetalDrawable* VORNMetalView::currentDrawable() {
	// A layer that has nothing to give leaves this null, and the next call in the same frame tries
	// again.
	if (!m_spCurrentDrawable) {
		m_spCurrentDrawable = m_spLayer->nextDrawable();
		if (m_spCurrentDrawable)
			setupRenderPassDescriptorForTexture(m_spCurrentDrawable->texture());
	}
	return m_spCurrentDrawable.Get();
}

MTLRenderPassDescriptor* VORNMetalView::renderPassDescriptor() {
	// The descriptor outlives its drawable, so it is handed out only while there is a drawable for
	// it to point at.
	return currentDrawable() ? m_spRenderPassDescriptor.Get() : nullptr;
}

TSmartPtr<MTLTexture> VORNMetalView::MakeAttachmentTexture(
	MTLPixelFormat format, MTLTexture* pDrawableTexture, bool bMemoryless) {
	MTLTextureDescriptor desc = MTLTextureDescriptor::texture2DDescriptorWithPixelFormat(
		format, pDrawableTexture->width(), pDrawableTexture->height(), false);
	// Metal requires the multisample texture type for two or more samples and the plain type for
	// one.
	desc.textureType = m_uiSampleCount >= 2 ? MTLTextureType2DMultisample : MTLTextureType2D;
	desc.sampleCount = m_uiSampleCount;
	desc.usage = MTLTextureUsageRenderTarget;
	// Memoryless storage exists only while a pass runs, which suits depth and stencil because
	// their store action discards them. Before system version 10 the default storage is kept.
	if (bMemoryless && m_spDevice->IsOSVersionAtLeast(10))
		desc.storageMode = MTLStorageModeMemoryless;
	return m_spDevice->newTextureWithDescriptor(desc);
}

// A texture not made yet counts as not fitting, so the first drawable creates the attachments.
static bool Fits(const MTLTexture* pKept, const MTLTexture* pDrawableTexture, NSUInteger uiSamples) {
	return pKept && pKept->width() == pDrawableTexture->width() && pKept->height() == pDrawableTexture->height() &&
		   pKept->sampleCount() == uiSamples;
}

void VORNMetalView::setupRenderPassDescriptorForTexture(MTLTexture* pTexture) {
	if (!m_spRenderPassDescriptor)
		m_spRenderPassDescriptor = MTLRenderPassDescriptor::renderPassDescriptor();
	// The platform learns the screen's target once, and again if the
	// renderer that owns it changed.
	void* pTarget = getRenderTarget();
	// With no renderer the target is null, equal to the initial record, so the platform's default
	// is left alone.
	if (pTarget != m_pRegisteredTarget) {
		if (CPlatform* pPlatform = Platform())
			pPlatform->SetDefaultRenderTarget(pTarget);
		m_pRegisteredTarget = pTarget;
	}
	MTLRenderPassColorAttachmentDescriptor& color = m_spRenderPassDescriptor->colorAttachments[0];
	color.loadAction = MTLLoadActionClear;
	color.clearColor = MTLClearColorMake(0, 0, 0, 0);
	if (m_uiSampleCount < 2) {
		color.texture = pTexture;
		// The descriptor is reused between frames, so a resolve target left from a multisampled
		// frame has to be removed when the count drops, for example from 4 to 1.
		color.resolveTexture = nullptr;
		color.storeAction = MTLStoreActionStore;
	} else {
		if (!Fits(m_spMsaaTex.Get(), pTexture, m_uiSampleCount))
			m_spMsaaTex = MakeAttachmentTexture(m_spLayer->pixelFormat, pTexture, false);
		// Drawing goes to the kept multisample texture, and the end of the pass resolves it into
		// the drawable; the separate samples are not stored.
		color.texture = m_spMsaaTex;
		color.resolveTexture = pTexture;
		color.storeAction = MTLStoreActionMultisampleResolve;
	}
	if (m_depthPixelFormat != MTLPixelFormatInvalid) {
		if (!Fits(m_spDepthTex.Get(), pTexture, m_uiSampleCount))
			m_spDepthTex = MakeAttachmentTexture(m_depthPixelFormat, pTexture, true);
		MTLRenderPassDepthAttachmentDescriptor& depth = m_spRenderPassDescriptor->depthAttachment;
		depth.texture = m_spDepthTex;
		depth.loadAction = MTLLoadActionClear;
		depth.storeAction = MTLStoreActionDontCare;
		// 1.0 is the far end of Metal's depth range, so with a less-than test the first fragment
		// at a pixel passes.
		depth.clearDepth = 1.0;
	}
	if (m_stencilPixelFormat != MTLPixelFormatInvalid) {
		// The depth block must come first: after a resize it has already replaced the packed
		// texture, and the old stencil reference, still at the former size, fails this test and is
		// pointed at the new one.
		if (!Fits(m_spStencilTex.Get(), pTexture, m_uiSampleCount)) {
			if (m_depthPixelFormat == MTLPixelFormatDepth32Float_Stencil8) {
				// One packed texture serves both attachments.
				m_stencilPixelFormat = m_depthPixelFormat;
				m_spStencilTex = m_spDepthTex;
			} else {
				m_spStencilTex = MakeAttachmentTexture(m_stencilPixelFormat, pTexture, true);
			}
		}
		MTLRenderPassStencilAttachmentDescriptor& stencil = m_spRenderPassDescriptor->stencilAttachment;
		stencil.texture = m_spStencilTex;
		stencil.loadAction = MTLLoadActionClear;
		stencil.storeAction = MTLStoreActionDontCare;
		stencil.clearStencil = 0;
	}
	if (m_pRenderer)
		m_pRenderer->SetScreenPass(m_spRenderPassDescriptor.Get(), m_pixelFormat);
}

void VORNMetalView::drawView(double timestamp) {
	// The size affects drawables taken from here on; one already taken during this frame keeps its
	// old size.
	if (m_layerSizeDidUpdate) {
		m_spLayer->drawableSize = CGSize {double(GetLandscapeWidth()) * m_contentScaleFactor,
			double(GetLandscapeHeight()) * m_contentScaleFactor};
		m_layerSizeDidUpdate = false;
	}
	// This takes a drawable even if nobody asked for the pass during the frame. The renderer is
	// told of the frame's end in any case, with null when the layer gave none.
	CAMetalDrawable* pDrawable = currentDrawable();
	if (m_pRenderer)
		m_pRenderer->EndViewFrame(pDrawable, timestamp);
	m_spCurrentDrawable = nullptr;
}

void VORNMetalView::didMoveToWindow() { m_contentScaleFactor = m_gameContentScale; }

void VORNMetalView::setContentScaleFactor(double scale) {
	m_contentScaleFactor = scale;
	// Several changes within a frame cost one resize of the layer, made in drawView.
	m_layerSizeDidUpdate = true;
}

// Unlike the base method, this keeps the content and input scales: at factor 2, going from 480x320
// to 568x320 points changes the drawable from 960x640 to 1136x640.
void VORNMetalView::setFrameSize(Real width, Real height) {
	m_fFrameWidth = width;
	m_fFrameHeight = height;
	layoutSubviews();
}

bool VORNMetalView::layoutSubviews() {
	// There is no framebuffer to rebuild here: the destroy step is empty and the create step
	// returns true, so the flag below is what makes the layout take effect.
	const bool bDone = VORNGameView::layoutSubviews();
	m_layerSizeDidUpdate = true;
	return bDone;
}

} // namespace vorn
