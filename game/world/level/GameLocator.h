/*
 * GameLocator.h: the level's locators. CDBGameLocator ("gloc") is a placed
 * frame ("rot" rows right, up, forward, then "pos": one 4 x 3 block) from
 * which the world spawns one object of the definition that "def" names; the
 * locator keeps that object as a weak link, so it is spawned while the link
 * still reads an object. CDBGamePersistentEntity ("gpersistent") is the base
 * of the mission entities. CDBGameLocatorContainer finds, adds and removes
 * the level's locators and spawns and despawns them through its owner world,
 * which it holds weakly. Main thread only.
 */
#pragma once

#include "engine/db/DBKinds.h"
#include "engine/world/World.h"
#include "game/world/level/GameInstance.h"

namespace vorn {

class CDatabase;
class CGameWorld;
class IGameCharacterUnit;
class IGameObjectLink;

namespace db {

class CDBGameLocator : public IDBGameLocator {
	VORN_DECLARE_DBNODE(CDBGameLocator)
public:
	CDBGameLocator();

	void SetPosition(const Vec3f& position) override;
	Vec3f GetPosition() const override { return m_mFrame.Row(3); }
	void SetScale(const Vec3f& scale) override;
	Vec3f GetScale() const override { return m_vScale; }
	// Z(z) . X(x) . Y(y) of the angles in degrees.
	void SetRotation(const Vec3f& degrees) override;
	Vec3f GetRotation() const override;
	// Turns the forward row towards the target; a target at the position
	// (or nearly) leaves the rotation as it is.
	void LookAt(const Vec3f& target) override;
	Vec3f GetLookAtPoint() const override { return m_mFrame.Row(3) + m_mFrame.Row(2); }
	CSGObject* GetModel() const override;
	// "def" resolved from the application database's root, cached weakly.
	DBRef GetDef() const override;
	// The same node without a counted reference, for per-frame queries.
	// Inline while the link holds: the mission's records ask it many times
	// a tick.
	CDBNode* GetDefNode() const {
		CDBNode* pDef = m_pDefLink.Get();
		return pDef ? pDef : ResolveDefNode();
	}
	// Converts the legacy cell keys "a" (position) and "la" (look-at) first.
	void SyncFrom(const CDBNode* pOther) override;

	// Nothing for a null definition or one without an absolute path.
	void SetDef(const DBRef& definition);
	const String& GetDefPath() const { return m_strDef; }
	// "rot" and "pos" as one transform.
	Matrix43& Matrix() { return m_mFrame; }
	const Matrix43& ConstMatrix() const { return m_mFrame; }

	CWorldObject* GetWorldObject() const { return m_pWorldObject.Get(); }
	void SetWorldObject(CWorldObject* pObject) { m_pWorldObject = pObject; }
	bool IsSpawned() const { return m_pWorldObject.Get() != nullptr; }
	// Left out when the level spawns its locators; spawned on request only.
	bool IsNoAuto() const { return GetBool("noauto", false); }

protected:
	// Resolves the definition's path and links what it finds.
	CDBNode* ResolveDefNode() const;

	String m_strDef;
	mutable TWeakRef<CDBNode> m_pDefLink;
	TWeakRef<CWorldObject> m_pWorldObject;
	Matrix43 m_mFrame;
	Vec3f m_vScale;
};

class CDBGamePersistentEntity : public CDBGameLocator {
	VORN_DECLARE_DBNODE(CDBGamePersistentEntity)
public:
	CDBGamePersistentEntity();

	// The unit a character shows for this entity; null for entities that
	// are no units (and for the base).
	virtual IGameCharacterUnit* GetCharacterUnit() { return nullptr; }
	// What a game object standing for this entity reads of it; null for
	// entities no object follows (and for the base).
	virtual IGameObjectLink* GetObjectLink() { return nullptr; }
};

} // namespace db

class CDBGameLocatorContainer : public CDBGameInstanceContainer {
	VORN_DECLARE_DBNODE(CDBGameLocatorContainer)
public:
	CDBGameLocatorContainer() = default;
	explicit CDBGameLocatorContainer(CGameWorld* pOwner);

	void SetItemsNode(const DBRef& items) { m_Items = items; }
	DBRef GetItemsNode() const override { return m_Items; }
	const char* GetItemKindName() const override { return "locator"; }
	// A copy of the definition's "instance" locator (an empty locator when
	// there is none), named after the definition, placed, then added.
	TSmartPtr<IDBGameInstance> CreateItem(const SInstanceDesc& desc) override;
	// Both spawn or despawn through the owner; false once it is gone.
	bool AddItem(IDBGameInstance* pItem) override;
	bool RemoveItem(IDBGameInstance* pItem) override;
	// A deep copy when the node and its copy are locators, else null.
	static TSmartPtr<db::CDBGameLocator> CloneLocator(const CDBNode* pNode);

private:
	DBRef m_Items;
	TWeakRef<CGameWorld> m_Owner;
};

// The locator and path kinds, handed to a database once; their type names
// enter the start-up list.
void RegisterGameLocatorKinds(CDatabase& database);

// The locator the instance is, or null.
db::CDBGameLocator* AsGameLocator(const DBRef& instance);
db::CDBGameLocator* AsGameLocator(CDBNode* pNode);

} // namespace vorn
