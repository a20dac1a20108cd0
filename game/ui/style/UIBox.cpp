#include "game/ui/style/UIBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/render/TextureManager.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UITextureSets.h"
#include "game/ui/style/UIVertexFx.h"

namespace vorn {

namespace {

// A style key made of a prefix, the box's key and a suffix, on the stack:
// a control reads a dozen of them for each of its boxes.
class CStyleKey {
public:
	CStyleKey(const char* a, const char* k, const char* b) {
		const size_t la = std::strlen(a), lk = std::strlen(k), lb = std::strlen(b);
		if (la + lk + lb < sizeof(m_szShort)) {
			std::memcpy(m_szShort, a, la);
			std::memcpy(m_szShort + la, k, lk);
			std::memcpy(m_szShort + la + lk, b, lb + 1);
			m_pszText = m_szShort;
		} else {
			m_Long = a;
			m_Long.Append(k);
			m_Long.Append(b);
			m_pszText = m_Long.GetText();
		}
	}
	CStyleKey(const CStyleKey&) = delete;
	CStyleKey& operator=(const CStyleKey&) = delete;
	const char* GetText() const { return m_pszText; }

private:
	char m_szShort[96];
	String m_Long;
	const char* m_pszText;
};

// A kind-3 bar scales by the rectangle's height over its first slice's: a
// slice lower than this would scale without bound.
constexpr float kLowestScaledSlice = 0.0001f;

} // namespace

void SUIBox::ReadFromStyle(const DBRef& style, const char* key) {
	if (!key)
		key = "";
	m_iKind = style.GetI32(CStyleKey("", key, "_style").GetText(), KIND_NONE);
	m_aSlices.RemoveAll();
	static const char* const s_apszBar[] = {"_l", "_c", "_r"};
	static const char* const s_apszFrame[] = {"_tl", "_t", "_l"};
	if (m_iKind >= KIND_BAR && m_iKind <= KIND_FRAME) {
		const char* const* apszSuffix = m_iKind == KIND_FRAME ? s_apszFrame : s_apszBar;
		bool bWhole = true;
		for (int i = 0; i < 3; ++i) {
			SGenbox* pBox = GetStyleBox(style, CStyleKey("box_", key, apszSuffix[i]).GetText());
			m_aSlices.Add(SUIImage(pBox));
			bWhole = bWhole && pBox;
		}
		if (m_iKind == KIND_FRAME)
			m_bFill = style.GetBool(CStyleKey("fill_", key, "").GetText(), true);
		if (!bWhole)
			m_iKind = KIND_NONE;
	}
	m_Inset = GetStyleVec2(style, CStyleKey("", key, "_inset").GetText(), Vec2f(0, 0));
	const DBRef pattern = style.FindChild(CStyleKey("", key, "_pattern").GetText());
	if (pattern.IsNull())
		return;
	const String none;
	m_spPattern = GetUIPatterns().GetTexture(pattern.GetString("pattern", none).GetText());
	m_PatternOffset = Vec2f(GetStyleReal(pattern, "offset_x", 0), GetStyleReal(pattern, "offset_y", 0));
	m_PatternSize = Vec2f(GetStyleReal(pattern, "width", UI_PATTERN_DEFAULT_SIZE),
		GetStyleReal(pattern, "height", UI_PATTERN_DEFAULT_SIZE));
	// A tile of no size would repeat without end.
	if (m_PatternSize.x <= 0)
		m_PatternSize.x = UI_PATTERN_DEFAULT_SIZE;
	if (m_PatternSize.y <= 0)
		m_PatternSize.y = UI_PATTERN_DEFAULT_SIZE;
}

void SUIBox::Draw(CDrawBase* pDraw, const Rect& rect, const Color4& color, float fFactor) const {
	if (!pDraw)
		return;
	std::optional<SUIPatternFill> fill;
	if (m_spPattern)
		fill.emplace(pDraw, m_spPattern.Get(), m_PatternOffset, m_PatternSize);
	if (!(color.a * fFactor >= 1.0f / 255.0f))
		return;
	pDraw->m_uiAlign = 0;
	SetDrawColor(color, pDraw, fFactor);
	const Rect inner(rect.x + m_Inset.x, rect.y + m_Inset.y, std::max(rect.w - 2 * m_Inset.x, 0.0f),
		std::max(rect.h - 2 * m_Inset.y, 0.0f));
	const bool bSliced = m_aSlices.GetCount() >= 3;
	switch (m_iKind) {
	case KIND_PLAIN:
		pDraw->DrawRect(inner, 0, 0);
		break;
	case KIND_BAR:
		if (bSliced)
			pDraw->DrawBar(Vec2f(inner.x, inner.y), m_aSlices[0].GetBox(), m_aSlices[1].GetBox(), m_aSlices[2].GetBox(),
				0, 0, 0, inner.w);
		break;
	case KIND_SCALED_BAR: {
		if (!bSliced)
			break;
		const float fSlice = m_aSlices[0].GetSize().y;
		if (!(fSlice >= kLowestScaledSlice))
			break;
		// A scale or a scaled width past the float range would write
		// vertices that are not finite: such a bar is not drawn.
		const float fScale = inner.h / fSlice;
		if (!std::isfinite(fScale * inner.w) || !std::isfinite(inner.x + fScale * inner.w))
			break;
		// The batcher's scale is the caller's again afterwards.
		const float fSaved = pDraw->m_fDrawScale;
		pDraw->m_fDrawScale = fScale;
		pDraw->DrawBar(Vec2f(inner.x, inner.y), m_aSlices[0].GetBox(), m_aSlices[1].GetBox(), m_aSlices[2].GetBox(),
			DRAW_SCALE, DRAW_SCALE, DRAW_SCALE, inner.w);
		pDraw->m_fDrawScale = fSaved;
		break;
	}
	case KIND_FRAME:
		if (bSliced)
			pDraw->DrawBox(inner, m_aSlices[0].GetBox(), m_aSlices[1].GetBox(), m_aSlices[2].GetBox(), m_bFill ? 1 : 0,
				15, 0);
		break;
	default:
		break;
	}
}

float SUIBox::GetBarHeight() const {
	if (m_iKind != KIND_BAR || m_aSlices.IsEmpty())
		return 0.0f;
	return m_aSlices[0].GetSize().y;
}

} // namespace vorn
