/*
 * DBDrawPlate.h: the database node kinds of drawing and text: draw plates and
 * texture atlases ("plate" and "atlas", resources whose "url" names a plate
 * file, a folder of images or another resource node) and the extended
 * characters of fonts ("fontext"). RegisterDrawNodeKinds hands them to the
 * database's kind table; the engine application passes it to
 * SetDBKindRegistrations (DBKinds.h).
 * A plate node that is entered again while it loads (two plates whose urls
 * name each other) fails instead of recursing. Main thread only.
 */
#pragma once

#include "engine/db/DBKinds.h"
#include "engine/db/DBResource.h"
#include "engine/draw/DrawPlate.h"

namespace vorn {

class CDBDrawPlate : public CDBResource {
	VORN_DECLARE_DBNODE(CDBDrawPlate)
public:
	CDBDrawPlate();

	// A "file:" url reads a plate file, or every image of a folder; any
	// other url shares the plate of the node it names, loading it first.
	bool Load(IDBObjectLoader* pLoader, UI32 flags) override;
	// The plate kind this node loads into.
	virtual TSmartPtr<CDrawPlate> CreatePlate() const { return TSmartPtr<CDrawPlate>(new CDrawPlate()); }

private:
	bool LoadFolder(IDBTextureSource* pTextures, String folder, const String& pattern, UI32 flags);
};

class CDBTextureAtlas : public CDBDrawPlate {
	VORN_DECLARE_DBNODE(CDBTextureAtlas)
public:
	TSmartPtr<CDrawPlate> CreatePlate() const override { return TSmartPtr<CDrawPlate>(new CTextureAtlas()); }
};

// One image glyph of a font: the character code, the box and its placement.
class CDBFontExtendedCharacter : public CDBNode {
	VORN_DECLARE_DBNODE(CDBFontExtendedCharacter)
public:
	CDBFontExtendedCharacter();

private:
	UI32 m_uiId = 0;
	String m_strBox;
	Vec2f m_vOffset{0, 0};
	Real m_fAdvanceX = 0;
	bool m_bAlwaysWhite = false;
};

// Hands this library's rows of the database's kind table to the table.
void RegisterDrawNodeKinds(CDBKindTable& table);

} // namespace vorn
