/*
 * ScenarioHazards.h: small mission units that stand still and never walk or
 * auto-attack. CScenarioTrap ("scenario_trap") acts only through its
 * abilities (periodic, hit-reacting or on-death) and is unhurt by
 * radiation. CScenarioPickup ("scenario_pickup") is collected by the first
 * allied unit that steps within 1.25 of it: its definition's "pickup" says
 * what it grants ("ability": "pickup_ability" to an operative; "reward":
 * "funds", "biological_samples", "research_documents" and
 * "experimental_technology" scaled by the campaign's reward balance for the
 * mission's severity, added to the run state's "cash", "bio", "data" and
 * "tech" and shown as floating texts), it plays "pickup_fx" (below "/game")
 * and dies. Dead traps and pickups go after 1 s unless an on-death ability
 * still runs. CScenarioBarrierDef ("scenario_barrier_def") gives a barrier
 * its shape ("barrier_shape": 0 ring, 1 box), size ("barrier_extents") and
 * time ("barrier_duration"); CScenarioBarrier ("scenario_barrier") blocks
 * movement and fire with that shape, takes no hits, counts
 * "barrier_timer" and goes when its time is up, at most 1 s after being
 * killed. Main thread only.
 */
#pragma once

#include "game/scenario/ScenarioUnitDef.h"

namespace vorn {

// "sTRA".
class CScenarioTrap : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioTrap)
public:
	CScenarioTrap();
	~CScenarioTrap() override;

	void Update(bool bSlowTick, Real dt) override;
	// Radiation does it no harm.
	void ApplyHit(const SScenarioHit& hit) override;
};

// "sPIC".
class CScenarioPickup : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioPickup)
public:
	CScenarioPickup();
	~CScenarioPickup() override;

	void Update(bool bSlowTick, Real dt) override;
	// Interaction queries (0x100) only: the distance less its radius and 0.5.
	Real DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const override;
	bool GetQueryReach(UI32 uiQuery, Vec3f& centre, Real& reach) const override;

	// What the unit gets, the effect, and the pickup's death.
	void Collect(CScenarioUnit* pUnit);

private:
	void PayReward();
};

// "dBAR".
class CScenarioBarrierDef : public CScenarioUnitDef {
	VORN_DECLARE_DBNODE(CScenarioBarrierDef)
public:
	CScenarioBarrierDef();
	~CScenarioBarrierDef() override;

	UI32 m_uiShape = 0;
	Vec3f m_vExtents = Vec3f(0, 0, 0);
	Real m_fDuration = 15.0f;
};

// "sBAR".
class CScenarioBarrier : public CScenarioUnit {
	VORN_DECLARE_DBNODE(CScenarioBarrier)
public:
	CScenarioBarrier();
	~CScenarioBarrier() override;

	void Update(bool bSlowTick, Real dt) override;
	Real DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const override;
	bool GetQueryReach(UI32 uiQuery, Vec3f& centre, Real& reach) const override;
	// A barrier takes no hits; only Kill ends it early.
	void ApplyHit(const SScenarioHit& hit) override { (void)hit; }

	// The definition, or one of the default keys (no shape, 15 s).
	const CScenarioBarrierDef* GetBarrierDef() const;
	Real GetBarrierTimer() const override { return m_fTimer; }
	Real GetBarrierDuration() const override { return GetBarrierDef()->m_fDuration; }
	bool IsBarrier() const override { return true; }
	I32 GetBarrierShape() const override { return I32(GetBarrierDef()->m_uiShape); }
	Vec3f GetBarrierExtents() const override { return GetBarrierDef()->m_vExtents; }
	void SetBarrierTimer(Real t) { m_fTimer = t; }

private:
	Real m_fTimer = 0.0f;
};

// A dead trap or pickup: its on-death ability runs on while busy, else the
// body goes once more than 1 s has passed since death ("attack_timer").
void UpdateHazardDying(CScenarioUnit& unit, Real dt);

} // namespace vorn
