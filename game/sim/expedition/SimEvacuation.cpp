// The squad leaving the world map (evacuation, one member coming home) and
// the squad described to a mission.
#include "game/scenario/ScenarioState.h"
#include "game/sim/expedition/SimExpeditionOutput.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

// The simulation of the station host, else the operatives' one, when it
// holds a campaign.
CSimulation* EvacuationSimulation() {
	ISimStationHost* pHost = GetSimStationHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	if (!pSim)
		pSim = GetOperativeSimulation();
	return pSim && pSim->HasCampaign() ? pSim : nullptr;
}

CSimExpeditionOutput* CurrentExpeditionOutput(CSimulation* pSim) {
	return pSim ? pSim->ModExpeditionOutput(pSim->RoundProgress()) : nullptr;
}

UI32 TouristsGuided(const DBRef& profile) { return profile.GetUI32("tourists_guided", 0); }

} // namespace

void CSimSquad::Evacuate() {
	const DBRef self(this);
	CSimulation* pSim = EvacuationSimulation();
	CSimModResources carried = GetResources();
	if (CountActive() > 0) {
		if (pSim) {
			pSim->GetResources().AddMagnitude(carried);
			if (CSimExpeditionOutput* pOutput = CurrentExpeditionOutput(pSim))
				pOutput->ModResources().Add(carried);
		}
		RefundAll(0.5f);
	} else if (pSim) {
		// Nobody can walk: the incapacitated wait where the squad stood, with
		// what it carried, for a rescue the next round places.
		const DBRef action = pSim->QueueForRound("create_mia");
		action.SetVec2("mia_location", GetLocation());
		for (UI32 i = 0; i < GetSlotCount(); ++i) {
			CSimOperative* pOperative = GetOperative(i);
			if (!pOperative || pOperative->GetStatus() != OPSTATUS_INCAPACITATED)
				continue;
			pOperative->SetMissingInAction();
			action.GetOrCreateChild(pOperative->GetId().GetText());
		}
		CSimModResources(action).Add(carried);
	}
	carried.Clear();
	RemoveItems();

	ISimStationHost* pHost = GetSimStationHost();
	const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
	const UI32 guidedBefore = TouristsGuided(profile);
	for (UI32 i = 0; i < GetSlotCount(); ++i)
		ReleaseMember(i);
	if (pHost && UI32(TouristsGuided(profile) - guidedBefore) >= 2)
		pHost->ReportAchievement("tqv_guide_tourists_day");
}

bool CSimSquad::ReleaseMember(UI32 index) {
	if (CSimOperative* pOperative = GetOperative(index)) {
		const DBRef hold(pOperative);
		pOperative->ReturnFromExpedition();
		if (CSimExpeditionOutput* pOutput = CurrentExpeditionOutput(EvacuationSimulation()))
			pOutput->AddOperative(pOperative);
	}
	return Recall(index, false);
}

void CSimSquad::RemoveItems() { DBRef(this).RemoveChild("items"); }

void CSimSquad::FillScenarioInState(const DBRef& inState) {
	const DBRef list = inState.GetOrCreateChild("squad");
	if (list.IsNull())
		return;
	for (UI32 i = 0; i < GetSlotCount(); ++i) {
		CSimOperative* pOperative = GetOperative(i);
		if (!pOperative || pOperative->GetStatus() == OPSTATUS_MIA)
			continue;
		DBRef desc = list.FindChild(pOperative->GetId());
		if (desc.IsValid() && !IsKindOf(desc.Get(), &CScenarioOperativeDesc::s_ClassDesc)) {
			// A record of another kind under the member's name would leave the
			// member out of the mission: it is replaced.
			if (CSimulation* pSim = EvacuationSimulation())
				pSim->ReportWarning("FillScenarioInState: replacing the foreign record of %s", pOperative->GetId().GetText());
			desc.RemoveFromParent();
			desc = DBRef();
		}
		if (desc.IsNull())
			desc = list.CreateChild("scenario_operative_desc", pOperative->GetId().GetText());
		if (IsKindOf(desc.Get(), &CScenarioOperativeDesc::s_ClassDesc))
			pOperative->FillScenarioDesc(desc);
	}
}

} // namespace vorn
