/*
 * Draws the button through its base class and then lays the localised title over it, using the
 * wobble scale both for the size of the text and for its position.
 */
#include "game/ui/worldmap/UIDeployButtonCtrl.h"

#include <algorithm>

#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"

namespace vorn {

VORN_DEFINE_CLASS(UIDeployButtonCtrl, UIButtonCtrl);

namespace {

constexpr int kDeployTitleFont = 12;

} // namespace

UIDeployButtonCtrl::UIDeployButtonCtrl(IUICtrlDelegate* pOwner, const DBRef& style)
	: UIButtonCtrl(pOwner, style, SUIIcon(SUIImage(String("BUTTON_DEPLOY")))) {}

UIDeployButtonCtrl::~UIDeployButtonCtrl() {}

Vec2f UIDeployButtonCtrl::TitlePoint(const Rect& screen) const {
	const float s = m_fWobbleScale;
	const float ih = m_Icon.m_Size.y > 0.0f ? m_Icon.m_Size.y : m_Icon.GetLayerImage(0).GetSize().y;
	// The title is scaled about y0, half an icon height above the button's lower edge. With y 100,
	// height 80, icon height 60 and scale 0.9, y0 is 150 and the title lands at 141 rather than at
	// the centre, 140.
	const float y0 = screen.y + screen.h - ih / 2.0f;
	return Vec2f(screen.x + screen.w / 2.0f, y0 + s * (screen.y + screen.h / 2.0f - y0));
}

void UIDeployButtonCtrl::OnDraw(SUIRenderContext& ctx) {
	UIButtonCtrl::OnDraw(ctx);
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = std::clamp(ctx.m_fAlpha, 0.0f, 1.0f);
	const Rect screen(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const Vec2f at = TitlePoint(screen);
	// The draw scale belongs to the shared drawer, so the caller's value is put back after the
	// title.
	const float saved = pDraw->m_fDrawScale;
	pDraw->SetPixelSnap(false);
	pDraw->m_uiAlign = 20;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, a);
	pDraw->SelectFont(kDeployTitleFont);
	pDraw->m_fDrawScale = m_fWobbleScale;
	DrawUILabel(pDraw, at.x, at.y, DRAW_SCALE, SLocString(String("deploy_title")).GetString());
	pDraw->SetPixelSnap(true);
	pDraw->m_fDrawScale = saved;
}

} // namespace vorn
