// CScenarioOperative: the squad member's keys, its standing orders and
// their queries, and its stats written back into its description.
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCampaignOperative.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/scenario/ScenarioUnit.h"

#include <algorithm>
#include <cstdio>

namespace vorn {

// Each key is bound to a member by address, so a standing order and the ailments are held under
// these names in the node. The order target is stored by name, not by pointer, and the sub-index
// starts at -1, below the first valid interact point.
CScenarioOperative::CScenarioOperative() {
	SetBool("stopfire", true, &m_bStopFire);
	SetReal("combat_t", 0.0f, &m_fCombatTimer);
	SetInt("soo_order", ORDER_NONE, &m_iOrder);
	SetString("soo_context", "", &m_strOrderContext);
	SetString("soo_target", "", &m_OrderTarget.m_strName);
	SetInt("soo_target_subidx", -1, &m_iOrderSubIndex);
	SetVector3("soo_pos", Vec3f(0, 0, 0), &m_vOrderPosition);
	SetString("portrait", "", &m_strPortrait);
	SetString("display_name", "", &m_strDisplayName);
	SetString("gender", "male", &m_strGender);
	SetBool("AILMENT_expsick", false, &m_bExpSick);
	SetBool("AILMENT_deathdoor", false, &m_bDeathDoor);
	SetUInt("AILMENT_exhaust", 0, &m_uiExhaust);
	SetUInt("AILMENT_demoral", 0, &m_uiDemoral);
}

// The campaign record is optional: without one the operative spawns with no mission abilities and
// its weapon effects unchanged, yet still joins the squad list.
bool CScenarioOperative::OnSpawn(CGameWorldScenario* pWorld) {
	if (!CScenarioUnit::OnSpawn(pWorld))
		return false;
	if (IScenarioCampaignOperative* pCampaign = GetSimOperative()) {
		ChooseWeaponEffects(*pCampaign);
		const TArray<String> names = pCampaign->GetMissionAbilityNames();
		for (UI32 i = 0; i < names.GetCount(); ++i)
			AddAbilities(names[i]);
		// One rebuild after the loop covers all the names just added.
		RebuildAbilities();
	}
	if (CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr)
		pRun->AddSquadUnit(this);
	return true;
}

// Leaves the squad list before the base class removal, because the list is reached through
// m_pWorld.
void CScenarioOperative::RemoveFromWorld() {
	if (CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr)
		pRun->RemoveSquadUnit(this);
	CScenarioUnit::RemoveFromWorld();
}

// Turns the standing order into a point and a walk flag, then updates the combat timer, passes
// stat changes to the campaign, and runs the base update last so that it sees this frame's target
// and movement. A failed or finished order is cleared here, not by the Order methods.
void CScenarioOperative::Update(bool bSlowTick, Real dt) {
	// The hold test that would read "stopfire" comes after this clearing,
	// so it never holds a walking operative; kept as the orders write it.
	m_bStopFire = false;
	// The target lasts one frame; in this switch just the attack order sets it again.
	m_Target.Set(nullptr);
	// The default is to stand still, so a case that leaves point and bWalk alone stops the
	// operative where it is.
	Vec3f point = GetPosition();
	bool bWalk = false;
	// Arrival means within one unit on the ground plane, height ignored: offsets of 0.5 in x and
	// 0.5 in z give 0.5, which is near.
	const auto planarNear = [this](const Vec3f& p) {
		const Vec3f here = GetPosition();
		return (p.x - here.x) * (p.x - here.x) + (p.z - here.z) * (p.z - here.z) <= 1.0f;
	};
	CScenarioEntity* pTarget = m_OrderTarget.Get();
	switch (m_iOrder) {
	case ORDER_MOVE:
		point = m_vOrderPosition;
		// There is no distance test for a move. It ends on the first frame that finds m_bGoto
		// cleared, and the operative then keeps its present position.
		if (!m_bGoto) {
			ClearOrder();
			point = GetPosition();
		} else {
			bWalk = true;
		}
		break;
	case ORDER_INTERACT: {
		CScenarioCapturePoint* pPoint = pTarget && IsKindOf(pTarget, &CScenarioCapturePoint::s_ClassDesc)
			? static_cast<CScenarioCapturePoint*>(pTarget)
			: nullptr;
		// The point is checked again every frame, so an order given earlier is dropped once its
		// target is gone or refuses this operative.
		if (!pPoint || !pPoint->CanInteract(this)) {
			ClearOrder();
		} else if (planarNear(pPoint->GetInteractPoint(m_iOrderSubIndex))) {
			pPoint->BeginInteract(this, m_iOrderSubIndex);
			ClearOrder();
		} else {
			point = pPoint->GetInteractPoint(m_iOrderSubIndex);
			bWalk = true;
		}
		break;
	}
	case ORDER_OCCUPY: {
		CScenarioObject* pObject = pTarget && IsKindOf(pTarget, &CScenarioObject::s_ClassDesc)
			? static_cast<CScenarioObject*>(pTarget)
			: nullptr;
		if (!pObject || !pObject->CanBeOccupiedBy(this)) {
			ClearOrder();
		} else if (planarNear(pObject->GetEntryPosition())) {
			pObject->AddOccupant(this);
			ClearOrder();
			// Read again after boarding, in case AddOccupant moved the operative; the earlier
			// value would send it back.
			point = GetPosition();
		} else {
			point = pObject->GetEntryPosition();
			bWalk = true;
		}
		break;
	}
	case ORDER_ATTACK: {
		CScenarioUnit* pUnit = GetAttackOrderTarget();
		if (!pUnit || pUnit->IsDead()) {
			ClearOrder();
			break;
		}
		// Walks closer just while the target is out of sight. An occupant stays inside its object,
		// but the target is set below in either case.
		if (!CanSee(pUnit) && !GetOccupied()) {
			point = pUnit->GetPosition();
			bWalk = true;
		}
		m_Target.Set(pUnit);
		break;
	}
	case ORDER_ABILITY: {
		// The order ends whether the use succeeded or not.
		const SAbilityRef ref = SAbilityRef::Find(this, m_strOrderContext);
		if (ref.IsLive()) {
			if (CScenarioEntity* pTarget = m_OrderTarget.Get())
				ref.m_Ability.Get()->UseOn(ref.m_Data.Get(), pTarget);
			else
				ref.m_Ability.Get()->UseAt(ref.m_Data.Get(), m_vOrderPosition);
		}
		ClearOrder();
		break;
	}
	default: break;
	}
	if (HasBuff(0x20002) && !GetAttackOrderTarget()) {
		m_fAttackTimer = 0.0f;
		m_fCombatTimer = 0.0f;
		// Without an attack order this buff resets both timers, so combat readiness must build up
		// from zero afterwards.
		m_bStopFire = false;
	} else if (m_fCombatTimer > 0.0f || bSlowTick) {
		// At zero the timer is looked at on slow ticks alone, which spares a target search each
		// frame; once above zero it moves every frame. With dt 0.2, a timer of 0.9 rises to the
		// cap of 1.0 while an enemy is seen, and 0.1 falls to 0.
		const Vec2f range = m_Stats.AttackRange();
		CScenarioUnit* pSeen = SelectTarget(1, range.x, range.y);
		m_fCombatTimer = pSeen && CanSee(pSeen) ? std::min(m_fCombatTimer + dt, 1.0f) : std::max(m_fCombatTimer - dt, 0.0f);
	}
	SetMoveTarget(point);
	// Written after SetMoveTarget so that bWalk has the last word on whether the operative walks.
	m_bGoto = bWalk;
	if (IScenarioCampaignOperative* pCampaign = GetSimOperative()) {
		// The campaign follows the mission each frame; its adders clamp and
		// keep the trauma of what is missing.
		pCampaign->AddHealth(I32(I64(m_Stats.health) - I64(pCampaign->GetHealth())));
		// The difference is taken in 64 bits so a loss comes out negative: morale 60 in the
		// mission against 75 in the campaign adds -15.
		pCampaign->AddMorale(I32(I64(m_Stats.morale) - I64(pCampaign->GetMorale())));
	}
	CScenarioUnit::Update(bSlowTick, dt);
}

// Looked up by name on each call, so the node must already carry the operative's own name. Null
// without a host.
IScenarioCampaignOperative* CScenarioOperative::GetSimOperative() const {
	IScenarioHost* pHost = GetScenarioHost();
	return pHost ? pHost->FindCampaignOperative(GetName()) : nullptr;
}

// For each of the two attacks, picks the effect of the highest weapon level at or below the
// campaign's that has one.
void CScenarioOperative::ChooseWeaponEffects(const IScenarioCampaignOperative& campaign) {
	const CScenarioUnitDef* pDef = GetUnitDef();
	if (!pDef)
		return;
	const DBRef def(const_cast<CScenarioUnitDef*>(pDef));
	const DBRef normal = def.FindChild("autoattack");
	const DBRef nest = def.FindChild("autoattack2");
	static const String s_strNone;
	String normalName, nestName;
	const UI32 level = std::clamp<UI32>(campaign.GetWeaponLevel(), 1u, 5u);
	// The two names are searched independently. At level 4 with effect_3 and effect_1 under one
	// attack and just effect_1 under the other, the first gets effect_3 and the second effect_1.
	// Level 0 is raised to 1, and the unsigned counter stops at 0 without wrapping.
	for (UI32 n = level; n >= 1 && (normalName.IsEmpty() || nestName.IsEmpty()); --n) {
		char key[16];
		std::snprintf(key, sizeof(key), "effect_%u", unsigned(n));
		if (normalName.IsEmpty())
			normalName = normal.GetString(key, s_strNone);
		if (nestName.IsEmpty())
			nestName = nest.GetString(key, s_strNone);
	}
	// An empty name means no level had an effect, and the present one is kept.
	if (!normalName.IsEmpty())
		SetAutoAttackEffectName(0, normalName);
	if (!nestName.IsEmpty())
		SetAutoAttackEffectName(1, nestName);
}

bool CScenarioOperative::ShouldStopPathSearch(IAIPathFinder* pFinder) {
	// Gives up at 1000 iterations; a null finder is never stopped.
	return pFinder && pFinder->GetIterationCount() >= 50 * 20;
}

db::CDBGamePersistentEntity* CScenarioOperative::GetCapturePointTarget() const {
	CScenarioEntity* pTarget = m_iOrder == ORDER_INTERACT ? m_OrderTarget.Get() : nullptr;
	return pTarget && IsKindOf(pTarget, &CScenarioCapturePoint::s_ClassDesc) ? pTarget : nullptr;
}

CScenarioEntity* CScenarioOperative::GetOccupyOrderTarget() const {
	CScenarioEntity* pTarget = m_iOrder == ORDER_OCCUPY ? m_OrderTarget.Get() : nullptr;
	return pTarget && IsKindOf(pTarget, &CScenarioObject::s_ClassDesc) ? pTarget : nullptr;
}

CScenarioUnit* CScenarioOperative::GetAttackOrderTarget() const {
	CScenarioEntity* pTarget = m_iOrder == ORDER_ATTACK ? m_OrderTarget.Get() : nullptr;
	return pTarget && IsKindOf(pTarget, &CScenarioUnit::s_ClassDesc) ? static_cast<CScenarioUnit*>(pTarget) : nullptr;
}

// Leaves the position, sub-index and ability name as they were. The Order methods therefore call
// this first and fill in their own fields afterwards.
void CScenarioOperative::ClearOrder() {
	m_OrderTarget.Set(nullptr);
	m_iOrder = ORDER_NONE;
}

// Goes by the interaction in progress, not by the order, which may already have been cleared on
// arrival.
void CScenarioOperative::LeaveCapturePoint() {
	CScenarioEntity* pPoint = m_Interact.Get();
	if (pPoint && IsKindOf(pPoint, &CScenarioCapturePoint::s_ClassDesc))
		static_cast<CScenarioCapturePoint*>(pPoint)->EndInteract(this);
}

void CScenarioOperative::LeaveObject() {
	db::CDBGamePersistentEntity* pOccupied = GetOccupied();
	if (pOccupied && IsKindOf(pOccupied, &CScenarioObject::s_ClassDesc))
		static_cast<CScenarioObject*>(pOccupied)->RemoveOccupant(this);
}

void CScenarioOperative::OrderMove(const Vec3f& position) {
	ClearOrder();
	LeaveCapturePoint();
	LeaveObject();
	// Tested before SetMoveTarget, while m_bGoto still tells whether the operative was standing. A
	// timer of 0.2 then sets the flag and 0.8 clears it.
	if (!m_bGoto)
		m_bStopFire = m_fCombatTimer < 0.5f;
	SetMoveTarget(position);
	m_iOrder = ORDER_MOVE;
	m_vOrderPosition = position;
}

// The former order, object and capture point are given up before the class check, so a false
// return can still have ended what the operative was doing.
bool CScenarioOperative::OrderInteract(CScenarioEntity* pCapturePoint, I32 index) {
	if (!pCapturePoint)
		return false;
	ClearOrder();
	LeaveObject();
	LeaveCapturePoint();
	m_bStopFire = false;
	if (!IsKindOf(pCapturePoint, &CScenarioCapturePoint::s_ClassDesc))
		return false;
	const CScenarioCapturePoint* pPoint = static_cast<const CScenarioCapturePoint*>(pCapturePoint);
	const I32 count = pPoint->GetInteractCount();
	// A negative index asks for the nearest point. On equal distances the later one wins, and with
	// no points at all the order fails.
	if (index < 0) {
		Real best = 3.4e38f;
		for (I32 i = 0; i < count; ++i) {
			const Real d = (pPoint->GetInteractPoint(i) - GetPosition()).Length();
			if (d <= best) {
				best = d;
				index = i;
			}
		}
		if (index < 0)
			return false;
	}
	m_iOrderSubIndex = index;
	SetMoveTarget(pPoint->GetInteractPoint(index));
	m_iOrder = ORDER_INTERACT;
	m_OrderTarget.Set(pCapturePoint);
	return true;
}

// True means the order was given, not that the object will take the operative: Update checks class
// and room before boarding.
bool CScenarioOperative::OrderOccupy(CScenarioEntity* pObject) {
	if (!pObject)
		return false;
	ClearOrder();
	LeaveObject();
	LeaveCapturePoint();
	m_bStopFire = false;
	const Vec3f entry = IsKindOf(pObject, &CScenarioObject::s_ClassDesc)
		? static_cast<const CScenarioObject*>(pObject)->GetEntryPosition()
		: pObject->GetPosition();
	SetMoveTarget(entry);
	m_iOrder = ORDER_OCCUPY;
	m_OrderTarget.Set(pObject);
	return true;
}

// Neither object nor capture point is left, so an occupant can attack from inside. Update fills in
// m_Target on its next pass.
void CScenarioOperative::OrderAttack(CScenarioEntity* pTarget) {
	if (!pTarget)
		return;
	ClearOrder();
	SetMoveTarget(GetPosition());
	m_bGoto = false;
	m_bStopFire = true;
	m_Target.Set(nullptr);
	m_iOrder = ORDER_ATTACK;
	m_OrderTarget.Set(pTarget);
}

// Just records the request; Update performs it once and clears it. An occupied object is not left,
// while a capture point is.
void CScenarioOperative::OrderUseAbilityAt(const String& ability, const Vec3f& point) {
	ClearOrder();
	SetMoveTarget(GetPosition());
	m_bGoto = false;
	m_bStopFire = true;
	LeaveCapturePoint();
	m_iOrder = ORDER_ABILITY;
	m_vOrderPosition = point;
	m_strOrderContext = ability;
}

void CScenarioOperative::OrderUseAbilityOn(const String& ability, CScenarioEntity* pTarget) {
	ClearOrder();
	SetMoveTarget(GetPosition());
	m_bGoto = false;
	m_bStopFire = true;
	LeaveCapturePoint();
	m_iOrder = ORDER_ABILITY;
	m_OrderTarget.Set(pTarget);
	m_strOrderContext = ability;
}

// Stops movement and drops the order, but an interaction or occupancy in progress goes on.
void CScenarioOperative::Halt() {
	ClearOrder();
	SetMoveTarget(GetPosition());
	m_bGoto = false;
	m_bStopFire = true;
}

// Covers both stages: the walk to the point, which is an order, and the interaction itself, which
// no longer is.
void CScenarioOperative::CancelInteractOrder() {
	if (m_iOrder == ORDER_INTERACT)
		ClearOrder();
	LeaveCapturePoint();
}

void CScenarioOperative::WriteStatsToDesc(CScenarioOperativeDesc* pDesc) const {
	if (pDesc)
		pDesc->Stats().CopyBase(m_Stats);
}

void CScenarioOperative::SetupFromDesc(const CScenarioOperativeDesc& desc) {
	const DBRef self(this);
	const DBRef from(const_cast<CScenarioOperativeDesc*>(&desc));
	// The name comes first because GetSimOperative below searches by it.
	self.SetName(desc.GetName(), true);
	m_Stats.CopyBase(desc.GetStats());
	AddAbilities(desc.GetAbilities());
	RebuildAbilities();
	static const String s_strNone;
	m_strPortrait = from.GetString("portrait", s_strNone);
	m_strDisplayName = from.GetString("display_name", s_strNone);
	// The current value is the fallback, so a description without the key keeps the gender already
	// set.
	m_strGender = from.GetString("gender", m_strGender);
	m_bExpSick = from.GetBool("AILMENT_expsick", false);
	m_bDeathDoor = from.GetBool("AILMENT_deathdoor", false);
	m_uiExhaust = from.GetUI32("AILMENT_exhaust", 0);
	m_uiDemoral = from.GetUI32("AILMENT_demoral", 0);
	if (IScenarioCampaignOperative* pCampaign = GetSimOperative())
		ChooseWeaponEffects(*pCampaign);
}

} // namespace vorn
