#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"

#include <cmath>

namespace vorn {

namespace {

constexpr Real kSeeNothing = 3.4e38f;

// Query flags a unit reads in DistanceTo.
constexpr UI32 kQueryMover = 0x01;       // a walker's own sweeps and searches
constexpr UI32 kQueryStatic = 0x02;      // immobile units block
constexpr UI32 kQueryFlying = 0x04;      // nothing on the ground blocks
constexpr UI32 kQueryGround = 0x100;     // plain distance
constexpr UI32 kQuerySquad = 0x200;      // a squad mover passes squad units
constexpr UI32 kQueryLarge = 0x400;      // a large mover passes small mutants
constexpr UI32 kQueryNoStatic = 0x800;  // immobile units do not count as static either

// In line: target choice asks it of every unit's target each tick, where
// the class walk's first step is the answer.
bool IsScenarioUnit(const CScenarioEntity* pEntity) {
	return pEntity && IsClassKindOf(pEntity->GetClassDesc(), &CScenarioUnit::s_ClassDesc);
}

bool IsImmortal(const CScenarioUnit* pUnit) {
	const CScenarioUnitDef* pDef = pUnit->GetUnitDef();
	return pDef && pDef->m_bImmortal;
}

} // namespace

Real CScenarioUnit::DetectValue() const { return m_Stats.DetectRange(); }

bool CScenarioUnit::IsSightLineBlocked(const Vec3f& from, const Vec3f& direction, Real length) const {
	return !m_pWorld->IsSurelyClearByMemo(from, direction, SIGHT_QUERY, length, 0.0f) &&
	       !m_pWorld->IsSurelyClear(this, from, direction, SIGHT_QUERY, length, 0.0f) &&
	       m_pWorld->MarchClearance(this, from, direction, SIGHT_QUERY, true, length, 0.0f) < length - 0.0001f;
}

void CScenarioUnit::AddSighting(CScenarioUnit* pSeen, bool bDirect) {
	if (!pSeen || (!(m_bPairPass && bDirect) && (!IsHostileTo(pSeen) || HasSighted(pSeen))))
		return;
	if (!bDirect) {
		if (pSeen->IsOccupyingSniperNest() || !(pSeen->DetectRange() > 0.0f))
			return;
	} else {
		const Vec3f from = GetPosition();
		const Vec3f to = pSeen->GetPosition();
		const Real d = PerceiveDistance(from, to);
		if (d - pSeen->GetRadius() > 0.0001f && m_pWorld && IsSightLineBlocked(from, (to - from) * (1.0f / d), d))
			return;
	}
	AddToList(m_Sighted, pSeen);
	// The squad's sightings show the enemy's figure.
	if (GetFaction() == 0)
		pSeen->SetFlags(pSeen->GetFlags() | ENTITY_SEEN);
}

bool CScenarioUnit::IsPassSightBlocked(const Vec3f& from, const Vec3f& direction, Real length,
                                       Real seenRadius) const {
	return length - seenRadius > 0.0001f && m_pWorld && IsSightLineBlocked(from, direction, length);
}

void CScenarioUnit::RelaySightings() {
	// Every partner is walked once and every unit offered once: a second
	// offer of the same unit within one walk changes nothing, as nothing it
	// tests changes during the walk. The marks are numbered per walk, so
	// they need no clearing.
	// Within a tick every unit a walk can offer is one of the tick's: once
	// all those hostile to this one are sighted, no offer can add anything.
	const auto allSighted = [this] { return m_bTickHostilesKnown && m_Sighted.GetCount() >= m_uiTickHostiles; };
	if (allSighted())
		return;
	static UI32 s_uiWalk = 0;
	if (++s_uiWalk == 0)
		++s_uiWalk;
	const UI32 walk = s_uiWalk;
	bool bDone = false;
	auto offer = [&](CScenarioUnit* pSeen) {
		if (pSeen->m_uiRelayOffered == walk)
			return;
		pSeen->m_uiRelayOffered = walk;
		AddSighting(pSeen, false);
		bDone = allSighted();
	};
	m_uiRelayQueued = walk;
	TArray<CScenarioUnit*> queue;
	for (UI32 i = 0; i < m_Relays.GetCount(); ++i)
		if (CScenarioUnit* p = m_Relays.Get(i); p && p->m_uiRelayQueued != walk) {
			p->m_uiRelayQueued = walk;
			queue.Add(p);
		}
	for (UI32 q = 0; q < queue.GetCount() && !bDone; ++q) {
		CScenarioUnit* pPartner = queue[q];
		const CScenarioSightList& sighted = pPartner->GetSighted();
		for (UI32 i = 0; i < sighted.GetCount() && !bDone; ++i)
			if (CScenarioUnit* pSeen = sighted.Get(i))
				offer(pSeen);
		const CScenarioSightList& relays = pPartner->GetRelays();
		const bool bHostile = pPartner->IsHostileTo(this);
		for (UI32 i = 0; i < relays.GetCount() && !bDone; ++i) {
			CScenarioUnit* pNext = relays.Get(i);
			if (!pNext)
				continue;
			if (bHostile)
				offer(pNext);
			if (pNext->m_uiRelayQueued != walk) {
				pNext->m_uiRelayQueued = walk;
				queue.Add(pNext);
			}
		}
	}
}

bool CScenarioUnit::CanSee(const CScenarioEntity* pEntity) const {
	if (IsScenarioUnit(pEntity))
		return HasSighted(static_cast<const CScenarioUnit*>(pEntity));
	return pEntity && CanAttackFrom(GetPosition(), pEntity);
}

bool CScenarioUnit::CanAttackFrom(const Vec3f& point, const CScenarioEntity* pTarget) const {
	if (!pTarget)
		return false;
	Real r = 0.0f;
	if (IsScenarioUnit(pTarget)) {
		const CScenarioUnit* pUnit = static_cast<const CScenarioUnit*>(pTarget);
		if (IsImmortal(pUnit) || pUnit->IsOccupyingSniperNest() || !(pUnit->DetectRange() > 0.0f))
			return false;
		r = pUnit->GetRadius();
	}
	if (GetOccupied())
		return true;
	const Vec3f to = pTarget->GetPosition();
	const Real d = PerceiveDistance(point, to);
	const Real e = d - r;
	const Vec2f range = m_Stats.AttackRange();
	if (e < range.x || e > range.y)
		return false;
	if (e > 0.0001f && m_pWorld && d > 0.0f) {
		const Vec3f direction = (to - point) * (1.0f / d);
		if (m_pWorld->MarchClearance(this, point, direction, SIGHT_QUERY, true, d, 0.0f) < d - 0.0001f)
			return false;
	}
	return true;
}

Real CScenarioUnit::DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const {
	if (pPart)
		*pPart = -1;
	// Measured only once the query is known to count this unit: sight lines
	// ask every unit on every ray and most answer nothing.
	auto distance = [&] { return PerceiveDistance(point, GetPosition()) - GetRadius(); };
	if (uiQuery & kQueryGround)
		return IsImmortal(this) ? kSeeNothing : distance();
	if (uiQuery & kQueryFlying)
		return kSeeNothing;
	if (IsDead())
		return kSeeNothing;
	if ((uiQuery & kQuerySquad) && GetFaction() == 0)
		return kSeeNothing;
	const bool bMobile = IsMobile();
	if ((uiQuery & kQueryStatic) && !(uiQuery & kQueryNoStatic) && !bMobile)
		return distance();
	if (!(uiQuery & kQueryMover))
		return kSeeNothing;
	if ((uiQuery & kQueryLarge) && bMobile && GetFaction() == 1 && GetRadius() < 1.0f)
		return kSeeNothing;
	return distance();
}

bool CScenarioUnit::GetQueryReach(UI32, Vec3f& centre, Real& reach) const {
	// The distance in space is never below the one on the ground.
	centre = GetPosition();
	reach = GetRadius();
	return true;
}

bool CScenarioUnit::IgnoresQuery(UI32 uiQuery) const {
	// Flying queries pass every unit unless they ask the plain distance;
	// told only for the kinds known to keep this DistanceTo, since a
	// kind that blocks in its own way may not have said so here.
	const SClassDesc* pClass = GetClassDesc();
	if (pClass != &CScenarioUnit::s_ClassDesc && pClass != &CScenarioOperative::s_ClassDesc &&
		pClass != &CScenarioNPC::s_ClassDesc)
		return false;
	return (uiQuery & kQueryGround) == 0 && (uiQuery & kQueryFlying) != 0;
}

bool CScenarioUnit::IsAllyOf(const CScenarioEntity* pOther) const {
	if (pOther && (pOther == GetOccupied() || pOther == GetInteractTarget()))
		return true;
	return CScenarioEntity::IsAllyOf(pOther);
}

bool CScenarioUnit::CanPerceive(const CScenarioEntity* pEntity) const {
	if (!pEntity || !IsScenarioUnit(pEntity) || pEntity == this)
		return true;
	const CScenarioUnit* pUnit = static_cast<const CScenarioUnit*>(pEntity);
	if (HasSighted(pUnit) || ListHolds(m_Relays, pUnit))
		return true;
	if (!pUnit->IsDead())
		return false;
	return PerceiveDistance(GetPosition(), pUnit->GetPosition()) <= VisionRange();
}

Real CScenarioUnit::TargetScore(const CScenarioUnit* pCandidate, I32 mode) const {
	if (!pCandidate)
		return kSeeNothing;
	return TargetScoreAt(*pCandidate, mode, PerceiveDistance(GetPosition(), pCandidate->GetPosition()));
}

Real CScenarioUnit::TargetScoreAt(const CScenarioUnit& candidate, I32 mode, Real distance) const {
	if (candidate.IsDead() || !candidate.CanBeTargeted())
		return kSeeNothing;
	switch (mode) {
	case 1: return distance - candidate.DetectRange();
	case 2: return -distance;
	case 3: return static_cast<Real>(candidate.Stats().HitPoints());
	case 4: return -static_cast<Real>(candidate.Stats().HitPoints());
	default: return 1.0f;
	}
}

CScenarioUnit* CScenarioUnit::SelectTarget(I32 mode, Real minRange, Real maxRange) {
	CScenarioEntity* pCurrentEntity = m_Target.Get();
	CScenarioUnit* pCurrent =
	    IsScenarioUnit(pCurrentEntity) ? static_cast<CScenarioUnit*>(pCurrentEntity) : nullptr;
	CScenarioUnit* pBest = nullptr;
	Real best = kSeeNothing;
	m_pSightedPick = nullptr;
	// Nothing asked below moves a unit.
	const Vec3f from = GetPosition();
	// Whether the unit is a candidate in the band, at the score it has.
	const auto candidate = [&](const CScenarioUnit& unit, Real& score) {
		const Real distance = PerceiveDistance(from, unit.GetPosition());
		const Real d = distance - unit.GetRadius();
		if (d < minRange || d > maxRange)
			return false;
		score = TargetScoreAt(unit, mode, distance);
		return true;
	};
	// The current target stays whenever it is a sighted candidate, whatever
	// else was sighted: asked first, a fight's steady state needs no walk.
	Real s = kSeeNothing;
	if (pCurrent && HasSighted(pCurrent) && candidate(*pCurrent, s) && s < kSeeNothing) {
		m_pSightedPick = pCurrent;
		return pCurrent;
	}
	// A plain kind sees all it sighted.
	const bool bSeesSighted = IsPlainKind();
	for (UI32 i = 0; i < m_Sighted.GetCount(); ++i) {
		CScenarioUnit* pUnit = m_Sighted.Get(i);
		if (!pUnit || !candidate(*pUnit, s))
			continue;
		if (s < best && (bSeesSighted || IsMobile() || CanSee(pUnit))) {
			best = s;
			pBest = pUnit;
		}
	}
	if (pBest) {
		m_Target.Set(pBest);
		return pBest;
	}
	return pCurrent;
}

} // namespace vorn
