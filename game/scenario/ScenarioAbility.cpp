/*
 * Turns an ability's name into a working pair: the shared definition and the owner's own record of
 * it. SAbilityRef::Find looks up the definition and asks its GetData, which finds the record under
 * the owner's node "ability" or creates it there, and lets InitData fill it while its version is
 * below 1. GetOwner walks the same path upwards, so a record has an owner only while it hangs in
 * that place.
 */
#include "game/scenario/ScenarioAbility.h"

#include "engine/db/Database.h"
#include "game/scenario/ScenarioUnit.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioAbility, CDBNode, FourCC("dSAB"), 0, 0, "scenario_ability");
VORN_DEFINE_SERIALIZABLE(CScenarioAbilityData, CDBNode, FourCC("dSAD"), 0, 0, "scenario_ability_data");

CScenarioAbility::CScenarioAbility() {
	SetUInt("usage", 0, &m_uiUsage);
	SetUInt("charges", 0, &m_uiCharges);
}

CScenarioAbilityData* CScenarioAbility::GetData(CScenarioEntity* pOwner) {
	if (!pOwner)
		return nullptr;
	const DBRef records = DBRef(pOwner).GetOrCreateChild("ability");
	const String& name = GetName();
	DBRef data;
	// Named exactly like the ability: capitals count here.
	for (I32 i = 0; i < records.GetChildCount() && data.IsNull(); ++i)
		if (records.GetChild(i).GetName() == name)
			data = records.GetChild(i);
	if (data.IsNull()) {
		data = records.GetDatabase() ? records.GetDatabase()->CreateNode("scenario_ability_data") : DBRef();
		if (data.IsNull())
			return nullptr;
		// Named before it is added, so the next call finds it by this name.
		data.GetNode()->SetName(name.GetText());
		if (!records.AddChild(data, false))
			return nullptr;
	}
	if (!IsKindOf(data.Get(), &CScenarioAbilityData::s_ClassDesc))
		return nullptr;
	CScenarioAbilityData* pData = static_cast<CScenarioAbilityData*>(data.Get());
	// Covers new records and any whose version is still 0. InitData writes 1, so a record already
	// set up keeps its charges.
	if (pData->GetVersion() < 1)
		InitData(pData);
	return pData;
}

void CScenarioAbility::InitData(CScenarioAbilityData* pData) {
	if (!pData)
		return;
	pData->SetUInt("version", 1);
	pData->SetUInt("charges", m_uiCharges);
}

CScenarioEntity* CScenarioAbility::GetOwner(const CScenarioAbilityData* pData) {
	if (!pData)
		return nullptr;
	// Up from the record to the node "ability", then to the entity.
	const DBRef owner = DBRef(const_cast<CScenarioAbilityData*>(pData)).GetParent().GetParent();
	return IsKindOf(owner.Get(), &CScenarioEntity::s_ClassDesc) ? static_cast<CScenarioEntity*>(owner.Get()) : nullptr;
}

CScenarioAbilityData::CScenarioAbilityData() {
	SetUInt("version", 0, &m_uiVersion);
	SetReal("timer", 0.0f, &m_fTimer);
	SetReal("cooldown", 0.0f, &m_fCooldown);
	SetUInt("charges", 0, &m_uiCharges);
}

SAbilityRef SAbilityRef::Find(CScenarioEntity* pOwner, const String& name) {
	SAbilityRef ref;
	CDatabase* pDatabase = pOwner ? pOwner->GetDatabase() : nullptr;
	// A name from data may only name a child.
	if (!pDatabase || name.IsEmpty() || strchr(name.GetText(), '.'))
		return ref;
	const DBRef definition = pDatabase->GetRoot().FindChild("game").FindChild("ability").FindChild(name);
	if (!IsKindOf(definition.Get(), &CScenarioAbility::s_ClassDesc))
		return ref;
	CScenarioAbility* pAbility = static_cast<CScenarioAbility*>(definition.Get());
	CScenarioAbilityData* pData = pAbility->GetData(pOwner);
	if (!pData)
		return ref;
	// Both halves are set only after the record exists, so the result is complete or empty.
	ref.m_Ability = pAbility;
	ref.m_Data = pData;
	return ref;
}

bool CScenarioAbility::CanUse(CScenarioAbilityData*) { return false; }
bool CScenarioAbility::Use(CScenarioAbilityData*) { return false; }
bool CScenarioAbility::UseAt(CScenarioAbilityData*, const Vec3f&) { return false; }
bool CScenarioAbility::UseOn(CScenarioAbilityData*, CScenarioEntity*) { return false; }

} // namespace vorn
