/*
 * GameWorldAppHost.h: IGameWorldAppHost, what a game world asks of the game
 * application that runs it: the player profile's settings node, where the
 * world's console commands remember the graphics choices, and the
 * application's graphics detail level. The application installs itself
 * while it lives; tests install their own. Without a host the detail level
 * is 1 (medium) and nothing is stored. The host is not owned. Main thread
 * only.
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/db/DBRef.h"

namespace vorn {

class IGameWorldAppHost {
public:
	virtual ~IGameWorldAppHost() {}
	// The profile's "settings" node; null when there is no profile.
	virtual DBRef GetProfileSettings() = 0;
	// 0 low, 1 medium, 2 high.
	virtual I32 GetGfxDetailLevel() = 0;
	virtual void SetGfxDetailLevel(I32 level) = 0;
};

// Null uninstalls.
void SetGameWorldAppHost(IGameWorldAppHost* pHost);
IGameWorldAppHost* GetGameWorldAppHost();

} // namespace vorn
