/*
 * UIOperativeDraw.h: the drawing pieces the operative screens share beside
 * the snapshot's own (IUIOperativeInfo): the level badges and class and
 * care icons by name, a meter with its limit, stripes and separators, a
 * rectangle's outline, a labelled meter row, and SUIDrawState, which gives
 * the batcher's state back when a drawing ends. Rectangles are screen
 * space; alignment values are the batcher's (1 left, 2 right, 4 centre;
 * 8 top, 16 middle, 32 bottom). Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class CDrawBase;

// Level badge kinds.
enum EUILevelBadge : I32 { UI_BADGE_NORMAL = 0, UI_BADGE_INVERTED = 1, UI_BADGE_HIGHLIGHTED = 2 };

// One row of a meter stack.
struct SMeterRow {
	Rect m_Rect;
	SUIImage m_Icon;
	Color4 m_Marker;
};

// Levels 1 to 5 of a kind; empty otherwise.
SUIImage GetLevelBadge(I32 level, I32 kind);
// The mark of a station that cares for its operatives ("hospital",
// "treatment", any case); empty for other stations.
SUIImage GetCareStationIcon(const String& station);
// The class card's icon of the role; empty without a class card.
SUIImage GetOperativeClassIcon(const String& role);

// A meter of value and limit out of maximum: fill up to the value,
// background up to the limit, stripes beyond it, a border of b pixels and
// segment separators in the border colour. A maximum of 0 or less draws
// the meter empty (background only).
void DrawMeter(float alpha, CDrawBase* pDraw, const Rect& rect, const Color4& fill, const Color4& bg,
	const Color4& stripe, I32 value, I32 limit, I32 maximum, I32 segments, float border, const Color4& borderColor);
// Four strips of the thickness inside the rectangle.
void DrawRectOutline(float alpha, CDrawBase* pDraw, const Rect& rect, const Color4& color, float thickness);
// Icon, meter, "value (maximum)" and the label over it, from the point at
// the width; glow above 0.005 lights the meter. An icon taller than a
// positive iconHeight is drawn shrunk to it, so rows fit a fixed area.
// Answers the row's height.
float DrawMeterRow(CDrawBase* pDraw, const Vec2f& pos, const SUIImage& icon, const StringW& label,
	const Color4& fill, const Color4& bg, const Color4& text, I32 value, I32 limit, I32 maximum, I32 segments,
	float width, float alpha, float glow, float iconHeight = 0.0f);

// Alignment, colours, draw scale and angle, saturation and font of the
// batcher, given back when it goes.
class SUIDrawState {
public:
	explicit SUIDrawState(CDrawBase* pDraw);
	~SUIDrawState();
	SUIDrawState(const SUIDrawState&) = delete;
	SUIDrawState& operator=(const SUIDrawState&) = delete;

private:
	CDrawBase* m_pDraw;
	UI32 m_uiAlign;
	UI32 m_uiColor0;
	UI32 m_uiColor1;
	float m_fScale;
	float m_fAngle;
	float m_fSaturation;
	int m_iFont;
};

} // namespace vorn
