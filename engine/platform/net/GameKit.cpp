/*
 * Keeps one raw pointer, null until SetGameKit runs; replacing it deletes nothing.
 */
#include "engine/platform/net/GameKit.h"

namespace vorn {
namespace gamekit {

namespace {
IGameKit* g_pGameKit = nullptr;
}

IGameKit* GetGameKit() { return g_pGameKit; }
void SetGameKit(IGameKit* pGameKit) { g_pGameKit = pGameKit; }

} // namespace gamekit
} // namespace vorn
