/*
 * InGameCommands.h: the 44 console commands that exist while a game state
 * is current (sounds, effects, animations, spawn points, signals, factions,
 * level checks, cutscene control, profile and achievements). The state that
 * shows a level owns one CInGameCommands, gives it its world, registers it
 * on entry and removes it on leaving; what belongs to the state itself (its
 * music, its cutscene steps, its gameplay interface) the state supplies by
 * overriding the virtual hooks. Without a world the world commands do
 * nothing. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CApp;
class CDBConsole;
class CGameWorld;
struct Event_UserCommand;

enum EInGameCommand : I32 {
	GAMECMD_RESPAWN = 0,
	GAMECMD_EDITUI = 6,
	GAMECMD_EDITUI_PLUS = 7,
	GAMECMD_EDITUI_MINUS = 8,
	GAMECMD_EDITUI_ON = 9,
	GAMECMD_EDITUI_OFF = 10,
	GAMECMD_EDITUI_SWITCH = 11,
	GAMECMD_INV = 12,
	GAMECMD_GIVE = 13,
	GAMECMD_ANIM = 14,
	GAMECMD_ANIM_PAUSE = 15,
	GAMECMD_ANIM_STOP = 16,
	GAMECMD_ANIM_EVENT = 17,
	GAMECMD_SIGNAL = 18,
	GAMECMD_PLAYSND = 19,
	GAMECMD_STOPSND = 20,
	GAMECMD_PLAYFX = 21,
	GAMECMD_STOPFX = 22,
	GAMECMD_SKIP_TO_CUTSCENE_END = 23,
	GAMECMD_SEQUENCE_DONE = 24,
	GAMECMD_RELOAD_PARTICLES = 25,
	GAMECMD_RELOAD_LIGHTS = 26,
	GAMECMD_RB = 27,
	GAMECMD_RUI = 28,
	GAMECMD_RTOD = 29,
	GAMECMD_SET_TIMEOFDAY = 30,
	GAMECMD_SET_LIGHTNING = 31,
	GAMECMD_SET_CHANNEL = 32,
	GAMECMD_SPAWN = 33,
	GAMECMD_UNSPAWN = 34,
	GAMECMD_SMITE = 35,
	GAMECMD_FACTION = 36,
	GAMECMD_CAMERA_SET = 37,
	GAMECMD_WWW = 38,
	GAMECMD_RESET_PROFILE = 39,
	GAMECMD_RESET_PROFILE_AND_RESTART = 40,
	GAMECMD_GIVE_ACHIEVEMENT = 41,
	GAMECMD_SHOW_ACHIEVEMENT = 42,
	GAMECMD_FORCED_QUIT = 43,
	GAMECMD_QUIT_NICE = 44,
	GAMECMD_BUILD_SDF = 45,
	GAMECMD_BUILD_ERROR_LIST = 46,
	GAMECMD_FIX_ERROR = 47,
	GAMECMD_MUSIC = 48,
};

struct SInGameCommandDef {
	I32 iId;
	const char* pszName;
	const char* pszHelp;
};

static constexpr UI32 kInGameCommandCount = 44;
// In registration order.
extern const SInGameCommandDef kInGameCommands[kInGameCommandCount];

class CInGameCommands {
public:
	explicit CInGameCommands(CApp& app) : m_App(app) {}
	virtual ~CInGameCommands() {}
	CInGameCommands(const CInGameCommands&) = delete;
	CInGameCommands& operator=(const CInGameCommands&) = delete;

	// Null when the level failed to initialise.
	void SetWorld(CGameWorld* pWorld) { m_pWorld = pWorld; }
	CGameWorld* GetWorld() const { return m_pWorld; }

	void OnUserCommand(Event_UserCommand& e);

	// The lists "signal" searches for a named object; one, the level's
	// locators, unless a state names more.
	virtual I32 GetSignalListCount() const { return 1; }
	virtual DBRef GetSignalList(I32 index) const;
	// The handler of "signal"; true when the signal reached something.
	virtual bool HandleLightCommand(Event_UserCommand& e);

	// ---- the state's side ----
	// Moves the music on to the playlist's next track; null stops the music.
	virtual void NextTrack(const DBRef& playlist) { (void)playlist; }
	virtual void SkipToEnd() {}
	virtual void SkipToNext() {}
	// The gameplay interface's command; false when there is no interface.
	virtual bool HandleUICommand(const char* command, const TArray<String>& words) {
		(void)command;
		(void)words;
		return false;
	}
	virtual void ReapplyUIStyles() {}

	// The argument words of every "playfx" and "playsnd" that started
	// something, in order; never emptied while the state lives.
	const TArray<TArray<String>>& GetPlayedFx() const { return m_aPlayedFx; }
	const TArray<String>& GetPlayedSounds() const { return m_aPlayedSounds; }
	// "stopfx" with the recorded words, and "stopsnd" with a recorded path,
	// run directly: the words are never read as console lines again.
	void StopPlayedFx();
	void StopPlayedSounds();

	TEventListener<Event_UserCommand> m_Listener;

protected:
	CApp& m_App;
	CGameWorld* m_pWorld = nullptr;

private:
	void SpawnPointCommand(Event_UserCommand& e, CDBConsole& reply);
	void AnimationCommand(Event_UserCommand& e, CDBConsole& reply);
	void EffectCommand(Event_UserCommand& e, CDBConsole& reply);
	void SoundCommand(Event_UserCommand& e);
	void ActorCommand(Event_UserCommand& e, CDBConsole& reply);
	void ReloadCommand(Event_UserCommand& e, CDBConsole& reply);
	bool SignalObjects(Event_UserCommand& e);
	void RunWithWords(I32 id, const char* name, const TArray<String>& words);

	TArray<TArray<String>> m_aPlayedFx;
	TArray<String> m_aPlayedSounds;
};

// The 44 commands in the table's order, all to the one listener.
void RegisterInGameCommands(CApp& app, CInGameCommands& commands);
void UnregisterInGameCommands(CApp& app, CInGameCommands& commands);

} // namespace vorn
