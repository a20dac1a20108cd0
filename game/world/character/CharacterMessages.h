/*
 * CharacterMessages.h: the messages a unit's death and damage handling hand
 * straight to its character's OnWorldMessage (never through the
 * world-message channel). Main thread only.
 */
#pragma once

#include "engine/world/WorldMessage.h"

namespace vorn {

class Notify_Death : public CWorldMsg {
	VORN_DECLARE_SERIALIZABLE(Notify_Death)
};

class Notify_Damage : public CWorldMsg {
	VORN_DECLARE_SERIALIZABLE(Notify_Damage)
public:
	// Damage kinds: radiation, fire and psionic; 1 and 3 are stopped from the front.
	static constexpr UI8 KIND_RADIATION = 2;
	static constexpr UI8 KIND_FIRE = 4;
	static constexpr UI8 KIND_PSIONIC = 5;

	TMember<Vec3f> m_vHitPosition{this};
	TMember<Vec3f> m_vHitDirection{this};
	TMember<UI8> m_uiKind{this};
	// The hit was absorbed.
	TMember<UI8> m_uiImmune{this};
	// Negative for damage.
	TMember<I32> m_iHealthChange{this};
	TMember<I32> m_iSecondChange{this};
};

} // namespace vorn
