/*
 * GameCharacterEffects.cpp: playing the character's effect slots, footsteps,
 * muzzle flashes, status loops and swamp sinking.
 */
#include "game/world/character/GameCharacter.h"

namespace vorn {

void CGameCharacter::PlayEffect(SCharacterFX& slot, const Vec3f& position, const Vec3f& direction) {
	(void)slot;
	(void)position;
	(void)direction;
}

void CGameCharacter::SustainEffect(SCharacterFX& slot, Real fSeconds, const Vec3f& position) {
	(void)slot;
	(void)fSeconds;
	(void)position;
}

void CGameCharacter::PlayDeathEffect(SCharacterFX& slot) {
	(void)slot;
}

void CGameCharacter::UpdateEffects(Real dt) {
	(void)dt;
}

} // namespace vorn
