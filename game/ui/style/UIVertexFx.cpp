/*
 * Alters draw vertices one at a time through callbacks that take the vertex and an untyped pointer
 * to their settings. A gradient rewrites the colour, a matrix moves the position, and a pattern
 * fill derives texture coordinates from the position. InitLinearGradient has to fill a gradient
 * before LinearGradientVertex reads it. SUIPatternFill works as a scope: its constructor sets
 * shader, texture and callback on the batcher, and its destructor takes them off.
 */
#include "game/ui/style/UIVertexFx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/draw/DrawBase.h"
#include "engine/render/TextureManager.h"

namespace vorn {

namespace {

UI32 ChannelByte(float f) { return f > 0.0f ? UI32(std::min(f, 1.0f) * 255.0f) : 0u; }

// Sizes below this would overflow when inverted.
constexpr float kSmallestPatternSize = 1e-3f;

float UsablePatternSize(float f) {
	// NaN, infinite, zero and negative sizes also get the default, which keeps 1 / w and 1 / h
	// finite.
	return std::isfinite(f) && f >= kSmallestPatternSize ? f : UI_PATTERN_DEFAULT_SIZE;
}

} // namespace

void InitLinearGradient(SUIGradient& gradient, const Vec2f& a, const Vec2f& b, const Color4& colorA,
	const Color4& colorB) {
	gradient.m_ColorA = colorA;
	gradient.m_ColorB = colorB;
	const float dx = b.x - a.x, dy = b.y - a.y;
	const float fLengthSq = dx * dx + dy * dy;
	// Equal points have no direction: every vertex takes colour A.
	if (!(fLengthSq >= 1e-8f) || !std::isfinite(fLengthSq)) {
		gradient.m_Direction = Vec2f(0, 0);
		gradient.m_fOffset = 0;
		return;
	}
	// Dividing by the squared length makes t run from 0 at a to 1 at b. For a = (10, 0) and b =
	// (110, 0) the direction is (0.01, 0) and the offset -0.1, so x = 60 gives 0.5.
	gradient.m_Direction = Vec2f(dx / fLengthSq, dy / fLengthSq);
	gradient.m_fOffset = -(a.x * dx + a.y * dy) / fLengthSq;
}

void LinearGradientVertex(SDrawVertex* pVertex, void* pUser) {
	const SUIGradient* pGradient = static_cast<const SUIGradient*>(pUser);
	if (!pVertex || !pGradient)
		return;
	float t = pVertex->x * pGradient->m_Direction.x + pVertex->y * pGradient->m_Direction.y + pGradient->m_fOffset;
	// Vertices beyond either end take that end's colour. The finite test is needed because clamp
	// would hand a NaN on.
	t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
	const Color4& a = pGradient->m_ColorA;
	const Color4& b = pGradient->m_ColorB;
	const UI32 r = ChannelByte(a.r + (b.r - a.r) * t);
	const UI32 g = ChannelByte(a.g + (b.g - a.g) * t);
	const UI32 bl = ChannelByte(a.b + (b.b - a.b) * t);
	// The vertex keeps its own alpha byte; the alpha of the two gradient colours is not used.
	pVertex->uiColor = (pVertex->uiColor & 0xFF000000u) | r | (g << 8) | (bl << 16);
}

void CopyMatrix34(SUIMatrix34& to, const SUIMatrix34& from) { std::memcpy(to.m, from.m, sizeof(to.m)); }

void TransformVertex(SDrawVertex* pVertex, void* pUser) {
	const SUIMatrix34* pMatrix = static_cast<const SUIMatrix34*>(pUser);
	if (!pVertex || !pMatrix)
		return;
	// Both are copied first, since the new y needs the x that the next line overwrites.
	const float x = pVertex->x, y = pVertex->y;
	pVertex->x = x * pMatrix->m[0][0] + y * pMatrix->m[1][0] + pMatrix->m[3][0];
	pVertex->y = x * pMatrix->m[0][1] + y * pMatrix->m[1][1] + pMatrix->m[3][1];
}

SUIPatternFill::SUIPatternFill(CDrawBase* pDraw, CTexture* pTexture, const Vec2f& offset, const Vec2f& size)
	: m_pDraw(pDraw), m_Matrix {} {
	const float w = UsablePatternSize(size.x), h = UsablePatternSize(size.y);
	const float ox = std::isfinite(offset.x) ? offset.x : 0.0f, oy = std::isfinite(offset.y) ? offset.y : 0.0f;
	m_Matrix.m[0][0] = 1.0f / w;
	m_Matrix.m[1][1] = 1.0f / h;
	m_Matrix.m[2][2] = 1.0f;
	// The offset is divided by the size because it is added after scaling: size 64 and offset 32
	// give s = x / 64 - 0.5, so x = 32 maps to 0 and x = 96 to 1.
	m_Matrix.m[3][0] = -ox / w;
	m_Matrix.m[3][1] = -oy / h;
	if (!m_pDraw)
		return;
	// The shader change closes the batch before, so the pattern goes only
	// with the quads drawn through it.
	m_pDraw->SetShader(UI_PATTERN_SHADER);
	m_pDraw->SetExtraTexture(TSmartPtr<CTexture>(pTexture), 0);
	// The callback receives this object's address, so the object must stay where it is until the
	// destructor clears the callback.
	m_pDraw->SetVertexCallback(PatternVertex, this);
}

SUIPatternFill::~SUIPatternFill() {
	if (!m_pDraw)
		return;
	m_pDraw->ResetShader();
	// A pattern left bound would go with every batch after it: the default
	// shader's pictures came out as white shapes.
	m_pDraw->SetExtraTexture(TSmartPtr<CTexture>(), 0);
	m_pDraw->ClearVertexCallback();
}

void PatternVertex(SDrawVertex* pVertex, void* pUser) {
	const SUIPatternFill* pFill = static_cast<const SUIPatternFill*>(pUser);
	if (!pVertex || !pFill)
		return;
	const SUIMatrix34& m = pFill->GetMatrix();
	pVertex->s = pVertex->x * m.m[0][0] + pVertex->y * m.m[1][0] + m.m[3][0];
	pVertex->t = pVertex->x * m.m[0][1] + pVertex->y * m.m[1][1] + m.m[3][1];
}

} // namespace vorn
