// Building a static collision from triangles and convexes, for the content
// tools: the cells and index table a level's stream then carries.
#include "engine/world/collision/StaticCollision.h"

#include "engine/core/object/Memory.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <vector>

namespace vorn {

namespace {

// Files triangles and convexes into grid cells by their bounding boxes, then flattens the result
// into the cell array and the shared index table that the gathers read. The lists below hold one
// cell's entries while their sizes are still unknown. Build fills them in a map ordered by key, so
// cells come out in ascending key order, and only then allocates the final arrays.
struct SCellLists {
	std::vector<UI32> primary, secondary, convexes;
};

} // namespace

bool CStaticCollision::Build(CTriangleArray* pTriangles, const TArray<CPolyPlaneConvex*>& apConvexes) {
	// The grid layout is copied out before Clear and put back after it, so the caller's settings
	// survive whatever Clear resets.
	const Vec3f cellSize = m_vCellSize;
	const Vec3f offset = m_vOffset;
	const UI32 bits[3] = {m_auiBits[0], m_auiBits[1], m_auiBits[2]};
	Clear();
	SetBits(bits[0], bits[1], bits[2]);
	m_vOffset = offset;
	SetCellSize(cellSize);
	std::map<UI32, SCellLists> cells;
	// Files by box, not by exact shape, so an entry may land in cells it never touches. A box
	// spanning x 2 to 3, y 5 and z 0 to 1 goes into four cells.
	auto fileBox = [&](const Vec3f& lo, const Vec3f& hi, auto add) {
		UI32 a[3], b[3];
		const float alo[3] = {lo.x, lo.y, lo.z}, ahi[3] = {hi.x, hi.y, hi.z};
		for (int i = 0; i < 3; ++i) {
			a[i] = CellIndex(i, alo[i]);
			b[i] = CellIndex(i, ahi[i]);
		}
		// The 64-bit counters let the loop end when the last index is 0xFFFFFFFF.
		for (UI64 x = a[0]; x <= b[0]; ++x)
			for (UI64 y = a[1]; y <= b[1]; ++y)
				for (UI64 z = a[2]; z <= b[2]; ++z)
					add(cells[MakeKey(UI32(x), UI32(y), UI32(z))]);
	};
	const UI32 n = pTriangles ? pTriangles->GetCount() : 0;
	for (UI32 t = 0; t < n; ++t) {
		const CTriangle& tri = pTriangles->Get(t);
		Vec3f lo = tri.m_avVertex[0], hi = tri.m_avVertex[0];
		for (const Vec3f& v : tri.m_avVertex) {
			lo = Vec3f(std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z));
			hi = Vec3f(std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z));
		}
		const bool bSecondary = (tri.m_uiClassFlags & 3) == CTriangle::CLASS_SECONDARY;
		fileBox(lo, hi, [&](SCellLists& c) { (bSecondary ? c.secondary : c.primary).push_back(t); });
	}
	for (UI32 k = 0; k < apConvexes.GetCount(); ++k) {
		const CPolyPlaneConvex* p = apConvexes[k];
		if (p->m_aVertices.IsEmpty())
			continue;
		Vec3f lo = p->m_aVertices[0], hi = p->m_aVertices[0];
		for (const Vec3f& v : p->m_aVertices) {
			lo = Vec3f(std::fmin(lo.x, v.x), std::fmin(lo.y, v.y), std::fmin(lo.z, v.z));
			hi = Vec3f(std::fmax(hi.x, v.x), std::fmax(hi.y, v.y), std::fmax(hi.z, v.z));
		}
		fileBox(lo, hi, [&](SCellLists& c) { c.convexes.push_back(k); });
	}
	if (pTriangles) {
		pTriangles->AddRef();
		m_pTriangles = pTriangles;
	}
	// Convexes without vertices are added too: cells store positions in apConvexes, which must
	// stay valid in this list.
	for (CPolyPlaneConvex* p : apConvexes)
		m_apConvexes.Add(p);
	size_t indices = 0;
	for (const auto& [key, c] : cells)
		indices += c.primary.size() + c.secondary.size();
	// Checked before the counts are narrowed to 32 bits and anything is allocated.
	if (cells.size() > MAX_CELLS || indices > MAX_INDICES)
		return Fail("CStaticCollision::Build", "more cells or indices than a stream may hold");
	m_nCells = UI32(cells.size());
	m_nIndices = UI32(indices);
	m_pCells = m_nCells ? new (std::nothrow) SCell[m_nCells] : nullptr;
	m_puiIndices = m_nIndices ? static_cast<UI32*>(MemAlloc(indices * 4)) : nullptr;
	if ((m_nCells && !m_pCells) || (m_nIndices && !m_puiIndices) || !SetBuckets(std::min<UI32>(m_nCells, MAX_BUCKETS)))
		return Fail("CStaticCollision::Build", "no memory");
	UI32 i = 0, at = 0;
	for (const auto& [key, lists] : cells) {
		SCell& c = m_pCells[i++];
		c.m_uiKey = key;
		// Primaries come first, secondaries right behind. With 3 and 1 in the first cell, its run
		// starts at 0 and the next cell's at 4.
		c.m_uiFirst = at;
		c.m_uiCount = UI32(lists.primary.size());
		c.m_uiExtra = UI32(lists.secondary.size());
		for (UI32 t : lists.primary)
			m_puiIndices[at++] = t;
		for (UI32 t : lists.secondary)
			m_puiIndices[at++] = t;
		for (UI32 k : lists.convexes)
			c.m_aConvexes.Add(k);
		PushCell(&c);
	}
	m_vBoundsMin = m_vOccupiedMin;
	m_vBoundsMax = m_vOccupiedMax;
	return true;
}

} // namespace vorn
