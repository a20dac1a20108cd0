/*
 * Adds type-5 targets to the base class: one to four colour textures drawn together, with an
 * optional depth or depth-stencil texture. InitAttachments builds them, and the Select methods
 * choose which textures BindAsTexture and PrepareForSampling bind, so a selection has to be made
 * before sampling. Each attachment keeps its own clear colour for Clear. For other types Init,
 * Bind, Clear and the texture binds fall back to GLES20_RenderTarget.
 */
#include "engine/render/gles/GLES30_RenderTarget.h"

#include "engine/render/Render.h"
#include "engine/render/gles/GLState.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(GLES30_RenderTarget, GLES20_RenderTarget);

namespace {

void BindUnit(UI32 uiUnit, UI32 texture) {
	if (texture == GLES20_RenderTarget::NONE)
		return;
	GLES_ActiveTexture(GL_TEXTURE0 + uiUnit);
	GLES_BindTexture(GL_TEXTURE_2D, texture);
}

// Copying the bytes keeps the exact bit pattern without breaking the aliasing rules; 0x3F800000
// would give 1.0.
float FloatBits(UI32 bits) {
	float f;
	std::memcpy(&f, &bits, 4);
	return f;
}

} // namespace

// When the base destructor runs, its ReleaseGL call resolves to the base version, which does not
// know the attachment textures, so they are freed here.
GLES30_RenderTarget::~GLES30_RenderTarget() { ReleaseGL(); }

bool GLES30_RenderTarget::Init(const SRenderTargetDesc& desc) {
	if (desc.m_iType != 5)
		return GLES20_RenderTarget::Init(desc);
	return InitAttachments(desc);
}

bool GLES30_RenderTarget::InitAttachments(const SRenderTargetDesc& desc) {
	// Four draw buffers are required even for a target with fewer attachments, because Bind and
	// SetDrawBuffers pass four entries to glDrawBuffers.
	GLint drawBuffers = 0;
	GLES_GetIntegerv(GL_MAX_DRAW_BUFFERS, &drawBuffers);
	// Four attachment records: a description asking for more is refused, not read past.
	if (drawBuffers <= 3 || !HasExtension(5) || desc.m_iColorAttachments < 1 ||
		desc.m_iColorAttachments > I32(MAX_ATTACHMENTS))
		return false;
	m_width = UI32(desc.m_iWidth < 0 ? 0 : desc.m_iWidth);
	m_height = UI32(desc.m_iHeight < 0 ? 0 : desc.m_iHeight);
	m_uiAttachmentCount = UI32(desc.m_iColorAttachments);
	m_eType = 5;
	m_glesParamBindType = GL_TEXTURE_2D;
	GLint previous = 0;
	GLES_GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);

	GLuint textures[MAX_ATTACHMENTS] = {};
	GLES_GenTextures(GLsizei(m_uiAttachmentCount), textures);
	GLES_ActiveTexture(GL_TEXTURE0);
	for (UI32 i = 0; i < m_uiAttachmentCount; ++i) {
		const SRenderTargetAttachmentDesc& a = desc.m_aAttachments[i];
		SColorFormat format;
		// The result can be ignored: an unknown code leaves the GL_RGBA8 entry in format.
		GetColorFormat(a.m_iFormat, format);
		m_aAttachments[i].idTexture = textures[i];
		GLES_BindTexture(GL_TEXTURE_2D, textures[i]);
		SetGLTextureParams(GL_TEXTURE_2D, a.m_bFilter ? GL_LINEAR : GL_NEAREST, a.m_bFilter ? GL_LINEAR : GL_NEAREST,
			GL_CLAMP_TO_EDGE);
		if (TexStorage(GL_TEXTURE_2D, 1, format.uiInternalFormat, format.uiFormat, format.uiType, I32(m_width),
				I32(m_height)) != 0)
			return false;
	}
	if (desc.m_uiFlags & 0xA0) {
		GLuint depth = 0;
		// Depth is a texture here, not a renderbuffer as in Init. The value 2 set below for a
		// packed one selects the combined attachment point, both here and in Unbind.
		GLES_GenTextures(1, &depth);
		m_idDepthbuffer = depth;
		GLES_BindTexture(GL_TEXTURE_2D, depth);
		SetGLTextureParams(GL_TEXTURE_2D, GL_NEAREST, GL_NEAREST, GL_CLAMP_TO_EDGE);
		const bool bPacked = (desc.m_uiFlags & 0x80) && HasExtension(5);
		const SColorFormat format =
			bPacked ? SColorFormat {GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8} : GetDepthFormat(true);
		if (TexStorage(GL_TEXTURE_2D, 1, format.uiInternalFormat, format.uiFormat, format.uiType, I32(m_width),
				I32(m_height)) != 0)
			return false;
		m_idStencilbuffer = bPacked ? 2 : 0;
	}
	GLuint framebuffer = 0;
	GLES_GenFramebuffers(1, &framebuffer);
	m_idFramebuffer = framebuffer;
	GLES_BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
	GLenum buffers[MAX_ATTACHMENTS];
	for (UI32 i = 0; i < m_uiAttachmentCount; ++i) {
		GLES_FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, m_aAttachments[i].idTexture, 0);
		// OpenGL ES 3 accepts only GL_COLOR_ATTACHMENTi or GL_NONE in entry i, so the list cannot
		// be reordered.
		buffers[i] = GL_COLOR_ATTACHMENT0 + i;
	}
	SetClearColors(desc);
	if (m_idDepthbuffer != NONE)
		GLES_FramebufferTexture2D(GL_FRAMEBUFFER, m_idStencilbuffer == 2 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
			GL_TEXTURE_2D, m_idDepthbuffer, 0);
	GLES_BindTexture(GL_TEXTURE_2D, 0);
	GLES_DrawBuffers(GLsizei(m_uiAttachmentCount), buffers);
	if (GLES_CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
		ReleaseGL();
		return false;
	}
	GLES_BindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
	return IsValid();
}

void GLES30_RenderTarget::SetClearColors(const SRenderTargetDesc& desc) {
	for (UI32 i = 0; i < m_uiAttachmentCount; ++i) {
		float* pClear = m_aAttachments[i].afClear;
		// Code 7 is the single-channel GL_R32F entry of GetColorFormat. Without extension 9 the
		// four values are given as bit patterns, so no decimal rounding enters.
		if (desc.m_aAttachments[i].m_iFormat == 7) {
			// The far value of a depth written as colour.
			if (HasExtension(9)) {
				pClear[0] = 0.9999f;
				pClear[1] = pClear[2] = pClear[3] = 0.0f;
			} else {
				pClear[0] = FloatBits(0x3F7FF972u);
				pClear[1] = FloatBits(0x3F7EFEFFu);
				pClear[2] = FloatBits(0x3F78F980u);
				pClear[3] = FloatBits(0x3EFE0000u);
			}
		} else {
			const Color4& c = desc.m_aAttachments[i].m_colClear;
			pClear[0] = c.r;
			pClear[1] = c.g;
			pClear[2] = c.b;
			pClear[3] = c.a;
		}
	}
}

void GLES30_RenderTarget::Recycle(const SRenderTargetDesc& desc) {
	for (SAttachment& a : m_aAttachments)
		a.afClear[0] = a.afClear[1] = a.afClear[2] = a.afClear[3] = 0.0f;
	if (m_eType == 5)
		SetClearColors(desc);
	for (UI32& selected : m_aSelected)
		selected = NONE;
	m_uiSelectedCount = 0;
	// The base clears the images to zero and calls back into ResetDrawBuffers, which enables each
	// attachment in use, so all of them are cleared.
	GLES20_RenderTarget::Recycle(desc);
}

void GLES30_RenderTarget::ResetDrawBuffers() {
	static const GLenum s_aAll[MAX_ATTACHMENTS] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
		GL_COLOR_ATTACHMENT3};
	GLES_DrawBuffers(m_eType == 5 ? GLsizei(m_uiAttachmentCount) : 1, s_aAll);
}

// One level of storage, whatever level was asked for.
void GLES30_RenderTarget::TexImage(UI32 target, I32, UI32 internalFormat, I32 width, I32 height, I32, UI32 format,
	UI32 type, const void*) {
	// A side of 0 allocates nothing and is not reported here; Init then fails at its completeness
	// check.
	TexStorage(target, 1, internalFormat, format, type, width, height);
}

void GLES30_RenderTarget::ReleaseGL() {
	// The base deletes the framebuffer first, and the textures that were attached to it follow.
	GLES20_RenderTarget::ReleaseGL();
	for (SAttachment& a : m_aAttachments) {
		if (a.idTexture != NONE && GLES_IsTexture(a.idTexture)) {
			const GLuint name = a.idTexture;
			GLES_DeleteTextures(1, &name);
		}
		a.idTexture = NONE;
	}
}

void GLES30_RenderTarget::Bind() {
	GLES20_RenderTarget::Bind();
	if (m_eType != 5 || !IsValid())
		return;
	static const GLenum s_aAll[4] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT3};
	// SetDrawBuffers may have narrowed the list, which GL stores with the framebuffer, so each
	// bind opens it again. Output to an entry with no attachment is discarded.
	GLES_DrawBuffers(4, s_aAll);
}

void GLES30_RenderTarget::Unbind() {
	if (!m_bEnableInvalidate || m_idDepthbuffer == NONE)
		return;
	// Invalidating tells GL that depth need not be kept, which spares tile-based GPUs writing it
	// back to memory; its contents are undefined afterwards. The call acts on the bound
	// framebuffer, so it must come before another target is bound.
	GLenum attachments[2] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
	GLsizei count = 1;
	if (m_idStencilbuffer == 2)
		attachments[0] = GL_DEPTH_STENCIL_ATTACHMENT;
	else if (m_idStencilbuffer == 1)
		count = 2;
	GLES_InvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
}

void GLES30_RenderTarget::SetDrawBuffers(UI32 uiMask) {
	GLenum buffers[4];
	// Bit n keeps attachment n in its own slot: mask 0x5 gives attachment 0, GL_NONE, attachment
	// 2, GL_NONE.
	for (UI32 bit = 0; bit < 4; ++bit)
		buffers[bit] = (uiMask & (1u << bit)) ? GL_COLOR_ATTACHMENT0 + bit : GL_NONE;
	GLES_DrawBuffers(m_eType == 5 ? 4 : 1, buffers);
}

void GLES30_RenderTarget::SelectAttachments(UI32 uiCount, const UI32* pList) {
	if (!pList || m_eType != 5) {
		m_uiSelectedCount = uiCount ? 1 : 0;
		return;
	}
	// The list is cut to the attachment count, then bad indices are dropped and the rest close up.
	// With three attachments, {2, 7, 0} selects textures 2 and 0, which PrepareForSampling binds
	// to units 0 and 1.
	const UI32 n = uiCount < m_uiAttachmentCount ? uiCount : m_uiAttachmentCount;
	m_uiSelectedCount = 0;
	for (UI32 i = 0; i < n; ++i)
		if (pList[i] < m_uiAttachmentCount)
			m_aSelected[m_uiSelectedCount++] = m_aAttachments[pList[i]].idTexture;
}

void GLES30_RenderTarget::SelectAttachment(UI32 uiAttachment) {
	if (m_eType != 5)
		return;
	if (uiAttachment < m_uiAttachmentCount) {
		m_aSelected[0] = m_aAttachments[uiAttachment].idTexture;
		m_uiSelectedCount = 1;
		return;
	}
	// An index past the last attachment selects all of them, in order.
	for (UI32 i = 0; i < m_uiAttachmentCount; ++i)
		m_aSelected[i] = m_aAttachments[i].idTexture;
	m_uiSelectedCount = m_uiAttachmentCount;
}

void GLES30_RenderTarget::BindAsTexture(UI32 uiUnit) {
	if (m_eType != 5) {
		GLES20_RenderTarget::BindAsTexture(uiUnit);
		return;
	}
	if (IsValid() && m_uiSelectedCount > 0)
		BindUnit(uiUnit, m_aSelected[0]);
}

void GLES30_RenderTarget::BindAttachmentAsTexture(UI32 uiAttachment, UI32 uiUnit) {
	if (m_eType != 5) {
		BindAsTexture(uiUnit);
		return;
	}
	if (uiAttachment < m_uiAttachmentCount)
		BindUnit(uiUnit, m_aAttachments[uiAttachment].idTexture);
}

void GLES30_RenderTarget::PrepareForSampling() {
	if (m_eType != 5) {
		GLES20_RenderTarget::PrepareForSampling();
		return;
	}
	if (!IsValid())
		return;
	for (UI32 i = 0; i < m_uiSelectedCount; ++i)
		BindUnit(i, m_aSelected[i]);
}

void GLES30_RenderTarget::SetAttachmentClearColor(UI32 uiAttachment, const Color4& color) {
	float* pClear = m_aAttachments[uiAttachment > 3 ? 3 : uiAttachment].afClear;
	pClear[0] = color.r;
	pClear[1] = color.g;
	pClear[2] = color.b;
	pClear[3] = color.a;
}

void GLES30_RenderTarget::BlitFrom(IRenderTarget* pSource, UI32 uiMask) {
	if (!pSource || !IsKindOf(pSource, &GLES20_RenderTarget::s_ClassDesc))
		return;
	const GLES20_RenderTarget* pFrom = static_cast<const GLES20_RenderTarget*>(pSource);
	if (uiMask & 0x1)
		m_bColorBlank = false;
	GLES_BindFramebuffer(GL_DRAW_FRAMEBUFFER, GetBindFramebuffer());
	GLES_BindFramebuffer(GL_READ_FRAMEBUFFER, pFrom->GetBindFramebuffer());
	GLbitfield bits = 0;
	if (uiMask & 0x1)
		bits |= GL_COLOR_BUFFER_BIT;
	if (uiMask & 0x2)
		bits |= GL_DEPTH_BUFFER_BIT;
	if (uiMask & 0x4)
		bits |= GL_STENCIL_BUFFER_BIT;
	// The whole source is scaled to the whole target. GL_NEAREST is needed because GL refuses
	// linear filtering when depth or stencil is copied.
	GLES_BlitFramebuffer(0, 0, GLint(pFrom->m_width), GLint(pFrom->m_height), 0, 0, GLint(m_width), GLint(m_height), bits,
		GL_NEAREST);
	// The two binds above went past the cache: GL_FRAMEBUFFER goes back to
	// what the cache believes, so its next skipped bind is a true one.
	GLuint cached = 0;
	if (GLES_GetCachedFramebuffer(cached))
		GL().BindFramebuffer(GL_FRAMEBUFFER, cached);
}

void GLES30_RenderTarget::Clear(bool bColor, bool bDepth) {
	if (m_eType != 5) {
		GLES20_RenderTarget::Clear(bColor, bDepth);
		return;
	}
	if (bDepth && m_idDepthbuffer != NONE) {
		// glClearBufferfi obeys the depth mask, so writes are opened and the cached state is
		// applied before it runs.
		GLES_DepthMask(1);
		GLES_ApplyViewportAndMasks();
		GLES_ClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
	}
	if (bColor) {
		GLES_ColorMask(1, 1, 1, 1);
		GLES_ApplyCapabilities();
		const CRender* pDevice = CRender::Get();
		if (pDevice) {
			const Color4& c = pDevice->GetClearColor();
			// Attachment 0 takes the device's clear colour at each colour clear, replacing any
			// value stored earlier; the others keep theirs. A single glClear could not give each
			// attachment its own colour.
			float* pClear = m_aAttachments[0].afClear;
			pClear[0] = c.r;
			pClear[1] = c.g;
			pClear[2] = c.b;
			pClear[3] = c.a;
		}
		for (UI32 i = 0; i < m_uiAttachmentCount; ++i)
			GLES_ClearBufferfv(GL_COLOR, GLint(i), m_aAttachments[i].afClear);
	}
}

} // namespace vorn
