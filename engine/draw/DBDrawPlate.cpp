#include "engine/draw/DBDrawPlate.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBDrawPlate, CDBResource, dbkind::DrawPlate);
VORN_DEFINE_DBNODE(CDBTextureAtlas, CDBResource, dbkind::TextureAtlas);
VORN_DEFINE_DBNODE(CDBFontExtendedCharacter, CDBNode, dbkind::FontExtendedCharacter);

void RegisterDrawNodeKinds(CDBKindTable& table) {
	table.Add(&CDBDrawPlate::s_Creator);
	table.Add(&CDBTextureAtlas::s_Creator);
	table.Add(&CDBFontExtendedCharacter::s_Creator);
}

} // namespace vorn
