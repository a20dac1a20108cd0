/*
 * TextureGLES.h: textures on the OpenGL ES devices. CTextureDataGLES holds
 * one file's decoded image until it is uploaded and the GL texture after;
 * the texture manager shares it between every CTextureGLES of that file and
 * counts their users. A render target's texture view is a CTextureGLES over
 * a data object that names the target's own GL texture (and never deletes
 * it). Uploads deferred at load time happen on the first Bind or IsReady.
 * Main thread, GL context current; every GL call goes through the cache.
 */
#pragma once

#include "engine/render/TextureManager.h"

namespace vorn {

class GLES20_RenderTarget;

// The GL form of an engine pixel format; all three 0 for a format GL has no
// form for (and the internal format 0 alone for an sRGB image of a format
// without an sRGB form).
struct SGLPixelFormat {
	UI32 uiFormat;
	UI32 uiType;
	UI32 uiInternalFormat;
};
SGLPixelFormat GLES_GetPixelFormat(EPixelFormat format, bool bSRGB);

class CTextureDataGLES : public CTextureData {
public:
	static constexpr UI32 NONE = 0xFFFFFFFFu;

	CTextureDataGLES();
	// Names the target's texture: its size, GL target and texture name.
	explicit CTextureDataGLES(const GLES20_RenderTarget* pTarget);
	~CTextureDataGLES() override;

	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	void ReleaseDeviceTexture() override;
	bool UploadFor(CTextureManager* pManager, CTexture* pTexture) override;
	// True when a GL texture was made. A format GL refuses (no internal
	// format, or, at load time, an error after the level-0 upload) fails for
	// good: the image stays, no longer marked uploadable, so binds do not
	// try again. Uploads deferred to a bind (inside drawing) ask GL nothing.
	bool Upload(CTextureManager* pManager, UI32 uiFlags) override;
	bool Reload(CTextureManager* pManager, const String& name, bool bOnlyIfChanged) override;
	UI64 GetFileStamp() const override { return m_uiFileStamp; }
	void SetFileStamp(UI64 uiStamp) override { m_uiFileStamp = uiStamp; }

	// The data when it is GL data, else null.
	static CTextureDataGLES* Of(CTextureData* pData);

	UI32 m_uiTarget;
	UI32 m_uiTexture = NONE;
	// The format the GL texture was made from (0 before an upload).
	EPixelFormat m_eUploadedFormat = PIXELFORMAT_NONE;

private:
	// Set while a bind uploads: no error probe inside drawing.
	bool m_bDeferred = false;

public:
	UI64 m_uiFileStamp = 0;

	static const SClassDesc s_ClassDesc; // "CTextureDataGLES"
};

class CTextureGLES : public CTexture {
	VORN_DECLARE_SERIALIZABLE(CTextureGLES)
public:
	CTextureGLES();
	// Refers to the data when it is GL data (taking its size, name and UV
	// rectangle); any other data gives a texture without data.
	CTextureGLES(CTextureData* pData, UI32 uiFlags);
	// The texture view of a target: owns the data it makes.
	explicit CTextureGLES(const GLES20_RenderTarget* pTarget);
	~CTextureGLES() override;

	bool Read(CStreamReader& reader) override;
	UI64 GetFileStamp() const override;
	const float* GetUVRect() const override;
	I32 GetMipCount() const override;
	bool IsSameTexture(const CTexture* pOther) const override;
	// On the selected unit; a texture whose data cannot be uploaded binds nothing.
	void Bind() override;
	bool IsReady() const override;

	CTextureDataGLES* GetData() const { return m_pData; }

private:
	// The deferred upload of step 2 of a bind.
	void UploadIfDeferred();

	CTextureDataGLES* m_pData = nullptr;
};

} // namespace vorn
