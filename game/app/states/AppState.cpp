#include "game/app/states/AppState.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppState, IObject);
VORN_DEFINE_CLASS(CAppStateTitle, CAppState);
VORN_DEFINE_CLASS(CAppStateCredits, CAppState);
VORN_DEFINE_CLASS(CAppStateCutscene, CAppState);
VORN_DEFINE_CLASS(CAppStateBaseCamp, CAppState);
VORN_DEFINE_CLASS(CAppStateWorldMap, CAppState);
VORN_DEFINE_CLASS(CAppStateScenario, CAppState);

} // namespace vorn
