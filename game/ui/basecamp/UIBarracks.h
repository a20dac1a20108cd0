/*
 * UIBarracks.h: the barracks screen ("ui_show_station barracks"): every
 * operative of the barracks as a card in a grid, with the free places as
 * empty places (a tap on one opens the recruitment screen), the character
 * at the left and the trash can in the grid's last cell. UITrashCan takes
 * any dragged operative card: released on it, the card is taken at once
 * (it never flies back) and the player is asked "popup_yes_no" whether to
 * part with the operative: yes runs "sim unrecruit" for this round's
 * recruit and "sim retire" for any other, then refreshes the screen; no
 * (or back) only refreshes it, so the card grows back in its place. The can lights up while a card hovers over it. Main
 * thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/controls/UICtrl.h"

namespace vorn {

class UIBackButtonCtrl;

class UITrashCan final : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	UITrashCan(IUICtrlDelegate* pOwner, const DBRef& style);
	~UITrashCan() override;

	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;
	bool OnDrop(IUIItem* pDragged, bool bCommit) override;

	// The highlight value the can is drawn with (0..1).
	float GetHighlight() const { return m_fGlow; }

private:
	Color4 m_ColBg;
	Color4 m_ColIcon;
	Color4 m_ColIconHighlight;
};

// The confirmed line and the question the can asks for the operative:
// "sim unrecruit" for this round's recruit, else "sim retire", the id
// quoted, then ";ui_refresh_station".
String TrashCanCommand(const String& id, bool bRecruitedThisRound);
// "retire_body" translated and used as a format of the display name; a
// translation that does not fit is shown as it stands.
StringW TrashCanQuestion(const StringW& displayName);

class UIBarracks final : public IUIStationView {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 CARD_FLAGS = 0x5278;

	UIBarracks();
	~UIBarracks() override;

	void CreatePage(UI32 page) override;
	void LayoutContent(const Rect& content) override;
	void CreateBottomBar(UI32 page) override;
	void LayoutBottomBar(const Rect& bar) override;

	UIOperativeList* GetOperativeList() const { return m_spList; }
	UITrashCan* GetTrashCan() const { return m_TrashCan.Get(); }

private:
	TSmartPtr<UIOperativeList> m_spList;
	TWeakRef<UITrashCan> m_TrashCan;
	TSmartPtr<UIBackButtonCtrl> m_spBack;
};

// The grid's column and row counts for a list content of (w, h): a divisor
// (card size plus spacing) that is not positive counts one column (row);
// counts are clamped before they become integers. Columns are at most the
// item count.
void BarracksGrid(float w, float h, float cardW, float cardH, float spacing, UI32 items, I32& columns, I32& rows);

} // namespace vorn
