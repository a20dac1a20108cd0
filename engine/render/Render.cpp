// The render device base: installation, transforms, buffers in memory, the
// setter table and the screen rectangle; the call queues are in
// RenderQueue.cpp.

#include "engine/render/Render.h"

#include "engine/platform/Platform.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/VertexBuffer.h"
#include "engine/render/shader/SetterHub.h"
#include "engine/render/shader/ShaderVar.h"
#include "engine/render/TextureProjector.h"
#include "engine/render/IndexBuffer.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CRender, IObject);
VORN_DEFINE_CLASS(IRenderCallHook, CRefObject);
VORN_DEFINE_CLASS(IRenderBufferData, CRefObject);
VORN_DEFINE_CLASS(CRenderBufferData, IRenderBufferData);
VORN_DEFINE_CLASS(IRenderTarget, CRefObject);
VORN_DEFINE_CLASS(ITextureProjector, CRefObject);

namespace {

CRender* s_pInstalled = nullptr;
// Owned here and replaced by Install. It can outlast the installation, since Install(nullptr)
// clears only s_pInstalled.
CRenderSetterHub* s_pHub = nullptr;

class CNoExtensions : public IRenderExtensions {
public:
	bool HasExtension(UI32) const override { return false; }
};

// Storage of the plain device's buffer, when it is its own kind.
byte* PlainBytes(IRenderBufferData* pData) {
	// A back end may hang its own kind of storage on a buffer, so the class is checked before the
	// cast.
	if (!pData || !IsKindOf(pData, &CRenderBufferData::s_ClassDesc))
		return nullptr;
	return static_cast<CRenderBufferData*>(pData)->GetBytes();
}

// Turns a range of elements into a byte address. The end is summed in 64 bits so that a huge first
// index cannot wrap back into range: with 4 elements, first 2 and count 3 end at 5 and get null.
void* LockRange(IRenderBufferData* pData, UI32 uiFirst, UI32 uiCount, UI32 uiTotal, UI32 uiElementSize) {
	byte* pBytes = PlainBytes(pData);
	// A range outside the buffer gets no pointer rather than one past it.
	if (!pBytes || UI64(uiFirst) + uiCount > uiTotal)
		return nullptr;
	return pBytes + size_t(uiFirst) * uiElementSize;
}

} // namespace

CRenderBufferData::CRenderBufferData(size_t size) : m_pBytes(nullptr), m_size(0) {
	// A size of zero or a failed allocation leaves no bytes and a size of 0; LockRange then
	// answers null.
	if (size > 0) {
		m_pBytes = static_cast<byte*>(MemAlloc(size));
		if (m_pBytes) {
			m_size = size;
			std::memset(m_pBytes, 0, size);
		}
	}
}

CRenderBufferData::~CRenderBufferData() { MemFree(m_pBytes); }

void CRenderBufferData::FreeBytes() {
	MemFree(m_pBytes);
	m_pBytes = nullptr;
	m_size = 0;
}

CRender::CRender() {
	m_spDefaultSorter = new CCallSorterRenderPriority();
	// The default is also the active sorter from the start, and SetCallSorter falls back to it, so
	// the queues have one without a caller choosing it.
	m_spActiveSorter = m_spDefaultSorter;
}

CRender::~CRender() {
	// A device that goes while installed takes itself and its hub out, so
	// that a later device or application never reaches freed ones.
	if (s_pHub && s_pHub->GetRender() == this) {
		delete s_pHub;
		s_pHub = nullptr;
	}
	// Tested apart from the hub: after Install(nullptr) the hub can still belong to this device
	// although it is no longer the installed one.
	if (s_pInstalled == this)
		s_pInstalled = nullptr;
	for (UI32 pass = 0; pass < 6; ++pass)
		EmptyQueue(pass);
	delete m_pFullScreenTriangle;
	m_pFullScreenTriangle = nullptr;
}

CRender* CRender::Get() { return s_pInstalled; }

CRender* CRender::GetSetterHubDevice() { return s_pHub ? s_pHub->GetRender() : nullptr; }

// The new hub is made and its setters are registered before s_pInstalled changes, so Get still
// answers the previous device during registration.
void CRender::Install(CRender* pDevice) {
	if (pDevice && pDevice != s_pInstalled) {
		delete s_pHub;
		s_pHub = new CRenderSetterHub(pDevice);
		CRenderSetterHub::RegisterSetters(s_pHub, pDevice);
	}
	s_pInstalled = pDevice;
}

// The override shader and the current target last one frame at most; a caller that wants them sets
// them again after this.
void CRender::BeginFrame() {
	m_DrawList.NextFrame();
	m_pOverrideShader = nullptr;
	m_CurrentTarget.Reset();
}

void CRender::EndFrame() {
	// No discard flag is set, so passes 3, 4 and 5 are drawn here. Pass 2 follows them, which puts
	// its calls on top of the sorted ones in the frame's order.
	DrawQueuedCalls(0, RENDER_QUEUED_ALL);
	DrawLateCalls(0);
}

void CRender::SetWorldMatrix(const Matrix43& m) { SetWorldMatrix(TMatrix44<>::FromMatrix43(m)); }

void CRender::SetWorldMatrix(const TMatrix44<>& m) {
	// The setters only store and mark; the products are multiplied when asked for. The
	// view-projection does not contain the world matrix, so it stays valid and is shared by all
	// objects drawn with one view.
	m_mWorld = m;
	m_bWorldViewProjectionDirty = true;
	m_bWorldViewDirty = true;
}

void CRender::SetViewMatrix(const Matrix43& m) { SetViewMatrix(TMatrix44<>::FromMatrix43(m)); }

void CRender::SetViewMatrix(const TMatrix44<>& m) {
	m_mView = m;
	m_bViewProjectionDirty = true;
	m_bWorldViewProjectionDirty = true;
	m_bWorldViewDirty = true;
}

void CRender::SetProjectionMatrix(const TMatrix44<>& m) {
	// The world-view product has no projection in it and is not marked.
	m_mProjection = m;
	m_bViewProjectionDirty = true;
	m_bWorldViewProjectionDirty = true;
}

const TMatrix44<>& CRender::GetViewProjectionMatrix() {
	if (m_bViewProjectionDirty) {
		// Vectors are rows here, with the translation in row 3, so the matrix applied first stands
		// on the left: world, then view, then projection.
		m_mViewProjection = m_mView * m_mProjection;
		m_bViewProjectionDirty = false;
	}
	return m_mViewProjection;
}

const TMatrix44<>& CRender::GetWorldViewProjectionMatrix() {
	if (m_bWorldViewProjectionDirty) {
		// Goes through the getter rather than the stored member, so a stale view-projection is
		// brought up to date first.
		m_mWorldViewProjection = m_mWorld * GetViewProjectionMatrix();
		m_bWorldViewProjectionDirty = false;
	}
	return m_mWorldViewProjection;
}

const TMatrix44<>& CRender::GetWorldViewMatrix() {
	if (m_bWorldViewDirty) {
		m_mWorldView = m_mWorld * m_mView;
		m_bWorldViewDirty = false;
	}
	return m_mWorldView;
}

// The plain device has no program to upload to, so these five answer 0; a back end overrides them.
int CRender::SetShaderVarCached(const void*, void*, const SShaderVar&) { return 0; }
int CRender::SetShaderVar(const void*, UI32, void*, const SShaderVar&) { return 0; }
int CRender::SetShaderVarColor(const Color4&, void*, const SShaderVar&) { return 0; }
int CRender::SetShaderVarTexture(CTexture*, const SShaderVar&) { return 0; }
int CRender::SetShaderVarTarget(IRenderTarget*, UI32, UI32, const SShaderVar&) { return 0; }

void CRender::SetProjectionParams(const SProjectionParams& p, bool bOrthographic) {
	TMatrix44<> m;
	m(0, 0) = p.m_fScaleX;
	m(1, 1) = p.m_fScaleY;
	if (bOrthographic) {
		m(2, 2) = p.m_fDepthScale;
		// An orthographic offset sits in row 3 and is added unscaled, as w stays 1.
		m(3, 0) = p.m_fOffsetX;
		m(3, 1) = p.m_fOffsetY;
		m(3, 2) = p.m_fDepthOffset;
		m(3, 3) = 1.0f;
	} else {
		m(2, 0) = p.m_fOffsetX;
		m(2, 1) = p.m_fOffsetY;
		m(2, 2) = p.m_fDepthScale;
		// Puts minus the view-space z into w, so a point at z -10 is divided by 10. The offsets
		// stand in row 2 for that reason: they are multiplied by z and come out of the divide as a
		// constant shift.
		m(2, 3) = -1.0f;
		m(3, 2) = p.m_fDepthOffset;
	}
	SetProjectionMatrix(m);
}

void CRender::SetLight(UI32 uiIndex, const SRenderLight* pLight) {
	if (uiIndex > 3 || !pLight)
		return;
	m_aLights[uiIndex] = *pLight;
}

UI32 CRender::GetScreenWidth() const {
	const CPlatform* pPlatform = Platform();
	// A negative size is answered as 0, since the cast would otherwise make it a huge unsigned
	// number.
	return pPlatform && pPlatform->GetScreenWidth() > 0 ? UI32(pPlatform->GetScreenWidth()) : 0;
}

UI32 CRender::GetScreenHeight() const {
	const CPlatform* pPlatform = Platform();
	return pPlatform && pPlatform->GetScreenHeight() > 0 ? UI32(pPlatform->GetScreenHeight()) : 0;
}

UI32 CRender::GetTargetWidth() const {
	// The target is held weakly: with none bound, or once it has been destroyed, the size falls
	// back to the screen's.
	const IRenderTarget* pTarget = m_CurrentTarget.Get();
	return pTarget ? pTarget->GetWidth() : GetScreenWidth();
}

UI32 CRender::GetTargetHeight() const {
	const IRenderTarget* pTarget = m_CurrentTarget.Get();
	return pTarget ? pTarget->GetHeight() : GetScreenHeight();
}

void CRender::SetScissorRect(I32 x, I32 y, I32 w, I32 h) {
	const I64 W = GetScreenWidth();
	const I64 H = GetScreenHeight();
	I64 x2 = x > 0 ? x : 0;
	// What lies left of the screen is taken off the width: x -20 with width 100 becomes 0 and 80.
	// The sums are 64-bit so that extreme coordinates do not overflow.
	I64 w2 = I64(w) + (x < 0 ? x : 0);
	if (x2 + w2 > W)
		w2 = W - x2;
	// Flips the origin: yb is the distance from the screen's bottom to the rectangle's lower edge.
	// On a 720-high screen y 10 and height 100 give 610; y 700 and height 100 give -80, which
	// becomes 0 with 20 rows left.
	const I64 yb = H - (I64(y) + h);
	I64 y2 = yb > 0 ? yb : 0;
	I64 h2 = I64(h) + (yb < 0 ? yb : 0);
	if (y2 + h2 > H)
		h2 = H - y2;
	SetScissor(I32(x2), I32(y2), I32(w2), I32(h2));
}

void CRender::SetCallSorter(ICallSorter* pSorter) { m_spActiveSorter = pSorter ? pSorter : m_spDefaultSorter.Get(); }

void CRender::SetCallHook(IRenderCallHook* pHook) { m_CallHook = pHook; }

CShader* CRender::SetOverrideShader(CShader* pShader) {
	// The old shader is returned so that a caller can put it back after its own draws.
	CShader* pOld = m_pOverrideShader;
	m_pOverrideShader = pShader;
	return pOld;
}

void CRender::CreateVertexBuffer(SVertexBuffer* pBuffer) {
	if (!pBuffer)
		return;
	ReleaseVertexBuffer(pBuffer);
	// The count and vertex size must already be in the descriptor. The count is widened to size_t
	// before the multiplication.
	pBuffer->m_spData = new CRenderBufferData(size_t(pBuffer->m_uiCount) * pBuffer->m_uiVertexSize);
}

void CRender::ReleaseVertexBuffer(SVertexBuffer* pBuffer) {
	if (pBuffer)
		pBuffer->m_spData.Release();
}

void* CRender::LockVertexBuffer(SVertexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	return pBuffer ? LockRange(pBuffer->m_spData, uiFirst, uiCount, pBuffer->m_uiCount, pBuffer->m_uiVertexSize) : nullptr;
}

void CRender::CreateIndexBuffer(SIndexBuffer* pBuffer) {
	if (!pBuffer)
		return;
	ReleaseIndexBuffer(pBuffer);
	pBuffer->m_spData = new CRenderBufferData(size_t(pBuffer->m_uiCount) * pBuffer->m_uiElementSize);
}

void CRender::ReleaseIndexBuffer(SIndexBuffer* pBuffer) {
	if (pBuffer)
		pBuffer->m_spData.Release();
}

void* CRender::LockIndexBuffer(SIndexBuffer* pBuffer, UI32 uiFirst, UI32 uiCount) {
	// The range is checked against the descriptor's count, not the storage's own size, so the
	// count may change only together with new storage, as SIndexBuffer::Create does.
	return pBuffer ? LockRange(pBuffer->m_spData, uiFirst, uiCount, pBuffer->m_uiCount, pBuffer->m_uiElementSize) : nullptr;
}

const IRenderExtensions* CRender::GetExtensions() const {
	// One shared object for all plain devices; the caller gets a pointer to it and must not delete
	// it.
	static const CNoExtensions s_NoExtensions;
	return &s_NoExtensions;
}

TSmartPtr<IShaderVarCallBackBase> CRender::FindShaderVarSetter(const char* name) const {
	if (!name)
		return TSmartPtr<IShaderVarCallBackBase>();
	return m_SetterTable.Find(String(name), TSmartPtr<IShaderVarCallBackBase>());
}

void CRender::RegisterShaderVarSetter(const char* name, CRenderSetterHub* pHub, SetterFunc func, void* pUser) {
	if (!name || !pHub)
		return;
	const String key(name);
	// A name already in the table keeps its setter. Names compare without case, so two that differ
	// only in case are one entry.
	if (m_SetterTable.Find(key, TSmartPtr<IShaderVarCallBackBase>()))
		return;
	m_SetterTable.Insert(key, TSmartPtr<IShaderVarCallBackBase>(new CShaderVarCallBackFunc<CRenderSetterHub>(pHub, func, pUser)));
}

SRenderStats* CRender::SetStats(SRenderStats* pStats) {
	// The record stays the caller's and is not deleted here. With null set, the Count methods use
	// the fallback they are given, or count nothing if that is null too.
	SRenderStats* pOld = m_pStats;
	m_pStats = pStats;
	return pOld;
}

void CRender::CountTargetBind(SRenderStats* pFallback) {
	if (SRenderStats* p = m_pStats ? m_pStats : pFallback) {
		p->m_TargetBinds.Increment();
		// The flag stays set from a bind until the next counted clear, so it tells whether the
		// bound target has been cleared since.
		p->m_bTargetPending = true;
	}
}

void CRender::CountClear(SRenderStats* pFallback) {
	if (SRenderStats* p = m_pStats ? m_pStats : pFallback) {
		p->m_Clears.Increment();
		p->m_bTargetPending = false;
	}
}

void CRender::CountBlit(SRenderStats* pFallback) {
	if (SRenderStats* p = m_pStats ? m_pStats : pFallback)
		p->m_FullScreenCopies.Increment();
}

} // namespace vorn
