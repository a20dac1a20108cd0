/*
 * Widens the touch area of small screen buttons without changing how they draw, and paints a price
 * tag over an ordinary button. The touch rectangle is computed from the current frame on each
 * request, so it follows the layout.
 */
#include "game/ui/basecamp/UIScreenButtons.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/operative/UIPriceTag.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIBackButtonCtrl, UIButtonCtrl);
VORN_DEFINE_CLASS(UINextButtonCtrl, UIButtonCtrl);
VORN_DEFINE_CLASS(UIPriceButtonCtrl, UIButtonCtrl);

namespace {

constexpr float kTouchMinWidth = 300.0f;
constexpr float kTouchMinHeight = 128.0f;

} // namespace

// Each side grows on its own: a 200 x 100 frame at (0, 0) gives (-50, -14, 300, 128), while a 400
// x 100 one keeps its width of 400.
Rect ScreenButtonTouchRect(const Rect& frame) {
	if (frame.w >= kTouchMinWidth && frame.h >= kTouchMinHeight)
		return frame;
	const float w = std::max(frame.w, kTouchMinWidth);
	const float h = std::max(frame.h, kTouchMinHeight);
	const float cx = frame.x + frame.w * 0.5f;
	const float cy = frame.y + frame.h * 0.5f;
	return Rect(std::round(cx - w * 0.5f), std::round(cy - h * 0.5f), w, h);
}

UIBackButtonCtrl::UIBackButtonCtrl(IUICtrlDelegate* pOwner, const DBRef& style) : UIButtonCtrl(pOwner, style) {}
UIBackButtonCtrl::~UIBackButtonCtrl() {}

UINextButtonCtrl::UINextButtonCtrl(IUICtrlDelegate* pOwner, const DBRef& style) : UIButtonCtrl(pOwner, style) {}
UINextButtonCtrl::~UINextButtonCtrl() {}

UIPriceButtonCtrl::UIPriceButtonCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const String& textKey, I32 price,
	bool bPriceActive)
	: UIButtonCtrl(pOwner, style, textKey), m_iPrice(price), m_bPriceActive(bPriceActive) {}

UIPriceButtonCtrl::~UIPriceButtonCtrl() {}

// The base draws first so that the tag lies on top of the button.
void UIPriceButtonCtrl::OnDraw(SUIRenderContext& ctx) {
	UIButtonCtrl::OnDraw(ctx);
	if (!ctx.m_pDraw)
		return;
	const float a = std::clamp(ctx.m_fAlpha * GetAlpha(), 0.0f, 1.0f);
	const float x = m_Frame.x + ctx.m_vOrigin.x;
	const float y = m_Frame.y + ctx.m_vOrigin.y;
	const float tagHalf = SUIImage(String("PRICETAG")).GetSize().x * 0.5f;
	// The tag's right edge sits m_fBorderRight inside the frame. With a frame 300 wide, a border
	// of 10 and a tag 80 wide, the centre is 250 from the left.
	const Vec2f centre(x + m_Frame.w - (m_fBorderRight + tagHalf), y + m_Frame.h * 0.5f);
	// The factor after the alpha falls from 0.9 at full alpha to 0.45 at zero.
	DrawPriceTag(ctx.m_pDraw, centre, m_iPrice, m_bPriceActive, a, (0.5f * a + 0.5f) * 0.9f, 0.0f);
}

} // namespace vorn
