/*
 * GameLocator.h: the level's locators. CDBGameLocator ("gloc") is a named
 * place of a level (position and look-at point) from which the world spawns
 * one object of the locator's definition; the locator keeps that object as a
 * weak link, so a locator is spawned while the link still reads an object.
 * CDBGameLocatorContainer holds the node whose children are the locators and
 * finds one by name, by decimal index or as "_last". Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/world/World.h"

namespace vorn {

class CDatabase;

class CDBGameInstanceContainer : public CRefObject {
public:
	void SetItemsNode(const DBRef& items) { m_Items = items; }
	const DBRef& GetInstanceList() const { return m_Items; }
	// By name (ASCII case ignored), by a name of decimal digits as an index,
	// or "_last"; null when there is none.
	DBRef FindInstance(const String& name) const;

private:
	DBRef m_Items;
};

class CDBGameLocatorContainer : public CDBGameInstanceContainer {};

namespace db {

class CDBGameLocator : public CDBNode {
	VORN_DECLARE_DBNODE(CDBGameLocator)
public:
	CDBGameLocator();

	CWorldObject* GetLiveObject() const { return m_LiveObject.Get(); }
	void SetLiveObject(CWorldObject* pObject) { m_LiveObject = pObject; }
	bool IsSpawned() const { return m_LiveObject.Get() != nullptr; }
	const Vec3f& GetPosition() const { return m_vPosition; }
	const Vec3f& GetLookAt() const { return m_vLookAt; }
	// The "definition" path, resolved from the database root.
	DBRef GetObjectDefinition() const;
	bool IsNoAuto() const { return m_bNoAuto; }

private:
	TWeakRef<CWorldObject> m_LiveObject;
	Vec3f m_vPosition;
	Vec3f m_vLookAt;
	String m_strDefinition;
	bool m_bNoAuto = false;
};

} // namespace db

// The locator kinds, handed to a database once.
void RegisterGameLocatorKinds(CDatabase& database);

// The locator the instance is, or null.
db::CDBGameLocator* AsGameLocator(const DBRef& instance);

} // namespace vorn
