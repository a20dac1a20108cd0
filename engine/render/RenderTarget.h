/*
 * RenderTarget.h: IRenderTarget, the interface of every render target (an
 * off-screen image the device draws into and samples, or the screen's own
 * framebuffer), and SRenderTargetDesc, the description callers hand to
 * CRender::CreateRenderTarget. The back ends implement the targets.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/object/Object.h"
#include "engine/core/Types.h"

namespace vorn {

class CTexture;

struct SRenderTargetAttachmentDesc {
	I32 m_iFormat = 0;
	bool m_bFilter = false;
	Color4 m_colClear {0, 0, 0, 0};
	UI32 m_uiFlags = 0;
};

struct SRenderTargetDesc {
	// 0 colour texture, 2 cube map, 3 depth texture, 4 the view, 5 several colour textures.
	I32 m_iType = 0;
	UI32 m_uiFlags = 0;
	I32 m_iWidth = 0;
	I32 m_iHeight = 0;
	I32 m_iSampleCount = 1;
	I32 m_iColorAttachments = 1;
	SRenderTargetAttachmentDesc m_aAttachments[8];
};

// One colour texture of the given size: what every full-screen pass draws into.
inline SRenderTargetDesc ColorTargetDesc(UI32 uiFlags, UI32 uiWidth, UI32 uiHeight, I32 iFormat, bool bFilter) {
	SRenderTargetDesc desc;
	desc.m_uiFlags = uiFlags;
	desc.m_iWidth = I32(uiWidth);
	desc.m_iHeight = I32(uiHeight);
	desc.m_aAttachments[0].m_iFormat = iFormat;
	desc.m_aAttachments[0].m_bFilter = bFilter;
	return desc;
}

// A pixel count from a float size: 0 for negative and NaN sizes, at most
// 65536, where the plain conversion would be undefined.
inline UI32 PixelCountOf(float f) {
	if (!(f > 0.0f))
		return 0;
	return f >= 65536.0f ? 65536u : UI32(f);
}

class IRenderTarget : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	bool m_bEnableInvalidate = true;
	// True while the colour attachments hold nothing but the clear the
	// device gave them: set by its clear, dropped by every draw or blit
	// into the target. A device that does not follow it leaves it false,
	// which passes reading the target take as "may hold anything".
	bool m_bColorBlank = false;

	virtual bool IsValid() const = 0;
	virtual UI32 Reserved0() const { return 0; }
	virtual void Reserved1() {}
	virtual UI32 GetWidth() const = 0;
	virtual UI32 GetHeight() const = 0;
	virtual void GetSize(UI32& uiWidth, UI32& uiHeight) const {
		uiWidth = GetWidth();
		uiHeight = GetHeight();
	}
	virtual bool Init(const SRenderTargetDesc& desc) = 0;
	virtual CTexture* GetTexture() = 0;
	virtual UI32 Reserved2() const { return 0; }
	virtual UI32 GetSampleCount() const { return 1; }
	virtual void PrepareForSampling() {}
	virtual void GenerateMipmaps() {}
	virtual void Bind() = 0;
	virtual void BindCubeFace(UI32 uiFace) = 0;
	virtual void Unbind() {}
	virtual void BindAttachmentAsTexture(UI32, UI32) {}
	virtual void BindAsTexture(UI32 uiUnit) = 0;
	virtual void SelectAttachment(UI32) {}
	virtual void SelectAttachments(UI32, const UI32*) {}
	virtual bool HasDepth() const = 0;
	virtual bool HasStencil() const = 0;
	virtual I32 GetType() const = 0;
	virtual UI32 GetInternalFormat() const = 0;
	virtual UI32 GetAttachmentCount() const { return 1; }
	virtual UI32 GetAttachmentFormat(UI32) const { return 1; }
	virtual void BlitFrom(IRenderTarget*, UI32) {}
	virtual void Clear(bool bColor, bool bDepth) = 0;
	virtual void SetDrawBuffers(UI32) {}
	virtual void SetAttachmentClearColor(UI32, const Color4&) {}
};

} // namespace vorn
