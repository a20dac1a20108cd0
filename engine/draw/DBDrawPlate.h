/*
 * DBDrawPlate.h: the database node kinds of drawing and text: draw plates and
 * texture atlases (resources loaded through their "url") and the extended
 * characters of fonts. RegisterDrawNodeKinds hands them to the database's kind
 * table; the engine application passes it to SetDBKindRegistrations
 * (DBKinds.h). Drawing fills in their behaviour.
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

#include "engine/db/DBKinds.h"
#include "engine/db/DBResource.h"

namespace vorn {

class CDBDrawPlate : public CDBResource {
	VORN_DECLARE_DBNODE(CDBDrawPlate)
public:
	CDBDrawPlate() : CDBResource(SNoNodeName{}) {}
};

class CDBTextureAtlas : public CDBResource {
	VORN_DECLARE_DBNODE(CDBTextureAtlas)
public:
	CDBTextureAtlas() : CDBResource(SNoNodeName{}) {}
};

class CDBFontExtendedCharacter : public CDBNode {
	VORN_DECLARE_DBNODE(CDBFontExtendedCharacter)
};

// Hands this library's rows of the database's kind table to the table.
void RegisterDrawNodeKinds(CDBKindTable& table);

} // namespace vorn
