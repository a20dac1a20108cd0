/*
 * Render.h: CRender, the render device: the one object everything on screen
 * is drawn through. The plain CRender is a complete device that keeps buffer
 * data in memory and draws nothing (kind 4); the OpenGL ES and Metal back
 * ends derive from it and override what touches the graphics interface.
 * It holds the transforms (and the products derived from them on demand),
 * light records, the uniform setter table, and six call queues: passes 0
 * and 1 draw at once, 2 to 5 at the end of the frame (5 sorted).
 * Exactly one device is installed at a time (Install, Get); a device that
 * is destroyed while installed uninstalls itself. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/math/Rect.h"
#include "engine/render/CallSorter.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderCall.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTypes.h"
#include "engine/core/text/String.h"

namespace vorn {

class CObjectFactory;
class CRenderSetterHub;
class CShadersFactory;
class CTextureData;
class IRenderTarget;
class IShaderVarCallBackBase;
class CSGCamera;
struct SRenderTargetDesc;
struct SShaderVar;

// The renderer setting of the engine application: which device to make.
enum ERenderKind : I32 {
	RENDER_GLES2 = 0,
	RENDER_GLES3 = 1,
	RENDER_METAL = 2,
	RENDER_PLAIN = 4,
};

// How SetRenderTarget starts on the target's colour and depth: cleared, by
// the target's own load action, or loaded as they are.
constexpr UI32 RENDER_LOAD_CLEAR = 0;
constexpr UI32 RENDER_LOAD_DEFAULT = 1;
constexpr UI32 RENDER_LOAD_KEEP = 2;

// DrawQueuedCalls' mask for every queued pass (3, 4 and 5).
constexpr UI32 RENDER_QUEUED_ALL = 11;

// A queued call: the call, the view at submission, and its range.
struct SQueuedRenderCall {
	SRenderCall m_Call;
	TMatrix44<> m_mView;
	UI32 m_uiPrimitiveType = 0;
	UI32 m_uiFirst = 0;
	UI32 m_uiCount = 0;
};

// One pass's queue; emptying keeps the storage.
// 512 entries reserved, then 32 more at a time.
struct SRenderCallQueue {
	TArray<SQueuedRenderCall, 512, 32> m_aEntries;
};

// Offered every call before the device: answering 0 takes the call.
class IRenderCallHook : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	virtual UI32 OnRenderCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitiveType, UI32 uiPass) = 0;
};

class CRender : public IObject {
	VORN_DECLARE_CLASS()
public:
	typedef int (CRenderSetterHub::*SetterFunc)(void* pData, const SShaderVar& var, const SRenderCall* pCall, void* pUser);

	CRender();
	~CRender() override;
	CRender(const CRender&) = delete;
	CRender& operator=(const CRender&) = delete;

	// ---- installation --------------------------------------------------
	static CRender* Get();
	static bool IsInstalled() { return Get() != nullptr; }
	// A new device gets a fresh setter hub and its setters; null uninstalls
	// and leaves the hub alone; the installed device again changes nothing.
	static void Install(CRender* pDevice);
	// The hub's device, or null when there is no hub.
	static CRender* GetSetterHubDevice();

	// ---- device kind and resources --------------------------------------
	virtual CShadersFactory* GetShaderFactory() { return nullptr; }
	virtual void RegisterTextureCreator(CObjectFactory*) {}
	virtual CTextureData* CreateTextureData() { return nullptr; }
	virtual CTexture* CreateTexture(CTextureData*, UI32 /*uiFlags*/, UI32 /*uiStamp*/) { return nullptr; }
	// Every device hands the caller the one reference to a new target; null
	// when the target cannot be made (nothing of it is left alive then).
	virtual TSmartPtr<IRenderTarget> CreateRenderTarget(const SRenderTargetDesc&) { return TSmartPtr<IRenderTarget>(); }
	virtual void ResetStates() {}
	virtual I32 GetShaderLanguage() const { return 0x7FFFFFFF; }
	virtual I32 IsDepthRangeZeroToOne() const { return 1; }
	virtual I32 IsRenderTargetFlippedY() const { return 1; }

	// ---- frame ------------------------------------------------------------
	virtual void BeginFrame();
	virtual void EndFrame();

	// ---- transforms ------------------------------------------------------
	virtual void SetWorldMatrix(const Matrix43& m);
	virtual void SetWorldMatrix(const TMatrix44<>& m);
	virtual void SetViewMatrix(const Matrix43& m);
	virtual void SetViewMatrix(const TMatrix44<>& m);
	virtual void SetProjectionMatrix(const TMatrix44<>& m);

	// ---- uniform uploads (the setters call these) ---------------------------
	virtual int SetShaderVarCached(const void* pData, void* pContext, const SShaderVar& var);
	virtual int SetShaderVar(const void* pData, UI32 uiCount, void* pContext, const SShaderVar& var);
	virtual int SetShaderVarColor(const Color4& color, void* pContext, const SShaderVar& var);
	virtual int SetShaderVarTexture(CTexture* pTexture, const SShaderVar& var);
	virtual int SetShaderVarTarget(IRenderTarget* pTarget, UI32 uiAttachment, UI32 uiUnit, const SShaderVar& var);

	// ---- states ---------------------------------------------------------------
	virtual void SetProjectionParams(const SProjectionParams& params, bool bOrthographic);
	virtual void SetColorMask(bool, bool, bool, bool) {}
	// 0 never, 1 less, 2 equal, 3 less or equal, 4 greater, 5 not equal,
	// 6 greater or equal, 7 always.
	virtual void SetDepthFunc(UI32) {}
	virtual void SetDepthWrite(bool) {}
	virtual void EnableDepthTest(bool) {}
	virtual void EnableCulling(bool) {}
	virtual void SetCullMode(UI32) {}
	virtual void SetBlendMode(bool, UI32) {}
	virtual void SetStencil(bool, UI32, UI32, UI32, UI32, UI32, UI32) {}
	virtual void SetClearColor(const Color4&) {}
	virtual const Color4& GetClearColor() const { return m_colClear; }
	// Index above 3 or a null record: nothing.
	virtual void SetLight(UI32 uiIndex, const SRenderLight* pLight);
	virtual void BindTexture(UI32, CTexture*) {}

	// ---- queues ---------------------------------------------------------------
	// Bit 0 of the discard flags empties passes 5, 4 and 3 undrawn; mask 1
	// draws pass 3, 2 pass 4, 4 the depth pre-pass of pass 4, 8 pass 5
	// (RENDER_QUEUED_ALL: passes 3, 4 and 5).
	virtual void DrawQueuedCalls(UI32 uiDiscardFlags, UI32 uiMask);
	// Pass 2 in submission order (unless bit 0), without view changes.
	virtual void DrawLateCalls(UI32 uiFlags);

	// ---- screen and targets ----------------------------------------------
	virtual UI32 GetScreenWidth() const;
	virtual UI32 GetScreenHeight() const;
	virtual UI32 GetTargetWidth() const;
	virtual UI32 GetTargetHeight() const;
	// Top-left origin, handed to SetScissor bottom-left and clamped.
	virtual void SetScissorRect(I32 x, I32 y, I32 w, I32 h);
	virtual void SetScissor(I32, I32, I32, I32) {}
	virtual void DisableScissor() {}
	virtual void SetViewport(I32, I32, I32, I32) {}
	virtual void Clear(bool, bool) {}
	virtual void ClearRect(const Rect&, bool, bool, float) {}
	// uiKeepColor and uiKeepDepth are RENDER_LOAD_* modes.
	virtual IRenderTarget* SetRenderTarget(IRenderTarget*, UI32 /*uiKeepColor*/, UI32 /*uiKeepDepth*/) { return nullptr; }
	virtual void DrawTarget(IRenderTarget*, CShader*) {}
	virtual void CopyTarget(IRenderTarget*, IRenderTarget*, CShader*, UI32) {}
	virtual void BlitToScreen(IRenderTarget*, CShader*) {}
	virtual I32 WriteScreenshot(IRenderTarget*, class ISeekableStream*) { return 0; }
	// Full-screen passes (FullScreenPass.cpp): the shader (null: the copy-rect
	// shader over the whole source) run over the whole destination (null:
	// the screen) with the source as texture 0, drawn at once. A cube-map
	// destination is not bound again: its face is the caller's. A pass from
	// a target into itself draws nothing.
	virtual void ApplyShaderFromTexture(CTexture* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType,
		const struct SSGRenderContext* pContext, CSGCamera* pCamera);
	virtual void ApplyShader(IRenderTarget* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType,
		const struct SSGRenderContext* pContext, CSGCamera* pCamera);
	// The camera belongs to the scene, above the device: the scene installs
	// at start-up how a camera's transform is read. Without a reader a
	// pass's view is the identity.
	typedef void (*CameraTransformFunc)(const CSGCamera* pCamera, Matrix43& out);
	static void SetCameraTransformReader(CameraTransformFunc pfnReader);
	virtual void FillTarget(IRenderTarget*, CShader*) {}

	// ---- sorting, hooks, shaders --------------------------------------------
	// Null restores the default sorter (by render priority).
	virtual void SetCallSorter(ICallSorter* pSorter);
	ICallSorter* GetCallSorter() const { return m_spActiveSorter; }
	// Kept weakly; null clears.
	virtual void SetCallHook(IRenderCallHook* pHook);
	virtual CShader* SetOverrideShader(CShader* pShader);
	virtual CShader* GetOverrideShader(CShader* = nullptr) const { return m_pOverrideShader; }
	virtual void ReloadShaders(UI32) {}

	// ---- buffers ---------------------------------------------------------------
	virtual void CreateVertexBuffer(SVertexBuffer* pBuffer);
	virtual void ReleaseVertexBuffer(SVertexBuffer* pBuffer);
	virtual void* LockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount);
	virtual void UnlockVertexBuffer(SVertexBuffer*, UI32) {}
	virtual void* MapVertexBufferRead(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
		return LockVertexBuffer(pBuffer, uiFirst, uiCount);
	}
	virtual void UnmapVertexBuffer(SVertexBuffer* pBuffer) { UnlockVertexBuffer(pBuffer, 0); }
	virtual void CreateIndexBuffer(SIndexBuffer* pBuffer);
	virtual void ReleaseIndexBuffer(SIndexBuffer* pBuffer);
	virtual void* LockIndexBuffer(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount);
	virtual void UnlockIndexBuffer(SIndexBuffer*, UI32) {}
	virtual void* MapIndexBufferRead(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
		return LockIndexBuffer(pBuffer, uiFirst, uiCount);
	}
	virtual void UnmapIndexBuffer(SIndexBuffer* pBuffer) { UnlockIndexBuffer(pBuffer, 0); }

	// ---- drawing -----------------------------------------------------------------
	virtual void DrawCall(const SRenderCall&, UI32 /*uiFirst*/, UI32 /*uiCount*/, UI32 /*uiPrimitiveType*/) {}
	virtual UI32 GetSampleCount() const { return 0; }
	virtual const IRenderExtensions* GetExtensions() const;
	virtual void GetDeviceLimits(SRenderLimits&) const {}

	// ---- non-virtual -----------------------------------------------------------
	// Draws now (passes 0 and 1) or queues (2 to 5); pass 0 is chosen from
	// the call, which must then carry a shader.
	void SubmitCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitiveType, UI32 uiPass);
	const TMatrix44<>& GetProjectionMatrix() const { return m_mProjection; }
	const TMatrix44<>& GetViewMatrix() const { return m_mView; }
	const TMatrix44<>& GetWorldMatrix() const { return m_mWorld; }
	// The derived products, recomputed first when stale.
	const TMatrix44<>& GetViewProjectionMatrix();
	const TMatrix44<>& GetWorldViewProjectionMatrix();
	const TMatrix44<>& GetWorldViewMatrix();
	const SRenderLight& GetLight(UI32 uiIndex) const { return m_aLights[uiIndex < 4 ? uiIndex : 0]; }
	void SetWorldFromCall(const SRenderCall& call) { SetWorldMatrix(call.m_mObject); }
	void SetScissorFromRect(const Rect& rect) { SetScissorRect(I32(rect.x), I32(rect.y), I32(rect.w), I32(rect.h)); }
	// Counted reference to the setter for the uniform name (case ignored).
	TSmartPtr<IShaderVarCallBackBase> FindShaderVarSetter(const char* name) const;
	// The first registration of a name stays.
	void RegisterShaderVarSetter(const char* name, CRenderSetterHub* pHub, SetterFunc func, void* pUser);
	SRenderStats* SetStats(SRenderStats* pStats);
	SRenderStats* GetStats() const { return m_pStats; }
	void CountTargetBind(SRenderStats* pFallback);
	void CountClear(SRenderStats* pFallback);
	void CountBlit(SRenderStats* pFallback);
	IRenderTarget* GetCurrentTarget() const { return m_CurrentTarget.Get(); }
	UI32 GetQueuedCount(UI32 uiPass) const { return uiPass < 6 ? m_aQueues[uiPass].m_aEntries.GetCount() : 0; }
	// What scene objects drew, filled by the back ends as they draw.
	CDrawList& GetDrawList() { return m_DrawList; }

	// When non-zero, replaces the pass of every submitted call.
	UI32 m_uiForcedPass = 0;

protected:
	// Draws one queued entry with its view.
	void DrawQueuedEntry(const SQueuedRenderCall& entry);
	void EmptyQueue(UI32 uiPass);
	// Pass 4 twice: depth alone with the depth-only shader, then colour
	// where the depth is equal; the queue is emptied.
	void DrawDepthPrepass();
	// The scratch call of a full-screen pass, ready to submit; false when
	// there is no shader to draw it with.
	bool PrepareFullScreenPass(CTexture* pSource, IRenderTarget* pDestination, CShader*& pShader, UI32 uiBlendType,
		const struct SSGRenderContext* pContext, CSGCamera* pCamera);

	TMap<String, TSmartPtr<IShaderVarCallBackBase>, TStdHashString<7, true>, TStdAllocator<256, 64>,
		TValueCompareIgnoreCase<String>>
		m_SetterTable;
	SRenderLimits m_Limits;
	TMatrix44<> m_mProjection = TMatrix44<>::Identity();
	TMatrix44<> m_mView = TMatrix44<>::Identity();
	TMatrix44<> m_mWorld = TMatrix44<>::Identity();
	TMatrix44<> m_mViewProjection = TMatrix44<>::Identity();
	TMatrix44<> m_mWorldViewProjection = TMatrix44<>::Identity();
	TMatrix44<> m_mWorldView = TMatrix44<>::Identity();
	bool m_bViewProjectionDirty = false;
	bool m_bWorldViewProjectionDirty = false;
	bool m_bWorldViewDirty = false;
	Color4 m_colClear {1.0f, 1.0f, 0.5f, 0.0f};
	SRenderLight m_aLights[4];
	TWeakRef<IRenderCallHook> m_CallHook;
	TSmartPtr<ICallSorter> m_spActiveSorter;
	TSmartPtr<ICallSorter> m_spDefaultSorter;
	TWeakRef<IRenderTarget> m_CurrentTarget;
	SVertexBuffer* m_pFullScreenTriangle = nullptr;
	SRenderCall m_FullScreenCall;
	SRenderStats* m_pStats = nullptr;
	CShader* m_pOverrideShader = nullptr;
	SRenderCallQueue m_aQueues[6];
	CDrawList m_DrawList;
	// The sorted pass's (key, entry) pairs, kept across frames.
	struct SSortPair {
		float fKey;
		UI32 uiIndex;
	};
	TArray<SSortPair, 1024, 8> m_aSortScratch;
};

} // namespace vorn
