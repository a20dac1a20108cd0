/*
 * UICompleteTaskView.h: the confirmation popup of a mail's claim. A framed
 * view titled "claim_title" that lists what the mail rewards and, under
 * its objective, what it requires, above a confirm button. Confirming
 * closes the view and runs the console line it was opened with once the
 * view has wiped out; the close button, when the style gives one, closes
 * it without running anything. It lies above the game dialogs. The mail is
 * read when the view is made; a mail the campaign does not know gives
 * empty lists. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/sim/mail/SimMailClaim.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

class UIScrollView;
class UIRewardCtrl;
class UIRequirementCtrl;

class UICompleteTaskView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	// The listener is not owned and may be null.
	UICompleteTaskView(IUIViewCloseListener* pListener, const String& mailId, const String& command);
	~UICompleteTaskView() override;

	const String& GetMailId() const { return m_MailId; }
	const String& GetCommand() const { return m_Command; }
	const StringW& GetObjective() const { return m_Objective; }
	const MailClaimList& GetRewards() const { return m_aRewards; }
	const MailClaimList& GetRequirements() const { return m_aRequirements; }
	UIScrollView* GetScrollView() const;
	UIRewardCtrl* GetRewardList() const;
	UIRequirementCtrl* GetRequirementList() const;

	I32 GetLayer() const override { return 1000; }
	// Any control's event closes the view with the control's name (the
	// confirm button's is the command) to run after the wipe-out.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	// The headings and lists in a scroll view above the confirm button.
	void CreateContent(const Rect& frame) override;

private:
	TWeakRef<UIScrollView> m_ScrollView;
	TWeakRef<UIRewardCtrl> m_RewardList;
	TWeakRef<UIRequirementCtrl> m_RequirementList;
	StringW m_Objective;
	String m_MailId;
	String m_Command;
	MailClaimList m_aRewards;
	MailClaimList m_aRequirements;
};

} // namespace vorn
