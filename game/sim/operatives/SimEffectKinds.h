/*
 * SimEffectKinds.h: the 27 kinds of operative effect card. Each kind is the
 * common card (SimOperativeEffect.h) with one or a few hooks overridden; the
 * database type name of a card ("sim_OpEffectCostMod", ...) chooses its
 * kind, and no kind adds a key or a member. The charged kinds count their
 * uses per expedition in the squad's "op_charges".
 * Register them with RegisterSimEffectKinds before loading definitions that
 * hold them. Cards are content: hooks change the operative, the squad or the
 * campaign they are handed, never the card. Main thread only.
 */
#pragma once

#include "game/sim/operatives/SimOperativeEffect.h"

namespace vorn {

class CDatabase;

// Registers the 27 kinds (not the common card) with the database.
void RegisterSimEffectKinds(CDatabase& db);

// The happiness a RandomHappyOnEvent card draws for an event's random seed:
// uniformly one of -|count| .. |count|, the same for every carrier and every
// call with that seed.
I32 SimRandomHappyValue(UI32 seed, I32 count);

// ---- maxima --------------------------------------------------------------------

class CSimOpEffectImprovedMorale : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectImprovedMorale)
public:
	void ApplyMorale(CSimOperative* pOperative) const override;
};

class CSimOpEffectLoweredMorale : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectLoweredMorale)
public:
	void ApplyMorale(CSimOperative* pOperative) const override;
};

class CSimOpEffectImprovedHealth : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectImprovedHealth)
public:
	void ApplyHealth(CSimOperative* pOperative) const override;
};

class CSimOpEffectLoweredHealth : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectLoweredHealth)
public:
	void ApplyHealth(CSimOperative* pOperative) const override;
};

// ---- the mission's operative record ------------------------------------------------

class CSimOpEffectImprovedMoveSpeed : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectImprovedMoveSpeed)
public:
	void ApplyToUnit(const DBRef& unit) const override;
};

class CSimOpEffectImprovedAttackSpeed : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectImprovedAttackSpeed)
public:
	void ApplyToUnit(const DBRef& unit) const override;
};

class CSimOpEffectScenarioEffect : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectScenarioEffect)
public:
	void ApplyToUnit(const DBRef& unit) const override;
};

// The card's id names a mission ability ("/game.ability.<id>") whose
// charges the card reports; it spends none of its own.
class CSimOpEffectScenarioAbility : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectScenarioAbility)
public:
	void ApplyToUnit(const DBRef& unit) const override;
	bool UseCharge(CSimOperative* pOperative) const override;
	I32 GetChargesUsed(const CSimOperative* pOperative) const override;
	// 0 without the ability or for a usage below 3; -1 (unlimited) for its
	// "charges" 0; else its "charges".
	I32 GetChargeCount() const override;
};

// ---- charged kinds --------------------------------------------------------------------

// "charge_count" uses per expedition and operative; a negative count is
// unlimited. In base camp nothing counts as used.
class CSimOpEffectCharges : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectCharges)
public:
	bool UseCharge(CSimOperative* pOperative) const override;
	// Makes the squad's "op_charges" and the operative's entry when missing.
	I32 GetChargesUsed(const CSimOperative* pOperative) const override;
};

// True when an offered option of the card is shown disabled: a count of 0
// or more that the operative's used charges reach. A negative count is
// unlimited and never spent (SimCharges.cpp).
bool SimChargesSpent(const ISimOperativeEffect& card, const CSimOperative* pOperative);

// Counts as "charge_context" items (e.g. "rations"), one per charge left.
class CSimOpEffectItemCountMod : public CSimOpEffectCharges {
	VORN_DECLARE_SIMNODE(CSimOpEffectItemCountMod)
public:
	I32 GetItemCountBonus(const CSimOperative* pOperative, const char* item) const override;
	// ---- event options (SimCharges.cpp) ----
	// Where the event consumes the context item to engage or avoid, and a
	// set-camp option for "rations".
	void OfferEngageSupplyOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const override;
	void OfferAvoidSupplyOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const override;
	void OfferRationsOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category,
							bool bUnsafeCamp) const override;
};

class CSimOpEffectDiscard : public CSimOpEffectCharges {
	VORN_DECLARE_SIMNODE(CSimOpEffectDiscard)
public:
	// ---- event options (SimCharges.cpp) ----
	// At events whose category the context lists (or "all", "any").
	void OfferDiscardOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const override;
};

// Its options apply the event effect named by "charge_context" and leave the
// event open.
class CSimOpEffectCamp : public CSimOpEffectCharges {
	VORN_DECLARE_SIMNODE(CSimOpEffectCamp)
public:
	bool KeepsEventOpen() const override { return true; }
	const String& GetOptionEffect() const override { return GetChargeContext(); }
	// ---- event options (SimCharges.cpp) ----
	void OfferCampOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const override;
};

// ---- modifiers ----------------------------------------------------------------------------

class CSimOpEffectWeightMod : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectWeightMod)
public:
	I32 GetWeightModifier(const CSimOperative* pOperative) const override;
};

class CSimOpEffectEXPMod : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectEXPMod)
public:
	bool ModifyExposure(const CSimOperative* pOperative, Real* pBonus, Real* pFactor) const override;
};

class CSimOpEffectAutoRecovery : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectAutoRecovery)
public:
	bool ApplyRecovery(CSimOperative* pOperative, const String& carrier, bool bIsTrait) const override;
};

// "charge_context" empty: every station; else only the station of that
// exact name.
class CSimOpEffectCostMod : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectCostMod)
public:
	void ModifyCost(const CSimOperative* pOperative, const ISimStation* pSubject, I32* pCost) const override;
};

class CSimOpEffectFactionMod : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectFactionMod)
public:
	void ApplyFactionInfluence(CSimOperative* pOperative, const String& carrier, bool bIsTrait) const override;
};

// Happiness for tourists at events of the category "charge_context".
class CSimOpEffectHappyOnEvent : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectHappyOnEvent)
public:
	// The change an event of that category brings the operative.
	SSimOperativeChange GetHappyChange(const CSimOperative* pOperative, const String& category) const;
	// The event's category decides; the happiness goes to the operative.
	SSimOperativeChange GetEventBonus(const CSimOperative* pOperative, ISimEvent* pEvent) const override;
	void OnEventHappened(CSimOperative* pOperative, ISimEvent* pEvent) const override;
};

class CSimOpEffectRandomHappyOnEvent : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectRandomHappyOnEvent)
public:
	// The change an event of that category and random seed brings the
	// operative; "charge_context" "all" takes every category.
	SSimOperativeChange GetHappyChange(const CSimOperative* pOperative, const String& category, UI32 seed) const;
	// The event's category and random seed decide.
	SSimOperativeChange GetEventBonus(const CSimOperative* pOperative, ISimEvent* pEvent) const override;
	void OnEventHappened(CSimOperative* pOperative, ISimEvent* pEvent) const override;
};

class CSimOpEffectTouristRewardMod : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectTouristRewardMod)
public:
	void ModifyTouristReward(const CSimOperative* pOperative, I32* pReward) const override;
};

class CSimOpEffectStationBan : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectStationBan)
public:
	bool AllowsStation(const CSimOperative* pOperative, const ISimStation* pStation) const override;
};

// Raises weapon and armour level to the operative's level; never lowers them.
class CSimOpEffectAutoUpgradeGear : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectAutoUpgradeGear)
public:
	bool ApplyGearLevel(CSimOperative* pOperative) const override;
};

// ---- squad tags ------------------------------------------------------------------------------

// "squad_tags" once per active squadmate (the deployment station's line-up,
// else the squad's), not for the carrier itself.
class CSimOpEffectTagPerSquadmate : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectTagPerSquadmate)
public:
	void ApplySquadTags(CSimOperative* pOperative, String& tags) const override;
};

// "squad_tags" once per squadmate whose traits hold the tag "charge_context",
// whatever its status.
class CSimOpEffectTagPerSquadmateTrait : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectTagPerSquadmateTrait)
public:
	void ApplySquadTags(CSimOperative* pOperative, String& tags) const override;
};

// ---- exposure and slots ---------------------------------------------------------------------

class CSimOpEffectCatalyst : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectCatalyst)
public:
	void ScaleAmount(CSimOperative* pOperative, I32* pAmount) const override;
};

// Exposure heals: a gain is turned into health at the ratio of the maxima.
class CSimOpEffectSymbiosis : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectSymbiosis)
public:
	void ApplyBonus(CSimOperative* pOperative, I32 amount) const override;
	// No change for an operative whose exposure_max is 0.
	SSimOperativeChange GetBonus(const CSimOperative* pOperative, I32 exposureGained) const override;
};

class CSimOpEffectHyperGrowth : public CSimOperativeEffect {
	VORN_DECLARE_SIMNODE(CSimOpEffectHyperGrowth)
public:
	void OnSlotRound(CSimOperative* pOperative) const override;
};

} // namespace vorn
