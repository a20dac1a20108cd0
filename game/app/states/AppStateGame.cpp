#include "game/app/states/AppStateGame.h"

#include "game/app/App.h"
#include "game/app/GraphicsQuality.h"
#include "game/world/GameWorldMap.h"

namespace vorn {

VORN_DEFINE_CLASS(CAppStateGame, CAppState);
VORN_DEFINE_CLASS(CAppStateBaseCamp, CAppStateGame);
VORN_DEFINE_CLASS(CAppStateWorldMap, CAppStateGame);
VORN_DEFINE_CLASS(CAppStateScenario, CAppStateGame);

CAppStateGame::CAppStateGame(const char* name, CApp* pApp) : CAppState(name, pApp), m_Commands(*pApp) {}

CAppStateGame::~CAppStateGame() {
	if (GetApp() && GetApp()->GetDatabase())
		UnregisterInGameCommands(*GetApp(), m_Commands);
}

void CAppStateGame::OnEnter(CAppState* pPrevious) {
	(void)pPrevious;
	RegisterInGameCommands(*GetApp(), m_Commands);
	InitScaledRendering();
	const DBRef level = GetApp()->GetDatabase()->GetRoot().FindChild("game").FindChild("mission");
	m_spWorld = CreateWorld(level);
	m_Commands.SetWorld(m_spWorld);
}

void CAppStateGame::OnLeave(CAppState* pNext) {
	(void)pNext;
	UnregisterInGameCommands(*GetApp(), m_Commands);
	m_Commands.SetWorld(nullptr);
	m_spWorld.Release();
	ReleaseScaledRendering();
}

void CAppStateGame::OnEvent(Event_Update& e) {
	(void)e;
	const DBRef current = GetApp()->GetCurrentGameNode();
	if (current.GetBool("instant_go_home", false)) {
		current.SetBool("instant_go_home", false);
		GetApp()->ResumeCampaign();
	}
}

TSmartPtr<CGameWorld> CAppStateGame::CreateWorld(const DBRef& level) {
	TSmartPtr<CGameWorld> spWorld = MakeRef<CGameWorld>();
	if (!spWorld->Init(level))
		return TSmartPtr<CGameWorld>();
	return spWorld;
}

void CAppStateBaseCamp::OnEvent(Event_Update& e) {
	CAppStateGame::OnEvent(e);
	// Repeated each frame while the state holds; the switch takes the next.
	if (GetApp()->GetSimulation()->GetState() == SIMSTATE_WORLD_MAP)
		GetApp()->GoToStage(String("Worldmap"));
}

TSmartPtr<CGameWorld> CAppStateWorldMap::CreateWorld(const DBRef& level) {
	TSmartPtr<CGameWorldMap> spMap = MakeRef<CGameWorldMap>();
	if (!spMap->Init(level))
		return TSmartPtr<CGameWorld>();
	GetApp()->GetSimulation()->OnWorldMapCreated(spMap);
	return TSmartPtr<CGameWorld>(spMap.Get());
}

void CAppStateScenario::OnEvent(Event_Update& e) {
	CAppStateGame::OnEvent(e);
	if (GetApp()->GetSimulation()->GetState() != SIMSTATE_SCENARIO)
		GetApp()->ResumeCampaign();
}

} // namespace vorn
