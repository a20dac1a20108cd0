/*
 * Gives entities their default answers to distance and ray queries, keeps the hit point in the
 * entity's own frame, and handles what a hit sets off. ApplyHit runs the on-hit abilities first,
 * then may send a heal or a thorns hit back to the attacker through SendReturnHit, which enters
 * ApplyHit again on the other side. The line and room tests at the end leave the marching and
 * clearance to the world.
 */
#include "engine/core/math/FastMath.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"

#include <algorithm>
#include <cmath>

namespace vorn {

namespace {

// The hit offset is kept no longer than this.
constexpr Real kMaxHitOffset = 3.0f;

Real Dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

} // namespace

Real CScenarioEntity::DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const {
	if (pPart)
		*pPart = -1;
	if (!(uiQuery & QUERY_GROUND_DISTANCE))
		return kScenarioNone;
	const Vec3f p = GetPosition();
	const Real dx = point.x - p.x;
	const Real dz = point.z - p.z;
	const Real squared = dx * dx + dz * dz;
	// Squared length times inverse root gives the length; the guard keeps zero out of FastInvSqrt.
	return squared <= kScenarioEpsilon ? 0.0f : squared * FastInvSqrt(squared);
}

// With no reach given, the entity grid's Add puts the entity among those asked by every query.
bool CScenarioEntity::GetQueryReach(UI32, Vec3f&, Real&) const { return false; }

bool CScenarioEntity::IgnoresQuery(UI32) const { return false; }

Real CScenarioEntity::IntersectRay(const Vec3f& origin, const Vec3f& direction, UI32 uiQuery, I32* pPart) const {
	const Real height = origin.y - GetPosition().y;
	// Same sign, zero counting as positive: the ray runs away from the
	// surface at the entity's height.
	if ((direction.y >= 0.0f) == (height >= 0.0f)) {
		if (pPart)
			*pPart = -1;
		return kScenarioNone;
	}
	Vec3f hit = origin;
	if (std::fabs(direction.y) > kScenarioEpsilon) {
		// The ray is cut at the entity's height, and the answer is the distance from that point,
		// not along the ray: 10 above with direction.y -0.5 gives t = 20. A nearly level ray is
		// judged from its origin instead.
		const Real t = -height / direction.y;
		hit = Vec3f(origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t);
	}
	return DistanceTo(hit, uiQuery, pPart);
}

Vec3f CScenarioEntity::GetAimPoint(I32 index) const {
	(void)index;
	return GetPosition();
}

Vec3f CScenarioEntity::GetHitPoint() const {
	const Vec3f& o = m_vHitOffset;
	return m_mFrame.Row(3) + m_mFrame.Row(0) * o.x + m_mFrame.Row(1) * o.y + m_mFrame.Row(2) * o.z;
}

void CScenarioEntity::SetHitPointFromWorld(const Vec3f& point) {
	const Vec3f d = point - m_mFrame.Row(3);
	// Undoes GetHitPoint as long as the frame's rows are unit length and at right angles. An
	// offset of length 6 is then halved to keep the limit of 3.
	Vec3f offset(Dot(d, m_mFrame.Row(0)), Dot(d, m_mFrame.Row(1)), Dot(d, m_mFrame.Row(2)));
	const Real squared = Dot(offset, offset);
	if (squared > kMaxHitOffset * kMaxHitOffset)
		offset = offset * (kMaxHitOffset * FastInvSqrt(squared));
	m_vHitOffset = offset;
}

void CScenarioEntity::ApplyHit(const SScenarioHit& hit) {
	if (IsDead())
		return;
	if ((hit.m_iType & HIT_DAMAGE_MASK) == 0 || hit.m_iAmount < 1)
		return;
	{
		// A copy: a reaction may change the list.
		const TArray<SAbilityRef> abilities = m_aAbilities;
		for (UI32 i = 0; i < abilities.GetCount(); ++i)
			if (abilities[i].IsLive() && abilities[i].GetUsage() == CScenarioAbility::USAGE_ON_HIT)
				abilities[i].m_Ability.Get()->OnOwnerHit(abilities[i].m_Data.Get(), hit);
	}
	if (!hit.m_pAttacker)
		return;
	// A hit sent back is never answered again: two entities returning hits
	// to each other (or one hitting itself) would never stop.
	if (hit.IsReturn())
		return;
	if (hit.m_pAttacker->HasStatus(hit.m_pAttacker->m_BuffSet, STATUS_HIT_HEALS_ATTACKER))
		SendReturnHit(hit, I32(HIT_HEAL_FRACTION), std::max(1, 4 * hit.m_iAmount));
	// Integer division: a hit of 12 returns 2, and one of 3 would return 0 but is raised to 1.
	if ((hit.m_iType & HIT_DAMAGE_MASK) == I32(HIT_DAMAGE_PHYSICAL) && HasStatus(m_BuffSet, STATUS_THORNS))
		SendReturnHit(hit, I32(HIT_DAMAGE_PHYSICAL), std::max(1, hit.m_iAmount / 5));
}

void CScenarioEntity::SendReturnHit(const SScenarioHit& hit, I32 type, I32 amount) {
	SScenarioHit back = hit;
	back.m_pAttacker = this;
	back.m_pTarget = hit.m_pAttacker;
	// Only the low byte becomes 1; the bits above it are kept, so 0x1203 turns into 0x1201.
	back.m_uiReturned = (hit.m_uiReturned & ~0xFFu) | 1u;
	back.m_iType = type;
	back.m_iAmount = amount;
	back.m_iStatus = 0;
	back.m_iStatusMod = 0;
	CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr;
	if (pRun)
		pRun->ApplyHit(back);
	else if (back.m_pTarget)
		back.m_pTarget->ApplyHit(back);
}

// ---- lines and room ------------------------------------------------------------------

namespace {

// Level and entities, the level on layer 0.
constexpr UI32 kLineQuery = 31;
// The bits of kLineQuery without 0x04.
constexpr UI32 kFitQuery = 27;

} // namespace

// The line must be free up to the target's edge: 10 away with radius 1 makes g 9, so a range of 8
// fails and a march of 8.95 passes within the 0.1 tolerance. pFree is left unwritten when the
// target is touching or there is no world, so the caller must set it beforehand.
bool CScenarioEntity::CheckLineTo(const Vec3f& point, Real* pFree, Real range, Real targetRadius) const {
	const Vec3f origin = GetPosition();
	const Vec3f v = point - origin;
	const Real distSq = Dot(v, v);
	Vec3f direction(0, 0, 0);
	Real g = -targetRadius;
	if (distSq > 0.0001f) {
		const Real dist = std::sqrt(distSq);
		direction = Vec3f(v.x / dist, v.y / dist, v.z / dist);
		g = dist - targetRadius;
	}
	if (range < g) {
		if (pFree && m_pWorld) {
			const Real f = m_pWorld->MarchClearance(this, origin, direction, kLineQuery, true, g, 0.0f);
			*pFree = f < range ? f : range;
		}
		return false;
	}
	if (distSq <= 0.0001f || g <= 0.0001f)
		return true;
	if (!m_pWorld)
		return true;
	const Real f = m_pWorld->MarchClearance(this, origin, direction, kLineQuery, true, g, 0.0f);
	if (pFree)
		*pFree = f;
	return f >= g - 0.1f;
}

bool CScenarioEntity::FitsAt(const Vec3f& point) const {
	if (!m_pWorld)
		return false;
	return GetRadius() < m_pWorld->ClearanceAt(this, point, kFitQuery);
}

} // namespace vorn
