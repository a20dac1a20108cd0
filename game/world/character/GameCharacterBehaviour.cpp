/*
 * GameCharacterBehaviour.cpp: the character's tick, transform and world
 * messages.
 */
#include "game/world/character/GameCharacter.h"

#include "engine/platform/MathDevice.h"
#include "game/world/GameWorld.h"

#include "engine/scene/objects/SGSpatial.h"
#include "engine/scene/objects/SGUtil.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace vorn {

namespace {

// Misc slots by what happened.
constexpr UI32 kBehaviourMiscHatch = 0;
constexpr UI32 kBehaviourMiscHatchVent = 1;
constexpr UI32 kBehaviourMiscAttackFired = 6;
constexpr UI32 kBehaviourMiscAttackAlternate = 7;
constexpr UI32 kBehaviourMiscAttackPending = 8;
constexpr UI32 kBehaviourMiscSpecialAttack = 9;
// The gain and hit constants are each the first of three consecutive slots: 16 to 18, 19 to 21, 10
// to 12 and 13 to 15. The slot helpers below add 0, 1 or 2, so the two slots after each base must
// stay free for its bands.
constexpr UI32 kBehaviourMiscHealthGain = 16;
constexpr UI32 kBehaviourMiscSecondGain = 19;
constexpr UI32 kBehaviourMiscHit = 10;
constexpr UI32 kBehaviourMiscRadiation = 13;
constexpr UI32 kBehaviourMiscImmune = 22;
constexpr UI32 kBehaviourMiscPsionic = 26;
constexpr UI32 kBehaviourMiscFire = 27;
// Radiation keeps burning this long after the hit.
constexpr Real kBehaviourRadiationSustain = 1.0f;
// Loops are kept alive this long past their last tick.
constexpr Real kBehaviourLoopSustain = 0.25f;
// Without a muzzle the unit aims from this high above its feet.
constexpr Real kBehaviourAimHeight = 1.45f;
constexpr Real kBehaviourMinSpeed = 0.0001f;
constexpr Real kBehaviourMinSpeedSq = 0.0001f;
// Standing bodies this close to the unit's heading do not turn.
constexpr Real kBehaviourFacingDot = 1.0f - 0.001f;
constexpr Real kBehaviourSnapDistance = 5.0f;
// Status ids are category times 65536 plus index, so 0x10002 is category 1, index 2.
constexpr UI32 kBehaviourDebuffStunned = 0x10002;
constexpr UI32 kBehaviourDebuffFrozen = 0x10008;
constexpr const char kBehaviourSpecialAttack[] = "special_attack";

// Filled by the action switch in Tick and read by the movement and aiming steps after it. It
// starts afresh each tick, so an action has to set its flags again for as long as it lasts.
struct SCharacterActionFlags {
	// The aim must not be cleared this tick.
	bool bAiming = false;
	// The body keeps the unit's position, does not walk and does not aim.
	bool bHold = false;
	// The body keeps the unit's position and does not walk, but aims.
	bool bPinned = false;
	// Share of the attack's wind-up already passed. AimAtTarget uses it as a blend factor, and
	// only for characters with big_reaim_lower_aim set.
	Real fProgress = 0.0f;
};

Vec3f CharacterFlat(const Vec3f& v) { return Vec3f(v.x, 0.0f, v.z); }

bool IsCharacterSpecialAttack(const String& anim) {
	// The size of the array counts its terminating zero, hence the minus one: 14 characters are
	// compared. This is a prefix test, so "special_attack2" matches too.
	const I32 length = static_cast<I32>(sizeof kBehaviourSpecialAttack) - 1;
	return anim.GetLength() >= length && std::strncmp(anim.GetText(), kBehaviourSpecialAttack, length) == 0;
}

// Three bands of a gain, small to large, from the first of three slots; a
// gain below 1 has none.
bool CharacterGainSlot(I32 gain, UI32 first, UI32& slot) {
	if (gain < 1)
		return false;
	// With first = 16, a gain of 10 gives slot 16, 11 gives 17 and 51 gives 18.
	slot = first + (gain > 50 ? 2 : (gain > 10 ? 1 : 0));
	return true;
}

// Damage bands of a hit (h below 0): small, medium, large.
UI32 CharacterHitSlot(I32 h) { return kBehaviourMiscHit + (h <= -51 ? 2 : (h <= -11 ? 1 : 0)); }
// Radiation has narrower bands: -5 gives slot 13, -6 gives 14 and -16 gives 15.
UI32 CharacterRadiationSlot(I32 h) { return kBehaviourMiscRadiation + (h <= -16 ? 2 : (h <= -6 ? 1 : 0)); }

bool IsCharacterHatchAction(UI32 type) {
	// The low byte is dropped before comparing, so action types that differ only there count as
	// the same kind.
	const UI32 kind = type & 0xFFFFFF00u;
	return kind == IGameCharacterUnit::ACTION_HATCH || kind == IGameCharacterUnit::ACTION_HATCH_VENT ||
		kind == IGameCharacterUnit::ACTION_GENERATOR;
}

} // namespace

// Without a unit nothing runs, not even the base tick. Otherwise effects go first, then the action
// picks flags and weapon, then movement, aiming and the puppet's update follow, and last the body
// is put at the unit's position. The rotation stays the body's own; only the position is copied
// from the unit.
void CGameCharacter::Tick(Real dt) {
	db::CDBGamePersistentEntity* pEntity = m_pUnit.Get();
	IGameCharacterUnit* pUnit = pEntity ? pEntity->GetCharacterUnit() : nullptr;
	if (!pUnit)
		return;
	m_fClock += dt;
	// Runs before the puppet check, so effects go on without a puppet. It also updates m_fSink,
	// which the position steps below use in this same tick.
	UpdateEffects(dt);
	CSpatial* pSpatial = GetSpatial();
	if (!m_spPuppet || !pSpatial) {
		CWorldActor::Tick(dt);
		return;
	}
	const Matrix43& unitMatrix = pEntity->ConstMatrix();
	Matrix43 model = pSpatial->GetTransform();

	if (pUnit->IsDead()) {
		// A unit found dead on a tick that took no time was dead before the
		// character saw it: it lies down at once.
		if (!m_spPuppet->IsDead())
			m_spPuppet->Die(-model.Row(2), 0, !(dt > 0.0f));
		m_spPuppet->Update(dt);
		Vec3f position = unitMatrix.Row(3);
		position.y = m_fSink;
		model.SetRow(3, position);
		pSpatial->SetTransform(model);
		CWorldActor::Tick(dt);
		return;
	}
	if (m_spPuppet->IsDead())
		m_spPuppet->Revive();

	// The weapon for this tick is chosen only further down, so muzzle and flash use the slot left
	// by the last tick, forced to 0 or 1 to keep the index valid.
	const I32 weaponBefore = m_iWeapon == 1 ? 1 : 0;
	const Vec3f centre = GetCenter();
	Vec3f aimOrigin = centre + Vec3f(0.0f, 1.0f, 0.0f);
	if (CSGObject* pMuzzle = m_attackNodes[weaponBefore]) {
		aimOrigin = SG::ComposeWorldMatrix(pMuzzle).Row(3);
		pUnit->SetAimPoint(aimOrigin);
	} else if (pUnit->GetTarget()) {
		pUnit->SetAimOffset(Vec3f(0.0f, kBehaviourAimHeight, 0.0f));
	}

	const UI32 actionId = pUnit->GetActionId();
	// One-shot effects and attacks below hang on this edge; without it they would start again on
	// each tick of the same action. A dead unit returns earlier, so its action ids are not
	// recorded.
	const bool bNewAction = static_cast<I32>(actionId) != m_iLastActionId;
	m_iLastActionId = static_cast<I32>(actionId);

	db::CDBGamePersistentEntity* pOccupied = pUnit->GetOccupied();
	I32 weapon = pOccupied && pUnit->IsOccupyingSniperNest() ? 1 : 0;
	SCharacterActionFlags flags;
	const UI32 action = pUnit->GetActionType() & 0xFFFFFF00u;
	const String& anim = pUnit->GetActionAnim();
	const bool bSpecial = IsCharacterSpecialAttack(anim);
	const Vec3f forward = model.Row(2);
	const Vec3f modelPosition = model.Row(3);
	const Vec3f targetPosition = pUnit->GetTargetPosition();
	const bool bTarget = pUnit->GetTarget() != nullptr;

	switch (action) {
	case IGameCharacterUnit::ACTION_ATTACK_PENDING:
		// An action 0.5 into a duration of 2 gives 0.25. A zero duration counts as complete, which
		// avoids the division.
		flags.fProgress = pUnit->GetActionDuration() > 0.0f ? pUnit->GetActionTime() / pUnit->GetActionDuration() : 1.0f;
		if (bNewAction && m_miscFX[kBehaviourMiscAttackPending].bActive) {
			// Dropping the old instance makes the SustainEffect call below create a new one, so
			// the effect begins from its start instead of carrying on from the previous attack.
			RestartSlot(m_miscFX[kBehaviourMiscAttackPending]);
			m_spPuppet->Attack();
			// Zero starts the muzzle flash. UpdateEffects has already run this tick, so the flash
			// first shows on the next one, unless walking sets the timer to FLT_MAX below.
			m_autoattack[weaponBefore].fElapsed = 0.0f;
		}
		SustainEffect(m_miscFX[kBehaviourMiscAttackPending], kBehaviourLoopSustain, centre);
		flags.bPinned = !pUnit->CanAttackWhileMoving() && !pUnit->IsOperative();
		break;
	case IGameCharacterUnit::ACTION_ATTACK_FIRED:
		// With only the pending effect configured, its start already shot.
		if (bNewAction && (m_miscFX[kBehaviourMiscAttackFired].bActive || !m_miscFX[kBehaviourMiscAttackPending].bActive)) {
			const bool bAlternate = m_spPuppet->m_bAlternatingAttacks && m_spPuppet->m_bAttackToggle;
			PlayEffect(m_miscFX[bAlternate ? kBehaviourMiscAttackAlternate : kBehaviourMiscAttackFired], centre, forward);
			m_spPuppet->Attack();
			m_autoattack[weaponBefore].fElapsed = 0.0f;
		}
		flags.fProgress = 1.0f;
		flags.bPinned = !pUnit->CanAttackWhileMoving() && !pUnit->IsOperative();
		break;
	case IGameCharacterUnit::ACTION_HATCH:
	case IGameCharacterUnit::ACTION_HATCH_VENT:
	case IGameCharacterUnit::ACTION_GENERATOR:
		if (bNewAction) {
			const bool bVent = action == IGameCharacterUnit::ACTION_HATCH_VENT;
			PlayEffect(m_miscFX[bVent ? kBehaviourMiscHatchVent : kBehaviourMiscHatch], centre, forward);
			m_spPuppet->PlayAction(String(bVent ? "HATCH_VENT" : "HATCH"));
		}
		flags.bHold = true;
		flags.bPinned = true;
		flags.bAiming = false;
		break;
	case IGameCharacterUnit::ACTION_ABILITY:
		if (anim.IsEmpty()) {
			m_spPuppet->StopActions();
			if (!bTarget)
				m_spPuppet->StopAiming();
		} else if (bSpecial) {
			// The text is at least as long as the prefix here, so reading its last character is
			// valid. "special_attack2" selects weapon 1.
			if (anim.GetText()[anim.GetLength() - 1] == '2')
				weapon = 1;
			m_spPuppet->Aim(CharacterFlat(targetPosition - modelPosition), 1.0f);
			if (bNewAction) {
				PlayEffect(m_miscFX[kBehaviourMiscSpecialAttack], centre, forward);
				m_spPuppet->Attack();
			}
			flags.bAiming = true;
		} else {
			if (bTarget)
				m_spPuppet->Aim(CharacterFlat(targetPosition - modelPosition), 1.0f);
			m_spPuppet->PlayAction(anim);
			flags.bHold = true;
			if (!bTarget)
				m_spPuppet->StopAiming();
		}
		break;
	default:
		break;
	}

	m_iWeapon = weapon;
	// Shows the chosen weapon's node and hides the others. PrepareRender may still hide the chosen
	// one when the puppet asks for it.
	for (I32 i = 0; i < static_cast<I32>(WEAPON_SLOT_COUNT); ++i) {
		if (i == m_iWeapon)
			SG::Show(m_weaponNodes[i]);
		else
			SG::Hide(m_weaponNodes[i]);
	}

	const Vec3f velocity = pUnit->GetVelocity();
	const Real speedSq = velocity.LengthSq();
	// The limit is on the square, so speeds below 0.01 become exactly 0 and count as standing.
	const Real speed = speedSq < kBehaviourMinSpeedSq ? 0.0f : std::sqrt(speedSq);
	const Real attackTimer = pUnit->GetAttackTimer();
	// The order of these branches is a priority: a held, pinned or occupying body never walks or
	// turns here, even if its unit has a velocity.
	if (flags.bPinned || flags.bHold || pOccupied) {
		m_spPuppet->StopMoving();
	} else if (speed > kBehaviourMinSpeed) {
		m_spPuppet->Move(velocity, speed);
		// No muzzle flash while walking.
		m_autoattack[m_iWeapon].fElapsed = FLT_MAX;
		if (!flags.bAiming)
			m_spPuppet->StopAiming();
		m_spPuppet->CancelTurn();
	} else if (unitMatrix.Row(2).Dot(forward) >= kBehaviourFacingDot || attackTimer > 0.0f) {
		if (!flags.bAiming)
			m_spPuppet->StopAiming();
		m_spPuppet->StopMoving();
	} else {
		m_spPuppet->TurnTowards(unitMatrix.Row(2), true);
		m_spPuppet->StopMoving();
	}

	if (!flags.bHold) {
		if (attackTimer > 0.0f && bTarget) {
			AimAtTarget(*pUnit, aimOrigin, modelPosition, flags.fProgress);
		} else {
			if (!anim.IsEmpty()) {
				if (bTarget)
					m_spPuppet->Aim(CharacterFlat(targetPosition - modelPosition), 1.0f);
				if (!bSpecial)
					m_spPuppet->PlayAction(anim);
				else if (bNewAction)
					m_spPuppet->Attack();
			} else if (!IsCharacterHatchAction(action)) {
				m_spPuppet->StopActions();
			}
			if (!flags.bAiming && !bTarget)
				m_spPuppet->StopAiming();
		}
	}

	// Stunned and frozen bodies stop in their pose.
	if (!pUnit->HasDebuff(kBehaviourDebuffFrozen) && !pUnit->HasDebuff(kBehaviourDebuffStunned))
		m_spPuppet->Update(dt);

	Vec3f position = unitMatrix.Row(3);
	if (!pOccupied)
		position.y = m_fSink;
	// Read again rather than reusing the copy from the start of the tick, so a rotation set by the
	// puppet calls in between is not overwritten.
	model = pSpatial->GetTransform();
	model.SetRow(3, position);
	pSpatial->SetTransform(model);
	CWorldActor::Tick(dt);
}

// Aims the puppet along the line from body to target, shifted to start at the muzzle when that is
// sensible. The direction is left as it was when the target is practically on top of the body.
void CGameCharacter::AimAtTarget(const IGameCharacterUnit& unit, const Vec3f& aimOrigin, const Vec3f& modelPosition,
	Real progress) {
	const Vec3f targetPosition = unit.GetTargetPosition();
	Vec3f d = CharacterFlat(targetPosition - modelPosition);
	// Far enough away, aim from the muzzle rather than from the body, so
	// the shot lines up with the target.
	if (d.LengthSq() > 4.0f) {
		const Vec3f muzzleOffset = aimOrigin - modelPosition;
		// The shift applies only if the target lies ahead of the muzzle too and the muzzle is
		// nearer to the body than the target is; otherwise subtracting the offset could turn the
		// aim around. The offset keeps its height, so a raised muzzle tilts the aim downwards.
		if (d.Dot(CharacterFlat(targetPosition - aimOrigin)) > 0.0f && muzzleOffset.LengthSq() < d.LengthSq())
			d = d - muzzleOffset;
	}
	const Real lengthSq = d.LengthSq();
	// Written as a negated comparison so that NaN also returns, before the division by the length.
	if (!(lengthSq > kBehaviourMinSpeedSq))
		return;
	d = d * (1.0f / std::sqrt(lengthSq));
	if (m_def.GetBool("big_reaim_lower_aim", false)) {
		const Vec3f a = m_spPuppet->GetAimDirection();
		// k is 0 while the new direction is within 90 degrees of the current aim and grows to 1
		// when it is opposite. At 120 degrees the dot is -0.5, so the aim weight is 0.5. Progress
		// moves the direction itself: 0 keeps the old aim, 1 gives the new one.
		const Real k = std::clamp(-a.Dot(d), 0.0f, 1.0f);
		m_spPuppet->Aim(a + (d - a) * progress, 1.0f - k);
	} else {
		m_spPuppet->Aim(d, 1.0f);
	}
}

// Ends whatever the slot is playing, whether it uses an instance or an emitter, and leaves the
// slot ready to be played again.
void CGameCharacter::RestartSlot(SCharacterFX& slot) {
	slot.fSustain = 0.0f;
	if (slot.spInstance) {
		slot.spInstance->SetFollowObject(nullptr);
		slot.spInstance.Release();
	}
	if (slot.emitter.IsBound())
		slot.emitter.StopLoop(false);
}

// Under fog the base class is not called at all and 0 is returned.
UI32 CGameCharacter::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	if (IsHiddenByFog())
		return 0;
	db::CDBGamePersistentEntity* pEntity = m_pUnit.Get();
	const IGameCharacterUnit* pUnit = pEntity ? pEntity->GetCharacterUnit() : nullptr;
	CSpatial* pSpatial = GetSpatial();
	if (pUnit && !pUnit->IsDead() && pSpatial) {
		// Far from its unit (a teleport, a unit moved by hand) the body
		// jumps there whole, turned as the unit is.
		const Vec3f offset = pEntity->ConstMatrix().Row(3) - pSpatial->GetTransform().Row(3);
		// The squared length covers all three axes, so a height difference counts towards the snap
		// distance as well.
		const Real distanceSq = offset.LengthSq();
		if (distanceSq >= kBehaviourMinSpeedSq && std::sqrt(distanceSq) > kBehaviourSnapDistance)
			pSpatial->SetTransform(pEntity->ConstMatrix());
	}
	return CWorldActor::UpdateTransform(pCamera, parentWorld, uiFlags);
}

void CGameCharacter::UpdateDirtyTransforms() {
	IGameCharacterUnit* pUnit = GetUnit();
	if (pUnit && !pUnit->IsDead())
		pUnit->WorldUpdate();
}

// The class id decides the type, and the cast to Notify_Damage relies on that exact match. The
// base class receives every message too, provided there is a unit.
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
	// A highest death type of 2 gives 3 variants, and -1 gives none, which falls back to variant
	// 0. The upper clamp keeps the index inside m_deathFX. Effect and death animation share the
	// same variant.
	const I32 count = std::clamp(m_spPuppet->GetMaxDeathType() + 1, 0, static_cast<I32>(DEATH_FX_COUNT));
	const I32 variant = count > 1 ? RandIntRange(0, count - 1) : 0;
	SCharacterFX& slot = m_deathFX[variant];
	if (slot.bActive)
		PlayDeathEffect(slot);
	m_spPuppet->Die(-GetModelForward(), variant, false);
}

// The first matching case wins: immunity, then a gain, then no net change, then the damage kinds,
// and last a plain hit, the only case with a body reaction.
void CGameCharacter::OnDamageMessage(const Notify_Damage& damage, const IGameCharacterUnit& unit) {
	const Vec3f& hitPosition = damage.m_Hit.m_vPosition;
	const Vec3f& hitDirection = damage.m_Hit.m_vDirection;
	const I32 h = damage.m_iNetChange;
	UI32 slot = 0;
	// An absorbed hit shows only that it was absorbed.
	if (damage.m_bImmune) {
		PlayEffect(m_miscFX[kBehaviourMiscImmune], hitPosition, hitDirection);
	} else if (h > 0) {
		// The result can be ignored because h is at least 1 here, so the slot is always set.
		CharacterGainSlot(h, kBehaviourMiscHealthGain, slot);
		PlayEffect(m_miscFX[slot], GetCenter(), GetModelForward());
	} else if (h == 0) {
		if (CharacterGainSlot(damage.m_iSpare, kBehaviourMiscSecondGain, slot))
			PlayEffect(m_miscFX[slot], GetCenter(), GetModelForward());
	} else if (damage.GetKind() == Notify_Damage::KIND_RADIATION) {
		// SustainEffect keeps the longer of the remaining and the new time, so repeated hits in
		// one band prolong a single instance instead of stacking.
		SustainEffect(m_miscFX[CharacterRadiationSlot(h)], kBehaviourRadiationSustain, hitPosition);
	} else if (damage.GetKind() == Notify_Damage::KIND_FIRE) {
		PlayEffect(m_miscFX[kBehaviourMiscFire], hitPosition, hitDirection);
	} else if (damage.GetKind() == Notify_Damage::KIND_PSIONIC) {
		PlayEffect(m_miscFX[kBehaviourMiscPsionic], hitPosition, hitDirection);
	} else {
		PlayEffect(m_miscFX[CharacterHitSlot(h)], hitPosition, hitDirection);
		// A hatching body plays no hit reaction; a quarter of the maximum
		// health or more is a full one.
		if (!IsCharacterHatchAction(unit.GetActionType()) && m_spPuppet) {
			const Real maxHealth = std::max(static_cast<Real>(unit.GetMaxHitPoints()), 0.0001f);
			// With 100 maximum health a hit of 10 gives 10 / 25 = 0.4, and 25 or more gives 1. The
			// floor on maxHealth above prevents a division by zero.
			const Real weight = std::clamp(static_cast<Real>(-h) / (maxHealth * 0.25f), 0.0f, 1.0f);
			m_spPuppet->PlayHitReaction(hitDirection, weight);
		}
	}
}

// Shared by ticking, transforms and rendering. A missing world or unit, or fog that is off or not
// ready, means visible; a dead unit stays visible even when it is not spotted.
bool CGameCharacter::IsHiddenByFog() const {
	const CGameWorld* pWorld = GetGameWorld();
	const IGameCharacterUnit* pUnit = GetUnit();
	if (!pWorld || !pUnit || !pWorld->IsFogOfWarOn() || !pWorld->IsFogOfWarReady())
		return false;
	return !pUnit->IsDead() && (pUnit->GetEntityFlags() & IGameCharacterUnit::ENTITY_SPOTTED) == 0;
}

} // namespace vorn
