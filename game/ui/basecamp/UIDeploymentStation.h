/*
 * UIDeploymentStation.h: the deployment screen ("ui_show_station deployment
 * <drop point>"), where the squad that leaves for the world map is put
 * together. Page 0: the barracks' deployable operatives in a card list
 * across the screen, the deployment slots, the character, and back, the
 * group harmony bar and continue in the bottom bar; page 1, the gear-up:
 * the equipment list, back, the carried weights and deploy. Opening runs
 * "sim prepare_deploy"; continue is enabled once "deploy_min" slots are
 * filled and there is a drop point, and is "deploy" itself when the story
 * phase skips the gear-up; "deploy" runs "ui_worldmap_deploy" and asks for
 * the round output. Back undoes: on page 0 the view closes and the placed
 * operatives are recalled after the wipe-out, on page 1 the bought items
 * are refunded and page 0 shows again. Every name goes into its line
 * quoted. Main thread only.
 */
#pragma once

#include "game/ui/basecamp/UIGroupHarmonyCtrl.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UISlotCtrl.h"
#include "game/ui/basecamp/UIStationView.h"
#include "game/ui/operative/UIEquipmentCtrl.h"

namespace vorn {

class UIDeploymentStation final : public IUIStationView {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 CARD_FLAGS = 0x5278;
	static constexpr UI32 SLOT_FLAGS = 0x280;
	// The hand shows while the drop counter is at most this.
	static constexpr UI32 TUTORIAL_DROPS = 4;

	UIDeploymentStation();
	~UIDeploymentStation() override;

	bool OnBack() override;
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	void CreateContent(const Rect& frame) override;
	UI32 GetPageCount() const override { return 2; }
	void OnPageChanged(UI32 page) override;
	void CreatePage(UI32 page) override;
	void LayoutContent(const Rect& content) override;
	void CreateBottomBar(UI32 page) override;
	void LayoutBottomBar(const Rect& bar) override;

	// Page 0's continue: off below "deploy_min" filled slots or without a
	// drop point.
	void UpdateDeployButton();
	// The operative may join the squad.
	static bool CanDeploy(const CSimOperative* pOperative);

	const String& GetDropPoint() const { return m_sDropPoint; }
	UI32 GetDeployMin() const { return m_nDeployMin; }
	bool SkipsGearUp() const { return m_bSkipGearUp; }
	UIOperativeList* GetOperativeList() const { return m_spList; }
	UISlotGroup* GetSlots() const { return m_spSlots; }
	UIEquipmentCtrl* GetEquipment() const { return m_spEquipment; }
	UINextButtonCtrl* GetContinueButton() const { return m_Continue.Get(); }
	UIGroupHarmonyCtrl* GetHarmonyBar() const { return m_Harmony.Get(); }

private:
	String m_sDropPoint;
	TSmartPtr<UIOperativeList> m_spList;
	TSmartPtr<UISlotGroup> m_spSlots;
	TWeakRef<UIBackButtonCtrl> m_Back0;
	TWeakRef<UINextButtonCtrl> m_Continue;
	TWeakRef<UIGroupHarmonyCtrl> m_Harmony;
	TSmartPtr<UIEquipmentCtrl> m_spEquipment;
	TWeakRef<UIEquipmentWeightsCtrl> m_Weights;
	TWeakRef<UIBackButtonCtrl> m_Back1;
	TWeakRef<UINextButtonCtrl> m_Deploy;
	UI32 m_nDeployMin = 1;
	bool m_bSkipGearUp = false;
};

} // namespace vorn
