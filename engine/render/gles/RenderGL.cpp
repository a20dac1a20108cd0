/*
 * Turns the engine's render calls, state changes, targets and buffers into OpenGL ES calls, for an
 * ES 2 device and an ES 3 device derived from it. Install records the device and runs Init, which
 * reads the context's limits and extensions and creates the shared GL objects, so a context must
 * be current by then. A frame runs from BeginFrame through target binds and draws to EndFrame,
 * which resolves the multisample buffers if they are in use. DrawCall and DrawFullScreenQuad share
 * one record of the vertex attributes GL holds, and m_bAttributesValid says whether it can be
 * believed. Shaders upload their uniforms through the SetShaderVar family, which compares with a
 * copy of the last value to skip repeated uploads.
 */
#include "engine/render/gles/RenderGL.h"

#include "engine/core/io/Stream.h"
#include "engine/core/object/Memory.h"
#include "engine/platform/Platform.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/gles/BufferData_GLES20.h"
#include "engine/render/gles/GLES20_RenderTarget.h"
#include "engine/render/gles/GLES30_RenderTarget.h"
#include "engine/render/gles/GLSLProgram.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/TextureGLES.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/render/shader/ShaderFactory.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CRenderGL2, CRender);
VORN_DEFINE_CLASS(CRenderGL3, CRenderGL2);

namespace {

// Neither pointer owns its device: Install sets them, and a device's destructor clears them if
// they still point at it. An installed ES 3 device is held in both.
CRenderGL2* s_pGLDevice = nullptr;
CRenderGL3* s_pGL3Device = nullptr;

const GLenum s_aComparisons[8] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum s_aStencilOps[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// The mask keeps the index inside the table, so out-of-range values wrap: 9 & 7 is 1, which gives
// GL_LESS.
GLenum Comparison(UI32 i) { return s_aComparisons[i & 7]; }
GLenum StencilOp(UI32 i) { return s_aStencilOps[i & 7]; }

// Codes with no case of their own are drawn as points.
GLenum GLPrimitive(UI32 code) {
	switch (code) {
	case PRIM_LINES: return GL_LINES;
	case PRIM_LINE_STRIP: return GL_LINE_STRIP;
	case PRIM_LINE_LOOP: return GL_LINE_LOOP;
	case PRIM_TRIANGLES: return GL_TRIANGLES;
	case PRIM_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
	case PRIM_TRIANGLE_FAN: return GL_TRIANGLE_FAN;
	default: return GL_POINTS;
	}
}

// A result of 0 means the type can't be drawn, and DrawCall tests for it before its indexed loop.
GLenum GLIndexType(UI32 type) {
	switch (type) {
	case 1: return GL_BYTE;
	case 2: return GL_UNSIGNED_BYTE;
	case 3: return GL_SHORT;
	case 4: return GL_UNSIGNED_SHORT;
	case 7: return GL_FIXED;
	case 8: return GL_FLOAT;
	default: return 0; // 32-bit indices among them
	}
}

// The vertices of one primitive of a list; 0 for connected primitives
// (strips, fans, loops), which must be drawn in one call.
UI32 ListVertices(GLenum primitive) {
	switch (primitive) {
	case GL_POINTS: return 1;
	case GL_LINES: return 2;
	case GL_TRIANGLES: return 3;
	default: return 0;
	}
}

// The largest piece of a draw: lists split at whole primitives under the
// limit; connected primitives are never split.
UI32 PieceCount(GLenum primitive, UI32 uiCount, UI32 uiLimit) {
	const UI32 per = ListVertices(primitive);
	if (per == 0 || uiCount <= uiLimit)
		return uiCount;
	// Rounds the limit down to whole primitives: with triangles and a limit of 100, 100 - 100 % 3
	// gives pieces of 99 vertices.
	const UI32 piece = uiLimit - uiLimit % per;
	// A limit smaller than one primitive would give 0 here, and the draw loops would then never
	// advance, so one whole primitive is returned instead.
	return piece > 0 ? piece : per;
}

// Converts a rect with a top-left origin into GL's bottom-left one and cuts it to a W by H target.
// In an 800x600 target, x -10, y 20, w 100, h 50 gives yb = 600 - 70 = 530, and the result is 0,
// 530, 90, 50. The sums use 64 bits so that y + h can't overflow. A rect wholly outside comes out
// with a negative size: x 900, w 50 gives a width of -100.
void ClampRect(I64 W, I64 H, I32 x, I32 y, I32 w, I32 h, I32* out) {
	const I64 yb = H - (I64(y) + h);
	I64 x2 = x > 0 ? x : 0;
	I64 w2 = I64(w) + (x < 0 ? x : 0);
	I64 y2 = yb > 0 ? yb : 0;
	I64 h2 = I64(h) + (yb < 0 ? yb : 0);
	if (x2 + w2 > W)
		w2 = W - x2;
	if (y2 + h2 > H)
		h2 = H - y2;
	out[0] = I32(x2);
	out[1] = I32(y2);
	out[2] = I32(w2);
	out[3] = I32(h2);
}

// Null when there is no platform; callers then fall back on m_uiDefaultFramebuffer.
GLES20_RenderTarget* PlatformTarget() {
	CPlatform* pPlatform = Platform();
	return pPlatform ? GLES20_RenderTarget::FromPlatformPointer(pPlatform->GetDefaultRenderTarget()) : nullptr;
}

} // namespace

// ---- extensions ----------------------------------------------------------------

void GLES20_Extensions::Parse(const char* extensions, UI32 uiMajorVersion) {
	// The ids are bit positions in m_uiFlags, which HasExtension is later asked about by number,
	// so they have to stay as they are when names are added.
	static const struct {
		UI32 id;
		const char* name;
	} s_aSearched[] = {
		{0, "GL_OES_get_program_binary"}, {1, "GL_OES_depth_texture"}, {2, "GL_OES_depth24"}, {3, "GL_OES_depth32"},
		{4, "GL_depth_buffer_float"}, {7, "GL_EXT_shader_pixel_local_storage"}, {8, "GL_OES_texture_float"},
		{11, "GL_EXT_blend_minmax"},
	};
	// A null extension string counts as an empty list, so the fixed bits below are still set.
	const char* text = extensions ? extensions : "";
	m_uiFlags = 0;
	for (const auto& entry : s_aSearched)
		if (std::strstr(text, entry.name))
			m_uiFlags |= 1u << entry.id;
	// Bits 5, 9 and 10 are set whatever the context reports, while bit 6 follows the major version
	// alone. Init uses bit 6 to choose between the two ways of creating a texture.
	m_uiFlags |= (1u << 5) | (1u << 9) | (1u << 10);
	if (uiMajorVersion >= 3)
		m_uiFlags |= 1u << 6;
}

// ---- installation ----------------------------------------------------------------

CRenderGL2::CRenderGL2() { m_pFactory = new CGLSLFactory(); }

// Makes GL calls, so the context has to be current still. The engine's shaders are released while
// m_pFactory exists, and the factory is deleted after them.
CRenderGL2::~CRenderGL2() {
	m_TargetPool.Clear();
	if (m_uiWhiteTexture && GLES_IsTexture(m_uiWhiteTexture)) {
		const GLuint id = m_uiWhiteTexture;
		GLES_DeleteTextures(1, &id);
	}
	if (m_uiQuadBuffer) {
		GLES_BindBuffer(GL_ARRAY_BUFFER, 0);
		const GLuint id = m_uiQuadBuffer;
		GLES_DeleteBuffers(1, &id);
	}
	m_uiSampleCount = 2;
	DeleteMultisampleBuffers();
	CShaderFactory::Get()->ReleaseShaders();
	delete m_pFactory;
	m_pFactory = nullptr;
	if (s_pGLDevice == this)
		s_pGLDevice = nullptr;
}

CRenderGL2* CRenderGL2::GetDevice() { return s_pGLDevice; }

// The device is recorded before Init runs, so code that Init calls, such as the shader setup, can
// already reach it through GetDevice. Null uninstalls without an Init, and the device that was
// there before is not deleted.
void CRenderGL2::Install(CRenderGL2* pDevice) {
	s_pGLDevice = pDevice;
	CRender::Install(pDevice);
	if (pDevice)
		pDevice->Init();
}

CRenderGL3::~CRenderGL3() {
	if (s_pGL3Device == this)
		s_pGL3Device = nullptr;
}

CRenderGL3* CRenderGL3::GetDevice() { return s_pGL3Device; }

void CRenderGL3::Install(CRenderGL3* pDevice) {
	// Set before the base Install, because that call runs Init, during which both GetDevice
	// functions should find the device.
	s_pGL3Device = pDevice;
	CRenderGL2::Install(pDevice);
}

void CRenderGL2::GetDeviceLimits(SRenderLimits& limits) const {
	auto query = [](GLenum name, GLint fallback) {
		// GL leaves the output alone when it rejects a name, so a limit unknown to the context
		// keeps its fallback: an ES 2 context asked for the 3D texture size reports 0. Negative
		// answers become 0 before the unsigned cast.
		GLint value = fallback;
		GLES_GetIntegerv(name, &value);
		return UI32(value < 0 ? 0 : value);
	};
	limits.m_uiMaxTextureSize = query(GL_MAX_TEXTURE_SIZE, 0);
	limits.m_uiMax3DTextureSize = query(GL_MAX_3D_TEXTURE_SIZE, 0);
	limits.m_uiMaxArrayLayers = query(GL_MAX_ARRAY_TEXTURE_LAYERS, 0);
	limits.m_uiMaxTextureUnits = query(GL_MAX_TEXTURE_IMAGE_UNITS, 0);
	limits.m_uiMaxElementVertices = query(GL_MAX_ELEMENTS_VERTICES, 1000000);
	limits.m_uiMaxElementIndices = query(GL_MAX_ELEMENTS_INDICES, 1000000);
	const UI32 attributes = query(GL_MAX_VERTEX_ATTRIBS, 16);
	limits.m_uiMaxVertexAttributes = attributes > MAX_ATTRIBUTES ? MAX_ATTRIBUTES : attributes;
	limits.m_uiMaxFragmentUniformVectors = query(GL_MAX_FRAGMENT_UNIFORM_VECTORS, 256);
	limits.m_uiMaxVertexUniformVectors = query(GL_MAX_VERTEX_UNIFORM_VECTORS, 224);
	limits.m_uiMaxUniformBlockSize = query(GL_MAX_UNIFORM_BLOCK_SIZE, 1024);
}

// The clamp is repeated here because DrawCall indexes m_aPending and m_aApplied up to this number,
// whatever m_Limits holds.
UI32 CRenderGL2::GetAttributeLimit() const {
	return m_Limits.m_uiMaxVertexAttributes > MAX_ATTRIBUTES ? MAX_ATTRIBUTES : m_Limits.m_uiMaxVertexAttributes;
}

// The cache is reset first, since the state calls below go through it and would otherwise be
// judged against an earlier context. The extensions must be parsed before the white texture is
// made, which depends on bit 6.
void CRenderGL2::Init() {
	// A new device may meet a context the cache has never seen.
	GLES_ResetCache();
	GetDeviceLimits(m_Limits);
	GLES_StencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
	GLES_StencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
	// With m_bParseAsES2 the version stays 0, so bit 6 stays clear and an ES 3 context takes the
	// ES 2 path for the white texture.
	GLint major = 0;
	if (!m_bParseAsES2)
		GLES_GetIntegerv(GL_MAJOR_VERSION, &major);
	m_Extensions.Parse(reinterpret_cast<const char*>(GLES_GetString(GL_EXTENSIONS)), major < 0 ? 0 : UI32(major));
	CShaderFactory::Get()->InitShaders();
	GLint samples = 0;
	GLES_GetIntegerv(GL_SAMPLES, &samples);
	m_uiContextSamples = samples < 0 ? 0 : UI32(samples);

	// One opaque white texel, bound by BindTexture wherever a caller passes no texture: a shader
	// that multiplies by its sample then gets its other factor unchanged.
	static const UI8 s_aWhite[4] = {0xFF, 0xFF, 0xFF, 0xFF};
	m_uiWhiteTexture = GLES_GenNearestTexture();
	// Immutable storage needs a sized format such as GL_RGBA8, while ES 2's glTexImage2D wants the
	// unsized GL_RGBA for both the internal format and the pixel format.
	if (m_Extensions.HasExtension(6)) {
		GLES_ApplyTextures();
		GLES_TexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1);
		GLES_TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, s_aWhite);
	} else {
		GLES_TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, s_aWhite);
	}
	GLES_BindTexture(GL_TEXTURE_2D, 0);
	SetupDefaultFramebuffer();
}

void CRenderGL2::SetupDefaultFramebuffer() {
	m_bAttributesValid = false;
	// Without a view target the context's own framebuffer (0) is the screen:
	// any other name would be an empty framebuffer.
	const GLES20_RenderTarget* pView = PlatformTarget();
	m_uiDefaultFramebuffer = 0;
	// A view's overload framebuffer, when it has one, takes precedence over the framebuffer the
	// view owns.
	if (pView)
		m_uiDefaultFramebuffer = pView->m_idOverloadFrameBuffer != GLES20_RenderTarget::NONE ? pView->m_idOverloadFrameBuffer
																						  : pView->m_idFramebuffer;
	// Four corners of clip space in strip order: top left, bottom left, top right, bottom right.
	// The first triangle runs counter-clockwise, which ResetStates makes the front face, so
	// back-face culling keeps the quad.
	static const float s_aQuad[8] = {-1, 1, -1, -1, 1, 1, 1, -1};
	GLuint quad = 0;
	GLES_GenBuffers(1, &quad);
	m_uiQuadBuffer = quad;
	GLES_BindBuffer(GL_ARRAY_BUFFER, quad);
	GLES_BufferData(GL_ARRAY_BUFFER, sizeof(s_aQuad), s_aQuad, GL_STATIC_DRAW);
	GLES_BindBuffer(GL_ARRAY_BUFFER, 0);
	GLES_BindFramebuffer(GL_FRAMEBUFFER, m_uiDefaultFramebuffer);
	// The device's record of the viewport starts as the GL one.
	m_aiViewport[0] = m_aiViewport[1] = 0;
	m_aiViewport[2] = I32(GetScreenWidth());
	m_aiViewport[3] = I32(GetScreenHeight());
	GLES_Viewport(0, 0, m_aiViewport[2], m_aiViewport[3]);
}

// ---- multisampling ---------------------------------------------------------------

void CRenderGL2::DeleteMultisampleBuffers() {
	if (m_uiMultisampleFramebuffer != NONE) {
		const GLuint id = m_uiMultisampleFramebuffer;
		GLES_DeleteFramebuffers(1, &id);
	}
	for (UI32* pName : {&m_uiMultisampleColor, &m_uiMultisampleDepth}) {
		if (*pName != NONE) {
			const GLuint id = *pName;
			GLES_DeleteRenderbuffers(1, &id);
		}
	}
	m_uiMultisampleFramebuffer = m_uiMultisampleColor = m_uiMultisampleDepth = NONE;
}

void CRenderGL2::EnableMultisample(bool bEnable, UI32 uiSamples) {
	// Keeps the count within 2 to 16: 0 becomes 2, 5 stays 5 and 40 becomes 16.
	m_uiSampleCount = uiSamples < 3 ? 2 : uiSamples > 16 ? 16 : uiSamples;
	// Where the state doesn't change, the count is recorded but no storage is allocated; existing
	// buffers keep the sample count they were created with.
	if (bEnable == m_bHasMultisampleBuffers)
		return;
	m_bHasMultisampleBuffers = bEnable;
	if (!bEnable) {
		DeleteMultisampleBuffers();
		return;
	}
	const GLsizei w = GLsizei(GetScreenWidth()), h = GLsizei(GetScreenHeight());
	GLuint framebuffer = 0, color = 0, depth = 0;
	GLES_GenFramebuffers(1, &framebuffer);
	m_uiMultisampleFramebuffer = framebuffer;
	GLES_BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	GLES_GenRenderbuffers(1, &color);
	m_uiMultisampleColor = color;
	GLES_BindRenderbuffer(GL_RENDERBUFFER, color);
	// The resolve blit needs the view's colour format (8 bits a channel).
	GLES_RenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(m_uiSampleCount), GL_RGBA8, w, h);
	GLES_FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
	GLES_GenRenderbuffers(1, &depth);
	m_uiMultisampleDepth = depth;
	GLES_BindRenderbuffer(GL_RENDERBUFFER, depth);
	// The depth buffer takes the same sample count and size as the colour buffer, because a
	// framebuffer with differing sample counts is incomplete.
	GLES_RenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(m_uiSampleCount), GL_DEPTH_COMPONENT16, w, h);
	GLES_FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
	// If the driver can't provide this combination, the device goes back to drawing without
	// samples: the flag is cleared and the names are deleted, so later tests of
	// m_bHasMultisampleBuffers choose the default framebuffer.
	if (GLES_CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
		m_uiSampleCount = 2;
		m_bHasMultisampleBuffers = false;
		DeleteMultisampleBuffers();
	}
	// The screen is bound again on success too; the switch to the samples is made by BeginFrame or
	// SetRenderTarget.
	GLES_BindFramebuffer(GL_FRAMEBUFFER, m_uiDefaultFramebuffer);
}

// Averages the samples into the default framebuffer and leaves that framebuffer bound with a
// full-screen viewport. Without multisample buffers it does nothing, so EndFrame needn't check for
// them.
void CRenderGL2::ResolveMultisample() {
	if (!m_bHasMultisampleBuffers)
		return;
	const GLint w = GLint(GetScreenWidth()), h = GLint(GetScreenHeight());
	GLES_BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_uiDefaultFramebuffer);
	GLES_BindFramebuffer(GL_READ_FRAMEBUFFER, m_uiMultisampleFramebuffer);
	// Source and destination rects are the same because a multisample resolve can't scale or flip.
	GLES_BlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
	// Tells the driver that the samples needn't be kept, which spares a tile-based GPU from
	// writing them to memory. Their contents are undefined afterwards, so this has to follow the
	// blit.
	static const GLenum s_aDiscarded[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
	GLES_InvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, s_aDiscarded);
	// Both halves back on the screen: the cache may believe GL_FRAMEBUFFER
	// already is, and would then leave the read half on the samples.
	GLES_BindFramebuffer(GL_READ_FRAMEBUFFER, m_uiDefaultFramebuffer);
	GLES_BindFramebuffer(GL_FRAMEBUFFER, m_uiDefaultFramebuffer);
	GLES_Viewport(0, 0, w, h);
}

// ---- frame -----------------------------------------------------------------------

void CRenderGL2::ResetStates() {
	CRender::ResetStates();
	GLES_Enable(GL_CULL_FACE);
	GLES_FrontFace(GL_CCW);
	GLES_CullFace(GL_BACK);
	GLES_ClearDepthf(1.0f);
	GLES_DepthFunc(GL_LEQUAL);
	// The write masks are opened along with the tests because glClear obeys them as well.
	GLES_DepthMask(1);
	GLES_Enable(GL_DEPTH_TEST);
	GLES_ColorMask(1, 1, 1, 1);
	// Marks the combined matrices as stale, so they are worked out afresh and not carried over
	// from earlier draws.
	m_bViewProjectionDirty = m_bWorldViewProjectionDirty = m_bWorldViewDirty = true;
}

// ResetStates comes before the clear so that the colour and depth masks are open when the
// multisample buffers are cleared. The attribute record is dropped too, and the first DrawCall of
// the frame sets each location again.
void CRenderGL2::BeginFrame() {
	m_bAttributesValid = false;
	m_TargetPool.Age();
	CRender::BeginFrame();
	ResetStates();
	// The first flag is the wish to render to samples and the second says the buffers exist. Both
	// are tested, since EnableMultisample can fail.
	if (m_bRenderToMultisample && m_bHasMultisampleBuffers) {
		GLES_BindFramebuffer(GL_FRAMEBUFFER, m_uiMultisampleFramebuffer);
		GLES_Viewport(0, 0, GLsizei(GetScreenWidth()), GLsizei(GetScreenHeight()));
		Clear(true, true);
	}
}

void CRenderGL2::EndFrame() {
	if (m_bRenderToMultisample)
		ResolveMultisample();
	CRender::EndFrame();
}

// ---- uniforms --------------------------------------------------------------------

void CRenderGL2::Upload(const SShaderVar& var, const void* pData, I32 iCount, bool bSamplers) {
	const GLint loc = var.m_iLocation;
	const GLint* pi = static_cast<const GLint*>(pData);
	const GLuint* pu = static_cast<const GLuint*>(pData);
	const GLfloat* pf = static_cast<const GLfloat*>(pData);
	switch (var.m_usType) {
	case 2: case 10: case 22: case 30: GLES_Uniform1iv(loc, iCount, pi); break;
	case 3: case 11: case 23: case 31: GLES_Uniform2iv(loc, iCount, pi); break;
	case 4: case 12: case 24: case 32: GLES_Uniform3iv(loc, iCount, pi); break;
	case 5: case 13: case 25: case 33: GLES_Uniform4iv(loc, iCount, pi); break;
	case 6: case 14: case 26: GLES_Uniform1uiv(loc, iCount, pu); break;
	case 7: case 15: case 27: GLES_Uniform2uiv(loc, iCount, pu); break;
	case 8: case 16: case 28: GLES_Uniform3uiv(loc, iCount, pu); break;
	case 9: case 17: case 29: GLES_Uniform4uiv(loc, iCount, pu); break;
	case 18: GLES_Uniform1fv(loc, iCount, pf); break;
	case 19: GLES_Uniform2fv(loc, iCount, pf); break;
	case 20: GLES_Uniform3fv(loc, iCount, pf); break;
	case 21: GLES_Uniform4fv(loc, iCount, pf); break;
	// Matrices go up untransposed, since ES 2 accepts nothing but GL_FALSE here; the data must
	// therefore be in column order.
	case 34: GLES_UniformMatrix2fv(loc, iCount, GL_FALSE, pf); break;
	case 35: GLES_UniformMatrix3fv(loc, iCount, GL_FALSE, pf); break;
	case 36: GLES_UniformMatrix4fv(loc, iCount, GL_FALSE, pf); break;
	case 37: GLES_UniformMatrix2x3fv(loc, iCount, GL_FALSE, pf); break;
	case 38: GLES_UniformMatrix2x4fv(loc, iCount, GL_FALSE, pf); break;
	case 39: GLES_UniformMatrix3x2fv(loc, iCount, GL_FALSE, pf); break;
	case 40: GLES_UniformMatrix3x4fv(loc, iCount, GL_FALSE, pf); break;
	case 41: GLES_UniformMatrix4x2fv(loc, iCount, GL_FALSE, pf); break;
	case 42: GLES_UniformMatrix4x3fv(loc, iCount, GL_FALSE, pf); break;
	// A sampler's value is the texture unit assigned to the variable, so pData is ignored. Callers
	// that pass false for bSamplers leave the sampler as it is.
	case 44: case 46:
		if (bSamplers)
			GLES_Uniform1i(loc, var.m_ucUnit);
		break;
	default: break;
	}
}

// Uploads when the bytes differ from m_pValue, the copy of the last value sent, and returns 1 if
// it did. The compare is bytewise, so 0.0 and -0.0 count as different. pData must hold at least
// the rounded size.
int CRenderGL2::SetShaderVarCached(const void* pData, void*, const SShaderVar& var) {
	if (!pData || !var.m_pValue || var.m_iSize < 4)
		return 0;
	// Rounds down to whole 4-byte words: a size of 14 compares and copies 12 bytes. Sizes below 4
	// were turned away above, so at least one word is left.
	const size_t size = size_t(var.m_iSize) & ~size_t(3);
	if (std::memcmp(var.m_pValue, pData, size) == 0)
		return 0;
	std::memcpy(var.m_pValue, pData, size);
	Upload(var, pData, var.m_iCount, true);
	return 1;
}

// Uploads on each call with data, without reading or writing the copy in m_pValue that
// SetShaderVarCached compares against.
int CRenderGL2::SetShaderVar(const void* pData, UI32 uiCount, void*, const SShaderVar& var) {
	if (!pData)
		return 0;
	Upload(var, pData, I32(uiCount), false);
	return 1;
}

int CRenderGL2::SetShaderVarColor(const Color4& color, void*, const SShaderVar& var) {
	if (var.m_usType < 18 || var.m_usType > 21)
		return 0;
	// The copy in m_pValue is laid out a, r, g, b, while GL receives r, g, b, a. A colour with a
	// 1, r 0.5, g 0.25, b 0 is stored as 1, 0.5, 0.25, 0 and uploaded as 0.5, 0.25, 0, 1. A float3
	// variable thus gets r, g, b and no alpha.
	const float stored[4] = {color.a, color.r, color.g, color.b};
	// Variables with less than 16 bytes of storage have no room for the copy and are uploaded each
	// time.
	if (var.m_pValue && var.m_iSize >= 16) {
		if (std::memcmp(var.m_pValue, stored, sizeof(stored)) == 0)
			return 0;
		std::memcpy(var.m_pValue, stored, sizeof(stored));
	}
	const float rgba[4] = {color.r, color.g, color.b, color.a};
	Upload(var, rgba, var.m_iCount, false);
	return 1;
}

int CRenderGL2::SetShaderVarTexture(CTexture* pTexture, const SShaderVar& var) {
	const UI32 unit = var.m_ucUnit;
	// The sampler uniform changes only when its recorded unit differs, as a unit is kept by the
	// program from draw to draw. The texture itself is bound on each call, because other draws may
	// have used the unit.
	if (var.m_pValue && var.m_iSize >= 4 && std::memcmp(var.m_pValue, &unit, 4) != 0) {
		std::memcpy(var.m_pValue, &unit, 4);
		GLES_Uniform1i(var.m_iLocation, GLint(unit));
	}
	BindTexture(unit, pTexture);
	return 1;
}

int CRenderGL2::SetShaderVarTarget(IRenderTarget* pTarget, UI32 uiAttachment, UI32 uiUnit, const SShaderVar& var) {
	if (!pTarget)
		return 0;
	if (var.m_pValue && var.m_iSize >= 4 && std::memcmp(var.m_pValue, &uiAttachment, 4) != 0) {
		std::memcpy(var.m_pValue, &uiAttachment, 4);
		GLES_Uniform1i(var.m_iLocation, GLint(uiUnit));
	}
	pTarget->BindAttachmentAsTexture(uiAttachment, uiUnit);
	return 1;
}

// ---- states ----------------------------------------------------------------------

void CRenderGL2::SetColorMask(bool r, bool g, bool b, bool a) { GLES_ColorMask(r, g, b, a); }
void CRenderGL2::SetDepthFunc(UI32 uiIndex) { GLES_DepthFunc(Comparison(uiIndex)); }
void CRenderGL2::SetDepthWrite(bool bOn) { GLES_DepthMask(bOn); }

void CRenderGL2::EnableDepthTest(bool bOn) {
	if (bOn)
		GLES_Enable(GL_DEPTH_TEST);
	else
		GLES_Disable(GL_DEPTH_TEST);
}

void CRenderGL2::EnableCulling(bool bOn) {
	if (bOn)
		GLES_Enable(GL_CULL_FACE);
	else
		GLES_Disable(GL_CULL_FACE);
}

// Mode 0 turns culling off, 2 culls front faces and other values cull back faces. A nonzero mode
// also switches culling on again after EnableCulling(false).
void CRenderGL2::SetCullMode(UI32 uiMode) {
	if (uiMode == 0) {
		GLES_Disable(GL_CULL_FACE);
		return;
	}
	GLES_Enable(GL_CULL_FACE);
	GLES_CullFace(uiMode == 2 ? GL_FRONT : GL_BACK);
}

void CRenderGL2::SetBlendMode(bool bEnable, UI32 uiType) {
	// Rows hold equation, source factor and destination factor, indexed by uiType. Row 7 computes
	// src * dst + dst * src, so a source of 0.5 leaves the destination unchanged and brighter or
	// darker values scale it up or down. GL_MAX in row 10 ignores the factors.
	static const GLenum s_aBlends[11][3] = {
		{0, 0, 0},
		{GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
		{GL_FUNC_ADD, GL_ONE, GL_ONE},
		{GL_FUNC_ADD, GL_SRC_ALPHA, GL_ONE},
		{GL_FUNC_ADD, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
		{GL_FUNC_ADD, GL_ZERO, GL_SRC_COLOR},
		{GL_FUNC_ADD, GL_ZERO, GL_ONE_MINUS_SRC_COLOR},
		{GL_FUNC_ADD, GL_DST_COLOR, GL_SRC_COLOR},
		{GL_FUNC_ADD, GL_ONE, GL_ZERO},
		{GL_FUNC_ADD, GL_DST_COLOR, GL_SRC_ALPHA},
		{GL_MAX, GL_ONE, GL_ONE},
	};
	// Type 0 and types above 10 mean no blending, so row 0 is there only to keep the indices
	// aligned.
	if (!bEnable || uiType < 1 || uiType > 10) {
		GLES_Disable(GL_BLEND);
		return;
	}
	GLES_Enable(GL_BLEND);
	GLES_BlendEquation(s_aBlends[uiType][0]);
	GLES_BlendFunc(s_aBlends[uiType][1], s_aBlends[uiType][2]);
}

void CRenderGL2::SetStencil(bool bEnable, UI32 uiFunc, UI32 uiFail, UI32 uiDepthFail, UI32 uiPass, UI32 uiRef, UI32 uiMask) {
	if (!bEnable) {
		GLES_Disable(GL_STENCIL_TEST);
		return;
	}
	GLES_Enable(GL_STENCIL_TEST);
	// uiMask applies to the comparison; the stencil write mask is not changed here.
	GLES_StencilFunc(Comparison(uiFunc), GLint(uiRef), uiMask);
	GLES_StencilOp(StencilOp(uiFail), StencilOp(uiDepthFail), StencilOp(uiPass));
}

void CRenderGL2::SetClearColor(const Color4& color) {
	m_colClear = color;
	GLES_ClearColor(color.r, color.g, color.b, color.a);
}

void CRenderGL2::BindTexture(UI32 uiUnit, CTexture* pTexture) {
	// A deferred upload selects unit 0 for itself: it runs before the unit is chosen.
	if (pTexture)
		pTexture->IsReady();
	// From here on the chosen unit is the active one, and both branches bind to it. A null texture
	// gets the white texel, so the unit doesn't keep a texture from an earlier draw.
	GLES_ActiveTexture(GL_TEXTURE0 + uiUnit);
	if (pTexture)
		pTexture->Bind();
	else
		GLES_BindTexture(GL_TEXTURE_2D, m_uiWhiteTexture);
}

// Takes a top-left origin and clamps to the current target, whereas SetScissor expects GL's
// bottom-left coordinates.
void CRenderGL2::SetScissorRect(I32 x, I32 y, I32 w, I32 h) {
	I32 r[4];
	ClampRect(GetTargetWidth(), GetTargetHeight(), x, y, w, h, r);
	SetScissor(r[0], r[1], r[2], r[3]);
}

void CRenderGL2::SetScissor(I32 x, I32 y, I32 w, I32 h) {
	// glScissor rejects negative sizes. The zeros turn the negative size that ClampRect gives for
	// a rect outside the target into an empty scissor, which draws nothing.
	GLES_Scissor(x < 0 ? 0 : x, y < 0 ? 0 : y, w < 0 ? 0 : w, h < 0 ? 0 : h);
	GLES_Enable(GL_SCISSOR_TEST);
}

void CRenderGL2::DisableScissor() { GLES_Disable(GL_SCISSOR_TEST); }

// m_aiViewport keeps the clamped rect in GL coordinates, and ClearRect later reads its size to
// place its quad.
void CRenderGL2::SetViewport(I32 x, I32 y, I32 w, I32 h) {
	ClampRect(GetTargetWidth(), GetTargetHeight(), x, y, w, h, m_aiViewport);
	GLES_Viewport(m_aiViewport[0], m_aiViewport[1], m_aiViewport[2], m_aiViewport[3]);
}

// ---- clears, targets and copies ----------------------------------------------------

void CRenderGL2::Clear(bool bColor, bool bDepth) {
	if (IRenderTarget* pTarget = GetCurrentTarget()) {
		pTarget->Clear(bColor, bDepth);
		// A scissored clear leaves the rest of the target as it was.
		if (bColor)
			pTarget->m_bColorBlank = !GLES_IsEnabled(GL_SCISSOR_TEST);
		return;
	}
	GLbitfield bits = 0;
	if (bColor) {
		// glClear obeys the write masks, so they are opened first. They stay open: a depth write
		// switched off before this call is on again after it.
		GLES_ColorMask(1, 1, 1, 1);
		bits |= GL_COLOR_BUFFER_BIT;
	}
	if (bDepth) {
		GLES_DepthMask(1);
		bits |= GL_DEPTH_BUFFER_BIT;
	}
	if (bits)
		GLES_Clear(bits);
}

// Draws with whatever program is in use, feeding two floats per corner to location 0. It rewrites
// the attribute state behind DrawCall's back, hence the flag cleared first. The other arrays are
// disabled, since one left on could point at a buffer that is gone or too short.
void CRenderGL2::DrawFullScreenQuad() {
	m_bAttributesValid = false;
	for (UI32 i = 0; i < GetAttributeLimit(); ++i)
		GLES_DisableVertexAttribArray(i);
	GLES_BindBuffer(GL_ARRAY_BUFFER, m_uiQuadBuffer);
	GLES_EnableVertexAttribArray(0);
	GLES_VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
	MarkTargetDrawn();
	GLES_DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
	GLES_BindBuffer(GL_ARRAY_BUFFER, 0);
}

void CRenderGL2::ClearRect(const Rect& rect, bool bColor, bool bDepth, float fDepth) {
	CShader* pShader = CShaderFactory::GetShaderByID(SHADER_CLEAR);
	// The class check guards the cast below, because the shader is looked up by id and comes back
	// as a plain CShader.
	if (!pShader || !IsKindOf(pShader, &CShaderClear::s_ClassDesc))
		return;
	CShaderClear* pClear = static_cast<CShaderClear*>(pShader);
	const I32 x = I32(rect.x), y = I32(rect.y), w = I32(rect.w), h = I32(rect.h);
	const float vw = float(m_aiViewport[2]), vh = float(m_aiViewport[3]);
	// An empty viewport would divide by zero below.
	if (vw <= 0.0f || vh <= 0.0f)
		return;
	const float cx = float(x + (w >> 1)), cy = float(y + (h >> 1));
	pClear->m_bClearColor = bColor;
	pClear->m_bClearDepth = bDepth;
	pClear->m_colClear = GetClearColor();
	pClear->m_fZ = fDepth;
	// Maps the rect's centre from pixels to clip space, negating y because rects count downwards.
	// In an 800x600 viewport, the rect 100, 50, 200, 100 has its centre at 200, 100, which gives
	// the position -0.5, 0.667 and the scale 0.25, 0.167. A quad from -1 to 1 scaled and moved
	// this way spans x from -0.75 to -0.25, which is pixels 100 to 300.
	pClear->m_vPosition = {(cx - 0.5f * vw) / (0.5f * vw), -(cy - 0.5f * vh) / (0.5f * vh)};
	pClear->m_vScale = {float(w) / vw, float(h) / vh};
	pClear->BeginClear();
	DrawFullScreenQuad();
	pClear->EndClear();
}

// A keep value of 0 asks for that buffer to be cleared. The previous target is returned so that
// callers can restore it, as FillTarget and WriteScreenshot do.
IRenderTarget* CRenderGL2::SetRenderTarget(IRenderTarget* pTarget, UI32 uiKeepColor, UI32 uiKeepDepth) {
	IRenderTarget* pPrevious = GetCurrentTarget();
	// The screen is the view's target where there is one. It is looked up
	// before the compare: a frame begins with no target recorded, and its
	// first bind of the screen must bind the view and clear it.
	if (!pTarget && !m_bRenderToMultisample)
		pTarget = PlatformTarget();
	// Binding the current target again costs no GL bind, just the clear that was asked for. A null
	// target doesn't take this path and is bound below each time.
	if (pTarget && pTarget == pPrevious) {
		if (!uiKeepColor || !uiKeepDepth)
			Clear(!uiKeepColor, !uiKeepDepth);
		return pPrevious;
	}
	if (pPrevious)
		pPrevious->Unbind();
	if (pTarget) {
		// Recorded before SetViewport, which clamps against GetTargetWidth and GetTargetHeight.
		m_CurrentTarget = pTarget;
		CountTargetBind(nullptr);
		pTarget->Bind();
		SetViewport(0, 0, I32(pTarget->GetWidth()), I32(pTarget->GetHeight()));
	} else {
		m_CurrentTarget.Reset();
		CountTargetBind(nullptr);
		GLES_BindFramebuffer(GL_FRAMEBUFFER,
			m_bRenderToMultisample && m_bHasMultisampleBuffers ? m_uiMultisampleFramebuffer : m_uiDefaultFramebuffer);
		SetViewport(0, 0, I32(GetScreenWidth()), I32(GetScreenHeight()));
	}
	// The clear comes last because it acts on the target that is now current.
	if (!uiKeepColor || !uiKeepDepth)
		Clear(!uiKeepColor, !uiKeepDepth);
	return pPrevious;
}

void CRenderGL2::OnTargetDestroyed(IRenderTarget* pTarget) {
	if (!pTarget || GetCurrentTarget() != pTarget)
		return;
	// GL would fall back to framebuffer 0, which is not the screen where the
	// view has its own framebuffer, and the device would take the dead
	// target's place for the screen's, so the next bind of the screen would
	// be skipped.
	GLES20_RenderTarget* pView = m_bRenderToMultisample ? nullptr : PlatformTarget();
	// If the view is itself the target being destroyed it can't be bound, and the code below binds
	// a plain framebuffer instead.
	if (pView && static_cast<IRenderTarget*>(pView) != pTarget) {
		m_CurrentTarget = pView;
		pView->Bind();
		SetViewport(0, 0, I32(pView->GetWidth()), I32(pView->GetHeight()));
		return;
	}
	m_CurrentTarget.Reset();
	GLES_BindFramebuffer(GL_FRAMEBUFFER,
		m_bRenderToMultisample && m_bHasMultisampleBuffers ? m_uiMultisampleFramebuffer : m_uiDefaultFramebuffer);
	SetViewport(0, 0, I32(GetScreenWidth()), I32(GetScreenHeight()));
}

void CRenderGL2::CopyTarget(IRenderTarget* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType) {
	// Copying a target onto itself would sample the texture being drawn to, which GL leaves
	// undefined.
	if (!pSource || pSource == pDestination)
		return;
	// A destination of type 2 is not bound here, so the quad goes to whatever target is current.
	if (!pDestination || pDestination->GetType() != 2)
		SetRenderTarget(pDestination, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	// The plain copy onto a target of the source's size (the scaled frame
	// onto the screen) reads each texel at its centre, where a linear filter
	// has nothing to blend: nearest sampling gives the same pixels, and a
	// software renderer takes one tap a pixel for them instead of four.
	GLES20_RenderTarget* pExact = nullptr;
	// The sizes are compared after the bind above, when the current target is the one that will be
	// drawn to. A caller's own shader may sample between texels, so it keeps the usual filter.
	if (!pShader && IsKindOf(pSource, &GLES20_RenderTarget::s_ClassDesc) && pSource->GetWidth() == GetTargetWidth() &&
		pSource->GetHeight() == GetTargetHeight())
		pExact = static_cast<GLES20_RenderTarget*>(pSource);
	if (!pShader)
		pShader = CShaderFactory::GetShaderByID(SHADER_COPY);
	pSource->PrepareForSampling();
	if (!pShader->BeginCopy(pSource->GetTexture()))
		return;
	pSource->PrepareForSampling();
	if (pExact)
		pExact->SetNearestSampling(true);
	// Set after BeginCopy, so it overrides any blend state the shader chose; type 0 leaves that
	// state as it is.
	if (uiBlendType)
		SetBlendMode(true, uiBlendType);
	DrawFullScreenQuad();
	pShader->EndCopy();
	// The filter belongs to the source's texture and not to this draw, so it is put back for later
	// users.
	if (pExact)
		pExact->SetNearestSampling(false);
	CountBlit(nullptr);
}

void CRenderGL2::BlitToScreen(IRenderTarget* pSource, CShader* pShader) { CopyTarget(pSource, nullptr, pShader, 0); }

void CRenderGL2::FillTarget(IRenderTarget* pTarget, CShader* pShader) {
	if (!pShader)
		pShader = CShaderFactory::GetShaderByID(SHADER_COPY);
	// Tried before the bind, so a shader that refuses leaves the target uncleared and the current
	// one in place.
	if (!pShader->BeginCopy(nullptr))
		return;
	SetClearColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
	IRenderTarget* pPrevious = SetRenderTarget(pTarget, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	DrawFullScreenQuad();
	pShader->EndCopy();
	CountBlit(nullptr);
	SetRenderTarget(pPrevious, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
}

// Writes the target, or the screen if null, as an uncompressed 24-bit TGA image and returns 1 if
// the whole image was written. Queued draws are issued first so that the picture includes them.
// The previous target is bound again at the end, on failure too.
I32 CRenderGL2::WriteScreenshot(IRenderTarget* pTarget, ISeekableStream* pStream) {
	DrawQueuedCalls(0, RENDER_QUEUED_ALL);
	GLES_Flush();
	IRenderTarget* pPrevious = SetRenderTarget(pTarget, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	const UI32 w = pTarget ? pTarget->GetWidth() : GetScreenWidth();
	const UI32 h = pTarget ? pTarget->GetHeight() : GetScreenHeight();
	// The screen while multisampling: the samples are resolved into the
	// screen first, which is then read at its own size.
	const bool bResolved = !pTarget && m_bRenderToMultisample && m_bHasMultisampleBuffers;
	// glReadPixels can't read from a multisampled framebuffer, so the resolved screen is read
	// instead.
	if (bResolved) {
		ResolveMultisample();
		GLES_BindFramebuffer(GL_FRAMEBUFFER, m_uiDefaultFramebuffer);
	}
	I32 result = 0;
	const size_t pixels = size_t(w) * h;
	// RGBA is the one read format every context accepts.
	UI8* pRGBA = pixels > 0 && w <= 0xFFFF && h <= 0xFFFF ? static_cast<UI8*>(MemAlloc(pixels * 4)) : nullptr;
	UI8* pBGR = pRGBA ? static_cast<UI8*>(MemAlloc(pixels * 3)) : nullptr;
	if (pStream && pRGBA && pBGR) {
		GLES_ReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, pRGBA);
		for (size_t i = 0; i < pixels; ++i) {
			// TGA stores blue first, so red and blue change places and alpha is dropped.
			pBGR[i * 3 + 0] = pRGBA[i * 4 + 2];
			pBGR[i * 3 + 1] = pRGBA[i * 4 + 1];
			pBGR[i * 3 + 2] = pRGBA[i * 4 + 0];
		}
		// Image type 2 is uncompressed true colour, and sizes are low byte first: a width of 800
		// is 0x20, 0x03. The last byte, 0, puts the origin at the bottom left, which matches the
		// row order of glReadPixels, so no flip is needed.
		const UI8 header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, UI8(w), UI8(w >> 8), UI8(h), UI8(h >> 8), 24, 0};
		result = pStream->WriteAll(header, sizeof(header)) && pStream->WriteAll(pBGR, UI32(pixels * 3)) ? 1 : 0;
	}
	MemFree(pBGR);
	MemFree(pRGBA);
	if (bResolved)
		GLES_BindFramebuffer(GL_FRAMEBUFFER, m_uiMultisampleFramebuffer);
	SetRenderTarget(pPrevious, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	return result;
}

// The current program is deselected first, so that it isn't in use when the programs are released
// at the end. Bit 0 of uiFlags skips the reload and just drops the programs.
void CRenderGL2::ReloadShaders(UI32 uiFlags) {
	m_pFactory->SelectProgram(nullptr, false);
	if (!(uiFlags & 1))
		CShaderFactory::Get()->ReloadShaders();
	m_pFactory->ReleaseAllPrograms();
}

CShadersFactory* CRenderGL2::GetShaderFactory() { return m_pFactory; }

void CRenderGL2::RegisterTextureCreator(CObjectFactory* pFactory) {
	if (pFactory)
		pFactory->Register(&CTextureGLES::s_Creator);
}

CTextureData* CRenderGL2::CreateTextureData() { return new CTextureDataGLES(); }

CTexture* CRenderGL2::CreateTexture(CTextureData* pData, UI32 uiFlags, UI32) { return new CTextureGLES(pData, uiFlags); }

namespace {

// The local reference goes with the target that fails, which it deletes;
// one that works is kept for the next owner of its description.
TSmartPtr<IRenderTarget> InitOrDrop(GLES20_RenderTarget* pNew, const SRenderTargetDesc& desc, CGLRenderTargetPool& pool) {
	TSmartPtr<GLES20_RenderTarget> spTarget(pNew);
	if (!spTarget->Init(desc))
		return TSmartPtr<IRenderTarget>();
	// The pool holds its own reference beside the one returned, so the target outlives its owner
	// and Take can hand it out again.
	pool.Keep(desc, spTarget);
	return TSmartPtr<IRenderTarget>(spTarget);
}

} // namespace

// Reuses an idle pooled target of the same description before creating one. An empty pointer means
// that Init failed.
TSmartPtr<IRenderTarget> CRenderGL2::CreateRenderTarget(const SRenderTargetDesc& desc) {
	if (TSmartPtr<IRenderTarget> spIdle = m_TargetPool.Take(desc))
		return spIdle;
	return InitOrDrop(new GLES20_RenderTarget(), desc, m_TargetPool);
}

// Repeated from the base class because the target class differs; the pool and the rules are the
// same.
TSmartPtr<IRenderTarget> CRenderGL3::CreateRenderTarget(const SRenderTargetDesc& desc) {
	if (TSmartPtr<IRenderTarget> spIdle = m_TargetPool.Take(desc))
		return spIdle;
	return InitOrDrop(new GLES30_RenderTarget(), desc, m_TargetPool);
}

// ---- buffers -----------------------------------------------------------------------

void CRenderGL2::CreateVertexBuffer(SVertexBuffer* pBuffer) { CBufferData_GLES20::CreateVertex(pBuffer); }

// Callers count in vertices and the buffer data in bytes: first 10, count 4 at 24 bytes a vertex
// locks 96 bytes from offset 240. Null means there is no buffer or no data.
void* CRenderGL2::LockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	CBufferData_GLES20* pData = pBuffer ? CBufferData_GLES20::Of(pBuffer->m_spData) : nullptr;
	return pData ? pData->Lock(uiFirst * pBuffer->m_uiVertexSize, uiCount * pBuffer->m_uiVertexSize) : nullptr;
}

void CRenderGL2::UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) {
	if (CBufferData_GLES20* pData = pBuffer ? CBufferData_GLES20::Of(pBuffer->m_spData) : nullptr)
		pData->Commit(0, uiWritten * pBuffer->m_uiVertexSize);
}

// The cast drops const just to fit the return type: the mapping is for reading, so callers must
// not write through it. UnmapVertexBuffer ends it.
void* CRenderGL2::MapVertexBufferRead(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	CBufferData_GLES20* pData = pBuffer ? CBufferData_GLES20::Of(pBuffer->m_spData) : nullptr;
	return pData ? const_cast<void*>(pData->MapRead(uiFirst * pBuffer->m_uiVertexSize, uiCount * pBuffer->m_uiVertexSize)) : nullptr;
}

void CRenderGL2::UnmapVertexBuffer(SVertexBuffer* pBuffer) {
	if (CBufferData_GLES20* pData = pBuffer ? CBufferData_GLES20::Of(pBuffer->m_spData) : nullptr)
		pData->Unmap();
}

void CRenderGL2::CreateIndexBuffer(SIndexBuffer* pBuffer) { CBufferData_GLES20::CreateIndex(pBuffer); }

void* CRenderGL2::LockIndexBuffer(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	CBufferData_GLES20* pData = pBuffer ? CBufferData_GLES20::Of(pBuffer->m_spData) : nullptr;
	return pData ? pData->Lock(uiFirst * pBuffer->m_uiElementSize, uiCount * pBuffer->m_uiElementSize) : nullptr;
}

void CRenderGL2::UnlockIndexBuffer(SIndexBuffer* pBuffer, UI32) {
	if (CBufferData_GLES20* pData = pBuffer ? CBufferData_GLES20::Of(pBuffer->m_spData) : nullptr)
		pData->Commit(0, 0);
}

void* CRenderGL2::MapIndexBufferRead(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	CBufferData_GLES20* pData = pBuffer ? CBufferData_GLES20::Of(pBuffer->m_spData) : nullptr;
	return pData ? const_cast<void*>(pData->MapRead(uiFirst * pBuffer->m_uiElementSize, uiCount * pBuffer->m_uiElementSize)) : nullptr;
}

void CRenderGL2::UnmapIndexBuffer(SIndexBuffer* pBuffer) {
	if (CBufferData_GLES20* pData = pBuffer ? CBufferData_GLES20::Of(pBuffer->m_spData) : nullptr)
		pData->Unmap();
}

// ---- drawing -------------------------------------------------------------------------

void CRenderGL2::DrawCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitiveType) {
	const SVertexBuffer* pVertices = call.m_pVertexBuffer;
	CBufferData_GLES20* pVertexData = pVertices ? CBufferData_GLES20::Of(pVertices->m_spData) : nullptr;
	if (!pVertexData || !pVertexData->IsUploaded())
		return;
	const SIndexBuffer* pIndices = call.m_pIndexBuffer;
	CBufferData_GLES20* pIndexData = pIndices ? CBufferData_GLES20::Of(pIndices->m_spData) : nullptr;
	if (pIndices && !pIndexData)
		return;
	// The override shader wins over the call's own, and the default shader stands in when neither
	// is set.
	CShader* pShader = m_pOverrideShader ? m_pOverrideShader : call.m_pShader;
	if (!pShader)
		pShader = CShaderFactory::GetShaderByID(SHADER_DEFAULT);
	// Set before Apply, where the shader can send matrices that depend on it.
	SetWorldMatrix(call.m_mObject);
	const UI32 limit = GetAttributeLimit();
	// Starts with each location off, so one used by the last draw but not by this program ends up
	// disabled.
	for (UI32 i = 0; i < limit; ++i)
		m_aPending[i].m_bEnabled = false;
	if (!pShader->Apply(call))
		return;
	const CShaderProgram* pProgram = m_pFactory->GetCurrentProgram();
	if (!pProgram)
		return;
	m_DrawList.Record(call, pShader, CShaderProgramExtension::GetLastBound());

	for (UI32 i = 0; i < pProgram->m_uiAttributeCount && i < 13; ++i) {
		const UI32 entry = pProgram->m_ausAttributes[i];
		// The low byte is the vertex stream and the rest the shader location: 0x0302 feeds stream
		// 2 to location 3.
		const UI32 stream = entry & 0xFF, location = entry >> 8;
		// A stream of type 0 is absent from this vertex format. Its location stays disabled, and
		// GL then supplies the location's constant value.
		if (stream >= VS_COUNT || location >= limit || pVertices->GetAttributeType(stream) == 0)
			continue;
		SAttribute& a = m_aPending[location];
		a.m_bEnabled = true;
		a.m_usType = UI16(pVertices->GetAttributeType(stream));
		a.m_uiCount = pVertices->GetAttributeCount(stream);
		a.m_bNormalized = pVertices->IsAttributeNormalized(stream);
		a.m_uiStride = pVertices->m_uiVertexSize;
		a.m_uiBuffer = pVertexData->GetGLName();
		const UI32 offset = pVertices->GetAttributeOffset(stream);
		// With a GL buffer bound, the pointer argument is a byte offset into it. With buffer name
		// 0 it is a real address, so the offset is added to the bytes in memory.
		a.m_pPointer = a.m_uiBuffer ? reinterpret_cast<const void*>(uintptr_t(offset))
			: pVertexData->GetBytes()	 ? pVertexData->GetBytes() + offset
										 : nullptr;
	}
	for (UI32 i = 0; i < limit; ++i) {
		const SAttribute& a = m_aPending[i];
		// Just the locations that differ from what GL already holds are sent, unless the record
		// was invalidated, in which case all are.
		if (m_bAttributesValid && !(a != m_aApplied[i]))
			continue;
		if (a.m_bEnabled) {
			// Must come before the pointer call, because glVertexAttribPointer captures the buffer
			// bound at that moment.
			GLES_BindBuffer(GL_ARRAY_BUFFER, a.m_uiBuffer);
			GLES_EnableVertexAttribArray(i);
			GLES_VertexAttribPointer(i, GLint(a.m_uiCount), a.m_usType, a.m_bNormalized, GLsizei(a.m_uiStride), a.m_pPointer);
		} else {
			GLES_DisableVertexAttribArray(i);
		}
		m_aApplied[i] = a;
	}
	m_bAttributesValid = true;

	MarkTargetDrawn();
	if (pIndices) {
		// A nonzero type from the caller replaces the buffer's own primitive type.
		const GLenum primitive = GLPrimitive(uiPrimitiveType ? uiPrimitiveType : pIndices->m_usPrimitiveType);
		const GLenum type = GLIndexType(pIndices->m_uiIndexType);
		const UI32 size = pIndices->m_uiElementSize;
		GLES_BindBuffer(GL_ELEMENT_ARRAY_BUFFER, pIndexData->GetGLName());
		// 32-bit indices have no ES 2 type: nothing is drawn.
		while (type != 0 && uiCount > 0) {
			// Lists are cut at whole primitives: 300 triangle indices with a limit of 100 go out
			// as 99, 99, 99 and 3, starting at 0, 99, 198 and 297.
			const UI32 n = PieceCount(primitive, uiCount, m_Limits.m_uiMaxElementIndices);
			// 64 bits, because the first index times its size can exceed 32 bits.
			const UI64 byteOffset = UI64(uiFirst) * size;
			const void* pPointer = pIndexData->GetGLName() ? reinterpret_cast<const void*>(uintptr_t(byteOffset))
				: pIndexData->GetBytes()			   ? pIndexData->GetBytes() + byteOffset
													   : nullptr;
			GLES_DrawElements(primitive, GLsizei(n), type, pPointer);
			uiFirst += n;
			uiCount -= n;
		}
	} else {
		const GLenum primitive = GLPrimitive(uiPrimitiveType ? uiPrimitiveType : pVertices->m_usPrimitiveType);
		// The same splitting without indices, where uiFirst is a vertex number and needs no
		// conversion to bytes.
		while (uiCount > 0) {
			const UI32 n = PieceCount(primitive, uiCount, m_Limits.m_uiMaxElementVertices);
			GLES_DrawArrays(primitive, GLint(uiFirst), GLsizei(n));
			uiFirst += n;
			uiCount -= n;
		}
	}
	// Follows the last piece, since the pieces all draw with the states that Apply set.
	pShader->RestoreStates(call);
}

// ---- the OpenGL ES 3 device ------------------------------------------------------------

void CRenderGL3::DrawTarget(IRenderTarget* pTarget, CShader* pShader) {
	if (!pTarget || !pShader || !pShader->BeginCopy(nullptr))
		return;
	pTarget->Bind();
	DrawFullScreenQuad();
	pShader->EndCopy();
}

} // namespace vorn
