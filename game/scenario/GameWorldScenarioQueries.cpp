#include "engine/core/math/FastMath.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioUnit.h"

#include <cassert>
#include <cmath>

namespace vorn {

namespace {

constexpr Real kQueryNothing = 3.4028235e38f;
// Two steps of the distance field's byte encoding: less room than this is
// contact.
constexpr Real kQueryFreeStep = 0.078431375f;
constexpr Real kQueryGradientStep = 0.2f;

Vec3f QueryAlong(const Vec3f& origin, const Vec3f& direction, Real t) {
	return Vec3f(origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t);
}

} // namespace

Real CGameWorldScenario::FieldClearance(const Vec3f& point, UI32 uiFlags) {
	if ((uiFlags & 0x08) == 0)
		return kQueryNothing;
	const Real a = GetTileMap().SampleDistance(point, (uiFlags & 0x04) ? 1u : 0u);
	return a < kQueryNothing ? a : kQueryNothing;
}

void CGameWorldScenario::EndEntitySnapshot() {
	if (m_uiSnapshotDepth > 0 && --m_uiSnapshotDepth == 0)
		m_EntityGrid.Clear();
}

template <class TEach> void CGameWorldScenario::ForEachLiveEntity(TEach&& each) {
	CScenarioRunState* pRunState = GetRunState();
	if (!pRunState)
		return;
	const DBRef records = pRunState->GetEntityNode();
	for (I32 i = 0; i < records.GetChildCount(); ++i) {
		CDBNode* pNode = records.GetChild(i).GetNode();
		if (!pNode || !IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
			continue;
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(pNode);
		// A destroyed record waits for removal; it is no longer there.
		if (!pEntity->IsDestroyed())
			each(pEntity);
	}
}

Real CGameWorldScenario::NearestEntityDistance(const CScenarioEntity* pSelf, const Vec3f& point, UI32 uiFlags,
                                               CScenarioEntity** ppNearest) {
	return NearestEntityWithin(pSelf, point, uiFlags, ppNearest, kQueryNothing);
}

Real CGameWorldScenario::NearestEntityWithin(const CScenarioEntity* pSelf, const Vec3f& point, UI32 uiFlags,
                                             CScenarioEntity** ppNearest, Real limit) {
	Real best = kQueryNothing;
	auto consider = [&](CScenarioEntity* pEntity) -> Real {
		const Real d = pEntity->DistanceTo(point, uiFlags, nullptr);
		if (d != kQueryNothing && d <= best) {
			best = d;
			if (ppNearest)
				*ppNearest = pEntity;
		}
		return d;
	};

	// Inside a snapshot the buckets answer, unless the nearest entity itself
	// is asked for: among equal distances the scan's order picks it.
	if (m_uiSnapshotDepth > 0 && !ppNearest) {
		if (!m_EntityGrid.IsFilled() || m_EntityGrid.GetFlags() != uiFlags)
			m_EntityGrid.Fill(uiFlags, [this](auto&& add) { ForEachLiveEntity(add); });
		if (m_EntityGrid.IsEmpty())
			return best;
		if (m_bCaching) {
			// A march forgets an entity once it lies beyond the march's
			// reach, as the candidate list does; one never near enough to
			// be the nearest is not asked at all.
			m_EntityGrid.VisitNear(
				pSelf, point,
				[&](CScenarioEntity* pEntity, UI32& mark) -> Real {
					if (mark == m_uiMarchStamp)
						return kQueryNothing;
					const Real d = consider(pEntity);
					if (d > m_fCacheRadius)
						mark = m_uiMarchStamp;
					return d;
				},
				[limit](Real nearest) { return nearest < limit ? nearest : limit; });
		} else {
			m_EntityGrid.VisitNear(
				pSelf, point, [&](CScenarioEntity* pEntity, UI32&) { return consider(pEntity); },
				[limit](Real nearest) { return nearest < limit ? nearest : limit; });
		}
		return best;
	}
	if (m_bCaching && m_bCacheFilled) {
		for (UI32 i = 0; i < m_aCacheCandidates.GetCount();) {
			const Real d = consider(m_aCacheCandidates[i]);
			if (d > m_fCacheRadius)
				m_aCacheCandidates.RemoveAt(i);
			else
				++i;
		}
		return best;
	}
	if (m_bCaching)
		m_bCacheFilled = true;
	ForEachLiveEntity([&](CScenarioEntity* pEntity) {
		if (pEntity == pSelf)
			return;
		const Real d = consider(pEntity);
		if (m_bCaching && d <= m_fCacheRadius)
			m_aCacheCandidates.Add(pEntity);
	});
	return best;
}

Real CGameWorldScenario::ClearanceAt(const CScenarioEntity* pSelf, const Vec3f& point, UI32 uiFlags,
                                     CScenarioEntity** ppNearest) {
	const Real a = FieldClearance(point, uiFlags);
	if ((uiFlags & 0x10) == 0)
		return a;
	// Without the nearest entity asked for, those beyond the field's room
	// cannot change the answer.
	const Real e = NearestEntityWithin(pSelf, point, uiFlags, ppNearest, ppNearest ? kQueryNothing : a);
	return e < a ? e : a;
}

Vec3f CGameWorldScenario::ClearanceGradient(const CScenarioEntity* pSelf, const Vec3f& point, UI32 uiFlags) {
	const Real s = kQueryGradientStep;
	const Real a = ClearanceAt(pSelf, Vec3f(point.x + s, 0.0f, point.z), uiFlags);
	const Real b = ClearanceAt(pSelf, Vec3f(point.x - s, 0.0f, point.z), uiFlags);
	const Real c = ClearanceAt(pSelf, Vec3f(point.x, 0.0f, point.z + s), uiFlags);
	const Real d = ClearanceAt(pSelf, Vec3f(point.x, 0.0f, point.z - s), uiFlags);
	const Real gx = a - b;
	const Real gz = c - d;
	const Real lengthSq = gx * gx + gz * gz;
	// Both sides open (nothing counts) differ by nothing or by infinity.
	if (!(lengthSq > 0.0001f) || !std::isfinite(lengthSq))
		return Vec3f(0, 0, 0);
	const Real inv = FastInvSqrt(lengthSq);
	return Vec3f(gx * inv, 0.0f, gz * inv);
}

Real CGameWorldScenario::MarchClearance(const CScenarioEntity* pSelf, const Vec3f& origin, const Vec3f& direction,
                                        UI32 uiFlags, bool bRefine, Real length, Real radius) {
	assert(!m_bMarching && "a march must not start another march");
	m_bMarching = true;
	const bool bEntities = (uiFlags & 0x10) != 0;
	if (bEntities && m_bCacheAllowed) {
		m_bCaching = true;
		// Never 0, the mark of a fresh bucket entry.
		if (++m_uiMarchStamp == 0)
			m_uiMarchStamp = 1;
		m_bCacheFilled = false;
		m_fCacheRadius = kQueryNothing;
		m_aCacheCandidates.RemoveAll();
	}
	Real t = 0.0f;
	Vec3f p = origin;
	Real d = 0.0f;
	if (length > 0.0f) {
		for (;;) {
			if (m_bCaching)
				m_fCacheRadius = length + radius - t;
			const Real h = ClearanceAt(pSelf, p, uiFlags) - radius;
			d = t + h;
			if (h >= kQueryFreeStep) {
				p = QueryAlong(origin, direction, d);
				if (d >= length)
					break;
				bRefine = false;
				t = d;
				continue;
			}
			if (!bRefine)
				break;
			// A NaN clearance cannot tell deeper from shallower; stop here.
			if (!(h == h))
				break;
			const Real stay = d;
			t += std::fabs(h) > kQueryFreeStep ? std::fabs(h) : kQueryFreeStep;
			const Vec3f q = QueryAlong(origin, direction, t);
			if (ClearanceAt(pSelf, q, uiFlags) - radius < h) {
				d = stay;
				break;
			}
			p = q;
			if (!(t < length)) {
				d = t;
				break;
			}
		}
	}
	if (m_bCaching) {
		m_bCaching = false;
		m_bCacheFilled = false;
		m_aCacheCandidates.RemoveAll();
	}
	m_bMarching = false;
	const Real answer = d - 0.0001f;
	return answer < length ? answer : length;
}

} // namespace vorn
