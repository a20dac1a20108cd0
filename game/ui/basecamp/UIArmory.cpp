/*
 * Builds the armory screen on the shared station view and turns its events into console lines.
 * CreatePage makes the card list, the box and the character, and LayoutContent places them around
 * the station band. OnCtrlEvent runs an upgrade button's name as a command for the card in the
 * box, refreshes the screen, then gives the box the list's new card for the same operative. The
 * simulation is asked for again at each use and may be null.
 */
#include "game/ui/basecamp/UIArmory.h"

#include "engine/platform/EngineGameApp.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIArmoryCtrl.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationLayout.h"
#include "game/ui/basecamp/UIStationTitle.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIArmory, IUIStationView);

namespace {

CSimulation* ArmoryScreenSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

CSimStation* ArmoryStation() {
	CSimulation* pSim = ArmoryScreenSimulation();
	return pSim ? pSim->GetArmoryStation() : nullptr;
}

// The length test comes first because p[3] is read below. Case is ignored and the blank is
// required: "SIM x" passes, "simple" does not.
bool IsSimLine(const String& name) {
	if (name.GetLength() < 4)
		return false;
	const char* p = name.GetText();
	return (p[0] == 's' || p[0] == 'S') && (p[1] == 'i' || p[1] == 'I') && (p[2] == 'm' || p[2] == 'M') && p[3] == ' ';
}

} // namespace

UIArmory::UIArmory() : IUIStationView(ArmoryStation(), GetUIStyle("view_armory")) {}

UIArmory::~UIArmory() {
	m_spInfo = nullptr;
	m_spBack = nullptr;
	m_spList = nullptr;
}

bool UIArmory::ListFilter(const CSimOperative* pOperative) {
	return pOperative && pOperative->GetStatus() != OPSTATUS_MIA && !pOperative->IsTourist();
}

I32 UIArmory::ListSortKey(const UIOperative* pCard) {
	if (!pCard)
		return 0;
	const SOperativeInfo& info = pCard->GetInfo();
	return (info.m_bWeaponUpgradable ? 1 : 0) + (info.m_bArmorUpgradable ? 1 : 0);
}

void UIArmory::CreatePage(UI32 page) {
	(void)page;
	CSimulation* pSim = ArmoryScreenSimulation();
	m_spList = AddOperativeList(pSim ? pSim->GetBarracksStation() : nullptr, this, GetUIStyle("cardview_operative_hlist"),
		CARD_FLAGS, &UIArmory::ListFilter, false, GetStation());
	m_spList->SetSortKey(&UIArmory::ListSortKey);
	AddChild(m_spList, String("operative_list"), Rect());

	TSmartPtr<UIArmoryCtrl> spCtrl = MakeRef<UIArmoryCtrl>(this, GetStyleChild("armory_ctrl", DBRef()));
	AddChild(spCtrl, String("ac"), Rect());
	// Only a weak link stays here and spCtrl ends with this method, so the box lives through its
	// place among the children.
	m_ArmoryCtrl = spCtrl.Get();

	m_spCharacter = new UIStationCharacter(GetStyleChild("character", DBRef()), GetStationConfig());
	AddChild(m_spCharacter, String("char"), Rect());
}

void UIArmory::LayoutContent(const Rect& content) {
	const SStationBand band = StationBand(content);
	// The box is centred between band.m_fE and the content's right edge: with content from 0 to
	// 1920 and m_fE at 400, cx is 1160 and the box's left edge 685.
	const float cx = band.m_fE + (content.w - (band.m_fE - content.x)) / 2.0f;
	const float cy = content.y + band.m_fF / 2.0f;
	const Rect natural(UIRound(cx - CTRL_WIDTH / 2.0f), UIRound(cy - CTRL_HEIGHT / 2.0f), CTRL_WIDTH, CTRL_HEIGHT);
	const float characterY = content.y - 40.0f;
	const Rect panel = LayoutStationBand(*this, m_spList, content, band, natural, m_spCharacter, characterY);
	if (UIArmoryCtrl* pCtrl = m_ArmoryCtrl.Get())
		pCtrl->SetRect(panel);
	// Placed last, because it needs the left edge of the panel that LayoutStationBand settled on,
	// which may differ from the natural rectangle.
	PlaceStationCharacter(*this, m_spCharacter, band.m_fE + 70.0f, characterY, panel.x);
}

void UIArmory::CreateBottomBar(UI32 page) {
	(void)page;
	m_spBack = new UIBackButtonCtrl(this, GetUIStyle("default.btn_back"));
	AddChild(m_spBack, String("back"), Rect());
	m_spInfo = new UIInfoBox(GetStyleChild("info_box", DBRef()), String("armory_info_box"));
	AddChild(m_spInfo, String("info"), Rect());
}

void UIArmory::LayoutBottomBar(const Rect& bar) { LayoutStationBottomBar(m_spBack, m_spInfo, bar); }

void UIArmory::OnOperativeSelected(UIOperative* pCard) {
	(void)pCard;
	// Refresh reads the held card again, not the selected one, so a selection never changes what
	// the box holds.
	if (UIArmoryCtrl* pCtrl = m_ArmoryCtrl.Get())
		pCtrl->Refresh();
}

I32 UIArmory::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	UIArmoryCtrl* pCtrl = m_ArmoryCtrl.Get();
	UIOperative* pHeld = pCtrl ? pCtrl->GetHeldCard() : nullptr;
	const bool bUpgrade = pSender && pCtrl && pSender->GetParent() == pCtrl && IsKindOf(pSender, &IUIUpgradeCtrl::s_ClassDesc);
	const String name = pSender ? pSender->GetName() : String();
	if (bUpgrade) {
		// The buttons show and price the held card: they act on it, not on
		// whatever the list has selected since.
		if (code == 0 && pHeld) {
			// The button's name is the command with a token in it, "sim upgrade_weapon <op>". The
			// operative's name goes into a copy, so the button keeps the token for its next press.
			String line(name);
			ReplaceOperativeToken(line, pHeld->GetName());
			if (CEngineGameApp* pApp = EngineApp())
				pApp->ExecuteCommand(line.GetText());
		}
		RefreshLists();
		RefreshUpgradeButton();
		RefreshTitle();
	} else if (IUIStationView::OnCtrlEvent(pSender, code) == 0) {
		// The base view did not take the event, so the box is left as it is.
		return 0;
	}
	if (code == 0 && pCtrl && IsSimLine(name)) {
		// The card is looked up by name after the refreshes above. An operative no longer in the
		// list gives null, which empties the box. The box's own name "ac" is no sim line, so the
		// notice below cannot start this block again.
		const String held = pHeld ? pHeld->GetName() : String();
		pCtrl->SetHeldCard(held.IsEmpty() ? nullptr : FindOperativeItem(held));
		pCtrl->NotifyDelegate(pCtrl, UIArmoryCtrl::EVENT_CARD);
	}
	return 1;
}

} // namespace vorn
