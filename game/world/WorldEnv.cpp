/*
 * Defines the environment's constructor and destructor, both empty, out of line.
 */
#include "game/world/WorldEnv.h"

namespace vorn {

CASWorldEnv::CASWorldEnv() {}

CASWorldEnv::~CASWorldEnv() {}

} // namespace vorn
