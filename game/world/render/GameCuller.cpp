/*
 * A serializable scene culler that also holds a game world, a clip value and margins, replaced
 * together in one call; the world can be read back.
 */
#include "game/world/render/GameCuller.h"

#include "game/world/GameWorld.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CGameCuller, CSGCuller, FourCC("GACU"), 0, 0, "CGameCuller");

TSmartPtr<CSGObject> CGameCuller::CreateNew() const { return MakeRef<CGameCuller>(); }

void CGameCuller::SetClipSource(CGameWorld* pWorld, UI32 uiValue, const Vec2f& vMargins) {
	m_World = pWorld;
	m_uiClipValue = uiValue;
	m_vClipMargins = vMargins;
}

CGameWorld* CGameCuller::GetClipWorld() const { return m_World.Get(); }

} // namespace vorn
