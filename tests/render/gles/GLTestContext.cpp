/*
 * Gives the GL tests a headless context, a screen to draw on and the means to compare what was
 * drawn. MakeGLContext has to succeed first, because building a platform calls GL at once.
 * SGLTestScreen then makes the platform, whose own framebuffer stands for the screen, and installs
 * a device with a frame begun. Pixels stay bottom row first in memory, and only the PNG functions
 * turn them over. MatchesGolden joins these parts: it loads the stored image, compares it with the
 * frame and writes the frame out when they differ.
 */
#include "tests/render/gles/GLTestContext.h"

#include "engine/render/gles/GLState.h"
#include "tests/TestPaths.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace vorn::test {

namespace {

// Holds the outcome of the single attempt at a context. m_bTried is separate from m_bReady so that
// a failure is remembered too, and later callers get the same reason without asking EGL again.
struct SContext {
	bool m_bTried = false;
	bool m_bReady = false;
	std::string m_strWhy;
};

SContext& Context() {
	static SContext s_context;
	return s_context;
}

EGLDisplay OpenDisplay() {
	// This is an extension entry point, so it is looked up at run time. The default display is
	// used both when the lookup gives null and when the surfaceless platform has no display.
	auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	EGLDisplay display = EGL_NO_DISPLAY;
	if (getPlatformDisplay)
		display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
	if (display == EGL_NO_DISPLAY)
		display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
	return display;
}

// Each early return leaves a short reason in why; success leaves it untouched.
bool Create(std::string& why) {
	EGLDisplay display = OpenDisplay();
	EGLint major = 0, minor = 0;
	if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
		why = "no EGL display";
		return false;
	}
	const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
		EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
	EGLConfig config = nullptr;
	EGLint count = 0;
	// eglChooseConfig also succeeds when nothing matches, so the count has to be checked as well.
	if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
		why = "no pbuffer config";
		return false;
	}
	// The pbuffer is there to make the context current. CGLTestPlatform draws into a framebuffer
	// of its own size, so 16 by 16 is enough.
	const EGLint surfaceAttributes[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
	EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
	// eglCreateContext makes a context for whichever API is bound, so this has to come before it.
	if (!eglBindAPI(EGL_OPENGL_ES_API)) {
		why = "no OpenGL ES API";
		return false;
	}
	// Mesa answers a request for ES 2 with its newest ES context.
	const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (context == EGL_NO_CONTEXT) {
		why = "no OpenGL ES context";
		return false;
	}
	if (!eglMakeCurrent(display, surface, surface, context)) {
		why = "context not made current";
		return false;
	}
	return true;
}

} // namespace

// A context is current on one thread, and later calls return the stored result without making it
// current again. Tests that draw must therefore run on the thread of the first call. On success
// pWhy receives an empty string.
bool MakeGLContext(std::string* pWhy) {
	SContext& c = Context();
	if (!c.m_bTried) {
		c.m_bTried = true;
		c.m_bReady = Create(c.m_strWhy);
	}
	if (pWhy)
		*pWhy = c.m_strWhy;
	return c.m_bReady;
}

std::string GLVersion() {
	// GL returns null when no context is current; a std::string must not be built from that.
	const GLubyte* p = GLES_GetString(GL_VERSION);
	return p ? reinterpret_cast<const char*>(p) : "";
}

CGLTestPlatform::CGLTestPlatform(UI32 uiWidth, UI32 uiHeight, const char* bundleRoot)
	: CPlatform(bundleRoot ? bundleRoot : vorn::test::SourcePath("/data/bar/shaders"), Documents().c_str()) {
	GetSettings().m_iScreenWidth = I32(uiWidth);
	GetSettings().m_iScreenHeight = I32(uiHeight);
	// The view's own framebuffer, made the way the GL view makes it.
	GLuint framebuffer = 0, color = 0, depth = 0;
	glGenFramebuffers(1, &framebuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	glGenRenderbuffers(1, &color);
	glBindRenderbuffer(GL_RENDERBUFFER, color);
	glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GLsizei(uiWidth), GLsizei(uiHeight));
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
	glGenRenderbuffers(1, &depth);
	glBindRenderbuffer(GL_RENDERBUFFER, depth);
	glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, GLsizei(uiWidth), GLsizei(uiHeight));
	// Depth and stencil are packed in one renderbuffer, so the same name goes to both attachment
	// points.
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
	glBindRenderbuffer(GL_RENDERBUFFER, 0);
	// The tests share one context: a device of an earlier test may have left
	// attribute arrays enabled on buffers that are gone, which the new
	// device's cache (starting from the defaults) would never disable.
	glBindVertexArray(0);
	glBindBuffer(GL_ARRAY_BUFFER, 0);
	// The element buffer binding and the enabled attributes belong to the bound vertex array, so
	// array 0 had to be bound first for these resets to reach it.
	glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	GLint attributes = 0;
	glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
	for (GLint i = 0; i < attributes; ++i)
		glDisableVertexAttribArray(GLuint(i));
	// The cache must not take the view's binds for its own.
	GLES_ResetCache();
	// The target is handed all three GL names; this class keeps no copy and deletes none of them
	// itself.
	m_spView = new GLES20_RenderTarget();
	m_spView->InitFromView(uiWidth, uiHeight, framebuffer, color, depth, 1, 32);
}

CGLTestPlatform::~CGLTestPlatform() { m_spView = nullptr; }

void CGLTestPlatform::LogMessagev(const char* format, va_list args) {
	char line[1024];
	// A line longer than 1023 characters is stored cut short, with its terminator.
	std::vsnprintf(line, sizeof(line), format, args);
	m_Log.push_back(line);
}

SGLTestScreen::SGLTestScreen(UI32 uiWidth, UI32 uiHeight, const char* bundleRoot)
	: m_pPlatform(std::make_unique<CGLTestPlatform>(uiWidth, uiHeight, bundleRoot)),
	  m_pDevice(std::make_unique<CRenderGL3>()) {
	// The members are built in declared order, so the platform has already reset the cache when
	// the device is made. The device is installed before its first frame begins.
	CRenderGL3::Install(m_pDevice.get());
	m_pDevice->BeginFrame();
	m_pDevice->SetRenderTarget(nullptr, 1, 1);
}

SGLTestScreen::~SGLTestScreen() {
	// Uninstalling first keeps the installed pointer from outliving the device.
	CRenderGL3::Install(nullptr);
	m_pDevice.reset();
	m_pPlatform.reset();
}

std::vector<unsigned char> ReadPixels(int x, int y, int w, int h) {
	// Four bytes a pixel keep each row a multiple of 4, so the default pack alignment adds no
	// padding: 3 by 2 pixels take 24 bytes.
	std::vector<unsigned char> out(size_t(w) * h * 4);
	glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
	return out;
}

unsigned ReadPixel(int x, int y) {
	const std::vector<unsigned char> p = ReadPixels(x, y, 1, 1);
	// Bytes 255, 128, 0, 255 give 0xFF8000FF. The casts keep a red of 128 or more from being
	// shifted into the sign bit of an int.
	return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

bool WritePNG(const std::string& path, const std::vector<unsigned char>& rgba, int w, int h) {
	FILE* f = std::fopen(path.c_str(), "wb");
	if (!f)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
	png_infop info = png ? png_create_info_struct(png) : nullptr;
	// libpng reports an error by jumping back to setjmp, so a failure in a later png call also
	// ends in this branch. The null checks come first because the jump buffer lives inside png.
	if (!png || !info || setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		std::fclose(f);
		return false;
	}
	png_init_io(png, f);
	png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
		PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	// PNG wants the top row first, so the rows are sent from the last to the first.
	for (int row = h - 1; row >= 0; --row)
		png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(row) * w * 4));
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	// Closing flushes the last buffered bytes, so a write error may show only here.
	return std::fclose(f) == 0;
}

// If the file cannot be opened or its header read, the outputs are untouched; if the pixels fail,
// w, h and rgba have already changed.
bool ReadPNG(const std::string& path, std::vector<unsigned char>& rgba, int& w, int& h) {
	png_image image;
	std::memset(&image, 0, sizeof(image));
	image.version = PNG_IMAGE_VERSION;
	if (!png_image_begin_read_from_file(&image, path.c_str()))
		return false;
	// Asking for this format makes libpng convert whatever the file holds to 8-bit RGBA, which is
	// what the buffer size below relies on.
	image.format = PNG_FORMAT_RGBA;
	w = int(image.width);
	h = int(image.height);
	rgba.assign(size_t(w) * h * 4, 0);
	// A negative stride stores the rows bottom first.
	if (!png_image_finish_read(&image, nullptr, rgba.data(), -w * 4, nullptr)) {
		png_image_free(&image);
		return false;
	}
	return true;
}

// A pixel counts once however many channels differ: with tolerance 2, (10,10,10,255) against
// (13,14,10,255) adds 1. Frames of different length are compared only up to the shorter one.
size_t CountPixelsOff(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int tolerance) {
	size_t off = 0;
	for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
		for (size_t c = 0; c < 4; ++c)
			if (std::abs(int(a[i + c]) - int(b[i + c])) > tolerance) {
				++off;
				break;
			}
	return off;
}

bool MatchesGolden(const std::string& name, const std::vector<unsigned char>& rgba, int w, int h, int tolerance,
	std::string* pWhy, const std::string& folder) {
	const std::string path = vorn::test::SourcePath("/tests/golden/") + folder + "/" + name;
	const char* update = std::getenv("VORN_UPDATE_GOLDEN");
	if (update && std::string(update) == "1") {
		// fopen does not create folders, so a golden in a new folder needs this first.
		std::filesystem::create_directories(std::filesystem::path(path).parent_path());
		if (WritePNG(path, rgba, w, h))
			return true;
		if (pWhy)
			*pWhy = "cannot write the golden " + path;
		return false;
	}
	std::vector<unsigned char> golden;
	int gw = 0, gh = 0;
	std::string why;
	if (!ReadPNG(path, golden, gw, gh))
		why = "no golden " + name;
	else if (gw != w || gh != h)
		why = "golden size differs";
	// An earlier reason skips the loop and the first difference ends it. For width 4, byte 26 is
	// pixel 6, reported as 2,1 with the row counted from the bottom. The bound is the golden's
	// size, so rgba must hold w * h * 4 bytes.
	for (size_t i = 0; why.empty() && i < golden.size(); ++i)
		if (std::abs(int(golden[i]) - int(rgba[i])) > tolerance)
			why = "pixel " + std::to_string(i / 4 % size_t(w)) + "," + std::to_string(i / 4 / size_t(w)) + " differs";
	if (why.empty())
		return true;
	WritePNG(OutputPath(name), rgba, w, h);
	if (pWhy)
		*pWhy = why + " (actual frame: " + OutputPath(name) + ")";
	return false;
}

std::string OutputPath(const std::string& name) {
	// Only gl_frames itself is created, so a subfolder in name must already exist.
	const std::filesystem::path dir = std::filesystem::path(VORN_FIXTURE_DIR).parent_path() / "gl_frames";
	std::filesystem::create_directories(dir);
	return (dir / name).string();
}

} // namespace vorn::test
