/*
 * GameCharacterBehaviour.cpp: the character's tick, transform and world
 * messages.
 */
#include "game/world/character/GameCharacter.h"

namespace vorn {

void CGameCharacter::Tick(Real dt) {
	CWorldActor::Tick(dt);
}

UI32 CGameCharacter::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	return CWorldActor::UpdateTransform(pCamera, parentWorld, uiFlags);
}

void CGameCharacter::UpdateDirtyTransforms() {
}

void CGameCharacter::OnWorldMessage(CWorldMsg& msg) {
	CWorldActor::OnWorldMessage(msg);
}

bool CGameCharacter::IsHiddenByFog() const {
	return false;
}

} // namespace vorn
