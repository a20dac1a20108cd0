/*
 * DBDrawPlate.h: the database node kinds of drawing and text: draw plates and
 * texture atlases (resources loaded through their "url") and the extended
 * characters of fonts. The database constructor registers them through
 * RegisterDrawNodeKinds (DBKinds.h); drawing fills in their behaviour.
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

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

} // namespace vorn
