// VORNEAGLContext over EGL. Headless runs use Mesa's surfaceless platform
// (no display server, no GPU needed) with a pbuffer; window runs use the X11
// platform on the window SDL made. The secondary context gets its own 1 x 1
// pbuffer so it can be current on another thread while the main one is.
#include "engine/platform/view/EAGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstring>
#include <mutex>

namespace vorn {

struct VORNEAGLContext::SImpl {
	EGLDisplay m_Display = EGL_NO_DISPLAY;
	EGLConfig m_Config = nullptr;
	EGLSurface m_MainSurface = EGL_NO_SURFACE;
	EGLSurface m_SecondarySurface = EGL_NO_SURFACE;
	EGLContext m_Main = EGL_NO_CONTEXT;
	EGLContext m_Secondary = EGL_NO_CONTEXT;
	bool m_bWindow = false;
	std::mutex m_Lock; // the secondary context is made on whichever thread asks first
};

namespace {

String EGLError(const char* what) {
	char text[128];
	std::snprintf(text, sizeof(text), "%s failed (EGL error 0x%x)", what, unsigned(eglGetError()));
	return String(text);
}

// EGL that cannot start is a missing or broken driver install, which a
// person mends with packages rather than with the program's options.
String EGLStartError(bool window) {
	const unsigned code = unsigned(eglGetError());
	String text;
	text.Format("no OpenGL ES: EGL could not be started %s (EGL error 0x%x); Mesa's EGL and its drivers are needed "
				"(on Debian: apt-get install libegl1 libegl-mesa0 libgl1-mesa-dri, which scripts/install-deps.sh "
				"does; check LIBGL_DRIVERS_PATH and __EGL_VENDOR_LIBRARY_FILENAMES if they are set)",
		window ? "on the window's X display" : "without a display", code);
	return text;
}

EGLContext MakeContext(EGLDisplay display, EGLConfig config, EGLContext share, I32 api) {
	const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api >= 3 ? 3 : 2, EGL_NONE};
	return eglCreateContext(display, config, share, attributes);
}

// Mesa's drivers keep process-wide caches (shader variants, format tables)
// that only their globals point to and that their unloading does not free;
// eglTerminate unloads the driver, orphaning them. A driver stays loaded for
// the process's life once it has been loaded, as a system driver would.
int PinDriver(dl_phdr_info* pInfo, size_t, void*) {
	const char* pName = pInfo->dlpi_name;
	if (pName && std::strstr(pName, "_dri.so"))
		dlopen(pName, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
	return 0;
}

} // namespace

VORNEAGLContext& VORNEAGLContext::sharedInstance() {
	static VORNEAGLContext s_Holder;
	return s_Holder;
}

bool VORNEAGLContext::IsOpen() const { return m_pImpl && m_pImpl->m_Main != EGL_NO_CONTEXT; }
bool VORNEAGLContext::HasWindow() const { return m_pImpl && m_pImpl->m_bWindow; }

static bool OpenDisplay(VORNEAGLContext::SImpl& impl, EGLenum platform, void* pNative, bool window, I32 api,
	String& error) {
	auto getPlatformDisplay =
		reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
	impl.m_Display = getPlatformDisplay ? getPlatformDisplay(platform, pNative, nullptr) : EGL_NO_DISPLAY;
	if (impl.m_Display == EGL_NO_DISPLAY && !window)
		impl.m_Display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
	if (impl.m_Display == EGL_NO_DISPLAY || !eglInitialize(impl.m_Display, nullptr, nullptr)) {
		error = EGLStartError(window);
		return false;
	}
	dl_iterate_phdr(PinDriver, nullptr);
	if (!eglBindAPI(EGL_OPENGL_ES_API)) {
		error = EGLError("eglBindAPI");
		return false;
	}
	const EGLint attributes[] = {EGL_SURFACE_TYPE, EGLint(window ? (EGL_WINDOW_BIT | EGL_PBUFFER_BIT) : EGL_PBUFFER_BIT),
		EGL_RENDERABLE_TYPE, api >= 3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
		EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, window ? 0 : 8, EGL_NONE};
	EGLint count = 0;
	if (!eglChooseConfig(impl.m_Display, attributes, &impl.m_Config, 1, &count) || count < 1) {
		error.Format("no OpenGL ES: the EGL driver offers no %s surface of 8-bit colour for OpenGL ES %d (%s)",
			window ? "window" : "pbuffer", api >= 3 ? 3 : 2, EGLError("eglChooseConfig").GetText());
		return false;
	}
	return true;
}

static bool FinishOpen(VORNEAGLContext::SImpl& impl, I32 api, String& error) {
	impl.m_Main = MakeContext(impl.m_Display, impl.m_Config, EGL_NO_CONTEXT, api);
	if (impl.m_Main == EGL_NO_CONTEXT) {
		error = EGLError("eglCreateContext");
		return false;
	}
	if (!eglMakeCurrent(impl.m_Display, impl.m_MainSurface, impl.m_MainSurface, impl.m_Main)) {
		error = EGLError("eglMakeCurrent");
		return false;
	}
	return true;
}

bool VORNEAGLContext::OpenHeadless(I32 width, I32 height) {
	Close();
	m_pImpl = new SImpl;
	if (!OpenDisplay(*m_pImpl, EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, false, m_iAPI, m_Error)) {
		Close();
		return false;
	}
	const EGLint size[] = {EGL_WIDTH, width > 0 ? width : 1, EGL_HEIGHT, height > 0 ? height : 1, EGL_NONE};
	m_pImpl->m_MainSurface = eglCreatePbufferSurface(m_pImpl->m_Display, m_pImpl->m_Config, size);
	if (m_pImpl->m_MainSurface == EGL_NO_SURFACE) {
		m_Error = EGLError("eglCreatePbufferSurface");
		Close();
		return false;
	}
	if (!FinishOpen(*m_pImpl, m_iAPI, m_Error)) {
		Close();
		return false;
	}
	return true;
}

bool VORNEAGLContext::OpenWindow(void* pNativeDisplay, unsigned long nativeWindow) {
	Close();
	m_pImpl = new SImpl;
	m_pImpl->m_bWindow = true;
	if (!OpenDisplay(*m_pImpl, EGL_PLATFORM_X11_KHR, pNativeDisplay, true, m_iAPI, m_Error)) {
		Close();
		return false;
	}
	m_pImpl->m_MainSurface =
		eglCreateWindowSurface(m_pImpl->m_Display, m_pImpl->m_Config, EGLNativeWindowType(nativeWindow), nullptr);
	if (m_pImpl->m_MainSurface == EGL_NO_SURFACE) {
		m_Error = EGLError("eglCreateWindowSurface");
		Close();
		return false;
	}
	if (!FinishOpen(*m_pImpl, m_iAPI, m_Error)) {
		Close();
		return false;
	}
	eglSwapInterval(m_pImpl->m_Display, 0); // the shell paces the frames itself
	return true;
}

void VORNEAGLContext::Close() {
	if (!m_pImpl)
		return;
	SImpl& impl = *m_pImpl;
	if (impl.m_Display != EGL_NO_DISPLAY) {
		eglMakeCurrent(impl.m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		if (impl.m_Secondary != EGL_NO_CONTEXT)
			eglDestroyContext(impl.m_Display, impl.m_Secondary);
		if (impl.m_Main != EGL_NO_CONTEXT)
			eglDestroyContext(impl.m_Display, impl.m_Main);
		if (impl.m_SecondarySurface != EGL_NO_SURFACE)
			eglDestroySurface(impl.m_Display, impl.m_SecondarySurface);
		if (impl.m_MainSurface != EGL_NO_SURFACE)
			eglDestroySurface(impl.m_Display, impl.m_MainSurface);
		eglTerminate(impl.m_Display);
	}
	eglReleaseThread();
	delete m_pImpl;
	m_pImpl = nullptr;
}

void* VORNEAGLContext::mainContext() { return m_pImpl ? m_pImpl->m_Main : nullptr; }

void* VORNEAGLContext::secondaryContext() {
	if (!IsOpen())
		return nullptr;
	std::lock_guard<std::mutex> guard(m_pImpl->m_Lock);
	if (m_pImpl->m_Secondary == EGL_NO_CONTEXT) {
		m_pImpl->m_Secondary = MakeContext(m_pImpl->m_Display, m_pImpl->m_Config, m_pImpl->m_Main, m_iAPI);
		const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
		m_pImpl->m_SecondarySurface = eglCreatePbufferSurface(m_pImpl->m_Display, m_pImpl->m_Config, size);
	}
	return m_pImpl->m_Secondary;
}

void* VORNEAGLContext::getContext() { return IsMainThread() ? mainContext() : secondaryContext(); }

void* VORNEAGLContext::setCurrentContext() {
	void* pContext = getContext();
	if (!pContext)
		return nullptr;
	if (eglGetCurrentContext() == pContext)
		return pContext;
	const bool main = pContext == m_pImpl->m_Main;
	EGLSurface surface = main ? m_pImpl->m_MainSurface : m_pImpl->m_SecondarySurface;
	if (!eglMakeCurrent(m_pImpl->m_Display, surface, surface, EGLContext(pContext)))
		return nullptr;
	++m_uiMakeCurrent;
	return pContext;
}

void VORNEAGLContext::presentRenderbuffer(UI32 framebuffer, I32 width, I32 height) {
	if (!HasWindow())
		return;
	EGLint windowWidth = 0, windowHeight = 0;
	eglQuerySurface(m_pImpl->m_Display, m_pImpl->m_MainSurface, EGL_WIDTH, &windowWidth);
	eglQuerySurface(m_pImpl->m_Display, m_pImpl->m_MainSurface, EGL_HEIGHT, &windowHeight);
	// A blit is clipped by the scissor test, which the game's last draw
	// may have left on: the whole frame is shown, and the test put back.
	const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
	if (scissor)
		glDisable(GL_SCISSOR_TEST);
	glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
	glBlitFramebuffer(0, 0, width, height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
	eglSwapBuffers(m_pImpl->m_Display, m_pImpl->m_MainSurface);
	glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	if (scissor)
		glEnable(GL_SCISSOR_TEST);
}

} // namespace vorn
