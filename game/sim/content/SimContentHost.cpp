/*
 * Content code reaches the campaign simulation through this one global pointer. Each Sim function
 * tests it on every call, so installing, replacing or clearing the host takes effect at the next
 * call, and a null host yields a fixed fallback.
 */
#include "game/sim/content/SimContentHost.h"

namespace vorn {

static ISimContentHost* g_pSimContentHost = nullptr;

void SetSimContentHost(ISimContentHost* pHost) { g_pSimContentHost = pHost; }

ISimContentHost* GetSimContentHost() { return g_pSimContentHost; }

DBRef SimDeckDiscards() { return g_pSimContentHost ? g_pSimContentHost->GetDeckDiscards() : DBRef(); }

UI32 SimDeploySeverity() { return g_pSimContentHost ? g_pSimContentHost->GetDeploySeverity() : 1; }

DBConstRef SimSettings() { return g_pSimContentHost ? g_pSimContentHost->GetSettings() : DBConstRef(); }

DBConstRef SimFactionDefs() { return g_pSimContentHost ? g_pSimContentHost->GetFactionDefs() : DBConstRef(); }

bool SimIsExplore() { return g_pSimContentHost && g_pSimContentHost->IsExplore(); }

} // namespace vorn
