/*
 * Sorts entries into a flat grid over x and z and collects those in a window of cells around a
 * focus point. A position is scaled to a column and row, their number is looked up in a table, and
 * the table names the cell, so several positions can share one cell or have none. The entry hooks
 * keep m_iCell in step with the list that holds the entry, and -1 means the outside list. Whatever
 * replaces the cells or the table has to place the entries again afterwards, as SetGrid and
 * SetTable do.
 */
#include "engine/scene/cull/SGGrid2Culler.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/SGCamera.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGGrid2Culler, CSGCuller, FourCC("SGG2"), 0, 0, "CSGGrid2Culler");

namespace {

// A grid coordinate truncated toward zero; false when it is not a number or
// infinite. Values far outside any grid are clamped first, so that the
// conversion is defined and sums with the reach cannot overflow.
bool GridCoordinate(float value, I64& out) {
	if (!std::isfinite(value))
		return false;
	constexpr float LIMIT = 1099511627776.0f; // 2^40
	value = value < -LIMIT ? -LIMIT : (value > LIMIT ? LIMIT : value);
	out = I64(value);
	return true;
}

void RemoveFirstDynamic(TArray<CSGCuller::Dynamic*>& a, CSGCuller::Dynamic* pEntry) {
	const UI32 i = a.Find(pEntry);
	if (i != a.NOT_FOUND)
		a.RemoveAt(i);
}

} // namespace

TSmartPtr<CSGObject> CSGGrid2Culler::CreateNew() const { return MakeRef<CSGGrid2Culler>(); }

// The collected list holds indices into the cells, so it is emptied with them. Cells made next may
// arrive with CELL_COLLECTED set from a stream or a copy, so the next pass is told to clear them
// all.
void CSGGrid2Culler::DropCells() {
	m_aCells.RemoveAll();
	m_aTable.RemoveAll();
	m_uiCollected = 0;
	m_bClearAll = true;
}

// ---- grid positions ------------------------------------------------------------------------

I32 CSGGrid2Culler::CellOf(I64 x, I64 z) const {
	// 64-bit: width x depth may exceed 32 bits.
	const UI64 number = UI64(x) + UI64(z) * m_uiWidth;
	// With width 10, column 3 and row 2 give number 23. Positions past the end of the table have
	// no cell.
	if (number >= m_aTable.GetCount())
		return -1;
	const I32 c = m_aTable[UI32(number)];
	// Table values come from streams and callers unchecked, so they are tested here at each
	// lookup.
	return c >= 0 && UI32(c) < m_aCells.GetCount() ? c : -1;
}

I32 CSGGrid2Culler::CellAt(const Vec3f& p) const {
	// Truncation turns -0.4 into 0, so the first column and row also take in positions less than
	// one cell before the origin.
	I64 x, z;
	if (!GridCoordinate((p.x - m_vOrigin.x) * m_fXScale, x) || !GridCoordinate((p.z - m_vOrigin.z) * m_fZScale, z))
		return -1;
	if (x < 0 || x >= I64(m_uiWidth) || z < 0 || z >= I64(m_uiDepth))
		return -1;
	return CellOf(x, z);
}

// ---- entries ----------------------------------------------------------------------------------

void CSGGrid2Culler::OnEntryAdded(Dynamic* pEntry) {
	const I32 c = CellAt(pEntry->m_Sphere.m_vCentre);
	// If the cell's list cannot grow, the entry goes to the outside list, where it is still tested
	// on its own.
	if (c >= 0 && m_aCells[UI32(c)].m_aEntries.Add(pEntry)) {
		pEntry->m_iCell = c;
		return;
	}
	pEntry->m_iCell = -1;
	m_aOutside.Add(pEntry);
}

void CSGGrid2Culler::OnEntryRemoved(Dynamic* pEntry) {
	// Handles cells only; OnRemoveChild takes the entry out of the outside list itself.
	if (pEntry->m_iCell >= 0 && UI32(pEntry->m_iCell) < m_aCells.GetCount())
		RemoveFirstDynamic(m_aCells[UI32(pEntry->m_iCell)].m_aEntries, pEntry);
}

void CSGGrid2Culler::OnEntryMoved(Dynamic* pEntry) {
	// The sphere is refreshed even when the cell stays the same, because the frustum tests and the
	// movement check in Update both read it.
	if (const CSpatial* pSpatial = pEntry->m_spObject ? pEntry->m_spObject->GetSpatial() : nullptr)
		pEntry->m_Sphere = pSpatial->m_World.m_Sphere;
	const I32 c = CellAt(pEntry->m_Sphere.m_vCentre);
	const I32 old = pEntry->m_iCell;
	if (c == old)
		return;
	if (c < 0) {
		pEntry->m_iCell = -1;
		m_aOutside.Add(pEntry);
	} else {
		pEntry->m_iCell = c;
		m_aCells[UI32(c)].m_aEntries.Add(pEntry);
	}
	// The old index was saved before m_iCell changed, so the entry's former list can still be
	// found.
	if (old < 0 || UI32(old) >= m_aCells.GetCount())
		RemoveFirstDynamic(m_aOutside, pEntry);
	else
		RemoveFirstDynamic(m_aCells[UI32(old)].m_aEntries, pEntry);
}

UI32 CSGGrid2Culler::GetCellObjectCount(UI32 uiCell) const {
	return uiCell < m_aCells.GetCount() ? m_aCells[uiCell].m_aEntries.GetCount() : 0;
}

CSGObject* CSGGrid2Culler::GetCellObject(UI32 uiCell, UI32 uiIndex) const {
	if (uiCell >= m_aCells.GetCount() || uiIndex >= m_aCells[uiCell].m_aEntries.GetCount())
		return nullptr;
	const Dynamic* pEntry = m_aCells[uiCell].m_aEntries[uiIndex];
	return pEntry ? pEntry->m_spObject.Get() : nullptr;
}

I32 CSGGrid2Culler::FindEntryIndex(const Dynamic* pEntry) const {
	// Gives the place within the entry's own cell, not the cell's number; an entry in no cell
	// gives -1.
	for (const SGridCell& cell : m_aCells)
		for (UI32 i = 0; i < cell.m_aEntries.GetCount(); ++i)
			if (cell.m_aEntries[i] == pEntry)
				return I32(i);
	return -1;
}

// ---- the cull step ----------------------------------------------------------------------------

void CSGGrid2Culler::CullEntries(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	(void)pContext;
	m_aVisible.RemoveAll();
	// Each mesh starts its pass here, before CollectCell hands it any cells.
	for (CLinearCullMesh* pMesh : m_aCullMeshes)
		pMesh->BeginCull();
	// Usually only the cells noted in the last pass need clearing, which spares a walk over the
	// whole grid. After the cells were replaced those notes are gone, so every cell is cleared
	// once.
	if (m_bClearAll) {
		for (SGridCell& cell : m_aCells)
			cell.m_uiFlags &= ~CELL_COLLECTED;
		m_bClearAll = false;
	} else {
		for (UI32 i = 0; i < m_uiCollected; ++i)
			m_aCells[UI32(m_aiCollected[i])].m_uiFlags &= ~CELL_COLLECTED;
	}
	m_uiCollected = 0;

	if (m_bFollowCamera && pCamera) {
		const Matrix43& world = pCamera->m_World.m_mMatrix;
		const Vec3f P = world.Row(3), Z = world.Row(2);
		const float h = Z.y;
		// When the camera's third axis points towards the plane at mid-height of the bounds, the
		// focus is where the axis meets it. At 20 above the plane with h at -0.5, that is 40 along
		// the axis. Otherwise the focus stays at the camera; the lower limit on h avoids a
		// division by nearly zero.
		const float l = P.y - (m_vBoundsMin.y + m_vBoundsMax.y) * 0.5f;
		m_vFocus = P;
		if (std::signbit(h) != std::signbit(l) && std::fabs(h) > 0.0001f)
			m_vFocus = P + Z * (-l / h);
	}
	// With a focus that is not finite the pass ends here, the visible list already empty.
	I64 gx0, gz0;
	if (!GridCoordinate((m_vFocus.x - m_vOrigin.x) * m_fXScale, gx0) ||
		!GridCoordinate((m_vFocus.z - m_vOrigin.z) * m_fZScale, gz0))
		return;

	for (I64 i = -REACH; i <= REACH; ++i) {
		// Columns only increase, so the first one past the width ends the loop, while a negative
		// one may still be followed by valid ones. Rows work the same way.
		const I64 x = gx0 + i;
		if (x >= I64(m_uiWidth))
			break;
		if (x < 0)
			continue;
		for (I64 j = -REACH; j <= REACH; ++j) {
			const I64 z = gz0 + j;
			if (z >= I64(m_uiDepth))
				break;
			if (z < 0)
				continue;
			const I32 c = CellOf(x, z);
			if (c < 0)
				continue;
			SGridCell& cell = m_aCells[UI32(c)];
			const SFrustum* pFrustum = pCamera ? &CurrentFrustum(pCamera) : nullptr;
			if (pFrustum && (cell.m_uiFlags & CELL_TEST_BOX)) {
				bool bOutside = false;
				for (const SFrustum::SPlane& plane : pFrustum->m_aPlanes) {
					const Vec3f& n = plane.m_vNormal;
					// Picks the box corner farthest along the plane's normal: for normal (1, 0, 0)
					// that is the largest x. If even this corner lies behind the plane, the whole
					// box does.
					const Vec3f corner(n.x > 0.0f ? cell.m_vBoxMax.x : cell.m_vBoxMin.x,
						n.y > 0.0f ? cell.m_vBoxMax.y : cell.m_vBoxMin.y, n.z > 0.0f ? cell.m_vBoxMax.z : cell.m_vBoxMin.z);
					if (plane.Distance(corner) < 0.0f) {
						bOutside = true;
						break;
					}
				}
				if (bOutside)
					continue;
			}
			// Has to come before CollectCell, which sets the flag. A cell shared by several
			// positions is therefore noted once, and the notes number at most one per position in
			// the window.
			if (!(cell.m_uiFlags & CELL_COLLECTED))
				m_aiCollected[m_uiCollected++] = c;
			CollectCell(cell, UI32(c), pCamera, pFrustum);
		}
	}
}

// ---- building, copying, streams --------------------------------------------------------------

void CSGGrid2Culler::SetGrid(const Vec3f& boundsMin, const Vec3f& boundsMax, const Vec3f& origin, UI32 uiWidth,
	UI32 uiDepth, float fXScale, float fZScale, UI32 uiCellCount) {
	for (Dynamic* p = m_Entries.GetFirst(); p; p = p->GetNext())
		p->m_iCell = -1;
	// Every entry is placed again below, so leftovers here would end up listed twice.
	m_aOutside.RemoveAll();
	m_aVisible.RemoveAll();
	DropCells();
	m_vBoundsMin = boundsMin;
	m_vBoundsMax = boundsMax;
	m_vOrigin = origin;
	m_uiWidth = uiWidth;
	m_uiDepth = uiDepth;
	m_fXScale = fXScale;
	m_fZScale = fZScale;
	// The cells and the table have the same length. If either cannot be made both are emptied, so
	// every lookup fails and the entries go to the outside list.
	if (!m_aCells.SetCount(uiCellCount) || !m_aTable.SetCount(uiCellCount)) {
		m_aCells.RemoveAll();
		m_aTable.RemoveAll();
	}
	// Position n starts out with cell n, until SetTable says otherwise.
	for (UI32 i = 0; i < m_aTable.GetCount(); ++i)
		m_aTable[i] = I32(i);
	for (Dynamic* p = m_Entries.GetFirst(); p; p = p->GetNext())
		OnEntryAdded(p);
}

bool CSGGrid2Culler::SetTable(const TArray<I32>& table) {
	// Checked before anything changes, so a refused table leaves the grid as it was.
	if (table.GetCount() != m_aCells.GetCount())
		return false;
	// Only the entry lists are emptied; the cells keep their flags and boxes.
	for (SGridCell& cell : m_aCells)
		cell.m_aEntries.RemoveAll();
	m_aOutside.RemoveAll();
	m_aVisible.RemoveAll();
	for (UI32 i = 0; i < table.GetCount(); ++i)
		m_aTable[i] = table[i];
	for (Dynamic* p = m_Entries.GetFirst(); p; p = p->GetNext())
		OnEntryAdded(p);
	return true;
}

void CSGGrid2Culler::CopyFrom(const CSGObject& other, bool bDeep) {
	if (&other == this)
		return;
	DropCells();
	CSGCuller::CopyFrom(other, bDeep);
	if (IsKindOf(&other, &CSGGrid2Culler::s_ClassDesc)) {
		const CSGGrid2Culler& source = static_cast<const CSGGrid2Culler&>(other);
		m_vBoundsMin = source.m_vBoundsMin;
		m_vBoundsMax = source.m_vBoundsMax;
		m_vOrigin = source.m_vOrigin;
		m_uiWidth = source.m_uiWidth;
		m_uiDepth = source.m_uiDepth;
		m_fXScale = source.m_fXScale;
		m_fZScale = source.m_fZScale;
		m_bFollowCamera = source.m_bFollowCamera;
		m_vFocus = source.m_vFocus;
		const UI32 count = source.m_aCells.GetCount();
		if (m_aCells.SetCount(count) && m_aTable.SetCount(count)) {
			// The source's entry lists are left behind, because they point to entries owned by the
			// other culler.
			for (UI32 i = 0; i < count; ++i) {
				m_aCells[i].m_uiFlags = source.m_aCells[i].m_uiFlags;
				m_aCells[i].m_vBoxMin = source.m_aCells[i].m_vBoxMin;
				m_aCells[i].m_vBoxMax = source.m_aCells[i].m_vBoxMax;
				m_aTable[i] = i < source.m_aTable.GetCount() ? source.m_aTable[i] : I32(i);
			}
		} else {
			m_aCells.RemoveAll();
			m_aTable.RemoveAll();
		}
	}
	// Comes last because placing the children needs the grid and table copied above.
	RegisterChildren();
}

bool CSGGrid2Culler::Read(CStreamReader& reader) {
	if (!CSGCuller::Read(reader))
		return false;
	DropCells();
	UI32 count = 0;
	if (!reader.ReadVector3(m_vBoundsMin) || !reader.ReadVector3(m_vBoundsMax) || !reader.ReadVector3(m_vOrigin) ||
		!reader.Read(&m_uiWidth, 4) || !reader.Read(&m_uiDepth, 4) || !reader.ReadReal(m_fXScale) ||
		!reader.ReadReal(m_fZScale) || !reader.Read(&count, 4))
		return false;
	const bool bBoxes = reader.GetVersion() >= VERSION_BOXES;
	const bool bTable = reader.GetVersion() >= VERSION_TABLE;
	// The cells are made only when their bytes are there.
	const UI64 bytes = UI64(count) * (4 + (bBoxes ? 24 : 0) + (bTable ? 4 : 0));
	// With boxes and table a cell takes 32 bytes, so 100 cells need 3200 left. The product is made
	// in 64 bits, so a huge count cannot wrap round to a small size.
	if (count > MAX_CELLS || bytes > reader.BytesLeft()) {
		reader.SetError();
		return false;
	}
	if (!m_aCells.SetCount(count) || !m_aTable.SetCount(count))
		return false;
	for (UI32 i = 0; i < count; ++i) {
		SGridCell& cell = m_aCells[i];
		if (!reader.Read(&cell.m_uiFlags, 4))
			return false;
		if (bBoxes && (!reader.ReadVector3(cell.m_vBoxMin) || !reader.ReadVector3(cell.m_vBoxMax)))
			return false;
	}
	for (UI32 i = 0; i < count; ++i) {
		// Streams older than the table keep this one-to-one value.
		m_aTable[i] = I32(i);
		if (bTable && !reader.Read(&m_aTable[i], 4))
			return false;
	}
	// The group's children were read before the grid existed, so they get their entries and cells
	// only now.
	RegisterChildren();
	return true;
}

bool CSGGrid2Culler::Write(CStreamWriter& writer) const {
	if (!CSGCuller::Write(writer))
		return false;
	const UI32 count = m_aCells.GetCount();
	bool bOk = writer.WriteVector3(m_vBoundsMin) && writer.WriteVector3(m_vBoundsMax) &&
		writer.WriteVector3(m_vOrigin) && writer.Write(&m_uiWidth, 4) && writer.Write(&m_uiDepth, 4) &&
		writer.WriteReal(m_fXScale) && writer.WriteReal(m_fZScale) && writer.Write(&count, 4);
	// Boxes and table are written without a condition, so Read takes them back only from a stream
	// whose version reaches both VERSION_BOXES and VERSION_TABLE.
	for (UI32 i = 0; bOk && i < count; ++i)
		bOk = writer.Write(&m_aCells[i].m_uiFlags, 4) && writer.WriteVector3(m_aCells[i].m_vBoxMin) &&
			writer.WriteVector3(m_aCells[i].m_vBoxMax);
	for (UI32 i = 0; bOk && i < count; ++i)
		bOk = writer.Write(&m_aTable[i], 4);
	return bOk;
}

} // namespace vorn
