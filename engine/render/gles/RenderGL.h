/*
 * RenderGL.h: the OpenGL ES render devices. CRenderGL2 turns render calls
 * into GL calls through the state cache, owns the GLSL program factory,
 * keeps the context's extension set (GLES20_Extensions) and drives the
 * frame, optionally into a multisampled framebuffer resolved at its end.
 * CRenderGL3 is the same device on an OpenGL ES 3 context with its own
 * render targets and target drawing. One GL device exists at a time
 * (GetDevice); install it with the context current, and make the
 * platform's default render target (a GLES20_RenderTarget wrapping the GL
 * view's framebuffer) before installing. Main thread only.
 */
#pragma once

#include "engine/render/Render.h"
#include "engine/render/gles/GLRenderTargetPool.h"

namespace vorn {

class CGLSLFactory;
class GLES20_RenderTarget;

// Optional capabilities of the context, decided once from its extension
// string and major version: ids 0..11, see Parse.
class GLES20_Extensions : public IRenderExtensions {
public:
	static constexpr UI32 COUNT = 12;

	bool HasExtension(UI32 id) const override { return id < COUNT && (m_uiFlags & (1u << id)) != 0; }
	// Replaces all twelve bits; a null text counts as empty.
	void Parse(const char* extensions, UI32 uiMajorVersion);
	UI32 GetFlags() const { return m_uiFlags; }

private:
	UI32 m_uiFlags = 0;
};

class CRenderGL2 : public CRender {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 NONE = 0xFFFFFFFFu;
	static constexpr UI32 MAX_ATTRIBUTES = 16;

	CRenderGL2();
	~CRenderGL2() override;

	// Installs the device (null uninstalls) and initialises it on the
	// current context.
	static void Install(CRenderGL2* pDevice);
	static bool HasDevice() { return GetDevice() != nullptr; }
	static CRenderGL2* GetDevice();

	void EnableMultisample(bool bEnable, UI32 uiSamples);
	void SetRenderToMultisample() { m_bRenderToMultisample = true; }

	// ---- CRender ----------------------------------------------------------
	CShadersFactory* GetShaderFactory() override;
	void RegisterTextureCreator(CObjectFactory* pFactory) override;
	CTextureData* CreateTextureData() override;
	CTexture* CreateTexture(CTextureData* pData, UI32 uiFlags, UI32 uiStamp) override;
	TSmartPtr<IRenderTarget> CreateRenderTarget(const SRenderTargetDesc& desc) override;
	void ResetStates() override;
	I32 GetShaderLanguage() const override { return 0; }
	I32 IsDepthRangeZeroToOne() const override { return 0; }
	void BeginFrame() override;
	void EndFrame() override;
	int SetShaderVarCached(const void* pData, void* pContext, const SShaderVar& var) override;
	int SetShaderVar(const void* pData, UI32 uiCount, void* pContext, const SShaderVar& var) override;
	int SetShaderVarColor(const Color4& color, void* pContext, const SShaderVar& var) override;
	int SetShaderVarTexture(CTexture* pTexture, const SShaderVar& var) override;
	int SetShaderVarTarget(IRenderTarget* pTarget, UI32 uiAttachment, UI32 uiUnit, const SShaderVar& var) override;
	void SetColorMask(bool r, bool g, bool b, bool a) override;
	void SetDepthFunc(UI32 uiIndex) override;
	void SetDepthWrite(bool bOn) override;
	void EnableDepthTest(bool bOn) override;
	void EnableCulling(bool bOn) override;
	void SetCullMode(UI32 uiMode) override;
	void SetBlendMode(bool bEnable, UI32 uiType) override;
	void SetStencil(bool bEnable, UI32 uiFunc, UI32 uiFail, UI32 uiDepthFail, UI32 uiPass, UI32 uiRef, UI32 uiMask) override;
	void SetClearColor(const Color4& color) override;
	void BindTexture(UI32 uiUnit, CTexture* pTexture) override;
	void SetScissorRect(I32 x, I32 y, I32 w, I32 h) override;
	void SetScissor(I32 x, I32 y, I32 w, I32 h) override;
	void DisableScissor() override;
	void SetViewport(I32 x, I32 y, I32 w, I32 h) override;
	void Clear(bool bColor, bool bDepth) override;
	void ClearRect(const Rect& rect, bool bColor, bool bDepth, float fDepth) override;
	IRenderTarget* SetRenderTarget(IRenderTarget* pTarget, UI32 uiKeepColor, UI32 uiKeepDepth) override;
	// Told by a dying target before its framebuffer goes: the bound one
	// hands the device back to the view's framebuffer, as a bind of the
	// screen would, without a clear.
	void OnTargetDestroyed(IRenderTarget* pTarget);
	void CopyTarget(IRenderTarget* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType) override;
	void BlitToScreen(IRenderTarget* pSource, CShader* pShader) override;
	I32 WriteScreenshot(IRenderTarget* pTarget, ISeekableStream* pStream) override;
	void FillTarget(IRenderTarget* pTarget, CShader* pShader) override;
	void ReloadShaders(UI32 uiFlags) override;
	void CreateVertexBuffer(SVertexBuffer* pBuffer) override;
	void* LockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) override;
	void UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) override;
	void* MapVertexBufferRead(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) override;
	void UnmapVertexBuffer(SVertexBuffer* pBuffer) override;
	void CreateIndexBuffer(SIndexBuffer* pBuffer) override;
	void* LockIndexBuffer(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) override;
	void UnlockIndexBuffer(SIndexBuffer* pBuffer, UI32 uiWritten) override;
	void* MapIndexBufferRead(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) override;
	void UnmapIndexBuffer(SIndexBuffer* pBuffer) override;
	void DrawCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitiveType) override;
	UI32 GetSampleCount() const override { return m_uiContextSamples; }
	const IRenderExtensions* GetExtensions() const override { return &m_Extensions; }
	void GetDeviceLimits(SRenderLimits& limits) const override;

	// ---- inspection -------------------------------------------------------
	const I32* GetViewport() const { return m_aiViewport; }
	const SRenderLimits& GetLimits() const { return m_Limits; }
	UI32 GetWhiteTexture() const { return m_uiWhiteTexture; }
	UI32 GetDefaultFramebuffer() const { return m_uiDefaultFramebuffer; }
	UI32 GetMultisampleCount() const { return m_uiSampleCount; }
	bool HasMultisampleBuffers() const { return m_bHasMultisampleBuffers; }
	UI32 GetMultisampleFramebuffer() const { return m_uiMultisampleFramebuffer; }
	CGLSLFactory* GetGLSLFactory() const { return m_pFactory; }
	const CGLRenderTargetPool& GetTargetPool() const { return m_TargetPool; }
	// The targets kept for the next owner that asks and nobody holds go now.
	void DropIdleTargets() { m_TargetPool.DropIdle(); }

	// Parse the extensions as on an OpenGL ES 2 context (major version 0)
	// whatever the context says: the ES 2 path on a context that is always 3.
	bool m_bParseAsES2 = false;

protected:
	struct SAttribute {
		UI16 m_usType = 0;
		UI32 m_uiCount = 0;
		bool m_bNormalized = false;
		UI32 m_uiStride = 0;
		UI32 m_uiBuffer = 0;
		bool m_bEnabled = false;
		const void* m_pPointer = nullptr;
		bool operator!=(const SAttribute& o) const {
			return m_bEnabled != o.m_bEnabled || m_uiBuffer != o.m_uiBuffer || m_pPointer != o.m_pPointer || m_usType != o.m_usType ||
				m_uiCount != o.m_uiCount || m_uiStride != o.m_uiStride || m_bNormalized != o.m_bNormalized;
		}
	};

	void Init();
	void SetupDefaultFramebuffer();
	void ResolveMultisample();
	void DrawFullScreenQuad();
	// The target about to be drawn into no longer holds only its clear.
	void MarkTargetDrawn() {
		if (IRenderTarget* pTarget = GetCurrentTarget())
			pTarget->m_bColorBlank = false;
	}
	void DeleteMultisampleBuffers();
	// The upload of a value by its type code; samplers upload only when asked.
	void Upload(const SShaderVar& var, const void* pData, I32 iCount, bool bSamplers);
	UI32 GetAttributeLimit() const;

	UI32 m_uiWhiteTexture = 0;
	UI32 m_uiQuadBuffer = 0;
	UI32 m_uiDefaultFramebuffer = 0;
	bool m_bHasMultisampleBuffers = false;
	UI32 m_uiSampleCount = 2;
	bool m_bRenderToMultisample = false;
	UI32 m_uiMultisampleFramebuffer = NONE;
	UI32 m_uiMultisampleColor = NONE;
	UI32 m_uiMultisampleDepth = NONE;
	UI32 m_uiContextSamples = 0;
	CGLSLFactory* m_pFactory = nullptr;
	I32 m_aiViewport[4] = {};
	bool m_bAttributesValid = false;
	SAttribute m_aApplied[MAX_ATTRIBUTES];
	SAttribute m_aPending[MAX_ATTRIBUTES];
	GLES20_Extensions m_Extensions;
	CGLRenderTargetPool m_TargetPool;
};

class CRenderGL3 : public CRenderGL2 {
	VORN_DECLARE_CLASS()
public:
	CRenderGL3() {}
	~CRenderGL3() override;

	static void Install(CRenderGL3* pDevice);
	static CRenderGL3* GetDevice();

	TSmartPtr<IRenderTarget> CreateRenderTarget(const SRenderTargetDesc& desc) override;
	void DrawTarget(IRenderTarget* pTarget, CShader* pShader) override;
};

} // namespace vorn
