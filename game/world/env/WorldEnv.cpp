/*
 * Gives the render environment its empty constructor and destructor out of line.
 */
#include "game/world/env/WorldEnv.h"

namespace vorn {

CASWorldEnv::CASWorldEnv() {}

CASWorldEnv::~CASWorldEnv() {}

} // namespace vorn
