/*
 * UIUpgradeViews.h: the popups that ask the player to confirm an upgrade of
 * a base-camp station: its next level ("popup_upgrade_station": the
 * station's description, the level's cost and a confirm button) and one
 * more operative slot ("popup_upgrade_slot": the slot's picture, its
 * description and a price button). Both draw a title strip with the
 * station's icon, name and the level the offer is about. They do not change
 * the campaign themselves: confirming closes the popup and runs the console
 * line it was opened with once the wipe-out has ended; the close button and
 * the back action run nothing. The campaign is read once, when the popup is
 * made. A station the campaign does not know reads as level 0, upgrade
 * state 1 (nothing to buy) and no cost; a station without a definition
 * under "/game.ui.basecamp_stations" reads as a node without keys. Both lie
 * above the station screens. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "game/sim/round/SimResources.h"
#include "game/ui/controls/UIClaimCtrl.h"
#include "game/ui/controls/UIScrollView.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

class IUIUpgradeView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	// The listener is not owned and may be null.
	IUIUpgradeView(IUIViewCloseListener* pListener, const DBRef& style, const String& station);
	~IUIUpgradeView() override;

	void ApplyStyle(const DBRef& style) override;
	I32 GetViewKind() const override { return UI_VIEW_POPUP; }
	I32 GetLayer() const override { return 400; }
	// Title strip with the station's icon, name and level text; the body
	// in the background colour with the "spatter" pattern over it.
	void DrawFrame(SUIRenderContext& ctx, const Rect& frame) override;
	// Any control's event closes the view with the control's name (the
	// confirm button's is the command) to run after the wipe-out.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;

	const String& GetStation() const { return m_sStation; }
	const StringW& GetDisplayName() const { return m_sDisplayName; }
	const StringW& GetLevelText() const { return m_sLevelText; }
	const SUIImage& GetIcon() const { return m_imgIcon; }
	I32 GetLevel() const { return m_iLevel; }
	I32 GetUpgradeState() const { return m_iUpgradeState; }
	const ISimResources& GetCost() const { return m_cost; }
	const Color4& GetIconBgColor() const { return m_colIconBg; }
	const Color4& GetIconFgColor() const { return m_colIconFg; }
	const DBRef& GetStationDef() const { return m_Def; }
	UIScrollView* GetScrollView() const { return m_ScrollView.Get(); }

	// The upgrade-state values of the station (as the simulation's checks).
	static constexpr I32 STATE_UPGRADABLE = 0;
	static constexpr I32 STATE_MAXED = 1;
	static constexpr I32 STATE_FUNDS = 2;
	static constexpr I32 STATE_HEADQUARTER_LEVEL = 4;

protected:
	// The description under the title strip, in a scroll view of that
	// rectangle; remembered as the view's scroll view.
	UIScrollView* AddDescription(const Rect& rect, const StringW& text);

	String m_sStation;
	StringW m_sDisplayName;
	StringW m_sLevelText;
	SUIImage m_imgIcon;
	I32 m_iLevel = 0;
	I32 m_iUpgradeState = STATE_MAXED;
	TSimResources<DBConstRef> m_cost;
	Color4 m_colIconBg;
	Color4 m_colIconFg;
	DBRef m_Def;
	bool m_bExists = false;
	TWeakRef<UIScrollView> m_ScrollView;
};

class UIUpgradeStationView : public IUIUpgradeView {
	VORN_DECLARE_CLASS()
public:
	// command: the console line that buying the level runs.
	UIUpgradeStationView(IUIViewCloseListener* pListener, const String& station, const String& command);
	~UIUpgradeStationView() override;

	// A 750 x 450 frame: the description, the cost with its extra lines,
	// and the confirm button named with the command.
	void CreateContent(const Rect& frame) override;

	const String& GetCommand() const { return m_sCommand; }
	const StringW& GetDescription() const { return m_sDescription; }
	UICostCtrl* GetCostCtrl() const { return m_CostCtrl.Get(); }

private:
	TWeakRef<UICostCtrl> m_CostCtrl;
	StringW m_sDescription;
	String m_sCommand;
};

class UIUpgradeSlotView : public IUIUpgradeView {
	VORN_DECLARE_CLASS()
public:
	// slotCommand: the command name of the slot that would be added;
	// command: the console line that buying the slot runs.
	UIUpgradeSlotView(IUIViewCloseListener* pListener, const String& station, const String& slotCommand,
	                  const String& command);
	~UIUpgradeSlotView() override;

	// A 750 x 420 frame: the slot's picture, the description beside it and
	// a price button named with the command.
	void CreateContent(const Rect& frame) override;

	const String& GetSlotCommand() const { return m_sSlotCommand; }
	const String& GetCommand() const { return m_sCommand; }
	const StringW& GetDescription() const { return m_sDescription; }
	const SUIImage& GetSlotImage() const { return m_imgSlot; }
	I32 GetPrice() const { return m_iPrice; }
	bool IsAffordable() const { return m_bAffordable; }

private:
	StringW m_sDescription;
	String m_sSlotCommand;
	String m_sCommand;
	SUIImage m_imgSlot;
	I32 m_iPrice = 0;
	bool m_bAffordable = false;
};

} // namespace vorn
