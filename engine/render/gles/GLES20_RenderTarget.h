/*
 * GLES20_RenderTarget.h: the OpenGL ES render target: an off-screen image
 * the device draws into and samples, or the GL view's own framebuffer
 * wrapped as the platform's default target (type 4, InitFromView). The view
 * calls InitFromView each time it makes its framebuffer; the target then
 * owns the GL objects handed to it and frees them in ReleaseGL (on a new
 * InitFromView, on failure and in the destructor). Main thread, context
 * current; every GL call goes through the state cache.
 */
#pragma once

#include "engine/platform/view/GameView.h"
#include "engine/render/RenderTarget.h"

namespace vorn {

class GLES20_RenderTarget : public IRenderTarget, public IGLViewTarget {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 NONE = 0xFFFFFFFFu;

	GLES20_RenderTarget();
	~GLES20_RenderTarget() override;

	// Wraps the view's framebuffer (renderbuffers made by the view) as a
	// type-4 target; a texture is made to receive copies of the screen.
	bool InitFromView(UI32 uiWidth, UI32 uiHeight, UI32 idFramebuffer, UI32 idColorRenderbuffer,
		UI32 idDepthRenderbuffer, UI32 uiStencil, UI32 uiBitsPerPixel) override;

	bool IsValid() const override;
	UI32 GetWidth() const override { return m_width; }
	UI32 GetHeight() const override { return m_height; }
	// Off-screen targets come with the textures they are sampled through.
	bool Init(const SRenderTargetDesc& desc) override;
	CTexture* GetTexture() override;
	void PrepareForSampling() override;
	void GenerateMipmaps() override;
	void Bind() override;
	void BindCubeFace(UI32 uiFace) override;
	void BindAsTexture(UI32 uiUnit) override;
	bool HasDepth() const override { return m_idDepthbuffer != NONE; }
	bool HasStencil() const override { return m_idStencilbuffer != NONE; }
	I32 GetType() const override { return m_eType; }
	UI32 GetInternalFormat() const override { return m_iInternalFormat; }
	void Clear(bool bColor, bool bDepth) override;
	// Samples the image by its nearest texel, or by its own filters again.
	// Only an image Init gave a linear filter changes.
	void SetNearestSampling(bool bNearest);

	void ReleaseGL() override;
	// Back as Init made it from the description, for a new owner: its
	// storage zero (as fresh storage is), its flags and selections reset.
	virtual void Recycle(const SRenderTargetDesc& desc);
	virtual void TexImage(UI32 target, I32 level, UI32 internalFormat, I32 width, I32 height, I32 border,
		UI32 format, UI32 type, const void* pData);

	// A colour format code's GL forms (codes 1 to 14); false for any other.
	struct SColorFormat {
		UI32 uiInternalFormat, uiFormat, uiType;
	};
	static bool GetColorFormat(I32 iCode, SColorFormat& out);
	// Attachment 0's code, or for a code outside the table the one the
	// description's flags choose (0x1 alpha, 0x40 full colour).
	static I32 GetTargetColorCode(const SRenderTargetDesc& desc);
	// The depth format of renderbuffers or depth textures on this device.
	static SColorFormat GetDepthFormat(bool bTexture);
	// Levels of storage for the bound texture: immutable storage where the
	// context has it, else a glTexImage2D per level (per face of a cube map).
	// 0 on success, GL_INVALID_VALUE for a side below 1.
	static UI32 TexStorage(UI32 target, I32 levels, UI32 internalFormat, UI32 format, UI32 type, I32 width,
		I32 height);

	// The target behind a pointer the platform holds as its default render
	// target (as the render target or as the view's record), or null when
	// the pointer is no live GLES20_RenderTarget (the platform's pointer is
	// untyped; a view without the device's record keeps its own there).
	static GLES20_RenderTarget* FromPlatformPointer(void* p);

	UI32 GetFramebuffer() const { return m_idFramebuffer; }
	// The overload framebuffer, else the own one.
	UI32 GetBindFramebuffer() const { return m_idOverloadFrameBuffer != NONE ? m_idOverloadFrameBuffer : m_idFramebuffer; }
	UI32 GetScreenCopyTexture() const { return m_idTexture; }

	TSmartPtr<CTexture> m_spAsTexture;
	I32 m_eType = 0;
	UI32 m_width = 0;
	UI32 m_height = 0;
	UI32 m_idOverloadFrameBuffer = NONE;
	UI32 m_idRenderBuffer = NONE;
	UI32 m_idFramebuffer = NONE;
	UI32 m_idDepthbuffer = NONE;
	// NONE no depth, 0 depth only, 1 packed depth-stencil renderbuffer, 2 depth-stencil texture.
	UI32 m_idStencilbuffer = NONE;
	UI32 m_idTexture = NONE;
	UI32 m_iInternalFormat;
	UI32 m_glesParamBindType;
	// The filters Init gave a 2D image; 0 for the view's and the
	// attachments' images, which keep theirs.
	I32 m_iMinFilter = 0;
	I32 m_iMagFilter = 0;

protected:
	// With the target's framebuffer bound: the draw buffers Init left.
	virtual void ResetDrawBuffers() {}
	bool InitCubeMap(const SRenderTargetDesc& desc);
	// The target's own texture of that kind, made and bound on unit 0.
	UI32 GenTargetTexture(UI32 bindType);
	// Extension id of the device's set (false without a GL device).
	static bool HasExtension(UI32 id);
};

} // namespace vorn
