/*
 * SimScale.h: the one way a scaled amount of the simulation goes back to an
 * integer. Multipliers are single-precision floats and the result is
 * truncated toward zero; a product beyond the 32-bit range (a large amount
 * times a large percentage from the balance tables) is clamped first, since
 * converting an out-of-range float to an integer is undefined.
 * Used by mail claim amounts, event exposure and reward modifiers.
 */
#pragma once

#include "engine/core/math/Saturate.h"
#include "engine/core/Types.h"

namespace vorn {

// value, truncated toward zero and clamped to the signed 32-bit range; NaN gives 0.
inline I32 SimTruncate(Real value) { return SatFromReal<I32>(value); }

// x times p times 0.01 in single precision, in that order, then SimTruncate.
inline I32 SimScalePercent(I32 x, I32 p) { return SimTruncate(Real(x) * Real(p) * 0.01f); }

} // namespace vorn
