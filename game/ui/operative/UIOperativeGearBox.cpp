#include "game/ui/operative/UIOperativeGearBox.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIOperativeGearBox, IUICtrl);

namespace {

// The level number's font ("medium_bold") and its distance from the corner.
constexpr int kLevelFont = 7;
constexpr float kLevelInset = 10.0f;
// The icon keeps clear of the box's edges by this much.
constexpr float kIconInset = 12.0f;

} // namespace

UIOperativeGearBox::UIOperativeGearBox(const DBRef& style)
	: IUICtrl(nullptr, EmptyString()), m_colBox(1.0f, 0.0f, 0.0f, 0.0f), m_colIcon(1.0f, 1.0f, 1.0f, 1.0f),
	  m_colText(1.0f, 1.0f, 1.0f, 1.0f) {
	SetStyleNode(style);
}

UIOperativeGearBox::~UIOperativeGearBox() {}

void UIOperativeGearBox::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_Box.ReadFromStyle(style, "bg");
	m_colBox = GetStyleColor(style, "col_bg", Color4(0.5f, 0.0f, 0.0f, 0.0f));
	m_colIcon = GetStyleColor(style, "col_icon", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_colText = GetStyleColor(style, "col_text", Color4(1.0f, 1.0f, 1.0f, 1.0f));
}

void UIOperativeGearBox::SetWeapon(I32 level, const SUIGearRecord& record) { Set(level, record, false); }

void UIOperativeGearBox::SetArmor(I32 level, const SUIGearRecord& record) { Set(level, record, true); }

void UIOperativeGearBox::Set(I32 level, const SUIGearRecord& record, bool bArmor) {
	m_iLevel = level;
	m_Record = record;
	m_bArmor = bArmor;
	m_imgIcon = record.m_sIcon.IsEmpty() ? SUIImage() : SUIImage(record.m_sIcon);
}

void UIOperativeGearBox::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Rect f(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const UI32 align = pDraw->m_uiAlign;
	const float scale = pDraw->m_fDrawScale;
	const int font = pDraw->GetCurrentFontIndex();
	m_Box.Draw(pDraw, f, m_colBox, a);
	if (m_iLevel > 0) {
		if (m_imgIcon.IsValid()) {
			SetDrawColor(m_colIcon, pDraw, a);
			const Rect inner(f.x + kIconInset, f.y + kIconInset, std::max(f.w - 2.0f * kIconInset, 0.0f),
				std::max(f.h - 2.0f * kIconInset, 0.0f));
			m_imgIcon.DrawFitted(pDraw, inner, 0);
			pDraw->m_fDrawScale = scale;
		}
		StringW number;
		number.AppendInt(m_iLevel);
		pDraw->m_uiAlign = ALIGN_RIGHT | ALIGN_BOTTOM;
		pDraw->SelectFont(kLevelFont);
		SetDrawColor(m_colText, pDraw, a);
		DrawUILabel(pDraw, f.x + f.w - kLevelInset, f.y + f.h - kLevelInset, 0, number);
	}
	pDraw->m_uiAlign = align;
	pDraw->m_fDrawScale = scale;
	pDraw->SelectFont(font);
}

} // namespace vorn
