// The OpenGL ES view presented in an SDL2 window (under Xvfb): what the game
// draws into the view's framebuffer is what the window shows, the right way
// up. The window's pixels are read back from the X server.
#include "tests/platform/window/WindowFixture.h"


#include <GLES3/gl3.h>

using namespace vorn;

TEST(WindowPresent, TheViewsFramebufferIsWhatTheWindowShows) {
	SWindowFixture f;
	ASSERT_TRUE(f.Open()) << f.m_Shell.GetError().GetText();
	EAGLView* pView = f.MakeView();
	ASSERT_NE(pView, nullptr);
	for (int frame = 0; frame < 10; ++frame) {
		SDL_PumpEvents();
		glBindFramebuffer(GL_FRAMEBUFFER, pView->getFrameBufferID());
		glViewport(0, 0, 320, 200);
		glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		// A box in the lower left corner of GL's framebuffer.
		glEnable(GL_SCISSOR_TEST);
		glScissor(0, 0, 100, 50);
		glClearColor(1, 0.5f, 0, 1);
		glClear(GL_COLOR_BUFFER_BIT);
		glDisable(GL_SCISSOR_TEST);
		pView->drawView(0);
		SDL_Delay(10);
	}
	EXPECT_TRUE(PixelNear(ReadWindowPixel(200, 50), 0x0A141E)) << std::hex << ReadWindowPixel(200, 50);
	// GL's bottom rows are the window's bottom rows.
	EXPECT_TRUE(PixelNear(ReadWindowPixel(20, 180), 0xFF8000, 2)) << std::hex << ReadWindowPixel(20, 180);
	EXPECT_TRUE(PixelNear(ReadWindowPixel(20, 20), 0x0A141E)) << std::hex << ReadWindowPixel(20, 20);
}
