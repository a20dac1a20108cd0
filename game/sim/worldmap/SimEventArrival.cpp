// Arrival at an event: the option list the player chooses from (engage and
// avoid expanded over the squad, what the operatives' effects add, the rest
// choices of breaks and points of interest), disabled choices last.
#include "engine/platform/MathDevice.h"
#include "game/sim/SimRandom.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimEventData.h"
#include "game/sim/worldmap/SimEventOption.h"
#include "game/sim/content/SimItem.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/operatives/SimOperativeEffect.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/Simulation.h"

#include <string.h>

namespace vorn {

namespace {

// Builds the list of options a squad can choose from when it reaches an event. OnArrival empties
// the list and branches on the definition's category: breaks, drop points, incapacitation and a
// lost squad get a fixed set and return at once. Other events first settle which variant of the
// engage and avoid effects applies, then add the engage options, the avoid options, whatever the
// squad's hooks contribute and, for some categories, the rest options. Each step reads what
// earlier ones left in the event, so their order matters. ArrangeOptions comes last because it
// fixes the final positions and the commands that name them.
const char kRations[] = "rations";
const char kEmergencyExtraction[] = "emergency_extraction";

// Gives a null reference without a simulation or an effect name. Callers read strings from the
// result without testing it and rely on the default they pass.
DBConstRef EventEffectNode(CSimulation* pSim, const String& effect) {
	if (!pSim || effect.IsEmpty())
		return DBConstRef();
	return DBConstRef(FindSimChild(pSim->GetEventEffects(), effect.GetText(), &CDBNode::s_ClassDesc));
}

// The item an engage or avoid option carries: the effect's "supply"; for
// "random" one item definition drawn from the random source.
String PickSupplyItem(CSimulation* pSim, const DBConstRef& effectNode) {
	const String& supply = effectNode.GetString("supply", EmptyString());
	if (!(supply == String("random")) || !pSim)
		return supply;
	// Only "random" draws here, and each draw advances the campaign's random source. With no item
	// definitions nothing is drawn and the word "random" itself is returned.
	const UI32 count = pSim->GetItemCount();
	const CSimItem* pItem = count ? pSim->GetItem(CampaignRandom()->RandomInt(count)) : nullptr;
	return pItem ? pItem->GetId() : supply;
}

// "<effect>_<n>" with n a decimal number from 1 up without leading zeros;
// 0 for any other name.
UI32 VariantNumber(const String& name, const String& effect) {
	// For the name "ambush_12" and the effect "ambush", prefix is 7 and digits is 2; name[6] is
	// the underscore and parsing starts at name[7], giving 12. A name too short to hold a digit
	// fails the first test before any character is read.
	const I32 prefix = effect.GetLength() + 1;
	const I32 digits = name.GetLength() - prefix;
	if (digits < 1 || digits > 10 || name[prefix - 1] != '_' || name[prefix] == '0')
		return 0;
	String head;
	head.Assign(name.GetText(), prefix - 1);
	if (!head.Equals(effect, true))
		return 0;
	// Ten digits can reach 9999999999, which fits 64 bits but not 32. Larger values than a UI32
	// holds count as no variant instead of wrapping to a small number.
	UI64 n = 0;
	for (I32 i = prefix; i < name.GetLength(); ++i) {
		if (name[i] < '0' || name[i] > '9')
			return 0;
		n = n * 10 + UI64(name[i] - '0');
	}
	return n > 0xFFFFFFFFull ? 0 : UI32(n);
}

// Compares byte for byte, so "POI" is not "poi".
bool IsExactly(const String& text, const char* word) { return strcmp(text.GetText(), word) == 0; }

} // namespace

// ---- arrival ---------------------------------------------------------------------------------

I32 CSimEvent::OnArrival() {
	// An event record can be reused for another arrival, so options of the earlier one have to go
	// before new ones are added.
	GetOrCreateOptionsNode().RemoveChildren(nullptr);
	const CSimEventData* pData = Data();
	const String category(pData->GetCategory());
	// The fixed sets return before the engage and avoid hooks and before ArrangeOptions, so they
	// keep the order in which they are built.
	if (IsExactly(category, "squad_break") || IsExactly(category, "drop_point")) {
		BuildRestOptions(String("event_arrived"));
		return 1;
	}
	if (IsExactly(category, "incapacitated")) {
		BuildRestOptions(String("event_incapacitated"));
		return 1;
	}
	if (IsExactly(category, "concluded")) {
		BuildSquadLostOptions();
		return 1;
	}

	const UI32 severity = pData->GetSeverity();
	// Stores the chosen variants before anything reads them: from here on GetEngageEffect and
	// GetAvoidEffect answer the stored names, so titles, options and hooks agree on one effect.
	SetPreparedEngageEffect(PickEffectVariant(severity, GetEngageEffect()));
	SetPreparedAvoidEffect(PickEffectVariant(severity, GetAvoidEffect()));

	// A title, a description or an effect alone is enough to offer the choice. If the squad lacks
	// the supply, CanEngage(false) fails and the option is still listed, but disabled.
	const bool bOffersEngage = !pData->GetEngageTitle().IsEmpty() || !pData->GetEngageDescription().IsEmpty() ||
							   !GetEngageEffect().IsEmpty();
	if (bOffersEngage) {
		const String supply(pData->GetEngageConsumeSupply());
		const String effect(GetEngageEffect());
		AddTargetedOptions(String("engage"), String(pData->GetEngageTarget()),
						   OptionTitle(pData->GetEngageTitle(), effect, supply),
						   OptionDescription(pData->GetEngageDescription(), effect, supply), supply, effect,
						   String(pData->GetEngageSpeechTags()), !CanEngage(false));
	}
	// Must follow the engage block: an avoid target of "engage_target" takes its operative from
	// option 0.
	const bool bOffersAvoid = !pData->GetAvoidTitle().IsEmpty() || !pData->GetAvoidDescription().IsEmpty() ||
							  !GetAvoidEffect().IsEmpty();
	if (bOffersAvoid) {
		const String supply(pData->GetAvoidConsumeSupply());
		const String effect(GetAvoidEffect());
		AddTargetedOptions(String("avoid"), String(pData->GetAvoidTarget()),
						   OptionTitle(pData->GetAvoidTitle(), effect, supply),
						   OptionDescription(pData->GetAvoidDescription(), effect, supply), supply, effect,
						   String(pData->GetAvoidSpeechTags()), !CanAvoid(false));
	}
	// Runs before the rest options are added. The plain evacuation option has neither consumable
	// nor effect, which HasNoGoodOption counts as a good choice, so adding it earlier would
	// suppress that hook at a drop point.
	RunSquadArrivalHooks();
	if (IsExactly(category, "poi") || IsExactly(category, "mission"))
		BuildRestOptions(String("event_arrived"));
	ArrangeOptions();
	return 1;
}

// The stored variant wins; the definition's effect serves until OnArrival has stored one, and for
// the categories that return before that step.
const String& CSimEvent::GetEngageEffect() const {
	return m_strPreparedEngageEffect.IsEmpty() ? Data()->GetEngageEffect() : m_strPreparedEngageEffect;
}

const String& CSimEvent::GetAvoidEffect() const {
	return m_strPreparedAvoidEffect.IsEmpty() ? Data()->GetAvoidEffect() : m_strPreparedAvoidEffect;
}

// Answers two questions at once: whether the event offers engaging at all, and whether the squad
// can pay for it. The first test has to match the one in OnArrival, or an option could be listed
// that this method denies.
bool CSimEvent::CanEngage(bool bWithOperatives) const {
	const CSimEventData* pData = Data();
	if (pData->GetEngageTitle().IsEmpty() && pData->GetEngageDescription().IsEmpty() &&
		m_strPreparedEngageEffect.IsEmpty() && pData->GetEngageEffect().IsEmpty())
		return false;
	const String& supply = pData->GetEngageConsumeSupply();
	if (supply.IsEmpty())
		return true;
	// With a supply required, having no simulation or no squad counts as not having the supply.
	CSimulation* pSim = Simulation();
	const CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	return pSquad && pSquad->GetItemCount(supply.GetText(), bWithOperatives) != 0;
}

// Mirrors CanEngage with the avoid fields; a change to the rule in one belongs in the other and in
// OnArrival.
bool CSimEvent::CanAvoid(bool bWithOperatives) const {
	const CSimEventData* pData = Data();
	if (pData->GetAvoidTitle().IsEmpty() && pData->GetAvoidDescription().IsEmpty() &&
		m_strPreparedAvoidEffect.IsEmpty() && pData->GetAvoidEffect().IsEmpty())
		return false;
	const String& supply = pData->GetAvoidConsumeSupply();
	if (supply.IsEmpty())
		return true;
	CSimulation* pSim = Simulation();
	const CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	return pSquad && pSquad->GetItemCount(supply.GetText(), bWithOperatives) != 0;
}

// With severity 3 and the definitions ambush_1, ambush_2 and ambush_5, "ambush" becomes
// "ambush_2": 5 is above the severity and 2 beats 1. The order of the definitions does not matter.
String CSimEvent::PickEffectVariant(UI32 severity, const String& effect) {
	// The highest existing variant up to the severity. One pass over the
	// definitions: a severity read from data may be any 32-bit number.
	CSimulation* pSim = GetOperativeSimulation();
	const DBConstRef effects = pSim ? pSim->GetEventEffects() : DBConstRef();
	UI32 best = 0;
	for (I32 i = 0, count = effects.GetChildCount(); i < count; ++i) {
		const UI32 n = VariantNumber(effects.GetChild(i).GetName(), effect);
		if (n <= severity && n > best)
			best = n;
	}
	// Zero covers several cases: no simulation, no variant at or below the severity, and severity
	// 0, since variants count from 1.
	if (best == 0)
		return effect;
	String suffix;
	suffix.Format("_%u", best);
	return effect + suffix;
}

// Tries the event's own text, then the effect's "title", then the name of the item to be spent,
// and ends with an empty string. The rest options pass their category as the effect, so "camp" is
// looked up among the event effects too.
String CSimEvent::OptionTitle(const String& text, const String& effect, const String& supply) {
	if (!text.IsEmpty())
		return text;
	CSimulation* pSim = GetOperativeSimulation();
	const String& title = EventEffectNode(pSim, effect).GetString("title", EmptyString());
	if (!title.IsEmpty())
		return title;
	const CSimItem* pItem = pSim && !supply.IsEmpty() ? pSim->FindItem(supply.GetText()) : nullptr;
	return pItem ? pItem->GetItemName() : String();
}

// Same order of fallbacks as OptionTitle, decided separately: a title may come from the effect
// while the description comes from the item.
String CSimEvent::OptionDescription(const String& text, const String& effect, const String& supply) {
	if (!text.IsEmpty())
		return text;
	CSimulation* pSim = GetOperativeSimulation();
	const String& description = EventEffectNode(pSim, effect).GetString("description", EmptyString());
	if (!description.IsEmpty())
		return description;
	const CSimItem* pItem = pSim && !supply.IsEmpty() ? pSim->FindItem(supply.GetText()) : nullptr;
	return pItem ? pItem->GetDescription() : String();
}

void CSimEvent::AddTargetedOptions(const String& category, const String& target, const String& title,
								   const String& description, const String& consumable, const String& effect,
								   const String& speechTags, bool bDisabled) {
	CSimulation* pSim = Simulation();
	// Drawn once, before the target is expanded, so with "select" every member's option carries
	// the same item.
	const String item = PickSupplyItem(pSim, EventEffectNode(pSim, effect));
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	// One option for each active member, in slot order. Without a squad or an active member, none
	// is added.
	if (IsExactly(target, "select")) {
		const UI32 count = pSquad ? pSquad->GetSlotCount() : 0;
		for (UI32 i = 0; i < count; ++i) {
			const CSimOperative* pMember = pSquad->GetOperative(i);
			if (pMember && pMember->GetStatus() == OPSTATUS_ACTIVE)
				AddOption(category, pMember->GetId(), title, description, consumable, bDisabled, item, effect, speechTags);
		}
		return;
	}
	// Other targets, such as "squad", pass through unchanged as the option's operative.
	String who(target);
	if (IsExactly(target, "random")) {
		if (const CSimOperative* pMember = pSquad ? pSquad->PickRandomActive() : nullptr)
			who = pMember->GetId();
	} else if (IsExactly(target, "engage_target")) {
		if (const ISimEventOption* pFirst = GetOption(0))
			who = pFirst->GetOperative();
	}
	AddOption(category, who, title, description, consumable, bDisabled, item, effect, speechTags);
}

// ---- rest options -------------------------------------------------------------------------------

void CSimEvent::BuildRestOptions(const String& reason) {
	// Shared by breaks, drop points, incapacitation, points of interest and missions. The event
	// takes the squad's position only if neither it nor its definition names a location.
	CSimulation* pSim = Simulation();
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	if (pSquad && GetLocationName().IsEmpty())
		SetLocation(pSquad->GetLocation());
	// The reason is replaced only at a drop point; elsewhere the one set by whoever started the
	// event stays.
	if (pSquad && pSquad->IsAtDropPoint()) {
		SetReason(reason);
		AddPlainOption(String("dp_evac"));
	}
	// AddOption reuses an option with the same category, operative and consumable, so an existing
	// avoid option without operative or supply is refilled here, not doubled.
	AddAvoidOption();
	// While the story phase controls the destination, camp, emergency extraction and the camp hook
	// are all left out.
	if (IsMapControlledDestination())
		return;
	AddSupplyOption(String("camp"), !CanCamp(), String(kRations), String("EFX_Camp"));
	AddSupplyOption(String("em_evac"), !CanEmergencyExtract(), String(kEmergencyExtraction), String());
	// The hook learns whether the ground forbids camping, not whether rations are lacking; CanCamp
	// combines the two for the plain camp option.
	if (pSquad)
		pSquad->RunCampHook(this, !IsCampSafe());
}

void CSimEvent::BuildSquadLostOptions() {
	// Evacuation is the sole choice for a lost squad: no avoid option is added and no hook runs.
	CSimulation* pSim = Simulation();
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	if (pSquad && GetLocationName().IsEmpty())
		SetLocation(pSquad->GetLocation());
	SetReason(String("event_squad_lost"));
	AddPlainOption(String("concluded_evac"));
}

// The category doubles as the key for the texts: "dp_evac" is looked up as an event effect, then
// as an item, and gives the speech tag "cat_dp_evac". The option itself gets no effect, operative
// or consumable.
CSimEventOption* CSimEvent::AddPlainOption(const String& category) {
	const String empty;
	return AddOption(category, empty, OptionTitle(empty, category, category), OptionDescription(empty, category, category),
					 empty, false, empty, empty, String("cat_") + category);
}

// Addressed to the whole squad. For camp, AddOption forms the name "camp_squad_using_rations".
CSimEventOption* CSimEvent::AddSupplyOption(const String& category, bool bDisabled, const String& supply,
											const String& effect) {
	const String empty;
	return AddOption(category, String("squad"), OptionTitle(empty, category, supply),
					 OptionDescription(empty, category, supply), supply, bDisabled, empty, effect, String("cat_") + category);
}

// Takes the definition's avoid texts as they are, without the fallbacks of OptionTitle, and asks
// for no supply.
CSimEventOption* CSimEvent::AddAvoidOption() {
	const CSimEventData* pData = Data();
	const String empty;
	return AddOption(String("avoid"), empty, String(pData->GetAvoidTitle()), String(pData->GetAvoidDescription()), empty,
					 false, empty, String(GetAvoidEffect()), String(pData->GetAvoidSpeechTags()));
}

// A safe area overrides zone and biome. Otherwise both must allow camping, and one that is not
// found at the location forbids nothing.
bool CSimEvent::IsCampSafe() const {
	if (Data()->IsSafeArea())
		return true;
	CSimulation* pSim = Simulation();
	if (!pSim)
		return true;
	const Vec2f location = GetLocation();
	const CSimMapZone* pZone = pSim->GetZoneAt(location);
	if (pZone && !pZone->AllowsCamp())
		return false;
	const CSimMapBiome* pBiome = pSim->GetBiomeAt(location);
	return !pBiome || pBiome->AllowsCamp();
}

bool CSimEvent::CanCamp() const {
	CSimulation* pSim = Simulation();
	const CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	return pSquad && pSquad->GetItemCount(kRations, false) != 0 && IsCampSafe();
}

// Unlike camping, a safe area does not lift the zone's or biome's ban here.
bool CSimEvent::CanEmergencyExtract() const {
	CSimulation* pSim = Simulation();
	const CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	if (!pSquad || pSquad->GetItemCount(kEmergencyExtraction, false) == 0)
		return false;
	const Vec2f location = GetLocation();
	const CSimMapZone* pZone = pSim->GetZoneAt(location);
	if (pZone && !pZone->AllowsEvac())
		return false;
	const CSimMapBiome* pBiome = pSim->GetBiomeAt(location);
	return !pBiome || pBiome->AllowsEvac();
}

// Static, so it asks the simulation installed for the operatives. The campaign test comes before
// the story phase is read.
bool CSimEvent::IsMapControlledDestination() {
	CSimulation* pSim = GetOperativeSimulation();
	return pSim && pSim->HasCampaign() &&
		   !pSim->GetStoryPhaseDef().GetString("map_controlled_destination", EmptyString()).IsEmpty();
}

// ---- the squad's hooks and the order of the list ---------------------------------------------------

void CSimEvent::RunSquadArrivalHooks() {
	CSimulation* pSim = Simulation();
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	if (!pSquad)
		return;
	const CSimEventData* pData = Data();
	if (!pData->GetEngageTitle().IsEmpty() || !pData->GetEngageDescription().IsEmpty() || !GetEngageEffect().IsEmpty())
		pSquad->RunEngageHook(this);
	if (!pData->GetAvoidTitle().IsEmpty() || !pData->GetAvoidDescription().IsEmpty() || !GetAvoidEffect().IsEmpty())
		pSquad->RunAvoidHook(this);
	// Judged after the engage and avoid hooks, so options they added count. At most one of these
	// two hooks runs.
	if (HasNoGoodOption())
		pSquad->RunNoGoodOptionHook(this);
	else if (IsHarmlessCampEvent())
		pSquad->RunHarmlessCampHook(this);
}

// Looks for a good choice that costs nothing. Options with a consumable are passed over, including
// those from operative cards, which carry the card's id there. An option without an effect counts
// as good, and an empty list has no good option.
bool CSimEvent::HasNoGoodOption() const {
	CSimulation* pSim = Simulation();
	const UI32 count = GetOptionCount();
	for (UI32 i = 0; i < count; ++i) {
		const ISimEventOption* pOption = GetOption(i);
		if (!pOption || !pOption->GetConsumable().IsEmpty())
			continue;
		if (pOption->GetEffect().IsEmpty())
			return false;
		const String& category = EventEffectNode(pSim, pOption->GetEffect()).GetString("category", EmptyString());
		if (IsExactly(category, "good") || IsExactly(category, "mia_success"))
			return false;
	}
	return true;
}

// "camp_events" has 11 characters, so a path of 10 or fewer cannot contain it. Unlike
// HasNoGoodOption, the loop also weighs options that spend something; an effect without a category
// does no harm.
bool CSimEvent::IsHarmlessCampEvent() const {
	if (m_strEventData.GetLength() <= 10 || !strstr(m_strEventData.GetText(), "camp_events"))
		return false;
	CSimulation* pSim = Simulation();
	const UI32 count = GetOptionCount();
	for (UI32 i = 0; i < count; ++i) {
		const ISimEventOption* pOption = GetOption(i);
		if (!pOption)
			continue;
		const String& category = EventEffectNode(pSim, pOption->GetEffect()).GetString("category", EmptyString());
		if (category.Equals(String("bad"), true) || category.Equals(String("scenario"), true))
			return false;
	}
	return true;
}

void CSimEvent::ArrangeOptions() {
	const DBRef options = GetOptionsNode();
	CDBNode* pList = options.GetNode();
	if (!pList)
		return;
	// The counted pointer keeps the option alive between its removal and its return to the list.
	auto moveToEnd = [pList](UI32 index) {
		const CDBNodePtr spChild(pList->GetChild(index));
		pList->RemoveChildAt(index);
		pList->AddChild(spChild);
	};
	if (IsHarmlessCampEvent() && pList->GetChildCount() > 1)
		moveToEnd(1);
	// Disabled options after the first go behind the enabled ones, keeping
	// their order; the first never moves.
	UI32 end = pList->GetChildCount();
	// With lower case for disabled, A b C d E becomes A C E b d. After a move the next option has
	// slid into position i, so i stays; shrinking end keeps moved options from being visited
	// again.
	for (UI32 i = 1; i < end;) {
		const ISimEventOption* pOption = GetOption(i);
		if (pOption && pOption->IsDisabled()) {
			moveToEnd(i);
			--end;
		} else {
			++i;
		}
	}
	// A command names an index, so after the moves each must be rewritten or it would carry out a
	// different option. Option 0 never moved and keeps its command.
	for (UI32 j = 1, count = pList->GetChildCount(); j < count; ++j)
		if (CSimEventOption* pOption = ModOption(j))
			pOption->SetCommand(CSimEventOption::MakeCommand(I32(j)));
}

// ---- options that operative effects offer -------------------------------------------------------------

CSimEventOption* CSimEvent::AddCardOption(const String& category, const String& operative, bool bDisabled,
										  const ISimOperativeEffect* pCard, const String& effect,
										  const String& speechTags) {
	// The card's id goes in as the consumable, which also makes it part of the option's name and
	// keeps cards of one operative apart.
	if (!pCard)
		return nullptr;
	// Every effect card is a CSimOperativeEffect; its title and text come
	// from its title/description entry.
	const CSimOperativeEffect* pEffect = static_cast<const CSimOperativeEffect*>(pCard);
	return AddOption(category, operative, String(pEffect->GetTitle()), String(pEffect->GetDescription()),
					 String(pCard->GetId()), bDisabled, String(), effect, speechTags);
}

// Offers the event's own engage effect, in the variant chosen on arrival, under the card's title
// and text.
CSimEventOption* CSimEvent::AddEffectEngageOption(const String& category, const String& operative, bool bDisabled,
												  const ISimOperativeEffect* pCard, const String& speechTags) {
	return AddCardOption(category, operative, bDisabled, pCard, String(GetEngageEffect()), speechTags);
}

CSimEventOption* CSimEvent::AddEffectAvoidOption(const String& category, const String& operative, bool bDisabled,
												 const ISimOperativeEffect* pCard, const String& speechTags) {
	return AddCardOption(category, operative, bDisabled, pCard, String(GetAvoidEffect()), speechTags);
}

CSimEventOption* CSimEvent::AddEffectOption(const String& category, const String& operative, bool bDisabled,
											const ISimOperativeEffect* pCard, const String& speechTags) {
	// The card is tested here as well because its effect is read before AddCardOption can refuse a
	// null card.
	return AddCardOption(category, operative, bDisabled, pCard, pCard ? String(pCard->GetOptionEffect()) : String(),
						 speechTags);
}

CSimEventOption* CSimEvent::AddSetCampOption(const String& category, const String& operative, bool bDisabled,
											 const ISimOperativeEffect* pCard, const String& speechTags) {
	return AddCardOption(category, operative, bDisabled, pCard, String("set_camp"), speechTags);
}

} // namespace vorn
