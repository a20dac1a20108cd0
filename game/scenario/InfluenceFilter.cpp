#include "game/scenario/InfluenceFilter.h"

#include "game/scenario/ScenarioObject.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnitDef.h"

namespace vorn {

bool SInfluenceFilter::Matches(const CScenarioEntity* pCandidate) const {
	if (!pCandidate || (!(uiBits & SELF) && pCandidate == pSource))
		return false;
	if (!IsKindOf(pCandidate, &CScenarioUnit::s_ClassDesc))
		return IsKindOf(pCandidate, &CScenarioObject::s_ClassDesc) && (uiBits & OBJECTS) != 0;
	const CScenarioUnit* pUnit = static_cast<const CScenarioUnit*>(pCandidate);
	if (!(uiBits & DEAD_OR_ALIVE) && pUnit->IsDead() != ((uiBits & DEAD_ONLY) != 0))
		return false;
	if (pSource) {
		if (!(uiBits & HOSTILE) && pSource->IsHostileTo(pUnit))
			return false;
		if (!(uiBits & FRIENDLY) && pSource->IsFriendlyTo(pUnit))
			return false;
	}
	const CScenarioUnitDef* pDef = pUnit->GetUnitDef();
	return !(pDef && pDef->m_bImmortal);
}

void CollectEntitiesInArea(CScenarioRunState* pRunState, const SScenarioArea& area, TArray<CScenarioEntity*>& out,
	const SInfluenceFilter& filter) {
	if (!pRunState)
		return;
	// Straight from the node: a reference a record would be made and
	// dropped for every one of them.
	CDBNode* pRecords = pRunState->GetEntityNode().GetNode();
	const UI32 count = pRecords ? pRecords->GetChildCount() : 0;
	for (UI32 i = 0; i < count; ++i) {
		CDBNode* pNode = pRecords->GetChild(i);
		if (!pNode || !IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
			continue;
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(pNode);
		// The area first: a few sums that most records fail, where the
		// filter walks classes and asks sides of each.
		if (area.Contains(pEntity->GetPosition(), pEntity->GetRadius()) && filter.Matches(pEntity))
			out.Add(pEntity);
	}
}

} // namespace vorn
