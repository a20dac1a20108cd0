/*
 * AdManager.h: IAdManager, the game's ad manager. No ad provider is
 * attached in this system, so the manager the engine application makes
 * shows nothing; it exists so that the application owns it from start-up.
 */
#pragma once

#include "engine/core/object/Object.h"

namespace vorn {

class IAdManager : public CRefObject {};

// A new ad manager, handed over with one reference.
IAdManager* CreateAdManager();

} // namespace vorn
