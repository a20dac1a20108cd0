/*
 * Builds the popup in the "complete_task_dialog" style and keeps the mail id and command; nothing
 * here runs the command.
 */
#include "game/ui/UICompleteTaskView.h"

#include "game/ui/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(UICompleteTaskView, IUIView);

UICompleteTaskView::UICompleteTaskView(IUIViewCloseListener* pListener, const String& mailId, const String& command)
    : IUIView(GetUIStyle("complete_task_dialog"), pListener), m_MailId(mailId), m_Command(command) {}

UICompleteTaskView::~UICompleteTaskView() {}

} // namespace vorn
