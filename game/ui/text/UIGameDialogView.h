/*
 * UIGameDialogView.h: the game's modal message box: a framed view with a
 * title, a scrollable message and a row of buttons along its bottom edge.
 * Each button carries a console line and is named by it; pressing one
 * closes the dialog, and its line runs once the dialog has wiped out. The
 * back action presses the cancel button, when there is one; a tap outside
 * is swallowed. Add the buttons before the dialog joins its parent: they
 * are built when it is placed. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

struct SUIDialogButton {
	String m_LabelKey; // localisation key shown on the button
	String m_Command; // console line run once the dialog has wiped out
	bool m_bCancel = false; // the button the back action presses
};

class UIScrollView;

class UIGameDialogView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	// The listener is not owned and may be null.
	UIGameDialogView(IUIViewCloseListener* pListener, const DBRef& style, const String& titleKey, const StringW& message);
	~UIGameDialogView() override;

	void AddButton(const String& labelKey, const String& command, bool bCancel);
	UI32 GetButtonCount() const { return m_aButtons.GetCount(); }
	// i below GetButtonCount.
	const SUIDialogButton& GetButton(UI32 i) const { return m_aButtons[i]; }
	const String& GetTitleKey() const { return m_TitleKey; }
	const StringW& GetMessage() const { return m_Message; }

	UIScrollView* GetScrollView() const;

	// Every tap is taken; one outside does not close the dialog.
	bool OnTap(SUIInputContext& ctx, bool bInside) override;
	// The first cancel button's line runs after the wipe-out; without a
	// cancel button the back action is not taken.
	bool OnBack() override;
	I32 GetViewKind() const override { return UI_VIEW_POPUP; }
	I32 GetLayer() const override { return 400; }
	// Any control's event closes the dialog with the control's name (a
	// button's line) to run after the wipe-out.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	// The message in a scroll view above the row of buttons; the last
	// button holds the focus.
	void CreateContent(const Rect& frame) override;

private:
	TArray<SUIDialogButton> m_aButtons;
	TWeakRef<UIScrollView> m_ScrollView;
	StringW m_Message;
};

} // namespace vorn
