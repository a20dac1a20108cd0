/*
 * GLFunctions.h: the one table of OpenGL ES entry points the GL back end
 * calls through. It starts as the system's library (Mesa through libglvnd);
 * tests install a table of their own (a recorder) to see exactly which GL
 * calls the state cache and the devices make, without any context.
 * The table is process-wide, main thread only; the caller keeps an installed
 * table alive until it installs another or the default again.
 */
#pragma once

#include <GLES3/gl3.h>

namespace vorn {

// X(return type, name without "gl", parameter list, argument list)
// The calls the state cache compares, defers or precedes with its state.
#define VORN_GL_CACHED_FUNCTIONS(X)                                                                              \
	X(void, ActiveTexture, (GLenum a), (a))                                                                         \
	X(void, BindBuffer, (GLenum a, GLuint b), (a, b))                                                               \
	X(void, BindFramebuffer, (GLenum a, GLuint b), (a, b))                                                          \
	X(void, BindRenderbuffer, (GLenum a, GLuint b), (a, b))                                                         \
	X(void, BindTexture, (GLenum a, GLuint b), (a, b))                                                              \
	X(void, BlendEquation, (GLenum a), (a))                                                                         \
	X(void, BlendFunc, (GLenum a, GLenum b), (a, b))                                                                \
	X(void, Clear, (GLbitfield a), (a))                                                                             \
	X(void, ClearDepthf, (GLfloat a), (a))                                                                          \
	X(void, ColorMask, (GLboolean a, GLboolean b, GLboolean c, GLboolean d), (a, b, c, d))                          \
	X(void, CompressedTexImage2D, (GLenum a, GLint b, GLenum c, GLsizei d, GLsizei e, GLint f, GLsizei g,           \
		const void* h), (a, b, c, d, e, f, g, h))                                                                      \
	X(void, CompressedTexSubImage2D, (GLenum a, GLint b, GLint c, GLint d, GLsizei e, GLsizei f, GLenum g,          \
		GLsizei h, const void* i), (a, b, c, d, e, f, g, h, i))                                                        \
	X(void, CopyTexImage2D, (GLenum a, GLint b, GLenum c, GLint d, GLint e, GLsizei f, GLsizei g, GLint h),         \
		(a, b, c, d, e, f, g, h))                                                                                      \
	X(void, CullFace, (GLenum a), (a))                                                                              \
	X(void, DeleteTextures, (GLsizei a, const GLuint* b), (a, b))                                                   \
	X(void, DepthFunc, (GLenum a), (a))                                                                             \
	X(void, DepthMask, (GLboolean a), (a))                                                                          \
	X(void, Disable, (GLenum a), (a))                                                                               \
	X(void, DisableVertexAttribArray, (GLuint a), (a))                                                              \
	X(void, DrawArrays, (GLenum a, GLint b, GLsizei c), (a, b, c))                                                  \
	X(void, DrawBuffers, (GLsizei a, const GLenum* b), (a, b))                                                      \
	X(void, DrawElements, (GLenum a, GLsizei b, GLenum c, const void* d), (a, b, c, d))                             \
	X(void, Enable, (GLenum a), (a))                                                                                \
	X(void, EnableVertexAttribArray, (GLuint a), (a))                                                               \
	X(void, FrontFace, (GLenum a), (a))                                                                             \
	X(void, GenerateMipmap, (GLenum a), (a))                                                                        \
	X(void, Scissor, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))                                        \
	X(void, StencilFunc, (GLenum a, GLint b, GLuint c), (a, b, c))                                                  \
	X(void, StencilOp, (GLenum a, GLenum b, GLenum c), (a, b, c))                                                   \
	X(void, TexImage2D, (GLenum a, GLint b, GLint c, GLsizei d, GLsizei e, GLint f, GLenum g, GLenum h,             \
		const void* i), (a, b, c, d, e, f, g, h, i))                                                                   \
	X(void, TexParameteri, (GLenum a, GLenum b, GLint c), (a, b, c))                                                \
	X(void, TexSubImage2D, (GLenum a, GLint b, GLint c, GLint d, GLsizei e, GLsizei f, GLenum g, GLenum h,          \
		const void* i), (a, b, c, d, e, f, g, h, i))                                                                   \
	X(void, UseProgram, (GLuint a), (a))                                                                            \
	X(void, Viewport, (GLint a, GLint b, GLsizei c, GLsizei d), (a, b, c, d))

// The calls the back end makes as they stand (GLES_ wrappers of their own).
#define VORN_GL_PLAIN_FUNCTIONS(X)                                                                                 \
	X(void, AttachShader, (GLuint a, GLuint b), (a, b))                                                               \
	X(void, BindAttribLocation, (GLuint a, GLuint b, const GLchar* c), (a, b, c))                                     \
	X(void, BlitFramebuffer, (GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h, GLbitfield i,   \
		GLenum j), (a, b, c, d, e, f, g, h, i, j))                                                                       \
	X(void, BufferData, (GLenum a, GLsizeiptr b, const void* c, GLenum d), (a, b, c, d))                              \
	X(void, BufferSubData, (GLenum a, GLintptr b, GLsizeiptr c, const void* d), (a, b, c, d))                         \
	X(GLenum, CheckFramebufferStatus, (GLenum a), (a))                                                                \
	X(void, ClearBufferfi, (GLenum a, GLint b, GLfloat c, GLint d), (a, b, c, d))                                     \
	X(void, ClearBufferfv, (GLenum a, GLint b, const GLfloat* c), (a, b, c))                                          \
	X(void, ClearColor, (GLfloat a, GLfloat b, GLfloat c, GLfloat d), (a, b, c, d))                                   \
	X(void, CompileShader, (GLuint a), (a))                                                                           \
	X(GLuint, CreateProgram, (void), ())                                                                              \
	X(GLuint, CreateShader, (GLenum a), (a))                                                                          \
	X(void, DeleteBuffers, (GLsizei a, const GLuint* b), (a, b))                                                      \
	X(void, DeleteFramebuffers, (GLsizei a, const GLuint* b), (a, b))                                                 \
	X(void, DeleteProgram, (GLuint a), (a))                                                                           \
	X(void, DeleteRenderbuffers, (GLsizei a, const GLuint* b), (a, b))                                                \
	X(void, DeleteShader, (GLuint a), (a))                                                                            \
	X(void, Finish, (void), ())                                                                                       \
	X(void, Flush, (void), ())                                                                                        \
	X(void, FramebufferRenderbuffer, (GLenum a, GLenum b, GLenum c, GLuint d), (a, b, c, d))                          \
	X(void, FramebufferTexture2D, (GLenum a, GLenum b, GLenum c, GLuint d, GLint e), (a, b, c, d, e))                 \
	X(void, GenBuffers, (GLsizei a, GLuint* b), (a, b))                                                               \
	X(void, GenFramebuffers, (GLsizei a, GLuint* b), (a, b))                                                          \
	X(void, GenRenderbuffers, (GLsizei a, GLuint* b), (a, b))                                                         \
	X(void, GenTextures, (GLsizei a, GLuint* b), (a, b))                                                              \
	X(void, GetActiveAttrib, (GLuint a, GLuint b, GLsizei c, GLsizei* d, GLint* e, GLenum* f, GLchar* g),             \
		(a, b, c, d, e, f, g))                                                                                           \
	X(void, GetActiveUniform, (GLuint a, GLuint b, GLsizei c, GLsizei* d, GLint* e, GLenum* f, GLchar* g),            \
		(a, b, c, d, e, f, g))                                                                                           \
	X(void, GetActiveUniformsiv, (GLuint a, GLsizei b, const GLuint* c, GLenum d, GLint* e), (a, b, c, d, e))         \
	X(void, GetAttachedShaders, (GLuint a, GLsizei b, GLsizei* c, GLuint* d), (a, b, c, d))                           \
	X(GLint, GetAttribLocation, (GLuint a, const GLchar* b), (a, b))                                                  \
	X(GLenum, GetError, (void), ())                                                                                   \
	X(void, GetIntegerv, (GLenum a, GLint* b), (a, b))                                                                \
	X(void, GetProgramInfoLog, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                            \
	X(void, GetProgramiv, (GLuint a, GLenum b, GLint* c), (a, b, c))                                                  \
	X(void, GetShaderInfoLog, (GLuint a, GLsizei b, GLsizei* c, GLchar* d), (a, b, c, d))                             \
	X(void, GetShaderiv, (GLuint a, GLenum b, GLint* c), (a, b, c))                                                   \
	X(const GLubyte*, GetString, (GLenum a), (a))                                                                     \
	X(GLint, GetUniformLocation, (GLuint a, const GLchar* b), (a, b))                                                 \
	X(void, InvalidateFramebuffer, (GLenum a, GLsizei b, const GLenum* c), (a, b, c))                                 \
	X(GLboolean, IsBuffer, (GLuint a), (a))                                                                           \
	X(GLboolean, IsRenderbuffer, (GLuint a), (a))                                                                     \
	X(GLboolean, IsTexture, (GLuint a), (a))                                                                          \
	X(void, LinkProgram, (GLuint a), (a))                                                                             \
	X(void*, MapBufferRange, (GLenum a, GLintptr b, GLsizeiptr c, GLbitfield d), (a, b, c, d))                        \
	X(void, ReadPixels, (GLint a, GLint b, GLsizei c, GLsizei d, GLenum e, GLenum f, void* g), (a, b, c, d, e, f, g)) \
	X(void, RenderbufferStorage, (GLenum a, GLenum b, GLsizei c, GLsizei d), (a, b, c, d))                            \
	X(void, RenderbufferStorageMultisample, (GLenum a, GLsizei b, GLenum c, GLsizei d, GLsizei e), (a, b, c, d, e))   \
	X(void, ShaderSource, (GLuint a, GLsizei b, const GLchar* const* c, const GLint* d), (a, b, c, d))                \
	X(void, TexStorage2D, (GLenum a, GLsizei b, GLenum c, GLsizei d, GLsizei e), (a, b, c, d, e))                     \
	X(void, Uniform1fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                            \
	X(void, Uniform2fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                            \
	X(void, Uniform3fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                            \
	X(void, Uniform4fv, (GLint a, GLsizei b, const GLfloat* c), (a, b, c))                                            \
	X(void, Uniform1i, (GLint a, GLint b), (a, b))                                                                    \
	X(void, Uniform1iv, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                              \
	X(void, Uniform2iv, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                              \
	X(void, Uniform3iv, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                              \
	X(void, Uniform4iv, (GLint a, GLsizei b, const GLint* c), (a, b, c))                                              \
	X(void, Uniform1uiv, (GLint a, GLsizei b, const GLuint* c), (a, b, c))                                            \
	X(void, Uniform2uiv, (GLint a, GLsizei b, const GLuint* c), (a, b, c))                                            \
	X(void, Uniform3uiv, (GLint a, GLsizei b, const GLuint* c), (a, b, c))                                            \
	X(void, Uniform4uiv, (GLint a, GLsizei b, const GLuint* c), (a, b, c))                                            \
	X(void, UniformMatrix2fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                      \
	X(void, UniformMatrix3fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                      \
	X(void, UniformMatrix4fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                      \
	X(void, UniformMatrix2x3fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                    \
	X(void, UniformMatrix3x2fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                    \
	X(void, UniformMatrix2x4fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                    \
	X(void, UniformMatrix4x2fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                    \
	X(void, UniformMatrix3x4fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                    \
	X(void, UniformMatrix4x3fv, (GLint a, GLsizei b, GLboolean c, const GLfloat* d), (a, b, c, d))                    \
	X(GLboolean, UnmapBuffer, (GLenum a), (a))                                                                        \
	X(void, VertexAttribPointer, (GLuint a, GLint b, GLenum c, GLboolean d, GLsizei e, const void* f),                \
		(a, b, c, d, e, f))

// Cached entries come first, then the plain ones, and an entry's place here is its place in
// SGLFunctions. GLFunctions.cpp fills the system table by position from the same expansion, so an
// entry added, removed or moved in either list changes the struct and the table together. An entry
// belongs in one list alone: in both, it would declare the same member twice and the struct would
// not compile. The lists put no separator between entries, so X has to bring its own: a semicolon
// for the members, a comma for the initialisers.
#define VORN_GL_FUNCTIONS(X) VORN_GL_CACHED_FUNCTIONS(X) VORN_GL_PLAIN_FUNCTIONS(X)

// One plain function pointer per list entry, with no default and no null check before a call. A
// table built by hand must set each entry the code under it can reach: members left out of a
// braced initialiser are null, and calling through one is undefined. Starting from a copy avoids
// gaps: after "SGLFunctions t = GLES_SystemFunctions(); t.Clear = MyClear;" Clear goes to the
// replacement and the rest still go to the system's library.
struct SGLFunctions {
// The parameter list arrives in its own parentheses, so its commas do not split the macro's
// arguments, and it is pasted unchanged: the BlendFunc entry becomes "void(*BlendFunc) (GLenum a,
// GLenum b);" and CreateProgram becomes "GLuint(*CreateProgram) (void);". The parentheses around
// *name are needed: without them the line would declare a member function returning a pointer. The
// args part serves expansions that forward a call; it is dropped here but must still be accepted,
// since each entry passes four arguments.
#define VORN_GL_FUNCTION_MEMBER(ret, name, params, args) ret(*name) params;
	// The signatures in the lists have to match those of gl3.h exactly. GLFunctions.cpp stores the
	// address of each gl function here without a cast, and pointers to functions with different
	// parameter or return types do not convert into each other, so a wrong entry stops the build
	// there instead of passing bad arguments at run time. ShaderSource, for one, needs "const
	// GLchar* const*"; leaving out the inner const would be an error.
	VORN_GL_FUNCTIONS(VORN_GL_FUNCTION_MEMBER)
#undef VORN_GL_FUNCTION_MEMBER
};

// The system's GL entry points.
const SGLFunctions& GLES_SystemFunctions();
// The table every GLES_ call goes through; null restores the system's.
void GLES_SetFunctions(const SGLFunctions* pTable);
// Reads the current table pointer on each call, so a table given to GLES_SetFunctions takes effect
// from the next GL() on. A reference kept from an earlier GL() goes on naming the table it came
// from; fetch it again after a switch. With the system table in force,
// GL().BindTexture(GL_TEXTURE_2D, 7) is glBindTexture with the same arguments. Nothing on this
// path compares or records state, so calling an entry of the cached list straight through it
// changes GL without the state cache being told.
const SGLFunctions& GL();

} // namespace vorn
