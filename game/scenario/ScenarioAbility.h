/*
 * ScenarioAbility.h: CScenarioAbility ("scenario_ability"), the definition of
 * a mission ability, a child of "/game.ability" shared by every entity that
 * has it: how it is triggered ("usage") and its uses per mission
 * ("charges", 0 unlimited). What changes while a mission runs lives in a
 * per-owner record, CScenarioAbilityData ("scenario_ability_data"), the
 * child named exactly like the ability of the owner's node "ability", saved
 * with the owner. SAbilityRef pairs the two by weak links. For now the
 * abilities do nothing when they run; they hold their records. Register the
 * node kinds of this folder with RegisterScenarioNodeKinds before loading
 * definitions that hold them. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CDatabase;
class CScenarioEntity;
class CScenarioAbilityData;

class CScenarioAbility : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioAbility)
public:
	CScenarioAbility();

	UI32 GetUsage() const { return m_uiUsage; }
	UI32 GetCharges() const { return m_uiCharges; }
	// Usages 0, 1 and 2 run by themselves.
	bool IsAutomatic() const { return m_uiUsage <= 2; }
	// Usages 2 and 256.
	bool IsTriggered() const { return m_uiUsage == 2 || m_uiUsage == 256; }
	// The owner's record of this ability, made and set up when missing;
	// null for an owner that is no database node.
	CScenarioAbilityData* GetData(CScenarioEntity* pOwner);
	// A fresh record: version 1 and the full charges.
	void InitData(CScenarioAbilityData* pData);
	// Whether the ability runs for the record; none runs yet.
	bool IsRunning(const CScenarioAbilityData* pData) const {
		(void)pData;
		return false;
	}
	// The entity the record belongs to, or null.
	static CScenarioEntity* GetOwner(const CScenarioAbilityData* pData);

	// Using the ability; none can be used yet, so every one answers false.
	virtual bool CanUse(CScenarioAbilityData* pData);
	virtual bool Use(CScenarioAbilityData* pData);
	virtual bool UseAt(CScenarioAbilityData* pData, const Vec3f& point);
	virtual bool UseOn(CScenarioAbilityData* pData, CScenarioEntity* pTarget);

private:
	UI32 m_uiUsage;
	UI32 m_uiCharges;
};

// "dSAD".
class CScenarioAbilityData : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioAbilityData)
public:
	CScenarioAbilityData();

	UI32 GetVersion() const { return m_uiVersion; }
	UI32 GetCharges() const { return m_uiCharges; }

	UI32 m_uiVersion = 0;
	Real m_fTimer = 0.0f;
	Real m_fCooldown = 0.0f;
	UI32 m_uiCharges = 0;
};

struct SAbilityRef {
	TWeakRef<CScenarioAbilityData> m_Data;
	TWeakRef<CScenarioAbility> m_Ability;

	// The definition of that name under "/game.ability" of the owner's
	// database and the owner's record of it; empty when either is missing.
	static SAbilityRef Find(CScenarioEntity* pOwner, const String& name);
	bool IsLive() const { return m_Data.Get() && m_Ability.Get(); }
	bool IsRunning() const {
		CScenarioAbility* pAbility = m_Ability.Get();
		return IsLive() && pAbility->IsTriggered() && pAbility->IsRunning(m_Data.Get());
	}
	bool IsEmpty() const { return !m_Data.Get() && !m_Ability.Get(); }
	void Reset() {
		m_Data.Reset();
		m_Ability.Reset();
	}
	bool operator==(const SAbilityRef& other) const {
		return m_Data.Get() == other.m_Data.Get() && m_Ability.Get() == other.m_Ability.Get();
	}
};

// Registers the node kinds of the missions with the database.
void RegisterScenarioNodeKinds(CDatabase& db);

} // namespace vorn
