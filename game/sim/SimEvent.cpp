/*
 * Binds CSimEvent to its class id and type name under CDBNode.
 */
#include "game/sim/SimEvent.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimEvent, CDBNode, "sEVT", "sim_EventRef");

} // namespace vorn
