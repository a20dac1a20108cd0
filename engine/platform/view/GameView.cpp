/*
 * Turns finger reports in view points into identified raw touch reports for the platform, and
 * keeps an OpenGL ES framebuffer that can be rebuilt and presented. The base view fixes its scales
 * at construction, and handleTouches uses them together with the table of known fingers. The GL
 * view makes its context current first, then obtains the device's record, then builds the
 * framebuffer, because building hands the new objects to that record. A layout destroys before it
 * creates, and drawView presents the colour buffer and restores the bindings it found. The touch
 * counter, the last reported size and the record maker are shared by all views.
 */
#include "engine/platform/view/GameView.h"

#include "engine/platform/Platform.h"
#include "engine/platform/view/EAGLContext.h"
#include "engine/platform/view/ViewController.h"

#include <GLES3/gl3.h>

#include <cmath>
#include <cstdio>

namespace vorn {

namespace {

// One counter serves every view, so two views do not hand the same identity to fingers that arrive
// one after the other.
UI32 s_uiNextTouchID = 0;
// (64302 << 16) >> 16 is -1234, which the gesture manager reads as no touch.
constexpr UI32 kReservedTouchID = 64302;

// Starting at zero makes the first real framebuffer size count as a change, so it is reported.
double s_dLastWidth = 0, s_dLastHeight = 0;

PFN_CreateGLViewTarget s_pfnMakeTarget = nullptr;

} // namespace

// The reserved value is skipped before an identity is taken: with the counter at 64302 the finger
// gets 64303 and the counter moves to 64304. After 65535 the mask brings the counter back to 0, so
// an identity always fits the upper 16 bits of a raw report.
VORNTouchEventContainer::VORNTouchEventContainer(UI64 key) : m_uiKey(key) {
	if (s_uiNextTouchID == kReservedTouchID)
		s_uiNextTouchID = kReservedTouchID + 1;
	m_uiID = s_uiNextTouchID;
	s_uiNextTouchID = (s_uiNextTouchID + 1) & 0xFFFF;
}

// Passing 64302 is allowed, since the constructor steps over it when the next finger arrives.
void VORNTouchEventContainer::ResetCounter(UI32 next) { s_uiNextTouchID = next & 0xFFFF; }

// ---- VORNGameView -----------------------------------------------------------

VORNGameView::VORNGameView(Real frameWidth, Real frameHeight, I32 targetWidth, I32 targetHeight)
	: m_fFrameWidth(frameWidth), m_fFrameHeight(frameHeight) {
	const double landscapeW = GetLandscapeWidth(), landscapeH = GetLandscapeHeight();
	if (targetWidth != 0 && targetHeight != 0) {
		// The two ratios need only agree in their whole part, and the width's ratio is then used
		// for both axes. A 480x320 frame with a 1024x768 target gives 2.13 and 2.4, so the scale
		// becomes 2.13; a target of 960x320 gives 2 and 1, and the scale stays 1.
		const float e = float(double(targetWidth) / landscapeW);
		const float f = float(double(targetHeight) / landscapeH);
		if (I32(e) == I32(f) && e != 1.0f) {
			m_contentScaleFactor = e;
			m_gameContentScale = e;
		}
	}
	// Touch scaling keeps the axes apart, unlike the content scale: in the 1024x768 case x is
	// multiplied by 2.13 and y by 2.4.
	m_scaleInputX = double(targetWidth) / landscapeW;
	m_scaleInputY = double(targetHeight) / landscapeH;
}

void VORNGameView::setFrameSize(Real frameWidth, Real frameHeight) {
	m_fFrameWidth = frameWidth;
	m_fFrameHeight = frameHeight;
	// Points and target pixels are now the same, so touches pass through unscaled until something
	// sets the scales again.
	m_contentScaleFactor = 1;
	m_gameContentScale = 1;
	m_scaleInputX = 1;
	m_scaleInputY = 1;
}

// getRenderTarget is virtual, so the platform receives whatever the derived view draws into.
// Without a platform nothing happens.
void VORNGameView::updateDefaultRenderTarget() {
	if (CPlatform* pPlatform = Platform())
		pPlatform->SetDefaultRenderTarget(getRenderTarget());
}

bool VORNGameView::layoutSubviews() {
	// The old objects go first, because createFramebuffer overwrites the ids by which they would
	// be deleted.
	destroyFramebuffer();
	return createFramebuffer();
}

// An unknown key is given a new identity whatever the touch's mode, so a move or an end without a
// beginning is still reported under an identity of its own.
UI32 VORNGameView::GetTouchID(UI64 key) {
	for (UI32 i = 0; i < m_aTouches.GetCount(); ++i)
		if (m_aTouches[i].touchEvent() == key)
			return m_aTouches[i].uniqueID();
	m_aTouches.Add(VORNTouchEventContainer(key));
	return m_aTouches[m_aTouches.GetCount() - 1].uniqueID();
}

// An unknown key is ignored. GetTouchID adds a key only when it is absent, so the search can stop
// at the first match.
void VORNGameView::RemoveTouch(UI64 key) {
	for (UI32 i = 0; i < m_aTouches.GetCount(); ++i)
		if (m_aTouches[i].touchEvent() == key) {
			m_aTouches.RemoveAt(i);
			return;
		}
}

void VORNGameView::handleTouches(const SViewTouch* pTouches, I32 count, I32 mode) {
	CPlatform* pPlatform = Platform();
	for (I32 i = 0; i < count; ++i) {
		const SViewTouch& touch = pTouches[i];
		const Real x = Real(double(touch.m_fX) * m_scaleInputX);
		const Real y = Real(double(touch.m_fY) * m_scaleInputY);
		const UI32 id = GetTouchID(touch.m_uiKey);
		// The identity fills the upper half and the mode the low bits: finger 5 gives 0x50000,
		// reported as 0x50001 when it begins, 0x50002 when it moves and 0x50000 when it ends.
		// Identities from 32768 up make the value negative.
		const I32 raw = I32(id << 16);
		if (mode == TOUCH_MODE_BEGAN || mode == TOUCH_MODE_MOVED) {
			if (pPlatform)
				pPlatform->InjectTouchAt(mode | raw, x, y, touch.m_dTime);
		} else {
			if (pPlatform)
				pPlatform->InjectTouchAt(raw, x, y, touch.m_dTime);
			// Forgotten only after the report, which still needs the identity. If the same key
			// returns, it counts as a new finger.
			RemoveTouch(touch.m_uiKey);
		}
	}
}

// ---- EAGLView ---------------------------------------------------------------

void SetGLViewTargetMaker(PFN_CreateGLViewTarget pfnMaker) { s_pfnMakeTarget = pfnMaker; }

EAGLView::EAGLView(Real frameWidth, Real frameHeight, I32 targetWidth, I32 targetHeight)
	: VORNGameView(frameWidth, frameHeight, targetWidth, targetHeight) {
	// Without a current context no GL call may be made, so the view stays without a framebuffer
	// and IsValid stays false.
	if (!VORNEAGLContext::sharedInstance().setCurrentContext())
		return;
	if (s_pfnMakeTarget)
		m_pTarget = s_pfnMakeTarget();
	// Called from a constructor, this runs EAGLView's own version even when a derived class
	// overrides it.
	m_bValid = createFramebuffer();
}

EAGLView::~EAGLView() {
	// GL objects can only be deleted with a context current; the record itself is freed either
	// way.
	if (VORNEAGLContext::sharedInstance().setCurrentContext())
		destroyFramebuffer();
	delete m_pTarget;
}

void* EAGLView::getRenderTarget() {
	// The pointer loses its type here, so whoever casts it back must know whether the view has a
	// record.
	return m_pTarget ? static_cast<void*>(m_pTarget) : static_cast<void*>(&m_renderTarget);
}

UI32 EAGLView::getFrameBufferID() const {
	return m_renderTarget.m_uiOverloadFramebuffer != 0xFFFFFFFF ? m_renderTarget.m_uiOverloadFramebuffer
																: m_renderTarget.m_uiFramebuffer;
}

bool EAGLView::layoutSubviews() {
	// Both the deletes and the creation in the base method act on the context current on this
	// thread.
	VORNEAGLContext::sharedInstance().setCurrentContext();
	return VORNGameView::layoutSubviews();
}

bool EAGLView::createFramebuffer() {
	// The drawable gets the requested pixel width: the layer's storage is
	// stood in for by a colour renderbuffer of that size.
	const double requested = GetRequestedLandscapeWidth();
	// A requested width replaces the scale and the height follows in proportion: 568x320 points
	// with 1280 requested gives a factor of about 2.2535 and a buffer of 1280x721. Rounding rather
	// than truncating keeps a product just under 1280 from losing a pixel.
	if (requested > 0)
		m_contentScaleFactor = requested / GetLandscapeWidth();
	const I32 width = I32(std::lround(double(GetLandscapeWidth()) * m_contentScaleFactor));
	const I32 height = I32(std::lround(double(GetLandscapeHeight()) * m_contentScaleFactor));

	GLuint framebuffer = 0, color = 0, depth = 0;
	glGenFramebuffers(1, &framebuffer);
	glGenRenderbuffers(1, &color);
	glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	glBindRenderbuffer(GL_RENDERBUFFER, color);
	// RGBA8 renderbuffers are core only from OpenGL ES 3; version 2 guarantees no more than the
	// smaller formats such as RGBA4.
	glRenderbufferStorage(GL_RENDERBUFFER, VORNEAGLContext::sharedInstance().api() >= 3 ? GL_RGBA8 : GL_RGBA4,
		width, height);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
	GLint w = 0, h = 0;
	// The size GL reports, not the computed one, is used for depth, the records, the screen size
	// and the viewport, so they all agree with the colour storage.
	glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &w);
	glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &h);
	glGenRenderbuffers(1, &depth);
	glBindRenderbuffer(GL_RENDERBUFFER, depth);
	glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, w, h);
	glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);

	const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
	if (status != GL_FRAMEBUFFER_COMPLETE) {
		char line[96];
		std::snprintf(line, sizeof(line), "failed to make complete framebuffer object %x", unsigned(status));
		if (CPlatform* pPlatform = Platform())
			pPlatform->LogMessage("%s", line);
		else
			std::fprintf(stderr, "%s\n", line);
		// Nothing of the failed layout stays behind.
		glBindFramebuffer(GL_FRAMEBUFFER, 0);
		glDeleteRenderbuffers(1, &depth);
		glDeleteRenderbuffers(1, &color);
		glDeleteFramebuffers(1, &framebuffer);
		return false;
	}
	// The view's fields change only once the framebuffer is complete; a failure returns before
	// this point.
	_defaultFrameBuffer = framebuffer;
	m_renderTarget.m_iWidth = w;
	m_renderTarget.m_iHeight = h;
	m_renderTarget.m_uiFramebuffer = framebuffer;
	m_renderTarget.m_uiColorRenderbuffer = color;
	m_renderTarget.m_uiDepthRenderbuffer = depth;
	m_renderTarget.m_iStencilRenderbuffer = -1;
	m_renderTarget.m_iBits = 32;
	if (m_pTarget)
		m_pTarget->InitFromView(UI32(w), UI32(h), framebuffer, color, depth, 0xFFFFFFFFu, 32);
	// A view that is not the current game view must not change the platform's screen size. The
	// null case covers a view built before any is registered, as can happen during construction.
	if (GetGameView() == nullptr || GetGameView() == this) {
		if (double(w) != s_dLastWidth || double(h) != s_dLastHeight) {
			s_dLastWidth = w;
			s_dLastHeight = h;
			if (CPlatform* pPlatform = Platform()) {
				pPlatform->SetScreenWidth(w);
				pPlatform->SetScreenHeight(h);
			}
		}
	}
	// New renderbuffer storage has undefined contents, so it is cleared at once. The framebuffer
	// stays bound on return.
	glViewport(0, 0, w, h);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	return true;
}

void EAGLView::destroyFramebuffer() {
	// The record owns what it was handed: exactly one side deletes.
	if (m_pTarget) {
		m_pTarget->ReleaseGL();
		// Dropping the ids keeps the view from naming objects the record has just released.
		m_renderTarget = SGLViewTarget();
		_defaultFrameBuffer = 0;
		return;
	}
	GLuint depth = m_renderTarget.m_uiDepthRenderbuffer, color = m_renderTarget.m_uiColorRenderbuffer;
	GLuint framebuffer = m_renderTarget.m_uiFramebuffer;
	if (depth)
		glDeleteRenderbuffers(1, &depth);
	if (color)
		glDeleteRenderbuffers(1, &color);
	if (framebuffer)
		glDeleteFramebuffers(1, &framebuffer);
	// With the ids back at zero, a second call deletes nothing.
	m_renderTarget = SGLViewTarget();
	_defaultFrameBuffer = 0;
}

void EAGLView::drawView(double timestamp) {
	(void)timestamp;
	VORNEAGLContext& holder = VORNEAGLContext::sharedInstance();
	holder.setCurrentContext();
	// The render device caches its bindings: what presenting binds is put
	// back, so the device's record stays the truth (a frame may end on a
	// target of its own).
	GLint drawFramebuffer = 0, readFramebuffer = 0, renderbuffer = 0;
	// Draw and read bindings are saved separately because binding GL_FRAMEBUFFER below replaces
	// both, and they may have differed.
	glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFramebuffer);
	glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
	glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
	glBindFramebuffer(GL_FRAMEBUFFER, getFrameBufferID());
	if (holder.api() >= 3) {
		// Depth is not needed once the frame is drawn, so the driver may discard it instead of
		// writing it to memory. Colour is left out because it is about to be presented.
		const GLenum attachment = GL_DEPTH_ATTACHMENT;
		glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &attachment);
	}
	glBindRenderbuffer(GL_RENDERBUFFER, m_renderTarget.m_uiColorRenderbuffer);
	holder.presentRenderbuffer(getFrameBufferID(), m_renderTarget.m_iWidth, m_renderTarget.m_iHeight);
	glBindRenderbuffer(GL_RENDERBUFFER, GLuint(renderbuffer));
	glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFramebuffer));
	glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));
}

void SetGLTextureParams(UI32 target, UI32 texture, I32 minFilter, I32 magFilter, I32 wrapS, I32 wrapT) {
	glBindTexture(target, texture);
	glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
	glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
	glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapS);
	glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapT);
	// The third direction of a cube map takes wrapT, as there is no separate argument for it. The
	// texture is still bound on return.
	if (target == GL_TEXTURE_CUBE_MAP)
		glTexParameteri(target, GL_TEXTURE_WRAP_R, wrapT);
}

// Called between runs so a new view reports its size again.
void ResetGameViewSizeRecord() { s_dLastWidth = s_dLastHeight = 0; }

} // namespace vorn
