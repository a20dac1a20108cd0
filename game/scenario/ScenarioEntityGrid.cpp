/*
 * Sorts entities by ground position into square buckets and tests whether a ground segment keeps a
 * given distance from them. The header's Fill runs Clear, then Add for each entity, then Build;
 * Add only queues positions, since the cell size depends on how far they all spread. Entities
 * without a usable reach stay outside the buckets, and a single one other than self makes the
 * segment test answer false.
 */
#include "game/scenario/ScenarioEntityGrid.h"

#include "game/scenario/ScenarioUnit.h"

namespace vorn {

namespace {

// Buckets a side at most: a wide spread of entities gets larger buckets.
constexpr I32 kGridMaxSide = 64;
constexpr Real kGridCell = 4.0f;

} // namespace

void CScenarioEntityGrid::Clear() {
	m_aPending.RemoveAll();
	m_aEntries.RemoveAll();
	m_aStart.RemoveAll();
	m_aAlways.RemoveAll();
	m_iWidth = m_iDepth = 0;
	m_fMaxReach = 0.0f;
	m_bFilled = false;
}

void CScenarioEntityGrid::Add(CScenarioEntity* pEntity, UI32 uiFlags) {
	// Answers none to this query wherever it is asked: left out.
	if (pEntity->IgnoresQuery(uiFlags))
		return;
	Vec3f centre;
	Real reach = 0.0f;
	// Far out or without a known reach: asked by every query.
	if (!pEntity->GetQueryReach(uiFlags, centre, reach) || !std::isfinite(reach) || !(std::fabs(centre.x) < 1e6f) ||
		!(std::fabs(centre.z) < 1e6f)) {
		m_aAlways.Add(SEntry {pEntity, 0.0f, 0.0f, 0.0f, 0});
		return;
	}
	m_aPending.Add(SEntry {pEntity, centre.x, centre.z, reach, 0});
}

void CScenarioEntityGrid::Build() {
	m_bFilled = true;
	if (m_aPending.IsEmpty())
		return;
	Real minX = m_aPending[0].x, maxX = minX, minZ = m_aPending[0].z, maxZ = minZ;
	for (const SEntry& e : m_aPending) {
		minX = std::min(minX, e.x);
		maxX = std::max(maxX, e.x);
		minZ = std::min(minZ, e.z);
		maxZ = std::max(maxZ, e.z);
		m_fMaxReach = std::max(m_fMaxReach, e.reach);
	}
	// Dividing by 63 puts the farthest entity in the last of 64 buckets: a spread of 630 gives
	// cells of 10, one of 100 keeps cells of 4.
	m_fCell = std::max(kGridCell, std::max(maxX - minX, maxZ - minZ) / Real(kGridMaxSide - 1));
	m_fOriginX = minX;
	m_fOriginZ = minZ;
	m_iWidth = std::min(kGridMaxSide, I32((maxX - minX) / m_fCell) + 1);
	m_iDepth = std::min(kGridMaxSide, I32((maxZ - minZ) / m_fCell) + 1);
	const auto bucketOf = [this](const SEntry& e) {
		const I32 x = std::min(I32((e.x - m_fOriginX) / m_fCell), m_iWidth - 1);
		const I32 z = std::min(I32((e.z - m_fOriginZ) / m_fCell), m_iDepth - 1);
		return UI32(z * m_iWidth + x);
	};
	const UI32 buckets = UI32(m_iWidth * m_iDepth);
	m_aStart.SetCount(buckets + 1);
	for (UI32 b = 0; b <= buckets; ++b)
		m_aStart[b] = 0;
	// Counts go one slot up, so the running sum turns m_aStart[b] into the first index of bucket
	// b: counts 2, 0, 3 become 0, 2, 2, 5.
	for (const SEntry& e : m_aPending)
		++m_aStart[bucketOf(e) + 1];
	for (UI32 b = 0; b < buckets; ++b)
		m_aStart[b + 1] += m_aStart[b];
	m_aEntries.SetCount(m_aPending.GetCount());
	TArray<UI32> fill;
	fill.SetCount(buckets);
	for (UI32 b = 0; b < buckets; ++b)
		fill[b] = m_aStart[b];
	for (const SEntry& e : m_aPending)
		m_aEntries[fill[bucketOf(e)]++] = e;
	m_aPending.RemoveAll();
}

bool CScenarioEntityGrid::IsClearOfSegment(const CScenarioEntity* pSelf, const Vec3f& a, const Vec3f& b,
                                           Real room) const {
	for (const SEntry& e : m_aAlways)
		if (e.pEntity != pSelf)
			return false;
	const Real sx = b.x - a.x, sz = b.z - a.z;
	const Real squared = sx * sx + sz * sz;
	for (const SEntry& e : m_aEntries) {
		if (e.pEntity == pSelf)
			continue;
		Real t = squared > 0.0f ? ((e.x - a.x) * sx + (e.z - a.z) * sz) / squared : 0.0f;
		t = std::clamp(t, 0.0f, 1.0f);
		const Real dx = e.x - (a.x + sx * t), dz = e.z - (a.z + sz * t);
		// The negated test makes a NaN distance count as not clear. At ground distance 10 and
		// reach 2 the bound is 7.899: room 7.5 passes, room 8 fails.
		if (!(LowerBound(std::sqrt(dx * dx + dz * dz), e.reach) >= room))
			return false;
	}
	return true;
}

} // namespace vorn
