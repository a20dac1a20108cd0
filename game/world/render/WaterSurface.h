/*
 * WaterSurface.h: which tile block surfaces are bodies of water. Ragdolls
 * float on them and the game world's water queries ask the same.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

inline bool IsWaterSurface(UI32 uiSurface) { return uiSurface == 4 || uiSurface == 7; }

} // namespace vorn
