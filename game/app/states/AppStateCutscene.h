/*
 * AppStateCutscene.h: CAppStateCutscene, the state that plays a cutscene
 * stage: its script's playlist entry by entry, each entry a flow script run
 * by the world's flow machine. Commands move on to the next entry or jump to
 * the last; key codes 1 to 4 step back, step on, and switch repeat mode on
 * and off. Moving on out of order stops what the entries started
 * (animations, effects, sounds, HUD texts). The state never leaves by itself.
 * The level's world and the in-game commands are made here until the game
 * states' common base takes them over. Without a world (a level that failed
 * to initialise) every world step is skipped. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/scene/SGAnimation.h"
#include "game/app/InGameCommands.h"
#include "game/app/states/AppState.h"
#include "game/world/GameWorld.h"

#include <memory>

namespace vorn {

// The cutscene interface's commands, registered while it lives; their
// drawing comes with the front-end screens, so they are recorded.
class CUIGameplayCutscene {
public:
	CUIGameplayCutscene(CApp& app, CGameWorld* pWorld);
	~CUIGameplayCutscene();
	CUIGameplayCutscene(const CUIGameplayCutscene&) = delete;
	CUIGameplayCutscene& operator=(const CUIGameplayCutscene&) = delete;

	void OnUserCommand(Event_UserCommand& e);
	const TArray<String>& GetCommands() const { return m_aCommands; }

	TEventListener<Event_UserCommand> m_Listener;

private:
	CApp& m_App;
	TArray<String> m_aCommands;
};

class CAppStateCutscene : public CAppState {
public:
	explicit CAppStateCutscene(CApp* pApp);
	~CAppStateCutscene() override;
	VORN_DECLARE_CLASS()

	void OnEnter(CAppState* pPrevious) override;
	void OnLeave(CAppState* pNext) override;
	void OnEvent(Event_Update& e) override;
	void OnKeyInput(Event_KeyInput& e) override;

	void SkipToEnd();
	void SkipToNext();
	void OnAnimationEnd(CSGAnimation* pNode, I32 instance);
	void OnAnimationEvent(CSGAnimation* pNode, I32 instance, const CAnimationEvent& event);
	void StopPlayback();
	bool IsIntroStage() const;

	CGameWorld* GetWorld() const { return m_spWorld; }
	CUIGameplayCutscene* GetUI() const { return m_spUI.get(); }
	CInGameCommands& GetCommands() { return *m_spCommands; }
	const TArray<String>& GetPlaylist() const { return m_aPlaylist; }
	I32 GetRequested() const { return m_nRequested; }
	I32 GetPlaying() const { return m_nPlaying; }
	bool IsRepeat() const { return m_bRepeat; }

private:
	class CCommands;
	class CAnimationSink;

	TSmartPtr<CGameWorld> m_spWorld;
	std::unique_ptr<CUIGameplayCutscene> m_spUI;
	std::unique_ptr<CInGameCommands> m_spCommands;
	TSmartPtr<CAnimationSink> m_spAnimationSink;
	TArray<String> m_aPlaylist;
	I32 m_nRequested = 0;
	I32 m_nPlaying = -1;
	bool m_bRepeat = false;
};

} // namespace vorn
