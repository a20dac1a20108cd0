/*
 * UIBox.h: SUIBox, a control's background or frame read from a style key:
 * nothing, a plain rectangle, a three-slice bar (at its own height or
 * scaled to the rectangle's), or a nine-slice frame mirrored from one
 * corner, inset from the rectangle and optionally filled with a pattern
 * that stays fixed in screen space. A box missing one of its slices draws
 * nothing. The atlas owns the slices; the pattern texture is counted.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class CDrawBase;

struct SUIBox {
	enum EKind : I32 { KIND_NONE = 0, KIND_PLAIN = 1, KIND_BAR = 2, KIND_SCALED_BAR = 3, KIND_FRAME = 4 };

	// Keys built from K: K + "_style" the kind; "box_" + K + "_l", "_c", "_r"
	// (bars) or "_tl", "_t", "_l" (frames) the slices; "fill_" + K (frames,
	// default true); K + "_inset"; the child node K + "_pattern" ("pattern",
	// "offset_x", "offset_y", "width", "height"). Without that child the
	// pattern stays as it was.
	void ReadFromStyle(const DBRef& style, const char* key);
	// In the colour with the alpha factor (alpha counted twice); nothing
	// when that leaves less than one step of alpha.
	void Draw(CDrawBase* pDraw, const Rect& rect, const Color4& color, float fFactor) const;
	// A bar's height (its first slice's); 0 for other kinds.
	float GetBarHeight() const;

	I32 m_iKind = KIND_PLAIN;
	TArray<SUIImage, 0, 8> m_aSlices;
	bool m_bFill = false;
	Vec2f m_Inset {0, 0};
	TSmartPtr<CTexture> m_spPattern;
	Vec2f m_PatternOffset {0, 0};
	Vec2f m_PatternSize {512, 512};
};

} // namespace vorn
