// The kinds of operative effect card: each overrides the hooks it is named
// after; everything else keeps the common card's neutral answer.
#include "game/sim/operatives/SimEffectKinds.h"

#include "engine/core/math/Saturate.h"
#include "engine/db/Database.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/content/SimFaction.h"
#include "game/sim/SimLookup.h"
#include "game/sim/round/SimRoundOutput.h"
#include "game/sim/SimScale.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/scenario/TagList.h"
#include "game/sim/Simulation.h"

namespace vorn {

// Effect cards answer the game's hooks from a few data fields: an amount, a factor, a context
// string and a count, whose meaning depends on the kind. Many hooks change just the operative,
// unit record or number passed in. Those that need the squad, factions, resources or round output
// go through Simulation(), and do nothing there when it gives null. Charged kinds keep their spent
// charges in the squad's record, which UseCharge writes and GetChargesUsed reads. Effects with a
// preview compute it by the same helper as the real change, so what is shown and what is applied
// agree.
VORN_DEFINE_SIMNODE(CSimOpEffectImprovedMorale, CSimOperativeEffect, "sEim", "sim_OpEffectImprovedMorale");
VORN_DEFINE_SIMNODE(CSimOpEffectLoweredMorale, CSimOperativeEffect, "sElm", "sim_OpEffectLoweredMorale");
VORN_DEFINE_SIMNODE(CSimOpEffectImprovedHealth, CSimOperativeEffect, "sEih", "sim_OpEffectImprovedHealth");
VORN_DEFINE_SIMNODE(CSimOpEffectLoweredHealth, CSimOperativeEffect, "sElh", "sim_OpEffectLoweredHealth");
VORN_DEFINE_SIMNODE(CSimOpEffectImprovedMoveSpeed, CSimOperativeEffect, "sIms", "sim_OpEffectImprovedMoveSpeed");
VORN_DEFINE_SIMNODE(CSimOpEffectImprovedAttackSpeed, CSimOperativeEffect, "sIas", "sim_OpEffectImprovedAttackSpeed");
VORN_DEFINE_SIMNODE(CSimOpEffectScenarioEffect, CSimOperativeEffect, "sSEf", "sim_OpEffectScenarioEffect");
VORN_DEFINE_SIMNODE(CSimOpEffectScenarioAbility, CSimOperativeEffect, "sSAb", "sim_OpEffectScenarioAbility");
VORN_DEFINE_SIMNODE(CSimOpEffectCharges, CSimOperativeEffect, "sOec", "sim_OpEffectCharges");
// This kind and the next two have CSimOpEffectCharges as their base, so they share its charge
// counting in the squad's record.
VORN_DEFINE_SIMNODE(CSimOpEffectItemCountMod, CSimOpEffectCharges, "sOe3", "sim_OpEffectItemCountMod");
VORN_DEFINE_SIMNODE(CSimOpEffectDiscard, CSimOpEffectCharges, "sOed", "sim_OpEffectDiscard");
VORN_DEFINE_SIMNODE(CSimOpEffectCamp, CSimOpEffectCharges, "sOeC", "sim_OpEffectCamp");
VORN_DEFINE_SIMNODE(CSimOpEffectWeightMod, CSimOperativeEffect, "sOeW", "sim_OpEffectWeightMod");
VORN_DEFINE_SIMNODE(CSimOpEffectEXPMod, CSimOperativeEffect, "sOe0", "sim_OpEffectEXPMod");
VORN_DEFINE_SIMNODE(CSimOpEffectAutoRecovery, CSimOperativeEffect, "sOe1", "sim_OpEffectAutoRecovery");
VORN_DEFINE_SIMNODE(CSimOpEffectCostMod, CSimOperativeEffect, "sOe2", "sim_OpEffectCostMod");
VORN_DEFINE_SIMNODE(CSimOpEffectFactionMod, CSimOperativeEffect, "sOe4", "sim_OpEffectFactionMod");
VORN_DEFINE_SIMNODE(CSimOpEffectHappyOnEvent, CSimOperativeEffect, "sOe5", "sim_OpEffectHappyOnEvent");
VORN_DEFINE_SIMNODE(CSimOpEffectRandomHappyOnEvent, CSimOperativeEffect, "sOe6", "sim_OpEffectRandomHappyOnEvent");
VORN_DEFINE_SIMNODE(CSimOpEffectTouristRewardMod, CSimOperativeEffect, "sOe7", "sim_OpEffectTouristRewardMod");
VORN_DEFINE_SIMNODE(CSimOpEffectStationBan, CSimOperativeEffect, "sOe8", "sim_OpEffectStationBan");
VORN_DEFINE_SIMNODE(CSimOpEffectAutoUpgradeGear, CSimOperativeEffect, "sOe9", "sim_OpEffectAutoUpgradeGear");
VORN_DEFINE_SIMNODE(CSimOpEffectTagPerSquadmate, CSimOperativeEffect, "OE10", "sim_OpEffectTagPerSquadmate");
VORN_DEFINE_SIMNODE(CSimOpEffectTagPerSquadmateTrait, CSimOperativeEffect, "OE11", "sim_OpEffectTagPerSquadmateTrait");
VORN_DEFINE_SIMNODE(CSimOpEffectCatalyst, CSimOperativeEffect, "OE12", "sim_OpEffectCatalyst");
VORN_DEFINE_SIMNODE(CSimOpEffectSymbiosis, CSimOperativeEffect, "OE13", "sim_OpEffectSymbiosis");
VORN_DEFINE_SIMNODE(CSimOpEffectHyperGrowth, CSimOperativeEffect, "OE14", "sim_OpEffectHyperGrowth");

// Mirrors the definitions above one for one and in the same order; a new kind needs an entry in
// both lists.
void RegisterSimEffectKinds(CDatabase& db) {
	CSimOpEffectImprovedMorale::RegisterCreator(db);
	CSimOpEffectLoweredMorale::RegisterCreator(db);
	CSimOpEffectImprovedHealth::RegisterCreator(db);
	CSimOpEffectLoweredHealth::RegisterCreator(db);
	CSimOpEffectImprovedMoveSpeed::RegisterCreator(db);
	CSimOpEffectImprovedAttackSpeed::RegisterCreator(db);
	CSimOpEffectScenarioEffect::RegisterCreator(db);
	CSimOpEffectScenarioAbility::RegisterCreator(db);
	CSimOpEffectCharges::RegisterCreator(db);
	CSimOpEffectItemCountMod::RegisterCreator(db);
	CSimOpEffectDiscard::RegisterCreator(db);
	CSimOpEffectCamp::RegisterCreator(db);
	CSimOpEffectWeightMod::RegisterCreator(db);
	CSimOpEffectEXPMod::RegisterCreator(db);
	CSimOpEffectAutoRecovery::RegisterCreator(db);
	CSimOpEffectCostMod::RegisterCreator(db);
	CSimOpEffectFactionMod::RegisterCreator(db);
	CSimOpEffectHappyOnEvent::RegisterCreator(db);
	CSimOpEffectRandomHappyOnEvent::RegisterCreator(db);
	CSimOpEffectTouristRewardMod::RegisterCreator(db);
	CSimOpEffectStationBan::RegisterCreator(db);
	CSimOpEffectAutoUpgradeGear::RegisterCreator(db);
	CSimOpEffectTagPerSquadmate::RegisterCreator(db);
	CSimOpEffectTagPerSquadmateTrait::RegisterCreator(db);
	CSimOpEffectCatalyst::RegisterCreator(db);
	CSimOpEffectSymbiosis::RegisterCreator(db);
	CSimOpEffectHyperGrowth::RegisterCreator(db);
}

namespace {

// The simulation the operatives are installed with, when it holds a campaign.
CSimulation* Simulation() {
	CSimulation* pSim = GetOperativeSimulation();
	// A simulation without a campaign is treated like none at all, so callers need a single null
	// test before they reach for the squad, factions or resources.
	return pSim && pSim->HasCampaign() ? pSim : nullptr;
}

// The current round's output; null without a campaign.
CSimRoundOutput* CurrentRoundOutput() {
	CSimulation* pSim = Simulation();
	return pSim ? pSim->ModRoundOutput(pSim->RoundProgress()) : nullptr;
}

// Adds to what the key already holds, with a missing key counting as 0, so several cards stack.
// Calling it twice adds twice. The sum saturates, so extreme amounts stop at the 32-bit limit
// instead of wrapping.
void AddIntKey(CSimOperative* pOperative, const char* key, I32 delta) {
	if (pOperative)
		pOperative->SetInt(key, SatAdd(pOperative->GetInt(key, 0), delta));
}

void ScaleRealKey(const DBRef& unit, const char* key, Real factor) {
	if (unit.IsValid())
		unit.SetReal(key, unit.GetReal(key, 0.0f) * factor);
}

// The squad's "op_charges" entry of the operative, made when missing; null
// without a campaign.
DBRef ChargesOf(const CSimOperative* pOperative) {
	CSimulation* pSim = Simulation();
	CSimSquad* pSquad = pSim ? pSim->GetSquad() : nullptr;
	if (!pSquad || !pOperative)
		return DBRef();
	// Both levels are created on demand, so even a query of the used charges leaves an entry for
	// the operative behind.
	return DBRef(pSquad).GetOrCreateChild("op_charges").GetOrCreateChild(pOperative->GetId().GetText());
}

} // namespace

// ---- maxima ---------------------------------------------------------------------

void CSimOpEffectImprovedMorale::ApplyMorale(CSimOperative* pOperative) const {
	AddIntKey(pOperative, "morale_max_mod", m_iAmount);
}

void CSimOpEffectLoweredMorale::ApplyMorale(CSimOperative* pOperative) const {
	// The amount is stored positive for a lowering card and negated here: 2 becomes -2. The
	// saturating subtraction matters for INT32_MIN, whose plain negation does not fit 32 bits.
	AddIntKey(pOperative, "morale_max_mod", SatSub(I32(0), m_iAmount));
}

void CSimOpEffectImprovedHealth::ApplyHealth(CSimOperative* pOperative) const {
	AddIntKey(pOperative, "health_max_mod", m_iAmount);
}

void CSimOpEffectLoweredHealth::ApplyHealth(CSimOperative* pOperative) const {
	AddIntKey(pOperative, "health_max_mod", SatSub(I32(0), m_iAmount));
}

// ---- the mission's operative record ----------------------------------------------------

void CSimOpEffectImprovedMoveSpeed::ApplyToUnit(const DBRef& unit) const { ScaleRealKey(unit, "move_speed", m_fFactor); }

// The key is the time between attacks, so a factor below 1 is what speeds the unit up: an interval
// of 2.0 with 0.75 becomes 1.5.
void CSimOpEffectImprovedAttackSpeed::ApplyToUnit(const DBRef& unit) const {
	ScaleRealKey(unit, "attack_interval", m_fFactor);
}

void CSimOpEffectScenarioEffect::ApplyToUnit(const DBRef& unit) const {
	if (!unit.IsValid())
		return;
	// The list is edited in a local copy, so the unit changes only with the SetString at the end.
	String effects = unit.GetString("effects", EmptyString());
	AppendCommaItem(effects, GetId());
	unit.SetString("effects", effects);
}

// The card's id doubles as the ability's id: it goes into the unit's list here, and GetChargeCount
// looks up the ability's definition by it.
void CSimOpEffectScenarioAbility::ApplyToUnit(const DBRef& unit) const {
	if (!unit.IsValid())
		return;
	String abilities = unit.GetString("abilities", EmptyString());
	MergeCommaList(abilities, GetId());
	unit.SetString("abilities", abilities);
}

// Succeeds without recording anything, which fits GetChargesUsed answering 0: this kind keeps no
// count in the squad's record.
bool CSimOpEffectScenarioAbility::UseCharge(CSimOperative* pOperative) const {
	(void)pOperative;
	return true;
}

// With 0 used, SimChargesSpent reports this card as spent only when its count is 0; any positive
// or unlimited count leaves it available.
I32 CSimOpEffectScenarioAbility::GetChargesUsed(const CSimOperative* pOperative) const {
	(void)pOperative;
	return 0;
}

// Takes the count from the ability's definition instead of the card's own field. The answer is 0
// without a database, without a matching ability or for a usage below 3, and -1 for unlimited.
I32 CSimOpEffectScenarioAbility::GetChargeCount() const {
	const CDatabase* pDb = GetDatabase();
	if (!pDb)
		return 0;
	const DBConstRef abilities = DBConstRef(pDb->GetRoot()).FindChild("game").FindChild("ability");
	const CScenarioAbility* pAbility = FindSimChild<CScenarioAbility>(abilities, GetId());
	if (!pAbility || pAbility->GetUsage() < 3)
		return 0;
	// Charges beyond the signed range count as unlimited too.
	const UI32 charges = pAbility->GetCharges();
	// The definition writes unlimited as 0, while callers here read 0 as no charges and a negative
	// count as unlimited, hence the mapping: 3 stays 3, 0 becomes -1.
	return charges == 0 || charges > UI32(INT32_MAX) ? -1 : I32(charges);
}

// ---- charged kinds ----------------------------------------------------------------------

I32 CSimOpEffectCharges::GetChargesUsed(const CSimOperative* pOperative) const {
	const CSimulation* pSim = Simulation();
	// In base camp every charge counts as unused, whatever the squad's record holds; the record
	// itself is not cleared here.
	if (!pSim || pSim->GetState() == SIMSTATE_BASECAMP)
		return 0;
	return ChargesOf(pOperative).GetI32(GetId().GetText(), 0);
}

// Spends one charge and tells whether the effect may go ahead. With a count of 2, the calls that
// find 0 and 1 used store 1 and 2 and succeed; the next finds 2 and fails without writing. An
// unlimited card succeeds before the record is touched.
bool CSimOpEffectCharges::UseCharge(CSimOperative* pOperative) const {
	const I32 count = GetChargeCount();
	if (count < 0)
		return true;
	const I32 used = GetChargesUsed(pOperative);
	if (used >= count)
		return false;
	const DBRef charges = ChargesOf(pOperative);
	// Without a record the spent charge could not be remembered, so the use is refused.
	if (!charges.IsValid())
		return false;
	// The key is the card's id inside the operative's own entry, so two operatives with the same
	// card spend their charges separately.
	charges.SetI32(GetId().GetText(), used + 1);
	return true;
}

// Each charge left counts as one extra item of the kind named by the context, so the bonus shrinks
// as charges are spent.
I32 CSimOpEffectItemCountMod::GetItemCountBonus(const CSimOperative* pOperative, const char* item) const {
	if (!item || !(m_strChargeContext == String(item)))
		return 0;
	// A count of 3 with 1 used gives 2. An unlimited count is negative, so it falls through to a
	// bonus of 0 here, not to an endless supply. The 64-bit difference cannot overflow before it
	// is clamped.
	const I64 left = I64(GetChargeCount()) - GetChargesUsed(pOperative);
	return left > 0 ? I32(left > INT32_MAX ? INT32_MAX : left) : 0;
}

// ---- modifiers -------------------------------------------------------------------------------

I32 CSimOpEffectWeightMod::GetWeightModifier(const CSimOperative* pOperative) const {
	(void)pOperative;
	return m_iAmount;
}

bool CSimOpEffectEXPMod::ModifyExposure(const CSimOperative* pOperative, Real* pBonus, Real* pFactor) const {
	(void)pOperative, (void)pBonus;
	// Multiplied into the caller's factor, not assigned, so several cards compound; the additive
	// bonus is left as it was.
	if (pFactor)
		*pFactor *= m_fFactor;
	return true;
}

bool CSimOpEffectAutoRecovery::ApplyRecovery(CSimOperative* pOperative, const String& carrier, bool bIsTrait) const {
	// Without trauma there is nothing to heal, and no line is added to the round output either.
	if (!pOperative || pOperative->GetTrauma() == 0)
		return true;
	pOperative->HealTrauma(m_iAmount);
	// The healing above does not depend on the output; without a campaign just the report is
	// dropped.
	if (CSimRoundOutput* pOutput = CurrentRoundOutput())
		pOutput->AddTrauma(pOperative->GetId(), carrier, m_iAmount, bIsTrait);
	return true;
}

void CSimOpEffectCostMod::ModifyCost(const CSimOperative* pOperative, const ISimStation* pSubject, I32* pCost) const {
	(void)pOperative;
	if (!pCost)
		return;
	// An empty context makes the card apply to every cost, even one without a station. Otherwise
	// the subject must be the named station, and a null subject leaves the cost alone. The scaled
	// cost loses its fraction: 15 at 0.75 is 11.25 and becomes 11.
	if (!m_strChargeContext.IsEmpty() && !(pSubject && pSubject->GetName() == m_strChargeContext))
		return;
	*pCost = SimTruncate(Real(*pCost) * m_fFactor);
}

void CSimOpEffectFactionMod::ApplyFactionInfluence(CSimOperative* pOperative, const String& carrier, bool bIsTrait) const {
	CSimulation* pSim = Simulation();
	// Only active operatives influence a faction; for any other status neither progress nor report
	// is written.
	if (!pSim || !pOperative || pOperative->GetStatus() != OPSTATUS_ACTIVE)
		return;
	CSimFactionRef* pFaction = pSim->GetFactionRef(m_strChargeContext.GetText());
	if (!pFaction)
		return;
	pFaction->AddProgress(m_iAmount);
	if (CSimRoundOutput* pOutput = CurrentRoundOutput())
		pOutput->AddOpFaction(pFaction->GetId(), pOperative->GetId(), carrier, m_iAmount, bIsTrait);
}

SSimOperativeChange CSimOpEffectHappyOnEvent::GetHappyChange(const CSimOperative* pOperative,
															 const String& category) const {
	if (!pOperative || !(category == m_strChargeContext))
		return SSimOperativeChange();
	// For this kind the charge count field holds the happiness amount, not a number of charges.
	// The operative turns it into the actual change.
	return pOperative->HappinessChange(m_iChargeCount);
}

// Maps a seed to a whole number from -w to w, where w is the size of count; its sign makes no
// difference. It keeps no state, so the same seed and count give the same value every time.
I32 SimRandomHappyValue(UI32 seed, I32 count) {
	// |INT32_MIN| and 2w + 1 do not fit 32 bits; the modulus is never 0.
	const UI64 w = count < 0 ? UI64(-I64(count)) : UI64(count);
	// One step of a linear congruential generator, of which 15 bits are kept, so r lies in 0 to
	// 32767. The unsigned arithmetic may wrap, and that is well defined.
	const UI32 r = ((seed * 214013u + 2531011u) >> 16) & 0x7FFFu;
	// For seed 1 and count 3, r is 41, 41 % 7 is 6, and 6 - 3 gives 3. For seed 0, r is 38, the
	// remainder is 3 and the result 0. A count of 0 has modulus 1 and so gives 0.
	return I32(I64(r % (2 * w + 1)) - I64(w));
}

SSimOperativeChange CSimOpEffectRandomHappyOnEvent::GetHappyChange(const CSimOperative* pOperative,
																   const String& category, UI32 seed) const {
	// The context "all" matches every category here, which the fixed kind above does not offer.
	if (!pOperative || (!(m_strChargeContext == String("all")) && !(m_strChargeContext == category)))
		return SSimOperativeChange();
	const I32 value = SimRandomHappyValue(seed, m_iChargeCount);
	// A draw of 0 returns an empty change without asking the operative.
	return value == 0 ? SSimOperativeChange() : pOperative->HappinessChange(value);
}

SSimOperativeChange CSimOpEffectHappyOnEvent::GetEventBonus(const CSimOperative* pOperative, ISimEvent* pEvent) const {
	if (!pEvent)
		return SSimOperativeChange();
	return GetHappyChange(pOperative, CSimEvent::FromEvent(pEvent)->GetCategory());
}

// Applies what GetEventBonus previews, computed anew from the operative's state at this moment. A
// null event gives an empty change, so nothing is added.
void CSimOpEffectHappyOnEvent::OnEventHappened(CSimOperative* pOperative, ISimEvent* pEvent) const {
	const I32 happy = GetEventBonus(pOperative, pEvent).happy;
	if (pOperative && happy != 0)
		pOperative->AddHappiness(happy);
}

SSimOperativeChange CSimOpEffectRandomHappyOnEvent::GetEventBonus(const CSimOperative* pOperative,
																  ISimEvent* pEvent) const {
	if (!pEvent)
		return SSimOperativeChange();
	const CSimEvent* pSimEvent = CSimEvent::FromEvent(pEvent);
	// The seed comes from the event, so asking repeatedly does not roll again, and OnEventHappened
	// applies the value already previewed. Two cards with the same count draw the same number for
	// one event.
	return GetHappyChange(pOperative, pSimEvent->GetCategory(), pSimEvent->GetRandomSeed());
}

void CSimOpEffectRandomHappyOnEvent::OnEventHappened(CSimOperative* pOperative, ISimEvent* pEvent) const {
	const I32 happy = GetEventBonus(pOperative, pEvent).happy;
	if (pOperative && happy != 0)
		pOperative->AddHappiness(happy);
}

void CSimOpEffectTouristRewardMod::ModifyTouristReward(const CSimOperative* pOperative, I32* pReward) const {
	(void)pOperative;
	// The fraction is dropped on each call, so cards applied in turn can give less than their
	// combined factor: 5 at 1.5 twice goes to 7 and then 10, while 5 at 2.25 would be 11.
	if (pReward)
		*pReward = SimTruncate(Real(*pReward) * m_fFactor);
}

bool CSimOpEffectStationBan::AllowsStation(const CSimOperative* pOperative, const ISimStation* pStation) const {
	(void)pOperative;
	// Bans exactly the station named by the context; a null station is allowed.
	return !(pStation && pStation->GetName() == m_strChargeContext);
}

bool CSimOpEffectAutoUpgradeGear::ApplyGearLevel(CSimOperative* pOperative) const {
	if (!pOperative)
		return true;
	// Gear is only raised to the operative's level, never lowered: at level 4, weapon 2 and armor
	// 5 become weapon 4 and armor 5.
	const UI32 level = pOperative->GetLevel();
	if (pOperative->GetWeaponLevel() < level)
		pOperative->SetUInt("weapon_level", level);
	if (pOperative->GetArmorLevel() < level)
		pOperative->SetUInt("armor_level", level);
	return true;
}

// ---- squad tags --------------------------------------------------------------------------------

namespace {

// Calls visit for every squadmate of the operative: per slot the deployment
// station's operative, else the squad's; the capacity is read anew on every
// step because a visit may change the line-up.
template <class F> void ForEachSquadmate(const CSimOperative* pOperative, F visit) {
	CSimulation* pSim = Simulation();
	if (!pSim || !pOperative)
		return;
	// Slots are counted by the deployment station's capacity, so without such a station nobody is
	// visited, even if the squad has members.
	CSimStation* pDeployment = pSim->GetDeploymentStation();
	if (!pDeployment)
		return;
	// The 64-bit counter cannot wrap before it reaches the capacity.
	for (I64 i = 0; i < I64(pDeployment->GetCapacity()); ++i) {
		CSimOperative* pMate = pDeployment->GetOperative(UI32(i));
		if (!pMate) {
			CSimSquad* pSquad = pSim->GetSquad();
			pMate = pSquad ? pSquad->GetOperative(UI32(i)) : nullptr;
		}
		// The operative is recognised by id and skipped, so its own card does not count its owner
		// as a squadmate.
		if (!pMate || pMate->GetId() == pOperative->GetId())
			continue;
		visit(pMate);
	}
}

} // namespace

void CSimOpEffectTagPerSquadmate::ApplySquadTags(CSimOperative* pOperative, String& tags) const {
	// AddTags runs once per active squadmate: with three squadmates of whom two are active, twice.
	ForEachSquadmate(pOperative, [&](CSimOperative* pMate) {
		if (pMate->GetStatus() == OPSTATUS_ACTIVE)
			AddTags(tags, m_strSquadTags);
	});
}

void CSimOpEffectTagPerSquadmateTrait::ApplySquadTags(CSimOperative* pOperative, String& tags) const {
	ForEachSquadmate(pOperative, [&](CSimOperative* pMate) {
		// Only the trait decides here; unlike the kind above, the squadmate's status is not looked
		// at.
		if (HasTag(pMate->GetTraits(), m_strChargeContext))
			AddTags(tags, m_strSquadTags);
	});
}

// ---- exposure and slots ------------------------------------------------------------------------

void CSimOpEffectCatalyst::ScaleAmount(CSimOperative* pOperative, I32* pAmount) const {
	(void)pOperative;
	if (pAmount)
		*pAmount = SimTruncate(Real(*pAmount) * m_fFactor);
}

namespace {

// Exposure gained turned into health at the ratio of the maxima. False for
// an exposure_max of 0, where the ratio has no value: no health change then.
bool SymbiosisHealth(const CSimOperative& operative, I32 exposureGained, I32& delta) {
	const SSimOperativeStats stats = operative.GetStats();
	if (stats.exposure_max == 0)
		return false;
	// Gaining 10 exposure of a maximum of 40 is a quarter, so with a maximum health of 60 the
	// change is 15. The division is done in Real, as whole numbers would turn 10 / 40 into 0. A
	// negative gain gives a negative change.
	delta = SimTruncate(Real(exposureGained) / Real(stats.exposure_max) * Real(stats.health_max));
	return true;
}

} // namespace

// The preview of ApplyBonus: both start from the same delta, but this one only computes the change
// and leaves the operative as it is.
SSimOperativeChange CSimOpEffectSymbiosis::GetBonus(const CSimOperative* pOperative, I32 exposureGained) const {
	I32 delta = 0;
	if (!pOperative || !SymbiosisHealth(*pOperative, exposureGained, delta))
		return SSimOperativeChange();
	return pOperative->ComputeHealthChange(delta);
}

void CSimOpEffectSymbiosis::ApplyBonus(CSimOperative* pOperative, I32 amount) const {
	I32 delta = 0;
	// The null test has to come first, because the helper takes the operative by reference.
	if (pOperative && SymbiosisHealth(*pOperative, amount, delta))
		pOperative->ApplyHealthChange(delta);
}

void CSimOpEffectHyperGrowth::OnSlotRound(CSimOperative* pOperative) const {
	(void)pOperative;
	// The samples go to the campaign's shared resources, not to the operative, so each call adds
	// the full amount, whoever fills the slot.
	if (CSimulation* pSim = Simulation())
		pSim->GetResources().AddBiologicalSamples(m_iAmount);
}

} // namespace vorn
