/*
 * ObjectivePlacement.h: where a capture objective's spot (a child of its
 * "spots") stands in the level. PlaceObjectiveSpot prefers what the level
 * designer prepared: a dormant level entity of the spot's capture-point
 * definition ("type"), then a dormant one whose category tags match, and
 * only then a free place round a random locator of the spot's kind ("at",
 * default "hotspot"), found by a flood within 10 units where the point's
 * bounds fit clear of walls and of the mission's entities, with its
 * interaction side turned towards the open space. At most 10 locators are
 * tried. Runs at mission generation. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/db/DBRef.h"
#include "game/scenario/PathFinder.h"

namespace vorn {

class CScenarioEntity;
class CScenarioRunState;

// The mission record made for the spot, or null when none could be placed.
CScenarioEntity* PlaceObjectiveSpot(CScenarioRunState& run, const DBRef& spot);

// Collects every place the flood reaches within the range of the centre
// where a sphere of the clearance fits clear of walls and entities.
class CObjectiveLocationGenerator : public IAIPathFinder_Callback {
public:
	CObjectiveLocationGenerator(CScenarioRunState* pRun, const Vec3f& centre, float clearance, float rangeSq = 100.0f);
	~CObjectiveLocationGenerator();

	// Collects the place when it fits; never a goal, so the flood goes on.
	bool AcceptGoal(IAIPathFinder* pFinder, const Vec3f& position, float g, float f, float h) override;
	bool ShouldStop(IAIPathFinder* pFinder) override {
		(void)pFinder;
		return false;
	}
	bool CanStep(const Vec3f& from, const Vec3f& to) override;

	IAIPathFinder* GetFinder() const { return m_spFinder; }
	const TArray<Vec3f>& GetCandidates() const { return m_aCandidates; }

private:
	CScenarioRunState* m_pRun;
	Vec3f m_vCentre;
	float m_fClearance;
	float m_fRangeSq;
	TSmartPtr<IAIPathFinder> m_spFinder;
	TArray<Vec3f> m_aCandidates;
};

} // namespace vorn
