/*
 * Makes, binds, clears and frees GL framebuffers together with the textures they are sampled
 * through. Init builds a 2D colour, depth or cube target from a description, while InitFromView
 * adopts the view's framebuffer and adds a texture that PrepareForSampling fills with a copy of
 * the screen. Object ids hold NONE when absent, and ReleaseGL and IsValid depend on that. Init,
 * PrepareForSampling and Recycle put back the framebuffer that was bound before them, so they can
 * run in the middle of a frame.
 */
#include "engine/render/gles/GLES20_RenderTarget.h"

#include "engine/core/containers/Array.h"
#include "engine/render/TextureManager.h"
#include "engine/render/gles/GLState.h"
#include "engine/render/gles/RenderGL.h"
#include "engine/render/gles/TextureGLES.h"

#include <GLES2/gl2ext.h>

namespace vorn {

VORN_DEFINE_CLASS(GLES20_RenderTarget, IRenderTarget);

namespace {

// Every live target, so that an untyped pointer is only ever read as a
// target when it is one.
TArray<GLES20_RenderTarget*>& LiveTargets() {
	static TArray<GLES20_RenderTarget*> s_aTargets;
	return s_aTargets;
}

} // namespace

GLES20_RenderTarget::GLES20_RenderTarget() : m_iInternalFormat(GL_RGBA), m_glesParamBindType(GL_TEXTURE_2D) {
	LiveTargets().Add(this);
}

GLES20_RenderTarget::~GLES20_RenderTarget() {
	if (CRenderGL2* pDevice = CRenderGL2::GetDevice())
		pDevice->OnTargetDestroyed(this);
	ReleaseGL();
	m_spAsTexture = nullptr;
	TArray<GLES20_RenderTarget*>& targets = LiveTargets();
	const UI32 index = targets.Find(this);
	if (index < targets.GetCount())
		targets.RemoveAt(index);
}

GLES20_RenderTarget* GLES20_RenderTarget::FromPlatformPointer(void* p) {
	const TArray<GLES20_RenderTarget*>& targets = LiveTargets();
	// The two bases sit at different addresses inside one object, so p is compared with both. It
	// is not dereferenced, which lets a pointer of another kind be passed in.
	for (UI32 i = 0; i < targets.GetCount(); ++i)
		if (static_cast<IRenderTarget*>(targets[i]) == p || static_cast<IGLViewTarget*>(targets[i]) == p)
			return targets[i];
	return nullptr;
}

bool GLES20_RenderTarget::InitFromView(UI32 uiWidth, UI32 uiHeight, UI32 idFramebuffer, UI32 idColorRenderbuffer,
	UI32 idDepthRenderbuffer, UI32 uiStencil, UI32 uiBitsPerPixel) {
	ReleaseGL();
	m_eType = 4;
	m_width = uiWidth;
	m_height = uiHeight;
	m_idFramebuffer = idFramebuffer;
	m_idRenderBuffer = idColorRenderbuffer;
	m_idDepthbuffer = idDepthRenderbuffer;
	m_idStencilbuffer = uiStencil;
	// 16 bits per pixel give GL_RGB565, 24 give GL_RGB and 32 give GL_RGBA. PrepareForSampling
	// copies the screen in this same format.
	m_iInternalFormat = uiBitsPerPixel <= 16 ? GL_RGB565 : uiBitsPerPixel > 24 ? GL_RGBA : GL_RGB;
	m_glesParamBindType = GL_TEXTURE_2D;

	// GL_RGB565 is a sized format: its unsized pair is GL_RGB with packed shorts.
	const UI32 format = m_iInternalFormat == GL_RGB565 ? GL_RGB : m_iInternalFormat;
	const UI32 type = m_iInternalFormat == GL_RGB565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
	m_idTexture = GLES_GenNearestTexture();
	GLES_TexImage2D(GL_TEXTURE_2D, 0, GLint(format), GLsizei(uiWidth), GLsizei(uiHeight), 0, format, type, nullptr);
	GLES_BindTexture(GL_TEXTURE_2D, 0);
	return true;
}

bool GLES20_RenderTarget::IsValid() const { return m_idFramebuffer != NONE; }

// ---- off-screen targets ------------------------------------------------------------

bool GLES20_RenderTarget::HasExtension(UI32 id) {
	const CRenderGL2* pDevice = CRenderGL2::GetDevice();
	return pDevice && pDevice->GetExtensions()->HasExtension(id);
}

bool GLES20_RenderTarget::GetColorFormat(I32 iCode, SColorFormat& out) {
	static const SColorFormat s_aTable[14] = {
		{GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
		{GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
		{GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE},
		{GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
		{GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE},
		{GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
		{GL_R32F, GL_RED, GL_FLOAT},
		{GL_R8, GL_RED, GL_UNSIGNED_BYTE},
		{GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
		{GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
		{GL_R16I, GL_RED_INTEGER, GL_SHORT},
		{GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
		{GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
		{GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
	};
	// The first entry is stored before the range check, so a caller that ignores the result still
	// gets a usable format: code 0 returns false with GL_RGBA8 in out.
	out = s_aTable[0];
	if (iCode < 1 || iCode > 14)
		return false;
	out = s_aTable[iCode - 1];
	return true;
}

I32 GLES20_RenderTarget::GetTargetColorCode(const SRenderTargetDesc& desc) {
	const I32 code = desc.m_aAttachments[0].m_iFormat;
	if (code >= 1 && code <= 14)
		return code;
	// Flags 0x41 give code 1 (GL_RGBA8), 0x1 gives 14 (GL_RGBA4), 0x40 gives 10 (GL_RGB8), and
	// neither bit gives 13 (GL_RGB565).
	const bool bAlpha = (desc.m_uiFlags & 0x1) != 0, bFull = (desc.m_uiFlags & 0x40) != 0;
	return bAlpha ? (bFull ? 1 : 14) : (bFull ? 10 : 13);
}

GLES20_RenderTarget::SColorFormat GLES20_RenderTarget::GetDepthFormat(bool bTexture) {
	// The formats are tried from the deepest down, with 16 bits as the fallback. Only the 32-bit
	// case differs between textures and renderbuffers.
	if (HasExtension(3))
		return bTexture ? SColorFormat {GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT}
						: SColorFormat {GL_DEPTH_COMPONENT32_OES, GL_DEPTH_COMPONENT, GL_FLOAT};
	if (HasExtension(2))
		return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
	return {GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT};
}

UI32 GLES20_RenderTarget::TexStorage(UI32 target, I32 levels, UI32 internalFormat, UI32 format, UI32 type, I32 width,
	I32 height) {
	if (width < 1 || height < 1)
		return GL_INVALID_VALUE;
	if (HasExtension(6)) {
		// glTexStorage2D allocates for the texture GL really has bound, so deferred texture state
		// has to reach GL first.
		GLES_ApplyTextures();
		GLES_TexStorage2D(target, levels, internalFormat, width, height);
		return 0;
	}
	const bool bCube = target == GL_TEXTURE_CUBE_MAP;
	// Each side halves per level and stops at 1: four levels of an 8x2 image are 8x2, 4x1, 2x1 and
	// 1x1. A cube map repeats each level for its six faces.
	for (I32 level = 0; level < levels; ++level) {
		for (UI32 face = 0; face < (bCube ? 6u : 1u); ++face)
			GLES_TexImage2D(bCube ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : target, level, GLint(internalFormat), width,
				height, 0, format, type, nullptr);
		width = width > 1 ? width / 2 : 1;
		height = height > 1 ? height / 2 : 1;
	}
	return 0;
}

UI32 GLES20_RenderTarget::GenTargetTexture(UI32 bindType) {
	m_glesParamBindType = bindType;
	GLuint texture = 0;
	GLES_GenTextures(1, &texture);
	// The name is recorded at once, so ReleaseGL can free it if a later step of Init fails.
	m_idTexture = texture;
	GLES_ActiveTexture(GL_TEXTURE0);
	GLES_BindTexture(bindType, texture);
	return texture;
}

bool GLES20_RenderTarget::Init(const SRenderTargetDesc& desc) {
	// A negative side becomes 0 here; cast directly to unsigned, it would turn into a huge one.
	m_width = UI32(desc.m_iWidth < 0 ? 0 : desc.m_iWidth);
	m_height = UI32(desc.m_iHeight < 0 ? 0 : desc.m_iHeight);
	m_eType = desc.m_iType;
	if (m_eType == 2)
		return InitCubeMap(desc);
	const UI32 flags = desc.m_uiFlags;
	const GLuint texture = GenTargetTexture(GL_TEXTURE_2D);
	// Mipmaps count only together with a filter bit: 0x104 gives GL_LINEAR_MIPMAP_LINEAR for
	// shrinking and GL_LINEAR for enlarging, while 0x100 alone leaves both at GL_NEAREST.
	const bool bFiltered = (flags & 0x6) != 0, bMipmaps = (flags & 0x100) != 0;
	const GLint min = bFiltered ? (bMipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : GL_NEAREST;
	SetGLTextureParams(GL_TEXTURE_2D, min, bFiltered ? GL_LINEAR : GL_NEAREST, (flags & 0x18) ? GL_CLAMP_TO_EDGE : GL_REPEAT);
	m_iMinFilter = min;
	m_iMagFilter = bFiltered ? GL_LINEAR : GL_NEAREST;

	SColorFormat image;
	// Type 0 is a colour image and type 3 a depth image that can itself be sampled.
	if (m_eType == 0)
		GetColorFormat(GetTargetColorCode(desc), image);
	else if (m_eType == 3)
		image = GetDepthFormat(true);
	else
		return false; // the texture made so far goes with ReleaseGL
	m_iInternalFormat = image.uiInternalFormat;
	// This call is virtual: the version here hands glTexImage2D an unsized format, while
	// GLES30_RenderTarget allocates sized storage through TexStorage.
	TexImage(GL_TEXTURE_2D, 0, image.uiInternalFormat, I32(m_width), I32(m_height), 0, image.uiFormat, image.uiType,
		nullptr);
	GLES_BindTexture(GL_TEXTURE_2D, 0);
	m_idDepthbuffer = NONE;

	// A target made while another is bound (an effect sizing itself
	// mid-frame) must leave that one bound.
	GLint previous = 0;
	GLES_GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
	GLuint framebuffer = 0;
	GLES_GenFramebuffers(1, &framebuffer);
	m_idFramebuffer = framebuffer;
	GLES_BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	if (m_eType == 3) {
		GLES_FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
	} else {
		GLES_FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
		// Bit 0x20 asks for depth and 0x80 for stencil with it. With extension 5 the latter makes
		// one packed 24/8 renderbuffer, which must go on the combined attachment point; without
		// it, a 24-bit depth buffer is made.
		if (flags & 0xA0) {
			GLuint depth = 0;
			GLES_GenRenderbuffers(1, &depth);
			m_idDepthbuffer = depth;
			GLES_BindRenderbuffer(GL_RENDERBUFFER, depth);
			const bool bStencil = (flags & 0x80) != 0;
			const UI32 storage = bStencil ? (HasExtension(5) ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24)
										  : GetDepthFormat(false).uiInternalFormat;
			const bool bPacked = storage == GL_DEPTH24_STENCIL8;
			GLES_RenderbufferStorage(GL_RENDERBUFFER, storage, GLsizei(m_width), GLsizei(m_height));
			GLES_FramebufferRenderbuffer(GL_FRAMEBUFFER, bPacked ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
				GL_RENDERBUFFER, depth);
			m_idStencilbuffer = bPacked ? 1 : 0;
			GLES_BindRenderbuffer(GL_RENDERBUFFER, 0);
		}
	}
	// The status is that of the bound framebuffer, so it is read before the old binding returns.
	// Rebinding comes before ReleaseGL because deleting a bound framebuffer would make GL fall
	// back to framebuffer 0.
	const bool bComplete = GLES_CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
	GLES_BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
	if (!bComplete) {
		ReleaseGL();
		return false;
	}
	return IsValid();
}

bool GLES20_RenderTarget::InitCubeMap(const SRenderTargetDesc& desc) {
	if (m_width != m_height)
		return false;
	const I32 code = desc.m_aAttachments[0].m_iFormat;
	SColorFormat image;
	GetColorFormat(code >= 2 && code <= 14 ? code : 1, image);
	m_iInternalFormat = image.uiInternalFormat;
	GenTargetTexture(GL_TEXTURE_CUBE_MAP);
	SetGLTextureParams(GL_TEXTURE_CUBE_MAP, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE);
	I32 levels = 1;
	// Counts the levels down to a single texel: a side of 256 halves eight times, which makes nine
	// levels.
	if (desc.m_uiFlags & 0x100)
		for (UI32 side = m_width; side > 1; side >>= 1)
			++levels;
	if (TexStorage(GL_TEXTURE_CUBE_MAP, levels, image.uiInternalFormat, image.uiFormat, image.uiType, I32(m_width),
			I32(m_height)) != 0)
		return false;
	m_idDepthbuffer = NONE;
	if (desc.m_uiFlags & 0x20) {
		GLuint depth = 0;
		GLES_GenRenderbuffers(1, &depth);
		m_idDepthbuffer = depth;
		GLES_BindRenderbuffer(GL_RENDERBUFFER, depth);
		GLES_RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, GLsizei(m_width), GLsizei(m_height));
		GLES_BindRenderbuffer(GL_RENDERBUFFER, 0);
	}
	// The framebuffer starts with nothing attached. BindCubeFace attaches a face and the depth
	// buffer, and checks completeness there.
	GLuint framebuffer = 0;
	GLES_GenFramebuffers(1, &framebuffer);
	m_idFramebuffer = framebuffer;
	return true;
}

CTexture* GLES20_RenderTarget::GetTexture() {
	if (!m_spAsTexture)
		m_spAsTexture = new CTextureGLES(this);
	return m_spAsTexture.Get();
}

void GLES20_RenderTarget::BindAsTexture(UI32 uiUnit) {
	if (!IsValid())
		return;
	GLES_ActiveTexture(GL_TEXTURE0 + uiUnit);
	GLES_BindTexture(m_glesParamBindType, m_idTexture);
}

void GLES20_RenderTarget::PrepareForSampling() {
	BindAsTexture(0);
	if (m_eType != 4 || !IsValid())
		return;
	// glCopyTexImage2D reads the bound framebuffer and writes the texture on the active unit, so
	// both must be this target's own. The texture was bound on unit 0 above.
	GLint previous = 0;
	GLES_GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
	if (UI32(previous) != m_idFramebuffer)
		GLES_BindFramebuffer(GL_FRAMEBUFFER, m_idFramebuffer);
	GLES_CopyTexImage2D(GL_TEXTURE_2D, 0, m_iInternalFormat, 0, 0, GLsizei(m_width), GLsizei(m_height), 0);
	if (UI32(previous) != m_idFramebuffer)
		GLES_BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

void GLES20_RenderTarget::SetNearestSampling(bool bNearest) {
	if (m_glesParamBindType != GL_TEXTURE_2D || m_iMagFilter != GL_LINEAR || !IsValid())
		return;
	BindAsTexture(0);
	// The stored filters stay as they are, which is what lets a later call with false bring them
	// back.
	GLES_TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, bNearest ? GL_NEAREST : m_iMinFilter);
	GLES_TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, bNearest ? GL_NEAREST : m_iMagFilter);
}

void GLES20_RenderTarget::GenerateMipmaps() {
	BindAsTexture(0);
	GLES_GenerateMipmap(m_glesParamBindType);
}

void GLES20_RenderTarget::Bind() {
	if (!IsValid())
		return;
	GLES_BindFramebuffer(GL_FRAMEBUFFER, m_idOverloadFrameBuffer != NONE ? m_idOverloadFrameBuffer : m_idFramebuffer);
	GLES_Viewport(0, 0, GLsizei(m_width), GLsizei(m_height));
}

void GLES20_RenderTarget::BindCubeFace(UI32 uiFace) {
	if (m_glesParamBindType != GL_TEXTURE_CUBE_MAP || uiFace > 5 || !IsValid())
		return;
	GLES_BindFramebuffer(GL_FRAMEBUFFER, m_idFramebuffer);
	// GL numbers the faces +X, -X, +Y, -Y, +Z, -Z from 0. One depth renderbuffer serves all six,
	// so depth from the previous face remains until it is cleared. An incomplete result releases
	// the whole target, and later binds then return early.
	GLES_FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + uiFace,
		m_idTexture, 0);
	if (m_idDepthbuffer != NONE)
		GLES_FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_idDepthbuffer);
	if (GLES_CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
		GLES_Viewport(0, 0, GLsizei(m_width), GLsizei(m_height));
	else
		ReleaseGL();
}

void GLES20_RenderTarget::Clear(bool bColor, bool bDepth) {
	GLbitfield bits = 0;
	// glClear obeys the write masks, so they are opened first. A depth target (type 3) has no
	// colour image to clear.
	if (bColor && m_eType != 3) {
		GLES_ColorMask(1, 1, 1, 1);
		bits |= GL_COLOR_BUFFER_BIT;
	}
	if (bDepth && (m_eType == 3 || HasDepth())) {
		GLES_DepthMask(1);
		bits |= GL_DEPTH_BUFFER_BIT;
	}
	if (HasStencil())
		bits |= GL_STENCIL_BUFFER_BIT;
	if (bits)
		GLES_Clear(bits);
}

void GLES20_RenderTarget::Recycle(const SRenderTargetDesc&) {
	m_bEnableInvalidate = true;
	m_bColorBlank = false;
	if (m_idFramebuffer == NONE)
		return;
	GLint previous = 0;
	GLES_GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
	GLES_BindFramebuffer(GL_FRAMEBUFFER, m_idFramebuffer);
	// Clearing reaches only the enabled draw buffers, so a selection left by the last owner is
	// undone before the clear. This needs the target's own framebuffer bound.
	ResetDrawBuffers();
	GLbitfield bits = m_eType == 3 ? GLbitfield(GL_DEPTH_BUFFER_BIT) : GLbitfield(GL_COLOR_BUFFER_BIT);
	if (HasDepth())
		bits |= GL_DEPTH_BUFFER_BIT;
	if (HasStencil())
		bits |= GL_STENCIL_BUFFER_BIT;
	GLES_ClearBoundToZero(bits);
	if (const CRender* pDevice = CRender::Get()) {
		const Color4& c = pDevice->GetClearColor();
		GLES_ClearColor(c.r, c.g, c.b, c.a);
	}
	GLES_BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
}

void GLES20_RenderTarget::ReleaseGL() {
	if (m_idFramebuffer != NONE) {
		const GLuint id = m_idFramebuffer;
		GLES_DeleteFramebuffers(1, &id);
	}
	if (m_idRenderBuffer != NONE) {
		const GLuint id = m_idRenderBuffer;
		GLES_DeleteRenderbuffers(1, &id);
	}
	if (m_idTexture != NONE) {
		const GLuint id = m_idTexture;
		GLES_DeleteTextures(1, &id);
	}
	if (m_idDepthbuffer != NONE) {
		const GLuint id = m_idDepthbuffer;
		// The depth id names a renderbuffer in targets made by Init but a texture in those made by
		// GLES30_RenderTarget::InitAttachments, and the two need different delete calls.
		if (GLES_IsRenderbuffer(id))
			GLES_DeleteRenderbuffers(1, &id);
		else
			GLES_DeleteTextures(1, &id);
	}
	// With the ids back at NONE, a second release finds nothing to delete and IsValid reports
	// false.
	m_idTexture = m_idFramebuffer = m_idDepthbuffer = m_idOverloadFrameBuffer = m_idRenderBuffer = NONE;
}

void GLES20_RenderTarget::TexImage(UI32 target, I32 level, UI32, I32 width, I32 height, I32 border, UI32 format,
	UI32 type, const void* pData) {
	// OpenGL ES 2 takes unsized internal formats: the format stands for both.
	GLES_TexImage2D(target, level, GLint(format), width, height, border, format, type, pData);
}

} // namespace vorn
