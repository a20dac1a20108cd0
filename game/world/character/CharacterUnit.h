/*
 * CharacterUnit.h: IGameCharacterUnit, what a character reads and writes of
 * the mission unit it shows. The mission layer links against the world, not
 * the other way round, so the character knows its unit only through this
 * interface, reached from the unit's locator (CDBGamePersistentEntity::
 * GetCharacterUnit). The unit's placement is its locator's transform. Main
 * thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"

namespace vorn {

namespace db {
class CDBGamePersistentEntity;
}

class IGameCharacterUnit {
public:
	// Current action kinds ("ca_type").
	static constexpr UI32 ACTION_ATTACK_PENDING = 256;
	static constexpr UI32 ACTION_ABILITY = 512;
	static constexpr UI32 ACTION_ATTACK_FIRED = 768;
	static constexpr UI32 ACTION_HATCH = 4096;
	static constexpr UI32 ACTION_HATCH_VENT = 8192;
	static constexpr UI32 ACTION_GENERATOR = 12288;
	// Entity flag: the unit is visible to the player under fog of war.
	static constexpr UI32 ENTITY_SPOTTED = 4;

	// Health 0.
	virtual bool IsDead() const = 0;
	// World units per second.
	virtual Vec3f GetVelocity() const = 0;
	virtual void SetVelocity(const Vec3f& velocity) = 0;
	// "target", null once it is gone, and the position the unit refreshes.
	virtual db::CDBGamePersistentEntity* GetTarget() const = 0;
	virtual Vec3f GetTargetPosition() const = 0;
	virtual Real GetAttackTimer() const = 0;
	// "occupy" and "interact", or null.
	virtual db::CDBGamePersistentEntity* GetOccupied() const = 0;
	virtual db::CDBGamePersistentEntity* GetInteractTarget() const = 0;
	// The current action: "ca_type", "ca_time", "ca_dur", "ca_id", "ca_anim".
	virtual UI32 GetActionType() const = 0;
	virtual Real GetActionTime() const = 0;
	virtual Real GetActionDuration() const = 0;
	virtual UI32 GetActionId() const = 0;
	virtual const String& GetActionAnim() const = 0;
	// 0 at a hit, counting up, -1 from one second on.
	virtual Real GetHitFlashTimer() const = 0;
	// The length of the unit's entity list.
	virtual UI32 GetEntityCount() const = 0;
	virtual UI32 GetEntityFlags() const = 0;
	// Status id = category * 65536 + index.
	virtual bool HasBuff(UI32 uiStatus) const = 0;
	virtual bool HasDebuff(UI32 uiStatus) const = 0;
	virtual const TArray<String>& GetAbilities() const = 0;
	// The unit definition's "mobile" (default true) and
	// "attack_while_moving" (default false).
	virtual bool IsMobile() const = 0;
	virtual bool CanAttackWhileMoving() const = 0;
	// A point stored as the local aim offset, at most 3 long; an offset as it is.
	virtual void SetAimPoint(const Vec3f& point) = 0;
	virtual void SetAimOffset(const Vec3f& offset) = 0;
	// Run from the character's transform pass; nothing for a dead unit.
	virtual void WorldUpdate() = 0;
	// At least 1 and at least 0.
	virtual UI32 GetMaxHitPoints() const = 0;
	virtual Real GetEffectiveHealth() const = 0;
	virtual bool IsOperative() const = 0;
	virtual bool IsNPC() const = 0;
	// An operative's "gender"; empty for other units.
	virtual const String& GetGender() const = 0;
	virtual db::CDBGamePersistentEntity* GetCapturePointTarget() const = 0;
	// Whether the occupied entity is a sniper nest.
	virtual bool IsOccupyingSniperNest() const = 0;

protected:
	~IGameCharacterUnit() = default;
};

} // namespace vorn
