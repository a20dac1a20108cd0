/*
 * GameWorldBaseCamp.h: CGameWorldBaseCamp, the base camp's world, made empty
 * by the BASECAMP state and initialised from the camp's level like any game
 * world. The camp's own members (its patrols) arrive with the base-camp
 * screens. Main thread only.
 */
#pragma once

#include "game/world/GameWorld.h"

namespace vorn {

class CGameWorldBaseCamp : public CGameWorld {
	VORN_DECLARE_CLASS()
public:
	CGameWorldBaseCamp() {}
};

} // namespace vorn
