#include "game/scenario/ScenarioUnit.h"

#include "engine/db/Database.h"
#include "engine/db/DBKinds.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioUnit, CScenarioEntity, FourCC("sUNI"), 0, 0, "scenario_unit");
VORN_DEFINE_SERIALIZABLE(CScenarioOperative, CScenarioUnit, FourCC("sOPE"), 0, 0, "scenario_operative");
VORN_DEFINE_SERIALIZABLE(CScenarioNPC, CScenarioUnit, FourCC("sNPC"), 0, 0, "scenario_npc");

namespace {

// An aim point is kept as an offset no longer than this.
constexpr Real kScenarioUnitMaxAim = 3.0f;

} // namespace

CScenarioUnit::CScenarioUnit() {
	SetString("target", "", &m_Target.m_strName);
	SetReal("attack_timer", 0.0f, &m_fAttackTimer);
	SetString("occupy", "", &m_Occupy.m_strName);
	SetString("interact", "", &m_Interact.m_strName);
	SetUInt("ca_type", 0, &m_uiActionType);
	SetReal("ca_time", 0.0f, &m_fActionTime);
	SetReal("ca_dur", 0.0f, &m_fActionDuration);
	SetUInt("ca_id", 0, &m_uiActionId);
	SetString("ca_anim", "", &m_strActionAnim);
}

void CScenarioUnit::AddRelay(CScenarioUnit* pUnit) {
	if (!pUnit)
		return;
	for (UI32 i = 0; i < m_aRelays.GetCount(); ++i)
		if (m_aRelays[i].Get() == pUnit)
			return;
	m_aRelays.Add(TWeakRef<CScenarioUnit>(pUnit));
}

void CScenarioUnit::ResetPerception() {
	CScenarioEntity::ResetPerception();
	m_aRelays.RemoveAll();
}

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

CScenarioOperative::CScenarioOperative() { SetString("gender", "male", &m_strGender); }

bool CScenarioObject::IsSniperNest(const db::CDBGamePersistentEntity* pObject) {
	return pObject && pObject->GetDef().GetBool("sniper_nest", false);
}

} // namespace vorn
