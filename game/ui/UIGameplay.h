/*
 * UIGameplay.h: CUIGameplay, the gameplay interface every in-game state
 * uses through its own subclass, and the subclasses of the base camp, the
 * world map, a mission and a cutscene, each made with its state's world.
 * For now the interface answers the UI commands the in-game console hands
 * it; its views, touches, camera, pause and drawing come with the screens.
 * The cutscene's interface holds its four commands while it lives.
 * Main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "game/ui/UIBase.h"

namespace vorn {

class CGameWorldBaseCamp;
class CGameWorldMap;
class CGameWorldScenario;
struct Event_UserCommand;

class CUIGameplay : public CUIBase {
	VORN_DECLARE_CLASS()
public:
	// The world must not be null.
	explicit CUIGameplay(CGameWorld* pWorld) : CUIBase(pWorld) {}

	// "camera_set" is the camera choice; every other name counts as handled.
	I32 HandleCommand(const char* name, const TArray<String>& args) override;
	// The first word names a camera node ("instance.node" or "node"); 1
	// when it was made current. The level's scene holds no camera nodes
	// yet, so nothing is found and the camera stays.
	virtual I32 SetCamera(const TArray<String>& args);
};

class CUIGameplayBaseCamp : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	explicit CUIGameplayBaseCamp(CGameWorldBaseCamp* pWorld);
};

class CUIGameplayWorldMap : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	explicit CUIGameplayWorldMap(CGameWorldMap* pWorld);
};

class CUIGameplayScenario : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	explicit CUIGameplayScenario(CGameWorldScenario* pWorld);
};

// Registers "show_logo", "setup_campaign", "hide_logo_and_campaign" and
// "hud_text" while it lives; their drawing comes with the front-end
// screens, so each line is kept as it arrived.
class CUIGameplayCutscene : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	explicit CUIGameplayCutscene(CGameWorld* pWorld);
	~CUIGameplayCutscene() override;

	void OnUserCommand(Event_UserCommand& e);
	const TArray<String>& GetCommands() const { return m_aCommands; }

private:
	TEventListener<Event_UserCommand> m_Listener;
	TArray<String> m_aCommands;
};

} // namespace vorn
