/*
 * SimOperativeEffect.h: the operative effect card ("sim_OpEffect"), a card
 * definition under "/game.sim.traits_mutations.effects" that traits,
 * mutations and skills name, and the interface of hooks through which the
 * operative asks its cards for modifiers and lets them react. The base card
 * is neutral in every hook; the kinds override one or a few.
 * Cards belong to the content database: operatives resolve them by name on
 * every use and hold only plain pointers for the length of one call.
 * Main thread only.
 */
#pragma once

#include "game/sim/content/SimCard.h"
#include "game/sim/operatives/SimOperative.h"

namespace vorn {

class ISimEvent;
class ISimStation;

class ISimOperativeEffect {
public:
	virtual const String& GetId() const = 0;
	// The child of "/game.sim.world_map.title_description" named by the id.
	virtual DBConstRef GetTitleDescription() const = 0;
	virtual void ApplySquadTags(CSimOperative* pOperative, String& tags) const { (void)pOperative, (void)tags; }
	virtual void ApplyHealth(CSimOperative* pOperative) const { (void)pOperative; }
	virtual void ApplyMorale(CSimOperative* pOperative) const { (void)pOperative; }
	virtual bool ApplyRecovery(CSimOperative* pOperative, const String& carrier, bool bIsTrait) const {
		(void)pOperative, (void)carrier, (void)bIsTrait;
		return false;
	}
	virtual bool ApplyGearLevel(CSimOperative* pOperative) const {
		(void)pOperative;
		return false;
	}
	virtual void OnDeploy(CSimOperative* pOperative) const { (void)pOperative; }
	virtual void ApplyFactionInfluence(CSimOperative* pOperative, const String& carrier, bool bIsTrait) const {
		(void)pOperative, (void)carrier, (void)bIsTrait;
	}
	// The mission's description record of the operative.
	virtual void ApplyToUnit(const DBRef& unit) const { (void)unit; }
	virtual void OnMissionEnd(CSimOperative* pOperative) const { (void)pOperative; }
	virtual void OnEventEffect(CSimOperative* pOperative, ISimEvent* pEvent) const { (void)pOperative, (void)pEvent; }
	virtual void OnEventHappened(CSimOperative* pOperative, ISimEvent* pEvent) const {
		(void)pOperative, (void)pEvent;
	}
	virtual SSimOperativeChange GetEventBonus(const CSimOperative* pOperative, ISimEvent* pEvent) const {
		(void)pOperative, (void)pEvent;
		return SSimOperativeChange();
	}
	virtual void ApplyBonus(CSimOperative* pOperative, I32 amount) const { (void)pOperative, (void)amount; }
	virtual SSimOperativeChange GetBonus(const CSimOperative* pOperative, I32 exposureGained) const {
		(void)pOperative, (void)exposureGained;
		return SSimOperativeChange();
	}
	virtual void OnSlotRound(CSimOperative* pOperative) const { (void)pOperative; }
	virtual bool UseCharge(CSimOperative* pOperative) const {
		(void)pOperative;
		return false;
	}
	virtual I32 GetChargesUsed(const CSimOperative* pOperative) const {
		(void)pOperative;
		return 0;
	}
	virtual I32 GetChargeCount() const { return 0; }
	virtual I32 GetItemCountBonus(const CSimOperative* pOperative, const char* item) const {
		(void)pOperative, (void)item;
		return 0;
	}
	virtual void OfferEngageSupplyOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const {
		(void)pEvent, (void)pOperative, (void)category;
	}
	virtual void OfferAvoidSupplyOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const {
		(void)pEvent, (void)pOperative, (void)category;
	}
	virtual void OfferDiscardOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const {
		(void)pEvent, (void)pOperative, (void)category;
	}
	virtual void OfferCampOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category) const {
		(void)pEvent, (void)pOperative, (void)category;
	}
	virtual void OfferRationsOption(ISimEvent* pEvent, CSimOperative* pOperative, const char* category,
									bool bUnsafeCamp) const {
		(void)pEvent, (void)pOperative, (void)category, (void)bUnsafeCamp;
	}
	// bonus starts at 0 and factor at 1 for the first card.
	virtual bool ModifyExposure(const CSimOperative* pOperative, Real* pBonus, Real* pFactor) const {
		(void)pOperative, (void)pBonus, (void)pFactor;
		return false;
	}
	virtual void ModifyCost(const CSimOperative* pOperative, const ISimStation* pSubject, I32* pCost) const {
		(void)pOperative, (void)pSubject, (void)pCost;
	}
	virtual void ModifyTouristReward(const CSimOperative* pOperative, I32* pReward) const {
		(void)pOperative, (void)pReward;
	}
	virtual void ScaleAmount(CSimOperative* pOperative, I32* pAmount) const { (void)pOperative, (void)pAmount; }
	virtual bool KeepsEventOpen() const { return false; }
	virtual const String& GetOptionEffect() const { return EmptyString(); }
	virtual I32 GetWeightModifier(const CSimOperative* pOperative) const {
		(void)pOperative;
		return 0;
	}
	virtual bool AllowsStation(const CSimOperative* pOperative, const ISimStation* pStation) const {
		(void)pOperative, (void)pStation;
		return true;
	}
	virtual const String& GetConsumeSound() const { return EmptyString(); }

protected:
	~ISimOperativeEffect() {}
};

class CSimOperativeEffect : public ISimOperativeEffect, public CSimCard {
	VORN_DECLARE_SIMNODE(CSimOperativeEffect)
public:
	CSimOperativeEffect();
	~CSimOperativeEffect() override;

	// Registers the base card and every kind with the database.
	static void RegisterCreators(CDatabase& db);

	const String& GetId() const override { return GetName(); }
	DBConstRef GetTitleDescription() const override;
	void ApplySquadTags(CSimOperative* pOperative, String& tags) const override;
	bool UseCharge(CSimOperative* pOperative) const override;
	I32 GetChargeCount() const override { return m_iChargeCount; }
	const String& GetConsumeSound() const override { return m_strSndConsume; }

	// The title and text come from the card's title/description entry, not
	// from its own "title" and "description" keys.
	const String& GetTitle() const override;
	const String& GetDescription() const override;

	const String& GetSquadTags() const { return m_strSquadTags; }
	const String& GetSpeechTags() const { return m_strSpeechTags; }
	const String& GetChargeContext() const { return m_strChargeContext; }
	I32 GetAmount() const { return m_iAmount; }
	Real GetFactor() const { return m_fFactor; }

protected:
	String m_strSquadTags;
	String m_strSpeechTags;
	String m_strChargeContext;
	I32 m_iChargeCount;
	I32 m_iAmount;
	Real m_fFactor;
	String m_strSndConsume;
};

} // namespace vorn
