/*
 * GLState.h: the GL state cache and the GLES_ call wrappers, the only way
 * the GL back end (devices, targets, buffers, programs) talks to GL. The
 * cache drops calls that would change nothing and defers render state
 * (capabilities, masks, viewport, blend, faces, depth function, texture
 * bindings) until a draw, a clear or a texture-data call needs it, in the
 * manner of Doom 3's GL_State. It assumes it is the only user of the one
 * current context: main thread only; GLES_ResetCache when a context is new.
 */
#pragma once

#include "engine/render/gles/GLFunctions.h"

namespace vorn {

// Every value forgotten (and the immediate caches at their starting values).
void GLES_ResetCache();

// ---- deferred setters ------------------------------------------------------
// Capabilities outside the cache's table never reach GL.
void GLES_Enable(GLenum cap);
void GLES_Disable(GLenum cap);
// What callers last asked for, sent to GL or not yet.
bool GLES_IsEnabled(GLenum cap);
void GLES_Viewport(GLint x, GLint y, GLsizei w, GLsizei h);
void GLES_DepthMask(GLboolean flag);
void GLES_ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a);
void GLES_BlendFunc(GLenum src, GLenum dst);
void GLES_BlendEquation(GLenum mode);
void GLES_FrontFace(GLenum mode);
void GLES_CullFace(GLenum mode);
void GLES_DepthFunc(GLenum func);
void GLES_ActiveTexture(GLenum unit);
void GLES_BindTexture(GLenum target, GLuint name);

// ---- immediate cached calls ------------------------------------------------
void GLES_BindBuffer(GLenum target, GLuint buffer);
void GLES_BindFramebuffer(GLenum target, GLuint framebuffer);
void GLES_BindRenderbuffer(GLenum target, GLuint renderbuffer);
// The GL_FRAMEBUFFER binding the cache believes in; false while it knows none.
bool GLES_GetCachedFramebuffer(GLuint& framebuffer);
void GLES_UseProgram(GLuint program);
void GLES_ClearDepthf(GLfloat depth);
void GLES_Scissor(GLint x, GLint y, GLsizei w, GLsizei h);
void GLES_StencilFunc(GLenum func, GLint ref, GLuint mask);
void GLES_StencilOp(GLenum sfail, GLenum dpfail, GLenum dppass);
void GLES_EnableVertexAttribArray(GLuint index);
void GLES_DisableVertexAttribArray(GLuint index);

// ---- calls that apply deferred state first ---------------------------------
void GLES_ApplyViewportAndMasks();
void GLES_ApplyCapabilities();
void GLES_ApplyTextures();
void GLES_ApplyState();
void GLES_DrawArrays(GLenum mode, GLint first, GLsizei count);
void GLES_DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void GLES_DrawBuffers(GLsizei n, const GLenum* bufs);
void GLES_Clear(GLbitfield mask);
// The bound framebuffer's buffers in the mask set to zero, as fresh
// storage is, whatever masks and scissor callers asked for; their wishes
// stay and reach GL at the next draw. The clear colour is left at zero.
void GLES_ClearBoundToZero(GLbitfield mask);
void GLES_TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei w, GLsizei h, GLint border,
	GLenum format, GLenum type, const void* pixels);
void GLES_TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
	GLenum type, const void* pixels);
void GLES_CompressedTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLsizei w, GLsizei h,
	GLint border, GLsizei size, const void* data);
void GLES_CompressedTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h,
	GLenum format, GLsizei size, const void* data);
void GLES_CopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei w,
	GLsizei h, GLint border);
void GLES_TexParameteri(GLenum target, GLenum name, GLint value);
void GLES_GenerateMipmap(GLenum target);
// Forgets every texture binding and the active unit: a deleted name may
// come back from glGenTextures.
void GLES_DeleteTextures(GLsizei n, const GLuint* names);

// Filters and wrapping of the texture bound to the target (both wraps alike).
void SetGLTextureParams(GLenum target, GLint minFilter, GLint magFilter, GLint wrap);
// The same with a wrap for each axis; a cube map's R axis wraps as its T.
void SetGLTextureParams(GLenum target, GLint minFilter, GLint magFilter, GLint wrapS, GLint wrapT);
// A new 2D texture bound on unit 0, sampled nearest and clamped to its edges.
GLuint GLES_GenNearestTexture();

// ---- plain wrappers --------------------------------------------------------
#define VORN_GL_PLAIN_WRAPPER(ret, name, params, args) \
	inline ret GLES_##name params { return GL().name args; }
VORN_GL_PLAIN_FUNCTIONS(VORN_GL_PLAIN_WRAPPER)
#undef VORN_GL_PLAIN_WRAPPER

// The platform's start-up reads the version and extension strings here.
inline const GLubyte* GLES_GetString2(GLenum name) { return GL().GetString(name); }

// The back end never probes GL errors on its paths.
inline GLenum GLES_CheckError() { return 0; }

} // namespace vorn
