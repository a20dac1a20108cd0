/*
 * UISaveSlotView.h: UISaveSlotView, the TITLE state's screen on which the
 * player picks a campaign: every campaign save as a card of a paged card
 * stack, then (with at most 14 saves) an easy and a hard new-campaign card,
 * a back button and a delete button. It talks to the title interface by
 * command lines only, each run after its wipe-out: a card's name, the back
 * button's "show_title", or the delete question, whose answers show the
 * save slots again. Delete works only once a save card has rested for half
 * a second. The view stays hidden while the cloud is busy before it first
 * opens, and goes back to the title when the cloud turns busy or the top
 * bar's menu is pulled open after. Ids join every line quoted.
 * Main thread only.
 */
#pragma once

#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/frontend/UICampaignName.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

// The command word and one quoted argument, without a trailing blank.
String QuotedCommand(const char* command, const String& argument);

class UISaveSlotView : public IUIFramedView, public UISaveGameHelper {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 MAX_SAVES_WITH_NEW_CARDS = 14;
	// Seconds a save card rests before delete works.
	static constexpr float DELETE_ARM_DELAY = 0.5f;

	UISaveSlotView();
	~UISaveSlotView() override;

	// Keeps the argument (the campaign id to show first) for the content.
	void Place(const Rect& frame, const String& placement) override;
	void CreateContent(const Rect& frame) override;
	void OnParentResize(const Rect& parentFrame) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	bool UpdateWhenHidden() const override { return true; }
	bool OnBack() override;
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;

	UICardStackCtrl* GetCardStack() const { return m_spCardStack; }
	UIButtonCtrl* GetBackButton() const { return m_spBackButton; }
	UIButtonCtrl* GetDeleteButton() const { return m_spDeleteButton; }
	float GetDeleteTimer() const { return m_fDeleteTimer; }
	bool IsOpened() const { return m_bOpened; }

private:
	TSmartPtr<UICardStackCtrl> m_spCardStack;
	TSmartPtr<UIButtonCtrl> m_spBackButton;
	TSmartPtr<UIButtonCtrl> m_spDeleteButton;
	float m_fDeleteTimer = 0.0f;
	bool m_bOpened = false;
	String m_Placement;
};

} // namespace vorn
