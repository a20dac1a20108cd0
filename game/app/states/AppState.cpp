/*
 * Expands the class definition macro for CAppState, naming IObject as base.
 */
#include "game/app/states/AppState.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppState, IObject);

} // namespace vorn
