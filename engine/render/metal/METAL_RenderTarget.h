/*
 * METAL_RenderTarget.h: the Metal render target: the textures a pass draws
 * into, the render pass descriptor that binds them, a sampler for reading
 * them back, and a 16-bit key of its attachment formats that every pipeline
 * key carries. The device makes off-screen targets from a description; the
 * injector owns one more, the screen, which the Metal view re-points at
 * every drawable's pass (SetFromPass). Main thread.
 */
#pragma once

#include "engine/platform/mtl/MTLCommands.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureManager.h"

namespace vorn {

// The Metal pixel format of a colour format code 1..12, else invalid.
mtl::MTLPixelFormat MetalPixelFormatOfColorCode(I32 iCode);

class METAL_RenderTarget : public IRenderTarget {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 MAX_ATTACHMENTS = 8;
	static constexpr UI32 MAX_BIND_SLOTS = 4;

	// One colour attachment's load action and clear colour, and which
	// attachment a bind slot binds (bind slots 0..3 only).
	struct sTextures {
		UI32 m_idBindTextures = 0;
		double m_clearColor[4] = {0, 0, 0, 0};
		mtl::MTLLoadAction m_loadAction = mtl::MTLLoadActionDontCare;
	};
	struct sTarget {
		I32 m_format = 0;
		bool m_bFilter = false;
		Color4 m_clearColor {0, 0, 0, 0};
		UI32 m_Flags = 0;
	};

	METAL_RenderTarget() {}
	~METAL_RenderTarget() override;

	bool IsValid() const override { return m_pRenderPassDesciptor.Get() != nullptr; }
	UI32 GetWidth() const override { return m_width; }
	UI32 GetHeight() const override { return m_height; }
	// False for a type other than 0, 2, 3 and 5, or when a texture it needs
	// could not be made (the target is then left invalid).
	bool Init(const SRenderTargetDesc& desc) override;
	CTexture* GetTexture() override;
	UI32 GetSampleCount() const override { return m_msaaCount; }
	void PrepareForSampling() override;
	void GenerateMipmaps() override { GenerateMipmapsOf(0); }
	void Bind() override;
	void BindCubeFace(UI32 uiFace) override;
	void BindAttachmentAsTexture(UI32 uiAttachment, UI32 uiUnit) override;
	void BindAsTexture(UI32 uiUnit) override;
	void SelectAttachment(UI32 uiAttachment) override;
	void SelectAttachments(UI32 uiCount, const UI32* pList) override;
	bool HasDepth() const override { return m_bDepth; }
	bool HasStencil() const override { return m_bStencil; }
	I32 GetType() const override { return m_eType; }
	// The native texture: none on Metal.
	UI32 GetInternalFormat() const override { return 0; }
	UI32 GetAttachmentCount() const override { return m_numTargets; }
	UI32 GetAttachmentFormat(UI32 i) const override { return UI32(m_aTargets[i < MAX_ATTACHMENTS ? i : 7].m_format); }
	// Clearing goes through load actions and the clear shader here.
	void Clear(bool, bool) override {}
	void SetAttachmentClearColor(UI32 uiAttachment, const Color4& color) override;

	// Has the injector generate the attachment's mipmaps on its blit encoder.
	UI32 GenerateMipmapsOf(UI32 uiAttachment);
	// The screen: the pass of the view's drawable.
	void SetFromPass(mtl::MTLRenderPassDescriptor* pPass, I32 iColorFormat, I32 iType);

	mtl::MTLRenderPassDescriptor* GetRenderPassDescriptor() const { return m_pRenderPassDesciptor.Get(); }
	UI32 GetBitKey() const { return m_bitKey; }
	UI32 GetBindSlotCount() const { return m_numBindSlots; }
	const sTextures& GetAttachmentRecord(UI32 i) const { return m_aTextures[i < MAX_ATTACHMENTS ? i : 0]; }
	// The texture read when the attachment is bound (the depth texture of a
	// depth-only target, the resolve texture of a multisampled one).
	mtl::MTLTexture* GetBindTexture(UI32 uiAttachment) const;
	mtl::MTLSamplerState* GetSamplerState() const { return m_mtlSamplerState.Get(); }
	bool IsCubeMap() const { return m_bCubeMap; }

private:
	void ComputeBitKey();
	void TakeSampler(UI32 uiFlags);
	void BindAttachmentToUnit(UI32 uiAttachment, UI32 uiUnit);
	// Depth or stencil texture of the target's size; memoryless on request
	// where the system has it.
	TSmartPtr<mtl::MTLTexture> MakeDepthTexture(mtl::MTLPixelFormat format, UI32 uiSamples, bool bMemoryless);
	bool InitColor(UI32 uiFlags);
	bool InitCube();
	bool InitDepthOnly();
	bool InitMultiple(const SRenderTargetDesc& desc);
	// Depth and stencil attachments of a colour or multiple-target pass.
	bool AddDepthStencil(UI32 uiFlags, UI32 uiSamples, mtl::MTLLoadAction depthLoad);

	sTextures m_aTextures[MAX_ATTACHMENTS];
	UI32 m_numBindSlots = 1;
	TSmartPtr<CTexture> m_spAsTexture;
	sTarget m_aTargets[MAX_ATTACHMENTS];
	I32 m_eType = 0;
	bool m_bCubeMap = false;
	bool m_bDepth = false;
	bool m_bStencil = false;
	UI32 m_width = 0;
	UI32 m_height = 0;
	UI32 m_msaaCount = 1;
	UI32 m_bitKey = 0;
	UI32 m_numTargets = 1;
	TSmartPtr<mtl::MTLRenderPassDescriptor> m_pRenderPassDesciptor;
	TSmartPtr<mtl::MTLSamplerState> m_mtlSamplerState;
};

} // namespace vorn
