/*
 * FontSetup.h: the game's font set-up. Every child of "/game.fonts" is one
 * font entry: its name becomes the font's name in the application's font
 * collection and its parameters ("Fontdef", "Scaling", "Uppercase" ...)
 * choose a generated bitmap font and tune it. LoadGameFonts runs once, in
 * the start-up state, after the front end's atlas plates are loaded;
 * CreateFontDef is its factory of generated fonts. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CFontBase;
class CFontCollection;
class CGenboxCollection;

// The node of the fonts' image glyphs.
constexpr const char* FONT_EXTENSIONS_NODE = "/game.font_extensions";

// A new font of the generated class registered under exactly that name (the
// comparison is case-sensitive), built over the atlas and the extension node;
// null for any other name. The caller takes the only reference.
TSmartPtr<CFontBase> CreateFontDef(const char* pszRegistryName, CGenboxCollection* pAtlas, DBRef extensionNode);

// Adds a font to the collection for every entry of the node whose "Fontdef"
// names a generated font (an entry without one gets no index: the next
// entries take it), then links the fallbacks, which may name entries defined
// later. The image glyphs come from the application's "/game.font_extensions".
// Answers the number of entries.
UI32 LoadGameFonts(CFontCollection* pFonts, const DBRef& fontsNode, CGenboxCollection* pGenboxes);

} // namespace vorn
