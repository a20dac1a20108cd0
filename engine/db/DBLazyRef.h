/*
 * DBLazyRef.h: DBLazyRef, a link to a database node kept by path and resolved
 * lazily. Code that reads one fixed node all the time ("/game.sim.basecamp")
 * keeps one and asks it for the node on every use: the cached node comes back
 * while it lives, is attached and is in the same database; otherwise the path
 * is resolved again from the database root.
 * The link holds no count on the node or the database, only weak links: it
 * never keeps either alive. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

class CDBNode;
class CDatabase;
class DBRef;

class DBLazyRef {
public:
	// Empty path, nothing cached (a link node starts so).
	DBLazyRef() {}
	// The database must not be null.
	DBLazyRef(const String& path, CDatabase* pDatabase);

	// New path and database; the cached node is dropped.
	void Set(const String& path, CDatabase* pDatabase);
	// Caches the node and its database; the path becomes the node's absolute
	// path when it has one, else stays.
	void Cache(const DBRef& node);
	// The linked node or null. pDatabase (may be null: the cached database)
	// is only asked when the cache does not hold.
	DBRef Get(CDatabase* pDatabase);

	const String& GetPath() const { return m_strPath; }
	CDBNode* GetCachedNode() const;
	CDatabase* GetCachedDatabase() const;

	// The path text; CDBLink binds its "url" parameter to it.
	String m_strPath;
	TWeakRef<CDBNode> m_node;
	TWeakRef<CDatabase> m_database;
};

} // namespace vorn
