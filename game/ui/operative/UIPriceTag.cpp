/*
 * Draws a price tag through three entry points that each fill in more for the caller: DrawPriceTag
 * formats the amount, DrawPriceTagText looks up the two colours, and DrawPriceTagColored does the
 * drawing. The tag is laid out upright around its centre, and a vertex callback turns and scales
 * everything drawn while it is set. A caller that draws every frame can keep the text and colours
 * and skip the first two steps.
 */
#include "game/ui/operative/UIPriceTag.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/style/UIVertexFx.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace vorn {

namespace {

constexpr int kPriceFont = 10;
constexpr float kTagInnerInset = 10.0f;
constexpr float kTagTextInset = 6.0f;
constexpr float kCurrencyAlpha = 0.15f;
constexpr float kCurrencyScale = 0.85f;

} // namespace

StringW FormatPriceTag(I64 price) {
	StringW text;
	// Zero is settled before the converter, so a free item never shows as a number.
	if (price == 0)
		return SLocString(String("ui_price_free")).GetString();
	if (CGlobalization* pGlobal = CGlobalization::Get()) {
		pGlobal->GetCurrencyConverter()->FormatInt64W(price, text, globalization::CCurrencyConverter::FLAG_NO_SYMBOL);
		return text;
	}
	// Without the globalization object the plain digits are shown; 32 bytes hold the longest
	// 64-bit value, 20 characters and the terminator.
	char digits[32];
	std::snprintf(digits, sizeof(digits), "%" PRId64, static_cast<int64_t>(price));
	text.AssignUTF8(digits);
	return text;
}

void DrawPriceTag(CDrawBase* pDraw, const Vec2f& p, I64 price, bool bAffordable, float alpha, float s, float r) {
	if (pDraw)
		DrawPriceTagText(pDraw, p, FormatPriceTag(price), bAffordable, alpha, s, r);
}

void DrawPriceTagText(CDrawBase* pDraw, const Vec2f& p, const StringW& text, bool bAffordable, float alpha, float s,
	float r) {
	if (pDraw)
		DrawPriceTagColored(pDraw, p, text, GetUIColor("price_tag_bg"), GetUIColor("price_tag_fg"), bAffordable, alpha, s, r);
}

void DrawPriceTagColored(CDrawBase* pDraw, const Vec2f& p, const StringW& text, const Color4& tagBg, const Color4& fg,
	bool bAffordable, float alpha, float s, float r) {
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float a = std::clamp(alpha, 0.0f, 1.0f);
	// Turned by r and scaled by s about the tag's centre.
	const float c = std::cos(r) * s, n = std::sin(r) * s;
	SUIMatrix34 turn {};
	turn.m[0][0] = c;
	turn.m[0][1] = n;
	turn.m[1][0] = -n;
	turn.m[1][1] = c;
	turn.m[2][2] = 1.0f;
	// The last row moves the centre back onto itself after the turn. With p at 100, 50, a scale of
	// 1 and a quarter turn, c is 0 and n is 1, so the row is 150, -50: the centre stays put and
	// the point 110, 50 goes to 100, 60.
	turn.m[3][0] = p.x - (c * p.x - n * p.y);
	turn.m[3][1] = p.y - (n * p.x + c * p.y);
	pDraw->SetVertexCallback(TransformVertex, &turn);
	pDraw->m_fSaturation = bAffordable ? 1.0f : 0.0f;
	Color4 bg = tagBg;
	if (!bAffordable) {
		// The weights add up to 1, so white stays white; red 1, green 0.5, blue 0 gives 0.3 + 0.3
		// = 0.6. Alpha, the first argument of Color4, is kept.
		const float grey = 0.3f * bg.r + 0.6f * bg.g + 0.1f * bg.b;
		bg = Color4(bg.a, grey, grey, grey);
	}
	const Vec2f size = PRICETAG ? SUIImage(PRICETAG).GetSize() : Vec2f(0.0f, 0.0f);
	const float innerX = p.x - size.x / 2.0f + kTagInnerInset;
	const float innerW = size.x - 2.0f * kTagInnerInset;
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	pDraw->m_fDrawScale = 1.0f;
	SetDrawColor(bg, pDraw, a);
	if (PRICETAG)
		SUIImage(PRICETAG).Draw(pDraw, p, 0, DRAW_SCALE);
	if (ICON_CURRENCY) {
		SetDrawColor(Color4(kCurrencyAlpha, 1.0f, 1.0f, 1.0f), pDraw, a);
		pDraw->m_fDrawScale = kCurrencyScale;
		SUIImage(ICON_CURRENCY).Draw(pDraw, p, DRAW_SCALE, 0);
		pDraw->m_fDrawScale = 1.0f;
	}
	SetDrawColor(fg, pDraw, a);
	pDraw->SelectFont(kPriceFont);
	// The insets cancel out, so the text is centred on p.x: a box 120 wide leaves 88 for the text.
	// Without the box the width would be -32, hence the clamp to 0.
	DrawUILabelFit(pDraw, innerX + kTagTextInset + (innerW - 2.0f * kTagTextInset) / 2.0f, p.y, 0,
		std::max(innerW - 2.0f * kTagTextInset, 0.0f), text);
	pDraw->m_fSaturation = 1.0f;
	// The callback points at the local matrix, so it must be gone before this function returns.
	pDraw->ClearVertexCallback();
}

} // namespace vorn
