#include "game/ui/operative/UIPriceTag.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"

#include <algorithm>

namespace vorn {

namespace {

constexpr int kPriceFont = 10;

} // namespace

void DrawPriceTag(CDrawBase* pDraw, const Vec2f& centre, I32 price, bool bAffordable, float alpha, float scale, float angle) {
	if (!pDraw)
		return;
	const UI32 savedAlign = pDraw->m_uiAlign;
	const UI32 savedColor = pDraw->m_auiColors[0];
	const float savedScale = pDraw->m_fDrawScale;
	const float savedAngle = pDraw->m_fDrawAngle;
	const int savedFont = pDraw->GetCurrentFontIndex();
	const float a = std::clamp(alpha, 0.0f, 1.0f);
	// The grey look keeps the colours' brightness.
	const float saturation = bAffordable ? 1.0f : 0.0f;
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	pDraw->m_fDrawScale = scale;
	pDraw->m_fDrawAngle = angle;
	SetDrawColor(Desaturate(GetUIColor("price_tag_bg"), saturation), pDraw, a);
	SUIImage(String("PRICETAG")).Draw(pDraw, centre, DRAW_SCALE | DRAW_ROTATE, 0);
	StringW text;
	if (price == 0) {
		text = SLocString(String("ui_price_free")).GetString();
	} else {
		char digits[16];
		std::snprintf(digits, sizeof(digits), "%d", price);
		text.AssignUTF8(digits);
	}
	pDraw->SelectFont(kPriceFont);
	SetDrawColor(Desaturate(GetUIColor("price_tag_fg"), saturation), pDraw, a);
	DrawUILabel(pDraw, centre.x, centre.y, DRAW_SCALE | DRAW_ROTATE, text);
	pDraw->SelectFont(savedFont);
	pDraw->m_uiAlign = savedAlign;
	pDraw->m_auiColors[0] = savedColor;
	pDraw->m_fDrawScale = savedScale;
	pDraw->m_fDrawAngle = savedAngle;
}

} // namespace vorn
