/*
 * UIArmory.h: the armory screen ("ui_show_station armory"): the operatives
 * of the barracks in a horizontal card list (upgradable gear first; the
 * missing and tourists left out), the armory's box above it (drop a card
 * there to see and upgrade its weapon and armor), the character at the
 * left, and the back button and info box along the bottom. The box's
 * upgrade buttons always act on the card it holds, even after another
 * card of the list was selected to read its sheet. After any "sim " line
 * of the screen the box takes the refreshed card of the same operative
 * (and closes when there is none). Main thread only.
 */
#pragma once

#include "game/ui/basecamp/UIArmoryCtrl.h"
#include "game/ui/basecamp/UIStationView.h"

namespace vorn {

class UIBackButtonCtrl;
class UIInfoBox;

class UIArmory final : public IUIStationView {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 CARD_FLAGS = 0x4278;
	static constexpr float CTRL_WIDTH = 950.0f;
	static constexpr float CTRL_HEIGHT = 350.0f;

	UIArmory();
	~UIArmory() override;

	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	void CreatePage(UI32 page) override;
	void LayoutContent(const Rect& content) override;
	void CreateBottomBar(UI32 page) override;
	void LayoutBottomBar(const Rect& bar) override;
	void OnOperativeSelected(UIOperative* pCard) override;

	// In the barracks, not missing, no tourist.
	static bool ListFilter(const CSimOperative* pOperative);
	// How many of the card's weapon and armor lie below its level (0 to 2).
	static I32 ListSortKey(const UIOperative* pCard);

	UIOperativeList* GetOperativeList() const { return m_spList; }
	UIArmoryCtrl* GetArmoryCtrl() const { return m_ArmoryCtrl.Get(); }

private:
	TSmartPtr<UIOperativeList> m_spList;
	TWeakRef<UIArmoryCtrl> m_ArmoryCtrl;
	TSmartPtr<UIBackButtonCtrl> m_spBack;
	TSmartPtr<UIInfoBox> m_spInfo;
};

} // namespace vorn
