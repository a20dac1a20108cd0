/*
 * UISetupCampaignView.h: UISetupCampaignView, the framed view in which the
 * player names a new campaign. The name is not typed: one spinner lists the
 * localised first parts ("/game.ui.campaign_names.part_a"), the other the
 * second parts ("part_b"), each starting on a random entry. A second part
 * may begin with a bracketed ending, "('s) Pack": its spinner shows "Pack"
 * and every first part gets "'s" appended while it is chosen. "create"
 * closes the view with "create_campaign" followed by the quoted id (the
 * two parts' node names and four random digits, "wolf_pack_0429") and the
 * quoted difficulty that the title stored in "/ui_temp". Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UISpinnerCtrl.h"
#include "game/ui/frontend/UICampaignName.h"
#include "game/ui/view/UIFramedView.h"

#include <limits>

namespace vorn {

// What a spinner shows of a part's text: everything after its last ")",
// leading blanks removed; the whole text when it has none.
StringW SpinnerPartText(const StringW& text);
// The text between the first "(" and the last ")"; empty when either is
// missing or out of order.
StringW BracketPartText(const StringW& text);

class UISetupCampaignView : public IUIFramedView, public UISaveGameHelper {
	VORN_DECLARE_CLASS()
public:
	static constexpr float WIDTH = 920.0f;
	static constexpr float HEIGHT = 460.0f;
	static constexpr float BUTTON_WIDTH = 400.0f;
	static constexpr float BUTTON_HEIGHT = 60.0f;
	static constexpr I32 NO_PART_B = std::numeric_limits<I32>::max();

	UISetupCampaignView();
	~UISetupCampaignView() override;

	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnParentResize(const Rect& parentFrame) override;
	I32 GetLayer() const override { return 2; }
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	void CreateContent(const Rect& frame) override;

	// The id the current picks give, with four fresh random digits (counted
	// on past the ids the saves have).
	String MakeCampaignId() const;

	const String& GetDifficulty() const { return m_Difficulty; }
	UISpinnerCtrl* GetSpinnerA() const { return m_spSpinnerA; }
	UISpinnerCtrl* GetSpinnerB() const { return m_spSpinnerB; }
	UIButtonCtrl* GetCreateButton() const { return m_spCreateButton; }
	I32 GetLastPartB() const { return m_iLastPartB; }

private:
	void FillNameSpinner(UISpinnerCtrl& spinner, const DBRef& part);
	// Whether a save's id starts with the two parts' names.
	bool IsNameUsed(I32 partA, I32 partB) const;
	bool IsIdUsed(const String& id) const;
	void SkipUsedNames();

	String m_Difficulty;
	TSmartPtr<UISpinnerCtrl> m_spSpinnerA;
	TSmartPtr<UISpinnerCtrl> m_spSpinnerB;
	I32 m_iLastPartB = NO_PART_B;
	TSmartPtr<UIButtonCtrl> m_spCreateButton;
};

} // namespace vorn
