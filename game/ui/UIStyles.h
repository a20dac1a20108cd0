/*
 * UIStyles.h: ReloadUIStyles, which reads the interface's styles node
 * "/game.ui.styles" again from its text source, so a developer sees an
 * edited style without restarting; the interfaces then apply them again
 * (CUIBase::ReapplyStyles). Main thread only.
 */
#pragma once

namespace vorn {

// The styles node from "data/db/uigame.hxx" of the engine application's
// database; nothing without one.
void ReloadUIStyles();

} // namespace vorn
