/*
 * Defines the squad's node class "sim_Squad" on top of CSimSlotContainer.
 */
#include "game/sim/SimSquad.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimSquad, CSimSlotContainer, "sSqd", "sim_Squad");

} // namespace vorn
