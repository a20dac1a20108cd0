/*
 * ScenarioEntityGrid.h: CScenarioEntityGrid, the run state's entities sorted
 * into square buckets on the ground, so that a query for the nearest one
 * asks only those that can be near. It is a picture of one moment: the
 * world fills it when a path search takes a step and drops it afterwards,
 * while no entity moves. Entities whose reach is unknown are asked by every
 * query, those that ignore the query by none. The nearest distance found equals that of a scan over every
 * entity. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"

#include <algorithm>
#include <cmath>

namespace vorn {

class CScenarioEntity;

class CScenarioEntityGrid {
public:
	// Fills the buckets for the query flags with the entities forEach hands
	// to the function it is given (the live ones, in record order).
	template <class TEach> void Fill(UI32 uiFlags, TEach&& forEach) {
		Clear();
		m_uiFlags = uiFlags;
		forEach([this, uiFlags](CScenarioEntity* pEntity) { Add(pEntity, uiFlags); });
		Build();
	}
	void Clear();
	bool IsFilled() const { return m_bFilled; }
	// Filled with nothing a query would ask.
	bool IsEmpty() const { return m_aEntries.IsEmpty() && m_aAlways.IsEmpty(); }
	UI32 GetFlags() const { return m_uiFlags; }

	// Calls consider (entity, mark) -> distance for every entity other than
	// self that may lie within limit (limit (best) -> Real gives the bound
	// the caller needs with the best distance so far), nearest buckets
	// first. mark is the entity's own word, 0 after each Fill, kept for the
	// caller.
	template <class TConsider, class TLimit>
	void VisitNear(const CScenarioEntity* pSelf, const Vec3f& point, TConsider&& consider, TLimit&& limit) const;

	// True when no entity other than self can answer less than room at any
	// point of the ground segment from a to b; false when one might.
	bool IsClearOfSegment(const CScenarioEntity* pSelf, const Vec3f& a, const Vec3f& b, Real room) const;

private:
	struct SEntry {
		CScenarioEntity* pEntity;
		Real x, z, reach;
		UI32 uiMark;
	};

	void Add(CScenarioEntity* pEntity, UI32 uiFlags);
	void Build();
	// The lower bound of a query's answer for an entry at that ground distance.
	static Real LowerBound(Real ground, Real reach) { return ground * 0.99f - reach - 0.001f; }

	TArray<SEntry> m_aPending;
	// Entries by bucket; bucket b holds m_aEntries[m_aStart[b] .. m_aStart[b + 1]).
	mutable TArray<SEntry> m_aEntries;
	TArray<UI32> m_aStart;
	// Entities whose reach is unknown, in record order.
	mutable TArray<SEntry> m_aAlways;
	Real m_fOriginX = 0.0f, m_fOriginZ = 0.0f, m_fCell = 4.0f, m_fMaxReach = 0.0f;
	I32 m_iWidth = 0, m_iDepth = 0;
	UI32 m_uiFlags = 0;
	bool m_bFilled = false;
};

template <class TConsider, class TLimit>
void CScenarioEntityGrid::VisitNear(const CScenarioEntity* pSelf, const Vec3f& point, TConsider&& consider,
                                    TLimit&& limit) const {
	Real best = 3.4028235e38f;
	const auto visit = [&](SEntry& e) {
		if (e.pEntity == pSelf)
			return;
		const Real d = consider(e.pEntity, e.uiMark);
		if (d == d && d < best)
			best = d;
	};
	for (UI32 i = 0; i < m_aAlways.GetCount(); ++i)
		visit(m_aAlways[i]);
	if (m_aEntries.IsEmpty())
		return;
	const auto visitEntry = [&](SEntry& e) {
		const Real dx = point.x - e.x, dz = point.z - e.z;
		const Real ground = std::sqrt(dx * dx + dz * dz);
		if (!(LowerBound(ground, e.reach) > limit(best)))
			visit(e);
	};
	const Real fx = (point.x - m_fOriginX) / m_fCell, fz = (point.z - m_fOriginZ) / m_fCell;
	// Not a number: every entry, in bucket order.
	if (!(fx == fx) || !(fz == fz)) {
		for (UI32 i = 0; i < m_aEntries.GetCount(); ++i)
			visitEntry(m_aEntries[i]);
		return;
	}
	// Off the grid the rings start at the nearest bucket: a bucket k rings
	// from it is at least k rings from the point's own place too.
	const I32 cx = I32(std::clamp(fx, 0.0f, Real(m_iWidth - 1)));
	const I32 cz = I32(std::clamp(fz, 0.0f, Real(m_iDepth - 1)));
	const I32 rings = std::max(std::max(cx, m_iWidth - 1 - cx), std::max(cz, m_iDepth - 1 - cz));
	for (I32 k = 0; k <= rings; ++k) {
		// Every point of ring k lies at least (k - 1) cells away.
		if (k > 0 && LowerBound(Real(k - 1) * m_fCell, m_fMaxReach) > limit(best))
			break;
		const I32 x0 = cx - k, x1 = cx + k, z0 = cz - k, z1 = cz + k;
		const auto visitBucket = [&](I32 x, I32 z) {
			const UI32 b = UI32(z * m_iWidth + x);
			for (UI32 i = m_aStart[b]; i < m_aStart[b + 1]; ++i)
				visitEntry(m_aEntries[i]);
		};
		for (I32 z = std::max(z0, 0); z <= std::min(z1, m_iDepth - 1); ++z) {
			if (z == z0 || z == z1) {
				for (I32 x = std::max(x0, 0); x <= std::min(x1, m_iWidth - 1); ++x)
					visitBucket(x, z);
				continue;
			}
			if (x0 >= 0)
				visitBucket(x0, z);
			if (x1 < m_iWidth)
				visitBucket(x1, z);
		}
	}
}

} // namespace vorn
