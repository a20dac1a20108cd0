// The OpenGL ES view on Mesa: its framebuffer becomes the screen, a clear
// reads back, objects made on another thread are shared, and a view whose
// framebuffer cannot be completed is refused and leaves nothing behind.
#include "engine/core/io/Log.h"
#include "engine/platform/os/AppleOS.h"
#include "engine/platform/view/EAGLContext.h"
#include "engine/platform/view/GameView.h"
#include "tests/platform/linux/ShellFixture.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

using namespace vorn;

TEST(GLView, TheFramebufferOfTheRequestedSizeIsTheScreenAndClearsReadBack) {
	SShellFixture f;
	ASSERT_TRUE(f.P().InitApp());
	auto* pView = static_cast<EAGLView*>(GetGameView());
	ASSERT_NE(pView, nullptr);
	EXPECT_EQ(pView->GetTarget().m_iWidth, 2436);
	EXPECT_EQ(f.P().GetScreenWidth(), 2436);
	EXPECT_EQ(f.P().GetDefaultRenderTarget(), pView->getRenderTarget());
	EXPECT_EQ(pView->GetTarget().m_iStencilRenderbuffer, -1);

	glBindFramebuffer(GL_FRAMEBUFFER, pView->getFrameBufferID());
	EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
	GLint depthBits = 0;
	glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
		&depthBits);
	EXPECT_EQ(depthBits, 16);
	glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	unsigned char pixel[4] = {0, 0, 0, 0};
	glReadPixels(1200, 600, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	EXPECT_EQ(pixel[0], 10);
	EXPECT_EQ(pixel[1], 20);
	EXPECT_EQ(pixel[2], 30);
	EXPECT_EQ(pixel[3], 255);
	// Presenting offscreen shows nothing and keeps the view's framebuffer bound.
	pView->drawView(0);
	GLint bound = 0;
	glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
	EXPECT_EQ(GLuint(bound), pView->getFrameBufferID());
}

TEST(GLView, AnotherThreadUsesTheSecondaryContextAndItsObjectsAreShared) {
	VORNEAGLContext& holder = VORNEAGLContext::sharedInstance();
	ASSERT_NE(holder.setCurrentContext(), nullptr);
	const UI32 before = holder.GetMakeCurrentCount();
	holder.setCurrentContext(); // already current: nothing is set
	EXPECT_EQ(holder.GetMakeCurrentCount(), before);

	GLuint texture = 0;
	void* pThreadContext = nullptr;
	std::thread loader([&]() {
		pThreadContext = holder.setCurrentContext();
		glGenTextures(1, &texture);
		glBindTexture(GL_TEXTURE_2D, texture);
		const unsigned char texel[4] = {1, 2, 3, 4};
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
		glFinish();
	});
	loader.join();
	EXPECT_EQ(pThreadContext, holder.secondaryContext());
	EXPECT_NE(pThreadContext, holder.mainContext());
	EXPECT_EQ(holder.getContext(), holder.mainContext());
	EXPECT_TRUE(glIsTexture(texture));
	glDeleteTextures(1, &texture);
}

TEST(GLView, AnIncompleteFramebufferIsRefusedAndDeletesWhatItMade) {
	SShellFixture f;
	CAppleOS::Reset();
	// Beyond the largest renderbuffer the driver makes, the colour has no
	// storage and the framebuffer cannot be completed.
	CTestApp::s_iWidth = 40000;
	CTestApp::s_iHeight = 100;
	GLuint probe = 0;
	glGenRenderbuffers(1, &probe); // the names the failed layout takes come after it
	EXPECT_FALSE(f.P().InitApp());
	EXPECT_EQ(GetGameView(), nullptr);
	bool logged = false;
	for (UI32 i = 0; i < CAppleOS::GetRecord().m_aLogLines.GetCount(); ++i)
		logged = logged || std::strstr(CAppleOS::GetRecord().m_aLogLines[i].GetText(), "failed to make complete framebuffer object");
	EXPECT_TRUE(logged);
	for (GLuint name = probe + 1; name < probe + 4; ++name) {
		EXPECT_FALSE(glIsRenderbuffer(name)) << name;
		EXPECT_FALSE(glIsFramebuffer(name)) << name;
	}
	glDeleteRenderbuffers(1, &probe);
}
