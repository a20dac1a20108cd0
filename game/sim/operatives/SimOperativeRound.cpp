// What a base-camp round, a station slot, a deployment, a loss on the world
// map and a homecoming do to one operative. Everything campaign-wide goes
// through the simulation installed for the operatives; without one (or
// without a campaign) the outputs, funds, tags and graveyard are skipped.
#include "engine/platform/MathDevice.h"
#include "game/sim/SimRandom.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/stations/SimStation.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

namespace vorn {

namespace {

// Applies the campaign's turning points to one operative by changing its stored keys and calling
// hooks on the effect cards it carries. The round and homecoming hooks walk trait and mutation
// names through one shared helper, which also tells the card who carries it. The slot and
// deployment hooks go over the operative's own effect list instead. Campaign-wide results such as
// funds, tags and the graveyard need a simulation with a campaign.
const char* const s_apszEffectKeys[2] = {"effect_a", "effect_b"};

CSimulation* RoundSimulation() {
	CSimulation* pSim = GetOperativeSimulation();
	return pSim && pSim->HasCampaign() ? pSim : nullptr;
}

// Calls visit with each effect card of the named traits or mutations, in
// name order and "effect_a" before "effect_b".
template <class F> void ForEachCarriedEffect(const TArray<String>& names, const DBConstRef& definitions, F visit) {
	CSimulation* pSim = RoundSimulation();
	if (!pSim)
		return;
	for (UI32 i = 0; i < names.GetCount(); ++i) {
		// A name without a definition is skipped, and so is an unset or unknown effect. With names
		// "a,b", where a has both effects and b only "effect_b", visit runs three times: twice for
		// a, then once for b. A name listed twice is visited twice.
		const DBConstRef definition(FindSimChild(definitions, names[i].GetText(), &CDBNode::s_ClassDesc));
		if (!definition.IsValid())
			continue;
		for (const char* key : s_apszEffectKeys) {
			const String& effect = definition.GetString(key, EmptyString());
			if (!IsValidSimId(effect))
				continue;
			if (ISimOperativeEffect* pEffect = pSim->FindOperativeEffect(effect.GetText()))
				visit(pEffect, names[i]);
		}
	}
}

} // namespace

void CSimOperative::RecordTouristLeft(CSimRoundOutput* pOutput, const String& id) {
	// Get-or-create keeps the record idempotent: the same id entered twice in one output leaves a
	// single child.
	if (pOutput && IsValidSimId(id))
		DBRef(pOutput).GetOrCreateChild("tourist_left").GetOrCreateChild(id.GetText());
}

void CSimOperative::RoundUpdate() {
	CSimulation* pSim = RoundSimulation();
	// A tourist who is not missing leaves in this update, so none of the steps below apply. The
	// departure is recorded before the move to the graveyard.
	if (IsTourist() && GetStatus() != OPSTATUS_MIA) {
		if (pSim) {
			RecordTouristLeft(pSim->ModRoundOutput(pSim->RoundProgress()), GetId());
			pSim->MoveToGraveyard(this);
		}
		return;
	}
	// Rebuilt from the cards each round, so the modifiers never grow.
	SetInt("health_max_mod", 0);
	SetInt("morale_max_mod", 0);
	if (pSim) {
		ApplyRoundHooks(SplitCommaList(GetTraits()), pSim->GetTraitDefs(), true);
		ApplyRoundHooks(SplitCommaList(GetMutations()), pSim->GetMutationDefs(), false);
	}
	// The resets have to follow the hooks, so that they see this round's modifiers and not the
	// zeros written above.
	ResetHealth();
	ResetMorale();

	if (GetStatus() == OPSTATUS_EXPOSED)
		SetUInt("status", OPSTATUS_ACTIVE);
	else if (GetStoredStatus() != OPSTATUS_ACTIVE)
		return;
	// An operative whose exposed status was just lifted gets here too, so it can be exposed again
	// in the same round if its exposure is still at the maximum.
	if (GetExposure() < GetStats().exposure_max)
		return;
	const Real r = CampaignRandom()->RandomUnit();
	// The chance grows by a tenth per level: at level 3 a roll of 0.25 exposes the operative and
	// 0.35 does not.
	if (r <= Real(GetLevel()) * 0.1f)
		SetUInt("status", OPSTATUS_EXPOSED);
}

void CSimOperative::ApplyRoundHooks(const TArray<String>& names, const DBConstRef& definitions, bool bIsTrait) {
	ForEachCarriedEffect(names, definitions, [&](ISimOperativeEffect* pEffect, const String& carrier) {
		pEffect->ApplyHealth(this);
		pEffect->ApplyMorale(this);
		pEffect->ApplyRecovery(this, carrier, bIsTrait);
	});
}

void CSimOperative::SlotUpdate() {
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->OnSlotRound(this);
}

void CSimOperative::PrepareDeploy() {
	const TArray<ISimOperativeEffect*> effects = GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->OnDeploy(this);
	// Taken after the hooks, so trauma that a card changes on deployment is already part of the
	// stored starting value.
	SetUInt("deploy_trauma", GetTrauma());
}

void CSimOperative::SetMissingInAction() {
	// The status changes even without a campaign; only the tourist tag depends on one.
	SetUInt("status", OPSTATUS_MIA);
	if (IsTourist())
		if (CSimulation* pSim = RoundSimulation())
			pSim->ModifyPlayerTags(String("tourists_mia"));
}

void CSimOperative::ReturnFromExpedition() {
	CSimulation* pSim = RoundSimulation();
	const I32 reward = GetTouristReward();
	// A reward of 0 or less pays nothing and counts no guided tourist, but the return hooks below
	// still run.
	if (reward >= 1 && pSim) {
		pSim->GetResources().AddFunds(reward);
		pSim->ModifyPlayerTags(String("tourists_guided"));
		ISimStationHost* pHost = GetSimStationHost();
		const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
		// The profile keeps its own running count beside the campaign tag; a missing key counts as
		// 0, so the first tourist makes it 1.
		if (profile.IsValid())
			profile.SetUI32("tourists_guided", profile.GetUI32("tourists_guided", 0) + 1);
	}
	if (pSim) {
		ApplyReturnHooks(SplitCommaList(GetTraits()), pSim->GetTraitDefs(), true);
		ApplyReturnHooks(SplitCommaList(GetMutations()), pSim->GetMutationDefs(), false);
	}
}

void CSimOperative::ApplyReturnHooks(const TArray<String>& names, const DBConstRef& definitions, bool bIsTrait) {
	ForEachCarriedEffect(names, definitions, [&](ISimOperativeEffect* pEffect, const String& carrier) {
		pEffect->ApplyFactionInfluence(this, carrier, bIsTrait);
	});
}

} // namespace vorn
