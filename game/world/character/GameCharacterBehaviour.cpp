/*
 * GameCharacterBehaviour.cpp: the character's tick, transform and world
 * messages.
 */
#include "game/world/character/GameCharacter.h"

#include "engine/platform/MathDevice.h"
#include "game/world/GameWorld.h"

#include <algorithm>

namespace vorn {

namespace {

// Misc slots by what happened.
constexpr UI32 kMiscHealthGain = 16;
constexpr UI32 kMiscSecondGain = 19;
constexpr UI32 kMiscHit = 10;
constexpr UI32 kMiscRadiation = 13;
constexpr UI32 kMiscImmune = 22;
constexpr UI32 kMiscPsionic = 26;
constexpr UI32 kMiscFire = 27;
// Radiation keeps burning this long after the hit.
constexpr Real kRadiationSustain = 1.0f;

// Three bands of a gain, small to large, from the first of three slots; a
// gain below 1 has none.
bool CharacterGainSlot(I32 gain, UI32 first, UI32& slot) {
	if (gain < 1)
		return false;
	slot = first + (gain > 50 ? 2 : (gain > 10 ? 1 : 0));
	return true;
}

// Damage bands of a hit (h below 0): small, medium, large.
UI32 CharacterHitSlot(I32 h) { return kMiscHit + (h <= -51 ? 2 : (h <= -11 ? 1 : 0)); }
UI32 CharacterRadiationSlot(I32 h) { return kMiscRadiation + (h <= -16 ? 2 : (h <= -6 ? 1 : 0)); }

bool IsHatchAction(UI32 type) {
	const UI32 kind = type & 0xFFFFFF00u;
	return kind == IGameCharacterUnit::ACTION_HATCH || kind == IGameCharacterUnit::ACTION_HATCH_VENT ||
		kind == IGameCharacterUnit::ACTION_GENERATOR;
}

} // namespace

void CGameCharacter::Tick(Real dt) {
	CWorldActor::Tick(dt);
}

UI32 CGameCharacter::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	return CWorldActor::UpdateTransform(pCamera, parentWorld, uiFlags);
}

void CGameCharacter::UpdateDirtyTransforms() {
}

void CGameCharacter::OnWorldMessage(CWorldMsg& msg) {
	const IGameCharacterUnit* pUnit = GetUnit();
	if (!pUnit)
		return;
	const CObjectCreator* pCreator = msg.GetCreator();
	const UI32 uiClassId = pCreator ? pCreator->GetClassId() : 0;
	if (uiClassId == Notify_Death::s_Creator.GetClassId())
		OnDeathMessage();
	else if (uiClassId == Notify_Damage::s_Creator.GetClassId())
		OnDamageMessage(static_cast<const Notify_Damage&>(msg), *pUnit);
	CWorldActor::OnWorldMessage(msg);
}

void CGameCharacter::OnDeathMessage() {
	if (!m_spPuppet)
		return;
	const I32 count = std::clamp(m_spPuppet->GetDeathCount(), 0, static_cast<I32>(DEATH_FX_COUNT));
	const I32 variant = count > 1 ? RandIntRange(0, count - 1) : 0;
	SCharacterFX& slot = m_deathFX[variant];
	if (slot.bActive)
		PlayDeathEffect(slot);
	m_spPuppet->StartDeath(-GetModelForward(), variant, false);
}

void CGameCharacter::OnDamageMessage(const Notify_Damage& damage, const IGameCharacterUnit& unit) {
	const Vec3f& hitPosition = damage.m_vHitPosition;
	const Vec3f& hitDirection = damage.m_vHitDirection;
	const I32 h = damage.m_iHealthChange;
	UI32 slot = 0;
	// An absorbed hit shows only that it was absorbed.
	if (damage.m_uiImmune.Get() != 0) {
		PlayEffect(m_miscFX[kMiscImmune], hitPosition, hitDirection);
	} else if (h > 0) {
		CharacterGainSlot(h, kMiscHealthGain, slot);
		PlayEffect(m_miscFX[slot], GetCenter(), GetModelForward());
	} else if (h == 0) {
		if (CharacterGainSlot(damage.m_iSecondChange, kMiscSecondGain, slot))
			PlayEffect(m_miscFX[slot], GetCenter(), GetModelForward());
	} else if (damage.m_uiKind.Get() == Notify_Damage::KIND_RADIATION) {
		SustainEffect(m_miscFX[CharacterRadiationSlot(h)], kRadiationSustain, hitPosition);
	} else if (damage.m_uiKind.Get() == Notify_Damage::KIND_FIRE) {
		PlayEffect(m_miscFX[kMiscFire], hitPosition, hitDirection);
	} else if (damage.m_uiKind.Get() == Notify_Damage::KIND_PSIONIC) {
		PlayEffect(m_miscFX[kMiscPsionic], hitPosition, hitDirection);
	} else {
		PlayEffect(m_miscFX[CharacterHitSlot(h)], hitPosition, hitDirection);
		// A hatching body plays no hit reaction; a quarter of the maximum
		// health or more is a full one.
		if (!IsHatchAction(unit.GetActionType()) && m_spPuppet) {
			const Real maxHealth = std::max(static_cast<Real>(unit.GetMaxHitPoints()), 0.0001f);
			const Real weight = std::clamp(static_cast<Real>(-h) / (maxHealth * 0.25f), 0.0f, 1.0f);
			m_spPuppet->PlayHit(hitPosition, hitDirection, weight);
		}
	}
}

bool CGameCharacter::IsHiddenByFog() const {
	const CGameWorld* pWorld = GetGameWorld();
	const IGameCharacterUnit* pUnit = GetUnit();
	if (!pWorld || !pUnit || !pWorld->IsFogOfWarOn() || !pWorld->IsFogOfWarReady())
		return false;
	return !pUnit->IsDead() && (pUnit->GetEntityFlags() & IGameCharacterUnit::ENTITY_SPOTTED) == 0;
}

} // namespace vorn
