// CGameWorld: the light map around the view focus and the fog-of-war
// target it reads the explored ground from.
#include "game/world/GameWorld.h"

namespace vorn {

void CGameWorld::RenderFogOfWar(CSGCamera* pCamera) { (void)pCamera; }

void CGameWorld::RenderLights(CSGCamera* pCamera, const Vec3f& focus) {
	(void)pCamera;
	(void)focus;
}

void CGameWorld::RenderCurrentFogOfWar(IRenderTarget* pLightMap, CSGCamera* pCamera, const Vec3f& focus) {
	(void)pLightMap;
	(void)pCamera;
	(void)focus;
}

} // namespace vorn
