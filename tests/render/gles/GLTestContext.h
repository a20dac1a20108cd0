/*
 * GLTestContext.h: what the GL tests draw with, without the platform's
 * shell: one headless OpenGL ES context on Mesa (the surfaceless platform
 * with a pbuffer, else the default display), made once per process; a test
 * platform whose bundle is the repository's shader sources and whose
 * default render target wraps a framebuffer of the test's size, as the GL
 * view does; frame read-back and PNG output for a person to look at.
 * Tests skip (GTEST_SKIP) only when no EGL display or context can be made.
 */
#pragma once

#include "engine/platform/Platform.h"
#include "engine/render/gles/GLES20_RenderTarget.h"
#include "engine/render/gles/RenderGL.h"
#include "tests/platform/TempRoots.h"

#include <memory>

#include <string>
#include <vector>

namespace vorn::test {

// True when the process has a current OpenGL ES context; the reason when not.
bool MakeGLContext(std::string* pWhy = nullptr);
// The version string of the context ("OpenGL ES 3.2 Mesa ...").
std::string GLVersion();

#define VORN_REQUIRE_GL()                                   \
	do {                                                    \
		std::string why;                                    \
		if (!vorn::test::MakeGLContext(&why))               \
			GTEST_SKIP() << "no OpenGL ES context: " << why; \
	} while (0)

// A platform for drawing: the screen is a framebuffer of the given size
// (colour RGBA8, depth 24, stencil 8) wrapped as the default render target;
// the bundle is data/bar/shaders of the source tree unless a root is given.
// The documents folder is the platform's own temporary one (the first base,
// so it is made before the platform and removed after it).
class CGLTestPlatform : private CTempRoots, public CPlatform {
public:
	CGLTestPlatform(UI32 uiWidth, UI32 uiHeight, const char* bundleRoot = nullptr);
	~CGLTestPlatform() override;

	void* GetDefaultRenderTarget() const override { return static_cast<IRenderTarget*>(m_spView.Get()); }
	void LogMessagev(const char* format, va_list args) override;

	GLES20_RenderTarget* GetView() const { return m_spView; }
	// Every logged line.
	std::vector<std::string> m_Log;

private:
	TSmartPtr<GLES20_RenderTarget> m_spView;
};

// A screen of that size with the OpenGL ES 3 device installed, a frame
// begun and the screen bound; the device goes before the platform.
struct SGLTestScreen {
	SGLTestScreen(UI32 uiWidth, UI32 uiHeight, const char* bundleRoot = nullptr);
	~SGLTestScreen();
	std::unique_ptr<CGLTestPlatform> m_pPlatform;
	std::unique_ptr<CRenderGL3> m_pDevice;
};

// The bound framebuffer's pixels, RGBA, bottom row first.
std::vector<unsigned char> ReadPixels(int x, int y, int w, int h);
// One pixel (x, y from the bottom left) as 0xRRGGBBAA.
unsigned ReadPixel(int x, int y);
// Writes RGBA rows (bottom row first) as a PNG, top row first; false on failure.
bool WritePNG(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h);
// Where a test writes the frames it looked at (the build's test folder).
std::string OutputPath(const std::string& name);
// Reads a PNG into RGBA rows, bottom row first (as ReadPixels gives them).
bool ReadPNG(const std::string& path, std::vector<unsigned char>& rgba, int& w, int& h);
// How many pixels of two RGBA frames of one size differ by more than the
// tolerance in some channel.
size_t CountPixelsOff(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance);
// The frame against tests/golden/<folder>/<name>: every channel within the
// tolerance. On a mismatch (or a missing golden) the frame is written to
// OutputPath(name) for a person to open, and why goes to pWhy. With
// VORN_UPDATE_GOLDEN=1 in the environment the frame becomes the golden.
bool MatchesGolden(const std::string& name, const std::vector<unsigned char>& rgba, int w, int h, int tolerance,
	std::string* pWhy = nullptr, const std::string& folder = "render");

} // namespace vorn::test
