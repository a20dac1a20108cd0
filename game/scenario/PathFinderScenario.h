/*
 * PathFinderScenario.h: AIPF_Scenario, the grid A* the mission units walk
 * by. In a mission world it asks the world for room (MarchClearance,
 * ClearanceAt) with its owner's query flags, so live entities other than
 * its owner block it; elsewhere it is the plain A*. It searches with a
 * tight node limit (80) for the per-frame budget, keeps small bodies at
 * their own positions instead of cell centres, and the exact variant (the
 * fine search) ends only in the goal's own cell and never reuses a result
 * unless asked with radius -1. Made by CreatePathFinder (kinds 3 to 5).
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/scenario/PathFinderAStar.h"

namespace vorn {

class CGameWorldScenario;

class AIPF_Scenario : public AIPF_AStar_GridSDF {
public:
	static constexpr UI32 SCENARIO_NODE_LIMIT = 80;
	// Level on layer 0 and entities.
	static constexpr UI32 DEFAULT_QUERY = 26;

	AIPF_Scenario(bool bExactGoal, UI32 layer);
	~AIPF_Scenario() override;

	void SetOwner(CScenarioEntity* pOwner, UI32 uiQuery) override;
	void StartSearch(CGameWorld* pWorld, const Vec3f& start, const Vec3f& goal, IAIPathFinder_Callback* pCallback,
	                 float radius) override;
	// A step's queries see the entities as they stand when it begins.
	I32 Step(I32 budget) override;
	float RayDistance(const Vec3f& from, const Vec3f& direction, float maxLength, float radius) override;
	float Clearance(const Vec3f& point) override;
	Vec3f SnapToCell(const Vec3f& point, float& clearance) override;
	bool IsGoal(ASNode* pNode) override;

	bool IsExactGoal() const { return m_bExactGoal; }
	UI32 GetLayer() const { return m_uiLayer; }
	UI32 GetQueryFlags() const { return m_uiQuery; }
	CGameWorldScenario* GetScenarioWorld() const { return m_pScenarioWorld; }

private:
	CGameWorldScenario* m_pScenarioWorld = nullptr;
	bool m_bExactGoal;
	TWeakRef<CScenarioEntity> m_Owner;
	UI32 m_uiQuery = DEFAULT_QUERY;
};

} // namespace vorn
