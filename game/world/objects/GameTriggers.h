/*
 * GameTriggers.h: the level's trigger areas. A trigger ("gtrigger") is a
 * set of tile-map cells with area flags ("must_sneak", "cant_sneak"); each
 * covered cell is one child "_<key>" holding the cell key as "a". While a
 * trigger is attached to a world it sits in the trigger list of every cell
 * it covers, so whoever stands on a cell finds its triggers without a
 * search. CGameTriggers is the world's container of the level's "triggers"
 * node: it attaches the triggers at each level load and grows or shrinks a
 * trigger cell by cell with the level editor's "expand" and "shrink" brush.
 * The flags mean nothing here; they are data for whoever looks a trigger up.
 * Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "game/world/level/GameInstance.h"

namespace vorn {

class CDatabase;
class CGameWorld;

class CDBGameTrigger : public IDBGameInstance {
	VORN_DECLARE_DBNODE(CDBGameTrigger)
public:
	CDBGameTrigger();
	~CDBGameTrigger() override;

	const char* GetKindName() const override { return "trigger"; }
	// The centre of the first child's cell at height 0; the origin without
	// children.
	Vec3f GetPosition() const override;

	// Registers the trigger with every cell it covers (once per cell).
	void Attach(CGameWorld* pWorld);
	// Leaves the cells' lists; the world stays known.
	void Detach();
	// The "expand" brush: writes the cell's child; true when the trigger was
	// newly registered there. False while detached.
	bool AddCell(CellKey key);
	// The "shrink" brush: true when the cell was covered and is no longer.
	bool RemoveCell(CellKey key);
	CGameWorld* GetWorld() const { return m_World.Get(); }
	bool MustSneak() const { return m_bMustSneak; }
	bool CantSneak() const { return m_bCantSneak; }

	static String CellChildName(CellKey key);

private:
	TArray<TWeakRef<CRefObject>>* CellList(CellKey key);

	bool m_bMustSneak = false;
	bool m_bCantSneak = false;
	TWeakRef<CGameWorld> m_World;
};

class CGameTriggers : public CDBGameInstanceContainer {
	VORN_DECLARE_DBNODE(CGameTriggers)
public:
	CGameTriggers() = default;
	explicit CGameTriggers(CGameWorld* pWorld) : m_World(pWorld) {}
	~CGameTriggers() override;

	// Detaches the old source's triggers and attaches the new one's; null
	// unbinds. The same node again changes nothing.
	void SetSource(const DBRef& items);
	const DBRef& GetSource() const { return m_Items; }
	DBRef GetItemsNode() const override { return m_Items; }
	const char* GetItemKindName() const override { return "trigger"; }
	// A copy of the definition's "instance" trigger (else an empty one),
	// named after the definition, attached and added.
	TSmartPtr<IDBGameInstance> CreateItem(const SInstanceDesc& desc) override;
	// Only triggers: attached before they join, detached before they leave.
	bool AddItem(IDBGameInstance* pItem) override;
	bool RemoveItem(IDBGameInstance* pItem) override;
	IDBGameInstance* FindItemAtCell(const Vec3f& point) const override { return FindTriggerAt(point, nullptr); }
	// The trigger after pAfter (the first for null) in the list of the cell
	// under the point; null at the list's end. Dead links read as empty.
	CDBGameTrigger* FindTriggerAt(const Vec3f& point, const CDBGameTrigger* pAfter) const;
	// Triggers are picked by their cells, never by a ray or a rectangle.
	void PickItems(TArray<SInstanceHit>&, const Vec3f&, const Vec3f&) const override {}
	void CollectItemsInScreenRect(TArray<IDBGameInstance*>&, CSGCamera*, float, float, float, float) const override {}
	void CollectItemsInCellRect(TArray<IDBGameInstance*>&, CellKey, CellKey) const override {}
	// Mode "expand" or "shrink" with the cell key (decimal or "0x" hex) as
	// the first argument.
	bool ApplyBrush(IDBGameInstance* pItem, const String& mode, const TArray<String>& args) override;
	// Swaps exactly "expand" and "shrink"; false for anything else.
	bool ToggleBrushMode(String& mode) const override;

private:
	DBRef m_Items;
	TWeakRef<CGameWorld> m_World;
};

// The trigger kinds in the database (creators and type names).
void RegisterGameTriggerKinds(CDatabase& database);

} // namespace vorn
