// The OpenGL ES view presented in an SDL2 window (under Xvfb): what the game
// draws into the view's framebuffer is what the window shows, the right way
// up. The window's pixels are read back from the X server.
// gtest before Xlib, whose macros (None, Bool) would rename its names.
#include <gtest/gtest.h>

#include "engine/platform/linux/Shell.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/view/GameView.h"
#include "engine/platform/view/ViewController.h"
#include "tests/platform/TempRoots.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace vorn;

namespace {

struct SRGB {
	int r, g, b;
};

SRGB ReadWindowPixel(int x, int y) {
	SDL_Window* pWindow = SDL_GetWindowFromID(1);
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info))
		return {-1, -1, -1};
	XSync(info.info.x11.display, False);
	XImage* pImage = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
	if (!pImage)
		return {-1, -1, -1};
	const unsigned long pixel = XGetPixel(pImage, 0, 0);
	XDestroyImage(pImage);
	return {int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF), int(pixel & 0xFF)};
}

} // namespace

TEST(WindowPresent, TheViewsFramebufferIsWhatTheWindowShows) {
	RecordMainThread();
	CLinuxShell shell;
	ASSERT_TRUE(shell.Open(SHELL_WINDOW, 320, 200, 3)) << shell.GetError().GetText();
	CTempRoots roots;
	SShellOptions options;
	options.m_iMode = SHELL_WINDOW;
	options.m_iWidth = 320;
	options.m_iHeight = 200;
	CPlatformIOS platform(roots.Bundle().c_str(), roots.Documents().c_str(), options);
	SPlatformSettings settings;
	settings.m_iScreenWidth = 320;
	settings.m_iScreenHeight = 200;
	settings.m_iGraphicsAPI = GRAPHICS_API_GLES3;
	ASSERT_TRUE(CreateGameView(settings));
	auto* pView = static_cast<EAGLView*>(GetGameView());
	SDL_ShowWindow(SDL_GetWindowFromID(1));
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
	const SRGB background = ReadWindowPixel(200, 50);
	EXPECT_NEAR(background.r, 10, 1);
	EXPECT_NEAR(background.g, 20, 1);
	EXPECT_NEAR(background.b, 30, 1);
	// GL's bottom rows are the window's bottom rows.
	const SRGB box = ReadWindowPixel(20, 180);
	EXPECT_NEAR(box.r, 255, 1);
	EXPECT_NEAR(box.g, 128, 2);
	EXPECT_NEAR(box.b, 0, 1);
	const SRGB top = ReadWindowPixel(20, 20);
	EXPECT_NEAR(top.r, 10, 1);
	DestroyGameView();
}
