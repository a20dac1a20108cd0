/*
 * Turns one weapon's or armour's info into a picture and stat rows and draws them in one of two
 * layouts. SetWeapon and SetArmor replace the same rows and image, so the box shows whichever was
 * set last. ApplyStyle supplies the colours and the orientation; Place and OnDraw both read that
 * orientation, so the style has to be applied before the box is placed.
 */
#include "game/ui/operative/UIOperativeGearBox.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/operative/UIOperativeInfo.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIOperativeGearBox, IUICtrl);

namespace {

const Color4 kGearWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr int kGearRowsFont = 5;
constexpr float kGearImageInset = 4.0f;
constexpr float kGearDisc = 0.8f;
constexpr float kGearRowsImageScale = 0.95f;

} // namespace

UIOperativeGearBox::UIOperativeGearBox(IUICtrlDelegate* pDelegate, const DBRef& style)
	: IUICtrl(pDelegate, EmptyString()) {
	SetStyleNode(style);
}

UIOperativeGearBox::~UIOperativeGearBox() {}

void UIOperativeGearBox::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_colBg = GetStyleColor(style, "col_bg", kGearWhite);
	m_colCircle = GetStyleColor(style, "col_circle", kGearWhite);
	m_colText = GetStyleColor(style, "col_text", kGearWhite);
	m_colSeparator = GetStyleColor(style, "col_separator", kGearWhite);
	m_iOrientation = style.GetI32("orientation", ORIENT_SIDE);
}

// The box keeps its own rows and image and does not watch the operative, so a later level or gear
// change shows only after another call.
void UIOperativeGearBox::SetWeapon(I32 level, const SOpWeaponInfo& weapon) {
	BuildWeaponStatRows(m_Rows, level, weapon);
	m_Image = weapon.m_Icon;
}

void UIOperativeGearBox::SetArmor(I32 level, const SOpArmorInfo& armor) {
	BuildArmorStatRows(m_Rows, level, armor);
	m_Image = armor.m_Icon;
}

void UIOperativeGearBox::Place(const Rect& frame, const String& placement) {
	(void)placement;
	SetRect(Rect(frame.x, frame.y, frame.w, m_iOrientation == ORIENT_SIDE ? SIDE_HEIGHT : frame.h));
}

void UIOperativeGearBox::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Vec2f P(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y);
	const float w = m_Frame.w, h = m_Frame.h;
	Rect picture, text;
	const bool bSide = m_iOrientation == ORIENT_SIDE;
	if (bSide) {
		// The picture takes 45 percent of the width less 5, and the text ends 12 short of the
		// right edge. At a width of 300, d is 130, and the text starts at 152 and is 136 wide,
		// ending at 288.
		const float d = UIRound(0.45f * w) - 5.0f;
		picture = Rect(P.x, P.y, d, h);
		text = Rect(P.x + d + 22.0f, P.y + 12.0f, std::max(w - (d + 10.0f) - 24.0f, 0.0f), std::max(h - 24.0f, 0.0f));
	} else {
		// Stacked, the picture takes the upper half. At a height of 200 the text starts at 104 and
		// is 84 high, which leaves 12 below it.
		const float t = UIRound(h / 2.0f);
		picture = Rect(P.x, P.y, w, t);
		text = Rect(P.x + 12.0f, P.y + t + 4.0f, w - 24.0f, h - t - 16.0f);
	}
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	SetDrawColor(m_colBg, pDraw, a);
	// Side by side the background covers the whole box; stacked it covers only the picture, and
	// the rows stand on whatever lies behind.
	pDraw->DrawRect(bSide ? Rect(P.x, P.y, w, h) : picture, 0, 0);

	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(m_colCircle, pDraw, a);
	const Vec2f centre(picture.x + picture.w / 2.0f, picture.y + picture.h / 2.0f);
	// The radius follows the picture's height alone: a side box 140 high gets a disc of radius 56.
	const float radius = kGearDisc * picture.h / 2.0f;
	if (radius > 0.0f)
		pDraw->DrawRingPos(centre, 0, 0.0f, radius, UI_TWO_PI, 1.0f);

	if (m_Image.IsValid()) {
		const Rect inset(picture.x + kGearImageInset, picture.y + kGearImageInset,
			std::max(picture.w - 2.0f * kGearImageInset, 0.0f), std::max(picture.h - 2.0f * kGearImageInset, 0.0f));
		// Shrunk to fit, never enlarged.
		pDraw->m_fDrawScale = std::clamp(m_Image.GetFitScale(inset), 0.0f, 1.0f);
		SetDrawColor(kGearWhite, pDraw, a);
		m_Image.Draw(pDraw, Vec2f(inset.x + inset.w / 2.0f, inset.y + inset.h / 2.0f), DRAW_SCALE, 0);
	}
	SUIFont font;
	font.Set(kGearRowsFont, 1.0f);
	DrawStatRows(m_Rows, pDraw, text, font, m_colText, m_colSeparator, a, kGearRowsImageScale);
}

} // namespace vorn
