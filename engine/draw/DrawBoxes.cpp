// The batcher's rectangles of texture: atlas boxes at a point or stretched,
// whole or partial textures, plain fills from the flatbox, fitting, and the
// two quad writers (axis-aligned and rotated) that text uses as well.

#include "engine/draw/DrawBase.h"

#include "engine/draw/Genbox.h"
#include "engine/render/TextureManager.h"

#include <cmath>
#include <cstring>

namespace vorn {

namespace {

// What a box is drawn with: its own flags toggled by the caller's request;
// alignment and culling are on unless the caller clears them.
UI32 EffectiveFlags(const SGenbox* pBox, UI32 uiSet, UI32 uiClear) {
	return pBox->m_uiFlags ^ ((uiSet | DRAW_ALIGN | DRAW_CULL) & ~uiClear);
}

Rect BoxUV(const SGenbox* pBox) { return Rect(pBox->m_fU, pBox->m_fV, pBox->m_fUWidth, pBox->m_fVHeight); }

} // namespace

bool CDrawBase::IsOnScreen(float x, float y, float w, float h) const {
	const Rect& s = m_ScreenRect;
	return x < s.x + s.w && s.x < x + w && y < s.y + s.h && s.y < y + h;
}

void CDrawBase::GetAlignOffset(Vec2f* pOut, float w, float h) const {
	pOut->x = AlignX(m_uiAlign) * w;
	pOut->y = AlignY(m_uiAlign) * h;
}

float CDrawBase::DrawPlaced(float x, float y, float w, float h, const Rect& uv, UI32 f, const SGenbox* pBox,
							CTexture* pTexture) {
	const float ax = AlignX(m_uiAlign), ay = AlignY(m_uiAlign);
	float angle = 0.0f;
	bool bRotated = true;
	if (f & DRAW_ROTATE) {
		angle = m_fDrawAngle;
		if (f & DRAW_TURN_270)
			angle -= QUARTER_TURN;
		else if (f & DRAW_TURN_90)
			angle += QUARTER_TURN;
	} else if (f & DRAW_TURN_270) {
		// Placed where an unturned h x w picture would go by the same alignment.
		angle = -QUARTER_TURN;
		x += (ay - ax) * h;
		y += (1.0f - ax - ay) * w;
		f |= DRAW_ROTATE;
	} else if (f & DRAW_TURN_90) {
		angle = QUARTER_TURN;
		x += (1.0f - ax - ay) * h;
		y += (ax - ay) * w;
		f |= DRAW_ROTATE;
	} else {
		bRotated = false;
	}
	if (bRotated) {
		if (pBox)
			SelectBoxPlate(pBox);
		else
			SetTexture(pTexture);
		EmitRotatedQuad(Rect(x, y, w, h), uv, Vec2f(ax * w, ay * h), f, angle);
		return w;
	}
	if (f & DRAW_ALIGN) {
		x -= ax * w;
		y -= ay * h;
	}
	if ((f & DRAW_CULL) && !m_pfnVertexCallback && !IsOnScreen(x, y, w, h))
		return 0.0f;
	if (pBox)
		SelectBoxPlate(pBox);
	else
		SetTexture(pTexture);
	EmitQuad(Rect(x, y, w, h), uv, f);
	return w;
}

float CDrawBase::DrawGenboxAt(const SGenbox* pBox, UI32 uiSet, UI32 uiClear, float x, float y) {
	if (!CanDraw() || !pBox)
		return 0.0f;
	const UI32 f = EffectiveFlags(pBox, uiSet, uiClear);
	float w = pBox->m_fDrawWidth, h = pBox->m_fDrawHeight;
	if (f & DRAW_SCALE) {
		w *= m_fDrawScale;
		h *= m_fDrawScale;
	}
	if (f & DRAW_SCALE_XY) {
		w *= m_AxisScale.x;
		h *= m_AxisScale.y;
	}
	return DrawPlaced(x, y, w, h, BoxUV(pBox), f, pBox, nullptr);
}

float CDrawBase::DrawGenboxPos(const Vec2f& pos, const SGenbox* pBox, UI32 uiSet, UI32 uiClear) {
	return DrawGenboxAt(pBox, uiSet, uiClear, pos.x, pos.y);
}

float CDrawBase::DrawGenboxScaled(const Vec2f& pos, const SGenbox* pBox, UI32 uiSet, UI32 uiClear, float fScale) {
	m_fDrawScale = fScale;
	return DrawGenboxAt(pBox, uiSet | DRAW_SCALE, uiClear, pos.x, pos.y);
}

float CDrawBase::DrawGenboxScaledXY(const Vec2f& pos, const Vec2f& scale, const SGenbox* pBox, UI32 uiSet,
									UI32 uiClear) {
	m_AxisScale = scale;
	return DrawGenboxAt(pBox, uiSet | DRAW_SCALE_XY, uiClear, pos.x, pos.y);
}

Vec2f CDrawBase::GetGenboxSize(const SGenbox* pBox) {
	return pBox ? Vec2f(float(pBox->GetWidth()), float(pBox->GetHeight())) : Vec2f(0.0f, 0.0f);
}

float CDrawBase::DrawGenboxRect(const Rect& rect, const SGenbox* pBox, UI32 uiSet, UI32 uiClear) {
	if (!CanDraw() || !pBox)
		return 0.0f;
	const UI32 f = EffectiveFlags(pBox, uiSet, uiClear);
	float w = rect.w, h = rect.h;
	if (f & DRAW_SCALE) {
		w *= m_fDrawScale;
		h *= m_fDrawScale;
	}
	return DrawPlaced(rect.x, rect.y, w, h, BoxUV(pBox), f, pBox, nullptr);
}

float CDrawBase::DrawRect(const Rect& rect, UI32 uiSet, UI32 uiClear) {
	if (!CanDraw())
		return 0.0f;
	return DrawGenboxRect(rect, GetFlatbox(), uiSet, uiClear);
}

float CDrawBase::DrawTextureUV(CTexture* pTexture, UI32 uiFlags, float x, float y, float w, float h, float u, float v,
							   float du, float dv) {
	if (!CanDraw() || !pTexture)
		return 0.0f;
	const UI32 f = uiFlags | DRAW_ALIGN | DRAW_CULL;
	if (f & DRAW_SCALE) {
		w *= m_fDrawScale;
		h *= m_fDrawScale;
	}
	return DrawPlaced(x, y, w, h, Rect(u, v, du, dv), f, nullptr, pTexture);
}

float CDrawBase::DrawTexture(const Rect& rect, CTexture* pTexture, UI32 uiFlags) {
	return DrawTextureUV(pTexture, uiFlags, rect.x, rect.y, rect.w, rect.h, 0.0f, 0.0f, 1.0f, 1.0f);
}

namespace {

// The texture's pixel size times the extent of its used UV rectangle.
Vec2f ShownTextureSize(CTexture* pTexture) {
	const STextureSize& size = pTexture->GetSize();
	const float* pUV = pTexture->GetUVRect();
	return Vec2f(float(size.iWidth) * (pUV[2] - pUV[0]), float(size.iHeight) * (pUV[3] - pUV[1]));
}

} // namespace

float CDrawBase::DrawTextureAt(const Vec2f& pos, CTexture* pTexture, UI32 uiFlags) {
	if (!pTexture)
		return 0.0f;
	const Vec2f size = ShownTextureSize(pTexture);
	return DrawTexture(Rect(pos.x, pos.y, size.x, size.y), pTexture, uiFlags);
}

namespace {

float FitScale(const Rect& rect, float w, float h) {
	if (w < 0.0001f || h < 0.0001f)
		return 1.0f;
	return std::fmin(rect.w / w, rect.h / h);
}

} // namespace

float CDrawBase::GetGenboxFitScale(const Rect& rect, const SGenbox* pBox) const {
	return pBox ? FitScale(rect, float(pBox->GetWidth()), float(pBox->GetHeight())) : 1.0f;
}

float CDrawBase::GetTextureFitScale(const Rect& rect, CTexture* pTexture) const {
	if (!pTexture)
		return 1.0f;
	const STextureSize& size = pTexture->GetSize();
	return FitScale(rect, float(size.iWidth), float(size.iHeight));
}

Vec2f CDrawBase::DrawGenboxFit(const Rect& rect, const SGenbox* pBox, UI32 uiFlags) {
	if (!pBox)
		return Vec2f(0.0f, 0.0f);
	m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	m_fDrawScale = GetGenboxFitScale(rect, pBox);
	DrawGenboxAt(pBox, uiFlags | DRAW_SCALE, 0, rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f);
	return Vec2f(float(pBox->GetWidth()) * m_fDrawScale, float(pBox->GetHeight()) * m_fDrawScale);
}

Vec2f CDrawBase::DrawTextureFit(const Rect& rect, CTexture* pTexture, UI32 uiFlags) {
	if (!pTexture)
		return Vec2f(0.0f, 0.0f);
	m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	m_fDrawScale = GetTextureFitScale(rect, pTexture);
	const Vec2f size = ShownTextureSize(pTexture);
	DrawTexture(Rect(rect.x + rect.w * 0.5f, rect.y + rect.h * 0.5f, size.x, size.y), pTexture, uiFlags | DRAW_SCALE);
	return Vec2f(size.x * m_fDrawScale, size.y * m_fDrawScale);
}

namespace {

// Corner colours in writing order (top-left, top-right, bottom-right,
// bottom-left); horizontal shading wins over vertical.
void CornerColors(const UI32* pColors, UI32 f, UI32* pOut) {
	const UI32 c0 = pColors[0], c1 = pColors[1];
	if (f & DRAW_SHADE_H) {
		pOut[0] = c0, pOut[1] = c1, pOut[2] = c1, pOut[3] = c0;
	} else if (f & DRAW_SHADE_V) {
		pOut[0] = c0, pOut[1] = c0, pOut[2] = c1, pOut[3] = c1;
	} else {
		pOut[0] = pOut[1] = pOut[2] = pOut[3] = c0;
	}
}

// The texture coordinates of the left, right, top and bottom edges, mirrored
// as the flags ask.
void EdgeUVs(const Rect& uv, UI32 f, float& uL, float& uR, float& vT, float& vB) {
	uL = uv.x, uR = uv.x + uv.w, vT = uv.y, vB = uv.y + uv.h;
	if (f & DRAW_FLIP_X)
		std::swap(uL, uR);
	if (f & DRAW_FLIP_Y)
		std::swap(vT, vB);
}

} // namespace

void CDrawBase::EmitCorners(const float* xs, const float* ys, const float* us, const float* vs, const UI32* c) {
	// Nothing to cut or hand to a callback, room in the buffer and the
	// base's own vertex writer: the corners go straight in, as WriteQuad
	// would put them.
	const bool bUnwatched = m_aClipStack.IsEmpty() && !m_pfnVertexCallback && m_uiVerticesWritten + 4 <= m_uiVertexCount;
	// A batcher that places its corners itself takes them here without the
	// quad built for EmitVertex: the world marks are hundreds of quads.
	if (bUnwatched && !m_bPlainQuads && WritePlainCorners(xs, ys, us, vs, c))
		return;
	if (bUnwatched && m_bPlainQuads) {
		// The members are read before the first store: stores through a
		// float pointer could otherwise make each be read again.
		const float w = m_fSaturation;
		float* p = reinterpret_cast<float*>(m_pWritePointer + size_t(m_uiVerticesWritten) * VERTEX_SIZE);
		for (int i = 0; i < 4; ++i, p += VERTEX_SIZE / sizeof(float))
			StoreVertex(p, xs[i], ys[i], 0.0f, c[i], us[i], vs[i], 0.0f, 0.0f, w);
		m_uiVerticesWritten += 4;
		++m_uiQuadsWritten;
		return;
	}
	SDrawVertex quad[4];
	for (int i = 0; i < 4; ++i)
		quad[i] = SDrawVertex {xs[i], ys[i], us[i], vs[i], 0.0f, 0.0f, m_fSaturation, c[i]};
	m_pPlainQuadProbe = quad;
	SubmitQuad(quad);
	m_pPlainQuadProbe = nullptr;
}

void CDrawBase::EmitQuad(const Rect& r, const Rect& uv, UI32 f) {
	if (!MakeRoom(true))
		return;
	float uL, uR, vT, vB;
	EdgeUVs(uv, f, uL, uR, vT, vB);
	const float k = (f & DRAW_ITALIC) ? m_fItalicShear : 0.0f;
	UI32 c[4];
	CornerColors(m_auiColors, f, c);
	// No corner of another quad waits: the four go on as one.
	if (m_uiCorners == 0) {
		if (!m_pWritePointer)
			return;
		const float xs[4] = {r.x + k, r.x + r.w + k, r.x + r.w, r.x}, ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
		const float us[4] = {uL, uR, uR, uL}, vs[4] = {vT, vT, vB, vB};
		EmitCorners(xs, ys, us, vs, c);
		return;
	}
	AddVertex(c[0], r.x + k, r.y, uL, vT);
	AddVertex(c[1], r.x + r.w + k, r.y, uR, vT);
	AddVertex(c[2], r.x + r.w, r.y + r.h, uR, vB);
	AddVertex(c[3], r.x, r.y + r.h, uL, vB);
}

void CDrawBase::EmitRotatedQuad(const Rect& r, const Rect& uv, const Vec2f& pivot, UI32 f, float fAngle) {
	if (!MakeRoom(true))
		return;
	float uL, uR, vT, vB;
	EdgeUVs(uv, f, uL, uR, vT, vB);
	UI32 c[4];
	CornerColors(m_auiColors, f, c);
	const float cs = std::cos(fAngle), sn = std::sin(fAngle);
	const float cx[4] = {0.0f, r.w, r.w, 0.0f}, cy[4] = {0.0f, 0.0f, r.h, r.h};
	const float us[4] = {uL, uR, uR, uL}, vs[4] = {vT, vT, vB, vB};
	for (int i = 0; i < 4; ++i) {
		const float dx = cx[i] - pivot.x, dy = cy[i] - pivot.y;
		AddVertex(c[i], r.x + cs * dx - sn * dy, r.y + sn * dx + cs * dy, us[i], vs[i]);
	}
}

} // namespace vorn
