/*
 * Files a level's triangles in a sparse grid and finds those near a point. A cell's three axis
 * indices are packed into one 32-bit key, whose low bits choose a hash chain. SetupGrid picks the
 * bits, offset and cell size, in that order, because SetCellSize derives the query box from the
 * other two. GatherTriangles looks up the cells around a point and leaves triangle indices in a
 * scratch list that the next gather overwrites; BuildNeighbours uses it to link triangles along
 * shared edges. Clear empties the contents but keeps the grid and its bucket array.
 */
#include "engine/world/collision/StaticCollision.h"

#include "engine/core/io/Log.h"
#include "engine/core/object/Memory.h"
#include "engine/platform/Platform.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstring>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CStaticCollision, CCollisionResource, FourCC("STCO"), 0, 0, "CStaticCollision");

void RegisterCollisionSceneClasses() { SetSceneCollisionCreators(&CStaticCollision::s_Creator, &CTriangleArray::s_Creator); }

namespace {

ILog* s_pLog = nullptr;

void Report(const char* pszFormat, ...) VORN_PRINTF_FORMAT(1, 2);
// Goes to the set log, else to the platform's; with neither the message is dropped.
void Report(const char* pszFormat, ...) {
	va_list args;
	va_start(args, pszFormat);
	if (s_pLog)
		s_pLog->Printv(pszFormat, args);
	else if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessagev(pszFormat, args);
	va_end(args);
}

float StaticAxis(const Vec3f& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
void SetStaticAxis(Vec3f& v, int i, float f) { (i == 0 ? v.x : (i == 1 ? v.y : v.z)) = f; }

} // namespace

void CStaticCollision::SetLog(ILog* pLog) { s_pLog = pLog; }

bool CStaticCollision::Fail(const char* pszWhere, const char* pszWhy) {
	Report("%s: %s\n", pszWhere, pszWhy);
	Clear();
	return false;
}

CStaticCollision::CStaticCollision()
	: m_nScratch(0), m_nCells(0), m_nIndices(0), m_nBuckets(0), m_uiBucketMask(0), m_ppBuckets(nullptr), m_pCells(nullptr),
	  m_pTriangles(nullptr), m_puiIndices(nullptr), m_bHeapLinks(true), m_pFreeLinks(nullptr), m_nLinksUsed(0),
	  m_nPoolTouched(0), m_pLinkPool(nullptr), m_iDepth(-1), m_bWrap(false), m_QuerySphere(0.0f), m_CellBox(Vec3f()),
	  m_bScratchFullReported(false) {
	// Bits and offset come before SetCellSize, which reads both. The y axis has no bits, so its
	// query range stays unbounded and every height falls into index 0.
	SetBits(16, 0, 16);
	m_vOffset = Vec3f(16384.0f, 16384.0f, 16384.0f);
	m_vQueryMin = Vec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
	m_vQueryMax = Vec3f(FLT_MAX, FLT_MAX, FLT_MAX);
	SetCellSize(Vec3f(21.0f, 21.0f, 21.0f));
	for (int i = 0; i < 3; ++i) {
		// Inverted ranges, so the first cell filed sets both ends.
		m_auiOccupiedMin[i] = 0xFFFFFFFFu;
		m_auiOccupiedMax[i] = 0;
	}
	m_vOccupiedMin = Vec3f(FLT_MAX, FLT_MAX, FLT_MAX);
	m_vOccupiedMax = Vec3f(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

CStaticCollision::~CStaticCollision() {
	// Clear still writes to the bucket array, so that is freed afterwards.
	Clear();
	MemFree(m_ppBuckets);
	DeleteCandidateSets();
	MemFree(m_pLinkPool);
}

// ---- grid --------------------------------------------------------------------------------

void CStaticCollision::SetBits(UI32 x, UI32 y, UI32 z) {
	// x takes the highest bits of the key and z the lowest. With 16, 0, 16 the shifts are 16, 16,
	// 0 and the masks 0xFFFF0000, 0, 0x0000FFFF. The masks are worked out in 64 bits because an
	// axis may take all 32.
	m_auiBits[0] = x;
	m_auiBits[1] = y;
	m_auiBits[2] = z;
	m_auiShift[0] = y + z;
	m_auiShift[1] = z;
	m_auiShift[2] = 0;
	for (int i = 0; i < 3; ++i)
		m_auiMask[i] = UI32(((UI64(1) << m_auiBits[i]) - 1) << m_auiShift[i]);
}

void CStaticCollision::SetCellSize(const Vec3f& c) {
	m_vCellSize = c;
	m_vInvCell = Vec3f(1.0f / c.x, 1.0f / c.y, 1.0f / c.z);
	m_vHalfCell = c * 0.5f;
	m_vOffsetCells = Vec3f(m_vOffset.x / c.x, m_vOffset.y / c.y, m_vOffset.z / c.z);
	for (int i = 0; i < 3; ++i) {
		if (m_auiBits[i] == 0)
			continue;
		const float size = StaticAxis(c, i);
		const float half = StaticAxis(m_vHalfCell, i);
		const float offcell = StaticAxis(m_vOffsetCells, i);
		// The query range runs from the centre of the first cell to the centre of the last, so a
		// clamped point lies well inside the grid. With size 21 and offset 16384 the lower end is
		// 10.5 - 16384 = -16373.5.
		SetStaticAxis(m_vQueryMin, i, half - size * offcell);
		SetStaticAxis(m_vQueryMax, i, half + size * (float(m_auiMask[i] >> m_auiShift[i]) - offcell));
	}
	m_CellBox.m_vHalfExtents = m_vHalfCell;
	m_CellBox.m_fBoundRadius = m_vHalfCell.Length();
}

void CStaticCollision::SetupGrid(const Vec3f& vCellSize, const Vec3f& vMin, const Vec3f& vMax) {
	// These last only on an axis that ends without bits, as y does in the 16, 0, 16 fallback;
	// SetCellSize replaces the others.
	m_vQueryMin = vMin;
	m_vQueryMax = vMax;
	Vec3f c = vCellSize;
	UI32 bits[3] = {16, 0, 16};
	// A box that is not finite never fits: it keeps the last try.
	for (int tries = 0; tries < 256; ++tries) {
		UI32 sum = 0;
		for (int i = 0; i < 3; ++i) {
			const float cells = (StaticAxis(vMax, i) - StaticAxis(vMin, i)) / StaticAxis(c, i);
			// Far beyond 32 bits: the loop grows the cells.
			const UI32 n = cells >= 0.0f && cells < 2147483520.0f ? UI32(cells) + 1 : 0x7FFFFFFFu;
			UI32 digits = 0;
			for (UI32 v = n; v; v >>= 1)
				++digits;
			// One bit more than the count needs, which leaves room around the box. A width of 100
			// with cells of 21 gives n = 5, three digits and so 4 bits, or 16 cells.
			bits[i] = digits + 1;
			sum += bits[i];
		}
		if (sum <= 32) {
			// Spare bits go to y once, then to z, x, y in turn until all 32 are used: 10, 6, 10
			// becomes 12, 8, 12.
			static const int s_aOrder[3] = {2, 0, 1};
			if (sum < 32) {
				++bits[1];
				++sum;
			}
			for (int k = 0; sum < 32; k = (k + 1) % 3, ++sum)
				++bits[s_aOrder[k]];
			break;
		}
		c = c * 1.5f;
		if (tries == 255)
			bits[0] = 16, bits[1] = 0, bits[2] = 16;
	}
	SetBits(bits[0], bits[1], bits[2]);
	for (int i = 0; i < 3; ++i) {
		// Centres the grid on the box unless the clamp steps in. For 16 cells of 21 and a box from
		// 0 to 100 the offset is 168 - 50 = 118, so the grid runs from -118 to 218.
		float o = StaticAxis(c, i) * float(UI64(1) << bits[i]) * 0.5f - (StaticAxis(vMin, i) + StaticAxis(vMax, i)) * 0.5f;
		o = o < -32000.0f ? -32000.0f : (o > 32000.0f ? 32000.0f : o);
		SetStaticAxis(m_vOffset, i, o);
	}
	SetCellSize(c);
	// The box's volume in cells, used as the wished number of chains. A NaN fails the first
	// comparison and gives 0, hence one bucket.
	const double n = double(vMax.x - vMin.x) * m_vInvCell.x * double(vMax.y - vMin.y) * m_vInvCell.y *
		double(vMax.z - vMin.z) * m_vInvCell.z;
	// A bucket array beyond a few million chains only costs memory.
	SetBuckets(n >= 1.0 ? (n < 4194304.0 ? UI32(n) : 4194304u) : 0);
}

// The power of two lets a mask pick the bucket: 5 becomes 8 with mask 7. The old chains go with
// the old array, so cells filed before must be pushed again. On failure count and mask are 0 and
// lookups find nothing.
bool CStaticCollision::SetBuckets(UI32 n) {
	UI32 count = 1;
	while (count < n)
		count <<= 1;
	MemFree(m_ppBuckets);
	m_ppBuckets = static_cast<SCell**>(MemAlloc(size_t(count) * sizeof(SCell*)));
	m_nBuckets = m_ppBuckets ? count : 0;
	m_uiBucketMask = m_nBuckets ? m_nBuckets - 1 : 0;
	if (m_ppBuckets)
		std::memset(m_ppBuckets, 0, size_t(count) * sizeof(SCell*));
	return m_ppBuckets != nullptr;
}

// The reverse of CellIndex. With size 21 and offset 118, index 5 spans -13 to 8 and its centre is
// -2.5.
Vec3f CStaticCollision::CellCenter(UI32 uiKey) const {
	Vec3f c;
	for (int i = 0; i < 3; ++i)
		SetStaticAxis(c, i, (float(KeyIndex(i, uiKey)) - StaticAxis(m_vOffsetCells, i)) * StaticAxis(m_vCellSize, i) + StaticAxis(m_vHalfCell, i));
	return c;
}

// Needs a bucket array and does not look for a cell of the same key; GetOrCreateCell does that
// before it calls here.
void CStaticCollision::PushCell(SCell* pCell) {
	SCell*& head = m_ppBuckets[pCell->m_uiKey & m_uiBucketMask];
	pCell->m_pNext = head;
	head = pCell;
	ExtendCellBounds(*pCell);
}

// The occupied box only grows here. The maximum adds one cell size to reach the far side of the
// last cell.
void CStaticCollision::ExtendCellBounds(const SCell& cell) {
	for (int i = 0; i < 3; ++i) {
		const UI32 k = KeyIndex(i, cell.m_uiKey);
		if (k < m_auiOccupiedMin[i])
			m_auiOccupiedMin[i] = k;
		if (k > m_auiOccupiedMax[i])
			m_auiOccupiedMax[i] = k;
		const float size = StaticAxis(m_vCellSize, i);
		const float offcell = StaticAxis(m_vOffsetCells, i);
		SetStaticAxis(m_vOccupiedMin, i, (float(m_auiOccupiedMin[i]) - offcell) * size);
		SetStaticAxis(m_vOccupiedMax, i, (float(m_auiOccupiedMax[i]) - offcell) * size + size);
	}
}

// Covers the loaded cells, not those made at run time, with a margin of one cell on each side.
// Without cells the box stays inverted.
void CStaticCollision::ComputeBounds() {
	Vec3f lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
	for (UI32 i = 0; i < m_nCells; ++i) {
		const Vec3f c = CellCenter(m_pCells[i].m_uiKey);
		const Vec3f a = c - m_vHalfCell, b = c + m_vHalfCell;
		lo = Vec3f(std::fmin(lo.x, a.x), std::fmin(lo.y, a.y), std::fmin(lo.z, a.z));
		hi = Vec3f(std::fmax(hi.x, b.x), std::fmax(hi.y, b.y), std::fmax(hi.z, b.z));
	}
	if (m_nCells) {
		lo -= m_vCellSize;
		hi += m_vCellSize;
	}
	m_vBoundsMin = lo;
	m_vBoundsMax = hi;
}

CStaticCollision::SCell* CStaticCollision::FindCell(UI32 uiKey) {
	if (!m_ppBuckets)
		return nullptr;
	// A hit reorders the chain, so a caller walking one by m_pNext must not look up cells on the
	// way.
	SCell** ppLink = &m_ppBuckets[uiKey & m_uiBucketMask];
	for (SCell* p = *ppLink; p; ppLink = &p->m_pNext, p = p->m_pNext)
		if (p->m_uiKey == uiKey) {
			// Cells asked once are asked again soon: to the front.
			*ppLink = p->m_pNext;
			// Read after the unlinking: if the cell was already first, the head is now its
			// follower, and the cell does not end up pointing at itself.
			p->m_pNext = m_ppBuckets[uiKey & m_uiBucketMask];
			m_ppBuckets[uiKey & m_uiBucketMask] = p;
			return p;
		}
	return nullptr;
}

CStaticCollision::SCell* CStaticCollision::GetOrCreateCell(UI32 uiKey) {
	// Without a bucket array there is no grid to file a cell in.
	if (!m_ppBuckets)
		return nullptr;
	if (SCell* p = FindCell(uiKey))
		return p;
	SCell* p = new SCell();
	p->m_uiKey = uiKey;
	// Listed before it is chained, so after a failed Add it can be deleted with no bucket pointing
	// at it.
	if (!m_apRuntimeCells.Add(p)) {
		delete p;
		return nullptr;
	}
	PushCell(p);
	return p;
}

// ---- queries -----------------------------------------------------------------------------

bool CStaticCollision::GatherTriangles(const Vec3f& vPoint, bool bPrimary, bool bSecondary, float fRadius) {
	m_nScratch = 0;
	if (!m_ppBuckets || !m_pTriangles || !m_puiIndices)
		return false;
	const Vec3f r(fRadius, fRadius, fRadius);
	const Vec3f lo = vPoint - r, hi = vPoint + r;
	UI32 a[3], b[3];
	for (int i = 0; i < 3; ++i) {
		a[i] = CellIndex(i, StaticAxis(lo, i));
		b[i] = CellIndex(i, StaticAxis(hi, i));
	}
	const UI32 nTriangles = m_pTriangles->GetCount();
	bool bFull = false;
	// 64-bit steps: the last index of a 32-bit axis is 0xFFFFFFFF.
	for (UI64 x = a[0]; x <= b[0]; ++x)
		for (UI64 y = a[1]; y <= b[1]; ++y)
			for (UI64 z = a[2]; z <= b[2]; ++z) {
				const SCell* pCell = FindCell(MakeKey(UI32(x), UI32(y), UI32(z)));
				if (!pCell)
					continue;
				// With first 10, count 4 and extra 2, primary reads entries 10 to 13, secondary 14
				// and 15, both 10 to 15. With neither flag the run is empty.
				const UI32 start = bPrimary ? pCell->m_uiFirst : pCell->m_uiFirst + pCell->m_uiCount;
				const UI32 end = pCell->m_uiFirst + pCell->m_uiCount + (bSecondary ? pCell->m_uiExtra : 0);
				for (UI32 k = start; k < end; ++k) {
					const UI32 t = m_puiIndices[k];
					if (t >= nTriangles)
						continue;
					CTriangle& tri = m_pTriangles->Get(t);
					// A triangle filed in several cells is taken once. One whose mark was left set
					// by another query is skipped too, so marks must be clear on entry.
					if (tri.m_uiClassFlags & CTriangle::CLASS_VISITED)
						continue;
					// A full list takes no more: nothing past it is marked,
					// so nothing stays marked.
					if (m_nScratch == SCRATCH_SIZE) {
						bFull = true;
						break;
					}
					tri.m_uiClassFlags |= CTriangle::CLASS_VISITED;
					m_auiScratch[m_nScratch++] = t;
				}
			}
	for (UI32 i = 0; i < m_nScratch; ++i)
		m_pTriangles->Get(m_auiScratch[i]).m_uiClassFlags &= ~CTriangle::CLASS_VISITED;
	if (bFull && !m_bScratchFullReported) {
		m_bScratchFullReported = true;
		Report("CStaticCollision::GatherTriangles: more than %u triangles near (%g, %g, %g); the rest are left out\n",
			   SCRATCH_SIZE, double(vPoint.x), double(vPoint.y), double(vPoint.z));
	}
	return m_nScratch > 0;
}

// Edge k runs from vertex k to the next one, and slot k holds the neighbour across it, -1 while
// open. Corners must match exactly; the radius only helps reach cells next to a corner on a cell
// border. Needs the triangles filed in the grid first, as candidates come from GatherTriangles.
void CStaticCollision::BuildNeighbours() {
	if (!m_pTriangles)
		return;
	const UI32 n = m_pTriangles->GetCount();
	for (UI32 i = 0; i < n; ++i) {
		CTriangle& tri = m_pTriangles->Get(i);
		const Vec3f c = (tri.m_avVertex[0] + tri.m_avVertex[1] + tri.m_avVertex[2]) * 0.3333f;
		float far = 0.0f;
		for (int k = 0; k < 3; ++k)
			if (tri.m_aiNeighbour[k] == -1)
				far = std::fmax(far, (tri.m_avVertex[k] - c).LengthSq());
		// A ten-thousandth of the farthest open corner's distance, at most 0.0001: a distance of
		// 0.5 gives 0.00005, one of 3 gives 0.0001.
		const float radius = std::fmin(std::sqrt(far) * 1e-4f, 1e-4f);
		for (int k = 0; k < 3; ++k) {
			if (tri.m_aiNeighbour[k] != -1)
				continue;
			const Vec3f p = tri.m_avVertex[k];
			const Vec3f q = tri.m_avVertex[(k + 1) % 3];
			// The result can be ignored: a gather that finds nothing leaves the scratch count at
			// 0, and the edge stays open.
			GatherTriangles(p, true, true, radius);
			I32 match = -1;
			int matchEdge = -1;
			for (UI32 s = 0; s < m_nScratch && match < 0; ++s) {
				const UI32 t = m_auiScratch[s];
				if (t == i)
					continue;
				const CTriangle& o = m_pTriangles->Get(t);
				// The shared edge runs the other way round in the neighbour.
				if (o.m_avVertex[0] == p && o.m_avVertex[2] == q && o.m_aiNeighbour[2] == -1)
					matchEdge = 2;
				else if (o.m_avVertex[1] == p && o.m_avVertex[0] == q && o.m_aiNeighbour[0] == -1)
					matchEdge = 0;
				else if (o.m_avVertex[2] == p && o.m_avVertex[1] == q && o.m_aiNeighbour[1] == -1)
					matchEdge = 1;
				else
					continue;
				match = I32(t);
			}
			if (match < 0)
				continue;
			CTriangle& other = m_pTriangles->Get(UI32(match));
			if (tri.m_aiNeighbour[k] == -1 ||
				tri.m_avEdgeNormal[k].Dot(other.m_vNormal) < tri.m_avEdgeNormal[k].Dot(m_pTriangles->Get(UI32(tri.m_aiNeighbour[k])).m_vNormal))
				tri.m_aiNeighbour[k] = match;
			// The link is set from both sides, so the neighbour's own turn finds this edge filled
			// and skips it.
			I32& back = other.m_aiNeighbour[matchEdge];
			if (back == -1 ||
				other.m_avEdgeNormal[matchEdge].Dot(tri.m_vNormal) < other.m_avEdgeNormal[matchEdge].Dot(m_pTriangles->Get(UI32(back)).m_vNormal))
				back = I32(i);
		}
	}
}

const CPolyPlaneConvex& CStaticCollision::GetConvex(UI32 i) const {
	static const CPolyPlaneConvex s_Empty;
	return i < m_apConvexes.GetCount() ? *m_apConvexes[i] : s_Empty;
}

// ---- bodies ------------------------------------------------------------------------------

// ---- clearing ----------------------------------------------------------------------------

void CStaticCollision::Clear() {
	// Runs first, while the cells that bodies are chained into still exist.
	ClearDynamic();
	m_nCells = 0;
	// The chains point into m_pCells, so they are emptied before the cells are deleted.
	if (m_ppBuckets)
		std::memset(m_ppBuckets, 0, size_t(m_nBuckets) * sizeof(SCell*));
	delete[] m_pCells;
	m_pCells = nullptr;
	// The collision holds one reference to its triangles.
	if (CTriangleArray* p = m_pTriangles) {
		// Nulled before the release, so nothing that runs during it can reach the array through
		// this collision.
		m_pTriangles = nullptr;
		p->Release();
	}
	MemFree(m_puiIndices);
	m_puiIndices = nullptr;
	m_nIndices = 0;
	// These boxes are derived from the index table and the cells, so they must go with them; kept,
	// they would describe the old triangles after the next load.
	m_aIndexBoxes = TArray<SIndexBox>();
	m_auiIndexSlices = TArray<UI32>();
	m_aCellBoxes = TArray<SIndexBox>();
	m_aCrossingBoxes = TArray<SIndexBox>();
	for (CPolyPlaneConvex* p : m_apConvexes)
		delete p;
	m_apConvexes.RemoveAll();
	m_bWrap = false;
	m_nScratch = 0;
}

} // namespace vorn
