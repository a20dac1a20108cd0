/*
 * UIPriceTag.h: the price tag that operative cards and price buttons show:
 * the atlas box "PRICETAG" under the price in font 10, coloured by
 * "price_tag_bg" and "price_tag_fg" of "/game.ui.colors" while the price
 * can be paid and grey otherwise; a price of 0 shows the free text
 * ("ui_price_free"). The batcher's alignment, colour, scale, angle and font
 * are left as they were. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;

// Centred on the point, at the alpha, scale and angle (radians).
void DrawPriceTag(CDrawBase* pDraw, const Vec2f& centre, I32 price, bool bAffordable, float alpha, float scale, float angle);

} // namespace vorn
