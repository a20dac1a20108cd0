/*
 * Keeps the constants in a table indexed directly by their number, so entry 0 exists but is never
 * reached; setter and getter apply the same range check.
 */
#include "game/world/ShaderConstants.h"

namespace vorn {

namespace {
SShaderConstant g_aGlobalShaderConstants[GLOBAL_SHADER_CONSTANT_LAST + 1];
}

void SetGlobalShaderConstant(UI32 n, Real x, Real y, Real z, Real w) {
	if (n < GLOBAL_SHADER_CONSTANT_FIRST || n > GLOBAL_SHADER_CONSTANT_LAST)
		return;
	SShaderConstant& c = g_aGlobalShaderConstants[n];
	c.x = x;
	c.y = y;
	c.z = z;
	c.w = w;
}

SShaderConstant GetGlobalShaderConstant(UI32 n) {
	if (n < GLOBAL_SHADER_CONSTANT_FIRST || n > GLOBAL_SHADER_CONSTANT_LAST)
		return SShaderConstant();
	return g_aGlobalShaderConstants[n];
}

} // namespace vorn
