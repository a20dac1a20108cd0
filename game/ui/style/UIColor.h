/*
 * UIColor.h: how an interface colour (Color4: a, r, g, b) becomes the 2D
 * batcher's packed colour, and the small colour blends the screens use.
 * Styles were authored with the colour's own alpha counting twice (a 0.5
 * alpha colour draws at about a quarter opacity): PackUIColor keeps that,
 * and every style-driven colour goes through it. The full-screen covers
 * (fades, vignettes, focus frames) count alpha once: PackUIColorOnce.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;

// Bytes r, g, b, a from the lowest up; each component clamped to 0..1. The
// alpha byte is trunc(clamp(a * fFactor, 0, 1) * A8), A8 being the clamped
// alpha's byte.
UI32 PackUIColor(const Color4& color, float fFactor);
// As PackUIColor with the alpha byte trunc(clamp(fCover, 0, 1) * A8).
UI32 PackUIColorOnce(const Color4& color, float fCover = 1.0f);

// The batcher's draw colour 0 (quads and text) and 1 (the second colour of
// shaded bars), packed by PackUIColor.
void SetDrawColor(const Color4& color, CDrawBase* pDraw, float fFactor);
void SetDrawColor2(const Color4& color, CDrawBase* pDraw, float fFactor);

// Blends r, g, b toward their luminance; 1 keeps the colour, 0 is grey;
// alpha unchanged, the amount not clamped.
Color4 Desaturate(const Color4& color, float fAmount);
// from + (to - from) * (1 - (1 - t)^power), component by component.
Color4 LerpColorEased(const Color4& from, const Color4& to, float t, float fPower);

} // namespace vorn
