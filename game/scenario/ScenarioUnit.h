/*
 * ScenarioUnit.h: the mission entities a game world shows. CScenarioEntity
 * ("scenario_entity") is a persistent entity of the level with its
 * statuses, abilities and entity flags; CScenarioUnit ("scenario_unit")
 * adds the state its character reads every tick, kept under the keys the
 * mission persists ("target", "attack_timer", "occupy", "interact", "ca_type",
 * "ca_time", "ca_dur", "ca_id", "ca_anim"), and answers it through
 * IGameCharacterUnit; CScenarioOperative ("scenario_operative") and
 * CScenarioNPC ("scenario_npc") are the two kinds of unit that level text
 * holds. The values are plain and stored: the mission's rules that change
 * them come with the mission layer. Named entities ("target", "occupy",
 * "interact") are the unit's siblings of that name. Main thread only.
 */
#pragma once

#include "game/world/character/CharacterUnit.h"
#include "game/world/level/GameLocator.h"

namespace vorn {

class CScenarioEntity : public db::CDBGamePersistentEntity {
	VORN_DECLARE_DBNODE(CScenarioEntity)
public:
	CScenarioEntity() = default;

	// Status id = category * 65536 + index.
	TArray<UI32> m_aBuffs;
	TArray<UI32> m_aDebuffs;
	TArray<String> m_aAbilities;
	UI32 m_uiEntityFlags = 0;
};

class CScenarioUnit : public CScenarioEntity, public IGameCharacterUnit {
	VORN_DECLARE_DBNODE(CScenarioUnit)
public:
	CScenarioUnit();

	IGameCharacterUnit* GetCharacterUnit() override { return this; }

	bool IsDead() const override { return !(m_fHealth > 0.0f); }
	Vec3f GetVelocity() const override { return m_vVelocity; }
	void SetVelocity(const Vec3f& velocity) override { m_vVelocity = velocity; }
	db::CDBGamePersistentEntity* GetTarget() const override { return FindSibling(m_strTarget); }
	Vec3f GetTargetPosition() const override { return m_vTargetPosition; }
	Real GetAttackTimer() const override { return m_fAttackTimer; }
	db::CDBGamePersistentEntity* GetOccupied() const override { return FindSibling(m_strOccupy); }
	db::CDBGamePersistentEntity* GetInteractTarget() const override { return FindSibling(m_strInteract); }
	UI32 GetActionType() const override { return m_uiActionType; }
	Real GetActionTime() const override { return m_fActionTime; }
	Real GetActionDuration() const override { return m_fActionDuration; }
	UI32 GetActionId() const override { return m_uiActionId; }
	const String& GetActionAnim() const override { return m_strActionAnim; }
	Real GetHitFlashTimer() const override { return m_fHitFlash; }
	UI32 GetEntityCount() const override { return m_aEntities.GetCount(); }
	UI32 GetEntityFlags() const override { return m_uiEntityFlags; }
	bool HasBuff(UI32 uiStatus) const override;
	bool HasDebuff(UI32 uiStatus) const override;
	const TArray<String>& GetAbilities() const override { return m_aAbilities; }
	bool IsMobile() const override;
	bool CanAttackWhileMoving() const override;
	void SetAimPoint(const Vec3f& point) override;
	void SetAimOffset(const Vec3f& offset) override { m_vAimOffset = offset; }
	void WorldUpdate() override {}
	UI32 GetMaxHitPoints() const override { return m_uiMaxHitPoints > 0 ? m_uiMaxHitPoints : 1; }
	Real GetEffectiveHealth() const override { return m_fHealth > 0.0f ? m_fHealth : 0.0f; }
	bool IsOperative() const override { return false; }
	bool IsNPC() const override { return false; }
	const String& GetGender() const override;
	db::CDBGamePersistentEntity* GetCapturePointTarget() const override { return nullptr; }
	bool IsOccupyingSniperNest() const override;

	const Vec3f& GetAimOffset() const { return m_vAimOffset; }

	String m_strTarget;
	Vec3f m_vTargetPosition;
	Real m_fAttackTimer = 0.0f;
	String m_strOccupy;
	String m_strInteract;
	UI32 m_uiActionType = 0;
	Real m_fActionTime = 0.0f;
	Real m_fActionDuration = 0.0f;
	UI32 m_uiActionId = 0;
	String m_strActionAnim;
	Vec3f m_vVelocity;
	Vec3f m_vAimOffset;
	Real m_fHitFlash = -1.0f;
	Real m_fHealth = 1.0f;
	UI32 m_uiMaxHitPoints = 1;
	TArray<String> m_aEntities;

private:
	db::CDBGamePersistentEntity* FindSibling(const String& name) const;
};

class CScenarioOperative : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioOperative)
public:
	CScenarioOperative();

	bool IsOperative() const override { return true; }
	const String& GetGender() const override { return m_strGender; }
	// The capture point of its standing order, or null.
	db::CDBGamePersistentEntity* GetCapturePointTarget() const override { return m_pCapturePoint.Get(); }

	String m_strGender;
	TWeakRef<db::CDBGamePersistentEntity> m_pCapturePoint;
};

class CScenarioNPC : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioNPC)
public:
	bool IsNPC() const override { return true; }
};

namespace CScenarioObject {
// The entity's definition's "sniper_nest"; false for null.
bool IsSniperNest(const db::CDBGamePersistentEntity* pObject);
} // namespace CScenarioObject

// "scenario_operative" and "scenario_npc" in the database's node factory.
void RegisterScenarioUnitKinds(CDatabase& db);

} // namespace vorn
