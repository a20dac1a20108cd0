/*
 * GearStatRows.h: the weapon and armour statistics as labelled rows: a
 * localised label on the left, the value (with its unit, and an icon for
 * the carrying capacity) on the right and a thin line under each row but
 * the last. The gear cards and the gear box build their rows when they
 * refresh and draw them as a column. Labels are localised when the rows
 * are built, so a language change needs a rebuild. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class CDrawBase;
struct SOpArmorInfo;
struct SOpWeaponInfo;
struct SUIFont;

struct SGearStatRow {
	StringW m_Label;
	StringW m_Value;
	SUIImage m_ValueIcon;
};

typedef TArray<SGearStatRow, 0, 8> TGearStatRows;

// Level, damage per second and rate of fire; a shot interval of 0 or less
// shows 0 for both.
void BuildWeaponStatRows(TGearStatRows& rows, I32 level, const SOpWeaponInfo& weapon);
// Level, health bonus and carrying capacity.
void BuildArmorStatRows(TGearStatRows& rows, I32 level, const SOpArmorInfo& armor);
// Rows 26 high, 30 apart, from the area's top; the area's height is not used.
void DrawStatRows(const TGearStatRows& rows, CDrawBase* pDraw, const Rect& area, const SUIFont& font,
	const Color4& text, const Color4& separator, float alpha, float imageScale);
void DrawStatRow(CDrawBase* pDraw, const Rect& rect, const StringW& label, const StringW& value, const SUIImage& icon,
	const SUIFont& font, const Color4& text, float imageScale, float alpha, const Color4& separator);

} // namespace vorn
