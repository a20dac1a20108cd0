#include "game/draw/FontSetup.h"

#include "engine/draw/Font.h"
#include "engine/draw/fonts/FontDefs.h"

namespace vorn {

namespace {

// The generated fonts register themselves here, in their table order, the
// first time a font is asked for.
const CFontDefTable& GameFontDefs() {
	static const CFontDefTable s_Table = [] {
		CFontDefTable table;
		font_def::RegisterFontDefs(table);
		return table;
	}();
	return s_Table;
}

} // namespace

TSmartPtr<CFontBase> CreateFontDef(const char* pszRegistryName, CGenboxCollection* pAtlas, DBRef extensionNode) {
	return GameFontDefs().Create(pszRegistryName, pAtlas, extensionNode);
}

} // namespace vorn
