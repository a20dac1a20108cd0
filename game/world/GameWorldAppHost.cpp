#include "game/world/GameWorldAppHost.h"

namespace vorn {

namespace {

IGameWorldAppHost* s_pGameWorldAppHost = nullptr;

} // namespace

void SetGameWorldAppHost(IGameWorldAppHost* pHost) { s_pGameWorldAppHost = pHost; }

IGameWorldAppHost* GetGameWorldAppHost() { return s_pGameWorldAppHost; }

} // namespace vorn
