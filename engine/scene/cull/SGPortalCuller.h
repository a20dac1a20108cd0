/*
 * SGPortalCuller.h: CSGPortalCuller ("SGPC"), a culler for indoor scenes:
 * rooms (convex volumes bounded by planes) and portals (quadrilateral
 * openings), linked into a cell graph. Each entry is listed in every room
 * whose planes hold its sphere. A cull pass finds the room that holds the
 * camera and walks the graph from it; through a portal the walk goes on
 * with the frustum narrowed to what is still visible of the opening.
 * The walk's depth counter is process-wide: one walk at a time, on the main
 * thread. Without a set maximum depth a walk goes at most 64 steps deep and
 * visits at most 16 cells per cell of the culler in one pass.
 */
#pragma once

#include "engine/scene/SGCamera.h"
#include "engine/scene/cull/SGCuller.h"

namespace vorn {

class CSGPortalCuller : public CSGCuller {
	VORN_DECLARE_SERIALIZABLE(CSGPortalCuller)
public:
	static constexpr UI32 MAX_COUNT = 10000;
	static constexpr UI32 CELL_ON_PATH = 0x2;
	static constexpr UI32 CELL_HOLDS_CAMERA = 0x8;
	static constexpr UI32 CELL_PORTAL = 0x1000;
	// Bounds of a walk whose maximum depth is not set.
	static constexpr I32 DEFAULT_DEPTH_CAP = 64;
	static constexpr UI32 VISITS_PER_CELL = 16;
	// Vertices a clipped portal may have: a convex quadrilateral cut by six
	// planes stays well below.
	static constexpr UI32 MAX_POLYGON = 26;

	struct SPortalCell : SCell {
		UI16 m_uiLinkCount = 0;
		UI16 m_uiFirstLink = 0;
		UI16 m_uiPlaneCount = 0;
		// For a portal cell, the index of its quadrilateral.
		UI16 m_uiFirstPlane = 0;
	};
	struct SPortal {
		Vec3f m_aCorners[4];
	};

	// Steps of the current walk, process-wide; 0 outside a pass.
	static I32 ms_iDepth;

	CSGPortalCuller() {}

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	void OnEntryAdded(Dynamic* pEntry) override;
	void OnEntryRemoved(Dynamic* pEntry) override;
	void OnEntryMoved(Dynamic* pEntry) override;
	void CullEntries(CSGCamera* pCamera, const SSGRenderContext* pContext) override;

	// True when a room holds the point: the stored index is kept when its
	// room does, else the first such room. Unchanged when none does.
	bool FindCameraCell(const Vec3f& point, I32& iCell) const;
	void VisitCell(UI32 uiCell, CSGCamera* pCamera, const SFrustum& frustum);
	// True when part of the portal is visible; out then holds the frustum
	// narrowed to it.
	bool ClipFrustum(SFrustum& out, const SPortal& portal, const SFrustum& frustum, const CSGCamera* pCamera) const;
	static bool IsPortalVisible(const SPortal& portal, const SFrustum& frustum);

	// Replaces the cells (tools and tests); false, leaving the culler empty,
	// when a run or index lies outside its array. Entries are placed again.
	bool SetCells(const TArray<SPortalCell>& cells, const TArray<UI16>& links,
		const TArray<SFrustum::SPlane>& planes, const TArray<SPortal>& portals);
	UI32 GetRoomCount() const { return m_aCells.GetCount(); }
	const SPortalCell& GetCell(UI32 i) const { return m_aCells[i]; }
	I32 GetCameraCell() const { return m_iCameraCell; }
	void SetCameraCell(I32 iCell) { m_iCameraCell = iCell; }
	void SetExactClipping(bool bExact) { m_bExactClipping = bExact; }
	// 0 or less: no limit of the culler's own.
	void SetMaxDepth(I32 iDepth) { m_iMaxDepth = iDepth; }
	// Cell visits of the last pass and the deepest step it reached.
	UI32 GetLastVisits() const { return m_uiVisits; }
	I32 GetLastDepth() const { return m_iDeepest; }

private:
	bool RoomHolds(const SPortalCell& cell, const Vec3f& p) const;
	bool RoomHoldsSphere(const SPortalCell& cell, const SSphere& sphere) const;
	// Every run and index inside its array.
	bool Validate() const;
	void DropCells();

	I32 m_iCameraCell = -1;
	bool m_bExactClipping = true;
	I32 m_iMaxDepth = -1;
	TArray<SPortalCell> m_aCells;
	TArray<UI16> m_aLinks;
	TArray<SFrustum::SPlane> m_aPlanes;
	TArray<SPortal> m_aPortals;
	UI32 m_uiVisits = 0;
	UI32 m_uiVisitBudget = 0;
	I32 m_iDeepest = 0;
};

} // namespace vorn
