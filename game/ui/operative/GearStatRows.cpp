/*
 * Turns weapon and armour figures into label/value text pairs and paints them as a column. The two
 * builders empty the caller's array and refill it through Row, Number and WithUnit, so all text is
 * fixed at build time and drawing does no lookups or arithmetic. DrawStatRows then places each row
 * and hands it to DrawStatRow, which can also be called alone for a single row.
 */
#include "game/ui/operative/GearStatRows.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UIIconText.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/operative/UIOperativeInfo.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace vorn {

namespace {

constexpr float kRowHeight = 26.0f;
constexpr float kRowStep = 30.0f;
constexpr float kIconGap = 6.0f;
// A separator at or below this alpha is skipped; DrawStatRows relies on it by passing a fully
// transparent colour for the last row.
constexpr float kSeparatorAlpha = 0.004f;
constexpr UI32 kValueAlign = ALIGN_RIGHT | ALIGN_BASELINE;
constexpr UI32 kLabelAlign = ALIGN_LEFT | ALIGN_BASELINE;

StringW Localised(const char* key) { return SLocString(String(key)).GetString(); }

// The unit's text without its leading blanks and control characters.
StringW Unit(const char* key) {
	const StringW text = Localised(key);
	I32 first = 0;
	while (first < text.GetLength() && UI32(text[first]) <= 32u)
		++first;
	if (first == 0)
		return text;
	StringW rest;
	rest.Assign(text.GetText() + first, text.GetLength() - first);
	return rest;
}

StringW Number(I64 value, const char* prefix = "") {
	// 32 bytes hold the sign and 19 digits of any 64-bit value with room for a short prefix;
	// snprintf would cut a longer one.
	char digits[32];
	std::snprintf(digits, sizeof(digits), "%s%" PRId64, prefix, static_cast<int64_t>(value));
	StringW text;
	text.AssignUTF8(digits);
	return text;
}

StringW WithUnit(I64 value, const char* unitKey) {
	StringW text = Number(value);
	// Unit strips leading blanks so that the single space added below is the only gap, however the
	// localised text begins. An empty unit adds no trailing space.
	const StringW unit = Unit(unitKey);
	if (!unit.IsEmpty()) {
		text.Append(u" ");
		text.Append(unit);
	}
	return text;
}

// Truncated toward zero; 0 for a quotient that is no number, held inside
// 64 bits otherwise.
I64 Truncate(double value) {
	if (!std::isfinite(value))
		return 0;
	// The limit lies just inside the 64-bit range of about 9.22e18, because converting a double
	// beyond that range to an integer is undefined.
	return I64(std::clamp(std::trunc(value), -9.0e18, 9.0e18));
}

SGearStatRow Row(const char* labelKey, const StringW& value, const SUIImage& icon = SUIImage()) {
	SGearStatRow row;
	row.m_Label = Localised(labelKey);
	row.m_Value = value;
	row.m_ValueIcon = icon;
	return row;
}

} // namespace

void BuildWeaponStatRows(TGearStatRows& rows, I32 level, const SOpWeaponInfo& weapon) {
	rows.RemoveAll();
	const double interval = weapon.m_fInterval;
	const bool bShots = interval > 0.0;
	rows.Add(Row("weapon_stat_level", Number(level)));
	// Damage 25 at an interval of 0.75 gives 33.3 and shows 33; a rate factor of 1 gives 60 / 0.75
	// = 80. Testing the interval first keeps zero out of both divisions.
	rows.Add(Row("weapon_stat_damage", WithUnit(bShots ? Truncate(double(weapon.m_iDamage) / interval) : 0, "unit_damage")));
	rows.Add(Row("weapon_stat_rate",
		WithUnit(bShots ? Truncate(double(weapon.m_fRpmFactor) * 60.0 / interval) : 0, "unit_rpm")));
}

void BuildArmorStatRows(TGearStatRows& rows, I32 level, const SOpArmorInfo& armor) {
	rows.RemoveAll();
	rows.Add(Row("armor_stat_level", Number(level)));
	rows.Add(Row("armor_stat_bonus", Number(I64(UI32(armor.m_iHealthBonus)), "+")));
	rows.Add(Row("armor_stat_capacity", Number(armor.m_iWeightCapacity), SUIImage(ICON_WEIGHT)));
}

void DrawStatRows(const TGearStatRows& rows, CDrawBase* pDraw, const Rect& area, const SUIFont& font,
	const Color4& text, const Color4& separator, float alpha, float imageScale) {
	if (!pDraw)
		return;
	const Color4 none(0.0f, 0.0f, 0.0f, 0.0f);
	const UI32 n = rows.GetCount();
	for (UI32 i = 0; i < n; ++i) {
		const SGearStatRow& row = rows[i];
		DrawStatRow(pDraw, Rect(area.x, area.y + kRowStep * float(i), area.w, kRowHeight), row.m_Label, row.m_Value,
			row.m_ValueIcon, font, text, imageScale, alpha, i + 1 < n ? separator : none);
	}
}

void DrawStatRow(CDrawBase* pDraw, const Rect& rect, const StringW& label, const StringW& value, const SUIImage& icon,
	const SUIFont& font, const Color4& text, float imageScale, float alpha, const Color4& separator) {
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	// Label and value share this baseline, 70% down the row; rounding it once keeps the two level.
	const float b = UIRound(rect.y + 0.7f * rect.h);
	// The value goes first because its drawn width decides how much room the label gets.
	const float drawn = DrawIconText(pDraw, Vec2f(rect.x + rect.w - 10.0f, b), kValueAlign, icon, font, value, text, text,
		kIconGap, alpha, imageScale);
	const Color4 clamped(std::clamp(text.a, 0.0f, 1.0f), std::clamp(text.r, 0.0f, 1.0f), std::clamp(text.g, 0.0f, 1.0f),
		std::clamp(text.b, 0.0f, 1.0f));
	pDraw->m_uiAlign = kLabelAlign;
	SetDrawColor(clamped, pDraw, alpha);
	font.Apply(pDraw);
	// The 26 is the left margin of 8, the right margin of 10 and a gap of 8. In a row 200 wide
	// with a value 50 wide, the label gets 124 and ends 8 short of the value. A value that fills
	// the row leaves 0, never a negative width.
	DrawUILabelFit(pDraw, rect.x + 8.0f, b, 0, std::max(rect.w - 26.0f - drawn, 0.0f), label);
	if (separator.a > kSeparatorAlpha && HLINE_L && HLINE_C && HLINE_R) {
		pDraw->m_uiAlign = 0;
		SetDrawColor(separator, pDraw, alpha);
		// The line sits on the row's last unit of height and reaches 1 past each side.
		pDraw->DrawBar(Vec2f(rect.x - 1.0f, rect.y + rect.h - 1.0f), HLINE_L, HLINE_C, HLINE_R, 0, 0, 0, rect.w + 2.0f);
	}
}

} // namespace vorn
