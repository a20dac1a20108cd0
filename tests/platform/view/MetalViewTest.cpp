// The Metal view over the recording layer: its drawable, pass and attachments.
#include "engine/platform/Platform.h"
#include "engine/platform/mtl/MTLRecorder.h"
#include "engine/platform/view/MetalView.h"
#include "tests/platform/mtl/TargetPlatform.h"

#include <gtest/gtest.h>

using namespace vorn;
using namespace vorn::mtl;

namespace {

// Stands for the Metal render device: records what the view hands it.
class CViewRendererRecorder : public IMetalViewRenderer {
public:
	// Only the address matters: the tests compare it with what the platform was given, and the
	// integer behind it is never used as a target.
	void* GetScreenTarget() override { return &m_iTarget; }
	// Keeps the latest pass and counts the calls, so a test can tell a pass announced again from
	// one that was merely returned again.
	void SetScreenPass(MTLRenderPassDescriptor* pPass, I32 iColorFormat) override {
		m_pPass = pPass;
		m_iFormat = iColorFormat;
		++m_iPasses;
	}
	// A null drawable is recorded like any other. The frame count is what tells a frame ended with
	// none from a frame that never ended.
	void EndViewFrame(CAMetalDrawable* pDrawable, double) override {
		m_pLastDrawable = pDrawable;
		++m_iFrames;
	}
	int m_iTarget = 0;
	MTLRenderPassDescriptor* m_pPass = nullptr;
	I32 m_iFormat = 0;
	int m_iPasses = 0, m_iFrames = 0;
	CAMetalDrawable* m_pLastDrawable = nullptr;
};

struct MetalView : ::testing::Test {
	// The default device is process-wide, so it is cleared before and after each test; otherwise a
	// change such as the OS version set in the last test could reach another one. A view lives in
	// the test body and is gone before the fixture's platform and renderer.
	MetalView() {
		MTLSetSystemDefaultDevice(nullptr);
		Recorder().Reset();
	}
	~MetalView() override { MTLSetSystemDefaultDevice(nullptr); }
	test::CTargetPlatform platform;
	CViewRendererRecorder renderer;
};

} // namespace

TEST_F(MetalView, ThePassFollowsTheDrawableAndTheScreenTargetIsRegisteredOnce) {
	VORNMetalView view(320, 200, 320, 200);
	EXPECT_EQ(&view, VORNMetalView::GetRegistered());
	EXPECT_EQ(MTLCreateSystemDefaultDevice(), view.device());
	EXPECT_TRUE(view.layer()->framebufferOnly);
	EXPECT_EQ(MTLPixelFormatBGRA8Unorm, view.layer()->pixelFormat);
	view.SetRenderer(&renderer);
	// Asking for the descriptor does the frame's setup: it takes a drawable, registers the
	// renderer's screen target with the platform and passes the descriptor to the renderer.
	MTLRenderPassDescriptor* pass = view.getRenderPassDescriptor();
	ASSERT_TRUE(pass);
	EXPECT_EQ(&renderer.m_iTarget, platform.m_pTarget);
	EXPECT_EQ(pass, renderer.m_pPass);
	EXPECT_EQ(1, renderer.m_iFormat);
	const MTLRenderPassColorAttachmentDescriptor& color = pass->colorAttachments[0];
	// Without multisampling the pass draws straight into the drawable's texture, so the result has
	// to be stored, not resolved.
	EXPECT_EQ(view.currentDrawable()->texture(), color.texture.Get());
	EXPECT_EQ(MTLLoadActionClear, color.loadAction);
	EXPECT_EQ(MTLStoreActionStore, color.storeAction);
	EXPECT_EQ(0.0, color.clearColor.alpha);
	EXPECT_EQ(320u, color.texture->width());
	// No depth format was set, so the pass carries no depth attachment.
	EXPECT_FALSE(pass->depthAttachment.texture);
	// Asking again in the same frame keeps the drawable.
	EXPECT_EQ(pass, view.renderPassDescriptor());
	EXPECT_EQ(1, renderer.m_iPasses);

	// Held, so that the next drawable cannot be made where the old one lay.
	const TSmartPtr<CAMetalDrawable> drawable = view.currentDrawable();
	// Ends the frame: the renderer gets the drawable the pass was built on, and the view lets go
	// of it so that the next request takes another.
	view.drawView(0.5);
	EXPECT_EQ(drawable.Get(), renderer.m_pLastDrawable);
	// Cleared by hand so that a second registration would show. It must still be null after the
	// next pass has been set up.
	platform.m_pTarget = nullptr;
	// The next frame takes a new drawable into the same descriptor.
	EXPECT_EQ(pass, view.getRenderPassDescriptor());
	EXPECT_NE(drawable.Get(), view.currentDrawable());
	EXPECT_EQ(2, renderer.m_iPasses);
	EXPECT_EQ(nullptr, platform.m_pTarget);
}

TEST_F(MetalView, MultisampleAndDepthTexturesAreKeptUntilTheSizeChanges) {
	VORNMetalView view(64, 32, 64, 32);
	// Sample count and depth format are set before the first pass, since that is when the textures
	// are made to match them.
	view.setSampleCount(4);
	view.setDepthPixelFormat(MTLPixelFormatDepth32Float);
	MTLRenderPassDescriptor* pass = view.getRenderPassDescriptor();
	ASSERT_TRUE(pass);
	MTLTexture* msaa = view.GetMultisampleTexture();
	MTLTexture* depth = view.GetDepthTexture();
	ASSERT_TRUE(msaa && depth);
	EXPECT_EQ(MTLTextureType2DMultisample, msaa->textureType());
	EXPECT_EQ(4u, msaa->sampleCount());
	EXPECT_EQ(MTLTextureType2DMultisample, depth->textureType());
	EXPECT_EQ(4u, depth->sampleCount());
	// Memoryless storage exists only while the pass runs, so the depth contents cannot be stored.
	// The depth store action below has to be "don't care" for that reason.
	EXPECT_EQ(MTLStorageModeMemoryless, depth->storageMode());
	// Drawing goes to the multisample texture and is resolved into the drawable at the end of the
	// pass, so the drawable appears as the resolve texture.
	EXPECT_EQ(msaa, pass->colorAttachments[0].texture.Get());
	EXPECT_EQ(view.currentDrawable()->texture(), pass->colorAttachments[0].resolveTexture.Get());
	EXPECT_EQ(MTLStoreActionMultisampleResolve, pass->colorAttachments[0].storeAction);
	EXPECT_EQ(MTLStoreActionDontCare, pass->depthAttachment.storeAction);
	for (int frame = 0; frame < 3; ++frame) {
		// This test sets no renderer, so ending a frame must work without one. Each round then
		// starts a new pass, which must reuse both textures because neither size nor sample count
		// changed.
		view.drawView(frame);
		view.getRenderPassDescriptor();
		EXPECT_EQ(msaa, view.GetMultisampleTexture());
		EXPECT_EQ(depth, view.GetDepthTexture());
	}
	// A rotation: the next frame's drawable follows the new size before it is taken.
	view.drawView(4);
	view.setFrameSize(32, 64);
	view.drawView(5);
	// The frame is now 32 x 64, but the longer side is still taken as the width, hence 64.
	EXPECT_EQ(64u, view.currentDrawable()->texture()->width());
	view.setContentScaleFactor(2);
	view.drawView(6);
	ASSERT_TRUE(view.getRenderPassDescriptor());
	// The landscape size 64 x 32 times the scale of 2 gives 128 x 64, which the multisample and
	// depth textures must follow.
	EXPECT_EQ(128u, view.currentDrawable()->texture()->width());
	EXPECT_NE(msaa, view.GetMultisampleTexture());
	EXPECT_EQ(128u, view.GetMultisampleTexture()->width());
	EXPECT_EQ(64u, view.GetDepthTexture()->height());
}

TEST_F(MetalView, DepthWithStencilSharesOneTextureAndStencilAloneHasItsOwn) {
	VORNMetalView view(64, 32, 64, 32);
	view.setDepthPixelFormat(MTLPixelFormatDepth32Float_Stencil8);
	view.setStencilPixelFormat(MTLPixelFormatStencil8);
	MTLRenderPassDescriptor* pass = view.getRenderPassDescriptor();
	ASSERT_TRUE(pass && view.GetDepthTexture());
	EXPECT_EQ(view.GetDepthTexture(), view.GetStencilTexture());
	// A combined depth format overrides the separate stencil format asked for: the view reports
	// the combined one and attaches the same texture twice.
	EXPECT_EQ(MTLPixelFormatDepth32Float_Stencil8, view.stencilPixelFormat());
	EXPECT_EQ(pass->depthAttachment.texture.Get(), pass->stencilAttachment.texture.Get());

	VORNMetalView other(64, 32, 64, 32);
	// This depth format has no stencil part, so the stencil needs a texture of its own.
	other.setDepthPixelFormat(MTLPixelFormatDepth32Float);
	other.setStencilPixelFormat(MTLPixelFormatStencil8);
	ASSERT_TRUE(other.getRenderPassDescriptor());
	EXPECT_NE(other.GetDepthTexture(), other.GetStencilTexture());
	EXPECT_EQ(MTLPixelFormatStencil8, other.GetStencilTexture()->pixelFormat());
}

TEST_F(MetalView, WithoutADrawableThereIsNoPassAndTheFrameEndsWithNone) {
	VORNMetalView view(64, 32, 64, 32);
	view.SetRenderer(&renderer);
	// The layer now has no drawable to give. The view must return no descriptor and leave the
	// renderer's pass alone, yet still end the frame so that the renderer's frame count advances.
	view.layer()->SetDrawablesAvailable(false);
	EXPECT_EQ(nullptr, view.renderPassDescriptor());
	view.drawView(1);
	EXPECT_EQ(1, renderer.m_iFrames);
	EXPECT_EQ(nullptr, renderer.m_pLastDrawable);
	EXPECT_EQ(0, renderer.m_iPasses);
	// An old system keeps its attachments in memory.
	view.layer()->SetDrawablesAvailable(true);
	// Memoryless textures came with iOS 10, so version 9 must fall back to another storage mode.
	// The version is set before the depth texture is first made, because the view keeps that
	// texture afterwards.
	view.device()->SetOSVersion(9);
	view.setDepthPixelFormat(MTLPixelFormatDepth32Float);
	ASSERT_TRUE(view.renderPassDescriptor());
	EXPECT_NE(MTLStorageModeMemoryless, view.GetDepthTexture()->storageMode());
}
