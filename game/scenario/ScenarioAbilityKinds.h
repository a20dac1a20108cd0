/*
 * ScenarioAbilityKinds.h: the kinds of ability a definition's node type
 * picks. Projectile, buff and aura are plain tags. A stance
 * ("ability_stance") switches its status on and off with its toggle; hit
 * recovery ("ability_hitrecovery") banks a share of the damage its owner
 * takes and pays it back interval by interval; a psionic link
 * ("ability_psioniclink") spreads a hit on its owner over the operatives
 * around; a selfie ("ability_selfie") cheers up a tourist near a live
 * monster; a spotter alert ("ability_spotteralert") raises its owner's
 * relay buff instead of hitting. They reuse the definition's hit values.
 * Main thread only.
 */
#pragma once

#include "game/scenario/ScenarioAbility.h"

namespace vorn {

// "dSAp".
class CScenarioAbility_Projectile : public CScenarioAbility {
	VORN_DECLARE_DBNODE(CScenarioAbility_Projectile)
};

// "dSAb".
class CScenarioAbility_Buff : public CScenarioAbility {
	VORN_DECLARE_DBNODE(CScenarioAbility_Buff)
};

// "dSAa".
class CScenarioAbility_Aura : public CScenarioAbility {
	VORN_DECLARE_DBNODE(CScenarioAbility_Aura)
};

// "dSAs": a status mod of -3 adds the status while on and releases it off.
class CScenarioAbility_Stance : public CScenarioAbility {
	VORN_DECLARE_DBNODE(CScenarioAbility_Stance)
public:
	void Consume(CScenarioAbilityData* pData) override;
	void OnDeactivate(CScenarioAbilityData* pData) override;
	void OnInterval(CScenarioAbilityData* pData) override { (void)pData; }
	void HitTarget(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit) override;
	void HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
		const SInfluenceFilter& filter) override;
};

// "dSAh": "hit_amount" percent of each hit banked, paid back over
// "hit_status_mod" intervals ("recovery_pool", "recovery_rate" on the record).
class CScenarioAbility_HitRecovery : public CScenarioAbility {
	VORN_DECLARE_DBNODE(CScenarioAbility_HitRecovery)
public:
	bool IsPeriodic(const CScenarioAbilityData* pData) const override;
	bool OnOwnerHit(CScenarioAbilityData* pData, const SScenarioHit& hit) override;
	void OnInterval(CScenarioAbilityData* pData) override;
	void HitTarget(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit) override;
	void HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
		const SInfluenceFilter& filter) override;

private:
	SScenarioHit Repaid(const CScenarioAbilityData* pData, const SScenarioHit& hit) const;
};

// "dSAl".
class CScenarioAbility_PsionicLink : public CScenarioAbility {
	VORN_DECLARE_DBNODE(CScenarioAbility_PsionicLink)
public:
	I32 FilterOwnerHit(CScenarioAbilityData* pData, SScenarioHit& hit) override;

private:
	DBRef m_LinkEffect;
};

// "dSSe".
class CScenarioAbility_Selfie : public CScenarioAbility {
	VORN_DECLARE_DBNODE(CScenarioAbility_Selfie)
public:
	void HitTarget(CScenarioAbilityData*, CGameWorldScenario*, const SScenarioHit&) override {}
	void HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
		const SInfluenceFilter& filter) override;
};

// "dSSa".
class CScenarioAbility_SpotterAlert : public CScenarioAbility {
	VORN_DECLARE_DBNODE(CScenarioAbility_SpotterAlert)
public:
	void HitTarget(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit) override;
	void HitArea(CScenarioAbilityData* pData, CGameWorldScenario* pWorld, const SScenarioHit& hit,
		const SInfluenceFilter& filter) override;
};

} // namespace vorn
