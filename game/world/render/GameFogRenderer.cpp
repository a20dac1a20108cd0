// The shadow view record: the render environment's shadow target.
#include "game/world/render/GameFogRenderer.h"

#include "engine/render/Render.h"
#include "game/world/env/WorldEnv.h"

namespace vorn {

void SViewVolume::Render(CWorld& world, CSGCamera* pCamera, CASWorldEnv& env, Real range) {
	(void)world;
	(void)pCamera;
	(void)range;
	CRender* pRender = CRender::Get();
	if (!pRender)
		return;
	const I32 size = env.m_iSizeValue < MAX_SHADOW_SIZE ? env.m_iSizeValue : MAX_SHADOW_SIZE;
	if (size <= 0)
		return;
	IRenderTarget* pTarget = env.m_spShadowTarget;
	if (pTarget && pTarget->GetWidth() == UI32(size) && pTarget->GetHeight() == UI32(size))
		return;
	// A depth texture, clamped at its edges: the shadow test reads depth.
	SRenderTargetDesc desc;
	desc.m_iType = 3;
	desc.m_uiFlags = 0x18;
	desc.m_iWidth = size;
	desc.m_iHeight = size;
	env.m_spShadowTarget = pRender->CreateRenderTarget(desc);
}

} // namespace vorn
