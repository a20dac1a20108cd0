#include "engine/render/gles/GLES20_RenderTarget.h"

#include "engine/core/containers/Array.h"
#include "engine/render/TextureManager.h"
#include "engine/render/gles/GLState.h"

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
	ReleaseGL();
	m_spAsTexture = nullptr;
	TArray<GLES20_RenderTarget*>& targets = LiveTargets();
	const UI32 index = targets.Find(this);
	if (index < targets.GetCount())
		targets.RemoveAt(index);
}

GLES20_RenderTarget* GLES20_RenderTarget::FromPlatformPointer(void* p) {
	const TArray<GLES20_RenderTarget*>& targets = LiveTargets();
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

bool GLES20_RenderTarget::Init(const SRenderTargetDesc&) { return false; }

CTexture* GLES20_RenderTarget::GetTexture() { return m_spAsTexture.Get(); }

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
	GLint previous = 0;
	GLES_GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
	if (UI32(previous) != m_idFramebuffer)
		GLES_BindFramebuffer(GL_FRAMEBUFFER, m_idFramebuffer);
	GLES_CopyTexImage2D(GL_TEXTURE_2D, 0, m_iInternalFormat, 0, 0, GLsizei(m_width), GLsizei(m_height), 0);
	if (UI32(previous) != m_idFramebuffer)
		GLES_BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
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
		if (GLES_IsRenderbuffer(id))
			GLES_DeleteRenderbuffers(1, &id);
		else
			GLES_DeleteTextures(1, &id);
	}
	m_idTexture = m_idFramebuffer = m_idDepthbuffer = m_idOverloadFrameBuffer = m_idRenderBuffer = NONE;
}

void GLES20_RenderTarget::TexImage(UI32 target, I32 level, UI32, I32 width, I32 height, I32 border, UI32 format,
	UI32 type, const void* pData) {
	// OpenGL ES 2 takes unsized internal formats: the format stands for both.
	GLES_TexImage2D(target, level, GLint(format), width, height, border, format, type, pData);
}

} // namespace vorn
