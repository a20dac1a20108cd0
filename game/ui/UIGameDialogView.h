/*
 * UIGameDialogView.h: the game's modal message box, a popup with a title
 * key, a message and a row of buttons, each carrying a console line. For
 * now the dialog keeps its buttons and answers the back action with its
 * cancel button's line; the frame, the message and the buttons are not
 * drawn yet. Add the buttons before the dialog joins its parent.
 * Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "game/ui/UIView.h"

namespace vorn {

struct SUIDialogButton {
	String m_LabelKey; // localisation key shown on the button
	String m_Command; // console line run once the dialog has wiped out
	bool m_bCancel = false; // the button the back action presses
};

class UIGameDialogView : public IUIView {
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

	// The first cancel button's line runs after the wipe-out; without a
	// cancel button the back action is not taken.
	bool OnBack() override;
	I32 GetViewKind() const override { return UI_VIEW_POPUP; }
	I32 GetLayer() const override { return 400; }
	bool IsModal() const override { return true; }

private:
	TArray<SUIDialogButton> m_aButtons;
	String m_TitleKey;
	StringW m_Message;
};

} // namespace vorn
