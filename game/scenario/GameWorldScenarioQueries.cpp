#include "engine/core/math/FastMath.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioUnit.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vorn {

namespace {

constexpr Real kQueryNothing = 3.4028235e38f;
constexpr Real kQueryGradientStep = 0.2f;

Vec3f QueryAlong(const Vec3f& origin, const Vec3f& direction, Real t) {
	return Vec3f(origin.x + direction.x * t, origin.y + direction.y * t, origin.z + direction.z * t);
}

// Cells a side of a block of the sure test's field floors.
constexpr UI32 kBlockShift = 3;
// Levels wider than this many blocks find their floors anew each time.
constexpr UI32 kBlockSideMax = 1024;
// Boxes of blocks found clear that are kept.
constexpr UI32 kClearBoxesMax = 8;
// Tries to widen the clear area that may fail in a snapshot.
constexpr UI32 kAreaMissesMax = 4;

// The room to the level's edge as the distance samples measure it; below 0
// outside. Inside, the least room along a segment lies at one of its ends.
Real EdgeRoom(const STileBounds& bounds, const Vec3f& p) {
	const Real hw = bounds.width * 0.5f, hd = bounds.depth * 0.5f;
	const Real ax = std::fabs(p.x - (bounds.x + hw)) - hw;
	const Real az = std::fabs(p.z - (bounds.z + hd)) - hd;
	return ax < 0.0f && az < 0.0f ? -(ax > az ? ax : az) : -1.0f;
}

// Every record of an entity class under the node, in order, until each
// answers false. The records come in runs of one class: the walk up from a
// class is made again only when it changes.
template <class TEach> void ForEachEntityRecord(const CDBNode* pRecords, TEach&& each) {
	const SClassDesc* pLastClass = nullptr;
	bool bEntityClass = false;
	for (UI32 i = 0; pRecords && i < pRecords->GetChildCount(); ++i) {
		CDBNode* pNode = pRecords->GetChild(i);
		if (!pNode)
			continue;
		if (const SClassDesc* pClass = pNode->GetClassDesc(); pClass != pLastClass || !pLastClass) {
			pLastClass = pClass;
			bEntityClass = IsClassKindOf(pClass, &CScenarioEntity::s_ClassDesc);
		}
		if (bEntityClass && !each(static_cast<CScenarioEntity*>(pNode)))
			return;
	}
}

} // namespace

bool CGameWorldScenario::IsSurelyClear(const CScenarioEntity* pSelf, const Vec3f& origin, const Vec3f& direction,
                                       UI32 uiFlags, Real length, Real radius) {
	if (m_uiSnapshotDepth == 0 || !(length > 0.0f && length < SURE_MAX_LENGTH))
		return false;
	const Real room = QUERY_FREE_STEP + radius + SURE_MARGIN;
	const Vec3f end = QueryAlong(origin, direction, length);
	if (!(room > 0.0f) || !std::isfinite(end.x) || !std::isfinite(end.z) || !std::isfinite(origin.x) ||
		!std::isfinite(origin.z))
		return false;
	if ((uiFlags & 0x08) && !IsFieldSurelyClear(origin, end, (uiFlags & 0x04) ? 1u : 0u, room))
		return false;
	if (uiFlags & 0x10) {
		FillEntityGrid(uiFlags);
		if (!m_EntityGrid.IsClearOfSegment(pSelf, origin, end, room))
			return false;
	}
	return true;
}

void CGameWorldScenario::FillEntityGrid(UI32 uiFlags) {
	if (!m_EntityGrid.IsFilled() || m_EntityGrid.GetFlags() != uiFlags)
		m_EntityGrid.Fill(uiFlags, [this](auto&& add) { ForEachLiveEntity(add); });
}

bool CGameWorldScenario::IsBoxOfLinesSurelyClear(const Vec3f& lo, const Vec3f& hi, UI32 uiFlags, Real radius) {
	const Real room = QUERY_FREE_STEP + radius + SURE_MARGIN;
	if (m_uiSnapshotDepth == 0 || !(room > 0.0f) || !std::isfinite(lo.x) || !std::isfinite(lo.y) ||
		!std::isfinite(lo.z) || !std::isfinite(hi.x) || !std::isfinite(hi.y) || !std::isfinite(hi.z))
		return false;
	// A march finds its end from the line's rounded length and direction:
	// it strays from the point aimed at by a few roundings of the length
	// and the coordinates, which this pad exceeds many times over.
	const Real reach = std::max({std::fabs(lo.x), std::fabs(lo.z), std::fabs(hi.x), std::fabs(hi.z)});
	const Real pad = (reach + SURE_MAX_LENGTH) * (1.0f / 262144.0f);
	const Vec3f a(lo.x - pad, lo.y - pad, lo.z - pad), b(hi.x + pad, hi.y + pad, hi.z + pad);
	// Every line inside is then short enough for the sure test.
	const Vec3f diagonal = b - a;
	if (!(diagonal.x * diagonal.x + diagonal.y * diagonal.y + diagonal.z * diagonal.z < SURE_MAX_SQUARED))
		return false;
	if ((uiFlags & 0x08) && !IsFieldSurelyClear(a, b, (uiFlags & 0x04) ? 1u : 0u, room))
		return false;
	if ((uiFlags & 0x10) && AnyEntityAnswers(uiFlags))
		return false;
	return true;
}

bool CGameWorldScenario::AnyEntityAnswers(UI32 uiFlags) {
	if (m_EntityGrid.IsFilled() && m_EntityGrid.GetFlags() == uiFlags)
		return !m_EntityGrid.IsEmpty();
	// The buckets take every live entity that does not ignore the query, so
	// a walk asking just that answers as they would. The fight asks this
	// once a tick and, on open ground, nothing that needs the buckets after.
	CScenarioRunState* pRunState = GetRunState();
	const DBRef records = pRunState ? pRunState->GetEntityNode() : DBRef();
	// A node's children are nodes.
	const CDBNode* pRecords = records.GetNode();
	if (!pRecords)
		return false;
	const UI64 stamp = pRecords->GetChildLayoutStamp();
	if (stamp == m_uiQuietStamp && uiFlags == m_uiQuietFlags)
		return false;
	// Destroyed records are asked too (their answer counts only for keeping
	// it): one restored later is then one already found to ignore the query.
	bool bAny = false, bAnyRecord = false;
	ForEachEntityRecord(pRecords, [&](const CScenarioEntity* pEntity) {
		if (pEntity->IgnoresQuery(uiFlags))
			return true;
		bAnyRecord = true;
		bAny = !pEntity->IsDestroyed();
		return !bAny;
	});
	if (!bAnyRecord) {
		m_uiQuietStamp = stamp;
		m_uiQuietFlags = uiFlags;
	}
	return bAny;
}

bool CGameWorldScenario::IsFieldSurelyClear(const Vec3f& a, const Vec3f& b, UI32 layer, Real room) {
	// A segment lies within the box of its ends, and every answer below
	// reads only that box, so a box found clear answers for all inside it.
	if (m_ClearArea.Holds(a, b, layer, room))
		return true;
	if (m_uiAreaMisses < kAreaMissesMax) {
		const bool bFirst = !(m_ClearArea.room == room && m_ClearArea.layer == layer);
		Vec3f lo(std::min(a.x, b.x), 0.0f, std::min(a.z, b.z));
		Vec3f hi(std::max(a.x, b.x), 0.0f, std::max(a.z, b.z));
		if (!bFirst) {
			lo = Vec3f(std::min(lo.x, m_ClearArea.x0), 0.0f, std::min(lo.z, m_ClearArea.z0));
			hi = Vec3f(std::max(hi.x, m_ClearArea.x1), 0.0f, std::max(hi.z, m_ClearArea.z1));
		}
		if (IsFieldBoxSurelyClear(lo, hi, layer, room)) {
			m_ClearArea = SClearArea {lo.x, lo.z, hi.x, hi.z, room, layer};
			return true;
		}
		// The segment's own box was the whole try.
		if (bFirst)
			return false;
		++m_uiAreaMisses;
	}
	return IsFieldBoxSurelyClear(a, b, layer, room);
}

bool CGameWorldScenario::IsFieldBoxSurelyClear(const Vec3f& a, const Vec3f& b, UI32 layer, Real room) {
	// The room to the edge is least at a corner of the box, and a and b
	// between them give each side's least.
	const STileBounds& bounds = GetTileMap().Bounds();
	if (!(EdgeRoom(bounds, a) >= room) || !(EdgeRoom(bounds, b) >= room))
		return false;
	// A point's sample reads its own cell and the next ones in x and z.
	UI32 x0 = 0, x1 = 0, z0 = 0, z1 = 0;
	if (!tilemap::CellCoord(std::min(a.x, b.x) - SURE_MARGIN, x0) ||
		!tilemap::CellCoord(std::max(a.x, b.x) + SURE_MARGIN, x1) ||
		!tilemap::CellCoord(std::min(a.z, b.z) - SURE_MARGIN, z0) ||
		!tilemap::CellCoord(std::max(a.z, b.z) + SURE_MARGIN, z1))
		return false;
	++x1;
	++z1;
	// Wrapped around the map's coordinates: leave it to the march.
	if (x1 < x0 || z1 < z0 || x1 > 0xFFFF || z1 > 0xFFFF)
		return false;
	// The least distance byte that decodes to room or more; the lines of a
	// pass all ask with the same room.
	if (!(room == m_fLeastRoom)) {
		m_fLeastRoom = room;
		m_uiLeastByte = 0x100;
		if (tilemap::DecodeDistance(0xFF) >= room) {
			const Real guess = std::ceil((room - tilemap::DISTANCE_MIN) / tilemap::DISTANCE_SCALE);
			UI32 least = guess <= 0.0f ? 0u : guess >= 255.0f ? 255u : UI32(guess);
			while (least < 0xFF && !(tilemap::DecodeDistance(UI8(least)) >= room))
				++least;
			while (least > 0 && tilemap::DecodeDistance(UI8(least - 1)) >= room)
				--least;
			m_uiLeastByte = least;
		}
	}
	const UI32 least = m_uiLeastByte;
	if (least > 0xFF)
		return false;
	if (!m_bBlocksLaidOut)
		BlockFloor(x0 >> kBlockShift, z0 >> kBlockShift, layer);
	const SClearBlocks box {x0 >> kBlockShift, z0 >> kBlockShift, x1 >> kBlockShift, z1 >> kBlockShift, layer & 1, least};
	// Within a box of blocks already found clear for the same room and
	// layer every block answers as it did there.
	for (const SClearBlocks& clear : m_aClearBlocks)
		if (clear.Holds(box))
			return true;
	const UI32 shift = 8 * (layer & 1);
	for (UI32 bz = box.z0; bz <= box.z1; ++bz) {
		for (UI32 bx = box.x0; bx <= box.x1; ++bx) {
			const UI32 wx = bx - m_uiBlockX0, wz = bz - m_uiBlockZ0;
			const UI32 kept = wx < m_uiBlockWidth && wz < m_uiBlockDepth ? m_aBlockFloors[wz * m_uiBlockWidth + wx] : 0u;
			const UI32 low = kept ? (kept >> shift) & 0xFF : BlockFloor(bx, bz, layer);
			if (low < least)
				return false;
		}
	}
	// Kept in place of the boxes it holds, up to a few.
	for (UI32 i = 0; i < m_aClearBlocks.GetCount();) {
		if (box.Holds(m_aClearBlocks[i]))
			m_aClearBlocks.RemoveAt(i);
		else
			++i;
	}
	if (m_aClearBlocks.GetCount() < kClearBoxesMax)
		m_aClearBlocks.Add(box);
	return true;
}

UI8 CGameWorldScenario::BlockFloor(UI32 blockX, UI32 blockZ, UI32 layer) {
	if (!m_bBlocksLaidOut) {
		m_bBlocksLaidOut = true;
		const STileBounds& bounds = GetTileMap().Bounds();
		UI32 x0 = 0, x1 = 0, z0 = 0, z1 = 0;
		m_uiBlockWidth = m_uiBlockDepth = 0;
		if (tilemap::CellCoord(bounds.x, x0) && tilemap::CellCoord(bounds.x + bounds.width, x1) &&
			tilemap::CellCoord(bounds.z, z0) && tilemap::CellCoord(bounds.z + bounds.depth, z1) && x0 <= x1 &&
			z0 <= z1 && ((x1 - x0) >> kBlockShift) < kBlockSideMax && ((z1 - z0) >> kBlockShift) < kBlockSideMax) {
			m_uiBlockX0 = x0 >> kBlockShift;
			m_uiBlockZ0 = z0 >> kBlockShift;
			// One more for the next cells a sample reads.
			m_uiBlockWidth = ((x1 + 1) >> kBlockShift) - m_uiBlockX0 + 1;
			m_uiBlockDepth = ((z1 + 1) >> kBlockShift) - m_uiBlockZ0 + 1;
		}
		m_aBlockFloors.SetCount(m_uiBlockWidth * m_uiBlockDepth);
		for (UI32& floor : m_aBlockFloors)
			floor = 0;
	}
	UI32* pKept = nullptr;
	const UI32 wx = blockX - m_uiBlockX0, wz = blockZ - m_uiBlockZ0;
	if (wx < m_uiBlockWidth && wz < m_uiBlockDepth) {
		pKept = &m_aBlockFloors[wz * m_uiBlockWidth + wx];
		if (*pKept)
			return UI8(*pKept >> (8 * (layer & 1)));
	}
	UI8 low[2] = {0xFF, 0xFF};
	CTileMap& map = GetTileMap();
	const UI32 side = 1u << kBlockShift;
	for (UI32 z = 0; z < side; ++z) {
		for (UI32 x = 0; x < side; ++x) {
			const CellKey cell = (((blockX << kBlockShift) + x) & 0xFFFF) | ((((blockZ << kBlockShift) + z) & 0xFFFF) << 16);
			const UI8(&samples)[2][4] = map.FindCell(cell).m_auiDistance;
			for (UI32 l = 0; l < 2; ++l)
				for (UI32 k = 0; k < 4; ++k)
					low[l] = samples[l][k] < low[l] ? samples[l][k] : low[l];
		}
	}
	if (pKept)
		*pKept = 0x10000u | (UI32(low[1]) << 8) | low[0];
	return low[layer & 1];
}

Real CGameWorldScenario::FieldClearance(const Vec3f& point, UI32 uiFlags) {
	if ((uiFlags & 0x08) == 0)
		return kQueryNothing;
	const Real a = GetTileMap().SampleDistance(point, (uiFlags & 0x04) ? 1u : 0u);
	return a < kQueryNothing ? a : kQueryNothing;
}

void CGameWorldScenario::BeginEntitySnapshot() {
	if (m_uiSnapshotDepth++ > 0)
		return;
	// The field may have changed between snapshots; within one it stays.
	const UI64 revision = GetTileMap().GetFieldRevision();
	if (revision != m_uiFieldRevision) {
		m_uiFieldRevision = revision;
		m_bBlocksLaidOut = false;
		m_aClearBlocks.RemoveAll();
		m_ClearArea = SClearArea {};
	}
	m_uiAreaMisses = 0;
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
	// A node's children are nodes.
	ForEachEntityRecord(records.GetNode(), [&](CScenarioEntity* pEntity) {
		// A destroyed record waits for removal; it is no longer there.
		if (!pEntity->IsDestroyed())
			each(pEntity);
		return true;
	});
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
		FillEntityGrid(uiFlags);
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
			if (h >= QUERY_FREE_STEP) {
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
			t += std::fabs(h) > QUERY_FREE_STEP ? std::fabs(h) : QUERY_FREE_STEP;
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
