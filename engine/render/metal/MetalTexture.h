/*
 * MetalTexture.h: textures on the Metal device. CTextureDataMETAL turns the
 * image the texture manager decoded into a Metal texture (2D or cube, every
 * face and mip level copied in by region) with a sampler that matches the
 * texture's flags, then lets the image go. CTextureMETAL is the engine's
 * handle over such data: it uploads on first use when the upload could not
 * happen at load time, binds the texture and its sampler to the injector's
 * current texture slot, and hands its data back to the manager when it
 * dies. A Metal texture can also show a render target's attachment.
 * Main thread.
 */
#pragma once

#include "engine/platform/mtl/MTLResources.h"
#include "engine/render/TextureManager.h"

namespace vorn {

class IRenderTarget;

class CTextureDataMETAL : public CTextureData {
public:
	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	static const SClassDesc s_ClassDesc; // "CTextureDataMETAL", parent "CTextureData"

	CTextureDataMETAL() {}
	// Shows the target's first attachment (a null target leaves the defaults).
	explicit CTextureDataMETAL(IRenderTarget* pTarget);
	~CTextureDataMETAL() override;

	void ReleaseDeviceTexture() override;
	bool UploadFor(CTextureManager* pManager, CTexture* pTexture) override;
	// False without an image or uploads, for a format Metal has no pixel
	// format for, or a texture the device would not make; the image then stays.
	bool Upload(CTextureManager* pManager, UI32 uiFlags) override;

	// None (invalid) for formats without one and colour spaces other than 0 and 1.
	static mtl::MTLPixelFormat ToMTLPixelFormat(EPixelFormat format, I32 iColorSpace);

	TSmartPtr<mtl::MTLTexture> m_spTexture;
	TSmartPtr<mtl::MTLSamplerState> m_spSampler;
};

class CTextureMETAL : public CTexture {
	VORN_DECLARE_SERIALIZABLE(CTextureMETAL)
public:
	CTextureMETAL() {}
	// Keeps the data only when it is Metal data.
	CTextureMETAL(CTextureData* pData, UI32 uiFlags);
	// Owns new data showing the target.
	CTextureMETAL(IRenderTarget* pTarget, UI32 uiFlags);
	~CTextureMETAL() override;

	bool Read(CStreamReader& reader) override;
	const float* GetUVRect() const override;
	bool IsSameTexture(const CTexture* pOther) const override;
	void Bind() override;
	bool IsReady() const override;
	// Uploads data still waiting (an upload that failed at load time).
	void UploadIfNeeded();
	CTextureDataMETAL* GetData() const { return m_pData; }

private:
	CTextureDataMETAL* m_pData = nullptr;
};

} // namespace vorn
