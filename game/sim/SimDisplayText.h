/*
 * SimDisplayText.h: the texts a screen shows for a definition node ("title",
 * "text", "ui_hints", "icon", "usage", "action_title", "action_text"), and
 * the title-and-description entries of game terms under
 * "/game.sim.world_map.title_description". A missing text, one of another
 * type and a null node all read as the empty text. The entries are reached
 * through the simulation installed for the operatives; without one there
 * are none. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

String GetNodeTitle(const DBConstRef& node);
String GetNodeText(const DBConstRef& node);
String GetNodeUIHints(const DBConstRef& node);
String GetNodeIcon(const DBConstRef& node);
String GetNodeUsage(const DBConstRef& node);
// "action_title" when present (also when present and empty), else "title".
String GetNodeActionTitle(const DBConstRef& node);
// "action_text" when present (also when present and empty), else "text".
String GetNodeActionText(const DBConstRef& node);

// The title-and-description entry of that term (ASCII case ignored; a name
// that could walk the tree finds nothing); null when there is none.
DBRef MakeTitleDescriptionRef(const char* name);

} // namespace vorn
