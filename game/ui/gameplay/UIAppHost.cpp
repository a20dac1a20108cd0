/*
 * Keeps the one installed host in a plain pointer, null until set.
 */
#include "game/ui/gameplay/UIAppHost.h"

namespace vorn {

namespace {
IUIAppHost* s_pUIAppHost = nullptr;
}

void SetUIAppHost(IUIAppHost* pHost) { s_pUIAppHost = pHost; }
IUIAppHost* GetUIAppHost() { return s_pUIAppHost; }

} // namespace vorn
