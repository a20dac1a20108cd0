// CGameWorld: the frame through a camera, built from the render
// environment's targets and composited through the post passes.
#include "game/world/GameWorld.h"

#include "engine/render/Render.h"

namespace vorn {

// Without a camera of its own the call uses the world's. The handler and the flag hold for this
// one frame only: they are set before Render reads them and cleared straight after, so a later
// Render falls back to the world itself.
void CGameWorld::RenderFromCamera(CSGCamera* pCamera, ICustomDrawEventHandler* pHandler, UI8 value) {
	if (!pCamera)
		pCamera = m_spCamera;
	if (pCamera) {
		// Must come before the parameters are read, or the environment would receive the scales of
		// an earlier state.
		pCamera->UpdateProjection();
		const SProjectionParams& projection = pCamera->GetProjectionParams();
		const CRender* pRender = CRender::Get();
		const bool bFlipped = pRender && pRender->IsRenderTargetFlippedY() != 0;
		const Real far = pCamera->GetFar();
		m_spEnv->m_afProjection[0] = projection.m_fScaleX;
		// The sign of the vertical scale follows the render target's orientation.
		m_spEnv->m_afProjection[1] = bFlipped ? projection.m_fScaleY : -projection.m_fScaleY;
		m_spEnv->m_afProjection[2] = far;
		// The reciprocal of the far distance, 0.005 for 200; a far distance of 0 gives 0 instead
		// of a division by zero.
		m_spEnv->m_afProjection[3] = far != 0.0f ? 1.0f / far : 0.0f;
	}
	m_iExtraRenderFlag = value;
	m_pCustomDrawHandler = pHandler;
	UpdateViewFocus(pCamera);
	Render(pCamera, false);
	m_pCustomDrawHandler = nullptr;
	m_iExtraRenderFlag = 0;
}

void CGameWorld::Render(CSGCamera* pCamera, bool bDrawNow) {
	(void)bDrawNow;
	// The three callbacks below run in a fixed order after the clear and the camera's Apply, and
	// they run even when there is no renderer.
	ICustomDrawEventHandler* pHandler = m_pCustomDrawHandler ? m_pCustomDrawHandler : this;
	if (CRender* pRender = CRender::Get()) {
		pRender->SetRenderTarget(nullptr, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
		pRender->SetClearColor(Color4(1.0f, 0.0f, 0.0f, 0.0f));
		pRender->Clear(true, true);
	}
	if (pCamera)
		pCamera->Apply();
	pHandler->OnCustomObjectsDrawn();
	pHandler->OnWorldPassDrawn();
	pHandler->OnWorldDrawn();
}

void CGameWorld::BeginRender(CSGCamera* pCamera, bool bDrawNow) { CWorld::BeginRender(pCamera, bDrawNow); }

void CGameWorld::DrawEffects(CSGCamera* pCamera, SSGRenderContext& context) {
	(void)pCamera;
	(void)context;
}

void CGameWorld::RenderScenePass(CSGCamera* pCamera) { (void)pCamera; }

void CGameWorld::RenderFloorSlices(CSGCamera* pCamera) { (void)pCamera; }

void CGameWorld::RenderFloorSlice(I32 k, CSGCamera* pCamera, Real yOffset) {
	(void)k;
	(void)pCamera;
	(void)yOffset;
}

void CGameWorld::RenderComposite(CSGCamera* pCamera, const Vec3f& focus, I32 width, I32 height) {
	(void)pCamera;
	(void)focus;
	(void)width;
	(void)height;
}

void CGameWorld::RenderPasses(CSGCamera* pCamera) { (void)pCamera; }

void CGameWorld::RenderBackdrop(CSGCamera* pCamera, const Vec3f& focus) {
	(void)pCamera;
	(void)focus;
}

void CGameWorld::BlurSceneTarget(IRenderTarget* pTarget) { (void)pTarget; }

} // namespace vorn
