#include "engine/db/DBLazyRef.h"

#include "engine/db/DBRef.h"
#include "engine/db/Database.h"

namespace vorn {

DBLazyRef::DBLazyRef(const String& path, CDatabase* pDatabase) { Set(path, pDatabase); }

void DBLazyRef::Set(const String& path, CDatabase* pDatabase) {
	m_strPath = path;
	m_database = pDatabase;
	m_node.Reset();
}

void DBLazyRef::Cache(const DBRef& node) {
	CDBNode* pNode = node.GetNode();
	m_node = pNode;
	m_database = pNode ? pNode->GetDatabase() : nullptr;
	DBUrl url;
	if (node.GetUrl(url))
		m_strPath = url.ToString();
}

DBRef DBLazyRef::Get(CDatabase* pDatabase) {
	// The cached node only while it is attached and still in the database it
	// was found in (a dead database reads as null, never as a match).
	CDBNode* pCached = m_node.Get();
	CDatabase* pCachedDatabase = m_database.Get();
	if (pCached && pCached->GetDatabase() == pCachedDatabase && pCachedDatabase && pCached->GetParentNode())
		return DBRef(pCached);

	CDatabase* pFrom = pDatabase ? pDatabase : pCachedDatabase;
	if (!pFrom || m_strPath.IsEmpty())
		return DBRef();
	// A relative text is resolved from the root as well.
	Cache(pFrom->GetRoot().Resolve(DBUrl(m_strPath)));
	return DBRef(m_node.Get());
}

CDBNode* DBLazyRef::GetCachedNode() const { return m_node.Get(); }

CDatabase* DBLazyRef::GetCachedDatabase() const { return m_database.Get(); }

} // namespace vorn
