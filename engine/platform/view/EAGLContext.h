/*
 * EAGLContext.h: VORNEAGLContext, the process-wide holder of the OpenGL ES
 * contexts: the main thread draws with the main context, any other thread
 * with a secondary context that shares its objects, so that what a loading
 * thread uploads is visible to the renderer. The main context draws into a
 * drawable opened first: a pbuffer of the view's size (headless) or a
 * window. The Linux layer implements it over EGL (Mesa works without a GPU).
 * Open it on the main thread; one holder per process.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class VORNEAGLContext {
public:
	static VORNEAGLContext& sharedInstance();

	// The OpenGL ES version of new contexts: 2 or 3 (3 by default).
	void setAPI(I32 api) { m_iAPI = api; }
	I32 api() const { return m_iAPI; }

	// Opens the display with a pbuffer drawable of that size and makes the
	// main context; false (with the reason in GetError) when it cannot.
	bool OpenHeadless(I32 width, I32 height);
	// The same on a native window of the X display.
	bool OpenWindow(void* pNativeDisplay, unsigned long nativeWindow);
	bool IsOpen() const;
	// Destroys the contexts and the drawables.
	void Close();

	// Opaque context handles; made on first use.
	void* mainContext();
	void* secondaryContext();
	// The main context on the main thread, the secondary on any other.
	void* getContext();
	// Makes getContext current on this thread unless it already is; answers
	// it (null when none can be made current).
	void* setCurrentContext();
	// How often setCurrentContext had to make a context current.
	UI32 GetMakeCurrentCount() const { return m_uiMakeCurrent; }

	// Shows the framebuffer's colour in the window (a blit to the window's
	// framebuffer, then a swap); nothing on a pbuffer.
	void presentRenderbuffer(UI32 framebuffer, I32 width, I32 height);
	bool HasWindow() const;

	const String& GetError() const { return m_Error; }

	struct SImpl;

private:
	VORNEAGLContext() {}
	SImpl* m_pImpl = nullptr;
	I32 m_iAPI = 3;
	UI32 m_uiMakeCurrent = 0;
	String m_Error;
};

} // namespace vorn
