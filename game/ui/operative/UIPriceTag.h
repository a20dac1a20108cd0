/*
 * UIPriceTag.h: the price tag that operative cards and price buttons show:
 * the atlas box "PRICETAG" in "price_tag_bg" of "/game.ui.colors" under a
 * faint currency mark and the price in font 10 ("price_tag_fg"), all turned
 * and scaled about its centre; a price that cannot be paid draws grey. A
 * price of 0 shows the free text ("ui_price_free"), any other goes through
 * the currency converter without its symbol. The batcher's state is left
 * as it was. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;

// The free text for 0, else the amount without the currency symbol.
StringW FormatPriceTag(I64 price);
// Centred on the point, at the alpha, scale and angle (radians).
void DrawPriceTag(CDrawBase* pDraw, const Vec2f& centre, I64 price, bool bAffordable, float alpha, float scale, float angle);
// The same with the text already made (FormatPriceTag), for a caller that
// keeps it between frames.
void DrawPriceTagText(CDrawBase* pDraw, const Vec2f& centre, const StringW& text, bool bAffordable, float alpha,
	float scale, float angle);
// The same in the given body and text colours ("price_tag_bg" and
// "price_tag_fg" as the caller read them).
void DrawPriceTagColored(CDrawBase* pDraw, const Vec2f& centre, const StringW& text, const Color4& bg, const Color4& fg,
	bool bAffordable, float alpha, float scale, float angle);

} // namespace vorn
