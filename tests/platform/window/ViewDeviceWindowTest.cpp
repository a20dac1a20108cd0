// The OpenGL ES device drawing over the view in an SDL2 window (under Xvfb):
// the view's framebuffer is the device's screen through the device's own
// record of it, what the device clears is what the window shows, whatever
// scissor or bindings the frame left behind, and the view's GL objects are
// freed once, by that record, on a new layout and when the view goes.
#include "tests/platform/window/WindowFixture.h"

#include "engine/render/gles/GLES20_RenderTarget.h"
#include "engine/render/gles/RenderGL.h"
#include "tests/TestPaths.h"

#include <GLES3/gl3.h>

using namespace vorn;

namespace {

IGLViewTarget* MakeTarget() { return new GLES20_RenderTarget; }

} // namespace

TEST(ViewDeviceWindow, WhatTheDeviceClearsIsWhatTheWindowShows) {
	// The bundle holds the engine's shader sources (the rectangle clear's).
	SWindowFixture f;
	ASSERT_TRUE(f.Open(vorn::test::SourcePath("/data/bar/shaders"))) << f.m_Shell.GetError().GetText();
	SetGLViewTargetMaker(MakeTarget);
	EAGLView* pView = f.MakeView();
	SetGLViewTargetMaker(nullptr);
	ASSERT_NE(pView, nullptr);
	GLES20_RenderTarget* pTarget = GLES20_RenderTarget::FromPlatformPointer(f.P().GetDefaultRenderTarget());
	ASSERT_NE(pTarget, nullptr);
	EXPECT_EQ(pTarget->GetFramebuffer(), pView->getFrameBufferID());
	EXPECT_EQ(pTarget->GetWidth(), 320u);
	EXPECT_EQ(pTarget->GetType(), 4);

	auto pDevice = std::make_unique<CRenderGL3>();
	CRenderGL3::Install(pDevice.get());
	EXPECT_EQ(pDevice->GetDefaultFramebuffer(), pView->getFrameBufferID());
	for (int frame = 0; frame < 10; ++frame) {
		SDL_PumpEvents();
		pDevice->BeginFrame();
		// As the loading screen starts its frame.
		pDevice->SetClearColor(Color4(1.0f, 1.0f, 0.5f, 0.0f));
		pDevice->SetRenderTarget(nullptr, 1, 1);
		pDevice->Clear(true, true);
		// A box at the top left (the device's rectangles run downwards).
		pDevice->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 1.0f));
		pDevice->ClearRect(Rect(0, 0, 100, 50), true, false, 1.0f);
		pDevice->EndFrame();
		// A frame may end with a scissor on; the window still shows all of it.
		glEnable(GL_SCISSOR_TEST);
		glScissor(0, 0, 1, 1);
		DrawGameView(0);
		SDL_Delay(10);
	}
	GLboolean scissor = GL_FALSE;
	glGetBooleanv(GL_SCISSOR_TEST, &scissor);
	EXPECT_EQ(scissor, GL_TRUE);
	glDisable(GL_SCISSOR_TEST);
	// A frame that ends on a target of its own finds it bound after the
	// present, as the device's cache of bindings believes.
	GLuint other = 0;
	glGenFramebuffers(1, &other);
	glBindFramebuffer(GL_FRAMEBUFFER, other);
	glBindRenderbuffer(GL_RENDERBUFFER, 0);
	DrawGameView(0);
	GLint framebuffer = -1, renderbuffer = -1;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
	glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
	EXPECT_EQ(GLuint(framebuffer), other);
	EXPECT_EQ(renderbuffer, 0);
	glBindFramebuffer(GL_FRAMEBUFFER, pView->getFrameBufferID());
	glDeleteFramebuffers(1, &other);
	EXPECT_EQ(ReadWindowPixel(200, 150), 0xFF8000) << std::hex << ReadWindowPixel(200, 150);
	EXPECT_EQ(ReadWindowPixel(20, 20), 0x0000FF) << std::hex << ReadWindowPixel(20, 20);
	EXPECT_EQ(ReadWindowPixel(20, 150), 0xFF8000);

	// A new layout: the record frees the old objects and wraps the new ones.
	const SGLViewTarget old = pView->GetTarget();
	ASSERT_TRUE(pView->layoutSubviews());
	EXPECT_FALSE(glIsFramebuffer(old.m_uiFramebuffer) && old.m_uiFramebuffer != pView->getFrameBufferID());
	EXPECT_EQ(pTarget->GetFramebuffer(), pView->getFrameBufferID());
	const SGLViewTarget last = pView->GetTarget();
	CRender::Install(nullptr);
	pDevice.reset();
	DestroyGameView();
	EXPECT_FALSE(glIsFramebuffer(last.m_uiFramebuffer));
	EXPECT_FALSE(glIsRenderbuffer(last.m_uiColorRenderbuffer));
	EXPECT_FALSE(glIsRenderbuffer(last.m_uiDepthRenderbuffer));
	EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
