/*
 * UIScenarioView.h: UIScenarioView, the mission's full-screen "main_view".
 * It draws nothing itself: it parents the mission's controls (the
 * notification among them), stacks the developer buttons that code may add
 * under their command names in a column at the top right, and runs a tapped
 * control's name as a console line. Touches no child takes pass through to
 * the mission below. Main thread only.
 */
#pragma once

#include "game/ui/view/UIView.h"

namespace vorn {

class UIScenarioView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// The column's slot: 240 x 60 pixels, 30 from the right edge, the first
	// 24 from the top, one below the other 20 apart.
	static constexpr float BUTTON_WIDTH = 240.0f;
	static constexpr float BUTTON_HEIGHT = 60.0f;
	static constexpr float BUTTON_GAP = 20.0f;
	static constexpr float RIGHT_MARGIN = 30.0f;
	static constexpr float TOP_MARGIN = 24.0f;

	UIScenarioView() {}
	~UIScenarioView() override;

	void Place(const Rect& frame, const String& placement) override;
	void OnParentResize(const Rect& parentFrame) override;
	bool IsModal() const override { return false; }
	// "back": the view's back action, taken; another name runs as a console
	// line (taken); an unnamed sender is not taken.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return true;
	}
};

} // namespace vorn
