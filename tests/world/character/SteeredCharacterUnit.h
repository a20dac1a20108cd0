/*
 * SteeredCharacterUnit.h: a unit whose every answer its driver sets, for
 * the programs that run characters without the mission layer and without
 * the test framework (the character benchmark and fuzz target; the tests'
 * own is CharacterFixture.h's). It is a persistent entity of the level, so
 * a locator list holds it and the world spawns its character from it.
 */
#pragma once

#include "game/world/character/CharacterUnit.h"
#include "game/world/level/GameLocator.h"

namespace vorn::test {

// Answers a character's questions about its unit from plain public fields, so a driver steers the
// character by writing those fields between updates. Data also comes back the same way: the
// velocity and aim setters overwrite fields, and WorldUpdate only counts its calls. Nothing here
// advances a timer or clears a target, so a value stands until someone writes it. A few answers
// are fixed or derived instead of stored.
class CSteeredCharacterUnit : public db::CDBGamePersistentEntity, public IGameCharacterUnit {
public:
	IGameCharacterUnit* GetCharacterUnit() override { return this; }

	bool IsDead() const override { return bDead; }
	Vec3f GetVelocity() const override { return vVelocity; }
	// Writes the field the driver also sets, so the last writer decides what GetVelocity returns.
	void SetVelocity(const Vec3f& velocity) override { vVelocity = velocity; }
	db::CDBGamePersistentEntity* GetTarget() const override { return pTarget; }
	Vec3f GetTargetPosition() const override { return vTargetPosition; }
	Real GetAttackTimer() const override { return fAttackTimer; }
	db::CDBGamePersistentEntity* GetOccupied() const override { return nullptr; }
	db::CDBGamePersistentEntity* GetInteractTarget() const override { return nullptr; }
	UI32 GetActionType() const override { return uiActionType; }
	Real GetActionTime() const override { return fActionTime; }
	Real GetActionDuration() const override { return fActionDuration; }
	UI32 GetActionId() const override { return uiActionId; }
	const String& GetActionAnim() const override { return strActionAnim; }
	Real GetHitFlashTimer() const override { return fHitFlash; }
	UI32 GetEntityCount() const override { return uiEntities; }
	UI32 GetEntityFlags() const override { return uiEntityFlags; }
	bool HasBuff(UI32 uiStatus) const override { return HasStatus(aBuffs, uiStatus); }
	bool HasDebuff(UI32 uiStatus) const override { return HasStatus(aDebuffs, uiStatus); }
	const TArray<String>& GetAbilities() const override { return aAbilities; }
	bool IsMobile() const override { return bMobile; }
	bool CanAttackWhileMoving() const override { return bAttackWhileMoving; }
	// Shares vAim with SetAimOffset: the later call wins, and the field does not tell a point from
	// an offset.
	void SetAimPoint(const Vec3f& point) override { vAim = point; }
	void SetAimOffset(const Vec3f& offset) override { vAim = offset; }
	void WorldUpdate() override { ++uiWorldUpdates; }
	// A field of 0 is answered as 1, so the maximum is never zero; 40 stays 40.
	UI32 GetMaxHitPoints() const override { return uiMaxHitPoints > 0 ? uiMaxHitPoints : 1; }
	// Death hides fHealth without changing it: clearing bDead brings the old value back. The
	// reverse does not hold, as fHealth at 0 leaves IsDead false.
	Real GetEffectiveHealth() const override { return bDead ? 0.0f : fHealth; }
	bool IsOperative() const override { return bOperative; }
	bool IsNPC() const override { return !bOperative; }
	const String& GetGender() const override { return strGender; }
	db::CDBGamePersistentEntity* GetCapturePointTarget() const override { return nullptr; }
	bool IsOccupyingSniperNest() const override { return false; }

	bool bDead = false;
	bool bOperative = false;
	bool bMobile = true;
	bool bAttackWhileMoving = false;
	Vec3f vVelocity;
	// A plain pointer that keeps nothing alive: the driver must reset it before the target is
	// destroyed.
	db::CDBGamePersistentEntity* pTarget = nullptr;
	Vec3f vTargetPosition;
	Real fAttackTimer = 0.0f;
	UI32 uiActionType = 0;
	Real fActionTime = 0.0f;
	Real fActionDuration = 0.0f;
	UI32 uiActionId = 0;
	String strActionAnim;
	Real fHitFlash = -1.0f;
	UI32 uiEntities = 0;
	UI32 uiEntityFlags = 0;
	TArray<UI32> aBuffs;
	TArray<UI32> aDebuffs;
	TArray<String> aAbilities;
	Vec3f vAim;
	UI32 uiWorldUpdates = 0;
	UI32 uiMaxHitPoints = 40;
	Real fHealth = 40.0f;
	String strGender;

private:
	// Scans from the front and stops at the first match, so an empty list gives false. With {5,
	// 5}, removing one 5 still leaves the status set.
	static bool HasStatus(const TArray<UI32>& statuses, UI32 uiStatus) {
		for (UI32 i = 0; i < statuses.GetCount(); ++i)
			if (statuses[i] == uiStatus)
				return true;
		return false;
	}
};

} // namespace vorn::test
