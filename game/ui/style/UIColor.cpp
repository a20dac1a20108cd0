/*
 * Packs float colours into the batcher's 32-bit value and blends colours. Both pack functions take
 * the low three bytes from PackRGB and differ only in the scale they give AlphaByte. The two
 * SetDrawColor functions store the packed result in the batcher's colour slots 0 and 1, and do
 * nothing without a batcher.
 */
#include "game/ui/style/UIColor.h"

#include <algorithm>
#include <cmath>

#include "engine/draw/DrawBase.h"

namespace vorn {

namespace {

float ClampColour(float f) { return std::clamp(f, 0.0f, 1.0f); }
// NaN would make the byte conversion undefined: it counts as 0.
UI32 ColourByte(float f) { return f > 0.0f ? static_cast<UI32>(ClampColour(f) * 255.0f) : 0u; }

UI32 PackRGB(const Color4& c) { return ColourByte(c.r) | (ColourByte(c.g) << 8) | (ColourByte(c.b) << 16); }

UI32 AlphaByte(float fScale, float fAlpha) {
	const float fA8 = static_cast<float>(ColourByte(fAlpha));
	// Alpha 0.5 with factor 1 has the byte 127; the scale 0.5 then gives 63.5, stored as 63. A NaN
	// scale fails the comparison and counts as 0.
	const float f = (fScale > 0.0f ? ClampColour(fScale) : 0.0f) * (fA8 / 255.0f) * 255.0f;
	return static_cast<UI32>(f);
}

} // namespace

UI32 PackUIColor(const Color4& color, float fFactor) {
	return PackRGB(color) | (AlphaByte(color.a * fFactor, color.a) << 24);
}

UI32 PackUIColorOnce(const Color4& color, float fCover) {
	return PackRGB(color) | (AlphaByte(fCover, color.a) << 24);
}

void SetDrawColor(const Color4& color, CDrawBase* pDraw, float fFactor) {
	if (pDraw)
		pDraw->m_auiColors[0] = PackUIColor(color, fFactor);
}

void SetDrawColor2(const Color4& color, CDrawBase* pDraw, float fFactor) {
	if (pDraw)
		pDraw->m_auiColors[1] = PackUIColor(color, fFactor);
}

Color4 Desaturate(const Color4& color, float fAmount) {
	const float l = 0.2126f * color.r + 0.7152f * color.g + 0.0722f * color.b;
	return Color4(color.a, l + (color.r - l) * fAmount, l + (color.g - l) * fAmount, l + (color.b - l) * fAmount);
}

Color4 LerpColorEased(const Color4& from, const Color4& to, float t, float fPower) {
	// Rises fast, then slows when the power is above 1: t = 0.5 with power 2 gives 0.75. Keep t at
	// 1 or below, as a negative base with a fractional power gives NaN.
	const float k = 1.0f - std::pow(1.0f - t, fPower);
	return Color4(from.a + (to.a - from.a) * k, from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k,
				  from.b + (to.b - from.b) * k);
}

} // namespace vorn
