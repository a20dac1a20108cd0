/*
 * GameCharacterEffects.cpp: playing the character's effect slots, footsteps,
 * muzzle flashes, status loops and swamp sinking.
 */
#include "game/world/character/GameCharacter.h"

#include "game/world/GameWorld.h"

#include <algorithm>

namespace vorn {

namespace {

// Slot sounds follow the character; these are the trigger's defaults.
constexpr Real kCharacterSlotHold = -1.0f;
constexpr Real kCharacterSlotPitch = 0.0f;
constexpr Real kCharacterSlotVolume = 1.0f;

} // namespace

TSmartPtr<CDBGameFX> CGameCharacter::CreateSlotInstance(const SCharacterFX& slot) const {
	CGameWorld* pWorld = GetGameWorld();
	if (!pWorld || !slot.def.IsValid())
		return TSmartPtr<CDBGameFX>();
	return pWorld->GetEffects().CreateFX(slot.def);
}

void CGameCharacter::PlayEffect(SCharacterFX& slot, const Vec3f& position, const Vec3f& direction) {
	if (!slot.bActive)
		return;
	if (slot.emitter.IsBound()) {
		slot.emitter.PlayAt(position, kCharacterSlotHold, kCharacterSlotPitch, kCharacterSlotVolume);
		return;
	}
	// Fire and forget: the effects container keeps the instance until it ends.
	if (TSmartPtr<CDBGameFX> spInstance = CreateSlotInstance(slot)) {
		spInstance->SetAutoRelease(true);
		spInstance->AttachTo(this, position, direction);
	}
}

void CGameCharacter::SustainEffect(SCharacterFX& slot, Real fSeconds, const Vec3f& position) {
	if (!slot.bActive)
		return;
	if (slot.emitter.IsBound()) {
		slot.emitter.PlayAt(position, kCharacterSlotHold, kCharacterSlotPitch, kCharacterSlotVolume);
		return;
	}
	if (!slot.spInstance) {
		slot.spInstance = CreateSlotInstance(slot);
		if (!slot.spInstance)
			return;
		slot.spInstance->SetFollowObject(this);
		slot.spInstance->SetAutoRelease(false);
		slot.spInstance->SetOwner(this);
	}
	slot.spInstance->SetPosition(position);
	slot.spInstance->SetDirection(GetModelForward());
	slot.fSustain = std::max(slot.fSustain, fSeconds);
}

void CGameCharacter::PlayDeathEffect(SCharacterFX& slot) {
	if (!slot.bActive)
		return;
	TSmartPtr<CDBGameFX> spInstance = CreateSlotInstance(slot);
	if (!spInstance)
		return;
	spInstance->SetPosition(GetCenter());
	spInstance->SetDirection(GetModelForward());
	spInstance->AttachToNode(slot.pAttachNode.Get());
	spInstance->SetAutoRelease(true);
	spInstance->SetOwner(this);
	spInstance->SetFollowObject(this);
}

void CGameCharacter::UpdateEffects(Real dt) {
	(void)dt;
}

} // namespace vorn
