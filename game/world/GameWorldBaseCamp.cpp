#include "game/world/GameWorldBaseCamp.h"

namespace vorn {

VORN_DEFINE_CLASS(CGameWorldBaseCamp, CGameWorld);

} // namespace vorn
