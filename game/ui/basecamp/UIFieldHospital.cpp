/*
 * Fills the hospital screen with two linked controls, a card list fed by the barracks and a slot
 * group fed by the hospital station, and decides which card may land in which slot. CanHospitalize
 * is the shared filter handed to both controls; AllowDrop then asks the simulation about one
 * operative and one slot. The simulation is looked up through the app host when it is needed, and
 * without one the stations are null and the slot count is 0.
 */
#include "game/ui/basecamp/UIFieldHospital.h"

#include "engine/db/console/CommandRegistry.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationLayout.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UIFieldHospital, IUIStationView);

namespace {

CSimulation* HospitalSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

CSimStation* HospitalStation() {
	CSimulation* pSim = HospitalSimulation();
	return pSim ? pSim->GetHospitalStation() : nullptr;
}

} // namespace

// The station comes from a free function because the base constructor needs it before this
// object's own members exist.
UIFieldHospital::UIFieldHospital() : IUIStationView(HospitalStation(), GetUIStyle("view_hospital")) {}

UIFieldHospital::~UIFieldHospital() {
	m_spInfo = nullptr;
	m_spBack = nullptr;
	m_spSlots = nullptr;
	m_spList = nullptr;
}

// The null test comes first, so the later conditions can read the operative. An operative whose
// station is no longer "barracks" fails, whatever the wound.
bool UIFieldHospital::CanHospitalize(const CSimOperative* pOperative) {
	return pOperative && pOperative->GetTrauma() != 0 && pOperative->GetStation().Equals(String("barracks")) &&
		   pOperative->GetStatus() != OPSTATUS_MIA && !pOperative->IsTourist();
}

I32 UIFieldHospital::GetSortKey(const UIOperative* pCard) { return pCard ? pCard->GetInfo().m_iTrauma : 0; }

void UIFieldHospital::CreatePage(UI32 page) {
	(void)page;
	CSimulation* pSim = HospitalSimulation();
	CSimStation* pStation = GetStation();
	// The cards come from the barracks, while the last argument is the hospital's own station.
	// Swapping them would leave the list empty, since CanHospitalize only accepts operatives
	// stationed in the barracks.
	m_spList = AddOperativeList(pSim ? pSim->GetBarracksStation() : nullptr, this, GetUIStyle("cardview_hospital"),
		CARD_FLAGS, &UIFieldHospital::CanHospitalize, false, pStation);
	m_spList->SetSortKey(&UIFieldHospital::GetSortKey);
	AddChild(m_spList, String("operative_list"), Rect());

	m_spSlots = new UISlotGroup(GetStyleChild("slots", DBRef()));
	AddChild(m_spSlots, String("hospital_slots"), Rect());
	const ISimStation* pSlots = pStation;
	m_spSlots->CreateOperativeSlots(this, pStation, pSlots ? pSlots->GetMaxCapacity() : 0, SLOT_FLAGS,
		&UIFieldHospital::CanHospitalize);

	m_spCharacter = new UIStationCharacter(GetStyleChild("character", DBRef()), GetStationConfig());
	AddChild(m_spCharacter, String("char"), Rect());

	const DBRef ui = pSim ? pSim->GetUINode() : DBRef();
	// A missing node or entry counts as 0 drops, so a new campaign gets the hand: counts 0, 1 and
	// 2 show it, 3 does not.
	const UI32 drops = ui.IsValid() ? ui.GetUI32("hospital_slots_successful_drops", 0) : 0;
	if (drops <= TUTORIAL_DROPS)
		SetDragTutorial(m_spList, m_spSlots);
}

void UIFieldHospital::LayoutContent(const Rect& content) {
	const SStationBand band = StationBand(content);
	const Rect natural(band.m_fBandX, band.m_fBandY, STATION_BAND_WIDTH, STATION_BAND_HEIGHT);
	const float characterY = content.y - 50.0f;
	// The band must be laid out first: the rectangle it returns places the slots, and its left
	// edge is needed to place the character.
	const Rect slots = LayoutStationBand(*this, m_spList, content, band, natural, m_spCharacter, characterY);
	if (m_spSlots)
		m_spSlots->SetRect(slots);
	PlaceStationCharacter(*this, m_spCharacter, band.m_fE + 80.0f, characterY, slots.x);
}

void UIFieldHospital::CreateBottomBar(UI32 page) {
	(void)page;
	m_spBack = new UIBackButtonCtrl(this, GetUIStyle("default.btn_back"));
	AddChild(m_spBack, String("back"), Rect());
	m_spInfo = new UIInfoBox(GetStyleChild("info_box", DBRef()), String("hospital_info_box"));
	AddChild(m_spInfo, String("info"), Rect());
}

void UIFieldHospital::LayoutBottomBar(const Rect& bar) { LayoutStationBottomBar(m_spBack, m_spInfo, bar); }

void UIFieldHospital::OnUICommand(Event_UserCommand& e) {
	IUIStationView::OnUICommand(e);
	if (e.id == UI_CMD_REFRESH_STATION && m_spSlots)
		m_spSlots->RefreshActions();
}

// True means no objection, so drops that don't bring an operative to one of this screen's slots
// pass at once. A ban or missing funds is refused with a hint; any other code leaves the decision
// to CheckHeal, which refuses without one.
bool UIFieldHospital::AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) {
	const SSlotDrop drop = ReadSlotDrop(pCtrl, pDragged);
	if (!drop.m_pOperative)
		return true;
	// The name must stay the one CreatePage gives the slot group, or the checks below would be
	// skipped.
	IUIItem* pGroup = drop.m_pSlot->GetParent();
	if (!pGroup || !pGroup->GetName().Equals(String("hospital_slots")))
		return true;
	const ISimStation* pStation = GetStation();
	const ESimOpCheck code = pStation ? pStation->CanAssign(drop.m_pOperative, drop.m_pSlot->GetIndex()) : OPCHECK_OK;
	if (code == OPCHECK_BANNED) {
		ShowStationHint(String("tut_hospital_refuse"));
		return false;
	}
	if (code == OPCHECK_FUNDS) {
		ShowStationHint(String("tut_hospital_no_funds"));
		return false;
	}
	return drop.m_pOperative->CheckHeal() == OPCHECK_OK;
}

} // namespace vorn
