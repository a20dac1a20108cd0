/*
 * Runs the deployment screen in two pages: page 0 fills the slots with operatives from the
 * barracks, page 1 hands out equipment. The screen changes the simulation mostly through console
 * lines, and reads slots and items back from it to decide what to enable or undo. CreateContent
 * stores the drop point and the story phase's limits before the pages use them. A slot event then
 * updates the continue button and the cards, and leaving a page backwards undoes what was done on
 * it: recalls on page 0, refunds on page 1.
 */
#include "game/ui/basecamp/UIDeploymentStation.h"

#include "engine/db/console/CommandLine.h"
#include "engine/platform/EngineGameApp.h"
#include "game/sim/Simulation.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIGroupHarmonyCtrl.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationLayout.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIEquipmentCtrl.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UIDeploymentStation, IUIStationView);

namespace {

constexpr float kDeploySlotsWidth = 840.0f;
constexpr float kEquipmentHeight = 550.0f;
constexpr float kHarmonyWidth = 420.0f;

CSimulation* DeploySimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

CSimStation* DeployStation() {
	CSimulation* pSim = DeploySimulation();
	return pSim ? pSim->GetDeploymentStation() : nullptr;
}

void RunDeployLine(const String& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

// Joins the line to the text with ";" between lines.
void AppendLine(String& text, const String& line) {
	// No separator goes before the first line, so the text has no leading ";" and stays empty when
	// nothing is appended, which OnBack tests before running refunds.
	if (!text.IsEmpty())
		text.Append(";");
	text.Append(line);
}

// The slots report a changed occupant under their names, "slot_" and the
// place, in any letter case.
bool IsSlotEvent(const String& name) {
	static const char kPrefix[] = "slot_";
	if (name.GetLength() < 5)
		return false;
	for (I32 i = 0; i < 5; ++i) {
		char c = name.GetText()[i];
		// Lowers ASCII letters only, which is enough for the prefix. "Slot_2" matches, while
		// "slots" fails at its fifth character.
		if (c >= 'A' && c <= 'Z')
			c = char(c - 'A' + 'a');
		if (c != kPrefix[i])
			return false;
	}
	return true;
}

} // namespace

UIDeploymentStation::UIDeploymentStation() : IUIStationView(DeployStation(), GetUIStyle("view_deploy")) {
	SetDisplayName(String("deploy_page0_title"));
}

UIDeploymentStation::~UIDeploymentStation() {
	m_Deploy = nullptr;
	m_Back1 = nullptr;
	m_Weights = nullptr;
	m_spEquipment = nullptr;
	m_Harmony = nullptr;
	m_Continue = nullptr;
	m_Back0 = nullptr;
	m_spSlots = nullptr;
	m_spList = nullptr;
}

// Serves as the filter for both the list and the slots, so that both apply the same condition. A
// null operative does not pass.
bool UIDeploymentStation::CanDeploy(const CSimOperative* pOperative) {
	return pOperative && pOperative->CheckDeploy() == OPCHECK_OK;
}

void UIDeploymentStation::CreateContent(const Rect& frame) {
	m_sDropPoint = GetArgument();
	// Prepares the simulation for this drop point before anything is read from it or any control
	// is made.
	RunDeployLine(SCommandLine("sim").AddWord("prepare_deploy").AddQuoted(m_sDropPoint.GetText()));
	CSimulation* pSim = DeploySimulation();
	const DBConstRef phase = pSim ? pSim->GetStoryPhaseDef() : DBConstRef();
	// Without a valid story phase one operative is enough and the gear page is kept. Both values
	// are set before the base class's CreateContent, so they are ready when CreateBottomBar needs
	// them.
	m_nDeployMin = phase.IsValid() ? phase.GetUI32("deploy_min", 1) : 1;
	m_bSkipGearUp = phase.IsValid() && phase.GetBool("skip_gear_up", false);
	IUIStationView::CreateContent(frame);
}

void UIDeploymentStation::CreatePage(UI32 page) {
	CSimulation* pSim = DeploySimulation();
	if (page == 1) {
		m_spEquipment = new UIEquipmentCtrl(this);
		AddChild(m_spEquipment, String(), Rect());
		// Page 1 holds the equipment control alone; everything below belongs to page 0.
		return;
	}
	CSimStation* pStation = GetStation();
	m_spList = AddOperativeList(pSim ? pSim->GetBarracksStation() : nullptr, this, GetUIStyle("cardview_operative_hlist"),
		CARD_FLAGS, &UIDeploymentStation::CanDeploy, false, pStation);
	AddChild(m_spList, String("operative_list"), Rect());

	m_spSlots = new UISlotGroup(GetStyleChild("slots", DBRef()));
	AddChild(m_spSlots, String("deploy_slots"), Rect());
	const ISimStation* pSlots = pStation;
	m_spSlots->CreateOperativeSlots(this, pStation, pSlots ? pSlots->GetSlotCount() : 0, SLOT_FLAGS,
		&UIDeploymentStation::CanDeploy);

	m_spCharacter = new UIStationCharacter(GetStyleChild("character", DBRef()), GetStationConfig());
	AddChild(m_spCharacter, String("char"), Rect());

	const DBRef ui = pSim ? pSim->GetUINode() : DBRef();
	// A missing node or entry counts as no drops so far. The tutorial links the list to the slots,
	// so both must have been created by now.
	const UI32 drops = ui.IsValid() ? ui.GetUI32("deploy_slots_successful_drops", 0) : 0;
	if (drops <= TUTORIAL_DROPS)
		SetDragTutorial(m_spList, m_spSlots);
}

// Each page gets its own back and next buttons, held by weak references. That is why the layout
// and UpdateDeployButton test each one before using it.
void UIDeploymentStation::CreateBottomBar(UI32 page) {
	TSmartPtr<UIBackButtonCtrl> spBack(new UIBackButtonCtrl(this, GetUIStyle("default.btn_back")));
	AddChild(spBack, String("back"), Rect());
	TSmartPtr<UINextButtonCtrl> spNext(new UINextButtonCtrl(this, GetUIStyle("default.btn_next")));
	if (page == 1) {
		m_Back1 = spBack.Get();
		TSmartPtr<UIEquipmentWeightsCtrl> spWeights(new UIEquipmentWeightsCtrl(GetStyleChild("weights", DBRef())));
		AddChild(spWeights, String(), Rect());
		m_Weights = spWeights.Get();
		AddChild(spNext, String("deploy"), Rect());
		m_Deploy = spNext.Get();
		return;
	}
	m_Back0 = spBack.Get();
	TSmartPtr<UIGroupHarmonyCtrl> spHarmony(new UIGroupHarmonyCtrl(GetStyleChild("harmony", DBRef())));
	AddChild(spHarmony, String(), Rect());
	m_Harmony = spHarmony.Get();
	// When the phase skips the gear page, this button takes the name "deploy", so OnCtrlEvent
	// deploys straight from page 0 and never switches to page 1.
	AddChild(spNext, String(m_bSkipGearUp ? "deploy" : "gear_up"), Rect());
	m_Continue = spNext.Get();
	// Sets the button's first state, since slots may already be filled and no slot event has
	// arrived yet.
	UpdateDeployButton();
}

void UIDeploymentStation::UpdateDeployButton() {
	UINextButtonCtrl* pContinue = m_Continue.Get();
	if (!pContinue)
		return;
	const ISimStation* pStation = GetStation();
	UI32 filled = 0;
	for (UI32 i = 0, count = pStation ? pStation->GetSlotCount() : 0; i < count; ++i)
		filled += pStation->GetOperative(i) ? 1 : 0;
	// With a minimum of 4 and 3 filled slots the button stays disabled, and so it does without a
	// drop point, however many are filled.
	pContinue->SetEnabled(filled >= m_nDeployMin && !m_sDropPoint.IsEmpty());
}

I32 UIDeploymentStation::OnCtrlEvent(IUICtrl* pSender, I32 code) {
	const String name = pSender ? pSender->GetName() : String();
	if (name.Equals(String("back")))
		return OnBack() ? 1 : 0;
	if (name.Equals(String("deploy"))) {
		RunDeployLine(SCommandLine("ui_worldmap_deploy").AddQuoted(m_sDropPoint.GetText()));
		CSimulation* pSim = DeploySimulation();
		const DBRef ui = pSim ? pSim->GetUINode() : DBRef();
		// Set after the deploy line has been issued, on a node fetched anew from the simulation.
		if (ui.IsValid())
			ui.SetBool("show_round_output", true);
		return 1;
	}
	if (name.Equals(String("gear_up"))) {
		SetPage(1);
		return 1;
	}
	if (IsSlotEvent(name)) {
		UpdateDeployButton();
		RefreshLists();
		// The fade-out is applied after RefreshLists, so that it acts on the refreshed cards. It
		// covers the occupants of all operative slots, not just the one that reported, because the
		// refresh concerns the whole list.
		for (UI32 i = 0; m_spSlots && i < m_spSlots->GetChildCount(); ++i) {
			IUISlotCtrl* pSlot = m_spSlots->GetSlot(i);
			if (pSlot && IsKindOf(pSlot, &UIOperativeSlot::s_ClassDesc) && pSlot->GetOccupant())
				SetOperativeAnimState(pSlot->GetOccupant()->GetName(), OPANIM_FADE_OUT);
		}
		return 1;
	}
	return IUIStationView::OnCtrlEvent(pSender, code);
}

bool UIDeploymentStation::OnBack() {
	if (GetCurrentPage() == 0) {
		String recalls;
		const ISimStation* pStation = GetStation();
		// Every filled slot gets its own recall line by index. With slots 0 and 2 filled the text
		// holds two lines, for 0 and for 2, joined by ";". Without operatives it is empty and the
		// screen closes all the same.
		for (UI32 i = 0, count = pStation ? pStation->GetSlotCount() : 0; i < count; ++i)
			if (pStation->GetOperative(i))
				AppendLine(recalls, SCommandLine("sim").AddWord("recall").AddQuoted("deployment").AddUInt(i));
		CloseWithCommand(recalls);
		return true;
	}
	if (GetCurrentPage() == 1) {
		String refunds;
		CSimulation* pSim = DeploySimulation();
		CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
		for (UI32 i = 0, count = pSim ? pSim->GetItemCount() : 0; i < count && pSquad; ++i) {
			const CSimItem* pItem = pSim->GetItem(i);
			if (!pItem)
				continue;
			const UI32 carried = static_cast<const ISimSquad*>(pSquad)->GetItemCount(pItem->GetId().GetText(), false);
			// One refund line gives back one piece, so an item carried three times needs three
			// lines.
			for (UI32 k = 0; k < carried; ++k)
				AppendLine(refunds, SCommandLine("sim").AddWord("refund").AddQuoted(pItem->GetId().GetText()));
		}
		if (!refunds.IsEmpty())
			RunDeployLine(refunds);
		// The refunds are issued before the switch, so page 0 returns with the equipment given
		// back.
		SetPage(0);
		return true;
	}
	return false;
}

void UIDeploymentStation::OnPageChanged(UI32 page) {
	if (page == 0) {
		SetDisplayName(String("deploy_page0_title"));
	} else if (page == 1) {
		SetDisplayName(String("deploy_page1_title"));
		if (m_spEquipment)
			m_spEquipment->Reveal();
	}
}

void UIDeploymentStation::LayoutContent(const Rect& content) {
	const SStationBand band = StationBand(content);
	const float d = UIRound(content.w * 0.25f);
	// The slots' preferred place is centred in the width left after a quarter of the content. With
	// content.w = 1600, d is 400 and the slots start at band.m_fE + 600 - 420 = band.m_fE + 180.
	const Rect natural(UIRound(band.m_fE + (content.w - d) / 2.0f - kDeploySlotsWidth / 2.0f), band.m_fBandY,
		kDeploySlotsWidth, STATION_BAND_HEIGHT);
	const float characterY = content.y - 60.0f;
	// The returned rectangle is the one to use, not the preferred one: the character below is
	// placed against its left edge.
	const Rect slots = LayoutStationBand(*this, m_spList, content, band, natural, m_spCharacter, characterY);
	if (m_spSlots)
		m_spSlots->SetRect(slots);
	PlaceStationCharacter(*this, m_spCharacter, band.m_fE + 70.0f, characterY, slots.x);
	if (m_spEquipment) {
		const Rect screen = GetViewportRect();
		// The control spans the whole viewport but is centred on the content, so its x may lie
		// left of the content. A content at 100 with a width of 1000 in a viewport of 1920 gives
		// 100 + 500 - 960 = -360.
		m_spEquipment->SetRect(Rect(UIRound(content.x + content.w / 2.0f - screen.w / 2.0f),
			UIRound(content.y + content.h / 2.0f - kEquipmentHeight / 2.0f), screen.w, kEquipmentHeight));
	}
}

void UIDeploymentStation::LayoutBottomBar(const Rect& bar) {
	// Harmony on page 0 and weights on page 1 share this place, as the two pages' buttons share
	// theirs, so nothing shifts when the page changes. A bar 1600 wide puts it from 590 to 1010.
	const Rect middle(UIRound(bar.x + bar.w / 2.0f - kHarmonyWidth / 2.0f), UIRound(bar.y), kHarmonyWidth, bar.h);
	const Rect right(bar.x + bar.w - 200.0f, bar.y, 200.0f, bar.h);
	const Rect left(bar.x, bar.y, 200.0f, bar.h);
	if (UIBackButtonCtrl* pBack = m_Back0.Get())
		pBack->SetRect(left);
	if (UIBackButtonCtrl* pBack = m_Back1.Get())
		pBack->SetRect(left);
	if (UINextButtonCtrl* pNext = m_Continue.Get())
		pNext->SetRect(right);
	if (UINextButtonCtrl* pNext = m_Deploy.Get())
		pNext->SetRect(right);
	if (UIGroupHarmonyCtrl* pHarmony = m_Harmony.Get())
		pHarmony->SetRect(middle);
	if (UIEquipmentWeightsCtrl* pWeights = m_Weights.Get())
		pWeights->SetRect(middle);
}

} // namespace vorn
