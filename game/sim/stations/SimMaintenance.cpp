// Base-camp maintenance: the repairs that bring a drifted campaign back in
// step, run after every state change and when a campaign is bound. Each
// repair is announced as a warning and then made; nothing is refused.
#include "engine/core/text/Runtime.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

// Missing-in-action data whose operatives have all come home or died.
void DropSpentMiaData(const DBRef& list) {
	for (I32 i = list.GetChildCount() - 1; i >= 0; --i) {
		DBRef data = list.GetChild(i);
		if (!IsKindOf(data.Get(), &CSimEventData::s_ClassDesc))
			continue;
		const DBRef ops = data.FindChild("mia_ops");
		if (ops.IsValid() && ops.GetChildCount() == 0)
			data.RemoveFromParent();
	}
}

// The campaign's squad node, whether or not it exists yet.
const char kSquadName[] = "squad";

void ClearSlot(CSimSlotContainer* pContainer, UI32 index) {
	DBRef(pContainer).SetString(CSimSlotContainer::GetSlotKey(index).GetText(), "");
}

} // namespace

I32 CSimulation::MaintainBaseCamp() {
	DropSpentMiaData(m_Campaign.GetOrCreateChild("mia_event_data"));
	if (!HasCampaign())
		return 1;

	// Looked up, never made: a missing station holds nothing to repair, and
	// the campaign's own set-up decides the order its stations are made in.
	CSimStation* pBarracks = FindStation("barracks");
	CSimStation* pDeployment = FindStation("deployment");
	CSimSquad* pSquad = FindSimChild<CSimSquad>(m_Campaign, kSquadName);
	if (!pBarracks)
		return 1;
	const String barracksName = pBarracks->GetName();

	const ESimState state = GetState();
	if ((state == SIMSTATE_BASECAMP || state == SIMSTATE_EVACUATED) && pDeployment) {
		// The squad's slots mirror the deployment station's: same index range.
		for (UI32 j = 0; j < pDeployment->GetSlotCount(); ++j) {
			const String deployed = pDeployment->GetSlotValue(j);
			if (!deployed.IsEmpty()) {
				ReportWarning("[SIM][BASECAMP] Maintenance warning: Deployment slot %d was not empty (%s). Now it is.",
					I32(j), deployed.GetText());
				ClearSlot(pDeployment, j);
			}
			const String member = pSquad ? pSquad->GetSlotValue(j) : String();
			if (!member.IsEmpty()) {
				ReportWarning("[SIM][BASECAMP] Maintenance warning: Squad slot %d was not empty (%s). Now it is.",
					I32(j), member.GetText());
				ClearSlot(pSquad, j);
			}
		}
		for (UI32 i = 0; i < pBarracks->GetOperativeCount(); ++i) {
			CSimOperative* pOperative = pBarracks->GetOperative(i);
			if (!pOperative)
				continue;
			const String& station = pOperative->GetStation();
			if (station == pDeployment->GetName() || station == String(kSquadName)) {
				ReportWarning("[SIM][BASECAMP] Maintenance warning: Operative %s was in. Moved to Barracks.",
					pOperative->GetId().GetText());
				pOperative->SetString("station", barracksName.GetText());
			}
		}
	}

	for (UI32 i = 0; i < pBarracks->GetOperativeCount(); ++i) {
		CSimOperative* pOperative = pBarracks->GetOperative(i);
		if (!pOperative)
			continue;
		const String station = pOperative->GetStation();
		if (station == barracksName)
			continue;
		// A station name that no container answers to would keep the
		// operative out of every slot for good: it goes home the same way.
		const CSimSlotContainer* pContainer = FindSimSlotContainer(this, station.GetText());
		if (!pContainer || !pContainer->HasOperative(pOperative->GetId())) {
			ReportWarning("[SIM] Maintenance warning: Operative %s claims to be in %s, but %s disagrees. Moved to Barracks.",
				pOperative->GetId().GetText(), station.GetText(), station.GetText());
			pOperative->SetString("station", barracksName.GetText());
		}
	}

	CSimSlotContainer* aValidated[] = {
		pDeployment, pSquad, FindStation("hospital"), FindStation("treatment"), FindStation("armory")};
	for (CSimSlotContainer* pContainer : aValidated)
		if (pContainer)
			pContainer->ValidateSlots(true);
	return 1;
}

} // namespace vorn
