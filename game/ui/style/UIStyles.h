/*
 * UIStyles.h: where the interface finds its look. Every view and control
 * reads its keys from a style node below "/game.ui.styles" (GetUIStyle);
 * colours are values or names of "/game.ui.colors" (GetStyleColor,
 * GetUIColor). ReloadUIStyles reads "data/db/uigame.hxx" again, at start-up
 * and when a developer edits it: items keep the style nodes they were built
 * with, so only what looks its style up again sees the new values. Nothing
 * here reports a missing node or key: the defaults stand in. Main thread
 * only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"

namespace vorn {

// The interface's text source, in data.bar.
inline constexpr const char* kUIStylesSource = "data/db/uigame.hxx";

// The node the style name (a dotted path) reaches from "/game.ui.styles" of
// the engine application's database, or null.
DBRef GetUIStyle(const char* name);
// The colour of that name (a dotted path) in "/game.ui.colors", integers
// 0..255 scaled; opaque white when there is none.
Color4 GetUIColor(const char* name);
// The colour the style gives for the key: a text value names a colour of
// "/game.ui.colors" (an unknown name is white, not the default); otherwise
// the key read as a colour, the default when missing or for a null style.
Color4 GetStyleColor(const DBRef& style, const char* key, const Color4& defaultColor);

// A style's number or pair of numbers (one number fills both). Sizes,
// offsets and scales from data stay within this: a value that is not
// finite or lies beyond it gives the default. Every vertex drawn from a
// style must be finite, and a NaN, or a huge size scaled and summed into a
// position, would reach the device as one that is not.
inline constexpr float kUIStyleRealLimit = 1e6f;
float GetStyleReal(const DBRef& style, const char* key, float fDefault);
Vec2f GetStyleVec2(const DBRef& style, const char* key, const Vec2f& defaultValue);

// Runs the source into the database; only once that run went whole is the
// old "/game.ui.styles" detached (its nodes live on in the items holding
// them) and the source run again to build a fresh one. A missing or broken
// source leaves the styles in force; false then.
bool ReloadUIStyles();
// Detaches "/game.ui" and reads the source, which builds it afresh; items
// keep the style nodes they hold. A source that is missing or reports
// anything leaves the old node in place (false), with nothing of the
// failed read behind.
bool ReloadUINode(const char* source);

} // namespace vorn
