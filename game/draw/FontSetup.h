/*
 * FontSetup.h: the game's font set-up. CreateFontDef is its factory: it
 * makes the generated bitmap font that a "/game.fonts" entry names in
 * "Fontdef". The caller takes the only reference to the new font.
 * Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CFontBase;
class CGenboxCollection;

// A new font of the generated class registered under exactly that name (the
// comparison is case-sensitive), built over the atlas and the extension node;
// null for any other name.
TSmartPtr<CFontBase> CreateFontDef(const char* pszRegistryName, CGenboxCollection* pAtlas, DBRef extensionNode);

} // namespace vorn
