/*
 * UIVertexFx.h: the batcher's per-vertex effects the interface installs
 * around a drawing: a linear colour gradient, the screen-space coordinates
 * of a repeating pattern (SUIPatternFill, a scope that lives around one
 * box), and an affine transform. The record a callback reads must outlive
 * its installation. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"

namespace vorn {

class CDrawBase;
class CTexture;
struct SDrawVertex;

// Pattern tiles this size (pixels) where the data gives none that can be used.
inline constexpr float UI_PATTERN_DEFAULT_SIZE = 512.0f;
// The pattern shader: the first extra texture at the second coordinates.
inline constexpr I32 UI_PATTERN_SHADER = 21;

struct SUIGradient {
	Vec2f m_Direction {0, 0};
	float m_fOffset = 0;
	Color4 m_ColorA;
	Color4 m_ColorB;
};

// t = 0 at A and 1 at B along the line through them; points closer than
// 1e-4 apart give t 0 everywhere (colour A).
void InitLinearGradient(SUIGradient& gradient, const Vec2f& a, const Vec2f& b, const Color4& colorA,
	const Color4& colorB);
// The vertex's red, green and blue become the gradient's at its position;
// its alpha stays. User pointer: an SUIGradient.
void LinearGradientVertex(SDrawVertex* pVertex, void* pUser);

// Three rows of three, then the translation.
struct SUIMatrix34 {
	float m[4][3];
};
void CopyMatrix34(SUIMatrix34& to, const SUIMatrix34& from);
// (x, y) becomes x * row 0 + y * row 1 + translation. User pointer: an SUIMatrix34.
void TransformVertex(SDrawVertex* pVertex, void* pUser);

// While it lives, everything drawn on the batcher carries the pattern's
// texture coordinates: screen position p maps to (p - offset) / size, so
// the pattern stays put on screen wherever the box is. A size that is not
// positive (or too small to invert) counts as 512.
class SUIPatternFill {
public:
	SUIPatternFill(CDrawBase* pDraw, CTexture* pTexture, const Vec2f& offset, const Vec2f& size);
	~SUIPatternFill();
	SUIPatternFill(const SUIPatternFill&) = delete;
	SUIPatternFill& operator=(const SUIPatternFill&) = delete;

	const SUIMatrix34& GetMatrix() const { return m_Matrix; }

private:
	CDrawBase* m_pDraw;
	SUIMatrix34 m_Matrix;
};

// Writes the pattern coordinates of a vertex. User pointer: an SUIPatternFill.
void PatternVertex(SDrawVertex* pVertex, void* pUser);

} // namespace vorn
