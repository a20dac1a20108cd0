/*
 * GameCuller.h: CGameCuller ("GACU"), the scene root and culler of a game
 * level. Every child with a place lies in a square cell of a horizontal
 * grid (origin, cell size, width x depth); a cull pass walks an implicit
 * binary tree of cell boxes, keeps the cells the frustum reaches, nearest
 * first, and collects their static entries, then their dynamic ones.
 * Writing bakes the scene: the static objects of each cell are merged into
 * one node per cell (one mesh per mask value) and are not written as
 * children; a culler read back draws those nodes, refuses static children
 * and keeps its cell boxes and tree as loaded. Given to the tile map as its
 * parent it is also the tile map's node. Main thread only.
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/math/Vector.h"
#include "engine/scene/cull/SGCuller.h"

namespace vorn {

class CGameWorld;
class CSGNode;

struct SGameCullerCell {
	UI32 m_uiFlags = 0;
	TArray<CSGCuller::Dynamic*, 0, 8> m_aDynamic;
	Vec3f m_vMin;
	Vec3f m_vMax;
	TArray<CSGCuller::Dynamic*, 0, 8> m_aStatic;
};

struct SGameCullerTreeNode {
	// -1 empty, -2 inner node, else a cell key.
	I32 m_iValue = -1;
	Vec3f m_vMin {3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
	Vec3f m_vMax {-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
};

// A cell while the tree is built: its key, its column and its place in the
// node's list before the node's sort (equal columns keep that order).
struct SGameCullerTreeItem {
	UI32 m_uiKey = 0;
	UI32 m_uiColumn = 0;
	UI32 m_uiOrder = 0;
	const SGameCullerCell* m_pCell = nullptr;
};

class CGameCuller : public CSGCuller {
	VORN_DECLARE_SERIALIZABLE(CGameCuller)
public:
	static constexpr UI32 MAX_CELLS = 25000;
	static constexpr UI32 POOL_SIZE = 5000;
	// Cell flags.
	static constexpr UI32 CELL_EXISTS = 0x100;
	static constexpr UI32 CELL_STATIC_BOX = 0x200;
	static constexpr UI32 CELL_DYNAMIC_BOX = 0x400;
	static constexpr UI32 CELL_MERGE_STALE = 0x800;
	// In the stream only: a merged node follows the record.
	static constexpr UI32 CELL_HAS_NODE = 0x1000;
	// Entry flag: static scenery, a merge candidate.
	static constexpr UI32 ENTRY_STATIC = 0x2;
	// Scene-graph flags of a merged node read from a stream, and of its subtree.
	static constexpr UI32 SG_FLAG_MERGED = 0x2000;
	static constexpr UI32 SG_FLAG_MERGED_PART = 0x800;

	CGameCuller();
	~CGameCuller() override;

	TSmartPtr<CSGObject> CreateNew() const override;
	bool Read(CStreamReader& reader) override;
	// Bakes: releases empty cells, recomputes the bounds and clears the merge
	// marks of the cells written, although the culler is passed as const.
	bool Write(CStreamWriter& writer) const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	bool IsObjectVisible(const CSGObject* pChild) const override;
	bool OnAddChild(CSGObject* pChild) override;
	UI32 GetCellCount() const override { return m_uiCellCount; }
	UI32 GetCellObjectCount(UI32 uiCell) const override;
	CSGObject* GetCellObject(UI32 uiCell, UI32 uiIndex) const override;
	void SetOption(UI32 uiValue) override { (void)uiValue; }
	void OnEntryAdded(Dynamic* pEntry) override;
	void OnEntryRemoved(Dynamic* pEntry) override;
	void OnEntryMoved(Dynamic* pEntry) override;
	void CullEntries(CSGCamera* pCamera, const SSGRenderContext* pContext) override;

	// The world passes itself, 1 and (2, 2).
	void SetClipSource(CGameWorld* pWorld, UI32 uiValue, const Vec2f& vMargins);
	CGameWorld* GetClipWorld() const;
	UI32 GetClipValue() const { return m_uiClipValue; }
	const Vec2f& GetClipMargins() const { return m_vClipMargins; }

	// The key of a grid position; -1 outside the grid, and for a missing cell
	// unless bCreate makes it (refused past MAX_CELLS).
	I32 GetCellKey(I64 column, I64 row, bool bCreate);
	// The key under a world position (-1 outside the grid), made when asked.
	I32 GetCellKeyAt(float x, float z, bool bCreate);
	void ClearCells();
	// The merged node of the cell's static entries, or null without any.
	TSmartPtr<CSGNode> MergeCell(SGameCullerCell& cell);

	// Replaces the grid (tools and tests): the cells are cleared first.
	void SetGrid(const Vec3f& origin, UI32 uiCellSize, UI32 uiWidth, UI32 uiDepth);
	SGameCullerCell* FindCell(I32 iKey) const;
	bool IsBaked() const { return m_bBaked; }
	const Vec3f& GetOrigin() const { return m_vOrigin; }
	UI32 GetCellSize() const { return m_uiCellSize; }
	UI32 GetWidth() const { return m_uiWidth; }
	UI32 GetDepth() const { return m_uiDepth; }
	const Vec3f& GetBoundsMin() const { return m_vBoundsMin; }
	const Vec3f& GetBoundsMax() const { return m_vBoundsMax; }
	const TArray<SGameCullerTreeNode>& GetTree() const { return m_aTree; }
	// Rebuilds dirty cell boxes and the tree now, as a cull pass would.
	void RefreshTree();

private:
	SGameCullerCell* TakeCell();
	void GiveCell(SGameCullerCell* pCell);
	void SquareOf(UI32 uiKey, Vec3f& vMin, Vec3f& vMax) const;
	void AddToCell(SGameCullerCell& cell, Dynamic* pEntry);
	void RemoveFromCell(SGameCullerCell& cell, I32 iKey, Dynamic* pEntry);
	void ReleaseCell(SGameCullerCell* pCell, I32 iKey);
	void RecomputeBox(UI32 uiKey, SGameCullerCell& cell);
	void RebuildTree();
	// Splits the node holding the items [uiBegin, uiEnd).
	void SplitNode(UI32 uiNode, UI32 uiBegin, UI32 uiEnd);
	// The clip box of the bake; false when nothing is clipped.
	bool GetClipBox(Vec3f& vMin, Vec3f& vMax) const;
	void ReleaseEmptyCells();
	void RecomputeBounds();

	Vec3f m_vBoundsMin;
	Vec3f m_vBoundsMax;
	Vec3f m_vOrigin {-32767.0f, -32767.0f, -32767.0f};
	UI32 m_uiCellSize = 16;
	UI32 m_uiWidth = 4096;
	UI32 m_uiDepth = 4096;
	float m_fInvSizeX = 0.0625f;
	float m_fInvSizeZ = 0.0625f;
	SGameCullerCell* m_pPool = nullptr;
	TArray<SGameCullerCell*> m_aFreeCells;
	UI32 m_uiCellCount = 0;
	TMap<UI32, SGameCullerCell*> m_Cells;
	bool m_bBaked = false;
	TWeakRef<CGameWorld> m_World;
	UI32 m_uiClipValue = 0;
	Vec2f m_vClipMargins = Vec2f(0, 0);
	// A new culler builds its (empty) tree at the first pass.
	bool m_bTreeDirty = true;
	bool m_bRefreshAll = false;
	TArray<SGameCullerTreeNode> m_aTree;
	// The cells of the tree being built, kept from build to build.
	TArray<SGameCullerTreeItem> m_aTreeItems;
};

} // namespace vorn
