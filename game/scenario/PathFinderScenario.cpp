#include "game/scenario/PathFinderScenario.h"

#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioUnit.h"

namespace vorn {

using pathfinder::KeyOf;

namespace {

// Radius a caller passes to let the exact finder reuse a finished result.
constexpr float kScenarioReuseRadius = -1.0f;
// Bodies up to this radius walk continuous positions.
constexpr float kScenarioSnapRadius = 1.0f;

// Nothing moves while a search starts or steps: the world may sort its
// entities into buckets for the queries in between.
class CScenarioSnapshotScope {
public:
	explicit CScenarioSnapshotScope(CGameWorldScenario* pWorld) : m_pWorld(pWorld) {
		if (m_pWorld)
			m_pWorld->BeginEntitySnapshot();
	}
	~CScenarioSnapshotScope() {
		if (m_pWorld)
			m_pWorld->EndEntitySnapshot();
	}
	CScenarioSnapshotScope(const CScenarioSnapshotScope&) = delete;
	CScenarioSnapshotScope& operator=(const CScenarioSnapshotScope&) = delete;

private:
	CGameWorldScenario* m_pWorld;
};

} // namespace

AIPF_Scenario::AIPF_Scenario(bool bExactGoal, UI32 layer) : m_bExactGoal(bExactGoal) {
	m_uiLayer = layer == 1 ? 1u : 0u;
}

AIPF_Scenario::~AIPF_Scenario() {}

void AIPF_Scenario::SetOwner(CScenarioEntity* pOwner, UI32 uiQuery) {
	m_Owner.Set(pOwner);
	m_uiQuery = uiQuery;
}

void AIPF_Scenario::StartSearch(CGameWorld* pWorld, const Vec3f& start, const Vec3f& goal,
                                IAIPathFinder_Callback* pCallback, float radius) {
	m_pScenarioWorld = pWorld && IsKindOf(pWorld, &CGameWorldScenario::s_ClassDesc)
	                       ? static_cast<CGameWorldScenario*>(pWorld)
	                       : nullptr;
	m_fCostWeight = 1.0f;
	m_fEstimateWeight = 5.0f;
	m_fBasePriority = 1000.0f;
	m_fOpenSpaceThreshold = 1.0f;
	m_fOpenSpacePenalty = 100.0f;
	m_uiNodeLimit = SCENARIO_NODE_LIMIT;
	m_uiAncestorRetries = 0;
	if (m_bExactGoal) {
		m_fOpenSpacePenalty = 0.0f;
		// The fine search follows moving units: an old answer is stale.
		if (radius != kScenarioReuseRadius)
			Reset();
	}
	const CScenarioSnapshotScope scope(m_pScenarioWorld);
	AIPF_AStar_GridSDF::StartSearch(pWorld, start, goal, pCallback, radius);
}

I32 AIPF_Scenario::Step(I32 budget) {
	// A finished search touches no world, which may be gone by now.
	const bool bFinished = m_spHead || m_Nodes.GetInsertions() > m_uiNodeLimit || m_Open.IsEmpty();
	const CScenarioSnapshotScope scope(budget > 0 && !bFinished ? m_pScenarioWorld : nullptr);
	return AIPF_AStar_GridSDF::Step(budget);
}

float AIPF_Scenario::RayDistance(const Vec3f& from, const Vec3f& direction, float maxLength, float radius) {
	if (!m_pScenarioWorld)
		return AIPF_AStar_GridSDF::RayDistance(from, direction, maxLength, radius);
	return m_pScenarioWorld->MarchClearance(m_Owner.Get(), from, direction, m_uiQuery, true, maxLength, radius);
}

float AIPF_Scenario::Clearance(const Vec3f& point) {
	if (!m_pScenarioWorld)
		return AIPF_AStar_GridSDF::Clearance(point);
	return m_pScenarioWorld->ClearanceAt(m_Owner.Get(), point, m_uiQuery) - m_fRadius;
}

Vec3f AIPF_Scenario::SnapToCell(const Vec3f& point, float& clearance) {
	if (m_fRadius > kScenarioSnapRadius) {
		float value = 0.0f;
		const Vec3f p = m_pWorld->GetTileMap().GetSlopeGradient(point, m_uiLayer, value);
		clearance = Clearance(p);
		return p;
	}
	clearance = Clearance(point);
	return point;
}

bool AIPF_Scenario::IsGoal(ASNode* pNode) {
	if (!m_bExactGoal)
		return AIPF_AStar_GridSDF::IsGoal(pNode);
	if (m_pCallback) {
		if (m_pCallback->AcceptGoal(this, pNode->m_vPosition, pNode->m_fCost, pNode->m_fPriority, pNode->m_fEstimate))
			return true;
		if (m_pCallback->GoalsOnlyByCallback(this))
			return false;
	}
	return KeyOf(pNode->m_vPosition) == KeyOf(m_vGoal);
}

} // namespace vorn
