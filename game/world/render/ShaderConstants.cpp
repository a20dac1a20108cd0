/*
 * Keeps a table of constants and passes each value set on to the outline table as a colour. Reset
 * clears this table alone and leaves the outline table with what it was last given.
 */
#include "game/world/render/ShaderConstants.h"

#include "engine/core/math/Color.h"
#include "game/world/render/AppShaderFactory.h"

namespace vorn {

namespace {

SGlobalShaderConstant s_aGlobalShaderConstants[GLOBAL_SHADER_CONSTANT_COUNT];

} // namespace

void SetGlobalShaderConstant(UI32 n, float x, float y, float z, float w) {
	// Number 0 is refused so that its record stays zero and can answer for numbers out of range.
	if (n == 0 || n >= GLOBAL_SHADER_CONSTANT_COUNT)
		return;
	SGlobalShaderConstant& constant = s_aGlobalShaderConstants[n];
	constant.m_afValue[0] = x;
	constant.m_afValue[1] = y;
	constant.m_afValue[2] = z;
	constant.m_afValue[3] = w;
	++constant.m_uiSetCount;
	// The outline table's entry: the four floats are a colour, alpha first.
	SetOutlineColor(n, Color4(x, y, z, w));
}

const SGlobalShaderConstant& GetGlobalShaderConstant(UI32 n) {
	return s_aGlobalShaderConstants[n < GLOBAL_SHADER_CONSTANT_COUNT ? n : 0];
}

void ResetGlobalShaderConstants() {
	for (SGlobalShaderConstant& constant : s_aGlobalShaderConstants)
		constant = SGlobalShaderConstant();
}

} // namespace vorn
