/*
 * UITreatmentCenter.h: the treatment centre ("ui_show_station treatment"):
 * the barracks' operatives as a card list (evolvable first, then the
 * exposure-sick, then by exposure less level) under two slot groups side by
 * side, "evolve_slots" and "cleanse_slots", made from the round command each
 * station slot has at the top efficiency level and sharing the 940-pixel
 * band by their counts. A kind without slots gets a group 0 pixels wide that
 * draws nothing, the other kind the whole band. A slot asks the screen
 * before it takes a card: what cannot be evolved or cleansed, what the
 * station's effects ban or what cannot be paid is refused with a hint.
 * Main thread only.
 */
#pragma once

#include "game/ui/basecamp/UIStationView.h"

namespace vorn {

class UIBackButtonCtrl;
class UIInfoBox;
class UISlotGroup;

class UITreatmentCenter final : public IUIStationView {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 CARD_FLAGS = 0xA78;
	static constexpr UI32 SLOT_FLAGS = 0x200;

	UITreatmentCenter();
	~UITreatmentCenter() override;

	void CreatePage(UI32 page) override;
	void LayoutContent(const Rect& content) override;
	void CreateBottomBar(UI32 page) override;
	void LayoutBottomBar(const Rect& bar) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override;

	// In the barracks, not missing, no tourist.
	static bool CanTreat(const CSimOperative* pOperative);
	// p - level + 10 (p the exposure in percent of its maximum), plus 1000
	// when evolvable, plus 500 when exposure-sick.
	static I32 GetSortKey(const UIOperative* pCard);

	UIOperativeList* GetOperativeList() const { return m_spList; }
	UISlotGroup* GetEvolveSlots() const { return m_spEvolve; }
	UISlotGroup* GetCleanseSlots() const { return m_spCleanse; }

private:
	TSmartPtr<UIOperativeList> m_spList;
	TSmartPtr<UISlotGroup> m_spEvolve;
	TSmartPtr<UISlotGroup> m_spCleanse;
	TSmartPtr<UIBackButtonCtrl> m_spBack;
	TSmartPtr<UIInfoBox> m_spInfo;
};

} // namespace vorn
