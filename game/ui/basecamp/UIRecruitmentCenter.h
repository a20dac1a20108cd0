/*
 * UIRecruitmentCenter.h: the recruitment screen ("ui_show_station
 * recruitment"): the round's candidates on the left, priced and under their
 * side label, the barracks with its empty places on the right; dragging a
 * candidate onto the barracks recruits it and dragging this round's recruit
 * back sends it back (the lists' own drops). The character stands at the
 * left, the back button and an info box make the bottom bar. Opening it
 * marks every candidate as seen ("seen_ops" of the campaign's UI node) and
 * shows the drag hand until "drag_tut_recruitment_completed" is set. Main
 * thread only.
 */
#pragma once

#include "game/ui/basecamp/UIStationView.h"

namespace vorn {

class UIBackButtonCtrl;
class UIInfoBox;

class UIRecruitmentCenter final : public IUIStationView {
	VORN_DECLARE_CLASS()
public:
	// Card flags of the two lists.
	static constexpr UI32 CANDIDATE_FLAGS = 0x478;
	static constexpr UI32 BARRACKS_FLAGS = 0x7278;

	UIRecruitmentCenter();
	~UIRecruitmentCenter() override;

	// The base's handling; always taken.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	void CreatePage(UI32 page) override;
	void LayoutContent(const Rect& content) override;
	void CreateBottomBar(UI32 page) override;
	void LayoutBottomBar(const Rect& bar) override;

	// Every operative but one missing in action.
	static bool IsSelectableInBarracks(const CSimOperative* pOperative);

	UIOperativeList* GetCandidates() const { return m_spCandidates; }
	UIOperativeList* GetBarracksList() const { return m_spBarracks; }

private:
	TSmartPtr<UIOperativeList> m_spCandidates;
	TSmartPtr<UIOperativeList> m_spBarracks;
	TSmartPtr<UIBackButtonCtrl> m_spBack;
	TSmartPtr<UIInfoBox> m_spInfo;
};

} // namespace vorn
