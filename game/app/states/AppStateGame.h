/*
 * AppStateGame.h: CAppStateGame, the base of the states that show a level
 * with a gameplay interface. Entered, it registers the in-game console
 * commands, makes the state's world from "/game.mission" and the interface
 * for it, and moves the level's music playlist on to its next track; each
 * frame it forwards the update, render, input and focus events to the
 * interface and asks the audio manager for the playlist's current track,
 * so the music changes only when the asked-for pair does. Left, it removes
 * the commands, releases interface and world and stops every sound but the
 * music, which plays on into the next state. Data sends the player back to
 * the campaign through "instant_go_home" of "/game.current".
 * The base camp, the world map and a mission differ in the world and the
 * interface they make and in what they watch of the simulation each frame.
 * Without a world (a level that failed to initialise) there is no
 * interface and every world step is skipped.
 * State objects live as long as the application; enter and leave run many
 * times on one object, and what "playfx" and "playsnd" started is kept
 * across visits. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"
#include "game/app/InGameCommands.h"
#include "game/app/states/AppState.h"
#include "game/ui/gameplay/UIBase.h"
#include "game/world/GameWorld.h"

#include <memory>

namespace vorn {

class CAppStateGame : public CAppState {
public:
	CAppStateGame(const char* name, CApp* pApp);
	~CAppStateGame() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnLeave(CAppState* pNext) override;
	void OnEvent(Event_Render& e) override;
	void OnEvent(Event_Update& e) override;
	void OnKeyInput(Event_KeyInput& e) override;
	void OnMouseMove(Event_MouseMove& e) override;
	void OnMouseButton(Event_MouseButton& e) override;
	void OnTouch(Event_Touch& e) override;
	void OnGameKey(Event_GameKey& e) override;
	void OnMouseWheel(Event_MouseWheel& e) override;
	void OnFocus(Event_Focus& e) override;
	// A lost input focus drops the interface's touches first; a regained
	// one is not passed on.
	void OnInputFocus(Event_InputFocus& e) override;
	// The interface's answer; handled when there is none.
	bool OnBackKey() override;

	// The world of the level node, initialised; null when its
	// initialisation fails.
	virtual TSmartPtr<CGameWorld> CreateWorld(const DBRef& level);
	// The gameplay interface made for the world.
	virtual TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) = 0;
	// The lists "signal" searches for a named object: one, the level's
	// locators, whatever the index.
	virtual I32 GetSignalListCount() const { return 1; }
	virtual DBRef GetSignalList(I32 index) const;
	// The cutscene's steps; nothing in the other states.
	virtual void SkipToEnd() {}
	virtual void SkipToNext() {}

	// Moves the playlist's "last_played" on by one (back to the first after
	// the last) and plays that track.
	void NextTrack(const DBRef& playlist);
	// Asks for the playlist's current track as the looping music pair; a
	// missing or empty playlist stops the music.
	void PlayPlaylist(const DBRef& playlist);

	// Null outside enter and leave, and when no world was made.
	CGameWorld* GetWorld() const { return m_spWorld; }
	CUIBase* GetUI() const { return m_spUI; }
	CInGameCommands& GetCommands() { return *m_spCommands; }

protected:
	class CCommands;

	TSmartPtr<CGameWorld> m_spWorld;
	// The one interface object: the events and the UI commands go to it.
	TSmartPtr<CUIBase> m_spUI;
	std::unique_ptr<CInGameCommands> m_spCommands;
	// Updates until the screen has settled (its world drawn and its targets
	// taken back from the device's store); then what the last screen left
	// and this one did not reuse goes.
	UI32 m_uiSettleUpdates = 0;
};

class CAppStateBaseCamp : public CAppStateGame {
public:
	explicit CAppStateBaseCamp(CApp* pApp) : CAppStateGame("BASECAMP", pApp) {}
	VORN_DECLARE_CLASS()
	// Asks for the world map while the simulation is on it.
	void OnEvent(Event_Update& e) override;
	using CAppStateGame::OnEvent;
	TSmartPtr<CGameWorld> CreateWorld(const DBRef& level) override;
	TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) override;
};

class CAppStateWorldMap : public CAppStateGame {
public:
	explicit CAppStateWorldMap(CApp* pApp) : CAppStateGame("WORLDMAP", pApp) {}
	VORN_DECLARE_CLASS()
	// A world map that initialised is handed to the simulation.
	TSmartPtr<CGameWorld> CreateWorld(const DBRef& level) override;
	TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) override;
};

class CAppStateScenario : public CAppStateGame {
public:
	explicit CAppStateScenario(CApp* pApp) : CAppStateGame("SCENARIO", pApp) {}
	VORN_DECLARE_CLASS()
	// Resumes the campaign once the simulation has left the mission.
	void OnEvent(Event_Update& e) override;
	using CAppStateGame::OnEvent;
	// The mission world on the campaign's scenario node.
	TSmartPtr<CGameWorld> CreateWorld(const DBRef& level) override;
	TSmartPtr<CUIBase> CreateUI(CGameWorld* pWorld) override;
	// A name is looked for among the mission's entities first, then among
	// the level's locators.
	I32 GetSignalListCount() const override { return 2; }
	// List 0: the run state's "entity" node, null when the world is no
	// mission world.
	DBRef GetSignalList(I32 index) const override;
};

} // namespace vorn
