/*
 * ShaderConstants.h: the game's global shader constants, 31 slots of four
 * reals (numbers 1..31) that every draw of the frame may read; the worlds
 * and their objects set them before they draw (the base camp resets 10..19
 * each frame, characters tint through 19..21). A number outside 1..31 is
 * ignored, so content cannot write past the table. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

inline constexpr UI32 GLOBAL_SHADER_CONSTANT_FIRST = 1;
inline constexpr UI32 GLOBAL_SHADER_CONSTANT_LAST = 31;

struct SShaderConstant {
	Real x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

void SetGlobalShaderConstant(UI32 n, Real x, Real y, Real z, Real w);
// The value last set for n; zeros before any and for a number outside 1..31.
SShaderConstant GetGlobalShaderConstant(UI32 n);

} // namespace vorn
