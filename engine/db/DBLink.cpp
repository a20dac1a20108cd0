#include "engine/db/DBLink.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBLink, CDBNode, dbkind::Link);

CDBLink::CDBLink() {
	// The parameter list binds "url" to the path: the path lives in the link
	// and is written, read and copied as the parameter.
	SetString("url", "", &m_Link.m_strPath);
}

} // namespace vorn
