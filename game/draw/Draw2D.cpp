// The game's 2D batcher: anti-aliased fills and rings, the radial wipe and
// the speech bubble.

#include "game/draw/Draw2D.h"

#include "engine/core/math/Math.h"
#include "engine/db/DBRef.h"
#include "engine/draw/Genbox.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/render/TextureManager.h"

#include <cmath>
#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CDraw2D, CDrawBase);

CDraw2D::~CDraw2D() { m_AATexture.Reset(); }

// uiClear is taken out last, so a flag in both sets ends up cleared, DRAW_SCALE included.
float CDraw2D::DrawGenboxPos(const Vec2f& pos, const SGenbox* pBox, UI32 uiSet, UI32 uiClear) {
	m_fDrawScale = 1.0f;
	return DrawGenboxAt(pBox, (uiSet | DRAW_SCALE) & ~uiClear, 0, pos.x, pos.y);
}

CTexture* CDraw2D::FindAATexture() {
	if (CTexture* pTexture = m_AATexture.Get())
		return pTexture;
	CRefObject* pFound = nullptr;
	const DBRef node = CEngineGameApp::GetDBRef(AA_NODE);
	if (node.IsValid())
		pFound = node.FindResource(DBUrl(AA_RESOURCE));
	// The class is checked before the cast; a resource of another kind counts as missing, and the
	// callers then draw their plain shapes.
	CTexture* pTexture = pFound && IsKindOf(pFound, &CTexture::s_ClassDesc) ? static_cast<CTexture*>(pFound) : nullptr;
	m_AATexture = pTexture;
	return pTexture;
}

float CDraw2D::FillRectAA(const Rect& rect) {
	if (CTexture* pTexture = FindAATexture())
		return DrawTexturePart(rect, Rect(0, 0, 1, 1), pTexture, 0);
	return FillRect(0, 0, rect.x, rect.y, rect.w, rect.h);
}

float CDraw2D::FillRectAATurned(const Rect& rect) {
	// Width and height go in swapped because the quarter turn swaps them back: a 100 x 10 area is
	// handed over as 10 x 100. The plain fill is not turned and takes them as they are.
	if (CTexture* pTexture = FindAATexture())
		return DrawTexturePart(Rect(rect.x, rect.y, rect.h, rect.w), Rect(0, 0, 1, 1), pTexture, DRAW_TURN_90);
	return FillRect(0, 0, rect.x, rect.y, rect.w, rect.h);
}

float CDraw2D::DrawRingAA(UI32 uiFlags, float x, float y, float fInner, float fOuter, float fArc, float fYScale) {
	CTexture* pTexture = FindAATexture();
	if (!pTexture)
		return DrawRing(uiFlags, x, y, fInner, fOuter, fArc, fYScale);
	if (!CheckRing(uiFlags, fArc, fInner, fOuter))
		return 0.0f;
	SetTexture(pTexture);
	// v runs from the inner edge to the outer one, u along the segment.
	static const Vec2f s_aUV[4] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
	return DrawRingPoints(uiFlags, x, y, fInner, fOuter, fArc, fYScale, s_aUV);
}

void CDraw2D::DrawGenboxRadial(const Rect& rect, const SGenbox* pBox, float p) {
	// Written as a negation so that a NaN fraction also draws nothing.
	if (!(p > 0.0f))
		return;
	if (p >= 1.0f) {
		DrawGenboxRect(rect, pBox, 0, 0);
		return;
	}
	float x = rect.x, y = rect.y;
	const float w = rect.w, h = rect.h;
	// Alignment may move x and y, so it comes before the centre and the far edges are derived from
	// them.
	PlaceAligned(x, y, w, h);
	const Color4 color = UnpackColor(m_auiColors[0]);
	const float cx = x + w * 0.5f, cy = y + h * 0.5f, r = x + w, b = y + h;
	auto at = [&color](float px, float py, float s, float t) { return SDrawUVCorner {px, py, color, s, t}; };
	// Finished quarters are drawn whole, the right half as a single quad. At p = 0.8 that gives
	// the right half and the bottom left, and the top left remains for the wedge with q = (0.8 -
	// 0.75) * 4 = 0.2.
	if (p >= 0.75f)
		DrawQuadUV(at(x, cy, 0, 0.5f), at(cx, cy, 0.5f, 0.5f), at(cx, b, 0.5f, 1), at(x, b, 0, 1), pBox, nullptr);
	if (p >= 0.5f)
		DrawQuadUV(at(cx, y, 0.5f, 0), at(r, y, 1, 0), at(r, b, 1, 1), at(cx, b, 0.5f, 1), pBox, nullptr);
	else if (p >= 0.25f)
		DrawQuadUV(at(cx, y, 0.5f, 0), at(r, y, 1, 0), at(r, cy, 1, 0.5f), at(cx, cy, 0.5f, 0.5f), pBox, nullptr);
	// The quarter in progress, as one wedge from the centre.
	const int quarter = p < 0.25f ? 0 : p < 0.5f ? 1 : p < 0.75f ? 2 : 3;
	const float q = (p - 0.25f * float(quarter)) * 4.0f;
	if (!(q > 0.0f))
		return; // a whole number of quarters: nothing is in progress
	const float angle = q * QUARTER_TURN;
	// t and k are distances along the box's edge as fractions of its full side, hence the 0.5. At
	// 30 degrees t is about 0.289, measured from the edge's middle; at 60 degrees k is the same,
	// measured from the next edge's middle. The guards keep the tangent's poles and a division by
	// zero out.
	const float t = std::cos(angle) <= 0.0f ? 0.5f : std::tan(angle) * 0.5f;
	const float k = std::sin(angle) <= 0.0f ? 0.5f : 0.5f / std::tan(angle);
	SDrawUVCorner a, c, bb;
	// In each case a is the middle of the edge where the quarter starts, c the box's corner and bb
	// the middle of the next edge. Up to half a quarter c slides from a towards the corner; after
	// that c stays on the corner and bb slides on from it.
	switch (quarter) {
	case 0:
		a = at(cx, y, 0.5f, 0), c = at(r, y, 1, 0), bb = at(r, cy, 1, 0.5f);
		if (q < 0.5f)
			c = at(cx + w * t, y, 0.5f + t, 0);
		else if (q > 0.5f)
			bb = at(r, cy - h * k, 1, 0.5f - k);
		break;
	case 1:
		a = at(r, cy, 1, 0.5f), c = at(r, b, 1, 1), bb = at(cx, b, 0.5f, 1);
		if (q < 0.5f)
			c = at(r, cy + h * t, 1, 0.5f + t);
		else if (q > 0.5f)
			bb = at(cx + w * k, b, 0.5f + k, 1);
		break;
	case 2:
		a = at(cx, b, 0.5f, 1), c = at(x, b, 0, 1), bb = at(x, cy, 0, 0.5f);
		if (q < 0.5f)
			c = at(cx - w * t, b, 0.5f - t, 1);
		else if (q > 0.5f)
			bb = at(x, cy + h * k, 0, 0.5f + k);
		break;
	default:
		a = at(x, cy, 0, 0.5f), c = at(x, y, 0, 0), bb = at(cx, y, 0.5f, 0);
		if (q < 0.5f)
			c = at(x, cy - h * t, 0, 0.5f - t);
		else if (q > 0.5f)
			bb = at(cx - w * k, y, 0.5f - k, 0);
		break;
	}
	if (!(q > 0.5f))
		bb = c; // the wedge ends at C (the corner itself at exactly one half)
	DrawQuadUV(at(cx, cy, 0.5f, 0.5f), a, c, bb, pBox, nullptr);
}

namespace {


} // namespace

void CDraw2D::DrawSpeechBubble(const Rect& rect, const Color4& color, float tx, float ty, float fFade) {
	m_uiAlign = 0;
	// The colour's alpha is cut to a whole step of 255 before the fade and again after it: alpha
	// 0.5 and fade 0.5 give 127, then 63.
	const float alpha = std::trunc(Clamp01(fFade) * std::trunc(255.0f * Clamp01(color.a)) / 255.0f * 255.0f);
	m_auiColors[0] = (PackColor(Color4(0.0f, color.r, color.g, color.b)) & 0x00FFFFFF) | (UI32(alpha) << 24);
	m_fDrawScale = 0.6f;
	const TSmartPtr<SGenbox> spCorner = FindGenbox("BOX_BUBBLE_TL"), spTop = FindGenbox("BOX_BUBBLE_T"),
							 spLeft = FindGenbox("BOX_BUBBLE_L"), spArrow = FindGenbox("BOX_BUBBLE_ARRROW");
	DrawBox(rect, spCorner, spTop, spLeft, 1, 15, DRAW_SCALE);
	const float cx = rect.x + rect.w * 0.5f, cy = rect.y + rect.h * 0.5f;
	const float dx = tx - cx, dy = ty - cy;
	const float bx = dx < 0.0f ? cx - 0.3f * rect.w : cx + 0.3f * rect.w, by = cy - 0.3f * rect.h;
	const float d = dx * dx + dy * dy;
	// Half the tail's width, at right angles to the line from the centre to the target: a target
	// straight along x gives (0, 35). This start value serves a target on the centre, where there
	// is no direction to normalise.
	float ox = 0.0f, oy = 35.0f;
	if (d > 0.0001f) {
		const float inv = FastInvSqrt(d);
		ox = -35.0f * dy * inv;
		oy = 35.0f * dx * inv;
	}
	// The fifth power makes the tail fade in late: at fade 0.5 it has an alpha of about 0.03,
	// while the bubble already has half of its own.
	const float f5 = fFade * fFade * fFade * fFade * fFade;
	const Color4 tail(f5, color.r, color.g, color.b);
	DrawGradientQuad(SDrawColorCorner {tx + ox, ty + oy, tail}, SDrawColorCorner {bx + ox, by + oy, tail},
					 SDrawColorCorner {bx - ox, by - oy, tail}, SDrawColorCorner {tx - ox, ty - oy, tail}, spArrow,
					 nullptr);
}

} // namespace vorn
