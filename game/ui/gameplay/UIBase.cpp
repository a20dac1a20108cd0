/*
 * The constructor and later world changes share SetWorld, so both replace null with a new empty
 * world.
 */
#include "game/ui/gameplay/UIBase.h"

#include "game/world/GameWorld.h"

namespace vorn {

VORN_DEFINE_CLASS(CUIBase, CRefObject);

CUIBase::CUIBase(CGameWorld* pWorld) { SetWorld(pWorld); }

CUIBase::~CUIBase() {}

void CUIBase::SetWorld(CGameWorld* pWorld) {
	m_spWorld = pWorld ? TSmartPtr<CGameWorld>(pWorld) : MakeRef<CGameWorld>();
}

} // namespace vorn
