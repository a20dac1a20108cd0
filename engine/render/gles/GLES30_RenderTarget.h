/*
 * GLES30_RenderTarget.h: the render target of the OpenGL ES 3 device. It
 * is a GLES20_RenderTarget for the single-texture kinds and adds type 5: up
 * to four colour textures drawn at once (with a depth texture), each with
 * its own clear colour, selected for sampling one or several at a time;
 * blits between targets and depth invalidation when another target takes
 * over. Main thread, context current; GL calls go through the state cache.
 */
#pragma once

#include "engine/render/gles/GLES20_RenderTarget.h"

namespace vorn {

class GLES30_RenderTarget : public GLES20_RenderTarget {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 MAX_ATTACHMENTS = 4;

	GLES30_RenderTarget() {}
	~GLES30_RenderTarget() override;

	// Type 5 needs four draw buffers, packed depth-stencil (extension 5) and
	// one to four attachments; other types are the GLES20 target's.
	bool Init(const SRenderTargetDesc& desc) override;
	void PrepareForSampling() override;
	void Bind() override;
	void Unbind() override;
	void BindAttachmentAsTexture(UI32 uiAttachment, UI32 uiUnit) override;
	void BindAsTexture(UI32 uiUnit) override;
	// An attachment past the count selects all of them, in order.
	void SelectAttachment(UI32 uiAttachment) override;
	// List entries not below the attachment count are skipped.
	void SelectAttachments(UI32 uiCount, const UI32* pList) override;
	void BlitFrom(IRenderTarget* pSource, UI32 uiMask) override;
	void Clear(bool bColor, bool bDepth) override;
	void SetDrawBuffers(UI32 uiMask) override;
	void SetAttachmentClearColor(UI32 uiAttachment, const Color4& color) override;
	UI32 GetAttachmentCount() const override { return m_eType == 5 ? m_uiAttachmentCount : 1; }
	void ReleaseGL() override;
	void Recycle(const SRenderTargetDesc& desc) override;
	void TexImage(UI32 target, I32 level, UI32 internalFormat, I32 width, I32 height, I32 border, UI32 format,
		UI32 type, const void* pData) override;

	struct SAttachment {
		float afClear[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // r, g, b, a
		UI32 idTexture = NONE;
	};
	SAttachment m_aAttachments[MAX_ATTACHMENTS];
	UI32 m_aSelected[MAX_ATTACHMENTS] = {NONE, NONE, NONE, NONE};
	UI32 m_uiSelectedCount = 0;
	UI32 m_uiAttachmentCount = 0;

protected:
	void ResetDrawBuffers() override;

private:
	bool InitAttachments(const SRenderTargetDesc& desc);
	void SetClearColors(const SRenderTargetDesc& desc);
};

} // namespace vorn
