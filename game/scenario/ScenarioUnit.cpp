#include "game/scenario/ScenarioUnit.h"

#include "engine/db/Database.h"
#include "engine/db/DBKinds.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioEntity, db::CDBGamePersistentEntity, FourCC("sENT"), 0, 0, "scenario_entity");
VORN_DEFINE_SERIALIZABLE(CScenarioUnit, CScenarioEntity, FourCC("sUNI"), 0, 0, "scenario_unit");
VORN_DEFINE_SERIALIZABLE(CScenarioOperative, CScenarioUnit, FourCC("sOPE"), 0, 0, "scenario_operative");
VORN_DEFINE_SERIALIZABLE(CScenarioNPC, CScenarioUnit, FourCC("sNPC"), 0, 0, "scenario_npc");

namespace {

// An aim point is kept as an offset no longer than this.
constexpr Real kScenarioUnitMaxAim = 3.0f;

bool HasScenarioStatus(const TArray<UI32>& statuses, UI32 uiStatus) {
	for (UI32 i = 0; i < statuses.GetCount(); ++i)
		if (statuses[i] == uiStatus)
			return true;
	return false;
}

} // namespace

CScenarioUnit::CScenarioUnit() {
	SetString("target", "", &m_strTarget);
	SetReal("attack_timer", 0.0f, &m_fAttackTimer);
	SetString("occupy", "", &m_strOccupy);
	SetString("interact", "", &m_strInteract);
	SetUInt("ca_type", 0, &m_uiActionType);
	SetReal("ca_time", 0.0f, &m_fActionTime);
	SetReal("ca_dur", 0.0f, &m_fActionDuration);
	SetUInt("ca_id", 0, &m_uiActionId);
	SetString("ca_anim", "", &m_strActionAnim);
}

bool CScenarioUnit::HasBuff(UI32 uiStatus) const { return HasScenarioStatus(m_aBuffs, uiStatus); }

bool CScenarioUnit::HasDebuff(UI32 uiStatus) const { return HasScenarioStatus(m_aDebuffs, uiStatus); }

bool CScenarioUnit::IsMobile() const { return GetDef().GetBool("mobile", true); }

bool CScenarioUnit::CanAttackWhileMoving() const { return GetDef().GetBool("attack_while_moving", false); }

void CScenarioUnit::SetAimPoint(const Vec3f& point) {
	const Real length = std::sqrt(point.x * point.x + point.y * point.y + point.z * point.z);
	const Real scale = length > kScenarioUnitMaxAim ? kScenarioUnitMaxAim / length : 1.0f;
	m_vAimOffset = Vec3f(point.x * scale, point.y * scale, point.z * scale);
}

const String& CScenarioUnit::GetGender() const {
	static const String s_strNoGender;
	return s_strNoGender;
}

bool CScenarioUnit::IsOccupyingSniperNest() const { return CScenarioObject::IsSniperNest(GetOccupied()); }

db::CDBGamePersistentEntity* CScenarioUnit::FindSibling(const String& name) const {
	if (name.IsEmpty())
		return nullptr;
	const DBRef parent = DBRef(const_cast<CScenarioUnit*>(this)).GetParent();
	CDBNode* pNode = parent.FindChild(name).GetNode();
	return pNode && IsKindOf(pNode, &db::CDBGamePersistentEntity::s_ClassDesc)
		? static_cast<db::CDBGamePersistentEntity*>(pNode)
		: nullptr;
}

CScenarioOperative::CScenarioOperative() { SetString("gender", "male", &m_strGender); }

bool CScenarioObject::IsSniperNest(const db::CDBGamePersistentEntity* pObject) {
	return pObject && pObject->GetDef().GetBool("sniper_nest", false);
}

void RegisterScenarioUnitKinds(CDatabase& db) {
	db.RegisterCreator(&CScenarioOperative::s_Creator);
	RegisterDBNodeTypeName(CScenarioOperative::s_Creator.GetTypeName());
	db.RegisterCreator(&CScenarioNPC::s_Creator);
	RegisterDBNodeTypeName(CScenarioNPC::s_Creator.GetTypeName());
}

} // namespace vorn
