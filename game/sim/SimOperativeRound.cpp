/*
 * Applies the events of a campaign to a single operative. The round hooks and the return hooks
 * share ForEachCarriedEffect, which goes from trait and mutation names through their definitions
 * to the effect cards, while the slot and deployment steps ask the operative for its cards
 * directly. In RoundUpdate the order matters: the modifiers are cleared, the cards are applied,
 * health and morale are reset, and only then is exposure sickness drawn.
 */
#include "game/sim/SimOperativeRound.h"

#include "engine/platform/MathDevice.h"
#include "game/sim/SimLookup.h"
#include "game/sim/SimOperative.h"
#include "game/sim/SimOperativeEffect.h"
#include "game/sim/SimRoundOutput.h"
#include "game/sim/SimSlotContainer.h"
#include "game/sim/SimStation.h"
#include "game/sim/SimTags.h"
#include "game/sim/Simulation.h"

namespace vorn {
namespace SimOperativeRound {

namespace {

const char* const s_apszEffectKeys[2] = {"effect_a", "effect_b"};

CSimulation* Simulation() {
	CSimulation* pSim = GetOperativeSimulation();
	return pSim && pSim->HasCampaign() ? pSim : nullptr;
}

// Calls visit with each effect card of the named traits or mutations, in
// name order and "effect_a" before "effect_b".
template <class F> void ForEachCarriedEffect(const TArray<String>& names, const DBConstRef& definitions, F visit) {
	CSimulation* pSim = Simulation();
	if (!pSim)
		return;
	for (UI32 i = 0; i < names.GetCount(); ++i) {
		const DBConstRef definition(FindSimChild(definitions, names[i].GetText(), &CDBNode::s_ClassDesc));
		// A name without a definition is passed over and the rest still run; a name listed twice
		// is visited twice.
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

// The graveyard takes the node over and the operative names it as its station.
void MoveToGraveyard(CSimulation& sim, CSimOperative& operative) {
	CSimStation* pGraveyard = sim.GetGraveyardStation();
	if (!pGraveyard)
		return;
	// Holds a count while the record is between parents, and is what gets added if
	// RemoveFromParent gives back no valid reference.
	DBRef node(&operative);
	node.SetString("station", pGraveyard->GetName());
	const DBRef moved = node.RemoveFromParent();
	DBRef(pGraveyard).AddChild(moved.IsValid() ? moved : node, false);
}

} // namespace

void RecordTouristLeft(CSimRoundOutput* pOutput, const String& id) {
	if (pOutput && IsValidSimId(id))
		DBRef(pOutput).GetOrCreateChild("tourist_left").GetOrCreateChild(id.GetText());
}

void RoundUpdate(CSimOperative& operative) {
	CSimulation* pSim = Simulation();
	// Such a tourist leaves instead of being updated; one missing in action takes the normal path
	// below.
	if (operative.IsTourist() && operative.GetStatus() != OPSTATUS_MIA) {
		if (pSim) {
			RecordTouristLeft(pSim->ModRoundOutput(pSim->RoundProgress()), operative.GetId());
			MoveToGraveyard(*pSim, operative);
		}
		return;
	}
	// Rebuilt from the cards each round, so the modifiers never grow.
	operative.SetInt("health_max_mod", 0);
	operative.SetInt("morale_max_mod", 0);
	if (pSim) {
		ApplyRoundHooks(operative, SplitCommaList(operative.GetTraits()), pSim->GetTraitDefs(), true);
		ApplyRoundHooks(operative, SplitCommaList(operative.GetMutations()), pSim->GetMutationDefs(), false);
	}
	operative.ResetHealth();
	operative.ResetMorale();

	// Sickness ends with the next round, but the operative goes on to the draw below and may fall
	// sick again in the same call. Any other stored status than active ends the update here.
	if (operative.GetStatus() == OPSTATUS_EXPOSED)
		operative.SetUInt("status", OPSTATUS_ACTIVE);
	else if (operative.GetStoredStatus() != OPSTATUS_ACTIVE)
		return;
	if (operative.GetExposure() < operative.GetStats().exposure_max)
		return;
	const Real r = GetMathDevice()->RandomUnit();
	// The limit grows by 0.1 with each level: at level 3 a draw of 0.25 makes the operative sick
	// and one of 0.5 does not.
	if (r <= Real(operative.GetLevel()) * 0.1f)
		operative.SetUInt("status", OPSTATUS_EXPOSED);
}

void ApplyRoundHooks(CSimOperative& operative, const TArray<String>& names, const DBConstRef& definitions,
					 bool bIsTrait) {
	ForEachCarriedEffect(names, definitions, [&](ISimOperativeEffect* pEffect, const String& carrier) {
		pEffect->ApplyHealth(&operative);
		pEffect->ApplyMorale(&operative);
		pEffect->ApplyRecovery(&operative, carrier, bIsTrait);
	});
}

void SlotUpdate(CSimOperative& operative) {
	const TArray<ISimOperativeEffect*> effects = operative.GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->OnSlotRound(&operative);
}

void PrepareDeploy(CSimOperative& operative) {
	const TArray<ISimOperativeEffect*> effects = operative.GetEffects();
	for (UI32 i = 0; i < effects.GetCount(); ++i)
		effects[i]->OnDeploy(&operative);
	// Stored after the cards ran, so it includes any change OnDeploy made to the trauma.
	operative.SetUInt("deploy_trauma", operative.GetTrauma());
}

void SetMissingInAction(CSimOperative& operative) {
	// Set with or without a campaign. RoundUpdate tests for this status, which keeps a lost
	// tourist from being sent to the graveyard.
	operative.SetUInt("status", OPSTATUS_MIA);
	if (operative.IsTourist())
		if (CSimulation* pSim = Simulation())
			pSim->ModifyPlayerTags(String("tourists_mia"));
}

void ReturnFromExpedition(CSimOperative& operative) {
	CSimulation* pSim = Simulation();
	const I32 reward = operative.GetTouristReward();
	// A reward below 1 pays nothing and counts no guided tourist. The profile's own count also
	// needs a station host with a profile; the funds and the tag do not.
	if (reward >= 1 && pSim) {
		pSim->GetResources().AddFunds(reward);
		pSim->ModifyPlayerTags(String("tourists_guided"));
		ISimStationHost* pHost = GetSimStationHost();
		const DBRef profile = pHost ? pHost->GetProfile() : DBRef();
		if (profile.IsValid())
			profile.SetUI32("tourists_guided", profile.GetUI32("tourists_guided", 0) + 1);
	}
	if (pSim) {
		// Outside the reward test, so the cards act for operatives that earn nothing too.
		ApplyReturnHooks(operative, SplitCommaList(operative.GetTraits()), pSim->GetTraitDefs(), true);
		ApplyReturnHooks(operative, SplitCommaList(operative.GetMutations()), pSim->GetMutationDefs(), false);
	}
}

void ApplyReturnHooks(CSimOperative& operative, const TArray<String>& names, const DBConstRef& definitions,
					  bool bIsTrait) {
	ForEachCarriedEffect(names, definitions, [&](ISimOperativeEffect* pEffect, const String& carrier) {
		pEffect->ApplyFactionInfluence(&operative, carrier, bIsTrait);
	});
}

} // namespace SimOperativeRound
} // namespace vorn
