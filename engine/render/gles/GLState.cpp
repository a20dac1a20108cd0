/*
 * Keeps a copy of GL's state in s_cache, so that calls which change nothing are dropped and render
 * state goes out late. Deferred setters write only to m_Desired; the GLES_Apply functions compare
 * it with m_Applied, send the differences through GL() and record them. Bindings of buffers,
 * framebuffers and programs, and the scissor and stencil values, are compared with a single cached
 * value and sent at once. Draws apply all deferred state, clears only what affects a clear, and
 * texture calls only the bindings. State changed behind the cache's back makes it drop calls that
 * were needed.
 */
#include "engine/render/gles/GLState.h"

#include "engine/core/Types.h"

namespace vorn {

namespace {

// Stands for "not known": no GL enum or object name in ordinary use equals it, so the first real
// value counts as a change.
constexpr UI32 FORGOTTEN = 0xFFFFFFFFu;
// The mask setters store only 0 or 1, so this differs from both.
constexpr UI8 FORGOTTEN_MASK = 0xFF;
constexpr int CAPABILITY_SLOTS = 16;
constexpr int TEXTURE_UNITS = 31;
constexpr int ATTRIBUTE_ARRAYS = 32;
// Three states rather than a bool, so that after a reset the first enable and the first disable
// both reach GL.
constexpr I32 CAP_FORGOTTEN = 0, CAP_ENABLED = 1, CAP_DISABLED = 2;

// An entry's place here is its slot in m_aCapabilities, so the table must not outgrow
// CAPABILITY_SLOTS.
const GLenum s_aCapabilities[] = {
	GL_TEXTURE_2D, GL_CULL_FACE, GL_BLEND, GL_DITHER, GL_STENCIL_TEST, GL_DEPTH_TEST, GL_SCISSOR_TEST,
	GL_POLYGON_OFFSET_FILL, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE,
};
constexpr int CAPABILITY_COUNT = sizeof(s_aCapabilities) / sizeof(s_aCapabilities[0]);

struct STextureBinding {
	UI32 m_uiTarget;
	UI32 m_uiName;
	bool operator!=(const STextureBinding& o) const { return m_uiTarget != o.m_uiTarget || m_uiName != o.m_uiName; }
};

// The state kept twice: what callers asked for and what GL was last sent.
struct SDeferredState {
	I32 m_aCapabilities[CAPABILITY_SLOTS];
	UI8 m_uiDepthMask;
	UI8 m_aColorMask[4];
	I32 m_aViewport[4];
	UI32 m_uiBlendSrc, m_uiBlendDst, m_uiBlendEquation, m_uiFrontFace, m_uiCullFace, m_uiDepthFunc;
	UI32 m_uiActiveTexture;
	STextureBinding m_aTextures[TEXTURE_UNITS];
};

// The two deferred copies come first. The fields after them hold one value each, because their
// calls go to GL as soon as the value changes.
struct SCache {
	SDeferredState m_Desired;
	SDeferredState m_Applied;
	UI32 m_uiArrayBuffer, m_uiElementBuffer;
	bool m_abAttribArrays[ATTRIBUTE_ARRAYS];
	UI32 m_uiFramebuffer, m_uiRenderbuffer, m_uiProgram;
	float m_fClearDepth;
	UI32 m_aStencilFunc[3];
	UI32 m_aStencilOp[3];
	I32 m_aScissor[4];
};

SCache s_cache;

// With the active unit forgotten, GLES_BindTexture binds directly instead of deferring, until a
// caller selects a unit again.
void ForgetTextures(SDeferredState& state) {
	state.m_uiActiveTexture = FORGOTTEN;
	for (STextureBinding& binding : state.m_aTextures)
		binding = {FORGOTTEN, FORGOTTEN};
}

// Applied to both copies, this makes them equal, so nothing is sent for a state until a caller
// asks for a value. A viewport of -1 cannot match a real one, whose width and height are not
// negative.
void ForgetDeferred(SDeferredState& state) {
	for (I32& cap : state.m_aCapabilities)
		cap = CAP_FORGOTTEN;
	state.m_uiDepthMask = FORGOTTEN_MASK;
	for (UI8& mask : state.m_aColorMask)
		mask = FORGOTTEN_MASK;
	for (I32& v : state.m_aViewport)
		v = -1;
	state.m_uiBlendSrc = state.m_uiBlendDst = state.m_uiBlendEquation = FORGOTTEN;
	state.m_uiFrontFace = state.m_uiCullFace = state.m_uiDepthFunc = FORGOTTEN;
	ForgetTextures(state);
}

// Static initialisation: the cache is usable before any call resets it.
struct SCacheInit {
	// The reset only writes to s_cache and calls no GL, so it can run before a context exists.
	SCacheInit() { GLES_ResetCache(); }
} s_cacheInit;

int CapabilityIndex(GLenum cap) {
	for (int i = 0; i < CAPABILITY_COUNT; ++i)
		if (s_aCapabilities[i] == cap)
			return i;
	return -1;
}

// Maps GL_TEXTURE0 + 30 to 30, the last tracked unit. GL_TEXTURE0 + 31 and FORGOTTEN both give -1.
int TextureUnitIndex(UI32 unit) {
	if (unit >= GL_TEXTURE0 && unit < GL_TEXTURE0 + TEXTURE_UNITS)
		return int(unit - GL_TEXTURE0);
	return -1;
}

// Sent only when it changes; the updated value is kept.
template <typename T>
bool Changed(T& cached, T value) {
	if (cached == value)
		return false;
	cached = value;
	return true;
}

} // namespace

void GLES_ResetCache() {
	ForgetDeferred(s_cache.m_Desired);
	ForgetDeferred(s_cache.m_Applied);
	// Zero and disabled are what a new context starts with. On a context already in use they could
	// be false, and a first bind of buffer 0 would then be dropped.
	s_cache.m_uiArrayBuffer = s_cache.m_uiElementBuffer = 0;
	for (bool& enabled : s_cache.m_abAttribArrays)
		enabled = false;
	// Forgotten, so that even a first bind of 0 is sent.
	s_cache.m_uiFramebuffer = s_cache.m_uiRenderbuffer = s_cache.m_uiProgram = FORGOTTEN;
	// Outside the valid 0 to 1, so the first depth is sent and GLES_ClearBoundToZero can tell that
	// none was set.
	s_cache.m_fClearDepth = -123.0f;
	// Forgotten, not zero: a first fully clipped scissor or an all-zero
	// stencil operation must reach GL.
	for (UI32& v : s_cache.m_aStencilFunc)
		v = FORGOTTEN;
	for (UI32& v : s_cache.m_aStencilOp)
		v = FORGOTTEN;
	for (I32& v : s_cache.m_aScissor)
		v = -1;
}

// ---- deferred setters ------------------------------------------------------

void GLES_Enable(GLenum cap) {
	const int i = CapabilityIndex(cap);
	if (i >= 0)
		s_cache.m_Desired.m_aCapabilities[i] = CAP_ENABLED;
}

void GLES_Disable(GLenum cap) {
	const int i = CapabilityIndex(cap);
	if (i >= 0)
		s_cache.m_Desired.m_aCapabilities[i] = CAP_DISABLED;
}

bool GLES_IsEnabled(GLenum cap) {
	const int i = CapabilityIndex(cap);
	// A capability no caller has set reads as disabled, even GL_DITHER, which GL itself starts
	// enabled.
	return i >= 0 && s_cache.m_Desired.m_aCapabilities[i] == CAP_ENABLED;
}

void GLES_Viewport(GLint x, GLint y, GLsizei w, GLsizei h) {
	I32* v = s_cache.m_Desired.m_aViewport;
	v[0] = x;
	v[1] = y;
	v[2] = w;
	v[3] = h;
}

// Stored as exactly 0 or 1, so that two different nonzero flags do not look like a change.
void GLES_DepthMask(GLboolean flag) { s_cache.m_Desired.m_uiDepthMask = flag ? 1 : 0; }

void GLES_ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
	UI8* m = s_cache.m_Desired.m_aColorMask;
	m[0] = r ? 1 : 0;
	m[1] = g ? 1 : 0;
	m[2] = b ? 1 : 0;
	m[3] = a ? 1 : 0;
}

void GLES_BlendFunc(GLenum src, GLenum dst) {
	s_cache.m_Desired.m_uiBlendSrc = src;
	s_cache.m_Desired.m_uiBlendDst = dst;
}

void GLES_BlendEquation(GLenum mode) { s_cache.m_Desired.m_uiBlendEquation = mode; }
void GLES_FrontFace(GLenum mode) { s_cache.m_Desired.m_uiFrontFace = mode; }
void GLES_CullFace(GLenum mode) { s_cache.m_Desired.m_uiCullFace = mode; }
void GLES_DepthFunc(GLenum func) { s_cache.m_Desired.m_uiDepthFunc = func; }
void GLES_ActiveTexture(GLenum unit) { s_cache.m_Desired.m_uiActiveTexture = unit; }

// On a tracked unit the binding is only noted, so of several binds to one unit before the next
// apply only the last reaches GL.
void GLES_BindTexture(GLenum target, GLuint name) {
	const int unit = TextureUnitIndex(s_cache.m_Desired.m_uiActiveTexture);
	if (unit >= 0) {
		s_cache.m_Desired.m_aTextures[unit] = {target, name};
		return;
	}
	// A unit the cache does not track: everything pending first, so the
	// order of bindings GL sees is the order callers asked for.
	GLES_ApplyTextures();
	GL().BindTexture(target, name);
}

// ---- immediate cached calls ------------------------------------------------

void GLES_BindBuffer(GLenum target, GLuint buffer) {
	// Other buffer targets have no cached value and are sent every time.
	UI32* pCached = target == GL_ARRAY_BUFFER ? &s_cache.m_uiArrayBuffer
		: target == GL_ELEMENT_ARRAY_BUFFER  ? &s_cache.m_uiElementBuffer
											 : nullptr;
	if (!pCached || Changed(*pCached, UI32(buffer)))
		GL().BindBuffer(target, buffer);
}

void GLES_BindFramebuffer(GLenum target, GLuint framebuffer) {
	// The target is tested first, so a bind to any other target goes straight out and leaves the
	// cached name alone.
	if (target != GL_FRAMEBUFFER || Changed(s_cache.m_uiFramebuffer, UI32(framebuffer)))
		GL().BindFramebuffer(target, framebuffer);
}

// Spares callers a query to GL when they want to put a binding back later. On false the output is
// left untouched.
bool GLES_GetCachedFramebuffer(GLuint& framebuffer) {
	if (s_cache.m_uiFramebuffer == FORGOTTEN)
		return false;
	framebuffer = s_cache.m_uiFramebuffer;
	return true;
}

void GLES_BindRenderbuffer(GLenum target, GLuint renderbuffer) {
	if (target != GL_RENDERBUFFER || Changed(s_cache.m_uiRenderbuffer, UI32(renderbuffer)))
		GL().BindRenderbuffer(target, renderbuffer);
}

void GLES_UseProgram(GLuint program) {
	if (Changed(s_cache.m_uiProgram, UI32(program)))
		GL().UseProgram(program);
}

void GLES_ClearDepthf(GLfloat depth) {
	if (Changed(s_cache.m_fClearDepth, float(depth)))
		GL().ClearDepthf(depth);
}

// The rectangle is sent at once, while GL_SCISSOR_TEST waits for the next apply. The order of the
// two calls does not matter, since both are in place by the draw.
void GLES_Scissor(GLint x, GLint y, GLsizei w, GLsizei h) {
	I32* s = s_cache.m_aScissor;
	if (s[0] == x && s[1] == y && s[2] == w && s[3] == h)
		return;
	s[0] = x;
	s[1] = y;
	s[2] = w;
	s[3] = h;
	GL().Scissor(x, y, w, h);
}

void GLES_StencilFunc(GLenum func, GLint ref, GLuint mask) {
	// The reference is kept as unsigned to share one array. The conversion is one to one, so
	// negative values still compare correctly.
	UI32* s = s_cache.m_aStencilFunc;
	if (s[0] == func && s[1] == UI32(ref) && s[2] == mask)
		return;
	s[0] = func;
	s[1] = UI32(ref);
	s[2] = mask;
	GL().StencilFunc(func, ref, mask);
}

void GLES_StencilOp(GLenum sfail, GLenum dpfail, GLenum dppass) {
	UI32* s = s_cache.m_aStencilOp;
	if (s[0] == sfail && s[1] == dpfail && s[2] == dppass)
		return;
	s[0] = sfail;
	s[1] = dpfail;
	s[2] = dppass;
	GL().StencilOp(sfail, dpfail, dppass);
}

void GLES_EnableVertexAttribArray(GLuint index) {
	// The range test comes first and guards the array access; an index of 32 or more goes to GL
	// uncached.
	if (index >= ATTRIBUTE_ARRAYS || Changed(s_cache.m_abAttribArrays[index], true))
		GL().EnableVertexAttribArray(index);
}

void GLES_DisableVertexAttribArray(GLuint index) {
	if (index >= ATTRIBUTE_ARRAYS || Changed(s_cache.m_abAttribArrays[index], false))
		GL().DisableVertexAttribArray(index);
}

// ---- application -----------------------------------------------------------

void GLES_ApplyViewportAndMasks() {
	SDeferredState& d = s_cache.m_Desired;
	SDeferredState& a = s_cache.m_Applied;
	bool bViewport = false;
	// The four numbers travel in one GL call, so a change in any of them sends them all.
	for (int i = 0; i < 4; ++i)
		bViewport |= d.m_aViewport[i] != a.m_aViewport[i];
	if (bViewport) {
		for (int i = 0; i < 4; ++i)
			a.m_aViewport[i] = d.m_aViewport[i];
		GL().Viewport(d.m_aViewport[0], d.m_aViewport[1], d.m_aViewport[2], d.m_aViewport[3]);
	}
	// After GLES_ClearBoundToZero a mask nobody ever set may go out here as 0xFF. GL reads any
	// nonzero value as true, which is also its starting value.
	if (d.m_uiDepthMask != a.m_uiDepthMask) {
		a.m_uiDepthMask = d.m_uiDepthMask;
		GL().DepthMask(d.m_uiDepthMask);
	}
	bool bColor = false;
	for (int i = 0; i < 4; ++i)
		bColor |= d.m_aColorMask[i] != a.m_aColorMask[i];
	if (bColor) {
		for (int i = 0; i < 4; ++i)
			a.m_aColorMask[i] = d.m_aColorMask[i];
		GL().ColorMask(d.m_aColorMask[0], d.m_aColorMask[1], d.m_aColorMask[2], d.m_aColorMask[3]);
	}
}

void GLES_ApplyCapabilities() {
	GLES_ApplyViewportAndMasks();
	SDeferredState& d = s_cache.m_Desired;
	SDeferredState& a = s_cache.m_Applied;
	for (int i = 0; i < CAPABILITY_COUNT; ++i) {
		// A wish can be forgotten while the applied value is not, after GLES_ClearBoundToZero puts
		// the wishes back. It is then recorded without a GL call, and the next enable or disable
		// is sent whatever it is.
		if (d.m_aCapabilities[i] == a.m_aCapabilities[i])
			continue;
		a.m_aCapabilities[i] = d.m_aCapabilities[i];
		if (d.m_aCapabilities[i] == CAP_ENABLED)
			GL().Enable(s_aCapabilities[i]);
		else if (d.m_aCapabilities[i] == CAP_DISABLED)
			GL().Disable(s_aCapabilities[i]);
	}
}

// Binding needs the unit made active first, so this may move GL's active unit and has to put it
// back. If unit 3 changed while callers had unit 0 selected, GL gets unit 3, the bind, then unit
// 0.
void GLES_ApplyTextures() {
	SDeferredState& d = s_cache.m_Desired;
	SDeferredState& a = s_cache.m_Applied;
	for (int unit = 0; unit < TEXTURE_UNITS; ++unit) {
		if (!(d.m_aTextures[unit] != a.m_aTextures[unit]))
			continue;
		a.m_aTextures[unit] = d.m_aTextures[unit];
		a.m_uiActiveTexture = GL_TEXTURE0 + UI32(unit);
		GL().ActiveTexture(GL_TEXTURE0 + GLenum(unit));
		GL().BindTexture(d.m_aTextures[unit].m_uiTarget, d.m_aTextures[unit].m_uiName);
	}
	// Uploads and parameter calls act on the active unit, so GL must end on the one callers
	// selected. A forgotten unit is not a valid enum and is not sent.
	if (d.m_uiActiveTexture != a.m_uiActiveTexture && d.m_uiActiveTexture != FORGOTTEN) {
		a.m_uiActiveTexture = d.m_uiActiveTexture;
		GL().ActiveTexture(d.m_uiActiveTexture);
	}
}

void GLES_ApplyState() {
	GLES_ApplyCapabilities();
	SDeferredState& d = s_cache.m_Desired;
	SDeferredState& a = s_cache.m_Applied;
	// One GL call sets both factors, so they are compared as a pair.
	if (d.m_uiBlendSrc != a.m_uiBlendSrc || d.m_uiBlendDst != a.m_uiBlendDst) {
		a.m_uiBlendSrc = d.m_uiBlendSrc;
		a.m_uiBlendDst = d.m_uiBlendDst;
		GL().BlendFunc(d.m_uiBlendSrc, d.m_uiBlendDst);
	}
	if (Changed(a.m_uiBlendEquation, d.m_uiBlendEquation))
		GL().BlendEquation(d.m_uiBlendEquation);
	if (Changed(a.m_uiFrontFace, d.m_uiFrontFace))
		GL().FrontFace(d.m_uiFrontFace);
	if (Changed(a.m_uiCullFace, d.m_uiCullFace))
		GL().CullFace(d.m_uiCullFace);
	if (Changed(a.m_uiDepthFunc, d.m_uiDepthFunc))
		GL().DepthFunc(d.m_uiDepthFunc);
	GLES_ApplyTextures();
}

void GLES_DrawArrays(GLenum mode, GLint first, GLsizei count) {
	GLES_ApplyState();
	GL().DrawArrays(mode, first, count);
}

void GLES_DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
	GLES_ApplyState();
	GL().DrawElements(mode, count, type, indices);
}

void GLES_DrawBuffers(GLsizei n, const GLenum* bufs) {
	GLES_ApplyState();
	GL().DrawBuffers(n, bufs);
}

// Masks and the scissor test affect a clear and are sent first. Blending, faces, depth function
// and textures do not, and stay pending for the next draw.
void GLES_Clear(GLbitfield mask) {
	GLES_ApplyCapabilities();
	GL().Clear(mask);
}

void GLES_ClearBoundToZero(GLbitfield mask) {
	// A full copy of the wishes, because the setters below overwrite them. The clear depth lives
	// outside this struct and is sent at once, so it is saved and put back separately.
	const SDeferredState wished = s_cache.m_Desired;
	const float fDepth = s_cache.m_fClearDepth;
	GLES_DepthMask(1);
	GLES_ColorMask(1, 1, 1, 1);
	GLES_Disable(GL_SCISSOR_TEST);
	GLES_ClearDepthf(0.0f);
	GL().ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
	GLES_Clear(mask);
	// A clear depth never set is GL's own, 1.
	GLES_ClearDepthf(fDepth >= 0.0f && fDepth <= 1.0f ? fDepth : 1.0f);
	// Only the wishes are restored; m_Applied still holds what the clear sent. If the scissor test
	// was wanted, the copies now differ and the next apply enables it again.
	s_cache.m_Desired = wished;
}

void GLES_TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
	GLenum format, GLenum type, const void* pixels) {
	// The upload lands in whatever texture GL has bound, so pending bindings must go first or
	// another texture would be overwritten. The same holds for the texture calls below.
	GLES_ApplyTextures();
	GL().TexImage2D(target, level, internalFormat, w, h, border, format, type, pixels);
}

void GLES_TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
	GLenum type, const void* pixels) {
	GLES_ApplyTextures();
	GL().TexSubImage2D(target, level, x, y, w, h, format, type, pixels);
}

void GLES_CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
	GLint border, GLsizei size, const void* data) {
	GLES_ApplyTextures();
	GL().CompressedTexImage2D(target, level, internalFormat, w, h, border, size, data);
}

void GLES_CompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
	GLenum format, GLsizei size, const void* data) {
	GLES_ApplyTextures();
	GL().CompressedTexSubImage2D(target, level, x, y, w, h, format, size, data);
}

void GLES_CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei w,
	GLsizei h, GLint border) {
	GLES_ApplyTextures();
	GL().CopyTexImage2D(target, level, internalFormat, x, y, w, h, border);
}

void GLES_TexParameteri(GLenum target, GLenum name, GLint value) {
	GLES_ApplyTextures();
	GL().TexParameteri(target, name, value);
}

void GLES_GenerateMipmap(GLenum target) {
	GLES_ApplyTextures();
	GL().GenerateMipmap(target);
}

void GLES_DeleteTextures(GLsizei n, const GLuint* names) {
	// Both copies are cleared, so binds not yet sent are lost too, on every tracked unit. Callers
	// must select a unit and bind again after a delete.
	ForgetTextures(s_cache.m_Desired);
	ForgetTextures(s_cache.m_Applied);
	GL().DeleteTextures(n, names);
}

void SetGLTextureParams(GLenum target, GLint minFilter, GLint magFilter, GLint wrap) {
	SetGLTextureParams(target, minFilter, magFilter, wrap, wrap);
}

void SetGLTextureParams(GLenum target, GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT) {
	// Acts on the texture bound to the target, so the caller binds first.
	GLES_TexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
	GLES_TexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter);
	GLES_TexParameteri(target, GL_TEXTURE_WRAP_S, wrapS);
	GLES_TexParameteri(target, GL_TEXTURE_WRAP_T, wrapT);
	if (target == GL_TEXTURE_CUBE_MAP)
		GLES_TexParameteri(target, GL_TEXTURE_WRAP_R, wrapT);
}

// The bind is deferred, and the first parameter call sends it. Unit 0 stays selected with the new
// texture bound, and the texture has no storage yet.
GLuint GLES_GenNearestTexture() {
	GLuint name = 0;
	GLES_GenTextures(1, &name);
	GLES_ActiveTexture(GL_TEXTURE0);
	GLES_BindTexture(GL_TEXTURE_2D, name);
	SetGLTextureParams(GL_TEXTURE_2D, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
	return name;
}

} // namespace vorn
