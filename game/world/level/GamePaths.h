/*
 * GamePaths.h: the level's named paths. A path ("gpath") is a container whose
 * children are its nodes ("gpnode") in walking order; each node sits on one
 * ground cell ("a") and may look at another ("la"). CGamePaths holds the
 * level's paths node for its owner world; renaming a path through it
 * rewrites the "patrol_path" and "path" references below that node.
 * Following a path belongs to the characters. Main thread only.
 */
#pragma once

#include "game/world/level/GameInstance.h"

namespace vorn {

class CGameWorld;

class CDBGamePathNode : public IDBGameInstance {
	VORN_DECLARE_DBNODE(CDBGamePathNode)
public:
	CDBGamePathNode();

	const char* GetKindName() const override { return "pnode"; }
	// The node snaps to the point's cell.
	void SetPosition(const Vec3f& point) override;
	// The centre of the node's cell at height 0.
	Vec3f GetPosition() const override { return level::CellCentre(m_uiCell); }
	void LookAt(const Vec3f& point) override;
	// The centre of the look-at cell, also for the unset key.
	Vec3f GetLookAtPoint() const override { return level::CellCentre(m_uiLookAtCell); }

	CellKey GetCell() const { return m_uiCell; }
	CellKey GetLookAtCell() const { return m_uiLookAtCell; }
	float GetSpeedMod() const { return m_fSpeedMod; }
	float GetWait() const { return m_fWait; }
	const String& GetText() const { return m_strText; }

private:
	UI32 m_uiCell = 0;
	UI32 m_uiLookAtCell = 0xFFFFFFFF;
	float m_fSpeedMod = 1.0f;
	float m_fWait = 0.0f;
	String m_strText;
};

class CDBGamePath : public CDBGameInstanceContainer {
	VORN_DECLARE_DBNODE(CDBGamePath)
public:
	CDBGamePath();

	const char* GetKindName() const override { return "path"; }
	DBRef GetItemsNode() const override { return DBRef(const_cast<CDBGamePath*>(this)); }
	const char* GetItemKindName() const override { return "pnode"; }
	// A node on the cell of desc.pos looking 100 units along desc.rot.y.
	// desc.def is the node to insert after (a path) or a decimal index;
	// otherwise the node is appended. Null when an insert is refused.
	TSmartPtr<IDBGameInstance> CreateItem(const SInstanceDesc& desc) override;

	float GetSpeed() const { return m_fSpeed; }
	const String& GetBehavior() const { return m_strBehavior; }

private:
	float m_fSpeed = 0.3f;
	String m_strBehavior;
};

class CGamePaths : public CDBGameInstanceContainer {
	VORN_DECLARE_DBNODE(CGamePaths)
public:
	CGamePaths() = default;
	explicit CGamePaths(CGameWorld* pOwner);

	void SetItemsNode(const DBRef& items) { m_Items = items; }
	DBRef GetItemsNode() const override { return m_Items; }
	const char* GetItemKindName() const override { return "path"; }
	TSmartPtr<IDBGameInstance> CreateItem(const SInstanceDesc& desc) override;
	// Renames the path and, while the owner lives, every "patrol_path" and
	// "path" below the level's paths node that named it by its old name.
	bool RenameItem(IDBGameInstance* pItem, const String& name) override;
	// Paths are neither picked nor collected.
	void PickItems(TArray<SInstanceHit>&, const Vec3f&, const Vec3f&) const override {}
	void CollectItemsInScreenRect(TArray<IDBGameInstance*>&, CSGCamera*, float, float, float, float) const override {}
	void CollectItemsInCellRect(TArray<IDBGameInstance*>&, CellKey, CellKey) const override {}

private:
	DBRef m_Items;
	TWeakRef<CGameWorld> m_Owner;
};

// The centre of the cell 100 units from the point's cell centre in the
// direction of the yaw (degrees; 0 looks along +z, 90 along -x).
Vec3f CellAhead(const Vec3f& point, float yawDegrees);

void RegisterGamePathTypeNames();

} // namespace vorn
