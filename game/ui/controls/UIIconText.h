/*
 * UIIconText.h: an image followed by a text on one line, aligned as one
 * group at a point: the amounts of claims and costs (an icon and its
 * number) and the rows of the mission reports. The text goes to the
 * batcher as data. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;
struct SUIFont;
struct SUIImage;

// The group's width: image width x scale + gap + text width, or, without a
// valid image, the text's width alone (the text then starts the group). The alignment flags place the group:
// 2 right, 4 centred, else left; 16 middle, 32 bottom (without either,
// 0x40 counts as bottom and 0x80 as top), else top. Each colour's alpha is
// multiplied by fAlpha. The font is left selected.
float DrawIconText(CDrawBase* pDraw, const Vec2f& point, UI32 uiAlign, const SUIImage& image, const SUIFont& font,
	const StringW& text, const Color4& imageColor, const Color4& textColor, float fGap, float fAlpha, float fImageScale);

} // namespace vorn
