/*
 * AppShaderFactory.h: CAppShaderFactory, the game's shader factory, which
 * the application installs as the active one for its whole run (and
 * uninstalls before deleting it); ids it has no game shader for fall back to
 * the engine's built-in shaders, so until the game's shaders arrive it
 * answers exactly as the engine does (the outline effect's id
 * CRenderOutlines::OUTLINE_SHADER_ID among them). Also the outline colour
 * table: the 32 colours that outlined objects are drawn in (entry 0: no
 * outline), reset to the game's defaults when the factory is made and
 * loaded once from "/game.outlines". Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/db/DBRef.h"
#include "engine/render/shader/ShaderFactory.h"

namespace vorn {

class CAppShaderFactory : public CShaderFactory {
public:
	CAppShaderFactory();
};

static constexpr UI32 OUTLINE_COLOR_COUNT = 32;

// The defaults: entry 0 transparent, 1 to 24 and 26 to 31 the game's palette;
// entry 25 is left as it was (transparent until colours are loaded).
void ResetOutlineColors();
// Every entry from the node's "RGB_STENCIL00" ... "RGB_STENCIL31" colours,
// white where a key is missing; a null node keeps the table as it is.
void LoadOutlineColors(const DBRef& node);
// Entries 1 to 31; any other index is ignored.
void SetOutlineColor(UI32 uiIndex, const Color4& color);
// (a, r, g, b) as the engine keeps colours; transparent past the table.
Color4 GetOutlineColor(UI32 uiIndex);

} // namespace vorn
