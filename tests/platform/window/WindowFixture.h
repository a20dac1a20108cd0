/*
 * WindowFixture.h: what the window tests share: the shell's SDL2 window of
 * 320 x 200 with an OpenGL ES 3 context (under Xvfb), a platform in window
 * mode on it with the OpenGL ES view of the window's size, and the
 * window's pixels read back from the X server.
 */
#pragma once

// gtest before Xlib, whose macros (None, Bool) would rename its names.
#include <gtest/gtest.h>

#include "engine/platform/linux/Shell.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/view/GameView.h"
#include "engine/platform/view/ViewController.h"
#include "tests/platform/TempRoots.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

namespace vorn {

// The window's pixel as 0xRRGGBB, or -1 when it cannot be read.
inline long ReadWindowPixel(int x, int y) {
	SDL_Window* pWindow = SDL_GetWindowFromID(1);
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (!pWindow || !SDL_GetWindowWMInfo(pWindow, &info))
		return -1;
	XSync(info.info.x11.display, False);
	XImage* pImage = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
	if (!pImage)
		return -1;
	const long pixel = long(XGetPixel(pImage, 0, 0) & 0xFFFFFF);
	XDestroyImage(pImage);
	return pixel;
}

// The channels of two 0xRRGGBB pixels differ by at most the tolerance.
inline bool PixelNear(long a, long b, int tolerance = 1) {
	for (int shift = 0; shift < 24; shift += 8) {
		const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
		if (a < 0 || b < 0 || d > tolerance || d < -tolerance)
			return false;
	}
	return true;
}

struct SWindowFixture {
	static constexpr I32 WIDTH = 320;
	static constexpr I32 HEIGHT = 200;

	// Opens the window; the platform on the given bundle (by default an
	// empty temporary one).
	bool Open(const char* bundle = nullptr) {
		RecordMainThread();
		if (!m_Shell.Open(SHELL_WINDOW, WIDTH, HEIGHT, 3))
			return false;
		SShellOptions options;
		options.m_iMode = SHELL_WINDOW;
		options.m_iWidth = WIDTH;
		options.m_iHeight = HEIGHT;
		m_pPlatform = std::make_unique<CPlatformIOS>(bundle ? bundle : m_Roots.Bundle().c_str(),
			m_Roots.Documents().c_str(), options);
		return true;
	}
	~SWindowFixture() { DestroyGameView(); }
	CPlatformIOS& P() { return *m_pPlatform; }

	// Makes the OpenGL ES 3 view of the window's size and shows the window.
	EAGLView* MakeView() {
		SPlatformSettings settings;
		settings.m_iScreenWidth = WIDTH;
		settings.m_iScreenHeight = HEIGHT;
		settings.m_iGraphicsAPI = GRAPHICS_API_GLES3;
		if (!CreateGameView(settings))
			return nullptr;
		SDL_ShowWindow(SDL_GetWindowFromID(1));
		return static_cast<EAGLView*>(GetGameView());
	}

	CLinuxShell m_Shell;
	CTempRoots m_Roots;
	std::unique_ptr<CPlatformIOS> m_pPlatform;
};

} // namespace vorn
