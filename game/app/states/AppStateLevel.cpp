/*
 * Holds one level world for as long as a game state is current: entry builds it from
 * "/game.mission" and points the console commands at it, and leaving takes the commands away
 * before the world they work on is released.
 */
#include "game/app/states/AppStateLevel.h"

#include "game/app/App.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppStateLevel, CAppState);
VORN_DEFINE_CLASS(CAppStateBaseCamp, CAppStateLevel);
VORN_DEFINE_CLASS(CAppStateWorldMap, CAppStateLevel);
VORN_DEFINE_CLASS(CAppStateScenario, CAppStateLevel);

CAppStateLevel::CAppStateLevel(const char* name, CApp* pApp) : CAppState(name, pApp), m_Commands(*pApp) {}

CAppStateLevel::~CAppStateLevel() {
	if (GetApp() && GetApp()->GetDatabase())
		UnregisterInGameCommands(*GetApp(), m_Commands);
}

void CAppStateLevel::OnEnter(CAppState* pPrevious) {
	(void)pPrevious;
	RegisterInGameCommands(*GetApp(), m_Commands);
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	// When Init fails the new world is dropped, so both m_spWorld and the commands hold null.
	m_spWorld = spWorld->Init(CEngineGameApp::GetDBRef("/game.mission")) ? spWorld : TSmartPtr<CGameWorld>();
	m_Commands.SetWorld(m_spWorld);
}

void CAppStateLevel::OnLeave(CAppState* pNext) {
	(void)pNext;
	UnregisterInGameCommands(*GetApp(), m_Commands);
	m_Commands.SetWorld(nullptr);
	m_spWorld = nullptr;
}

} // namespace vorn
