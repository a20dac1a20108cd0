/*
 * AppStateLevel.h: what BASECAMP, WORLDMAP and SCENARIO do as game states
 * for now: on entry they make the level's world from /game.mission and
 * register the in-game console commands on it; on leaving they remove the
 * commands and release the world. The game states' common base replaces
 * this class when it arrives: its entry and leave are the place where the
 * commands' registration belongs. Main thread only.
 */
#pragma once

#include "game/app/InGameCommands.h"
#include "game/app/states/AppState.h"
#include "game/world/GameWorld.h"

namespace vorn {

class CAppStateLevel : public CAppState {
public:
	CAppStateLevel(const char* name, CApp* pApp);
	~CAppStateLevel() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnLeave(CAppState* pNext) override;

	// Null while not current, or when the level failed to initialise.
	CGameWorld* GetWorld() const { return m_spWorld; }
	CInGameCommands& GetCommands() { return m_Commands; }

private:
	TSmartPtr<CGameWorld> m_spWorld;
	CInGameCommands m_Commands;
};

#define VORN_LEVEL_APP_STATE(Class, Name)                                       \
	class Class : public CAppStateLevel {                                     \
	public:                                                                   \
		explicit Class(CApp* pApp) : CAppStateLevel(Name, pApp) {}            \
		VORN_DECLARE_CLASS()                                                  \
	};

VORN_LEVEL_APP_STATE(CAppStateBaseCamp, "BASECAMP")
VORN_LEVEL_APP_STATE(CAppStateWorldMap, "WORLDMAP")
VORN_LEVEL_APP_STATE(CAppStateScenario, "SCENARIO")

} // namespace vorn
