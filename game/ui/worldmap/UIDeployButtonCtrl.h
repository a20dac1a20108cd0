/*
 * UIDeployButtonCtrl.h: the world map's deploy button: a button with the
 * "BUTTON_DEPLOY" icon whose "deploy_title" label sits at its vertical
 * centre and follows the press, shrinking with it. Main thread only.
 */
#pragma once

#include "game/ui/controls/UIButtonCtrl.h"

namespace vorn {

class UIDeployButtonCtrl : public UIButtonCtrl {
	VORN_DECLARE_CLASS()
public:
	UIDeployButtonCtrl(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIDeployButtonCtrl() override;
	void OnDraw(SUIRenderContext& ctx) override;
	// Where the title goes for the button's screen rectangle.
	Vec2f TitlePoint(const Rect& screen) const;
};

} // namespace vorn
