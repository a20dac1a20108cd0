/*
 * FontDefs.h: the game's generated bitmap fonts, registered by name in the
 * order the font set-up compares them (exact, case-sensitive, first match).
 * Written by tools/fontgen from its font table and the faces it draws; do not
 * edit: change the generator and run it (data/README.md, "Fonts").
 */
#pragma once

namespace vorn {

class CFontDefTable;

namespace font_def {

// Adds the ten fonts to the table, in order.
void RegisterFontDefs(CFontDefTable& table);

} // namespace font_def

} // namespace vorn
