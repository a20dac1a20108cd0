// CGameWorld: the frame through a camera, built from the render
// environment's targets (shadow, scene, fog of war, light map) and
// composited on the main target through the post passes.
#include "game/world/GameWorld.h"

#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"
#include "engine/render/Render.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/scene/SGCamera.h"
#include "engine/world/particles/ParticleManager.h"
#include "game/draw/Draw2D.h"
#include "game/draw/Draw3D.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/scene/ShadowCascades.h"

#include <cmath>

namespace vorn {

namespace {

// Pass masks: the objects a pass draws share a bit with the world's mask.
constexpr UI32 kWorldFrameMaskScene = 0x7CFFFFE9;
constexpr UI32 kWorldFrameMaskSceneExtra = 0x7CFFFFEB;
constexpr UI32 kWorldFrameMaskLateFirst = 0x01000000;
constexpr UI32 kWorldFrameMaskLateSecond = 0x02000000;
// The world's queued passes: 3 and 5 with the depth pre-pass of 4.
constexpr UI32 kWorldFrameQueued = 13;

// The game's shader ids, their letters in memory order.
constexpr int kWorldFrameShaderPost = 0x4F504161;      // aAPO
constexpr int kWorldFrameShaderBloomAdd = 0x4C424163;  // cABL
constexpr int kWorldFrameShaderToneMap = 0x4D4F5463;   // cTOM
constexpr int kWorldFrameShaderBloomBlur = 0x4F4C4263; // cBLO

// Shader factory modes around the passes.
constexpr UI32 kWorldFrameFactoryModeScene = 3;
constexpr UI32 kWorldFrameFactoryModeComposite = 1;

// Stencil: (enable, comparison, reference, mask, fail, depth fail, pass).
struct SWorldFrameStencil {
	bool bEnable;
	UI32 uiCompare, uiReference, uiMask, uiFail, uiDepthFail, uiPass;
};
constexpr SWorldFrameStencil kWorldFrameStencilMark = {true, 7, 0, 0, 2, 1, 0xFFFFFFFFu};
constexpr SWorldFrameStencil kWorldFrameStencilOff = {false, 0, 0, 0, 0, 0, 0xFFFFFFFFu};
constexpr SWorldFrameStencil kWorldFrameStencilTest = {true, 2, 0, 0, 0, 0, 0xFFFFFFFFu};

void SetWorldFrameStencil(CRender* pRender, const SWorldFrameStencil& s) {
	if (pRender)
		pRender->SetStencil(s.bEnable, s.uiCompare, s.uiReference, s.uiMask, s.uiFail, s.uiDepthFail, s.uiPass);
}

// Descriptors of the world's own targets, as the device reads them.
SRenderTargetDesc WorldFrameSceneTargetDesc(UI32 w, UI32 h) {
	SRenderTargetDesc desc = WorldTargetDesc(5, 12408, I32(w), I32(h), 2);
	// Depth written as colour beside the colour image.
	desc.m_aAttachments[0].m_iFormat = 7;
	desc.m_aAttachments[1].m_iFormat = 1;
	return desc;
}

SRenderTargetDesc WorldFrameMainTargetDesc(UI32 w, UI32 h, const Color4& clear) {
	SRenderTargetDesc desc = WorldTargetDesc(0, 13566, I32(w), I32(h), 1);
	desc.m_aAttachments[0].m_iFormat = 6;
	desc.m_aAttachments[0].m_colClear = clear;
	return desc;
}

bool IsWorldFrameTargetOfSize(const IRenderTarget* pTarget, UI32 w, UI32 h) {
	return pTarget && pTarget->GetWidth() == w && pTarget->GetHeight() == h;
}

// The application's 3D batchers; none without a host.
CDraw3D* WorldFrameDraw3D(UI32 uiIndex) {
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	return pHost ? pHost->GetDraw3D(uiIndex) : nullptr;
}

void OpenWorldFrameDraw3D(CSGCamera* pCamera) {
	for (UI32 i = 0; i < 3; ++i)
		if (CDraw3D* pDraw = WorldFrameDraw3D(i))
			pDraw->Begin3D(pCamera);
}

void CloseWorldFrameDraw3D(UI32 uiIndex) {
	if (CDraw3D* pDraw = WorldFrameDraw3D(uiIndex))
		if (pDraw->IsOpen())
			pDraw->End3D();
}

// The active factory's shader of the id; null (the pass's plain copy) when
// the factory answers its default shader, having none of that id: the
// default shader draws models, not full-screen images.
CShader* WorldFrameShader(int id) {
	CShaderFactory* pFactory = CShaderFactory::Get();
	CShader* pShader = pFactory->GetShader(id);
	return pShader == pFactory->GetShader(SHADER_DEFAULT) ? nullptr : pShader;
}

// Sets the active factory's mode for a scope and puts the old one back.
class CWorldFrameFactoryMode {
public:
	explicit CWorldFrameFactoryMode(UI32 uiMode) : m_pFactory(CShaderFactory::Get()), m_uiPrevious(m_pFactory->m_uiMode) {
		m_pFactory->m_uiMode = uiMode;
	}
	~CWorldFrameFactoryMode() { m_pFactory->m_uiMode = m_uiPrevious; }
	CWorldFrameFactoryMode(const CWorldFrameFactoryMode&) = delete;
	CWorldFrameFactoryMode& operator=(const CWorldFrameFactoryMode&) = delete;

private:
	CShaderFactory* m_pFactory;
	UI32 m_uiPrevious;
};

// The 16-bit cell coordinate of a world z, moved by a number of floors:
// the floors repeat every 64 as the tile-map keys wrap.
Real WorldFrameFloorSliceZ(Real z, I32 k) {
	const Real whole = std::floor(z);
	const UI16 cell = UI16(I32(whole) + 32767);
	const UI16 moved = UI16(cell + 1024u * UI32(k & 63));
	return Real(I32(moved) - 32767) + (z - whole);
}

} // namespace

// ---- the call -------------------------------------------------------------------------

void CGameWorld::RenderFromCamera(CSGCamera* pCamera, ICustomDrawEventHandler* pHandler, UI8 value) {
	if (!pCamera)
		pCamera = m_spCamera;
	if (pCamera) {
		// The camera is the device's view from here on, as the interface's
		// screen projections of this frame expect, even when no pass draws.
		pCamera->Apply();
		const SProjectionParams& projection = pCamera->GetProjectionParams();
		const CRender* pRender = CRender::Get();
		const bool bFlipped = pRender && pRender->IsRenderTargetFlippedY() != 0;
		const Real fFar = pCamera->GetFar();
		// The scales are 2 / the view volume's width and height at depth 1.
		m_spEnv->m_afProjection[0] = projection.m_fScaleX;
		m_spEnv->m_afProjection[1] = bFlipped ? projection.m_fScaleY : -projection.m_fScaleY;
		m_spEnv->m_afProjection[2] = fFar;
		m_spEnv->m_afProjection[3] = fFar != 0.0f ? 1.0f / fFar : 0.0f;
	}
	m_iExtraRenderFlag = value;
	m_pCustomDrawHandler = pHandler;
	UpdateViewFocus(pCamera);
	Render(pCamera, false);
	m_pCustomDrawHandler = nullptr;
	m_iExtraRenderFlag = 0;
}

void CGameWorld::RenderEngineWorld(CSGCamera* pCamera, bool bBegin) {
	// Each begin step prepares the objects once; the queued calls are the
	// frame's passes' to draw.
	if (bBegin)
		BeginRender(pCamera, false);
	CWorld::RenderScene(pCamera, false);
}

void CGameWorld::BeginRender(CSGCamera* pCamera, bool bDrawNow) {
	CWorld::BeginRender(pCamera, bDrawNow);
	if (m_spSwingTrails)
		m_spSwingTrails->BeginFrame();
}

void CGameWorld::DrawEffects(CSGCamera* pCamera, SSGRenderContext& context) {
	if (m_spEffects)
		m_spEffects->Draw(pCamera, context);
}

// ---- the frame ------------------------------------------------------------------------

void CGameWorld::Render(CSGCamera* pCamera, bool bDrawNow) {
	(void)bDrawNow;
	if (!m_spSceneRoot)
		return;
	m_spEnv->m_vViewFocus = m_vViewFocus;
	CPlatform* pPlatform = CPlatform::Get();
	// The application's clock drives fades, "u_time" and scrolling; a world
	// run without the application takes the time device's seconds.
	if (IGameWorldAppHost* pClockHost = GetGameWorldAppHost())
		m_spEnv->m_dTime = pClockHost->GetClock();
	else if (CTimeDevice* pTime = pPlatform ? pPlatform->GetTimeDevice() : nullptr)
		m_spEnv->m_dTime = double(pTime->GetTime()) * 0.001;
	EvaluateEnvironment(false);
	CRender* pRender = CRender::Get();
	if (pRender) {
		pRender->DisableScissor();
		m_spEnv->m_mProjection = pRender->GetProjectionMatrix();
	}
	// The world's full-screen passes read the world's record through its own.
	m_renderContext.m_PassState.m_pCallback = m_spInstanceEnv;
	RenderShadowCascades(*this, *m_spEnv, pCamera, m_spEnv->m_fRange);
	// The light camera was the device's view for the cascades; the
	// interface's screen projections of this frame expect the camera's.
	if (pCamera && pRender)
		pCamera->Apply();
	RenderScenePass(pCamera);
	RenderFogOfWar(pCamera);
	RenderLights(pCamera, m_vViewFocus);
	if (IRenderTarget* pScene = m_spEnv->m_spSceneTarget) {
		const IRenderTarget* pMain = m_spEnv->m_spMainTarget;
		m_spEnv->m_Outlines.SetSource(pScene);
		m_spEnv->m_Outlines.SetSize(pMain ? pMain->GetWidth() : pScene->GetWidth(),
			pMain ? pMain->GetHeight() : pScene->GetHeight());
		m_spEnv->m_Outlines.Apply(&m_renderContext);
	}
	m_FogRenderer.RenderDepth(pCamera, m_renderContext);
	if (pRender)
		pRender->SetClearColor(m_vClearColor);
	if (m_spEnv->m_spShadowTarget && m_spEnv->m_spLightMap) {
		IGameWorldAppHost* pHost = GetGameWorldAppHost();
		const Real scale = pHost ? pHost->Get3DRenderScale() : 1.0f;
		const I32 screenW = pPlatform ? pPlatform->GetScreenWidth() : 0;
		const I32 screenH = pPlatform ? pPlatform->GetScreenHeight() : 0;
		RenderComposite(pCamera, m_vViewFocus, I32(Real(screenW) * scale), I32(Real(screenH) * scale));
	}
}

void CGameWorld::RenderScenePass(CSGCamera* pCamera) {
	CRender* pRender = CRender::Get();
	IRenderTarget* pMain = m_spEnv->m_spMainTarget;
	if (!pCamera || !pMain || !pRender)
		return;
	const UI32 w = pMain->GetWidth(), h = pMain->GetHeight();
	if (!IsWorldFrameTargetOfSize(m_spEnv->m_spSceneTarget, w, h)) {
		m_spEnv->m_spSceneTarget = pRender->CreateRenderTarget(WorldFrameSceneTargetDesc(w, h));
		if (m_spEnv->m_spSceneTarget)
			m_spEnv->m_spSceneTarget->SetAttachmentClearColor(1, Color4(0.0f, 0.0f, 0.0f, 0.0f));
	}
	IRenderTarget* pScene = m_spEnv->m_spSceneTarget;
	if (!pScene)
		return;
	// A target nothing was drawn into since its clear to the same colour
	// (every frame at low detail, where the pass draws nothing) holds what
	// the clear would give it: on a software renderer the clear of its two
	// images and depth is a pass over their pixels.
	const bool bHoldsClear = pScene->m_bColorBlank && m_spEnv->m_colSceneCleared == pRender->GetClearColor();
	const UI32 uiLoad = bHoldsClear ? RENDER_LOAD_KEEP : RENDER_LOAD_CLEAR;
	m_spEnv->m_colSceneCleared = pRender->GetClearColor();
	pRender->SetRenderTarget(pScene, uiLoad, uiLoad);
	OpenWorldFrameDraw3D(pCamera);
	{
		CWorldFrameFactoryMode mode(kWorldFrameFactoryModeScene);
		const UI32 sceneMask = m_bExtraSceneLayer ? kWorldFrameMaskSceneExtra : kWorldFrameMaskScene;
		m_renderContext.m_pEnvironment = m_spInstanceEnv;
		m_renderContext.m_uiLayerMask = sceneMask;
		if (m_bFloorSlices)
			RenderFloorSlices(pCamera);
		RenderEngineWorld(pCamera, false);
		TSmartPtr<CSGGroup> spRoot(m_spSceneRoot);
		m_renderContext.m_uiLayerMask = kWorldFrameMaskLateFirst;
		spRoot->UpdateAndCull(pCamera, &m_renderContext);
		CloseWorldFrameDraw3D(1);
		m_renderContext.m_uiLayerMask = kWorldFrameMaskLateSecond;
		spRoot->UpdateAndCull(pCamera, &m_renderContext);
		m_renderContext.m_uiLayerMask = sceneMask;
		pRender->DrawQueuedCalls(0, kWorldFrameQueued);
		m_FogRenderer.ClearVisible();
		CloseWorldFrameDraw3D(0);
		CloseWorldFrameDraw3D(2);
	}
}

void CGameWorld::RenderFloorSlices(CSGCamera* pCamera) {
	if (!pCamera)
		return;
	const I32 c = FloorOfZ(pCamera->GetWorldPosition().z);
	const bool bIndoors = IsIndoors();
	if (c < 0 || (c == 0 && bIndoors))
		return;
	const I32 first = -c;
	const I32 count = bIndoors ? c : 4;
	for (I32 k = first; k < first + count; ++k)
		RenderFloorSlice(k, pCamera, 3.01f * Real(k));
}

void CGameWorld::RenderFloorSlice(I32 k, CSGCamera* pCamera, Real yOffset) {
	if (!pCamera)
		return;
	TSmartPtr<CSGCamera> spSlice = MakeRef<CSGCamera>();
	spSlice->CopyFrom(*pCamera, false);
	Matrix43 m = pCamera->GetWorldTransform();
	Vec3f p = m.Row(3);
	p.y -= yOffset;
	p.z = WorldFrameFloorSliceZ(p.z, k);
	m.SetRow(3, p);
	spSlice->SetTransform(m);
	spSlice->UpdateDirtyTransforms();

	// The focus of the slice: where its view ray meets the ground plane.
	const float* plane = m_TileMap.GetGroundLevel();
	const Vec3f n(plane[0], plane[1], plane[2]);
	Vec3f v = m.Row(2);
	const Real length = v.Length();
	if (length > 0.0f)
		v = v * (1.0f / length);
	const Real a = n.Dot(v), b = n.Dot(p) + plane[3];
	Vec3f focus;
	if (std::signbit(a) != std::signbit(b))
		focus = std::fabs(a) > 0.0001f ? p + v * (-b / a) : p;
	else
		focus = p + v;
	const Vec3f previous = m_vViewFocus;
	const Vec3f previousEnv = m_spEnv->m_vViewFocus;
	m_vViewFocus = focus;
	m_spEnv->m_vViewFocus = focus;
	RenderEngineWorld(spSlice, true);
	m_vViewFocus = previous;
	m_spEnv->m_vViewFocus = previousEnv;
}

void CGameWorld::RenderComposite(CSGCamera* pCamera, const Vec3f& focus, I32 width, I32 height) {
	(void)focus;
	CRender* pRender = CRender::Get();
	if (!pRender)
		return;
	const UI32 w = width > 0 ? UI32(width) : 0, h = height > 0 ? UI32(height) : 0;
	if (!IsWorldFrameTargetOfSize(m_spEnv->m_spMainTarget, w, h))
		m_spEnv->m_spMainTarget = w && h ? pRender->CreateRenderTarget(WorldFrameMainTargetDesc(w, h, pRender->GetClearColor()))
										: TSmartPtr<IRenderTarget>();
	IRenderTarget* pMain = m_spEnv->m_spMainTarget;
	if (!pMain)
		return;
	ICustomDrawEventHandler* pHandler = m_pCustomDrawHandler ? m_pCustomDrawHandler : this;
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	CShaderFactory* pFactory = CShaderFactory::Get();
	pFactory->m_uiMode = kWorldFrameFactoryModeComposite;
	pRender->SetRenderTarget(pMain, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	RenderPasses(pCamera);
	pHandler->OnWorldDrawn();
	if (IWorldPostPass* pPost = m_spEnv->m_spPost)
		pRender->ApplyShader(pPost->Prepare(m_renderContext), pMain, WorldFrameShader(kWorldFrameShaderPost), 1,
			&m_renderContext, nullptr);
	if (m_spLights)
		m_spLights->Render3D(pCamera, pHost ? pHost->GetDraw2D(0) : nullptr);
	CloseWorldFrameDraw3D(0);
	// The third batcher's overlays are hidden by the scene in front of
	// them: they must reach the main target, whose depth is the scene's,
	// before it is composited onto the screen, which has none of it.
	CloseWorldFrameDraw3D(2);
	if (m_spEnv->m_abQualitySwitches[CASWorldEnv::QUALITY_BLOOM]) {
		BlurSceneTarget(pMain);
		pRender->ApplyShader(m_spEnv->m_Blur.GetLevel(CRenderBlurFast::LEVELS - 1), pMain,
			WorldFrameShader(kWorldFrameShaderBloomAdd), 2, &m_renderContext, nullptr);
	}
	pMain->PrepareForSampling();
	if (pHost)
		pHost->CompositeToScaledTarget(pMain, m_spEnv->m_fExposure > 0.0f ? WorldFrameShader(kWorldFrameShaderToneMap) : nullptr,
			&m_renderContext);
	pFactory->m_uiMode = 0;
	CloseWorldFrameDraw3D(2);
}

void CGameWorld::RenderPasses(CSGCamera* pCamera) {
	CRender* pRender = CRender::Get();
	if (!pRender)
		return;
	ICustomDrawEventHandler* pHandler = m_pCustomDrawHandler ? m_pCustomDrawHandler : this;
	OpenWorldFrameDraw3D(pCamera);
	if (m_spInstanceEnv)
		m_spInstanceEnv->m_uiFlags |= 1;
	m_renderContext.m_pEnvironment = m_spInstanceEnv;
	m_renderContext.m_uiLayerMask = m_bExtraSceneLayer ? kWorldFrameMaskSceneExtra : kWorldFrameMaskScene;
	if (m_bFloorSlices)
		RenderFloorSlices(pCamera);
	RenderEngineWorld(pCamera, false);
	RenderBackdrop(pCamera, m_vViewFocus);

	m_renderContext.m_uiLayerMask = kWorldFrameMaskLateFirst;
	for (UI32 i = 0; i < m_aCustomDraw.GetCount(); ++i) {
		CRefObject* pEntry = m_aCustomDraw[i];
		if (pEntry && IsKindOf(pEntry, &CGameCharacter::s_ClassDesc))
			continue;
		pHandler->OnCustomDrawObject(pEntry && IsKindOf(pEntry, &CWorldObject::s_ClassDesc)
										 ? static_cast<CWorldObject*>(pEntry)
										 : nullptr);
	}
	pHandler->OnCustomObjectsDrawn();

	TSmartPtr<CSGGroup> spRoot(m_spSceneRoot);
	if (spRoot)
		spRoot->UpdateAndCull(pCamera, &m_renderContext);
	SetWorldFrameStencil(pRender, kWorldFrameStencilMark);
	m_renderContext.m_uiLayerMask = kWorldFrameMaskLateSecond;
	if (spRoot)
		spRoot->UpdateAndCull(pCamera, &m_renderContext);
	SetWorldFrameStencil(pRender, kWorldFrameStencilOff);
	m_renderContext.m_uiLayerMask = kWorldFrameMaskScene;

	DrawEffects(pCamera, m_renderContext);
	pHandler->OnWorldPassDrawn();
	pRender->DrawQueuedCalls(0, kWorldFrameQueued);
	if (m_spSwingTrails)
		m_spSwingTrails->Render(pCamera, m_renderContext);
	if (CParticleManager* pParticles = GetEventParticles()) {
		pParticles->SetCamera(pCamera);
		pParticles->Render(&m_renderContext);
	}
	m_FogRenderer.RenderComposite(pCamera, m_renderContext);
	pRender->DrawQueuedCalls(0, kWorldFrameQueued);
	pRender->DrawLateCalls(0);
	SetWorldFrameStencil(pRender, kWorldFrameStencilTest);
	CloseWorldFrameDraw3D(1);
	SetWorldFrameStencil(pRender, kWorldFrameStencilOff);
}

void CGameWorld::PlaceBackdrop(CSGCamera* pCamera, const Vec3f& focus) {
	CSpatial* pSpatial = m_spBackdrop ? m_spBackdrop->GetSpatial() : nullptr;
	if (!pSpatial)
		return;
	Vec3f position = m_vBackdropOffset;
	if (m_bBackdropScrollZ) {
		const Real half = m_fBackdropScrollHalfSize;
		const Real step = half != 0.0f ? std::fmod(m_fBackdropScroll + 100000.0f - focus.z, half) : 0.0f;
		position.z += focus.z + step - 1.5f * half;
	} else if (pCamera) {
		position = pCamera->GetWorldPosition() + m_vBackdropOffset;
	}
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, position);
	pSpatial->SetTransform(m);
}

void CGameWorld::RenderBackdrop(CSGCamera* pCamera, const Vec3f& focus) {
	if (!m_spBackdrop)
		return;
	EvaluateEnvironment(true);
	PlaceBackdrop(pCamera, focus);
	m_spBackdrop->UpdateFromRoot(pCamera, 0);
	m_spBackdrop->Cull(pCamera, &m_renderContext);
	EvaluateEnvironment(false);
}

void CGameWorld::BlurSceneTarget(IRenderTarget* pTarget) {
	if (!pTarget || !m_spEnv->m_abQualitySwitches[CASWorldEnv::QUALITY_BLOOM])
		return;
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	const UI32 w = pTarget->GetWidth() / 2, h = pTarget->GetHeight() / 2;
	pTarget->PrepareForSampling();
	CRenderBlurFast& blur = m_spEnv->m_Blur;
	// The fast blur runs its fixed five levels whatever the image's width.
	blur.m_bSRGB = pHost && pHost->IsGfxEffectSwitchEnabled();
	blur.SetEnabled(1);
	blur.SetSource(pTarget);
	blur.SetSize(w, h);
	blur.Apply(&m_renderContext, WorldFrameShader(kWorldFrameShaderBloomBlur));
}

} // namespace vorn
