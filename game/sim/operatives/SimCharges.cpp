// The event options that the charged effect kinds offer. An option is still
// offered when its card's charges are spent, disabled, so the player sees
// the greyed choice; executing it spends a charge (CSimEvent::ExecuteOption).
#include "game/sim/operatives/SimEffectKinds.h"

#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimEventData.h"
#include "game/scenario/TagList.h"

namespace vorn {

namespace {

// Context values compare exactly; an empty supply never matches.
bool IsContextSupply(const String& supply, const String& context) { return !supply.IsEmpty() && supply == context; }

} // namespace

// The disabled test and UseCharge agree on a negative count: unlimited.
bool SimChargesSpent(const ISimOperativeEffect& card, const CSimOperative* pOperative) {
	const I32 count = card.GetChargeCount();
	return count >= 0 && card.GetChargesUsed(pOperative) >= count;
}

void CSimOpEffectItemCountMod::OfferEngageSupplyOption(ISimEvent* pEvent, CSimOperative* pOperative,
													   const char* category) const {
	CSimEvent* pSimEvent = CSimEvent::FromEvent(pEvent);
	if (!pSimEvent || !pOperative || !IsContextSupply(pSimEvent->GetEngageSupply(), GetChargeContext()))
		return;
	pSimEvent->AddEffectEngageOption(String(category), pOperative->GetId(), SimChargesSpent(*this, pOperative), this,
									 GetSpeechTags());
}

void CSimOpEffectItemCountMod::OfferAvoidSupplyOption(ISimEvent* pEvent, CSimOperative* pOperative,
													  const char* category) const {
	CSimEvent* pSimEvent = CSimEvent::FromEvent(pEvent);
	if (!pSimEvent || !pOperative || !IsContextSupply(pSimEvent->Data()->GetAvoidConsumeSupply(), GetChargeContext()))
		return;
	pSimEvent->AddEffectAvoidOption(String(category), pOperative->GetId(), SimChargesSpent(*this, pOperative), this,
									GetSpeechTags());
}

void CSimOpEffectItemCountMod::OfferRationsOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category,
												  bool bUnsafeCamp) const {
	CSimEvent* pSimEvent = CSimEvent::FromEvent(pEvent);
	if (!pSimEvent || !pOperative || !(GetChargeContext() == String("rations")))
		return;
	const bool bDisabled = SimChargesSpent(*this, pOperative) || bUnsafeCamp;
	pSimEvent->AddSetCampOption(String(category), pOperative->GetId(), bDisabled, this, GetSpeechTags());
}

void CSimOpEffectDiscard::OfferDiscardOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const {
	CSimEvent* pSimEvent = CSimEvent::FromEvent(pEvent);
	if (!pSimEvent || !pOperative)
		return;
	const String& list = GetChargeContext();
	if (!HasTag(list, pSimEvent->GetCategory()) && !HasTag(list, String("all")) && !HasTag(list, String("any")))
		return;
	pSimEvent->AddEffectOption(String(category), pOperative->GetId(), SimChargesSpent(*this, pOperative), this,
							   GetSpeechTags());
}

void CSimOpEffectCamp::OfferCampOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const {
	CSimEvent* pSimEvent = CSimEvent::FromEvent(pEvent);
	if (!pSimEvent || !pOperative)
		return;
	pSimEvent->AddEffectOption(String(category), pOperative->GetId(), SimChargesSpent(*this, pOperative), this,
							   GetSpeechTags());
}

} // namespace vorn
