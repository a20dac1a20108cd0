#include "game/world/camera/BaseCampCamera.h"

#include "game/world/GameWorld.h"

namespace vorn {

VORN_DEFINE_CLASS(CBaseCampCamera, CRefObject);

CBaseCampCamera::CBaseCampCamera(CGameWorld* pWorld) : m_pWorld(pWorld) {}

CBaseCampCamera::~CBaseCampCamera() {}

void CBaseCampCamera::Update(Real dt) { (void)dt; }

void CBaseCampCamera::ApplyToCamera(CSGCamera* pCamera) { (void)pCamera; }

} // namespace vorn
