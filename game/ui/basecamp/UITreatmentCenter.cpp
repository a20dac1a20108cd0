/*
 * Builds the treatment screen around one station, looked up when the screen is constructed and
 * null when there is no host or simulation. CreatePage sorts the station's slots into two groups
 * and makes the card list, with CanTreat as the filter for all three; LayoutContent later gives
 * the empty rectangles their real places. When a card is dropped on a slot, AllowDrop asks the
 * station first and then the operative, choosing the second check by the name of the slot's parent
 * group.
 */
#include "game/ui/basecamp/UITreatmentCenter.h"

#include "engine/core/containers/Array.h"
#include "game/sim/Simulation.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/basecamp/UIOperativeSlot.h"
#include "game/ui/basecamp/UIScreenButtons.h"
#include "game/ui/basecamp/UIStationCharacter.h"
#include "game/ui/basecamp/UIStationLayout.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>

namespace vorn {

VORN_DEFINE_CLASS(UITreatmentCenter, IUIStationView);

namespace {

constexpr float kTreatmentGroupGap = 14.0f;

// Null without an application host; callers test the result, so the screen can still be built with
// no simulation behind it.
CSimulation* TreatmentSimulation() {
	IUIAppHost* pHost = GetUIAppHost();
	return pHost ? pHost->GetSimulation() : nullptr;
}

CSimStation* TreatmentStation() {
	CSimulation* pSim = TreatmentSimulation();
	return pSim ? pSim->GetTreatmentStation() : nullptr;
}

} // namespace

UITreatmentCenter::UITreatmentCenter() : IUIStationView(TreatmentStation(), GetUIStyle("view_treatment")) {}

// Releases the controls in the reverse of their declaration order, which is also the order
// implicit destruction would use.
UITreatmentCenter::~UITreatmentCenter() {
	m_spInfo = nullptr;
	m_spBack = nullptr;
	m_spCleanse = nullptr;
	m_spEvolve = nullptr;
	m_spList = nullptr;
}

// Null is refused, so callers need no test of their own. The same function filters the card list
// and both slot groups, which keeps what is listed and what a slot accepts in step.
bool UITreatmentCenter::CanTreat(const CSimOperative* pOperative) {
	return pOperative && pOperative->GetStatus() != OPSTATUS_MIA && pOperative->GetStation().Equals(String("barracks")) &&
		   !pOperative->IsTourist();
}

// Works from the card's info for the exposure and level, and from the simulation for the evolve
// check. With exposure 50 of 200 at level 3 the key is 25 - 3 + 10 = 32; the same operative scores
// 1032 when evolvable and 532 when exposure-sick. The two bonuses add up when both apply.
I32 UITreatmentCenter::GetSortKey(const UIOperative* pCard) {
	if (!pCard)
		return 0;
	const SOperativeInfo& info = pCard->GetInfo();
	// Negative values count as 0 before the cast, as they would otherwise turn into huge unsigned
	// numbers. A maximum of 0 gives 0 percent instead of a division by zero, and the 64-bit
	// product cannot overflow.
	const UI32 exposure = UI32(std::max(info.m_iExposure, 0));
	const UI32 maximum = UI32(std::max(info.m_iExposureMax, 0));
	const I32 p = maximum > 0 ? I32(UI64(exposure) * 100u / maximum) : 0;
	I32 key = p - info.m_iLevel + 10;
	// The sort runs when the list refreshes, never while a card draws.
	CSimulation* pSim = TreatmentSimulation();
	const CSimOperative* pOperative = pSim ? pSim->FindOperative(pCard->GetName().GetText()) : nullptr;
	if (pOperative && pOperative->CheckEvolve() == OPCHECK_OK)
		key += 1000;
	if (info.m_iStatus == OPSTATUS_EXPOSED)
		key += 500;
	return key;
}

void UITreatmentCenter::CreatePage(UI32 page) {
	(void)page;
	CSimulation* pSim = TreatmentSimulation();
	CSimStation* pStation = GetStation();
	const ISimStation* pSlots = pStation;
	// These hold the station's own slot indices, not positions within a group, because a station
	// with mixed commands can spread one kind over indices such as 0 and 2.
	TArray<UI32> evolve, cleanse;
	for (UI32 i = 0, count = pSlots ? pSlots->GetMaxCapacity() : 0; i < count; ++i) {
		String command;
		I32 argument = 0;
		// A slot without a command, or with one that is neither of the two below, ends up in no
		// group and is not shown.
		if (!pSlots->GetTopSlotCommand(i, command, argument))
			continue;
		if (command.Equals(String("evolve")))
			evolve.Add(i);
		else if (command.Equals(String("cleanse")))
			cleanse.Add(i);
	}
	m_spEvolve = new UISlotGroup(GetStyleChild("evolve_slots", DBRef()));
	// AllowDrop compares the group's name with this string, so both places must change together;
	// under another name the group's drops would skip the evolve check and be accepted.
	AddChild(m_spEvolve, String("evolve_slots"), Rect());
	m_spCleanse = new UISlotGroup(GetStyleChild("cleanse_slots", DBRef()));
	AddChild(m_spCleanse, String("cleanse_slots"), Rect());
	m_spEvolve->CreateOperativeSlots(this, pStation, evolve, SLOT_FLAGS, &UITreatmentCenter::CanTreat);
	m_spCleanse->CreateOperativeSlots(this, pStation, cleanse, SLOT_FLAGS, &UITreatmentCenter::CanTreat);

	m_spList = AddOperativeList(pSim ? pSim->GetBarracksStation() : nullptr, this, GetUIStyle("cardview_treatment"),
		CARD_FLAGS, &UITreatmentCenter::CanTreat, false, pStation);
	m_spList->SetSortKey(&UITreatmentCenter::GetSortKey);
	AddChild(m_spList, String("operative_list"), Rect());

	m_spCharacter = new UIStationCharacter(GetStyleChild("character", DBRef()), GetStationConfig());
	AddChild(m_spCharacter, String("char"), Rect());
}

void UITreatmentCenter::LayoutContent(const Rect& content) {
	const SStationBand band = StationBand(content);
	const Rect natural(band.m_fBandX, band.m_fBandY, STATION_BAND_WIDTH, STATION_BAND_HEIGHT);
	const float characterY = content.y - 50.0f;
	const Rect slots = LayoutStationBand(*this, m_spList, content, band, natural, m_spCharacter, characterY);
	if (m_spEvolve && m_spCleanse) {
		const UI32 ne = m_spEvolve->GetChildCount(), nc = m_spCleanse->GetChildCount();
		// One kind alone takes the whole band; with none both are 0 wide.
		float evolveW = 0.0f, cleanseW = 0.0f;
		if (ne > 0 && nc > 0) {
			// Each group's share follows its slot count, less half the gap, and the second takes
			// what is left, so rounding never changes the total. With 3 evolve and 1 cleanse slots
			// in 940 pixels: 705 - 7 = 698, then 940 - 712 = 228.
			evolveW = UIRound(float(ne) / float(ne + nc) * slots.w) - kTreatmentGroupGap / 2.0f;
			cleanseW = slots.w - (evolveW + kTreatmentGroupGap);
		} else if (ne > 0) {
			evolveW = slots.w;
		} else if (nc > 0) {
			cleanseW = slots.w;
		}
		const float cleanseX = ne > 0 && nc > 0 ? slots.x + evolveW + kTreatmentGroupGap : slots.x;
		m_spEvolve->SetRect(Rect(slots.x, slots.y, evolveW, slots.h));
		m_spCleanse->SetRect(Rect(cleanseX, slots.y, cleanseW, slots.h));
	}
	PlaceStationCharacter(*this, m_spCharacter, band.m_fE + 100.0f, characterY, slots.x);
}

void UITreatmentCenter::CreateBottomBar(UI32 page) {
	(void)page;
	m_spBack = new UIBackButtonCtrl(this, GetUIStyle("default.btn_back"));
	AddChild(m_spBack, String("back"), Rect());
	m_spInfo = new UIInfoBox(GetStyleChild("info_box", DBRef()), String("spa_info_box"));
	AddChild(m_spInfo, String("info"), Rect());
}

void UITreatmentCenter::LayoutBottomBar(const Rect& bar) { LayoutStationBottomBar(m_spBack, m_spInfo, bar); }

// Returning true lets the drop go on. A drop that yields no operative is not judged here and
// passes.
bool UITreatmentCenter::AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) {
	const SSlotDrop drop = ReadSlotDrop(pCtrl, pDragged);
	if (!drop.m_pOperative)
		return true;
	const ISimStation* pStation = GetStation();
	// Only the ban and the missing funds are answered from this code; other results fall through
	// to the group's own check, which has the more exact hints. Without a station the result
	// counts as OK.
	const ESimOpCheck code = pStation ? pStation->CanAssign(drop.m_pOperative, drop.m_pSlot->GetIndex()) : OPCHECK_OK;
	if (code == OPCHECK_BANNED) {
		ShowStationHint(String("tut_spa_refuse"));
		return false;
	}
	if (code == OPCHECK_FUNDS) {
		ShowStationHint(String("tut_spa_no_funds"));
		return false;
	}
	IUIItem* pGroup = drop.m_pSlot->GetParent();
	const String group = pGroup ? pGroup->GetName() : String();
	if (group.Equals(String("evolve_slots"))) {
		switch (drop.m_pOperative->CheckEvolve()) {
		case OPCHECK_OK:
			return true;
		case OPCHECK_MAXED:
			ShowStationHint(String("tut_spa_evolve_max_level"));
			return false;
		case OPCHECK_STATION_LEVEL:
			ShowStationHint(String("tut_spa_evolve_no_level"));
			return false;
		case OPCHECK_EXPOSURE:
			ShowStationHint(String("tut_spa_evolve_no_exp"));
			return false;
		// Any other reason refuses the card silently, since there is no hint text for it here.
		default:
			return false;
		}
	}
	if (group.Equals(String("cleanse_slots"))) {
		switch (drop.m_pOperative->CheckCleanse()) {
		case OPCHECK_OK:
			return true;
		case OPCHECK_EXPOSURE:
			ShowStationHint(String("tut_spa_cleanse_no_exp"));
			return false;
		default:
			return false;
		}
	}
	return true;
}

} // namespace vorn
