/*
 * ShaderConstants.h: the game's global shader constants, numbers 1 to 31 of
 * four floats each, which objects set while they are culled (a character's
 * highlight and hit flash) and the game's shaders read when the frame is
 * drawn: each is the outline table's entry of its number (alpha, red,
 * green, blue), uploaded as "u_aOutlineColors". Each number keeps the
 * value last set and how often it was set in this run, so the frame's users
 * and tests can read them back. Main thread only.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

struct SGlobalShaderConstant {
	float m_afValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	UI32 m_uiSetCount = 0;
};

constexpr UI32 GLOBAL_SHADER_CONSTANT_COUNT = 32;

// Numbers outside 1 .. 31 are ignored.
void SetGlobalShaderConstant(UI32 n, float x, float y, float z, float w);
// The constant's record; number 0 (never set) for numbers outside 1 .. 31.
const SGlobalShaderConstant& GetGlobalShaderConstant(UI32 n);
// Every constant back to zero, never set.
void ResetGlobalShaderConstants();

} // namespace vorn
