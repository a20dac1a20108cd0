/*
 * AppStateGame.h: CAppStateGame, the base of the states that show a level:
 * it makes the state's world from "/game.mission" when entered and releases
 * it when left, and sends the player back to the campaign when data sets
 * "instant_go_home" of "/game.current". The base camp, the world map and a
 * mission differ only in the world they make and in what they watch of the
 * simulation each frame; the world map hands its world to the simulation on
 * every entry, since the simulation lays its places out on it anew. While a
 * level state is current, the in-game console commands are registered on
 * its world.
 * State objects live as long as the application; enter and leave run many
 * times on one object. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "game/app/InGameCommands.h"
#include "game/app/states/AppState.h"
#include "game/world/GameWorld.h"

namespace vorn {

class CAppStateGame : public CAppState {
public:
	CAppStateGame(const char* name, CApp* pApp);
	~CAppStateGame() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnLeave(CAppState* pNext) override;
	void OnEvent(Event_Update& e) override;

	// The world of the level node, initialised; null when its
	// initialisation fails.
	virtual TSmartPtr<CGameWorld> CreateWorld(const DBRef& level);
	// Null outside enter and leave, and when no world was made.
	CGameWorld* GetWorld() const { return m_spWorld; }
	CInGameCommands& GetCommands() { return m_Commands; }

protected:
	TSmartPtr<CGameWorld> m_spWorld;
	CInGameCommands m_Commands;
};

class CAppStateBaseCamp : public CAppStateGame {
public:
	explicit CAppStateBaseCamp(CApp* pApp) : CAppStateGame("BASECAMP", pApp) {}
	VORN_DECLARE_CLASS()
	// Asks for the world map while the simulation is on it.
	void OnEvent(Event_Update& e) override;
	using CAppStateGame::OnEvent;
};

class CAppStateWorldMap : public CAppStateGame {
public:
	explicit CAppStateWorldMap(CApp* pApp) : CAppStateGame("WORLDMAP", pApp) {}
	VORN_DECLARE_CLASS()
	// A world map that initialised is handed to the simulation.
	TSmartPtr<CGameWorld> CreateWorld(const DBRef& level) override;
};

class CAppStateScenario : public CAppStateGame {
public:
	explicit CAppStateScenario(CApp* pApp) : CAppStateGame("SCENARIO", pApp) {}
	VORN_DECLARE_CLASS()
	// Resumes the campaign once the simulation has left the mission.
	void OnEvent(Event_Update& e) override;
	using CAppStateGame::OnEvent;
};

} // namespace vorn
