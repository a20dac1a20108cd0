/*
 * GameWorldLightMap.cpp: the two top-down textures the game's shaders read
 * about the ground around the player. The fog-of-war target gathers every
 * area ever revealed in the mission (one texel per world unit of the fog
 * area, never cleared while it lives); the light map is a small square
 * around the view focus whose colour is the light falling on the ground and
 * whose alpha is what the squad sees now (1 in sight, 0.75 explored, 0
 * unexplored or outside the level). Both are drawn every frame by Render,
 * fog first; the light map and its texture matrix go to the render
 * environment for the shaders.
 */
#include "engine/draw/DrawBase.h"
#include "engine/render/Render.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/TextureManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/draw/Draw3D.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"

#include <cmath>

namespace vorn {

namespace {

constexpr const char* kFogBrushNode = "/game.special";
constexpr const char* kFogBrushKey = "fow_blurred";
// The game's fog shader ("aFOW", letters in memory order): it writes what
// the brush and the fog target hold into the light map's alpha.
constexpr I32 kFogShaderId = 0x574F4661;
constexpr I32 kFogTargetSide = 1024;
constexpr UI32 kFogTargetFlags = 1118;
constexpr UI32 kLightMapFlags = 95;
constexpr I32 kLightMapFormat = 1;
constexpr I32 kLightMapFormatFeature = 3;
constexpr UI32 kLightDrawQuads = 1024;
// The light batcher's square, whatever the light map's texel count.
constexpr Real kLightDrawSide = 1024.0f;
constexpr Real kLightDrawCentre = 512.0f;
constexpr UI32 kLightPassMask = 0x80000004;
constexpr UI32 kLightPassAfterMask = 0x00000004;
constexpr UI32 kLightQueuedPasses = 11;
// The ground explored earlier: 0.75 of full sight.
constexpr UI32 kExploredAlpha = 191;
constexpr UI32 kCentredAlign = ALIGN_HCENTER | ALIGN_VCENTER;
// A focus nearer the camera than this gives no scale to draw the map at.
constexpr Real kLightMapMinDistance = 1e-4f;
constexpr Real kLightCameraHeight = 50.0f;
constexpr Real kLightCameraNear = 1.0f;
constexpr Real kLightCameraFar = 100.0f;
// The camera-derived scale: texture units per world unit at distance 1
// and projection scale 1.
constexpr Real kLightMapCameraScale = 0.52f;

SRenderTargetDesc FogTargetDesc() { return WorldTargetDesc(0, kFogTargetFlags, kFogTargetSide, kFogTargetSide, 1); }

SRenderTargetDesc LightMapDesc(I32 side, bool bFeature) {
	SRenderTargetDesc desc = WorldTargetDesc(0, kLightMapFlags, side, side, 1);
	desc.m_aAttachments[0].m_iFormat = bFeature ? kLightMapFormatFeature : kLightMapFormat;
	return desc;
}

// Where the light map sits this frame: texture units per world unit and
// the focus snapped to its texels.
struct SLightMapPlace {
	Real m_fScale = 0.0f;
	Real m_fFocusX = 0.0f;
	Real m_fFocusZ = 0.0f;
	// The light batcher's 1024-unit square: x' = x * scale + offset.
	Vec2f Scale() const { return Vec2f(kLightDrawSide * m_fScale, -kLightDrawSide * m_fScale); }
	Vec2f Offset() const {
		return Vec2f(kLightDrawCentre - kLightDrawSide * m_fScale * m_fFocusX,
			kLightDrawCentre + kLightDrawSide * m_fScale * m_fFocusZ);
	}
	Vec2f Map(Real x, Real z) const {
		return Vec2f(kLightDrawCentre + (x - m_fFocusX) * kLightDrawSide * m_fScale,
			kLightDrawCentre - (z - m_fFocusZ) * kLightDrawSide * m_fScale);
	}
};

// False when the scale comes from the camera and the focus lies on it
// (the view focus falls back to the camera's position): there is no
// scale to draw at, and dividing would put infinities into the matrix.
bool FindLightMapPlace(Real fFixedScale, const CSGCamera* pCamera, const Vec3f& focus, UI32 uiWidth, UI32 uiHeight,
	SLightMapPlace& out) {
	Real c = fFixedScale;
	if (!(c > 0.0f)) {
		const Real distance = (focus - pCamera->GetWorldPosition()).Length() * pCamera->GetProjectionParams().m_fScaleX;
		if (!(distance >= kLightMapMinDistance) || !std::isfinite(distance))
			return false;
		c = kLightMapCameraScale / distance;
	}
	const Real cw = c * Real(uiWidth), ch = c * Real(uiHeight);
	if (!std::isfinite(c) || !(cw > 0.0f) || !(ch > 0.0f))
		return false;
	out.m_fScale = c;
	out.m_fFocusX = std::trunc(focus.x * cw) / cw;
	out.m_fFocusZ = std::trunc(focus.z * ch) / ch;
	return true;
}

// The scrolling backdrop follows the focus along z in steps of its half
// size, shifted by the scroll; a half size of 0 only follows the focus.
Matrix43 ScrollingBackdropPlace(const Vec3f& offset, Real scroll, Real halfSize, const Vec3f& focus) {
	Vec3f position = offset;
	position.z += focus.z - 1.5f * halfSize;
	if (halfSize != 0.0f)
		position.z += std::fmod(scroll + 100000.0f - focus.z, halfSize);
	Matrix43 placed = Matrix43::Identity();
	placed.SetRow(3, position);
	return placed;
}

CTexture* FindFogBrush(const DBRef& special) {
	CRefObject* pFound = special.IsValid() ? special.FindResource(DBUrl(kFogBrushKey)) : nullptr;
	return pFound && IsKindOf(pFound, &CTexture::s_ClassDesc) ? static_cast<CTexture*>(pFound) : nullptr;
}

} // namespace

void CGameWorld::RenderFogOfWar(CSGCamera* pCamera) {
	CRender* pRender = CRender::Get();
	if (!m_bFogOfWar || !pCamera || !m_bFogOfWarReady || !m_spEnv || !pRender)
		return;
	CTexture* pBrush = FindFogBrush(ResolveAbsolute(kFogBrushNode));
	if (m_spEnv->m_spFogTarget) {
		pRender->SetClearColor(Color4(1.0f, 1.0f, 1.0f, 0.0f));
		pRender->SetRenderTarget(m_spEnv->m_spFogTarget.Get(), RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
	} else {
		m_spEnv->m_spFogTarget = pRender->CreateRenderTarget(FogTargetDesc());
		if (!m_spEnv->m_spFogTarget)
			return;
		pRender->SetClearColor(Color4(0.0f, 0.0f, 0.0f, 0.0f));
		pRender->SetRenderTarget(m_spEnv->m_spFogTarget.Get(), RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	}
	if (CDrawBase* pDraw = m_spFogDraw) {
		pDraw->DrawBegin(__FILE__, "RenderFogOfWar", __LINE__);
		pDraw->SetView(Rect(0.0f, 0.0f, Real(m_viFogSize[0]), Real(m_viFogSize[1])), false);
		pDraw->SetPixelSnap(false);
		pDraw->m_uiAlign = kCentredAlign;
		pDraw->m_auiColors[0] = PackColor(255, 255, 255, 255);
		pDraw->SetBlendMode(BLEND_MAXVAL);
		// One fog-target pixel per world unit, the fog area's centre on the
		// target's centre.
		const Real originX = 0.5f * Real(m_viFogSize[0]) - Real(m_viFogOrigin[0]);
		const Real originZ = 0.5f * Real(m_viFogSize[1]) - Real(m_viFogOrigin[1]);
		auto drawCircle = [&](const Vec3f& c) {
			pDraw->DrawTextureXYWH(pBrush, 0, originX + c.x, originZ + c.y, 2.0f * c.z, 2.0f * c.z);
		};
		if (m_bFogRedrawAll) {
			for (UI32 i = 0; i < m_aRevealExplored.GetCount(); ++i)
				drawCircle(m_aRevealExplored[i]);
			m_bFogRedrawAll = 0;
		}
		for (UI32 i = 0; i < m_aRevealNow.GetCount(); ++i)
			drawCircle(m_aRevealNow[i]);
		pDraw->SetBlendMode(BLEND_NORMAL);
		pDraw->DrawEnd(__FILE__, "RenderFogOfWar", __LINE__, 0);
	}
	pRender->DrawQueuedCalls(0, kLightQueuedPasses);
}

void CGameWorld::RenderLights(CSGCamera* pCamera, const Vec3f& focus) {
	CRender* pRender = CRender::Get();
	if (!pCamera || !m_spEnv || !pRender)
		return;
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	// The map is out of the environment while it is drawn, so nothing that
	// draws into it samples it.
	TSmartPtr<IRenderTarget> spMap = m_spEnv->m_spLightMap;
	m_spEnv->m_spLightMap = nullptr;
	const I32 side = m_spEnv->m_iLightMapSize;
	if (!spMap || I32(spMap->GetWidth()) != side || I32(spMap->GetHeight()) != side) {
		spMap = nullptr;
		spMap = pRender->CreateRenderTarget(LightMapDesc(side, pHost && pHost->IsGfxEffectSwitchEnabled()));
	}
	if (!spMap)
		return;
	if (!m_spLightDraw && pHost) {
		m_spLightDraw = pHost->CreateDraw2D(1, I32(kLightDrawQuads)).Get();
	}
	if (m_spLightDraw)
		m_spLightDraw->SetView(Rect(0.0f, 0.0f, kLightDrawSide, kLightDrawSide), false);
	SLightMapPlace place;
	if (!FindLightMapPlace(m_fLightMapScale, pCamera, focus, spMap->GetWidth(), spMap->GetHeight(), place)) {
		m_spEnv->m_spLightMap = spMap;
		return;
	}
	const Real c = place.m_fScale, fx = place.m_fFocusX, fz = place.m_fFocusZ;

	const Real baseAlpha = (m_bFogOfWar && m_bFogOfWarReady) ? 0.0f : 1.0f;
	pRender->DrawQueuedCalls(0, kLightQueuedPasses);
	pRender->SetClearColor(m_fLightningIntensity > 0.0f ? Color4(baseAlpha, 0.15f, 0.15f, 0.25f)
														: Color4(baseAlpha, 0.0f, 0.0f, 0.0f));
	pRender->SetColorMask(true, true, true, true);
	pRender->SetRenderTarget(spMap.Get(), RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	// The light passes leave the alpha, which is the visibility, alone.
	pRender->SetColorMask(true, true, true, false);
	if (CDrawBase* pDraw = m_spLightDraw) {
		pDraw->SetAlphaWrite(false);
		pDraw->SetPixelSnap(false);
		pDraw->DrawBegin(__FILE__, "RenderLights", __LINE__);
		pDraw->SetBlendMode(BLEND_NORMAL);
		pDraw->DrawEnd(__FILE__, "RenderLights", __LINE__, 0);
	}

	if (!m_spLightCamera)
		m_spLightCamera = new CSGCamera();
	CSGCamera* pLight = m_spLightCamera;
	pLight->SetOrthographic(1.0f / c, 1.0f / c, kLightCameraNear, kLightCameraFar);
	const Vec3f at(fx, focus.y, fz);
	pLight->LookAt(Vec3f(fx, focus.y + kLightCameraHeight, fz), at, Vec3f(0.0f, 0.0f, 1.0f));
	// The map is the ground seen from above in a mirror: x grows to the
	// right while z grows upward, as the shaders read it (u with x, v with
	// z). A view straight down shows x growing to the left, so the camera's
	// frame is reflected; this engine's view keeps depth along the frame's
	// z axis, so the reflection goes into x and the ground stays in front.
	Matrix43 placed = pLight->GetTransform();
	placed.SetRow(0, placed.Row(0) * -1.0f);
	pLight->SetTransform(placed);
	pLight->UpdateProjection();

	SSGRenderContext& context = GetRenderContext();
	const UI32 previousMask = context.m_uiLayerMask;
	context.m_uiLayerMask = kLightPassMask;
	// A scrolling backdrop (clouds, water) also lights the ground below it.
	if (m_bBackdropScrollZ && m_spBackdrop) {
		if (IsKindOf(m_spBackdrop.Get(), &CSGSpatial::s_ClassDesc))
			static_cast<CSGSpatial*>(m_spBackdrop.Get())
				->SetTransform(ScrollingBackdropPlace(m_vBackdropOffset, m_fBackdropScroll, m_fBackdropScrollHalfSize, focus));
		m_spBackdrop->UpdateTransformRoot(pLight, 0);
		m_spBackdrop->Cull(pLight, &context);
	}
	CDraw3D* pDraw3D = pHost ? pHost->GetDraw3D(0) : nullptr;
	if (pDraw3D)
		pDraw3D->Begin3D(pLight);
	CWorld::Render(pLight, true);
	context.m_uiLayerMask = kLightPassAfterMask;
	if (pDraw3D)
		pDraw3D->End3D();
	pRender->DrawQueuedCalls(0, kLightQueuedPasses);
	pRender->DrawLateCalls(0);
	context.m_uiLayerMask = previousMask;

	if (CDrawBase* pDraw = m_spLightDraw) {
		pDraw->DrawBegin(__FILE__, "RenderLights", __LINE__);
		pDraw->SetPixelSnap(false);
		pDraw->SetBlendMode(BLEND_ADD);
		if (m_spLights)
			m_spLights->RenderLightSprites(*pDraw, place.Scale(), place.Offset());
		pDraw->SetBlendMode(BLEND_NORMAL);
		pDraw->DrawEnd(__FILE__, "RenderLights", __LINE__, 0);
	}
	pRender->DrawQueuedCalls(0, kLightQueuedPasses);
	pRender->SetColorMask(true, true, true, true);
	if (m_spLightDraw)
		m_spLightDraw->SetAlphaWrite(true);

	RenderCurrentFogOfWar(spMap.Get(), pCamera, focus);

	// u = 0.5 + c (x - fx), v = 0.5 + s c (z - fz), the third coordinate the
	// height above the focus; s follows the device's target orientation.
	const Real s = pRender->IsRenderTargetFlippedY() ? 1.0f : -1.0f;
	TMatrix44<float> m = TMatrix44<float>::Identity();
	m(0, 0) = c;
	m(1, 1) = 0.0f;
	m(2, 2) = 0.0f;
	m(2, 1) = s * c;
	m(1, 2) = 1.0f;
	m(3, 0) = 0.5f - c * fx;
	m(3, 1) = 0.5f - s * c * fz;
	m(3, 2) = -focus.y;
	m_spEnv->m_mLightMap = m;
	m_spEnv->m_spLightMap = spMap;
}

void CGameWorld::RenderCurrentFogOfWar(IRenderTarget* pMap, CSGCamera* pCamera, const Vec3f& focus) {
	CRender* pRender = CRender::Get();
	CDrawBase* pDraw = m_spLightDraw;
	if (!m_bFogOfWar || !pCamera || !m_bFogOfWarReady || !pMap || !pDraw || !pRender)
		return;
	CTexture* pBrush = FindFogBrush(ResolveAbsolute(kFogBrushNode));
	SLightMapPlace place;
	if (!FindLightMapPlace(m_fLightMapScale, pCamera, focus, pMap->GetWidth(), pMap->GetHeight(), place))
		return;
	const Real k = kLightDrawSide * place.m_fScale;

	pRender->SetRenderTarget(pMap, RENDER_LOAD_KEEP, RENDER_LOAD_KEEP);
	pDraw->DrawBegin(__FILE__, "RenderCurrentFogOfWar", __LINE__);
	// Only the alpha, the visibility, is written here.
	pRender->SetColorMask(false, false, false, true);
	pDraw->SetShader(kFogShaderId);
	pDraw->SetAlphaWrite(true);
	pDraw->SetColorWrite(false);
	pDraw->SetPixelSnap(false);
	pDraw->SetBlendMode(BLEND_MAXVAL);
	pDraw->m_uiAlign = kCentredAlign;
	pDraw->m_auiColors[0] = PackColor(255, 255, 255, 255);
	for (UI32 i = 0; i < m_aRevealNow.GetCount(); ++i) {
		const Vec3f& circle = m_aRevealNow[i];
		const Vec2f at = place.Map(circle.x, circle.y);
		const Real size = std::fabs(2.0f * circle.z * k);
		pDraw->DrawTextureXYWH(pBrush, 0, at.x, at.y, size, size);
	}

	const bool bFlippedY = pRender->IsRenderTargetFlippedY() != 0;
	if (IRenderTarget* pFog = m_spEnv ? m_spEnv->m_spFogTarget.Get() : nullptr) {
		const Vec2f at = place.Map(Real(m_viFogOrigin[0]), Real(m_viFogOrigin[1]));
		pDraw->SetBlendMode(BLEND_ADD);
		pDraw->m_auiColors[0] = PackColor(255, 255, 255, kExploredAlpha);
		pDraw->DrawTextureXYWH(pFog->GetTexture(), bFlippedY ? 0u : UI32(DRAW_FLIP_Y), at.x, at.y,
			std::fabs(Real(m_viFogSize[0]) * k), std::fabs(Real(m_viFogSize[1]) * k));
	}

	// Nothing outside the level is ever in sight.
	const Real edgeAlpha = (m_bFogOfWar && m_bFogOfWarReady) ? 0.0f : 1.0f;
	const Vec2f a = place.Map(m_rcLevelBounds.m_fMinX, m_rcLevelBounds.m_fMinZ);
	const Vec2f b = place.Map(m_rcLevelBounds.m_fMaxX, m_rcLevelBounds.m_fMaxZ);
	const Real left = std::fmin(a.x, b.x), right = std::fmax(a.x, b.x);
	const Real top = std::fmin(a.y, b.y), bottom = std::fmax(a.y, b.y);
	const Real w = pDraw->GetScreenRect().w, h = pDraw->GetScreenRect().h;
	pDraw->SetBlendMode(BLEND_REPLACE);
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = PackColor(0, 0, 0, UI32(255.0f * edgeAlpha));
	if (top > 0.0f)
		pDraw->FillRect(0, 0, 0.0f, 0.0f, w, top);
	if (bottom < h)
		pDraw->FillRect(0, 0, 0.0f, bottom, w, h - bottom);
	if (left > 0.0f)
		pDraw->FillRect(0, 0, 0.0f, 0.0f, left, h);
	if (right < w)
		pDraw->FillRect(0, 0, right, 0.0f, w - right, h);

	pDraw->SetBlendMode(BLEND_NORMAL);
	pDraw->ResetShader();
	pDraw->SetColorWrite(true);
	pDraw->DrawEnd(__FILE__, "RenderCurrentFogOfWar", __LINE__, 0);
	pRender->DrawQueuedCalls(0, kLightQueuedPasses);
	pRender->SetColorMask(true, true, true, true);
}

} // namespace vorn
