#include "game/scenario/ObjectivePlacement.h"

namespace vorn {

CScenarioEntity* PlaceObjectiveSpot(CScenarioRunState& run, const DBRef& spot) {
	(void)run;
	(void)spot;
	return nullptr;
}

} // namespace vorn
