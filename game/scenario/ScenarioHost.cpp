#include "game/scenario/ScenarioHost.h"

namespace vorn {

namespace {
IScenarioHost* s_pScenarioHost = nullptr;
}

void SetScenarioHost(IScenarioHost* pHost) { s_pScenarioHost = pHost; }

IScenarioHost* GetScenarioHost() { return s_pScenarioHost; }

} // namespace vorn
