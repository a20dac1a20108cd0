/*
 * UICompleteTaskView.h: the confirmation popup of a mail's claim. For now
 * it keeps the mail it stands for and the console line that confirming
 * runs; the reward and requirement lists and the confirm button are not
 * built yet. It lies above the game dialogs. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/ui/UIView.h"

namespace vorn {

class UICompleteTaskView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// The listener is not owned and may be null.
	UICompleteTaskView(IUIViewCloseListener* pListener, const String& mailId, const String& command);
	~UICompleteTaskView() override;

	const String& GetMailId() const { return m_MailId; }
	const String& GetCommand() const { return m_Command; }

	I32 GetViewKind() const override { return UI_VIEW_FRAMED; }
	I32 GetLayer() const override { return 1000; }
	bool IsModal() const override { return true; }

private:
	String m_MailId;
	String m_Command;
};

} // namespace vorn
