/*
 * SimOperative.h: the operative, one member of the player's expedition, as a
 * campaign node ("sim_Operative"), with its stat rows ("sim_OperativeStats"),
 * its appearance child ("sim_OperativeAppearance"), the check and status
 * codes every screen and command reads, and the change record of health,
 * morale, exposure, happiness and trauma.
 * Used by the simulation's commands, the stations, the squad, the events and
 * the missions. Everything derived (combined stats, skills, effect cards,
 * prices) is computed on demand from the definitions and never cached on the
 * node, so an operative may be read at any time; strings answered are the
 * node's own and live while the node does. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"
#include "game/scenario/ScenarioCampaignOperative.h"
#include "game/sim/SimNode.h"

namespace vorn {

class CDatabase;
class CSimRoundOutput;
class CSimulation;
class ISimEvent;
class ISimEventOption;
class ISimOperativeEffect;
class ISimStation;

// The stored "status" and the answer of GetStatus.
enum ESimOpStatus : I32 {
	OPSTATUS_ACTIVE = 0,
	OPSTATUS_MIA = 1,
	OPSTATUS_INCAPACITATED = 2,
	OPSTATUS_EXPOSED = 3,
};

// The answer of every may-this-operative check: 0 allowed, otherwise why not.
enum ESimOpCheck : I32 {
	OPCHECK_OK = 0,
	OPCHECK_MAXED = 1,
	OPCHECK_FUNDS = 2,
	OPCHECK_STATION_LEVEL = 3,
	OPCHECK_HEADQUARTER_LEVEL = 4,
	OPCHECK_EXPOSURE = 5,
	OPCHECK_LEVEL = 6,
	OPCHECK_MIA = 7,
	OPCHECK_UNAVAILABLE = 8,
	OPCHECK_OTHER_STATION = 9,
	OPCHECK_TOURIST = 10,
	OPCHECK_BANNED = 11,
	OPCHECK_INVALID_SLOT = 12,
	OPCHECK_SLOT_TAKEN = 13,
};

// The combined fighting values of an operative: the sum of a level row, a
// weapon row and an armour row (see Add). Icons are atlas-box names.
struct SSimOperativeStats {
	UI32 health_max = 0;
	UI32 morale_max = 0;
	Real move_speed = 0;
	I32 attack_damage = 0;
	Real attack_interval = 0;
	Real display_rpm_factor = 0;
	Vec2f attack_range = Vec2f(0, 0);
	Real vision_range = 0;
	Real detect_range = 0;
	Real relay_range = 0;
	UI32 exposure_max = 0;
	String weapon_title;
	String armor_title;
	String weapon_icon;
	String armor_icon;
	I32 weight_capacity = 0;

	void Assign(const SSimOperativeStats& source) { *this = source; }
	// Numbers add (integers wrap as 32-bit values); a title is replaced by a
	// non-empty one; an icon only by one that names an existing atlas box.
	void Add(const SSimOperativeStats& other);
};

// Whether an atlas box of that name exists in the application's default
// collection. Until the drawing library keeps atlas boxes nothing resolves;
// the resolver is settable so that the game (and tests) can supply one.
typedef bool (*SimGenboxResolver)(const String& name);
void SetSimGenboxResolver(SimGenboxResolver pResolver);
bool ResolveSimGenbox(const String& name);

// A pending change of an operative, applied or only previewed.
struct SSimOperativeChange {
	I32 health = 0;
	I32 morale = 0;
	I32 exposure = 0;
	I32 happy = 0;
	I32 trauma = 0;

	void Clear() { *this = SSimOperativeChange(); }
};

// Marker interface of a stat row.
class ISimOperativeStats {
public:
	virtual ~ISimOperativeStats() {}
};

// One row of a class's "levels", "weapon" or "armor" table.
class CSimOperativeStats : public ISimOperativeStats, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimOperativeStats)
public:
	CSimOperativeStats();
	const SSimOperativeStats& GetStats() const { return m_Stats; }

private:
	SSimOperativeStats m_Stats;
};

class ISimOperativeAppearance {
public:
	virtual ~ISimOperativeAppearance() {}
	// The atlas-box name of the portrait card's image; empty without a card.
	virtual String GetImage() const = 0;
	// The name card's title (a text key); empty without a card. (Named
	// GetNameKey: the node's GetName is its node name.)
	virtual String GetNameKey() const = 0;
	// The portrait node's "gender"; empty when missing.
	virtual String GetGender() const = 0;
};

class CSimOperativeAppearance : public ISimOperativeAppearance, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimOperativeAppearance)
public:
	CSimOperativeAppearance();
	~CSimOperativeAppearance() override;

	String GetImage() const override;
	String GetNameKey() const override;
	String GetGender() const override;

	const String& GetAppearanceId() const { return m_strAppearanceId; }
	const String& GetNameId() const { return m_strNameId; }

private:
	String m_strAppearanceId;
	String m_strNameId;
};

class ISimOperative {
public:
	virtual const String& GetId() const = 0;
	virtual const String& GetRole() const = 0;
	virtual ISimOperativeAppearance* GetAppearance() const = 0;
	virtual const String& GetSpeech() const = 0;
	virtual UI32 GetLevel() const = 0;
	virtual UI32 GetHealth() const = 0;
	virtual UI32 GetMorale() const = 0;
	virtual UI32 GetTrauma() const = 0;
	virtual UI32 GetDeployTrauma() const = 0;
	virtual UI32 GetExposure() const = 0;
	virtual ESimOpStatus GetStatus() const = 0;
	virtual UI32 GetWeaponLevel() const = 0;
	virtual UI32 GetWeaponLevelCap() const = 0;
	virtual UI32 GetArmorLevel() const = 0;
	virtual UI32 GetArmorLevelCap() const = 0;
	virtual ESimOpCheck CheckArmorUpgrade(bool bIgnorePrice) const = 0;
	virtual ESimOpCheck CheckWeaponUpgrade(bool bIgnorePrice) const = 0;
	virtual I32 GetWeaponUpgradeCost() const = 0;
	virtual I32 GetArmorUpgradeCost() const = 0;
	virtual ESimOpCheck CheckEvolve() const = 0;
	virtual ESimOpCheck CheckCleanse() const = 0;
	virtual ESimOpCheck CheckStation(const ISimStation* pStation) const = 0;
	virtual SSimOperativeStats GetStats() const = 0;
	virtual SSimOperativeStats GetCurrentStats() const = 0;
	virtual SSimOperativeStats GetArmorStats() const = 0;
	virtual SSimOperativeStats GetNextLevelStats() const = 0;
	virtual SSimOperativeStats GetNextWeaponStats() const = 0;
	virtual SSimOperativeStats GetNextArmorStats() const = 0;
	virtual const String& GetStation() const = 0;
	virtual void ApplyCostModifiers(const ISimStation* pSubject, I32* pCost) const = 0;
	virtual UI32 GetTraitCount() const = 0;
	virtual String GetTrait(UI32 index) const = 0;
	virtual const String& GetTraits() const = 0;
	virtual UI32 GetMutationCount() const = 0;
	virtual String GetMutation(UI32 index) const = 0;
	virtual TArray<String> GetSkills() const = 0;
	virtual TArray<String> GetAllSkills() const = 0;
	virtual I32 GetTraitLevel(UI32 index) const = 0;
	virtual I32 GetMutationLevel(UI32 index) const = 0;
	virtual I32 GetSkillLevel(UI32 index) const = 0;
	virtual String GetTraitAtLevel(UI32 level) const = 0;
	virtual String GetMutationAtLevel(UI32 level) const = 0;
	virtual String GetLevelSkills(UI32 level) const = 0;
	virtual bool GetCharges(const char* source, I32* pTotal, I32* pRemaining) const = 0;
	virtual I32 GetItemCountBonus(const char* item) const = 0;
	virtual I32 GetWeightModifier() const = 0;
	virtual ESimOpCheck CheckDeploy() const = 0;
	virtual ESimOpCheck CheckHeal() const = 0;
	virtual bool IsTourist() const = 0;
	virtual I32 GetHappiness() const = 0;
	virtual I32 GetMaxHappiness() const = 0;
	virtual I32 GetTouristReward() const = 0;
	virtual I32 GetScenarioStartHappiness() const = 0;
	virtual I32 GetHappinessAfterVictory() const = 0;
	virtual I32 GetHappinessAfterRetreat() const = 0;
	virtual I32 GetHappinessAfterDefeat() const = 0;
	virtual SSimOperativeChange PreviewOption(const ISimEventOption* pOption) const = 0;
	virtual TArray<String> GetEffectNames() const = 0;
};

class CSimOperative : public ISimOperative, public IScenarioCampaignOperative, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimOperative)
public:
	// The happiness scale's top.
	static constexpr I32 MAX_HAPPINESS = 4;
	// Trauma levels: each takes a quarter of the maxima.
	static constexpr UI32 MAX_TRAUMA = 4;
	// The most levels whose skills are collected.
	static constexpr UI32 MAX_SKILL_LEVELS = 256;

	CSimOperative();
	~CSimOperative() override;

	// ---- record (SimOperative.cpp) -------------------------------------------
	const String& GetId() const override { return GetName(); }
	const String& GetRole() const override { return m_strRole; }
	ISimOperativeAppearance* GetAppearance() const override;
	const String& GetSpeech() const override { return m_strSpeech; }
	UI32 GetLevel() const override { return m_uiLevel; }
	UI32 GetHealth() const override;
	UI32 GetMorale() const override { return m_uiMorale; }
	UI32 GetTrauma() const override { return m_uiTrauma; }
	UI32 GetDeployTrauma() const override { return m_uiDeployTrauma; }
	UI32 GetExposure() const override;
	ESimOpStatus GetStatus() const override;
	UI32 GetWeaponLevel() const override { return m_uiWeaponLevel; }
	UI32 GetArmorLevel() const override { return m_uiArmorLevel; }
	const String& GetStation() const override { return m_strStation; }
	UI32 GetTraitCount() const override;
	String GetTrait(UI32 index) const override;
	const String& GetTraits() const override { return m_strTraits; }
	UI32 GetMutationCount() const override;
	String GetMutation(UI32 index) const override;
	const String& GetMutations() const { return m_strMutations; }
	bool IsTourist() const override;
	I32 GetScenarioStartHappiness() const override { return m_iScenarioStartHappy; }

	// ---- stats and appearance (SimOperativeStats.cpp) ------------------------
	SSimOperativeStats GetStats() const override;
	SSimOperativeStats GetCurrentStats() const override { return GetStats(); }
	SSimOperativeStats GetArmorStats() const override;
	SSimOperativeStats GetNextLevelStats() const override;
	SSimOperativeStats GetNextWeaponStats() const override;
	SSimOperativeStats GetNextArmorStats() const override;
	// The child "appearance", made when missing; the simulation's empty
	// appearance when the child is of another class.
	ISimOperativeAppearance* GetOrCreateAppearance();

	// ---- levels, skills, evolving (SimLevels.cpp) ----------------------------
	static DBConstRef GetClassLevels(const String& role);
	UI32 GetMaxLevel() const;
	TArray<String> CollectSkills(UI32 levels, bool bCheckRequirements) const;
	TArray<String> GetSkills() const override;
	TArray<String> GetAllSkills() const override;
	String GetLevelSkills(UI32 level) const override;
	I32 UnlockLevelOf(UI32 index, const char* key) const;
	I32 GetTraitLevel(UI32 index) const override;
	I32 GetMutationLevel(UI32 index) const override;
	I32 GetSkillLevel(UI32 index) const override;
	String GetTraitAtLevel(UI32 level) const override;
	String GetMutationAtLevel(UI32 level) const override;
	bool LevelUp();
	bool Evolve();
	bool Cleanse();
	ESimOpCheck CheckEvolve() const override;
	ESimOpCheck CheckCleanse() const override;

	// ---- gear and availability (SimGear.cpp) ---------------------------------
	UI32 GetWeaponLevelCap() const override;
	UI32 GetArmorLevelCap() const override;
	I32 GetWeaponUpgradeCost() const override;
	I32 GetArmorUpgradeCost() const override;
	ESimOpCheck CheckWeaponUpgrade(bool bIgnorePrice) const override;
	ESimOpCheck CheckArmorUpgrade(bool bIgnorePrice) const override;
	bool UpgradeWeapon(bool bFree);
	bool UpgradeArmor(bool bFree);
	ESimOpCheck CheckDeploy() const override;
	ESimOpCheck CheckHeal() const override;

	// ---- traits, mutations, effect cards (SimTraits.cpp) ---------------------
	void AddTrait(const String& trait);
	void ApplyNewEffects(const DBConstRef& definition);
	DBConstRef DrawLevelCard(const DBConstRef& deck, const char* key) const;
	DBConstRef GainRandomTrait();
	DBConstRef GainRandomMutation();
	static void AppendDefEffects(const TArray<String>& names, const DBConstRef& definitions, TArray<String>& out);
	TArray<String> GetEffectNames() const override;
	static TArray<ISimOperativeEffect*> ResolveEffects(const TArray<String>& names);
	TArray<ISimOperativeEffect*> GetEffects() const;
	bool GetCharges(const char* source, I32* pTotal, I32* pRemaining) const override;
	I32 GetWeightModifier() const override;
	I32 GetItemCountBonus(const char* item) const override;
	void ApplyCostModifiers(const ISimStation* pSubject, I32* pCost) const override;
	void ScaleAmount(I32* pAmount);
	ESimOpCheck CheckStation(const ISimStation* pStation) const override;
	void OnEventHappened(ISimEvent* pEvent);
	void NotifyEffects(ISimEvent* pEvent);
	void AddSquadTags(String& tags);
	void OfferEngageSupplyOptions(ISimEvent* pEvent);
	void OfferAvoidSupplyOptions(ISimEvent* pEvent);
	void OfferDiscardOptions(ISimEvent* pEvent);
	void OfferCampOptions(ISimEvent* pEvent);
	void OfferRationsOptions(ISimEvent* pEvent, bool bUnsafeCamp);

	// ---- health, morale, trauma, exposure (SimHealth.cpp) --------------------
	void ResetHealth();
	void ResetMorale();
	void ResetHealthAndMorale();
	SSimOperativeChange ComputeHealthChange(I32 delta) const;
	SSimOperativeChange ComputeMoraleChange(I32 delta) const;
	void ApplyHealthChange(I32 delta);
	void ApplyMoraleChange(I32 delta);
	bool ApplyHealthMorale(I32 healthDelta, I32 moraleDelta);
	void HealTrauma(I32 amount);
	SSimOperativeChange ComputeExposureChange(I32 amount) const;
	void Expose(I32 amount);
	SSimOperativeChange ComputeEventBonus(ISimEvent* pEvent) const;
	SSimOperativeChange PreviewOption(const ISimEventOption* pOption) const override;
	// What an option with these health, morale and exposure values would do.
	SSimOperativeChange PreviewChange(I32 health, I32 morale, I32 exposure) const;

	// ---- tourists (SimTourist.cpp) -------------------------------------------
	I32 GetHappiness() const override;
	I32 GetMaxHappiness() const override { return MAX_HAPPINESS; }
	I32 GetHappinessAfterVictory() const override;
	I32 GetHappinessAfterRetreat() const override;
	I32 GetHappinessAfterDefeat() const override;
	I32 GetTouristReward() const override;
	void AddHappiness(I32 amount);
	SSimOperativeChange HappinessChange(I32 amount) const;

	// ---- in a mission: the squad member's health and morale flow back
	// each frame; its weapon level and cards' abilities are read at spawn.
	void AddHealth(I32 delta) override { ApplyHealthChange(delta); }
	void AddMorale(I32 delta) override { ApplyMoraleChange(delta); }
	void AddTouristHappiness(I32 amount) override { AddHappiness(amount); }
	TArray<String> GetMissionAbilityNames() const override { return GetEffectNames(); }

	// ---- round, slot, deployment, homecoming (SimOperativeRound.cpp) ---------
	// The base-camp round of an operative held by the barracks: a tourist
	// (not missing) leaves for the graveyard; otherwise the maxima modifiers
	// are rebuilt from the cards, health and morale reset from trauma and
	// exposure sickness drawn.
	void RoundUpdate();
	// ApplyHealth, ApplyMorale and ApplyRecovery of the "effect_a" and
	// "effect_b" cards of each named trait (bIsTrait) or mutation.
	void ApplyRoundHooks(const TArray<String>& names, const DBConstRef& definitions, bool bIsTrait);
	// "tourist_left.<id>" in the round output.
	static void RecordTouristLeft(CSimRoundOutput* pOutput, const String& id);
	// After its station slot command ran: OnSlotRound of its cards.
	void SlotUpdate();
	// When the squad deploys: OnDeploy of its cards, then "deploy_trauma".
	void PrepareDeploy();
	// Left behind on the world map: status 1; a tourist tags the campaign.
	void SetMissingInAction();
	// Home from an expedition: a guided tourist's reward, then the cards'
	// faction influence.
	void ReturnFromExpedition();
	void ApplyReturnHooks(const TArray<String>& names, const DBConstRef& definitions, bool bIsTrait);

	// ---- mission hand-over (SimHandover.cpp) ----------------------------------
	// Writes the operative into a "scenario_operative_desc" record: names,
	// looks, stats (health at least 1), cleared ailments, what its effect
	// cards add and its effect names merged into "abilities". Remembers the
	// happiness the mission starts with.
	void FillScenarioDesc(const DBRef& desc);
	// OnMissionEnd of every effect card.
	void RunPostMissionHooks();
	// After the mission (nothing for one missing in action; beyond the hooks
	// nothing for one not fit): the current event's mission morale gained
	// (victory) or lost (retreat), or health and morale 0 at trauma 4
	// (defeat); a tourist's "happy" changes with it.
	void OnMissionVictory();
	void OnMissionRetreat();
	void OnMissionDefeat();

	// Raw stored values, for the simulation's own bookkeeping and the tests.
	UI32 GetStoredHealth() const { return m_uiHealth; }
	UI32 GetStoredStatus() const { return m_uiStatus; }
	UI32 GetStoredExposure() const { return m_uiExposure; }
	I32 GetHappy() const { return m_iHappy; }

private:
	// The sum of the three rows with the maxima modifiers added.
	SSimOperativeStats SumStats(UI32 level, UI32 weaponLevel, UI32 armorLevel) const;
	// The level row of the class for a level (no row for level 0).
	DBConstRef GetLevelRow(UI32 level) const;

	String m_strRole;
	String m_strSpeech;
	UI32 m_uiLevel;
	UI32 m_uiHealth;
	UI32 m_uiMorale;
	UI32 m_uiTrauma;
	UI32 m_uiDeployTrauma;
	UI32 m_uiExposure;
	UI32 m_uiStatus;
	UI32 m_uiWeaponLevel;
	UI32 m_uiArmorLevel;
	I32 m_iHealthMaxMod;
	I32 m_iMoraleMaxMod;
	UI32 m_uiRecruitRound;
	I32 m_iRecruitFunds;
	String m_strStation;
	I32 m_iSlotFunds;
	String m_strTraits;
	String m_strMutations;
	I32 m_iHappy;
	I32 m_iScenarioStartHappy;
};

// Registers the three operative node classes with the database.
void RegisterSimOperativeKinds(CDatabase& db);

// The simulation the operatives ask for their definitions, stations, funds,
// settings and current event; installed by the simulation while it lives
// (null uninstalls). Without one every such answer is neutral: zeroed class
// rows, no stations, no funds, no event.
void SetOperativeSimulation(CSimulation* pSimulation);
CSimulation* GetOperativeSimulation();

} // namespace vorn
