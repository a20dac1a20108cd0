/*
 * GameView.h: the game views. VORNGameView fixes the view's landscape size,
 * the scale between its points and the game's target resolution, and turns
 * the window system's finger reports into the platform's raw touch reports:
 * every finger keeps one identity from its first contact to its end.
 * EAGLView draws with OpenGL ES into a framebuffer of its own (an RGBA8
 * colour renderbuffer, a DEPTH16 renderbuffer) that is the platform's
 * default render target; presenting shows it in the window. Main thread.
 *
 * The render device's record of that framebuffer (IGLViewTarget) belongs to
 * the render library, above this one: the program installs its maker before
 * the view is made. A view with such a record hands it every framebuffer it
 * makes, and the record then owns the GL objects; a view without one (tests
 * of the platform alone) deletes them itself.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/Types.h"

namespace vorn {

// A finger as the window system reports it: a key that stays the same for
// the finger's life (the system's touch object), where it is in points and
// when the system saw it (seconds on the platform's frame clock; 0: the
// system gave no time).
struct SViewTouch {
	UI64 m_uiKey;
	Real m_fX;
	Real m_fY;
	double m_dTime = 0;
};

// A finger's identity. Identities run 0..65535 and wrap; 64302 is never
// given, because its signed upper-half id (-1234) is the gestures' "no touch".
class VORNTouchEventContainer {
public:
	explicit VORNTouchEventContainer(UI64 key);
	UI64 touchEvent() const { return m_uiKey; }
	UI32 uniqueID() const { return m_uiID; }
	static void ResetCounter(UI32 next = 0);

private:
	UI64 m_uiKey;
	UI32 m_uiID;
};

enum ETouchMode { TOUCH_MODE_ENDED = 0, TOUCH_MODE_BEGAN = 1, TOUCH_MODE_MOVED = 2 };

class VORNGameView {
public:
	// The frame's size in points and the target resolution.
	VORNGameView(Real frameWidth, Real frameHeight, I32 targetWidth, I32 targetHeight);
	virtual ~VORNGameView() {}
	VORNGameView(const VORNGameView&) = delete;
	VORNGameView& operator=(const VORNGameView&) = delete;

	Real GetLandscapeWidth() const { return m_fFrameWidth > m_fFrameHeight ? m_fFrameWidth : m_fFrameHeight; }
	Real GetLandscapeHeight() const { return m_fFrameWidth > m_fFrameHeight ? m_fFrameHeight : m_fFrameWidth; }
	double GetContentScale() const { return m_gameContentScale; }
	double GetContentScaleFactor() const { return m_contentScaleFactor; }
	double GetScaleInputX() const { return m_scaleInputX; }
	double GetScaleInputY() const { return m_scaleInputY; }

	// The frame's new size in points, which is also the new target
	// resolution (a window the person resized); the framebuffer follows
	// at the next layoutSubviews.
	void setFrameSize(Real frameWidth, Real frameHeight);

	virtual void* getRenderTarget() { return nullptr; }
	void updateDefaultRenderTarget();
	// Destroys and re-creates the framebuffer; its answer.
	virtual bool layoutSubviews();
	virtual bool createFramebuffer() { return true; }
	virtual void destroyFramebuffer() {}
	virtual void pause(bool paused) { (void)paused; }
	virtual void drawView(double timestamp) { (void)timestamp; }

	UI32 GetTouchID(UI64 key);
	void RemoveTouch(UI64 key);
	// Each finger in order: began 1, moved 2, ended or cancelled 0.
	void handleTouches(const SViewTouch* pTouches, I32 count, I32 mode);
	I32 GetKnownTouchCount() const { return I32(m_aTouches.GetCount()); }

protected:
	Real m_fFrameWidth;
	Real m_fFrameHeight;
	double m_gameContentScale = 1;
	double m_contentScaleFactor = 1;
	double m_scaleInputX = 1;
	double m_scaleInputY = 1;
	TArray<VORNTouchEventContainer> m_aTouches;
};

// What the OpenGL ES render target is made from: the view's framebuffer
// and renderbuffers (stencil -1: none) and the colour depth.
struct SGLViewTarget {
	I32 m_iWidth = 0;
	I32 m_iHeight = 0;
	UI32 m_uiOverloadFramebuffer = 0xFFFFFFFF;
	UI32 m_uiColorRenderbuffer = 0;
	UI32 m_uiFramebuffer = 0;
	UI32 m_uiDepthRenderbuffer = 0;
	I32 m_iStencilRenderbuffer = -1;
	I32 m_iBits = 32;
};

// What the OpenGL ES device draws into: filled from the view's framebuffer
// (stencil 0xFFFFFFFF: none) and from then on the owner of its objects,
// which ReleaseGL deletes.
class IGLViewTarget {
public:
	virtual ~IGLViewTarget() = default;
	virtual bool InitFromView(UI32 uiWidth, UI32 uiHeight, UI32 idFramebuffer, UI32 idColorRenderbuffer,
		UI32 idDepthRenderbuffer, UI32 uiStencil, UI32 uiBitsPerPixel) = 0;
	virtual void ReleaseGL() = 0;
};

// The maker of the records of views made from now on (null: none).
using PFN_CreateGLViewTarget = IGLViewTarget* (*)();
void SetGLViewTargetMaker(PFN_CreateGLViewTarget pfnMaker);

class EAGLView : public VORNGameView {
public:
	// The context holder must be open; IsValid is false when the context
	// cannot be made current or the framebuffer is incomplete.
	EAGLView(Real frameWidth, Real frameHeight, I32 targetWidth, I32 targetHeight);
	~EAGLView() override;

	bool IsValid() const { return m_bValid; }
	// The device's record when the view has one, else the view's own fields.
	void* getRenderTarget() override;
	UI32 getFrameBufferID() const;
	bool layoutSubviews() override;
	bool createFramebuffer() override;
	void destroyFramebuffer() override;
	void drawView(double timestamp) override;
	const SGLViewTarget& GetTarget() const { return m_renderTarget; }

private:
	SGLViewTarget m_renderTarget;
	IGLViewTarget* m_pTarget = nullptr;
	UI32 _defaultFrameBuffer = 0;
	bool m_bValid = false;
};

// Forgets the framebuffer size last handed to the platform.
void ResetGameViewSizeRecord();

// Binds the texture and sets its filters and wraps (and wrap R of a cube map).
void SetGLTextureParams(UI32 target, UI32 texture, I32 minFilter, I32 magFilter, I32 wrapS, I32 wrapT);

} // namespace vorn
