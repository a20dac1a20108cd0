/*
 * UITitleView.h: UITitleView, the title menu: one large button in the lower
 * middle of the screen that continues the profile's current campaign (with
 * the campaign's name line under it) or, with nothing to continue, opens
 * the save slots; and three icon buttons along the bottom edge (save slots,
 * achievements, change log) with the build number under the last. Each
 * button is named with the command line it stands for. The menu is torn
 * down while the cloud is busy and built again, fading in, once it is idle.
 * Main thread only.
 */
#pragma once

#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/frontend/UICampaignName.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UITitleView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// Alpha per second of the menu's fade-in.
	static constexpr float FADE_RATE = 8.0f;

	UITitleView() {}
	~UITitleView() override;

	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	// The build number after the base's drawing.
	void OnDraw(SUIRenderContext& ctx) override;
	void RefreshText() override;
	void OnParentResize(const Rect& parentFrame) override;
	// Achievements and change log run their line and the view stays; any
	// other name closes the view with it.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;

	UIButtonCtrl* GetMenuButton() const { return m_spMenuButton; }
	UIButtonCtrl* GetSaveSlotsButton() const { return m_spSaveSlotsButton; }
	UIButtonCtrl* GetAchievementsButton() const { return m_spAchievementsButton; }
	UIButtonCtrl* GetChangelogButton() const { return m_spChangelogButton; }
	UICampaignName* GetCampaignName() const { return m_spCampaignName; }
	const String& GetCurrentCampaign() const { return m_CurrentCampaign; }
	bool NeedsRebuild() const { return m_bRebuild; }

private:
	void BuildMenu();
	void TearDownMenu();

	bool m_bRebuild = true;
	TSmartPtr<UIButtonCtrl> m_spMenuButton;
	TSmartPtr<UIButtonCtrl> m_spSaveSlotsButton;
	TSmartPtr<UIButtonCtrl> m_spAchievementsButton;
	TSmartPtr<UIButtonCtrl> m_spChangelogButton;
	TSmartPtr<UICampaignName> m_spCampaignName;
	String m_CurrentCampaign;
};

} // namespace vorn
