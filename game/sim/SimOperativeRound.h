/*
 * SimOperativeRound.h: what a base-camp round, a station slot, a deployment,
 * a loss on the world map and a homecoming do to one operative. The round
 * rebuilds the maxima modifiers from the traits' and mutations' effect cards,
 * resets health and morale from trauma, lets a tourist leave for the
 * graveyard and draws exposure sickness; the homecoming pays a guided
 * tourist and lets the cards bring faction influence.
 * Called by the simulation's round and by the squad; the operative must be a
 * campaign record under a station (the barracks for the round). Everything
 * goes through the simulation installed for the operatives; without one the
 * campaign-wide parts (outputs, funds, tags, graveyard) are skipped.
 * Main thread only.
 */
#pragma once

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CSimOperative;
class CSimRoundOutput;

namespace SimOperativeRound {

// The round update of an operative held by the barracks.
void RoundUpdate(CSimOperative& operative);
// ApplyHealth, ApplyMorale and ApplyRecovery of the "effect_a" and
// "effect_b" cards of each named trait (bIsTrait) or mutation.
void ApplyRoundHooks(CSimOperative& operative, const TArray<String>& names, const DBConstRef& definitions,
					 bool bIsTrait);
// "tourist_left.<id>" in the round output.
void RecordTouristLeft(CSimRoundOutput* pOutput, const String& id);
// After the operative's station slot command ran: OnSlotRound of its cards.
void SlotUpdate(CSimOperative& operative);
// When the squad deploys: OnDeploy of its cards, then "deploy_trauma".
void PrepareDeploy(CSimOperative& operative);
// Left behind on the world map: status 1; a tourist tags the campaign.
void SetMissingInAction(CSimOperative& operative);
// Home from an expedition: a guided tourist's reward, then the cards'
// faction influence.
void ReturnFromExpedition(CSimOperative& operative);
void ApplyReturnHooks(CSimOperative& operative, const TArray<String>& names, const DBConstRef& definitions,
					  bool bIsTrait);

} // namespace SimOperativeRound
} // namespace vorn
