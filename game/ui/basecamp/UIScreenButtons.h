/*
 * UIScreenButtons.h: the back and next (continue) buttons of a station
 * screen's bottom bar, and the price button of the upgrade views. The back
 * and next buttons draw as ordinary buttons but take touches in at least
 * 300 x 128 pixels about their centre, so a thumb finds them at the screen's
 * edge; the style's input extensions do not apply to them. The price
 * button draws a price tag at its right end. Main thread only.
 */
#pragma once

#include "game/ui/controls/UIButtonCtrl.h"

namespace vorn {

// The frame when it is at least 300 x 128, else a 300 x 128 (or larger)
// rectangle with the frame's centre, its corner on whole pixels.
Rect ScreenButtonTouchRect(const Rect& frame);

class UIBackButtonCtrl : public UIButtonCtrl {
	VORN_DECLARE_CLASS()
public:
	UIBackButtonCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIBackButtonCtrl() override;
	Rect GetTouchRect() const override { return ScreenButtonTouchRect(m_Frame); }
};

class UINextButtonCtrl : public UIButtonCtrl {
	VORN_DECLARE_CLASS()
public:
	UINextButtonCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~UINextButtonCtrl() override;
	Rect GetTouchRect() const override { return ScreenButtonTouchRect(m_Frame); }
};

// A button with a price tag: the price in funds (0 draws the free text),
// in colour while active, grey otherwise.
class UIPriceButtonCtrl : public UIButtonCtrl {
	VORN_DECLARE_CLASS()
public:
	UIPriceButtonCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const String& textKey, I32 price, bool bPriceActive);
	~UIPriceButtonCtrl() override;
	void OnDraw(SUIRenderContext& ctx) override;

	I32 GetPrice() const { return m_iPrice; }
	bool IsPriceActive() const { return m_bPriceActive; }

private:
	I32 m_iPrice;
	bool m_bPriceActive;
};

} // namespace vorn
