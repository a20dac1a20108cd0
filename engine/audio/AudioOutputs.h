/*
 * AudioOutputs.h: builds the software mixer's buses from the output
 * definitions of the database: every bus but the master from scratch, in
 * the children's order (a send can only feed a bus made before it), each
 * with its sends and effect chain, then the spare buses "dynamic_0",
 * "dynamic_1", ... that the mix zones lend to positional sounds.
 * Called once on the main thread at start-up, after the database is loaded
 * and the mixer is open, before any sound plays.
 */
#pragma once

#include "engine/db/DBRef.h"

namespace vorn {

// The prefix of the spare buses' names.
inline constexpr const char* SPARE_BUS_PREFIX = "dynamic_";

// Nothing happens without a software mixer or for a null reference. Anything
// that cannot be built (a bus refused by the mixer, a send to no earlier bus,
// an effect definition without effect) is skipped.
void SetupAudioOutputs(const DBRef& outputs, UI32 spareCount);

} // namespace vorn
