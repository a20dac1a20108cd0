/*
 * UIChangelogView.h: UIChangelogView, the title's change log: a framed view
 * styled "view_changelog" under the title "ui_changelog_title", above the
 * title's other views. It holds no entries yet. Main thread only.
 */
#pragma once

#include "game/ui/view/UIFramedView.h"

namespace vorn {

class UIChangelogView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	UIChangelogView();
	~UIChangelogView() override;

	void CreateContent(const Rect& frame) override { (void)frame; }
	I32 GetLayer() const override { return 5; }
};

} // namespace vorn
