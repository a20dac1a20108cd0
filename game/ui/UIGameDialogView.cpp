/*
 * Keeps a dialog's buttons in the order they were added, which decides the one that answers the
 * back action.
 */
#include "game/ui/UIGameDialogView.h"

namespace vorn {

VORN_DEFINE_CLASS(UIGameDialogView, IUIView);

UIGameDialogView::UIGameDialogView(IUIViewCloseListener* pListener, const DBRef& style, const String& titleKey,
                                   const StringW& message)
    : IUIView(style, pListener), m_TitleKey(titleKey), m_Message(message) {}

UIGameDialogView::~UIGameDialogView() {}

void UIGameDialogView::AddButton(const String& labelKey, const String& command, bool bCancel) {
	SUIDialogButton button;
	button.m_LabelKey = labelKey;
	button.m_Command = command;
	button.m_bCancel = bCancel;
	m_aButtons.Add(button);
}

bool UIGameDialogView::OnBack() {
	// With two cancel buttons the one added first wins; with no buttons the loop is skipped and
	// the result is false.
	for (const SUIDialogButton& button : m_aButtons) {
		if (button.m_bCancel) {
			CloseWithCommand(button.m_Command);
			return true;
		}
	}
	return false;
}

} // namespace vorn
