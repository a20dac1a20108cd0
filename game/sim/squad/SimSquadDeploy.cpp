// Outfitting the squad at the base camp, selling items back, deploying it
// onto the world map, and the "outfit" and "refund" commands.
#include "game/sim/squad/SimSquad.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/SimLookup.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/stations/SimStationInternal.h"
#include "game/sim/Simulation.h"

#include <limits>

namespace vorn {

namespace {

// The squad's entry of an item under "items" through the child-only lookup:
// an id such as ".." or "" never reaches the squad node or anything else.
CDBNode* ItemEntry(const DBRef& items, const char* item) { return FindSimChild(items, item, &CDBNode::s_ClassDesc); }

} // namespace

// ---- outfit and refund --------------------------------------------------------------

bool CSimSquad::Outfit(const char* item) {
	CSimulation* pSim = SimStn::Simulation();
	if (!pSim)
		return false;
	const CSimItem* pItem = pSim->FindItem(item);
	if (!pItem)
		return pSim->ReportError("outfit: invalid item") != 0;
	if (pItem->GetMaxCount() != 0 && GetItemCount(item, false) >= pItem->GetMaxCount())
		return pSim->ReportError("outfit: can't have any more of that item") != 0;
	const UI32 cost = pItem->GetCost();
	if (UI32(SimStn::PlayerFunds()) < cost)
		return pSim->ReportError("outfit: can't afford item") != 0;
	// The weight of one unit is checked, whatever one purchase adds.
	if (UI64(GetCarriedWeight()) + pItem->GetWeight() > UI64(UI32(GetWeightCapacity())))
		return pSim->ReportError("outfit: too much weight") != 0;
	const UI32 units = pItem->GetCount();
	AddItems(item, units > UI32(std::numeric_limits<I32>::max()) ? std::numeric_limits<I32>::max() : I32(units));
	// Funds are at least the cost here, so the cost fits a signed amount.
	SimStn::AddFunds(-I32(cost));
	return true;
}

bool CSimSquad::RefundPurchases(const char* item, Real32 fFactor, bool bAll) {
	CSimulation* pSim = SimStn::Simulation();
	if (!pSim)
		return false;
	const DBRef items = DBRef(this).GetOrCreateChild("items");
	CDBNode* pEntry = ItemEntry(items, item);
	if (!pEntry)
		return pSim->ReportError("outfit: squad does not have that item") != 0;
	DBRef entry(pEntry);
	const CSimItem* pItem = pSim->FindItem(item);
	if (!pItem) {
		entry.RemoveFromParent();
		return pSim->ReportError("outfit: invalid item") != 0;
	}
	const UI32 per = pItem->GetCount();
	if (per < 1) {
		// No purchase of that size can be given back: the units go without
		// payment, so that selling everything still comes to an end.
		entry.RemoveFromParent();
		return pSim->ReportError("refund: invalid item count") != 0;
	}
	const UI32 held = GetItemCount(item, false);
	// A purchase pays its share of the price; the last one may be partial.
	const auto payment = [&](UI32 units) {
		return SatFromReal<I32>(Real32(units) / Real32(per) * fFactor * Real32(pItem->GetCost()));
	};
	if (!bAll || held <= per) {
		const UI32 units = held < per ? held : per;
		const I32 value = payment(units);
		pSim->GetResources().AddFunds(value);
		if (CSimExpeditionOutput* pOutput = pSim->ModExpeditionOutput(pSim->RoundProgress()))
			pOutput->AddItem(String(item), value);
		if (held <= per)
			entry.RemoveFromParent();
		else
			entry.SetUI32("count", held - per);
		return true;
	}
	// Every purchase at once: a squad may hold billions of units, and paying
	// them back one purchase at a time would take as many steps. Payments
	// are never negative, so one saturated addition gives the same funds.
	const UI32 full = held / per;
	const UI32 rest = held % per;
	const I64 total = I64(full) * payment(per) + (rest ? payment(rest) : 0);
	pSim->GetResources().AddFunds(SatCast<I32>(total));
	if (CSimExpeditionOutput* pOutput = pSim->ModExpeditionOutput(pSim->RoundProgress()))
		pOutput->AddItems(String(item), full + (rest ? 1 : 0), total);
	entry.RemoveFromParent();
	return true;
}

void CSimSquad::RefundAll(Real32 fFactor) {
	const DBRef items = DBRef(this).FindChild("items");
	while (items.IsValid() && items.GetChildCount() > 0) {
		DBRef first = items.GetChild(0);
		const String name = first.GetName();
		if (RefundPurchases(name.GetText(), fFactor, true))
			continue;
		// An entry whose name no lookup reaches ("", "a.b") is refused without
		// a change; it goes, or the loop would never end.
		if (items.GetChildCount() > 0 && items.GetChild(0) == first)
			first.RemoveFromParent();
	}
}

// ---- deployment ---------------------------------------------------------------------------

void CSimSquad::Deploy(const Vec2f& point) {
	m_vLocation = point;
	ClearPath(false);
	const DBRef self(this);
	// The charges of the last expedition are forgotten; nothing is carried.
	self.RemoveChild("op_charges");
	self.RemoveChild("resources");
	CSimulation* pSim = SimStn::Simulation();
	CSimStation* pDeployment = pSim ? pSim->GetDeploymentStation() : nullptr;
	const UI32 count = pDeployment ? pDeployment->GetSlotCount() : 0;
	for (UI32 i = 0; i < count; ++i) {
		const String key = GetOrgSlotKey(i);
		self.SetString(key.GetText(), "");
		CSimOperative* pOperative = pDeployment->GetOperative(i);
		if (!pOperative)
			continue;
		pDeployment->Recall(i, false);
		Assign(pOperative, i);
		pOperative->PrepareDeploy();
		// Written even when the squad's slot was taken and the assignment refused.
		self.SetString(key.GetText(), pOperative->GetId());
	}
	SpawnMapMarkers();
}

void CSimSquad::Land(const Vec2f& point) { m_vLocation = point; }

// ---- commands --------------------------------------------------------------------------------

I32 CSimulation::Command_Outfit(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("outfit: state is not BASECAMP");
	CSimSquad* pSquad = GetSquad();
	if (pSquad && pSquad->Outfit(args[0].GetText()))
		Print("outfit: success");
	// Flow scripts repeat a line until it answers non-zero: a refusal is final.
	return 1;
}

I32 CSimulation::Command_Refund(const TArray<String>& args) {
	if (GetState() != SIMSTATE_BASECAMP)
		return ReportError("refund: state is not BASECAMP");
	CSimSquad* pSquad = GetSquad();
	if (pSquad && pSquad->Refund(args[0].GetText(), 1.0f))
		Print("refund: success");
	return 1;
}

} // namespace vorn
