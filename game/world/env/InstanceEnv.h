/*
 * InstanceEnv.h: CASInstanceEnv, the shading environment of one object of
 * the world: its glow colour, one global shader constant it sets while it
 * draws (number and weight; 0 none) and a flag byte, with a weak link to
 * the world's render environment. The world makes one for its level's own
 * instances. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/reflection/MetaData.h"
#include "game/world/env/WorldEnv.h"

namespace vorn {

class CASInstanceEnv : public CMetaData {
public:
	Vec3f m_vGlow {0.0f, 0.0f, 0.0f};
	UI32 m_uiShaderConstant = 0;
	Real m_fShaderConstantWeight = 0.0f;
	UI8 m_uiFlags = 0;
	TWeakRef<CASWorldEnv> m_WorldEnv;
};

} // namespace vorn
