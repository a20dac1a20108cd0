/*
 * UIHintsInternal.h: what the tutorial director's two source files share:
 * the names of the scripted tutorial's steps and the campaign's squad found
 * without being made. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"

namespace vorn {

class CSimSquad;
class CSimulation;

namespace hints {

// "tutorial_a", "tutorial_b", "tutorial_c" or "tutorial_e", compared exactly.
bool IsTutorialStep(const String& phase);
// The campaign's squad record; null when it has none (none is made).
CSimSquad* FindSquad(CSimulation& sim);

} // namespace hints
} // namespace vorn
