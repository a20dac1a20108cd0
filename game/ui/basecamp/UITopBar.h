/*
 * UITopBar.h: the strip across the top of every in-game screen, with the
 * title, the resources and the menu button that pulls the bar down over
 * the settings and the pause summary. For now the bar only counts the
 * requests to pull it down (a controller's menu key); it does not draw or
 * move yet. It lies above every screen and popup. Main thread only.
 */
#pragma once

#include "game/ui/view/UIView.h"

namespace vorn {

class UITopBar : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// Styled by "top_bar".
	UITopBar();
	~UITopBar() override;

	void OpenPanel() { ++m_iOpenCount; }
	I32 GetOpenCount() const { return m_iOpenCount; }

	I32 GetLayer() const override { return 500; }

private:
	I32 m_iOpenCount = 0;
};

} // namespace vorn
