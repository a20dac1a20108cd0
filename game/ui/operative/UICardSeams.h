/*
 * UICardSeams.h: the parts of an operative card that the station slots
 * draw on their own faces, kept plain until the card draws them itself: a
 * previewed change of the operative (STraumaChange), the icon of the care
 * station an operative lies in (GetCareStationIcon), the portrait (the
 * role's tile under a flat trauma ring), the level badge, the class icon,
 * and the health, happiness and exposure rows (one bar each). Every drawing
 * leaves the batcher's alignment, colour, scale and font as it found them.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class CDrawBase;
class IUIOperativeInfo;

// A pending change previewed on a card; all zero at start.
struct STraumaChange {
	bool m_bActive = false;
	bool m_bIncapacitated = false;
	I32 m_iHealth = 0;
	I32 m_iMorale = 0;
	I32 m_iExposure = 0;
	I32 m_iHappiness = 0;
	I32 m_iTrauma = 0;

	void SetActive(bool bActive) { m_bActive = bActive; }
	void SetIncapacitated(bool bIncapacitated) { m_bIncapacitated = bIncapacitated; }
	void SetDelta(I32 trauma) { m_iTrauma = trauma; }
};

// "ICON_ASSIGN_HOSPTIAL" for "hospital", "ICON_ASSIGN_TREATMENT" for
// "treatment" (ASCII case ignored), else an empty image.
SUIImage GetCareStationIcon(const String& station);

// The portrait fitted into the rectangle: the role's tile in the tint, under
// a ring whose share of the circle is the trauma level (0 to 4) after the
// change's trauma delta.
void DrawPortrait(const IUIOperativeInfo& info, CDrawBase* pDraw, const Rect& rect, I32 trauma,
	const STraumaChange* pChange, const Color4& tint, float alpha);
// The level in a small badge with its top-left corner at the point.
void DrawLevelBadge(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, const Color4& tint, float alpha);
// The role's letter at the point, in the batcher's alignment.
void DrawClassIcon(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, float alpha);
// One bar each, as wide as given, its top at y; each answers its height.
float DrawHealthRow(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, float w, float alpha);
float DrawHappinessRow(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, float w, float alpha);
float DrawExposureRow(const IUIOperativeInfo& info, CDrawBase* pDraw, float x, float y, float w, float highlight,
	float alpha);

} // namespace vorn
