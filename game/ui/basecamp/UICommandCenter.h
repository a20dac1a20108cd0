/*
 * UICommandCenter.h: the headquarter's screen ("ui_show_station
 * headquarter"): one progress bar per faction down the left column (none
 * in explore mode) with the funding bar under the player's own faction
 * ("brakmoor"; at the column's top without it), the mail client on the
 * right, the character between them and a back button. Back closes an open
 * mail first and the screen only after; "ui_refresh_mail" refreshes and
 * closes the open mail and has the list built again. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/controls/UIProgressBar.h"
#include "game/ui/worldmap/UIMailClient.h"

namespace vorn {

class UIBackButtonCtrl;

class UICommandCenter final : public IUIStationView {
	VORN_DECLARE_CLASS()
public:
	// The faction whose bar the funding bar sits under.
	static constexpr const char* OWN_FACTION = "brakmoor";

	UICommandCenter();
	~UICommandCenter() override;

	bool OnBack() override;
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	void CreatePage(UI32 page) override;
	void LayoutContent(const Rect& content) override;
	void CreateBottomBar(UI32 page) override;
	void LayoutBottomBar(const Rect& bar) override;
	void OnUICommand(Event_UserCommand& e) override;

	UI32 GetProgressBarCount() const { return m_aProgressBars.GetCount(); }
	UIProgressBar* GetProgressBar(UI32 index) const {
		return index < m_aProgressBars.GetCount() ? m_aProgressBars[index].Get() : nullptr;
	}
	UIFundingBar* GetFundingBar() const { return m_spFundingBar; }
	UIMailClient* GetMailClient() const { return m_spMailClient; }

private:
	// Closes the open mail, else the screen.
	void Back();

	TArray<TSmartPtr<UIProgressBar>> m_aProgressBars;
	TSmartPtr<UIFundingBar> m_spFundingBar;
	TSmartPtr<UIMailClient> m_spMailClient;
	TSmartPtr<UIBackButtonCtrl> m_spBackButton;
};

} // namespace vorn
