/*
 * SGCuller.h: CSGCuller, a group that takes over the visibility pass of its
 * children. Each spatial child gets an entry (CSGCuller::Dynamic) caching its
 * world sphere and the cell it lies in; lights with an id are also kept in a
 * hashed map (FindLight), and the linear cull meshes of polygon-shape
 * children in a list. A cull pass lets the subclass collect the entries of
 * the cells it sees (CullEntries: a grid in SGGrid2Culler.h, rooms and
 * portals in SGPortalCuller.h), has the linear cull meshes draw those cells,
 * then culls the collected entries and, one by one, the entries in no cell.
 * The base places nothing in a cell and collects nothing. Its stream class
 * ("CULL") is never registered. Entries come from a reserve of 1024 made at
 * construction. Main thread only.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/scene/objects/SGObject.h"

namespace vorn {

class CLinearCullMesh;
class CSGLight;
struct SFrustum;

class CSGCuller : public CSGGroup {
	VORN_DECLARE_SERIALIZABLE(CSGCuller)
public:
	static constexpr UI32 RESERVE_SIZE = 1024;
	static constexpr UI32 LIGHT_BUCKETS = 256;
	// Ends a light chain and marks an empty free list.
	static constexpr I32 LIGHT_NONE = 0x7FFFFFFF;

	// Entry flags; the bits not named here are free for subclasses.
	static constexpr UI32 ENTRY_COLLECTED = 0x1;
	// The culler's update pass also updates the entry's object.
	static constexpr UI32 ENTRY_UPDATE_OBJECT = 0x4;
	// Cell flags shared by every subclass.
	static constexpr UI32 CELL_COLLECTED = 0x1;

	class Dynamic : public TDoubleLink<Dynamic> {
	public:
		Dynamic() {}
		~Dynamic() override {}

		TSmartPtr<CSGObject> m_spObject;
		UI32 m_uiFlags = 0;
		// The object's world sphere when the entry was made or last placed.
		SSphere m_Sphere;
		// -1: in no cell.
		I32 m_iCell = -1;
	};

	// What every subclass's cell begins with.
	struct SCell {
		UI32 m_uiFlags = 0;
		TArray<Dynamic*> m_aEntries;
	};

	CSGCuller();
	~CSGCuller() override;
	CSGCuller(const CSGCuller&) = delete;
	CSGCuller& operator=(const CSGCuller&) = delete;

	TSmartPtr<CSGObject> CreateNew() const override;
	void Update(Real dt) override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	// The cull pass runs the transform pass itself.
	void UpdateAndCull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	// Refuses a child without a spatial part.
	bool OnAddChild(CSGObject* pChild) override;
	void OnRemoveChild(CSGObject* pChild) override;

	// Tells the culler that the object moved (OnEntryMoved); nothing for an
	// object without an entry.
	virtual void UpdateObject(CSGObject* pObject);
	// The light registered under the id, or null. An id never registered
	// gets an empty entry, so the map grows with every new id asked for.
	virtual CSGLight* FindLight(UI32 uiId);
	virtual UI32 GetCellCount() const { return 0; }
	virtual UI32 GetCellObjectCount(UI32 uiCell) const {
		(void)uiCell;
		return 0;
	}
	virtual CSGObject* GetCellObject(UI32 uiCell, UI32 uiIndex) const {
		(void)uiCell;
		(void)uiIndex;
		return nullptr;
	}
	virtual bool TestSphere(const SSphere& sphere) {
		(void)sphere;
		return true;
	}
	virtual void SetOption(UI32 uiValue) { (void)uiValue; }
	virtual void OnEntryAdded(Dynamic* pEntry) { (void)pEntry; }
	virtual void OnEntryRemoved(Dynamic* pEntry) { (void)pEntry; }
	virtual void OnEntryMoved(Dynamic* pEntry) { (void)pEntry; }
	// Fills the visible entries for this pass.
	virtual void CullEntries(CSGCamera* pCamera, const SSGRenderContext* pContext) {
		(void)pCamera;
		(void)pContext;
	}
	virtual I32 FindEntryIndex(const Dynamic* pEntry) const {
		(void)pEntry;
		return -1;
	}

	// A new entry for a spatial object (its world sphere brought up to date
	// first), or null without a spatial part or without room.
	Dynamic* CreateDynamic(CSGObject* pObject);
	void ReleaseDynamic(Dynamic* pEntry);
	// Searched from the front of the list.
	Dynamic* FindDynamic(const CSGObject* pObject) const;
	// OnAddChild for every child, in order: children read or cloned by the
	// group are added without the hook. The child count.
	UI32 RegisterChildren();
	// Collects the cell's entries whose spheres the frustum does not reject
	// (all of them without a frustum), each once per pass.
	void CollectCell(SCell& cell, UI32 uiCell, CSGCamera* pCamera, const SFrustum* pFrustum);

	void SetAllowExtraEntries(bool bAllow) { m_bAllowExtraEntries = bAllow; }
	bool GetAllowExtraEntries() const { return m_bAllowExtraEntries; }
	UI32 GetReserveUsed() const { return m_uiReserveUsed; }
	I32 GetEntryCount() const { return m_Entries.GetCount(); }
	Dynamic* GetFirstEntry() const { return m_Entries.GetFirst(); }
	const TArray<Dynamic*>& GetOutsideEntries() const { return m_aOutside; }
	const TArray<Dynamic*>& GetVisibleEntries() const { return m_aVisible; }
	const TArray<CLinearCullMesh*>& GetLinearCullMeshes() const { return m_aCullMeshes; }
	UI32 GetLightCount() const { return m_uiLightCount; }
	// For a 32-bit light id.
	static UI32 LightBucket(UI32 uiId) {
		return ((uiId ^ uiId >> 6 ^ uiId >> 12 ^ uiId >> 18) & 0xFF) ^ (uiId >> 24);
	}

protected:
	struct SLightEntry {
		UI32 m_uiKey = 0;
		TWeakRef<CSGLight> m_Light;
		// Not negative while in use; a free entry holds the next free index
		// with bit 31 set.
		I32 m_iNext = 0;
	};

	void AddLight(UI32 uiKey, CSGLight* pLight);
	void RemoveLights(UI32 uiKey);
	// Brings the camera's frustum up to date when the camera marks it stale.
	static const SFrustum& CurrentFrustum(CSGCamera* pCamera);

	TArray<CLinearCullMesh*> m_aCullMeshes;
	bool m_bAllowExtraEntries = true;
	TDoubleLinkList<Dynamic> m_Entries;
	TArray<Dynamic*> m_aOutside;
	TArray<Dynamic*> m_aVisible;

private:
	bool IsReserved(const Dynamic* pEntry) const;

	// Storage for RESERVE_SIZE entries; a free slot holds the next free slot
	// in its first bytes.
	byte* m_pReserve = nullptr;
	byte* m_pFreeHead = nullptr;
	UI32 m_uiReserveUsed = 0;

	UI32 m_uiLightCount = 0;
	I32 m_iLightFreeHead = LIGHT_NONE;
	I32 m_aiLightBuckets[LIGHT_BUCKETS];
	TArray<SLightEntry> m_aLights;
};

} // namespace vorn
