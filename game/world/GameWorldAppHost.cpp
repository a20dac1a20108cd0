#include "game/world/GameWorldAppHost.h"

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

} // namespace vorn
