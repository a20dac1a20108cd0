/*
 * Keeps the one installed host pointer and the two host defaults not written inline.
 */
#include "game/world/GameWorldAppHost.h"

#include <cmath>

namespace vorn {

namespace {

IGameWorldAppHost* s_pGameWorldAppHost = nullptr;

} // namespace

void SetGameWorldAppHost(IGameWorldAppHost* pHost) { s_pGameWorldAppHost = pHost; }

IGameWorldAppHost* GetGameWorldAppHost() { return s_pGameWorldAppHost; }

TSmartPtr<CDraw2D> IGameWorldAppHost::CreateDraw2D(I32 iMode, I32 iQuads) {
	(void)iMode;
	(void)iQuads;
	return TSmartPtr<CDraw2D>();
}

// Sine from -pi/2 to pi/2: 0 stays 0, 0.25 gives about 0.15.
Real IGameWorldAppHost::EaseInOut1(Real s) { return 0.5f + 0.5f * std::sin(3.1415927f * s - 1.5707964f); }

} // namespace vorn
