/*
 * InfluenceFilter.h: which mission entities an area query takes.
 * SInfluenceFilter pairs the "influence" bits of an ability (1 hostile,
 * 2 friendly, 4 the source itself, 8 only the dead, 16 mission objects,
 * 32 dead or alive) with the entity they are seen from.
 * CollectEntitiesInArea appends the run state's entities, in its order,
 * that the filter takes and whose position lies in the area with their
 * radius as margin. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/Types.h"

namespace vorn {

class CScenarioEntity;
class CScenarioRunState;
struct SScenarioArea;

struct SInfluenceFilter {
	enum : UI32 {
		HOSTILE = 1,
		FRIENDLY = 2,
		SELF = 4,
		DEAD_ONLY = 8,
		OBJECTS = 16,
		DEAD_OR_ALIVE = 32,
	};
	UI32 uiBits = HOSTILE | FRIENDLY | SELF;
	const CScenarioEntity* pSource = nullptr;

	bool Matches(const CScenarioEntity* pCandidate) const;
};

void CollectEntitiesInArea(CScenarioRunState* pRunState, const SScenarioArea& area, TArray<CScenarioEntity*>& out,
	const SInfluenceFilter& filter);

} // namespace vorn
