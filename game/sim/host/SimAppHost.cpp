/*
 * Keeps the one installed host as a plain pointer, null until set.
 */
#include "game/sim/host/SimAppHost.h"

namespace vorn {

namespace {
ISimAppHost* s_pSimAppHost = nullptr;
}

void SetSimAppHost(ISimAppHost* pHost) { s_pSimAppHost = pHost; }

ISimAppHost* GetSimAppHost() { return s_pSimAppHost; }

} // namespace vorn
