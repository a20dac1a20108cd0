/*
 * UIBaseCampView.h: the base camp's full-screen view, "main_view", below
 * every other view. It hosts the notification banner; the stations' HUD it
 * draws over the 3D scene comes with the stations. It follows its parent's
 * size. Main thread only.
 */
#pragma once

#include "game/ui/view/UIView.h"

namespace vorn {

class UIBaseCampView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	UIBaseCampView() {}

	// The frame's size with its origin at (0, 0).
	void Place(const Rect& frame, const String& placement) override;
	void OnParentResize(const Rect& parentFrame) override;
	I32 GetLayer() const override { return 0; }
};

} // namespace vorn
