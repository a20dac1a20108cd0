/*
 * ScenarioEffect.h: mission effects, the short-lived entities that carry one
 * hit from a source to a target: a bullet, a burst of tracer streaks, an
 * instant blast after a delay, a leap that drags its user along, a link
 * beam. CScenarioEffectDef ("scenario_effect_def") holds how it flies and
 * looks; CScenarioEffect ("scenario_effect") is one in flight, made by the
 * run state and filled in by whoever fired it (auto-attacks, deaths, the
 * ability commands "effect" and "spawn"), saved with the mission. It
 * delivers its hit exactly once and destroys itself; what is seen are
 * effects of the world's effect set and dynamic lights. ApplyAreaHit is the
 * area hit abilities use too. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "game/scenario/ScenarioUnit.h"

namespace vorn {

namespace db {
class CDBGameFX;
}
using db::CDBGameFX;
class CGameLights;
class CScenarioRunState;

// "dEFF".
class CScenarioEffectDef : public CScenarioEntityDef {
	VORN_DECLARE_DBNODE(CScenarioEffectDef)
public:
	// Streaks and bursts from data are held to this many.
	static constexpr I32 MAX_STREAKS = 64;

	CScenarioEffectDef();

	// 0 or less, or above 9000: instant.
	bool IsInstant() const { return m_fSpeed <= 0.0f || m_fSpeed > 9000.0f; }
	// "streaks" and "streak_bursts" within 0 and MAX_STREAKS.
	I32 GetStreaks() const;
	I32 GetStreakBursts() const;

	String m_strNativeAbilities;
	Real m_fSpeed = 0.0f;
	Real m_fInstantHitDelay = 0.0f;
	UI32 m_uiWarningType = 0;
	String m_strStartFx;
	String m_strTravelFx;
	String m_strHitFx;
	String m_strHitSpawn;
	bool m_bTeleportOwner = false;
	bool m_bHoming = false;
	bool m_bStartFxBurst = true;
	I32 m_iStreaks = 0;
	I32 m_iStreakBursts = 0;
	Real m_fStreakBurstInterval = 0.09f;
	Real m_fStreakSpread = 0.0f;
	Real m_fStreakStretch = 1.0f;
	Color4 m_StreakColA;
	Color4 m_StreakColB;
	Real m_fStreakThickA = 1.0f;
	Real m_fStreakThickB = 1.0f;
	SScenarioHitParams m_Hit;
	SScenarioArea m_Area;
};

// "sEFF".
class CScenarioEffect : public CScenarioEntity {
	VORN_DECLARE_DBNODE(CScenarioEffect)
public:
	struct SStreak {
		Vec3f m_vHead;
		Vec3f m_vTail;
		Vec3f m_vEnd;
	};

	CScenarioEffect();
	~CScenarioEffect() override;

	// Without a world object of its own.
	bool OnSpawn(CGameWorldScenario* pWorld) override;
	void Update(bool bSlowTick, Real dt) override;
	UI32 GetFaction() const override { return m_uiFaction; }
	// Hit values, area and native abilities from the definition.
	bool SetupFromDef() override;
	void Destroy() override;

	// The spawner's part, in this order, right after the run state made it.
	void SetSource(CScenarioEntity* pEntity) { m_Source.Set(pEntity); }
	void SetSourcePos(const Vec3f& point) { m_vSourcePos = point; }
	void SetTarget(CScenarioEntity* pEntity) { m_Target.Set(pEntity); }
	void SetTargetPos(const Vec3f& point) { m_vTargetPos = point; }
	void SetInfluence(UI32 uiInfluence) { m_uiInfluence = uiInfluence; }
	void SetFaction(UI32 uiFaction) { m_uiFaction = uiFaction; }
	void SetHit(const SScenarioHitParams& hit, const SScenarioArea& area) {
		m_Hit = hit;
		m_Area = area;
	}
	// Two dynamic lights a streak.
	void SubmitStreakLights(CGameLights& lights) const;

	CScenarioEffectDef* GetEffectDef() const;
	CScenarioEntity* GetSource() const { return m_Source.Get(); }
	CScenarioEntity* GetTargetEntity() const { return m_Target.Get(); }
	const Vec3f& GetSourcePos() const { return m_vSourcePos; }
	const Vec3f& GetTargetPos() const { return m_vTargetPos; }
	UI32 GetInfluence() const { return m_uiInfluence; }
	bool HasHit() const { return m_bHit; }
	I32 GetBurst() const { return m_iBurst; }
	const SScenarioHitParams& GetHitParams() const { return m_Hit; }
	const SScenarioArea& GetArea() const { return m_Area; }
	const TArray<SStreak>& GetStreaks() const { return m_aStreaks; }
	CDBGameFX* GetTravelFx() const { return m_spTravelFx; }

private:
	void UpdateInstant(const CScenarioEffectDef& def, Real dt);
	void UpdateStreaks(const CScenarioEffectDef& def, Real dt);
	void UpdateProjectile(const CScenarioEffectDef& def, Real dt);
	void Launch(const CScenarioEffectDef& def);
	void PlayStartFx(const CScenarioEffectDef& def, const Vec3f& point, const Vec3f& direction);
	void PlayHitFx(const CScenarioEffectDef& def, const Vec3f& point, const Vec3f& direction);
	void PlayFx(const String& name, CScenarioEntity* pOn, const Vec3f& point, const Vec3f& direction);
	void MoveProjectile(const CScenarioEffectDef& def, Real dt);
	void DragSource(const Vec3f& point, const Vec3f& flight);
	void Impact(const CScenarioEffectDef& def);
	void DeliverHit(const CScenarioEffectDef& def, const Vec3f& at);
	void ReleaseTravelFx();

	SNamedEntityRef<CScenarioEntity> m_Source;
	SNamedEntityRef<CScenarioEntity> m_Target;
	Vec3f m_vSourcePos = Vec3f(0, 0, 0);
	Vec3f m_vTargetPos = Vec3f(0, 0, 0);
	UI32 m_uiFaction = 10;
	UI32 m_uiInfluence = 23;
	bool m_bHit = false;
	I32 m_iBurst = 0;
	Real m_fBurstTimer = 0.0f;
	Real m_fHitDelayTimer = 0.0f;
	SScenarioHitParams m_Hit;
	SScenarioArea m_Area;
	// Not saved: a restored effect makes them again or goes on without.
	TSmartPtr<CDBGameFX> m_spTravelFx;
	TArray<SStreak> m_aStreaks;
};

// The area a hit record carries, and back.
SScenarioArea GetHitArea(const SScenarioHit& hit);
void SetHitArea(SScenarioHit& hit, const SScenarioArea& area);

// The hit on every entity in its area that the influence takes, each at its
// own falloff from the unscaled amount.
void ApplyAreaHit(CScenarioRunState* pRunState, const SScenarioHit& hit, UI32 uiInfluence, CScenarioEntity* pSource);

} // namespace vorn
