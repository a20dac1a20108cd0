/*
 * DBLink.h: CDBLink, the node kind "dblink" that carries a DBLazyRef. Its
 * "url" parameter is the link's path: read, written, copied and shown like any
 * string parameter. The cached node and database are not parameters, so a
 * loaded or copied link node starts with nothing cached. Nothing in the engine
 * resolves a link node's target on its own; its owner asks GetLink().Get().
 */
#pragma once

#include "engine/db/DBLazyRef.h"
#include "engine/db/DBNode.h"

namespace vorn {

class CDBLink : public CDBNode {
	VORN_DECLARE_DBNODE(CDBLink)

public:
	// Empty "url", bound to the link's path.
	CDBLink();

	DBLazyRef& GetLink() { return m_Link; }
	const DBLazyRef& GetLink() const { return m_Link; }

private:
	DBLazyRef m_Link;
};

} // namespace vorn
