/*
 * Moves operatives in and out of numbered slots while keeping the slot's id and the operative's
 * "station" in agreement. Assign asks the virtual CanAssign first and then writes both sides;
 * Recall undoes both and can pay back the booked fee. An operative is resolved from the slot's id
 * through the barracks, which the SimStn helpers look up again on each call. Without a campaign
 * those helpers yield null, zero or a default name. ValidateSlots only empties slots, so
 * MaintainBaseCamp corrects the operatives' stations before calling it.
 */
#include "game/sim/stations/SimSlotContainer.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/SimLookup.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimStationInternal.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimSlotContainer, CDBNode, "sSsc", "sim_SlotContainer");

namespace {

ISimStationHost* s_pStationHost = nullptr;

const char kBarracksName[] = "barracks";
const char kSlotSquadName[] = "squad";

} // namespace

void SetSimStationHost(ISimStationHost* pHost) { s_pStationHost = pHost; }
ISimStationHost* GetSimStationHost() { return s_pStationHost; }

namespace SimStn {

// The fallback is tried only when the host gives no simulation at all. A host simulation without a
// campaign yields null and does not lead to the operatives' one.
CSimulation* Simulation() {
	CSimulation* pSim = s_pStationHost ? s_pStationHost->GetSimulation() : nullptr;
	if (!pSim)
		pSim = GetOperativeSimulation();
	return pSim && pSim->HasCampaign() ? pSim : nullptr;
}

CSimStation* Barracks() {
	CSimulation* pSim = Simulation();
	return pSim ? pSim->GetBarracksStation() : nullptr;
}

// The fixed name keeps station comparisons working when no barracks can be reached.
String BarracksName() {
	const CSimStation* pBarracks = Barracks();
	return pBarracks ? pBarracks->GetName() : String(kBarracksName);
}

// A negative amount is a charge; without a campaign nothing is booked.
void AddFunds(I32 amount) {
	if (CSimulation* pSim = Simulation())
		pSim->GetResources().AddFunds(amount);
}

I32 PlayerFunds() {
	const CSimulation* pSim = Simulation();
	return pSim ? pSim->GetResources().GetFunds() : 0;
}

} // namespace SimStn

CSimSlotContainer* FindSimSlotContainer(CSimulation* pSimulation, const char* name) {
	if (!pSimulation || !name)
		return nullptr;
	// The squad is not looked up under "stations", so its name is settled before the station
	// search.
	if (String(name) == String(kSlotSquadName))
		return pSimulation->GetSquad();
	return FindSimChild<CSimSlotContainer>(pSimulation->GetCampaignNode().FindChild("stations"), name);
}

String CSimSlotContainer::GetSlotKey(UI32 index) {
	String key;
	key.Format("slot%u", index);
	return key;
}

String CSimSlotContainer::GetSlotValue(UI32 index) const {
	const String empty;
	// The result may point at the local default, so it is copied into the return value before that
	// local goes away.
	return *GetString(GetSlotKey(index).GetText(), &empty);
}

void CSimSlotContainer::SetSlotValue(UI32 index, const String& id) { SetString(GetSlotKey(index).GetText(), id.GetText()); }

CSimOperative* CSimSlotContainer::GetOperative(UI32 index) const {
	const String id = GetSlotValue(index);
	if (id.IsEmpty())
		return nullptr;
	CSimStation* pBarracks = SimStn::Barracks();
	return pBarracks ? pBarracks->FindOperative(id.GetText()) : nullptr;
}

CSimOperative* CSimSlotContainer::FindOperative(const String& id) const {
	for (UI32 i = 0; i < GetSlotCount(); ++i) {
		// The first slot with the id decides: if the barracks does not know it, the answer is null
		// and no later slot is tried.
		if (GetSlotValue(i) == id) {
			CSimStation* pBarracks = SimStn::Barracks();
			return pBarracks ? pBarracks->FindOperative(id.GetText()) : nullptr;
		}
	}
	return nullptr;
}

// Compares the stored text alone, so an id the barracks no longer holds still counts as present.
bool CSimSlotContainer::HasOperative(const String& id) const {
	for (UI32 i = 0; i < GetSlotCount(); ++i)
		if (GetSlotValue(i) == id)
			return true;
	return false;
}

ESimOpCheck CSimSlotContainer::CanAssign(CSimOperative* pOperative, UI32 index) const {
	// Null is refused here too, which lets overrides use the operative once this check has
	// returned OPCHECK_OK.
	if (!pOperative || !(pOperative->GetStation() == SimStn::BarracksName()))
		return OPCHECK_OTHER_STATION;
	if (index >= GetSlotCount())
		return OPCHECK_INVALID_SLOT;
	if (!GetSlotValue(index).IsEmpty())
		return OPCHECK_SLOT_TAKEN;
	return OPCHECK_OK;
}

bool CSimSlotContainer::Assign(CSimOperative* pOperative, UI32 index) {
	// The call is virtual, so a station's ban and funds checks also apply before anything is
	// written.
	if (CanAssign(pOperative, index) != OPCHECK_OK)
		return false;
	SetSlotValue(index, pOperative->GetId());
	pOperative->SetString("station", GetContainerName().GetText());
	if (CSimulation* pSim = SimStn::Simulation())
		pSim->Print("assign: %s assigned to %s", pOperative->GetId().GetText(), GetContainerName().GetText());
	return true;
}

bool CSimSlotContainer::Recall(UI32 index, bool bRefund) {
	const String id = GetSlotValue(index);
	if (id.IsEmpty())
		return false;
	CSimulation* pSim = SimStn::Simulation();
	CSimOperative* pOperative = GetOperative(index);
	// The id names nobody the barracks holds, so there is no station to correct and only the slot
	// is emptied.
	if (!pOperative) {
		if (pSim)
			pSim->ReportError("recall: invalid operative in slot");
		SetSlotValue(index, String());
		return false;
	}
	if (!(pOperative->GetStation() == GetContainerName())) {
		if (pSim)
			pSim->ReportError("recall: operative not placed in correct container");
		// Another container that really holds it keeps its claim; otherwise
		// nobody holds it and the barracks takes it back.
		const CSimSlotContainer* pOther = FindSimSlotContainer(pSim, pOperative->GetStation().GetText());
		if (!pOther || !pOther->HasOperative(pOperative->GetId()))
			pOperative->SetString("station", SimStn::BarracksName().GetText());
		SetSlotValue(index, String());
		return false;
	}
	// "slot_funds" holds the signed amount added on assignment: a booked -500 gives 0 - (-500) =
	// 500 back. The saturating subtraction caps the one value whose negation does not fit,
	// -2147483648, at 2147483647.
	if (bRefund)
		SimStn::AddFunds(SatSub(I32(0), pOperative->GetInt("slot_funds", 0)));
	SetSlotValue(index, String());
	pOperative->SetString("station", SimStn::BarracksName().GetText());
	// Cleared with or without a refund, so that the same booking cannot be paid back by a later
	// recall.
	pOperative->SetInt("slot_funds", 0);
	if (pSim)
		pSim->Print("recall: %s recalled from %s, slot %d", pOperative->GetId().GetText(), GetContainerName().GetText(),
			I32(index));
	return true;
}

bool CSimSlotContainer::RecallOperative(CSimOperative* pOperative, bool bRefund) {
	if (!pOperative)
		return true;
	for (UI32 i = 0; i < GetSlotCount(); ++i)
		if (GetOperative(i) == pOperative)
			return Recall(i, bRefund);
	return false;
}

bool CSimSlotContainer::IsSlotValid(UI32 index) {
	const String id = GetSlotValue(index);
	if (id.IsEmpty())
		return true;
	CSimulation* pSim = SimStn::Simulation();
	const CSimOperative* pOperative = GetOperative(index);
	if (!pOperative) {
		if (pSim)
			pSim->ReportWarning("[SIM] IsSlotValid: invalid operator in slot%d (%s)", I32(index), id.GetText());
		return false;
	}
	if (!(pOperative->GetStation() == GetContainerName())) {
		if (pSim)
			pSim->ReportWarning("[SIM] IsSlotValid: operator in slot%d (%s) claims to be in %s", I32(index), id.GetText(),
				pOperative->GetStation().GetText());
		return false;
	}
	return true;
}

void CSimSlotContainer::ValidateSlots(bool bClear) {
	for (UI32 i = 0; i < GetSlotCount(); ++i) {
		// Evaluated whatever the flag, so the warnings appear on a dry run too.
		const bool bValid = IsSlotValid(i);
		// The operative's "station" is left alone, since another container may rightly hold it.
		if (bClear && !bValid) {
			SetSlotValue(i, String());
			if (CSimulation* pSim = SimStn::Simulation())
				pSim->Print("[SIM] ValidateSlots: cleared slot%d", I32(i));
		}
	}
}

} // namespace vorn
