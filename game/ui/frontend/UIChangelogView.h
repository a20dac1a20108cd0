/*
 * UIChangelogView.h: UIChangelogView, the title's change log: a framed view
 * styled "view_changelog" under the title "ui_changelog_title", above the
 * title's other views. The log is language data: every text of the current
 * language whose id begins with "ui_changelog_msg" (ASCII case aside),
 * newest id first, the paragraphs joined by a blank line in one text that
 * scrolls. It is built when the view is placed. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

// The ids that take part, sorted newest first (descending, byte by byte,
// case-sensitive; equal ids keep their order).
TArray<String> SelectChangelogIds(const TArray<String>& ids);
// The localised texts of those ids, empty ones left out, joined by "\n\n".
StringW BuildChangelogText(const TArray<String>& ids);

class UIChangelogView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	static constexpr float WIDTH = 820.0f;
	static constexpr float HEIGHT = 640.0f;

	UIChangelogView();
	~UIChangelogView() override;

	void CreateContent(const Rect& frame) override;
	I32 GetLayer() const override { return 5; }
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override {
		(void)pSender;
		(void)code;
		return 0;
	}

	UIScrollView* GetScrollView() const { return m_ScrollView.Get(); }

private:
	TWeakRef<UIScrollView> m_ScrollView;
};

} // namespace vorn
