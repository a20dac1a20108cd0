/*
 * FastMath.h: the approximate square-root reciprocal that the geometry of
 * the tile map, the path finders, the 2D and 3D batchers, the collision and
 * the particles' trails all measure with. It differs slightly from
 * 1 / sqrt(x); callers that lay out or compare against stored results rely
 * on exactly these values.
 */
#pragma once

#include "engine/core/Types.h"

#include <cstring>

namespace vorn {

// 1 / sqrt(x) from the bit estimate 0x5F3759DF and one Newton step.
inline float FastInvSqrt(float x) {
	UI32 bits;
	std::memcpy(&bits, &x, 4);
	bits = 0x5F3759DFu - (bits >> 1);
	float y;
	std::memcpy(&y, &bits, 4);
	return y * (1.5f - 0.5f * x * y * y);
}

} // namespace vorn
