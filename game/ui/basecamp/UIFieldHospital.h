/*
 * UIFieldHospital.h: the field hospital ("ui_show_station hospital"): the
 * wounded of the barracks as a card list, most wounded first, under the
 * hospital's slots, one per slot of its highest capacity level. A slot
 * asks the screen before it takes a card: an operative whose effects ban
 * the hospital, or whose bed cannot be paid, is refused with a station
 * hint and flies back. The drag hand shows until the third successful drop
 * ("hospital_slots_successful_drops"). Main thread only.
 */
#pragma once

#include "game/ui/basecamp/UIStationView.h"

namespace vorn {

class UIBackButtonCtrl;
class UIInfoBox;
class UISlotGroup;

class UIFieldHospital final : public IUIStationView {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 CARD_FLAGS = 0xA78;
	static constexpr UI32 SLOT_FLAGS = 0x1000;
	// The hand shows while the drop counter is at most this.
	static constexpr UI32 TUTORIAL_DROPS = 2;

	UIFieldHospital();
	~UIFieldHospital() override;

	void CreatePage(UI32 page) override;
	void LayoutContent(const Rect& content) override;
	void CreateBottomBar(UI32 page) override;
	void LayoutBottomBar(const Rect& bar) override;
	// Then the slots' round commands on "ui_refresh_station".
	void OnUICommand(Event_UserCommand& e) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override;

	// Wounded, in the barracks, not missing, no tourist.
	static bool CanHospitalize(const CSimOperative* pOperative);
	// The card's trauma.
	static I32 GetSortKey(const UIOperative* pCard);

	UIOperativeList* GetOperativeList() const { return m_spList; }
	UISlotGroup* GetSlots() const { return m_spSlots; }

private:
	TSmartPtr<UIOperativeList> m_spList;
	TSmartPtr<UISlotGroup> m_spSlots;
	TSmartPtr<UIBackButtonCtrl> m_spBack;
	TSmartPtr<UIInfoBox> m_spInfo;
};

} // namespace vorn
