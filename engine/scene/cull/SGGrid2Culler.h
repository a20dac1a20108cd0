/*
 * SGGrid2Culler.h: CSGGrid2Culler ("SGG2"), a culler whose cells form a
 * regular grid over the horizontal plane. Each entry lies in the cell under
 * its sphere's centre (an index table maps grid positions to cell records,
 * so positions may be empty); a cull pass visits only the 9 x 9 positions
 * around a focus point (where the camera's view meets the grid's middle
 * height), tests flagged cells' boxes against the frustum and collects the
 * rest. Entries outside the grid, or at positions without a cell, are
 * tested one by one by the base. Main thread only.
 */
#pragma once

#include "engine/scene/cull/SGCuller.h"

namespace vorn {

class CSGGrid2Culler : public CSGCuller {
	VORN_DECLARE_SERIALIZABLE(CSGGrid2Culler)
public:
	static constexpr UI32 MAX_CELLS = 25000;
	// Stream versions at which the record gained the cell boxes and the table.
	static constexpr UI32 VERSION_BOXES = 0x10014;
	static constexpr UI32 VERSION_TABLE = 0x10016;
	// Test the cell's box against the frustum before collecting it.
	static constexpr UI32 CELL_TEST_BOX = 0x100;
	// Grid positions visited on each side of the focus.
	static constexpr I32 REACH = 4;

	struct SGridCell : SCell {
		Vec3f m_vBoxMin;
		Vec3f m_vBoxMax;
	};

	CSGGrid2Culler() {}

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	UI32 GetCellCount() const override { return m_aCells.GetCount(); }
	UI32 GetCellObjectCount(UI32 uiCell) const override;
	CSGObject* GetCellObject(UI32 uiCell, UI32 uiIndex) const override;
	void OnEntryAdded(Dynamic* pEntry) override;
	void OnEntryRemoved(Dynamic* pEntry) override;
	void OnEntryMoved(Dynamic* pEntry) override;
	void CullEntries(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	I32 FindEntryIndex(const Dynamic* pEntry) const override;

	// Replaces the grid (tools and tests): width x depth positions, cell i at
	// position i unless a table is set; entries are placed again.
	void SetGrid(const Vec3f& boundsMin, const Vec3f& boundsMax, const Vec3f& origin, UI32 uiWidth, UI32 uiDepth,
		float fXScale, float fZScale, UI32 uiCellCount);
	// One value per cell record; false when the count differs.
	bool SetTable(const TArray<I32>& table);
	SGridCell& GetCell(UI32 i) { return m_aCells[i]; }
	const TArray<I32>& GetTable() const { return m_aTable; }
	// The cell record at a point, or -1 outside the grid and where the table
	// names none.
	I32 CellAt(const Vec3f& p) const;
	void SetFollowCamera(bool bFollow) { m_bFollowCamera = bFollow; }
	bool GetFollowCamera() const { return m_bFollowCamera; }
	void SetFocus(const Vec3f& focus) { m_vFocus = focus; }
	const Vec3f& GetFocus() const { return m_vFocus; }
	const Vec3f& GetOrigin() const { return m_vOrigin; }
	UI32 GetWidth() const { return m_uiWidth; }
	UI32 GetDepth() const { return m_uiDepth; }
	float GetXScale() const { return m_fXScale; }
	float GetZScale() const { return m_fZScale; }
	const Vec3f& GetBoundsMin() const { return m_vBoundsMin; }
	const Vec3f& GetBoundsMax() const { return m_vBoundsMax; }

private:
	// The cell record of grid position (x, z), or -1.
	I32 CellOf(I64 x, I64 z) const;
	void DropCells();

	Vec3f m_vBoundsMin;
	Vec3f m_vBoundsMax;
	Vec3f m_vOrigin;
	UI32 m_uiWidth = 0;
	UI32 m_uiDepth = 0;
	float m_fXScale = 1.0f;
	float m_fZScale = 1.0f;
	TArray<SGridCell> m_aCells;
	// One value per cell record: a position numbered past the cell count has
	// no cell.
	TArray<I32> m_aTable;
	bool m_bFollowCamera = true;
	Vec3f m_vFocus;
	// The cells collected by the last pass: only their flags need clearing.
	I32 m_aiCollected[(2 * REACH + 1) * (2 * REACH + 1)];
	UI32 m_uiCollected = 0;
	// Cells read or copied may carry the flag: the next pass clears them all.
	bool m_bClearAll = true;
};

} // namespace vorn
