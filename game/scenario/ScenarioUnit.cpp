/*
 * Keeps a mission unit's saved state and answers questions of faction, targeting, mobility and
 * ammunition, mostly from its unit definition with a fallback when there is none. Sightings and
 * relays are slots in a sight table: ResetPerception empties both lists, BeginPairPass ties them
 * to the tick's table and fixes the faction, and EndPairPass fills them. The occupy and interact
 * operations change a named link and place the unit at the object concerned.
 */
#include "game/scenario/ScenarioUnit.h"

#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioUnitDef.h"

#include "engine/db/Database.h"
#include "engine/db/DBKinds.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioUnit, CScenarioEntity, FourCC("sUNI"), 0, 0, "scenario_unit");
VORN_DEFINE_SERIALIZABLE(CScenarioOperative, CScenarioUnit, FourCC("sOPE"), 0, 0, "scenario_operative");

CScenarioUnit::CScenarioUnit() {
	SetVector3("goto", Vec3f(0, 0, 0), &m_vGoto);
	SetBool("bgoto", false, &m_bGoto);
	SetReal("attack_timer", 0.0f, &m_fAttackTimer);
	SetInt("autoattack_count", 0, &m_iAutoAttackCount);
	SetUInt("current_autoattack", 0, &m_uiCurrentAutoAttack);
	SetUInt("ca_type", 0, &m_uiActionType);
	SetReal("ca_time", 0.0f, &m_fActionTime);
	SetReal("ca_dur", 0.0f, &m_fActionDuration);
	SetUInt("ca_id", 0, &m_uiActionId);
	SetString("ca_anim", "", &m_strActionAnim);
	SetString("target", "", &m_Target.m_strName);
	SetString("occupy", "", &m_Occupy.m_strName);
	SetString("interact", "", &m_Interact.m_strName);
	SetInt("interact_index", 0, &m_iInteractIndex);
	m_Stats.BindFull(*this);
}

CScenarioUnit::~CScenarioUnit() {}

bool CScenarioUnit::ShouldWriteParameter(const SMetaParam& param, const SMetaValue& value) const {
	return ShouldWriteUnitStat(param, value);
}

// A node that fails the class test is cached as well, with a null answer, so GetUnitDef does not
// repeat the test for it. A null node leaves the cache as it was.
CScenarioUnitDef* CScenarioUnit::CacheUnitDef(CDBNode* pDef) const {
	if (!pDef)
		return nullptr;
	// A node's class never changes while it lives.
	m_UnitDefNode = pDef;
	m_pUnitDef = IsKindOf(pDef, &CScenarioUnitDef::s_ClassDesc) ? static_cast<CScenarioUnitDef*>(pDef) : nullptr;
	return m_pUnitDef;
}

bool CScenarioUnit::IsPlainKind() const {
	// An object's class stays from its construction to its destruction,
	// and the tick asks this of every unit several times.
	if (m_iPlainKind < 0) {
		// The exact type is compared, so a class derived from one of these four answers false.
		// Never ask first from a constructor: typeid there names the class under construction, and
		// that answer would be kept.
		const std::type_info& type = typeid(*this);
		m_iPlainKind = type == typeid(CScenarioUnit) || type == typeid(CScenarioOperative) ||
		               type == typeid(CScenarioNPC) || type == typeid(CScenarioNPCGenerator);
	}
	return m_iPlainKind != 0;
}

UI32 CScenarioUnit::GetFaction() const {
	if (m_bPairPass)
		return m_uiPassFaction;
	const CScenarioUnitDef* pDef = GetUnitDef();
	// Without a unit definition the unit counts as the squad's side (0), not as the base entity's
	// 10.
	return pDef ? pDef->m_uiFaction : 0u;
}

Real CScenarioUnit::GetRadius() const {
	if (GetOccupied())
		return 0.0f;
	const CScenarioUnitDef* pDef = GetUnitDef();
	return pDef ? pDef->m_fCollisionRadius : 0.4f;
}

bool CScenarioUnit::CanBeTargeted() const {
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (pDef && pDef->m_bImmortal)
		return false;
	if (pDef && pDef->m_bNoTargetIdle && m_uiActionType <= 255)
		return false;
	// Clearing the low byte leaves the action's group: 4099 gives 4096 and cannot be targeted,
	// while 4352 stays 4352 and can.
	const UI32 group = m_uiActionType & ~0xFFu;
	return group != 4096 && group != 8192;
}

bool CScenarioUnit::IsAttackable() const {
	const CScenarioUnitDef* pDef = GetUnitDef();
	return !(pDef && pDef->m_bImmortal);
}

// Follows the virtual IsAttackable, so a kind that overrides that one changes both answers.
bool CScenarioUnit::IsKillable() const { return IsAttackable(); }

bool CScenarioUnit::MoveBy(const Vec3f& direction, Real distance) {
	// Written as a negated comparison so that NaN is refused along with negative distances; zero
	// passes and answers true.
	if (!(distance >= 0.0f))
		return false;
	const Vec3f step(direction.x * distance, direction.y * distance, direction.z * distance);
	if (!std::isfinite(step.x) || !std::isfinite(step.y) || !std::isfinite(step.z))
		return false;
	SetPosition(GetPosition() + step);
	return true;
}

void CScenarioUnit::SetMoveTarget(const Vec3f& point) {
	// A rooted unit still stores the point, but "bgoto" keeps its earlier value.
	m_vGoto = point;
	if (IsMobile())
		m_bGoto = true;
}

void CScenarioUnit::SetAction(UI32 uiType, Real duration) {
	m_uiActionType = uiType;
	m_fActionTime = 0.0f;
	m_fActionDuration = duration;
	// The id grows even when the same type starts again, which tells a repeated action from one
	// still running. The animation name is not touched here.
	++m_uiActionId;
}

bool CScenarioUnit::HasAttackLimit() const {
	const CScenarioUnitDef* pDef = GetUnitDef();
	// 0 means unlimited, as the definition says; a HUD showing a limit there
	// would show a bar that never empties.
	return pDef && !pDef->HasUnlimitedAttacks();
}

Real CScenarioUnit::AmmoFraction() const {
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (!pDef || pDef->m_iMaxAutoAttacks <= 0)
		return 1.0f;
	// The count is of attacks used: 3 of 12 leaves 0.75, and a count beyond the maximum leaves 0.
	const Real used = static_cast<Real>(m_iAutoAttackCount) / static_cast<Real>(pDef->m_iMaxAutoAttacks);
	return 1.0f - std::clamp(used, 0.0f, 1.0f);
}

Real CScenarioUnit::TurnDuration(Real angle) const {
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (pDef)
		return pDef->TurnDuration(angle);
	return angle * 90.0f / 270.0f;
}

void CScenarioUnit::AddRelay(CScenarioUnit* pUnit) {
	if (pUnit)
		AddToList(m_Relays, pUnit);
}

void CScenarioUnit::ResetPerception() {
	CScenarioEntity::ResetPerception();
	m_Relays.Clear();
	m_Sighted.Clear();
}

UI32 CScenarioUnit::BeginPairPass(CScenarioSightTable& table) {
	// GetFaction returns the stored faction while a pass is open, so the previous pass must have
	// been closed by EndPairPass or the old value is read back. The qualified call also skips
	// overrides.
	m_uiPassFaction = CScenarioUnit::GetFaction();
	// Slots mean something only in their own table, so a list that still holds units must not be
	// moved to another. Such a unit gets a slot but no open pass; IsInPairPass tells the two cases
	// apart.
	m_bPairPass = m_Sighted.IsEmpty() && m_Relays.IsEmpty();
	if (m_bPairPass) {
		m_Sighted.SetTable(&table);
		m_Relays.SetTable(&table);
	}
	m_uiSightSlot = table.Add(this);
	return m_uiSightSlot;
}

void CScenarioUnit::EndPairPass(const UI64* pSighted, const UI64* pRelays, UI32 uiWords, UI32 uiHostiles) {
	// The bits are slots of the table BeginPairPass gave the lists.
	m_Sighted.AddSlots(pSighted, uiWords);
	m_Relays.AddSlots(pRelays, uiWords);
	// Added rather than assigned: BeginHostileCount must have zeroed the count earlier in the
	// tick.
	m_uiTickHostiles += uiHostiles;
	m_bPairPass = false;
}

UI32 CScenarioUnit::SightSlotOf(CScenarioSightTable& table, CScenarioUnit* pUnit) {
	UI32 slot = FindSightSlot(table, pUnit);
	if (slot == CScenarioSightTable::NO_SLOT)
		slot = table.Add(pUnit);
	// Remembered as a hint for the next lookup; joining another table overwrites it.
	pUnit->m_uiSightSlot = slot;
	return slot;
}

void CScenarioUnit::AddToList(CScenarioSightList& list, CScenarioUnit* pUnit) {
	if (!list.GetTable())
		list.SetTable(MakeRef<CScenarioSightTable>());
	list.AddSlot(SightSlotOf(*list.GetTable(), pUnit));
}

bool CScenarioUnit::IsMobile() const {
	const CScenarioUnitDef* pDef = GetUnitDef();
	// Without a unit definition the plain definition's own key decides, and a missing key means
	// mobile.
	return pDef ? pDef->m_bMobile : GetDef().GetBool("mobile", true);
}

bool CScenarioUnit::CanAttackWhileMoving() const {
	const CScenarioUnitDef* pDef = GetUnitDef();
	return pDef ? pDef->m_bAttackWhileMoving : GetDef().GetBool("attack_while_moving", false);
}

const String& CScenarioUnit::GetGender() const {
	// Static because the caller receives a reference that must outlive the call.
	static const String s_strNoGender;
	return s_strNoGender;
}

bool CScenarioUnit::IsSniperNestObject(const db::CDBGamePersistentEntity* pOccupied) {
	if (IsKindOf(pOccupied, &CScenarioObject::s_ClassDesc))
		return static_cast<const CScenarioObject*>(pOccupied)->IsSniperNest();
	return CScenarioObject::IsSniperNest(pOccupied);
}


void CScenarioUnit::SetOccupiedObject(CScenarioEntity* pObject) {
	// From here on GetRadius answers 0 for a linked object. Null clears the link and leaves the
	// unit where it stands.
	m_Occupy.Set(pObject);
	if (pObject && IsKindOf(pObject, &CScenarioObject::s_ClassDesc))
		SetPosition(static_cast<CScenarioObject*>(pObject)->GetOccupyPositionFor(this));
}

void CScenarioUnit::LeaveOccupiedObject(CScenarioEntity* pObject) {
	// The unit is moved out before the link goes. With null or another kind of entity it keeps its
	// position, but the link is cleared all the same.
	if (pObject && IsKindOf(pObject, &CScenarioObject::s_ClassDesc))
		SetPosition(static_cast<CScenarioObject*>(pObject)->GetEntryPosition());
	m_Occupy.Set(nullptr);
}

void CScenarioUnit::SetInteractTarget(CScenarioEntity* pPoint, I32 index) {
	// Link and index are stored before the checks below, so an index out of range or a target that
	// is no capture point is still recorded; the unit then neither moves nor turns.
	m_Interact.Set(pPoint);
	m_iInteractIndex = index;
	if (!pPoint || !IsKindOf(pPoint, &CScenarioCapturePoint::s_ClassDesc))
		return;
	const CScenarioCapturePoint* pCapture = static_cast<const CScenarioCapturePoint*>(pPoint);
	if (index < 0 || index >= pCapture->GetInteractCount())
		return;
	const Vec3f at = pCapture->GetInteractPoint(index);
	SetPosition(at);
	// The direction is added to the position because LookAt is given a point to face.
	LookAt(at + pCapture->GetInteractDirection(index));
}

void CScenarioUnit::ClearInteractTarget(CScenarioEntity* pPoint) {
	// A null argument skips the comparison and clears whatever point the unit works. The index
	// keeps its last value.
	if (pPoint && m_Interact.Get() != pPoint)
		return;
	m_Interact.Set(nullptr);
}

} // namespace vorn
