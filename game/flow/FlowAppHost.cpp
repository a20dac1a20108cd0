/*
 * Holds one process-wide host pointer; whoever installs a host must clear it before destroying it.
 */
#include "game/flow/FlowAppHost.h"

namespace vorn {

namespace {

IFlowAppHost* s_pFlowAppHost = nullptr;

} // namespace

void SetFlowAppHost(IFlowAppHost* pHost) { s_pFlowAppHost = pHost; }

IFlowAppHost* GetFlowAppHost() { return s_pFlowAppHost; }

} // namespace vorn
