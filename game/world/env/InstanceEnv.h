/*
 * InstanceEnv.h: CASInstanceEnv, the shading record of one object of the
 * world, which the game's programs read while the object's calls are
 * drawn: whether the vertical gradient tints it, its highlight and outline
 * colours (the highlight's alpha is its amount: above 0.0001 the highlight
 * programs draw it), the outline stencil id (m_uiShaderConstant, 0 none,
 * an entry of the outline table) and its weight, the facing fade's state,
 * the emissive strength (m_vGlow), the fog block a fog object copies in, a
 * light-map height offset and a flag byte, with a weak link to the world's
 * record. Every drawable owner makes one with these values; the world makes
 * one for its level's own instances. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/object/Object.h"
#include "engine/core/reflection/MetaData.h"
#include "game/world/env/WorldEnv.h"

namespace vorn {

class CASInstanceEnv : public CMetaData {
public:
	bool m_bGradient = true;
	TWeakRef<CASWorldEnv> m_WorldEnv;
	Color4 m_colHighlight {0.0f, 0.0f, 0.0f, 0.0f};
	Color4 m_colOutline {0.0f, 0.0f, 0.0f, 0.0f};
	UI32 m_uiShaderConstant = 0;        // the outline stencil id
	Real m_fShaderConstantWeight = 1.0f; // the stencil weight
	double m_dLastFadeTime = -1.0;
	Real m_fFade = 1.0f;
	Real m_fFadeDirection = 0.0f;
	Vec3f m_vGlow {3.0f, 3.0f, 3.0f}; // the emissive strength
	Real m_afFog[4] = {0.0f, 1.0f, 0.0f, 5.0f};
	Real m_fFogExponent = 2.0f;
	Color4 m_colFogTint {0.0f, 0.0f, 0.0f, 0.0f};
	Real m_fLightMapHeight = 0.0f;
	UI8 m_uiFlags = 0;
};

} // namespace vorn
