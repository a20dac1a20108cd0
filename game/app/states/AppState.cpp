#include "game/app/states/AppState.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppState, IObject);
VORN_DEFINE_CLASS(CAppStateCredits, CAppState);

} // namespace vorn
