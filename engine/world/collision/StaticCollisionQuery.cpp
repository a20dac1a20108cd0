// The static collision's queries: candidate sets and their handles, sphere
// and cell gathers over the grid (across the wrap region), segment clipping,
// the link records that chain bodies into cells, and clearing what was added
// at run time.
#include "engine/world/collision/StaticCollision.h"

#include "engine/core/object/Memory.h"
#include "engine/world/collision/Collision.h"

#include <algorithm>
#include <cassert>
#include <cfloat>
#include <cmath>
#include <cstdint>

namespace vorn {

namespace {

float QueryAxis(const Vec3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
void SetQueryAxis(Vec3f& v, int i, float f) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = f; }

constexpr UI32 TRIANGLE_MARK = CTriangle::CLASS_VISITED;
constexpr UI32 CONVEX_MARK = CPolyPlaneConvex::FLAG_VISITED;
constexpr UI32 BODY_MARK = CCollisionBody::FLAG_VISITED;
// The shortest run of a cell's entries a near gather sorts by slice first.
constexpr UI32 SLICED_RUN = 8;

} // namespace

void CCandidates::Collide(CCollision* pContext) {
	if (!pContext)
		return;
	for (const SEntry<CTriangle>& e : m_aTriangles)
		pContext->VisitTriangle(e.m_pObject, e.m_vOffset);
	for (const SEntry<CCollisionBody>& e : m_aBodies)
		pContext->VisitBody(e.m_pObject, e.m_vOffset);
	for (const SEntry<CPolyPlaneConvex>& e : m_aConvexes)
		pContext->VisitConvex(e.m_pObject, e.m_vOffset);
}

// ---- candidate sets ----------------------------------------------------------------------

struct CStaticCollision::SQuerySet {
	CCandidates m_Set;
	SHandleRecord m_Record;
};

CStaticCollision::ICandidates::Ptr CStaticCollision::AcquireCandidates() {
	const I32 depth = m_iDepth + 1;
	if (UI32(depth) >= m_apSets.GetCount()) {
		SQuerySet* p = new SQuerySet();
		p->m_Record.m_pOwner = this;
		p->m_Record.m_pSet = &p->m_Set;
		if (!m_apSets.Add(p)) {
			delete p;
			return ICandidates::Ptr();
		}
	}
	m_iDepth = depth;
	SQuerySet* p = m_apSets[UI32(depth)];
	p->m_Set.Clear();
	p->m_Record.m_nRefs = 0;
	p->m_Record.m_iDepth = depth;
	return ICandidates::Ptr(&p->m_Record);
}

void CStaticCollision::EndQuery(I32 iDepth) {
	// A handle dropped out of order would hand its set to the next query
	// while an outer caller still reads it.
	assert(iDepth == m_iDepth && "candidate handles are dropped in reverse order of acquisition");
	(void)iDepth;
	if (m_iDepth >= 0)
		--m_iDepth;
}

CStaticCollision::ICandidates* CStaticCollision::GetCurrentCandidates() {
	return m_iDepth >= 0 ? &m_apSets[UI32(m_iDepth)]->m_Set : nullptr;
}

void CStaticCollision::DeleteCandidateSets() {
	for (SQuerySet* p : m_apSets)
		delete p;
	m_apSets.RemoveAll();
	m_iDepth = -1;
}

// ---- grid helpers ------------------------------------------------------------------------

bool CStaticCollision::ClipSegment(Vec3f& a, Vec3f& b) const {
	float entry = 0.0f, exit = 0.0f;
	for (int i = 0; i < 3; ++i) {
		if (m_auiBits[i] == 0)
			continue;
		const float s = QueryAxis(a, i), e = QueryAxis(b, i), d = e - s;
		const float lo = QueryAxis(m_vOccupiedMin, i), hi = QueryAxis(m_vOccupiedMax, i);
		if (e > s) {
			if (s > hi || e < lo)
				return false;
			if (s < lo) {
				if (d < 1e-4f)
					return false;
				entry = std::fmax(entry, (lo - s) / d);
			}
			if (e > hi) {
				if (d < 1e-4f)
					return false;
				exit = std::fmax(exit, (e - hi) / d);
			}
		} else {
			if (e > hi || s < lo)
				return false;
			if (e < lo) {
				if (-d < 1e-4f)
					return false;
				exit = std::fmax(exit, (lo - e) / -d);
			}
			if (s > hi) {
				if (-d < 1e-4f)
					return false;
				entry = std::fmax(entry, (s - hi) / -d);
			}
		}
	}
	const Vec3f d = b - a;
	if (entry > 0.0f)
		a = a + d * entry;
	if (exit > 0.0f)
		b = b - d * exit;
	return true;
}

Vec3f CStaticCollision::GetWrapOffset(const Vec3f& o, const Vec3f& p) const {
	Vec3f off;
	if (!m_bWrap)
		return off;
	for (int i = 0; i < 3; ++i) {
		const float L = QueryAxis(m_vWrapMax, i) - QueryAxis(m_vWrapMin, i);
		if (!(L >= 1e-4f))
			continue;
		const float d = QueryAxis(o, i) - QueryAxis(p, i);
		if (d >= L * 0.5f)
			SetQueryAxis(off, i, L);
		else if (d < -L * 0.5f)
			SetQueryAxis(off, i, -L);
	}
	return off;
}

CCollisionBodyBox& CStaticCollision::PlaceCellBox(const SCell& cell, const Vec3f& vOffset) {
	m_CellBox.m_mTransform.SetRow(3, CellCenter(cell.m_uiKey) - vOffset);
	return m_CellBox;
}

// ---- gathers -----------------------------------------------------------------------------

void CStaticCollision::CollectCell(SCell& cell, const Vec3f& p, UI32 uiFlags) {
	// The concrete set: its calls need no table lookup per triangle.
	CCandidates& set = m_apSets[UI32(m_iDepth)]->m_Set;
	const UI32 nTriangles = m_pTriangles ? m_pTriangles->GetCount() : 0;
	if (nTriangles && m_puiIndices) {
		const UI32 start = (uiFlags & GATHER_PRIMARY) ? cell.m_uiFirst : cell.m_uiFirst + cell.m_uiCount;
		const UI32 end = cell.m_uiFirst + cell.m_uiCount + ((uiFlags & GATHER_SECONDARY) ? cell.m_uiExtra : 0);
		const SIndexBox* pBoxes = (uiFlags & GATHER_NEAR) ? PrepareIndexBoxes() : nullptr;
		UI32 slices = ~0u;
		// The slices only pass over entries the boxes would: a short run is
		// box-tested sooner than its mask is made.
		if (pBoxes && !m_bWrap && m_fNearRadius >= 0.0f && end > start + SLICED_RUN) {
			const float lo[3] = {p.x - m_fNearRadius, p.y - m_fNearRadius, p.z - m_fNearRadius};
			const float hi[3] = {p.x + m_fNearRadius, p.y + m_fNearRadius, p.z + m_fNearRadius};
			slices = SliceMask(cell, lo, hi);
		}
		const UI32* puiSlices = m_auiIndexSlices.GetData();
		for (UI32 k = start; k < end && k < m_nIndices; ++k) {
			// Without wrap every offset is zero: the slices and the box alone
			// decide, before the index or the triangle is read.
			if (pBoxes && !m_bWrap && (!(puiSlices[k] & slices) || ClearOfNear(pBoxes[k].m_afLo, pBoxes[k].m_afHi, p)))
				continue;
			const UI32 t = m_puiIndices[k];
			if (t >= nTriangles)
				continue;
			CTriangle& tri = m_pTriangles->Get(t);
			if (pBoxes && m_bWrap && ClearOfNear(pBoxes[k].m_afLo, pBoxes[k].m_afHi, p + GetWrapOffset(tri.m_avVertex[0], p)))
				continue;
			if (tri.m_uiClassFlags & TRIANGLE_MARK)
				continue;
			tri.m_uiClassFlags |= TRIANGLE_MARK;
			set.AddTriangle(&tri, GetWrapOffset(tri.m_avVertex[0], p));
		}
	}
	if (uiFlags & (GATHER_PRIMARY | GATHER_SECONDARY)) {
		for (UI32 t : cell.m_aTriangleRefs) {
			if (t >= nTriangles)
				continue;
			CTriangle& tri = m_pTriangles->Get(t);
			if ((tri.m_uiClassFlags & TRIANGLE_MARK) || !(tri.m_uiClassFlags & uiFlags & 3))
				continue;
			if (uiFlags & GATHER_NEAR) {
				float lo[3], hi[3];
				tri.GetBox(lo, hi);
				if (ClearOfNear(lo, hi, p + GetWrapOffset(tri.m_avVertex[0], p)))
					continue;
			}
			tri.m_uiClassFlags |= TRIANGLE_MARK;
			set.AddTriangle(&tri, GetWrapOffset(tri.m_avVertex[0], p));
		}
		for (UI32 c : cell.m_aConvexes) {
			if (c >= m_apConvexes.GetCount())
				continue;
			CPolyPlaneConvex* pConvex = m_apConvexes[c];
			if (pConvex->m_uiFlags & CONVEX_MARK)
				continue;
			pConvex->m_uiFlags |= CONVEX_MARK;
			const Vec3f first = pConvex->m_aVertices.IsEmpty() ? Vec3f() : pConvex->m_aVertices[0];
			set.AddConvex(pConvex, GetWrapOffset(first, p));
		}
	}
	if (uiFlags & GATHER_BODIES)
		for (SBodyLink* pLink = cell.m_pBodies; pLink; pLink = pLink->m_pNext) {
			CCollisionBody* pBody = pLink->m_pBody;
			if (pBody->m_bfFlags & (BODY_MARK | CCollisionBody::FLAG_DISABLED))
				continue;
			pBody->m_bfFlags |= BODY_MARK;
			set.AddBody(pBody, GetWrapOffset(pBody->GetPosition(), p));
		}
	if (uiFlags & GATHER_CELLS)
		set.AddCell(&cell, GetWrapOffset(CellCenter(cell.m_uiKey), p));
}

void CStaticCollision::VisitCell(UI32 ix, UI32 iy, UI32 iz, const Vec3f& p, UI32 uiFlags) {
	const UI32 key = MakeKey(ix, iy, iz);
	if (SCell* pCell = FindCell(key)) {
		CollectCell(*pCell, p, uiFlags);
		return;
	}
	if (!(uiFlags & GATHER_CREATE))
		return;
	SCell* pCell = GetOrCreateCell(key);
	if (pCell && (uiFlags & GATHER_CELLS))
		GetCurrentCandidates()->AddCell(pCell, GetWrapOffset(CellCenter(key), p));
}

void CStaticCollision::VisitCells(const UI32 auiLo[3], const UI32 auiHi[3], const Vec3f& p, UI32 uiFlags) {
	// Counted in doubles: a 32-bit axis holds 2^32 cells, and a negative
	// radius gives an empty box.
	double box = 1.0;
	for (int i = 0; i < 3; ++i)
		box *= auiHi[i] >= auiLo[i] ? double(auiHi[i]) - double(auiLo[i]) + 1.0 : 0.0;
	// Cells are made only for a reach a body may be filed into: a radius
	// from a damaged record would otherwise make one for every grid cell.
	if (!(box <= double(MAX_BODY_CELLS)))
		uiFlags &= ~GATHER_CREATE;
	if ((uiFlags & GATHER_CREATE) || box <= double(m_nCells) + double(m_apRuntimeCells.GetCount())) {
		// 64-bit steps: the last index of a 32-bit axis is 0xFFFFFFFF.
		for (UI64 x = auiLo[0]; x <= auiHi[0]; ++x)
			for (UI64 y = auiLo[1]; y <= auiHi[1]; ++y)
				for (UI64 z = auiLo[2]; z <= auiHi[2]; ++z)
					VisitCell(UI32(x), UI32(y), UI32(z), p, uiFlags);
		return;
	}
	// The box holds more grid cells than there are cells: the keys of the
	// cells inside it, visited in the walk's order (a key orders as x, y, z)
	// and once each, find what the walk would.
	TArray<UI32> keys;
	const auto take = [&](const SCell& cell) {
		UI32 k[3];
		for (int i = 0; i < 3; ++i) {
			k[i] = KeyIndex(i, cell.m_uiKey);
			if (k[i] < auiLo[i] || k[i] > auiHi[i])
				return;
		}
		keys.Add(MakeKey(k[0], k[1], k[2]));
	};
	for (UI32 i = 0; i < m_nCells; ++i)
		take(m_pCells[i]);
	for (const SCell* pCell : m_apRuntimeCells)
		take(*pCell);
	std::sort(keys.begin(), keys.end());
	for (UI32 i = 0; i < keys.GetCount(); ++i)
		if (i == 0 || keys[i] != keys[i - 1])
			VisitCell(KeyIndex(0, keys[i]), KeyIndex(1, keys[i]), KeyIndex(2, keys[i]), p, uiFlags);
}

const CStaticCollision::SIndexBox* CStaticCollision::PrepareIndexBoxes() {
	const UI32 nTriangles = m_pTriangles ? m_pTriangles->GetCount() : 0;
	if (!nTriangles || !m_puiIndices)
		return nullptr;
	if (m_aIndexBoxes.GetCount() != m_nIndices) {
		if (!m_aIndexBoxes.SetCount(m_nIndices) || !m_auiIndexSlices.SetCount(m_nIndices)) {
			m_aIndexBoxes.RemoveAll();
			m_auiIndexSlices.RemoveAll();
			return nullptr;
		}
		for (UI32 k = 0; k < m_nIndices; ++k) {
			SIndexBox& b = m_aIndexBoxes[k];
			b = SIndexBox{};
			if (m_puiIndices[k] < nTriangles)
				m_pTriangles->Get(m_puiIndices[k]).GetBox(b.m_afLo, b.m_afHi);
			m_auiIndexSlices[k] = 0;
		}
		// The slices are those of the cell whose run holds the entry; an
		// entry of no run, or of runs that overlap (a stream may hold such),
		// reaches every slice.
		TArray<UI8> owners;
		if (!owners.SetCount(m_nIndices))
			owners.RemoveAll();
		for (UI32 i = 0; i < m_nCells && owners.GetCount(); ++i) {
			const SCell& cell = m_pCells[i];
			const UI64 end = CellRunEnd(cell);
			for (UI64 k = cell.m_uiFirst; k < end; ++k) {
				const SIndexBox& b = m_aIndexBoxes[UI32(k)];
				m_auiIndexSlices[UI32(k)] = owners[UI32(k)]++ ? ~0u : SliceMask(cell, b.m_afLo, b.m_afHi);
				if (owners[UI32(k)] > 2)
					owners[UI32(k)] = 2;
			}
		}
		for (UI32 k = 0; k < m_nIndices; ++k)
			if (!owners.GetCount() || !owners[k])
				m_auiIndexSlices[k] = ~0u;
	}
	return m_aIndexBoxes.GetData();
}

UI32 CStaticCollision::SliceMask(const SCell& cell, const float afLo[3], const float afHi[3]) const {
	static constexpr int SLICES[3] = {4, 2, 4};
	static constexpr int STRIDE[3] = {8, 4, 1};
	const Vec3f centre = CellCenter(cell.m_uiKey);
	int from[3], to[3];
	for (int i = 0; i < 3; ++i) {
		from[i] = to[i] = 0;
		if (!m_auiBits[i])
			continue;
		const int n = SLICES[i];
		const float base = QueryAxis(centre, i) - QueryAxis(m_vHalfCell, i);
		const float scale = float(n) * QueryAxis(m_vInvCell, i);
		if (afLo[i] != afLo[i] || afHi[i] != afHi[i] || !(scale > 0.0f && scale < FLT_MAX) || !(base == base))
			return ~0u;
		// Rounding keeps the order of the values, so a point both boxes hold
		// falls in a slice both reach.
		const auto slice = [&](float v) {
			const float f = (v - base) * scale;
			return f >= 0.0f ? (f < float(n) ? int(f) : n - 1) : 0;
		};
		from[i] = slice(afLo[i]);
		to[i] = slice(afHi[i]);
	}
	UI32 mask = 0;
	for (int x = from[0]; x <= to[0]; ++x)
		for (int y = from[1]; y <= to[1]; ++y)
			for (int z = from[2]; z <= to[2]; ++z)
				mask |= 1u << (x * STRIDE[0] + y * STRIDE[1] + z * STRIDE[2]);
	return mask;
}

// ---- clear boxes -------------------------------------------------------------------------

namespace {

// How far outside a triangle's edges the crossing tests still take a
// crossing (the collision tolerance for lengths).
constexpr float CROSSING_SLACK = 0.0001f;
// The most cells a clear box may reach; a larger one is left to the walk.
constexpr UI64 MAX_CLEAR_CELLS = 8;

constexpr CStaticCollision::SIndexBox EMPTY_BOX = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
constexpr CStaticCollision::SIndexBox UNBOUNDED_BOX = {{-FLT_MAX, -FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}};

// Twice the slack and room for the rounding of coordinates this large.
float ClearMargin(float fLargest) { return 2.0f * CROSSING_SLACK + 1e-5f * (1.0f + fLargest); }

// The box of every point where a segment may cross the triangle: the
// triangle projected on its stored plane with each edge moved out by the
// margin, which for a triangle is the triangle scaled about its incentre.
// Unbounded where it cannot bound them so: edge normals other than its own
// (the crossing tests read the stored ones), a triangle thinner than the
// margin, whose scaling the rounding would swamp, a NaN.
CStaticCollision::SIndexBox CrossingBox(const CTriangle& tri) {
	const Vec3f& n = tri.m_vNormal;
	const float nn = n.LengthSq();
	if (!(nn > 0.5f && nn < 2.0f) || !tri.HasOwnEdgeNormals())
		return UNBOUNDED_BOX;
	Vec3f q[3];
	float largest = 0.0f;
	for (int k = 0; k < 3; ++k) {
		const Vec3f& v = tri.m_avVertex[k];
		q[k] = v - n * ((n.Dot(v) + tri.m_fD) / nn);
		largest = std::max({largest, std::fabs(v.x), std::fabs(v.y), std::fabs(v.z), std::fabs(q[k].x),
			std::fabs(q[k].y), std::fabs(q[k].z)});
	}
	const float a = (q[1] - q[2]).Length(), b = (q[2] - q[0]).Length(), c = (q[0] - q[1]).Length();
	const float perimeter = a + b + c;
	const float inradius = (q[1] - q[0]).Cross(q[2] - q[0]).Length() / perimeter;
	const float margin = ClearMargin(largest);
	if (!(inradius >= margin) || !(largest < 1e30f))
		return UNBOUNDED_BOX;
	const Vec3f centre = (q[0] * a + q[1] * b + q[2] * c) * (1.0f / perimeter);
	const float scale = (inradius + margin) / inradius;
	CStaticCollision::SIndexBox box = EMPTY_BOX;
	for (const Vec3f& corner : q) {
		const Vec3f e = centre + (corner - centre) * scale;
		const float at[3] = {e.x, e.y, e.z};
		for (int i = 0; i < 3; ++i) {
			box.m_afLo[i] = std::min(box.m_afLo[i], at[i] - margin);
			box.m_afHi[i] = std::max(box.m_afHi[i], at[i] + margin);
		}
	}
	return box;
}

void Merge(CStaticCollision::SIndexBox& box, const CStaticCollision::SIndexBox& other) {
	for (int i = 0; i < 3; ++i) {
		box.m_afLo[i] = std::min(box.m_afLo[i], other.m_afLo[i]);
		box.m_afHi[i] = std::max(box.m_afHi[i], other.m_afHi[i]);
	}
}

bool BoxesMeet(const CStaticCollision::SIndexBox& a, const float afLo[3], const float afHi[3]) {
	for (int i = 0; i < 3; ++i)
		if (a.m_afHi[i] < afLo[i] || a.m_afLo[i] > afHi[i])
			return false;
	return true;
}

} // namespace

UI64 CStaticCollision::CellRunEnd(const SCell& cell) const {
	return std::min<UI64>(UI64(cell.m_uiFirst) + cell.m_uiCount + cell.m_uiExtra, m_nIndices);
}

CStaticCollision::SIndexBox CStaticCollision::MakeCellBox(const SCell& cell, const SIndexBox* pEntries) const {
	// A polygon's crossing region is left unbounded: its slack at a sharp
	// corner reaches further than an edge's.
	if (!cell.m_aConvexes.IsEmpty())
		return UNBOUNDED_BOX;
	SIndexBox box = EMPTY_BOX;
	const UI32 nTriangles = m_pTriangles ? m_pTriangles->GetCount() : 0;
	// Every entry the gathers may read, whichever kinds they ask for.
	if (m_puiIndices)
		for (UI64 k = cell.m_uiFirst, end = CellRunEnd(cell); k < end; ++k) {
			if (pEntries)
				Merge(box, pEntries[k]);
			else if (m_puiIndices[k] < nTriangles)
				Merge(box, CrossingBox(m_pTriangles->Get(m_puiIndices[k])));
		}
	for (UI32 t : cell.m_aTriangleRefs)
		if (t < nTriangles)
			Merge(box, CrossingBox(m_pTriangles->Get(t)));
	return box;
}

bool CStaticCollision::PrepareCellBoxes() {
	if (m_aCellBoxes.GetCount() == m_nCells && m_aCrossingBoxes.GetCount() == m_nIndices)
		return true;
	if (!m_aCellBoxes.SetCount(m_nCells) || !m_aCrossingBoxes.SetCount(m_nIndices)) {
		m_aCellBoxes.RemoveAll();
		m_aCrossingBoxes.RemoveAll();
		return false;
	}
	const UI32 nTriangles = m_pTriangles ? m_pTriangles->GetCount() : 0;
	for (UI32 k = 0; k < m_nIndices; ++k)
		m_aCrossingBoxes[k] = m_puiIndices && m_puiIndices[k] < nTriangles ? CrossingBox(m_pTriangles->Get(m_puiIndices[k])) : EMPTY_BOX;
	for (UI32 i = 0; i < m_nCells; ++i)
		m_aCellBoxes[i] = MakeCellBox(m_pCells[i], m_aCrossingBoxes.GetData());
	return true;
}

bool CStaticCollision::IsBoxClear(const Vec3f& vMin, const Vec3f& vMax) {
	// NaNs fail these and are never clear.
	if (!(vMin.x <= vMax.x && vMin.y <= vMax.y && vMin.z <= vMax.z))
		return false;
	const float largest = std::max({std::fabs(vMin.x), std::fabs(vMin.y), std::fabs(vMin.z), std::fabs(vMax.x),
		std::fabs(vMax.y), std::fabs(vMax.z)});
	if (!(largest < 1e30f))
		return false;
	// Grown by the margin: a walk clips its segment and a crossing point is
	// rounded onto it, either of which may land a rounding outside the box.
	const float margin = ClearMargin(largest);
	const float lo[3] = {vMin.x - margin, vMin.y - margin, vMin.z - margin};
	const float hi[3] = {vMax.x + margin, vMax.y + margin, vMax.z + margin};
	UI32 from[3], to[3];
	float fraction[3];
	// The walk's own mapping, monotonic on every axis: each cell it enters
	// for a segment inside the box lies between these.
	PointToCell(Vec3f(lo[0], lo[1], lo[2]), from, fraction);
	PointToCell(Vec3f(hi[0], hi[1], hi[2]), to, fraction);
	UI64 cells = 1;
	for (int i = 0; i < 3; ++i)
		cells *= UI64(to[i] - from[i]) + 1;
	if (cells > MAX_CLEAR_CELLS)
		return false;
	const bool bPrepared = PrepareCellBoxes();
	for (UI64 x = from[0]; x <= to[0]; ++x)
		for (UI64 y = from[1]; y <= to[1]; ++y)
			for (UI64 z = from[2]; z <= to[2]; ++z) {
				const SCell* pCell = FindCell(MakeKey(UI32(x), UI32(y), UI32(z)));
				if (!pCell)
					continue;
				const std::uintptr_t at = std::uintptr_t(pCell), first = std::uintptr_t(m_pCells);
				const bool bLoaded = bPrepared && at >= first && at < first + std::uintptr_t(m_nCells) * sizeof(SCell);
				if (!bLoaded) {
					// A cell made at run time holds bodies only, but is boxed as
					// any other.
					if (BoxesMeet(MakeCellBox(*pCell, nullptr), lo, hi))
						return false;
					continue;
				}
				// The cell's box first; then, for a cell whose contents reach
				// the box (a floor and a wall in one cell), each triangle's.
				if (!BoxesMeet(m_aCellBoxes[UI32(pCell - m_pCells)], lo, hi))
					continue;
				if (!pCell->m_aConvexes.IsEmpty() || !pCell->m_aTriangleRefs.IsEmpty())
					return false;
				for (UI64 k = pCell->m_uiFirst, end = CellRunEnd(*pCell); k < end; ++k)
					if (BoxesMeet(m_aCrossingBoxes[UI32(k)], lo, hi))
						return false;
			}
	return true;
}

CStaticCollision::ICandidates::Ptr CStaticCollision::GatherSphere(const Vec3f& p, UI32 uiFlags, float r) {
	ICandidates::Ptr spSet = AcquireCandidates();
	if (!spSet)
		return spSet;
	m_fNearRadius = r;
	// Up to two positions per axis: the point and its copy one period over
	// where the sphere reaches past the wrap region.
	float aPos[3][2];
	int nPos[3];
	for (int i = 0; i < 3; ++i) {
		const float v = QueryAxis(p, i);
		aPos[i][0] = v;
		nPos[i] = 1;
		if (!m_bWrap)
			continue;
		const float lo = QueryAxis(m_vWrapMin, i), hi = QueryAxis(m_vWrapMax, i), L = hi - lo;
		if (!(L >= 1e-4f))
			continue;
		if (hi < v + r) {
			aPos[i][0] = v - L;
			aPos[i][1] = v;
			nPos[i] = 2;
		} else if (lo > v - r) {
			aPos[i][1] = v + L;
			nPos[i] = 2;
		}
	}
	for (int a = 0; a < nPos[0]; ++a)
		for (int b = 0; b < nPos[1]; ++b)
			for (int c = 0; c < nPos[2]; ++c) {
				UI32 lo[3], hi[3];
				GetCellRange(Vec3f(aPos[0][a], aPos[1][b], aPos[2][c]), r, lo, hi);
				VisitCells(lo, hi, p, uiFlags);
			}
	ICandidates& set = *spSet;
	if (uiFlags & GATHER_EXACT) {
		m_QuerySphere.m_fSphereRadius = r;
		m_QuerySphere.m_fBoundRadius = r;
		for (UI32 i = 0; i < set.GetTriangleCount();) {
			CTriangle* pTri = set.GetTriangle(i);
			pTri->m_uiClassFlags &= ~TRIANGLE_MARK;
			m_QuerySphere.m_mTransform.SetRow(3, p + set.GetTriangleOffset(i));
			if (m_EPA.Intersect(m_QuerySphere, *pTri) == 0)
				set.RemoveTriangle(i); // the entry moved into the gap is tested next
			else
				++i;
		}
		for (UI32 i = 0; i < set.GetConvexCount();) {
			CPolyPlaneConvex* pConvex = set.GetConvex(i);
			pConvex->m_uiFlags &= ~CONVEX_MARK;
			m_QuerySphere.m_mTransform.SetRow(3, p + set.GetConvexOffset(i));
			if (m_EPA.Intersect(m_QuerySphere, *pConvex) == 0)
				set.RemoveConvex(i);
			else
				++i;
		}
		for (UI32 i = 0; i < set.GetBodyCount();) {
			CCollisionBody* pBody = set.GetBody(i);
			pBody->m_bfFlags &= ~BODY_MARK;
			m_QuerySphere.m_mTransform.SetRow(3, p + set.GetBodyOffset(i));
			if (m_EPA.Intersect(m_QuerySphere, *pBody) == 0)
				set.RemoveBody(i);
			else
				++i;
		}
	} else {
		for (UI32 i = 0; i < set.GetTriangleCount(); ++i)
			set.GetTriangle(i)->m_uiClassFlags &= ~TRIANGLE_MARK;
		for (UI32 i = 0; i < set.GetConvexCount(); ++i)
			set.GetConvex(i)->m_uiFlags &= ~CONVEX_MARK;
		for (UI32 i = 0; i < set.GetBodyCount();) {
			CCollisionBody* pBody = set.GetBody(i);
			pBody->m_bfFlags &= ~BODY_MARK;
			const float reach = pBody->m_fBoundRadius + r;
			if ((pBody->GetPosition() - (p + set.GetBodyOffset(i))).LengthSq() <= reach * reach)
				++i;
			else
				set.RemoveBody(i);
		}
	}
	return spSet;
}

CStaticCollision::ICandidates::Ptr CStaticCollision::GatherCell(SCell* pCell, UI32 uiFlags) {
	ICandidates::Ptr spSet = AcquireCandidates();
	// A cell has no sphere to be near.
	if (spSet && pCell)
		CollectCell(*pCell, Vec3f(), uiFlags & ~GATHER_NEAR);
	return spSet;
}

void CStaticCollision::ClearCellMarks(SCell& cell, UI32 uiKinds) {
	// A gather of neither kind of triangle marks no triangle or polygon.
	const UI32 nTriangles = m_pTriangles && (uiKinds & (GATHER_PRIMARY | GATHER_SECONDARY)) ? m_pTriangles->GetCount() : 0;
	if (nTriangles && m_puiIndices) {
		const UI32 end = cell.m_uiFirst + cell.m_uiCount + cell.m_uiExtra;
		for (UI32 k = cell.m_uiFirst; k < end && k < m_nIndices; ++k)
			if (m_puiIndices[k] < nTriangles)
				m_pTriangles->Get(m_puiIndices[k]).m_uiClassFlags &= ~TRIANGLE_MARK;
	}
	for (UI32 t : cell.m_aTriangleRefs)
		if (t < nTriangles)
			m_pTriangles->Get(t).m_uiClassFlags &= ~TRIANGLE_MARK;
	if (uiKinds & (GATHER_PRIMARY | GATHER_SECONDARY))
		for (UI32 c : cell.m_aConvexes)
			if (c < m_apConvexes.GetCount())
				m_apConvexes[c]->m_uiFlags &= ~CONVEX_MARK;
	// A cell's bodies are many where the physics runs and a segment test
	// gathers none of them.
	if (uiKinds & GATHER_BODIES)
		for (SBodyLink* pLink = cell.m_pBodies; pLink; pLink = pLink->m_pNext)
			pLink->m_pBody->m_bfFlags &= ~BODY_MARK;
}

// ---- link records and bodies -------------------------------------------------------------

CStaticCollision::SBodyLink* CStaticCollision::AllocLink() {
	if (SBodyLink* p = m_pFreeLinks) {
		m_pFreeLinks = p->m_pNext;
		++m_nLinksUsed;
		return p;
	}
	// The pool's block is taken on first use and handed out in order; freed
	// records come back through the free list.
	if (!m_pLinkPool)
		m_pLinkPool = static_cast<SBodyLink*>(MemAlloc(sizeof(SBodyLink) * LINK_POOL_SIZE));
	if (m_pLinkPool && m_nPoolTouched < LINK_POOL_SIZE) {
		++m_nLinksUsed;
		return &m_pLinkPool[m_nPoolTouched++];
	}
	return m_bHeapLinks ? new SBodyLink{nullptr, nullptr} : nullptr;
}

void CStaticCollision::FreeLink(SBodyLink* pLink) {
	if (!pLink)
		return;
	if (m_pLinkPool && pLink >= m_pLinkPool && pLink < m_pLinkPool + LINK_POOL_SIZE) {
		pLink->m_pNext = m_pFreeLinks;
		m_pFreeLinks = pLink;
		--m_nLinksUsed;
	} else {
		delete pLink;
	}
}

bool CStaticCollision::AddBody(CCollisionBody* pBody) {
	if (!pBody)
		return false;
	if (!m_apBodies.Add(pBody)) {
		delete pBody;
		return false;
	}
	// A body reaching more cells than any level body does (a corrupt
	// record's radius) is kept but filed nowhere: a stream of such bodies
	// would take hours to file.
	UI32 lo[3], hi[3];
	GetCellRange(pBody->GetPosition(), pBody->m_fBoundRadius, lo, hi);
	const double reach = double(hi[0] - lo[0] + 1) * double(hi[1] - lo[1] + 1) * double(hi[2] - lo[2] + 1);
	if (!(reach <= double(MAX_BODY_CELLS)))
		return true;
	ICandidates::Ptr spCells = GatherSphere(pBody->GetPosition(), GATHER_CELLS | GATHER_CREATE, pBody->m_fBoundRadius);
	if (!spCells)
		return true;
	for (UI32 i = 0; i < spCells->GetCellCount(); ++i) {
		SCell* pCell = spCells->GetCell(i);
		if (m_EPA.Intersect(*pBody, PlaceCellBox(*pCell, spCells->GetCellOffset(i))) == 0)
			continue;
		SBodyLink* pLink = AllocLink();
		if (!pLink)
			continue;
		if (!m_apLinks.Add(pLink)) {
			FreeLink(pLink);
			continue;
		}
		pLink->m_pBody = pBody;
		pLink->m_pNext = pCell->m_pBodies;
		pCell->m_pBodies = pLink;
	}
	return true;
}

// ---- clearing ----------------------------------------------------------------------------

void CStaticCollision::FreeChainLink(SBodyLink* pLink) {
	// The owned bodies' links are given back together at the end.
	if (m_apLinks.Find(pLink) == m_apLinks.NOT_FOUND)
		FreeLink(pLink);
}

void CStaticCollision::ClearDynamic() {
	auto empty = [this](SCell& cell) {
		// A body of a collision system leaves it (and is deleted with its
		// chain); its removal unfiles its links from every cell.
		for (;;) {
			SBodyLink** ppLink = &cell.m_pBodies;
			while (*ppLink && !(*ppLink)->m_pBody->m_pCollision)
				ppLink = &(*ppLink)->m_pNext;
			SBodyLink* pLink = *ppLink;
			if (!pLink)
				break;
			*ppLink = pLink->m_pNext;
			CCollisionBody* pBody = pLink->m_pBody;
			FreeChainLink(pLink);
			pBody->m_pCollision->RemoveBody(pBody);
		}
		while (SBodyLink* pLink = cell.m_pBodies) {
			cell.m_pBodies = pLink->m_pNext;
			FreeChainLink(pLink);
		}
	};
	if (m_pCells)
		for (UI32 i = 0; i < m_nCells; ++i) {
			empty(m_pCells[i]);
			m_pCells[i].m_aTriangleRefs = TArray<UI32>();
		}
	for (UI32 i = 0; i < m_apRuntimeCells.GetCount(); ++i)
		empty(*m_apRuntimeCells[i]);
	// Run-time cells leave their chains first: loaded cells stay.
	if (m_ppBuckets && !m_apRuntimeCells.IsEmpty())
		for (UI32 b = 0; b < m_nBuckets; ++b) {
			SCell** ppLink = &m_ppBuckets[b];
			while (*ppLink) {
				SCell* p = *ppLink;
				if (m_apRuntimeCells.Find(p) != m_apRuntimeCells.NOT_FOUND)
					*ppLink = p->m_pNext;
				else
					ppLink = &p->m_pNext;
			}
		}
	for (SCell* p : m_apRuntimeCells)
		delete p;
	m_apRuntimeCells.RemoveAll();
	for (CSerializable* p : m_apExtra)
		delete p;
	m_apExtra.RemoveAll();
	for (CCollisionBody* p : m_apBodies)
		delete p;
	m_apBodies.RemoveAll();
	for (SBodyLink* p : m_apLinks)
		FreeLink(p);
	m_apLinks.RemoveAll();
}

} // namespace vorn
