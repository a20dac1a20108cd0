/*
 * RenderMETAL.h: CRenderMETAL, the render device over Metal (graphics
 * interface 2). The setters only record: depth, stencil, cull, blend, mask,
 * viewport and scissor are applied to the render encoder in one step just
 * before each draw or full-screen pass, and each Metal state object comes
 * from a cache under a packed key (a vertex layout key, a 64-bit pipeline
 * key, a 13-bit depth-stencil key). Clears and blits draw the full-screen
 * triangle with the clear and copy shaders. Everything Metal is done through
 * the frame-submission object (CMetalRenderInjector). On Linux it runs over
 * the recording layer and draws nothing. Main thread.
 */
#pragma once

#include "engine/render/Render.h"
#include "engine/platform/mtl/MTLCommands.h"
#include "engine/render/metal/MetalProgram.h"

namespace vorn {

class CMetalRenderInjector;
class METAL_RenderTarget;

class CRenderMETAL : public CRender {
	VORN_DECLARE_CLASS()
public:
	// Recorded state, reset at every frame start and target switch.
	struct SMetalStateBlock {
		bool bScissorDirty = false;
		bool bViewportDirty = false;
		UI64 aScissor[4] = {0, 0, 0, 0};
		double aViewport[6] = {0, 0, 0, 0, 0, 1};
		UI32 uiBlendOperation = 0;
		UI32 uiBlendType = 11;
		bool bBlendEnabled = false;
		UI64 uiColorWriteMask = 0xBADCAFE;
		mtl::MTLRenderPipelineState* pLastPipeline = nullptr;
		CTexture* apBoundTextures[31];
	};
	static constexpr UI32 TEXTURE_UNITS = 31;
	static constexpr UI32 NONE = 0xFFFFFFFFu;

	// Makes the device, installs it and runs its installation step.
	static CRenderMETAL* Create();
	// The Metal device most recently installed (null before, and once it is gone).
	static CRenderMETAL* GetInstalled();
	// The depth terms of a projection whose clip depth runs 0..1.
	static void GetPerspectiveDepthTerms(float& fScale, float& fOffset, float fNear, float fFar);
	static void GetOrthoDepthTerms(float& fScale, float& fOffset, float fNear, float fFar);

	CRenderMETAL();
	~CRenderMETAL() override;

	CShadersFactory* GetShaderFactory() override;
	void RegisterTextureCreator(CObjectFactory* pFactory) override;
	CTextureData* CreateTextureData() override;
	CTexture* CreateTexture(CTextureData* pData, UI32 uiFlags, UI32 uiStamp) override;
	TSmartPtr<IRenderTarget> CreateRenderTarget(const SRenderTargetDesc& desc) override;
	void ResetStates() override;
	I32 GetShaderLanguage() const override { return 1; }
	I32 IsDepthRangeZeroToOne() const override { return 1; }
	I32 IsRenderTargetFlippedY() const override { return 0; }

	void BeginFrame() override;

	int SetShaderVarCached(const void* pData, void* pContext, const SShaderVar& var) override;
	int SetShaderVar(const void* pData, UI32 uiCount, void* pContext, const SShaderVar& var) override;
	int SetShaderVarColor(const Color4& color, void* pContext, const SShaderVar& var) override;
	int SetShaderVarTexture(CTexture* pTexture, const SShaderVar& var) override;
	int SetShaderVarTarget(IRenderTarget* pTarget, UI32 uiAttachment, UI32 uiUnit, const SShaderVar& var) override;

	void SetColorMask(bool r, bool g, bool b, bool a) override;
	void SetDepthFunc(UI32 uiFunc) override;
	void SetDepthWrite(bool bOn) override;
	void EnableDepthTest(bool bOn) override;
	void EnableCulling(bool bOn) override;
	void SetCullMode(UI32 uiMode) override;
	void SetBlendMode(bool bEnable, UI32 uiType) override;
	void SetStencil(bool bEnable, UI32 uiFunc, UI32 uiFail, UI32 uiDepthFail, UI32 uiPass, UI32 uiRef, UI32 uiMask) override;
	// Changes only the colour this device clears with; GetClearColor keeps
	// answering the base's stored colour.
	void SetClearColor(const Color4& color) override;
	void BindTexture(UI32 uiUnit, CTexture* pTexture) override;

	void SetScissorRect(I32 x, I32 y, I32 w, I32 h) override;
	void SetScissor(I32 x, I32 y, I32 w, I32 h) override;
	void DisableScissor() override;
	void SetViewport(I32 x, I32 y, I32 w, I32 h) override;
	void Clear(bool bColor, bool bDepth) override;
	void ClearRect(const Rect& rect, bool bColor, bool bDepth, float fDepth) override;
	IRenderTarget* SetRenderTarget(IRenderTarget* pTarget, UI32 uiColorLoad, UI32 uiDepthLoad) override;
	void CopyTarget(IRenderTarget* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType) override;
	void BlitToScreen(IRenderTarget* pSource, CShader* pShader) override { CopyTarget(pSource, nullptr, pShader, 0); }
	void FillTarget(IRenderTarget* pTarget, CShader* pShader) override;

	void CreateVertexBuffer(SVertexBuffer* pBuffer) override;
	void ReleaseVertexBuffer(SVertexBuffer* pBuffer) override;
	void* LockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) override;
	void UnlockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiWritten) override;
	void* MapVertexBufferRead(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) override;
	void UnmapVertexBuffer(SVertexBuffer*) override {}
	void CreateIndexBuffer(SIndexBuffer* pBuffer) override;
	void ReleaseIndexBuffer(SIndexBuffer* pBuffer) override;
	void* LockIndexBuffer(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) override;
	void UnlockIndexBuffer(SIndexBuffer* pBuffer, UI32) override;
	void* MapIndexBufferRead(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) override;
	void UnmapIndexBuffer(SIndexBuffer*) override {}

	void DrawCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitiveType) override;

	// Binds a target with its cube face or slice (the render target's face
	// binding); SetRenderTarget is this with slice 0.
	IRenderTarget* BindTarget(IRenderTarget* pTarget, UI32 uiColorLoad, UI32 uiDepthLoad, UI32 uiSlice);
	// Makes the next BindTexture of the unit bind again (a render target
	// bound its attachment there behind the record's back).
	void ForgetBoundTexture(UI32 uiUnit);

	// What tests and the frame's log readers look at.
	const SMetalStateBlock& GetStateBlock() const { return m_State; }
	UI32 GetDepthStencilKey() const { return m_uiDepthStencilKey; }
	UI32 GetStencilReference() const { return m_uiStencilReference; }
	UI32 GetMetalCullMode() const { return m_uiCullMode; }
	const Color4& GetDeviceClearColor() const { return m_colDeviceClear; }
	const SRenderLimits& GetLimits() const { return m_Limits; }
	const SMetalVertexState& GetVertexState() const { return m_VertexState; }
	UI32 GetCachedLayoutCount() const { return m_aLayoutEntries.GetCount(); }
	// The target draws go to: the bound one, else the screen.
	METAL_RenderTarget* GetDrawTarget() const;

private:
	void Install();
	void ResetStateBlock();
	// The platform's default render target when it is the screen's Metal target.
	METAL_RenderTarget* ScreenTarget() const;
	void SelectVertexLayout(UI64 uiKey, const CShaderProgram* pProgram, const class CBufferData_METAL* pData, UI32 uiVertexSize);
	void SetFullscreenLayout();
	UI64 PipelineKey(const METAL_RenderTarget* pTarget) const;
	void ApplyState(mtl::MTLRenderCommandEncoder* pEncoder, UI32 uiDepthStencilKey, const METAL_RenderTarget* pTarget);
	void DrawFullscreen(UI32 uiDepthStencilKey);

	struct SLayoutEntry {
		UI64 uiKey;
		SMetalVertexState state;
		I32 iNext;
	};
	static constexpr UI32 LAYOUT_BUCKETS = 256;

	Color4 m_colDeviceClear {1.0f, 1.0f, 0.5f, 0.0f};
	float m_fClearDepth = 1.0f;
	CMETALFactory* m_pFactory = nullptr;
	SMetalVertexState m_VertexState;
	I32 m_aiLayoutBuckets[LAYOUT_BUCKETS];
	TArray<SLayoutEntry, 256, 64> m_aLayoutEntries;
	UI32 m_uiDepthStencilKey = 7;
	UI32 m_uiSavedDepthTest = 7;
	UI32 m_uiStencilReference = 0;
	UI32 m_uiCullMode = 2;
	UI32 m_uiCurrentSlice = 0;
	SMetalStateBlock m_State;
	CMetalRenderInjector* m_pInjector = nullptr;
};

} // namespace vorn
